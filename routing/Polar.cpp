#include "routing/Polar.h"

#include "core/FileUtilities.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <limits>
#include <sstream>
#include <system_error>

namespace {

constexpr double DegToRad = 0.017453292519943295;
std::atomic<std::uint64_t> polarGenerations{0};

// A number as the neutral locale reads it at the start of a cell: blanks,
// sign, digits with a full stop, exponent; anything else ends it. A cell
// that does not begin with a number reads as 0 (no "nan" or "inf").
float ReadCell(std::string cell)
{
    for (char& c : cell)
        if (c == ',') c = '.';
    size_t i = 0;
    while (i < cell.size() && (cell[i] == ' ' || cell[i] == '\t' || cell[i] == '\r' || cell[i] == '\n' ||
                               cell[i] == '\v' || cell[i] == '\f'))
        ++i;
    size_t start = i;
    bool negative = false;
    if (i < cell.size() && (cell[i] == '+' || cell[i] == '-')) {
        negative = cell[i] == '-';
        start = ++i;
    }
    size_t end = i;
    bool digits = false;
    while (end < cell.size() && cell[end] >= '0' && cell[end] <= '9') ++end, digits = true;
    if (end < cell.size() && cell[end] == '.') {
        ++end;
        while (end < cell.size() && cell[end] >= '0' && cell[end] <= '9') ++end, digits = true;
    }
    if (!digits) return 0.0f;
    if (end < cell.size() && (cell[end] == 'e' || cell[end] == 'E')) {
        size_t e = end + 1;
        if (e < cell.size() && (cell[e] == '+' || cell[e] == '-')) ++e;
        if (e < cell.size() && cell[e] >= '0' && cell[e] <= '9') {
            while (e < cell.size() && cell[e] >= '0' && cell[e] <= '9') ++e;
            end = e;
        }
    }
    double value = 0.0;
    const auto result = std::from_chars(cell.data() + start, cell.data() + end, value);
    if (result.ec == std::errc::result_out_of_range) value = std::numeric_limits<double>::infinity();
    return float(negative ? -value : value);
}

// Cubic spline with zero end slopes over knots x[1..k], values y[1..k]
// (1-based, as the classic routine): second derivatives into y2, u is work.
void SplineSecondDerivatives(const double* x, const double* y, int k, double* y2, double* u)
{
    y2[1] = -0.5;
    u[1] = (3.0 / (x[2] - x[1])) * ((y[2] - y[1]) / (x[2] - x[1]) - 0.0);
    for (int i = 2; i <= k - 1; ++i) {
        const double sig = (x[i] - x[i - 1]) / (x[i + 1] - x[i - 1]);
        const double p = sig * y2[i - 1] + 2.0;
        y2[i] = (sig - 1.0) / p;
        u[i] = (((y[i + 1] - y[i]) / (x[i + 1] - x[i]) - (y[i] - y[i - 1]) / (x[i] - x[i - 1])) * 6.0 /
                    (x[i + 1] - x[i - 1]) -
                sig * u[i - 1]) /
               p;
    }
    const double qn = 0.5;
    const double un = (3.0 / (x[k] - x[k - 1])) * (0.0 - (y[k] - y[k - 1]) / (x[k] - x[k - 1]));
    y2[k] = (un - qn * u[k - 1]) / (qn * y2[k - 1] + 1.0);
    for (int i = k - 1; i >= 1; --i) y2[i] = y2[i] * y2[i + 1] + u[i];
}

double SplineValue(const double* xa, const double* ya, const double* y2a, int k, double x, const char* badInput)
{
    int klo = 1, khi = k;
    while (khi - klo > 1) {
        const int m = (khi + klo) / 2;
        if (xa[m] > x)
            khi = m;
        else
            klo = m;
    }
    const double h = xa[khi] - xa[klo];
    if (h == 0.0) std::puts(badInput);
    const double a = (xa[khi] - x) / h;
    const double b = (x - xa[klo]) / h;
    return h * h * ((b * b * b - b) * y2a[khi] + (a * a * a - a) * y2a[klo]) / 6.0 + (a * ya[klo] + b * ya[khi]);
}

// The spline's row values at one wind speed, reused while the wind speed
// stays the same (every heading of one routing fan, every angle of one VMG
// scan): the angle spline is then one evaluation.
struct SplineRowCache {
    std::uint64_t generation = 0;
    double tws = std::numeric_limits<double>::quiet_NaN();
    double rows[Polar::MaxAngleRows + 3];
    double second[Polar::MaxAngleRows + 3];
};
thread_local SplineRowCache splineRowCache;

void CutColumns(std::vector<std::vector<float>>& table)
{
    if (table.empty()) return;
    const auto& header = table[0];
    size_t keep = header.size();
    for (size_t c = header.size(); c-- > 1;)
        if (header[c] >= Polar::WindSpeedCut) keep = c;
    for (auto& row : table)
        if (row.size() > keep) row.resize(keep);
}

std::string AxisText(float value)
{
    char buffer[32];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, r.ptr);
}

std::string SpeedText(float value)
{
    char buffer[64];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, double(value), std::chars_format::fixed, 2);
    if (r.ec != std::errc()) return "0.00";
    return std::string(buffer, r.ptr);
}

}  // namespace

Polar::Table Polar::ReadTable(const std::filesystem::path& path)
{
    Table table;
    std::ifstream in(path, std::ios::binary);
    if (!in) return table;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.find_first_not_of(" \t\r\v\f") == std::string::npos) continue;  // blank line: no row
        std::vector<float> row;
        size_t start = 0;
        for (;;) {
            const size_t tab = line.find('\t', start);
            row.push_back(ReadCell(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start)));
            if (tab == std::string::npos) break;
            start = tab + 1;
        }
        table.push_back(std::move(row));
    }
    return table;
}

Polar::Polar(const std::filesystem::path& path, bool splineFlag)
{
    Table table = ReadTable(path);
    CutColumns(table);
    SetNameFromPath(path.string());
    spline = splineFlag;

    // A full, ascending table that fits the spline grid; short rows are
    // padded with zero speeds, long ones cut to the header.
    usable_ = table.size() >= 2 && table[0].size() >= 2 && table[0].size() - 1 <= size_t(MaxWindColumns) &&
              table.size() - 1 <= size_t(MaxAngleRows);
    if (usable_) {
        const size_t width = table[0].size();
        for (auto& row : table) row.resize(width, 0.0f);
        for (size_t c = 2; c < width && usable_; ++c) usable_ = table[0][c] > table[0][c - 1];
        for (size_t r = 2; r < table.size() && usable_; ++r) usable_ = table[r][0] > table[r - 1][0];
        for (const auto& row : table)
            for (float v : row) usable_ = usable_ && std::isfinite(v);
        // Angles are true wind angles and wind speeds knots: the VMG scans
        // step through both, so values far outside them must not pass.
        for (size_t c = 1; c < width && usable_; ++c)
            usable_ = table[0][c] >= 0.0f && table[0][c] <= MaxPolarWindSpeed;
        for (size_t r = 1; r < table.size() && usable_; ++r)
            usable_ = table[r][0] >= 0.0f && table[r][0] <= 180.0f;
    }
    if (!usable_) table.assign(2, std::vector<float>(2, 0.0f));

    rows_ = int(table.size());
    columns_ = int(table[0].size());
    angleRows_ = rows_ - 1;
    windColumns_ = columns_ - 1;
    working_.reserve(size_t(rows_) * size_t(columns_));
    for (const auto& row : table) working_.insert(working_.end(), row.begin(), row.end());
    loaded_ = working_;
    for (int r = 1; r <= angleRows_; ++r) angles_.push_back(Cell(r, 0));
    firstAngle_ = Cell(1, 0);
    lastAngle_ = Cell(angleRows_, 0);
    minWindSpeed_ = Cell(0, 1);
    maxWindSpeed_ = Cell(0, windColumns_);

    Recompute();
    if (!usable_) splineRefused_ = false;

    for (int c = 1; c <= windColumns_; ++c) windAxis.push_back(int(Cell(0, c)));
    for (int r = 1; r <= angleRows_; ++r) angleAxis.push_back(int(Cell(r, 0)));
    curveFlags.push_back(false);
    curveFlags.insert(curveFlags.end(), size_t(windColumns_), true);
    curveFlags.push_back(true);
    ComputeExtents();
}

std::string Polar::NameFromPath(const std::string& path)
{
    const size_t separator = path.find_last_of("\\/");
    std::string name = separator == std::string::npos ? path : path.substr(separator + 1);
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos) name.resize(dot);
    return name;
}

double Polar::GetCell(int column, int row) const
{
    if (row < 0 || row >= rows_ || column < 0 || column >= columns_) return 0.0;
    return Cell(row, column);
}

double Polar::GetSpeed(double twa, double tws) const
{
    if (!usable_) return 0.0;
    if (spline) {
        if (std::isnan(tws)) return 0.0;  // else the clamp below would take the last column
        const double w = tws < maxWindSpeed_ ? tws : maxWindSpeed_;
        if (minWindSpeed_ > w) return 0.0;
        return SplineSpeed(twa, w);
    }
    return BilinearSpeed(twa, tws);
}

double Polar::BilinearSpeed(double twa, double tws) const
{
    if (std::isnan(twa) || twa < firstAngle_ || twa > lastAngle_) return 0.0;
    if (std::isnan(tws)) return 0.0;
    // The first row whose angle is not below twa (both axes ascend).
    const auto row = std::lower_bound(angles_.begin(), angles_.end(), twa,
                                      [](float angle, double value) { return double(angle) < value; });
    const int r = std::min(angleRows_, int(row - angles_.begin()) + 1);

    // The column bracket is the same for every row: the first wind speed above tws.
    const bool beyond = tws >= maxWindSpeed_;
    int c = 1;
    double t = 0.0;
    if (!beyond) {
        const float* winds = working_.data() + 1;
        const float* above = std::upper_bound(winds, winds + windColumns_, tws,
                                              [](double value, float wind) { return value < double(wind); });
        c = std::min(windColumns_, int(above - winds) + 1);
        if (c > 1) {
            const double w0 = Cell(0, c - 1), w1 = Cell(0, c);
            t = (tws - w0) / (w1 - w0);
        }
    }
    auto speedInRow = [&](int k) -> double {
        if (beyond) return Cell(k, windColumns_);
        if (c == 1) return Cell(k, 1) * (tws / minWindSpeed_);
        const double s0 = Cell(k, c - 1), s1 = Cell(k, c);
        return (s1 - s0) * t + s0;
    };
    const double vr = speedInRow(r);
    if (r == 1) return vr;
    const double vp = speedInRow(r - 1);
    const double a0 = Cell(r - 1, 0), a1 = Cell(r, 0);
    return (vr - vp) * (twa - a0) / (a1 - a0) + vp;
}

// ---- best VMG ----

namespace {

// cos(n x 0.01 degrees), as the VMG scans compute it, for the angles they
// step through (a little past 180 degrees on the downwind side).
double CosOfHundredths(int n)
{
    static const std::vector<double> table = [] {
        std::vector<double> t(18401);
        for (size_t i = 0; i < t.size(); ++i) t[i] = std::cos(double(i) * 0.01 * DegToRad);
        return t;
    }();
    return n >= 0 && size_t(n) < table.size() ? table[size_t(n)] : std::cos(n * 0.01 * DegToRad);
}

}  // namespace

// The nearest entry: truncating reads one entry low whenever w x 100 comes
// out a hair under a whole number (12 kt as 1199.9999).
int Polar::VmgIndex(double tws, double maxWindSpeed)
{
    const double w = tws < maxWindSpeed ? tws : maxWindSpeed;
    int k = int(w * 100.0 + 0.5);  // w is never negative here
    if (k < 0) k = 0;
    if (k >= VmgTableSize) k = VmgTableSize - 1;
    return k;
}

void Polar::BuildVmgTables()
{
    for (int k = 0; k < VmgTableSize; ++k) Vmg(k);
}

void Polar::ForgetVmgTables()
{
    for (auto& ready : vmgReady_) ready.store(false, std::memory_order_relaxed);
}

// A reader of the file works out no entry, a routing only those of the
// winds it meets; readers on other threads wait for the one at work.
const Polar::VmgEntry& Polar::FirstVmg(int k) const
{
    const std::lock_guard<std::mutex> lock(vmgMutex_);
    if (!vmgReady_[size_t(k)].load(std::memory_order_relaxed)) {
        vmg_[size_t(k)] = ScanVmg(k);
        vmgReady_[size_t(k)].store(true, std::memory_order_release);
    }
    return vmg_[size_t(k)];
}

Polar::VmgEntry Polar::ScanVmg(int k) const
{
    // An entry the scans do not write says "no best angle": nothing is clamped.
    VmgEntry entry;
    const int kFirst = std::max(0, int(std::trunc(minWindSpeed_)) * 100);
    if (!usable_ || k < kFirst || k > VmgIndex(maxWindSpeed_, maxWindSpeed_)) return entry;
    const double tws = k * 0.01;

    // Coarse whole degrees until the VMG stops growing, then 0.01 degree
    // from 1.59 degrees before that; upwind from the first angle up, downwind
    // from the last angle down, each to 90 degrees. The coarse scan turns
    // back only once some VMG was positive: a table that starts with a row
    // of zero speeds must not stop on that row.
    auto scan = [&](int n, int direction, double& angle, double& speed) {
        int step = 100;
        bool fine = false;
        double best = 0.0;
        while (direction > 0 ? n < 9000 : n > 9000) {
            const double a = n * 0.01;
            const double s = GetSpeed(a, tws);
            const double v = (direction > 0 ? CosOfHundredths(n) : -CosOfHundredths(n)) * s;
            if (v > best) {
                best = v;
            } else if (fine) {
                angle = a;
                speed = s;
                return;
            } else if (best > 0.0) {
                n -= 160 * direction;
                fine = true;
                step = 1;
                best = 0.0;
            }
            n += step * direction;
        }
    };
    scan(int(firstAngle_ * 100.0), 1, entry.upwindAngle, entry.upwindSpeed);
    scan(int(lastAngle_ * 100.0), -1, entry.downwindAngle, entry.downwindSpeed);
    return entry;
}

double Polar::GetUpwindVmgSpeed(double tws) const
{
    if (std::isnan(tws) || tws < minWindSpeed_) return 0.0;
    return Vmg(VmgIndex(tws, maxWindSpeed_)).upwindSpeed;
}

double Polar::GetUpwindVmgAngle(double tws) const
{
    if (std::isnan(tws) || tws < minWindSpeed_) return 0.0;
    return Vmg(VmgIndex(tws, maxWindSpeed_)).upwindAngle;
}

double Polar::GetDownwindVmgSpeed(double tws) const
{
    if (std::isnan(tws) || tws < minWindSpeed_) return 0.0;
    return Vmg(VmgIndex(tws, maxWindSpeed_)).downwindSpeed;
}

double Polar::GetDownwindVmgAngle(double tws) const
{
    if (std::isnan(tws) || tws < minWindSpeed_) return 0.0;
    return Vmg(VmgIndex(tws, maxWindSpeed_)).downwindAngle;
}

double Polar::GetSpeedClampedToVmg(double& twa, double tws, bool& clamped) const
{
    if (std::isnan(tws) || tws < minWindSpeed_) return 0.0;
    const double w = tws < maxWindSpeed_ ? tws : maxWindSpeed_;
    const VmgEntry& best = Vmg(VmgIndex(w, maxWindSpeed_));
    if (twa < best.upwindAngle) {
        twa = best.upwindAngle;
        clamped = true;
        return best.upwindSpeed;
    }
    if (twa > best.downwindAngle) {
        twa = best.downwindAngle;
        clamped = true;
        return best.downwindSpeed;
    }
    clamped = false;
    return GetSpeed(twa, w);
}

double Polar::FindUpwindVmg(double tws, double& speed) const
{
    double bestAngle = 0.0, bestVmg = 0.0;
    auto evaluate = [&](double a) {
        const double s = GetSpeed(a, tws);
        const double v = std::cos(a * DegToRad) * s;
        if (v > bestVmg) {
            bestVmg = v;
            bestAngle = a;
            speed = s;
        }
    };
    for (double a = firstAngle_; a < 90.0; a += 1.0) evaluate(a);
    double a = bestAngle - 2.0;
    do {
        evaluate(a);
        a += 0.1;
    } while (a < bestAngle + 2.0);
    return bestAngle;
}

double Polar::FindDownwindVmg(double tws, double& speed) const
{
    double bestAngle = 0.0, bestVmg = 0.0;
    auto evaluate = [&](double a) {
        const double s = GetSpeed(a, tws);
        const double v = -std::cos(a * DegToRad) * s;
        if (v > bestVmg) {
            bestVmg = v;
            bestAngle = a;
            speed = s;
        }
    };
    for (double a = lastAngle_; a > 90.0; a -= 1.0) evaluate(a);
    double a = bestAngle + 2.0;
    do {
        evaluate(a);
        a -= 0.1;
    } while (a > bestAngle - 2.0);
    return bestAngle;
}

void Polar::ComputeWeightedSpeed()
{
    struct Weights {
        double tws, up, a60, a90, a120, a150, down;
    };
    static constexpr Weights weights[] = {
        {8, 0.4, 0.05, 0.05, 0.05, 0.05, 0.4},
        {12, 0.3, 0.15, 0.1, 0.15, 0.15, 0.15},
        {16, 0.2, 0.2, 0.15, 0.2, 0.15, 0.1},
    };
    double w[3];
    for (int i = 0; i < 3; ++i) {
        const Weights& g = weights[i];
        double up = 0.0, down = 0.0;
        FindUpwindVmg(g.tws, up);
        FindDownwindVmg(g.tws, down);
        w[i] = g.up * up + g.a60 * GetSpeed(60, g.tws) + g.a90 * GetSpeed(90, g.tws) +
               g.a120 * GetSpeed(120, g.tws) + g.a150 * GetSpeed(150, g.tws) + g.down * down;
    }
    weightedSpeed = 0.25 * w[2] + (0.5 * w[1] + 0.25 * w[0]);
}

// ---- editing, spline, writer ----

void Polar::ScaleAll(double factor)
{
    for (int r = 1; r < rows_; ++r)
        for (int c = 1; c < columns_; ++c) {
            const size_t i = size_t(r) * size_t(columns_) + size_t(c);
            working_[i] = float(loaded_[i] * factor);
        }
    Recompute();
}

void Polar::ScaleColumn(int column, double factor)
{
    if (column >= 1 && column < columns_)
        for (int r = 1; r < rows_; ++r) {
            const size_t i = size_t(r) * size_t(columns_) + size_t(column);
            working_[i] = float(loaded_[i] * factor);
        }
    Recompute();
}

void Polar::SetCell(int column, int row, double value)
{
    if (row >= 0 && row < rows_ && column >= 0 && column < columns_)
        working_[size_t(row) * size_t(columns_) + size_t(column)] = float(value);
    Recompute();
}

void Polar::ResetToLoaded()
{
    for (int r = 1; r < rows_; ++r)
        for (int c = 1; c < columns_; ++c) {
            const size_t i = size_t(r) * size_t(columns_) + size_t(c);
            working_[i] = loaded_[i];
        }
    Recompute();
}

void Polar::RestoreWorkingCells(const std::vector<float>& cells)
{
    if (cells.size() != working_.size())
        return;
    working_ = cells;
    Recompute();
}

void Polar::Recompute()
{
    CopyToSplineGrid();
    ComputeSplineCoefficients();
    generation_ = ++polarGenerations;
    splineRefused_ = false;
    if (spline && std::isnan(GetSpeed(90.0, (maxWindSpeed_ + minWindSpeed_) * 0.5))) {
        spline = false;
        splineRefused_ = true;
    }
    ForgetVmgTables();
    ComputeWeightedSpeed();
}

std::string Polar::SplineRefusedText(const std::string& languageName)
{
    if (languageName == "French") return "L'interpolation par spline ne peut pas être appliquée à cette polaire.";
    return "The interpolation by spline cannot be applied on this polar.";
}

void Polar::CopyToSplineGrid()
{
    gridRows_ = rows_;       // m
    gridColumns_ = columns_; // n
    const size_t stride = size_t(gridColumns_) + 1;
    grid_.assign((size_t(gridRows_) + 1) * stride, 0.0);
    auto g = [&](int i, int j) -> double& { return grid_[size_t(i) * stride + size_t(j)]; };
    for (int i = 1; i <= gridRows_; ++i) g(i, 0) = Cell(i - 1, 0);
    for (int j = 1; j <= gridColumns_; ++j) g(0, j) = Cell(0, j - 1);
    for (int i = 1; i <= gridRows_; ++i) g(i, 1) = 0.0;
    for (int j = 2; j <= gridColumns_; ++j) g(1, j) = 0.0;
    for (int i = 2; i <= gridRows_; ++i)
        for (int j = 2; j <= gridColumns_; ++j) g(i, j) = Cell(i - 1, j - 1);
}

void Polar::ComputeSplineCoefficients()
{
    if (!spline) return;
    const size_t stride = size_t(gridColumns_) + 1;
    angleKnots_.assign(size_t(gridRows_) + 1, 0.0);
    windKnots_.assign(stride, 0.0);
    for (int i = 0; i <= gridRows_; ++i) angleKnots_[size_t(i)] = grid_[size_t(i) * stride];
    for (int j = 0; j <= gridColumns_; ++j) windKnots_[size_t(j)] = grid_[size_t(j)];
    rowSecond_.assign(grid_.size(), 0.0);
    std::vector<double> work(stride + 1, 0.0);
    for (int i = 1; i <= gridRows_; ++i)
        SplineSecondDerivatives(windKnots_.data(), &grid_[size_t(i) * stride], gridColumns_,
                                &rowSecond_[size_t(i) * stride], work.data());
}

void Polar::FillSplineRows(double tws, double* rowValues, double* angleSecond) const
{
    const size_t stride = size_t(gridColumns_) + 1;
    for (int i = 1; i <= gridRows_; ++i)
        rowValues[i] = SplineValue(windKnots_.data(), &grid_[size_t(i) * stride], &rowSecond_[size_t(i) * stride],
                                   gridColumns_, tws, "Bad m__X2a input to routine splint");
    double work[MaxAngleRows + 3];
    SplineSecondDerivatives(angleKnots_.data(), rowValues, gridRows_, angleSecond, work);
}

double Polar::SplineSpeed(double twa, double tws) const
{
    if (rowSecond_.empty()) return std::numeric_limits<double>::quiet_NaN();  // coefficients never computed
    SplineRowCache& cache = splineRowCache;
    if (cache.generation != generation_ || !(cache.tws == tws)) {
        FillSplineRows(tws, cache.rows, cache.second);
        cache.generation = generation_;
        cache.tws = tws;
    }
    return SplineValue(angleKnots_.data(), cache.rows, cache.second, gridRows_, twa, "Bad xa input to routine splint");
}

void Polar::SyncSplineSetting(bool& setting) const
{
    if (setting != spline) setting = spline;
}

bool Polar::SaveToFile(const std::filesystem::path& path)
{
    // Axes keep their fractions (6.5 kt stays 6.5) so the file reads back
    // as the same table; speeds keep two decimals.
    std::string text = "TWS/TWA";
    for (int c = 1; c < columns_; ++c) text += "\t" + AxisText(Cell(0, c));
    text += "\r\n";
    for (int r = 1; r < rows_; ++r) {
        text += AxisText(Cell(r, 0));
        for (int c = 1; c < columns_; ++c) text += "\t" + SpeedText(Cell(r, c));
        text += "\r\n";
    }

    // The polar takes the file's name only once the file exists.
    if (!ReplaceFileContents(path, text))
        return false;
    SetNameFromPath(path.string());
    return true;
}
