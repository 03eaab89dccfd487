/*
 * Turns a polar file into a table of boat speeds by wind angle and wind speed, and answers speed
 * and best-VMG queries from it. ReadTable checks the text, the constructor flattens it into
 * working_ with loaded_ as the unedited copy, and each edit changes working_ and then calls
 * Recompute. That call renews what is derived: spline grid and coefficients, generation number,
 * best-angle entries and weighted speed. Queries go through GetSpeed, which picks spline or
 * bilinear interpolation. Edits take no lock, so no other thread may query a polar while it is
 * being changed.
 */
#include "routing/Polar.h"

#include "core/FileUtilities.h"
#include "core/LanguageTable.h"
#include "core/TextConversions.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <limits>
#include <optional>
#include <sstream>
#include <system_error>

namespace {

constexpr double DegToRad = 0.017453292519943295;
// Shared by all polars, so that no two tables have the same number and a thread's cached rows
// cannot be taken for those of another polar. The first number given out is 1, which leaves 0 to
// mean an empty cache.
std::atomic<std::uint64_t> polarGenerations{0};

// A number as the neutral locale reads it at the start of a cell: blanks,
// sign, digits with a full stop, exponent; anything else ends it. Nothing
// for a cell that does not begin with a number (no "nan" or "inf") or whose
// number is beyond a float.
std::optional<float> ReadCell(std::string cell)
{
    // A decimal comma counts as a full stop, so "6,5" reads as 6.5.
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
        // The sign is skipped and applied at the end, because from_chars does not accept a leading
        // plus.
        start = ++i;
    }
    size_t end = i;
    bool digits = false;
    while (end < cell.size() && cell[end] >= '0' && cell[end] <= '9') ++end, digits = true;
    if (end < cell.size() && cell[end] == '.') {
        ++end;
        while (end < cell.size() && cell[end] >= '0' && cell[end] <= '9') ++end, digits = true;
    }
    // A lone sign or full stop is not a number.
    if (!digits) return std::nullopt;
    if (end < cell.size() && (cell[end] == 'e' || cell[end] == 'E')) {
        // The exponent counts only if a digit follows it: "5e" reads as 5 and the rest is ignored.
        size_t e = end + 1;
        if (e < cell.size() && (cell[e] == '+' || cell[e] == '-')) ++e;
        if (e < cell.size() && cell[e] >= '0' && cell[e] <= '9') {
            while (e < cell.size() && cell[e] >= '0' && cell[e] <= '9') ++e;
            end = e;
        }
    }
    double value = 0.0;
    const auto result = std::from_chars(cell.data() + start, cell.data() + end, value);
    // A number such as 1e39 fits a double but becomes infinite as a float, so the test for a
    // finite value is made after the conversion.
    const float f = float(negative ? -value : value);
    if (result.ec == std::errc::result_out_of_range || !std::isfinite(f)) return std::nullopt;
    return f;
}

bool Blank(const std::string& text) { return text.find_first_not_of(" \t\r\v\f") == std::string::npos; }

// A cell's text as a message quotes it: printable, and not too long.
std::string Quoted(const std::string& cell)
{
    std::string text;
    // Bytes outside printable ASCII become question marks, so cutting at 24 bytes cannot leave
    // half of a UTF-8 character for the later conversion to wide text.
    for (unsigned char c : cell.substr(0, 24)) text += c >= 0x20 && c < 0x7F ? char(c) : '?';
    return cell.size() > 24 ? text + "..." : text;
}

// The language line with each %d or %s replaced by the next value.
std::wstring Filled(int entry, const std::vector<std::wstring>& values)
{
    const std::wstring& pattern = LanguageTable.Wide(entry);
    std::wstring text;
    size_t next = 0;
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == L'%' && i + 1 < pattern.size() && (pattern[i + 1] == L'd' || pattern[i + 1] == L's')) {
            // Values are used in the order given, so a translated line has to keep its
            // placeholders in that order. A placeholder without a value vanishes, and a percent
            // sign inside a value is not expanded again.
            if (next < values.size()) text += values[next++];
            ++i;
        } else {
            text += pattern[i];
        }
    }
    return text;
}

// Cubic spline with zero end slopes over knots x[1..k], values y[1..k]
// (1-based, as the classic routine): second derivatives into y2, u is work.
void SplineSecondDerivatives(const double* x, const double* y, int k, double* y2, double* u)
{
    y2[1] = -0.5;
    u[1] = (3.0 / (x[2] - x[1])) * ((y[2] - y[1]) / (x[2] - x[1]) - 0.0);
    // Forward sweep of the tridiagonal system: until the last line runs, y2 and u hold
    // intermediate factors, not second derivatives. Knots must differ, as each step divides by
    // their distance, and k must be at least 2.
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
    // Back substitution from the last knot turns the factors into the second derivatives.
    for (int i = k - 1; i >= 1; --i) y2[i] = y2[i] * y2[i + 1] + u[i];
}

double SplineValue(const double* xa, const double* ya, const double* y2a, int k, double x, const char* badInput)
{
    int klo = 1, khi = k;
    // Bisection for the two knots around x. An x beyond either end keeps the end interval, whose
    // cubic is then continued outwards.
    while (khi - klo > 1) {
        const int m = (khi + klo) / 2;
        if (xa[m] > x)
            khi = m;
        else
            klo = m;
    }
    const double h = xa[khi] - xa[klo];
    // Two equal knots are reported but not stopped: the divisions below then give no finite
    // weights, and the NaN that results is what Recompute looks for.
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
    // NaN equals nothing, so the first lookup on a thread always fills the rows.
    double tws = std::numeric_limits<double>::quiet_NaN();
    // The grid has one row more than the table has angles and counts from 1. ReadTable refuses
    // more than MaxAngleRows angles, so the index stays inside.
    double rows[Polar::MaxAngleRows + 3];
    double second[Polar::MaxAngleRows + 3];
};
// One cache for each thread needs no lock. It holds one polar at one wind speed, so switching
// between polars or winds refills it.
thread_local SplineRowCache splineRowCache;

std::string AxisText(float value)
{
    // Without a format, to_chars writes the shortest text that identifies the float, so 6.5 stays
    // "6.5".
    char buffer[32];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, r.ptr);
}

std::string SpeedText(float value)
{
    // The largest float has 39 digits before the point, so 64 characters are enough with two
    // decimals.
    char buffer[64];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, double(value), std::chars_format::fixed, 2);
    if (r.ec != std::errc()) return "0.00";
    return std::string(buffer, r.ptr);
}

}  // namespace

// Lines of TAB-separated cells, blank lines skipped and blank cells at a
// line's end dropped; the header's corner may hold any text (it reads as
// 0). Every row keeps the cells before the first header cell of 60 kt or
// more. Any other cell that is not a number, a row shorter than the
// header, axes that do not ascend or lie outside their range, or a table
// the spline grid cannot hold give no table and the problem.
Polar::Table Polar::ReadTable(const std::filesystem::path& path, PolarProblem& problem)
{
    problem = {};
    // Records the problem and hands back an empty table, so callers must look at problem.kind
    // before they use the result.
    auto fail = [&](PolarProblem::Kind kind, int line, std::string cell = {}, int cells = 0, int expected = 0) {
        problem = {kind, line, std::move(cell), cells, expected};
        return Table{};
    };
    std::ifstream in(path, std::ios::binary);
    if (!in) return fail(PolarProblem::CannotRead, 0);
    struct Line {
        int number;
        std::vector<std::string> cells;
    };
    std::vector<Line> lines;
    std::string text;
    // Blank lines are counted too, so that the number in a message matches the line in the file.
    for (int number = 1; std::getline(in, text); ++number) {
        if (!text.empty() && text.back() == '\r') text.pop_back();
        if (Blank(text)) continue;
        Line line{number, {}};
        size_t start = 0;
        for (;;) {
            const size_t tab = text.find('\t', start);
            line.cells.push_back(text.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
            if (tab == std::string::npos) break;
            start = tab + 1;
        }
        while (!line.cells.empty() && Blank(line.cells.back())) line.cells.pop_back();
        // A stored line has at least one cell, as blank lines were skipped and the trimming stops
        // at a cell with text. Reading cell 0 further down relies on this.
        lines.push_back(std::move(line));
    }
    if (in.bad()) return fail(PolarProblem::CannotRead, 0);
    if (lines.empty()) return fail(PolarProblem::NoTable, 0);

    const Line& header = lines[0];
    size_t width = header.cells.size();
    // Walks from right to left, so width ends at the leftmost wind speed at or above the cut. With
    // a cut of 60, a header of corner, 6, 10, 60, 70 gives width 3 and keeps 6 and 10. The corner
    // is not tested.
    for (size_t c = header.cells.size(); c-- > 1;) {
        const std::optional<float> v = ReadCell(header.cells[c]);
        if (v && *v >= WindSpeedCut) width = c;
    }
    if (width < 2) return fail(PolarProblem::NoWindSpeed, header.number);
    Table table;
    std::vector<float> row(width, 0.0f);
    row[0] = ReadCell(header.cells[0]).value_or(0.0f);
    for (size_t c = 1; c < width; ++c) {
        const std::optional<float> v = ReadCell(header.cells[c]);
        if (!v) return fail(PolarProblem::NotANumber, header.number, header.cells[c]);
        if (*v < 0.0f || *v > MaxPolarWindSpeed) return fail(PolarProblem::WindSpeedOutOfRange, header.number, header.cells[c]);
        // Equal wind speeds are refused as well, since the interpolation divides by the gap
        // between neighbours.
        if (c >= 2 && !(*v > row[c - 1])) return fail(PolarProblem::WindSpeedsNotAscending, header.number);
        row[c] = *v;
    }
    if (width - 1 > size_t(MaxWindColumns)) return fail(PolarProblem::TooManyWindSpeeds, header.number);
    if (lines.size() < 2) return fail(PolarProblem::NoSpeedRow, 0);
    table.push_back(row);
    for (size_t r = 1; r < lines.size(); ++r) {
        const Line& line = lines[r];
        if (r > size_t(MaxAngleRows)) return fail(PolarProblem::TooManyAngles, line.number);
        // A longer row is accepted and its extra cells are ignored. The counts passed on leave out
        // the angle cell, so they are numbers of speeds.
        if (line.cells.size() < width)
            return fail(PolarProblem::ShortRow, line.number, {}, int(line.cells.size()) - 1, int(width) - 1);
        for (size_t c = 0; c < width; ++c) {
            const std::optional<float> v = ReadCell(line.cells[c]);
            if (!v) return fail(PolarProblem::NotANumber, line.number, line.cells[c]);
            row[c] = *v;
        }
        if (row[0] < 0.0f || row[0] > 180.0f) return fail(PolarProblem::AngleOutOfRange, line.number, line.cells[0]);
        // The row before is the last one in the table. For r = 1 that is the header, whose corner
        // is not an angle, so the test starts at r = 2.
        if (r >= 2 && !(row[0] > table.back()[0])) return fail(PolarProblem::AnglesNotAscending, line.number);
        table.push_back(row);
    }
    return table;
}

std::wstring Polar::ProblemText(const std::filesystem::path& path, const PolarProblem& problem,
                               const std::string& kept)
{
    const std::wstring file = Filled(1048, {path.wstring()});
    std::wstring why;
    auto number = [](int n) { return std::to_wstring(n); };
    switch (problem.kind) {
    case PolarProblem::None: return {};
    case PolarProblem::CannotRead: why = Filled(1050, {}); break;
    case PolarProblem::NoTable: why = Filled(1051, {}); break;
    case PolarProblem::NoWindSpeed: why = Filled(1052, {}); break;
    case PolarProblem::TooManyWindSpeeds: why = Filled(1053, {}); break;
    case PolarProblem::NoSpeedRow: why = Filled(1054, {}); break;
    case PolarProblem::TooManyAngles: why = Filled(1055, {}); break;
    case PolarProblem::NotANumber: why = Filled(1056, {Utf8ToWide(Quoted(problem.cell))}); break;
    case PolarProblem::ShortRow: why = Filled(1057, {number(problem.cells), number(problem.expected)}); break;
    case PolarProblem::WindSpeedsNotAscending: why = Filled(1058, {}); break;
    case PolarProblem::AnglesNotAscending: why = Filled(1059, {}); break;
    case PolarProblem::WindSpeedOutOfRange: why = Filled(1060, {Utf8ToWide(Quoted(problem.cell))}); break;
    case PolarProblem::AngleOutOfRange: why = Filled(1061, {Utf8ToWide(Quoted(problem.cell))}); break;
    }
    if (problem.line > 0) why = Filled(1049, {number(problem.line), why});
    std::wstring text = file + L"\n" + why;
    // When kept is not empty, a last line built from it is added.
    if (!kept.empty()) text += L"\n" + Filled(1062, {Utf8ToWide(kept)});
    return text;
}

Polar::Polar(const std::filesystem::path& path, bool splineFlag)
{
    Table table = ReadTable(path, problem_);
    SetNameFromPath(path.string());
    spline = splineFlag;
    usable_ = problem_.kind == PolarProblem::None;
    // A two by two table of zeros keeps the cell accesses below valid after a failed read, and
    // usable_ makes GetSpeed answer 0.
    if (!usable_) table.assign(2, std::vector<float>(2, 0.0f));

    rows_ = int(table.size());
    columns_ = int(table[0].size());
    angleRows_ = rows_ - 1;
    windColumns_ = columns_ - 1;
    working_.reserve(size_t(rows_) * size_t(columns_));
    // Stored row by row: row 0 holds the wind speeds, column 0 the angles, and cell (r, c) sits at
    // r * columns_ + c.
    for (const auto& row : table) working_.insert(working_.end(), row.begin(), row.end());
    loaded_ = working_;
    for (int r = 1; r <= angleRows_; ++r) angles_.push_back(Cell(r, 0));
    firstAngle_ = Cell(1, 0);
    lastAngle_ = Cell(angleRows_, 0);
    minWindSpeed_ = Cell(0, 1);
    maxWindSpeed_ = Cell(0, windColumns_);

    // Needs usable_, the sizes and the axis limits set above, because it already asks GetSpeed for
    // values.
    Recompute();
    if (!usable_) splineRefused_ = false;

    // These axes are cut to whole numbers, 6.5 becoming 6. The calculations use the cells
    // themselves.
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
    // Only the last extension goes: "boat.v2.pol" gives "boat.v2".
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos) name.resize(dot);
    return name;
}

// Takes column before row, the reverse of Cell. Outside the table it answers 0.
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
        // With the spline, wind below the first column gives no speed, while the bilinear way
        // scales the first column down. Above the last column both use the last column.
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
    // Turns the zero-based position into a table row, since row 0 is the header. It is 1 only when
    // twa equals the first angle, in which case there is no row before it to blend with.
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
            // The position between the two columns: 11 kt between 10 and 12 gives 0.5.
            t = (tws - w0) / (w1 - w0);
        }
    }
    auto speedInRow = [&](int k) -> double {
        if (beyond) return Cell(k, windColumns_);
        // Below the first wind speed the boat speed falls in proportion to zero: 4 kt at a first
        // column of 6 gives 2 kt in 3 kt of wind.
        if (c == 1) return Cell(k, 1) * (tws / minWindSpeed_);
        const double s0 = Cell(k, c - 1), s1 = Cell(k, c);
        return (s1 - s0) * t + s0;
    };
    const double vr = speedInRow(r);
    if (r == 1) return vr;
    const double vp = speedInRow(r - 1);
    const double a0 = Cell(r - 1, 0), a1 = Cell(r, 0);
    // Blends the two rows by angle: speeds of 5 at 40 degrees and 6 at 50 give 5.3 at 43.
    return (vr - vp) * (twa - a0) / (a1 - a0) + vp;
}

// ---- best VMG ----

namespace {

// cos(n x 0.01 degrees), as the VMG scans compute it, for the angles they
// step through (a little past 180 degrees on the downwind side).
double CosOfHundredths(int n)
{
    static const std::vector<double> table = [] {
        // Covers 0 to 184.00 degrees. The fine scan can step back past either end of the range,
        // and indexes outside the table are computed directly.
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
    // Asks for each entry once, so the whole table is ready before the first query.
    for (int k = 0; k < VmgTableSize; ++k) Vmg(k);
}

void Polar::ForgetVmgTables()
{
    // Only the flags are cleared; an old entry is overwritten the next time it is asked for.
    for (auto& ready : vmgReady_) ready.store(false, std::memory_order_relaxed);
}

// A reader of the file works out no entry, a routing only those of the
// winds it meets; readers on other threads wait for the one at work.
const Polar::VmgEntry& Polar::FirstVmg(int k) const
{
    const std::lock_guard<std::mutex> lock(vmgMutex_);
    // Tested again under the lock, because another thread may have filled the entry while this one
    // waited.
    if (!vmgReady_[size_t(k)].load(std::memory_order_relaxed)) {
        vmg_[size_t(k)] = ScanVmg(k);
        // The release store comes after the entry is written, so a thread that reads the flag with
        // acquire and finds it set also sees the complete entry.
        vmgReady_[size_t(k)].store(true, std::memory_order_release);
    }
    return vmg_[size_t(k)];
}

Polar::VmgEntry Polar::ScanVmg(int k) const
{
    // An entry the scans do not write says "no best angle": nothing is clamped.
    VmgEntry entry;
    // Starts at the whole knot below the first wind speed: a table from 6.5 kt has its entries
    // scanned from 600.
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
        // A scan that reaches 90 degrees without a turn in VMG writes nothing, and the entry keeps
        // its defaults.
        while (direction > 0 ? n < 9000 : n > 9000) {
            const double a = n * 0.01;
            const double s = GetSpeed(a, tws);
            const double v = (direction > 0 ? CosOfHundredths(n) : -CosOfHundredths(n)) * s;
            if (v > best) {
                best = v;
            } else if (fine) {
                // The angle kept is the first at which VMG no longer grows, one step of 0.01
                // degree past the best one.
                angle = a;
                speed = s;
                return;
            } else if (best > 0.0) {
                // The step added at the end of the pass makes this 159: a coarse scan that fails
                // at 43.00 degrees resumes at 41.41. Clearing best lets the fine scan climb again
                // from there.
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
    // Wind below the table gives 0, and wind above it reads the last entry through VmgIndex. The
    // three getters that follow work the same way.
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
    // Here neither twa nor clamped is written, so the caller must have set clamped beforehand.
    if (std::isnan(tws) || tws < minWindSpeed_) return 0.0;
    const double w = tws < maxWindSpeed_ ? tws : maxWindSpeed_;
    const VmgEntry& best = Vmg(VmgIndex(w, maxWindSpeed_));
    if (twa < best.upwindAngle) {
        twa = best.upwindAngle;
        clamped = true;
        // The speed comes from the same entry as the angle, so the two belong together and no new
        // interpolation is needed.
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

// Searches directly through GetSpeed and leaves the VMG entries alone, so Recompute can use it
// right after clearing them. If no angle gives a positive VMG it returns 0 and does not touch
// speed.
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
    // Second pass in tenths of a degree around the best whole step. The end of the range moves
    // along whenever a better angle is found.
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
    // Mirror image of the upwind search, from 2 degrees above the best angle downwards.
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
    // Each row of weights adds up to 1, and so do the three wind shares below. A boat making 6 kt
    // at all these points therefore gets a weighted speed of 6.
    static constexpr Weights weights[] = {
        {8, 0.4, 0.05, 0.05, 0.05, 0.05, 0.4},
        {12, 0.3, 0.15, 0.1, 0.15, 0.15, 0.15},
        {16, 0.2, 0.2, 0.15, 0.2, 0.15, 0.1},
    };
    double w[3];
    for (int i = 0; i < 3; ++i) {
        const Weights& g = weights[i];
        // Must start at 0, since the searches leave the speed unwritten when they find no best
        // angle.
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
            // Scales the loaded value, not the current one, so factors do not build up: 0.9
            // applied twice still gives 0.9. Speeds edited by SetCell are replaced.
            working_[i] = float(loaded_[i] * factor);
        }
    Recompute();
}

void Polar::ScaleColumn(int column, double factor)
{
    if (column >= 1 && column < columns_)
        for (int r = 1; r < rows_; ++r) {
            const size_t i = size_t(r) * size_t(columns_) + size_t(column);
            // As in ScaleAll the loaded value is the base, and the other columns keep their edits.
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
    // The cells must be a full copy of a table of this size, axes included; anything else is
    // ignored and nothing is recomputed.
    if (cells.size() != working_.size())
        return;
    working_ = cells;
    Recompute();
}

void Polar::Recompute()
{
    CopyToSplineGrid();
    ComputeSplineCoefficients();
    // The new number must be taken before GetSpeed is called below, or the spline could answer
    // from rows cached for the old cells.
    generation_ = ++polarGenerations;
    splineRefused_ = false;
    // One trial in the middle of the wind range is enough, as equal knots spread NaN through the
    // whole spline. A table whose first angle is 0 under a text corner is such a case. The polar
    // then falls back to bilinear, before the weighted speed is worked out.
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
    // The grid counts from 1, with the angle knots in column 0 and the wind knots in row 0.
    grid_.assign((size_t(gridRows_) + 1) * stride, 0.0);
    auto g = [&](int i, int j) -> double& { return grid_[size_t(i) * stride + size_t(j)]; };
    for (int i = 1; i <= gridRows_; ++i) g(i, 0) = Cell(i - 1, 0);
    for (int j = 1; j <= gridColumns_; ++j) g(0, j) = Cell(0, j - 1);
    // Column 1 and row 1 are an added border of zero speed, placed at the header corner's value.
    // The table's speeds therefore start at (2, 2), which holds Cell(1, 1).
    for (int i = 1; i <= gridRows_; ++i) g(i, 1) = 0.0;
    for (int j = 2; j <= gridColumns_; ++j) g(1, j) = 0.0;
    for (int i = 2; i <= gridRows_; ++i)
        for (int j = 2; j <= gridColumns_; ++j) g(i, j) = Cell(i - 1, j - 1);
}

void Polar::ComputeSplineCoefficients()
{
    // Switching spline on later is not enough by itself: Recompute has to run again before there
    // are coefficients to use.
    if (!spline) return;
    const size_t stride = size_t(gridColumns_) + 1;
    angleKnots_.assign(size_t(gridRows_) + 1, 0.0);
    windKnots_.assign(stride, 0.0);
    for (int i = 0; i <= gridRows_; ++i) angleKnots_[size_t(i)] = grid_[size_t(i) * stride];
    for (int j = 0; j <= gridColumns_; ++j) windKnots_[size_t(j)] = grid_[size_t(j)];
    rowSecond_.assign(grid_.size(), 0.0);
    std::vector<double> work(stride + 1, 0.0);
    // Only the splines along the wind axis are prepared here. The one across the angles depends on
    // the wind speed and is built by FillSplineRows for each query wind.
    for (int i = 1; i <= gridRows_; ++i)
        SplineSecondDerivatives(windKnots_.data(), &grid_[size_t(i) * stride], gridColumns_,
                                &rowSecond_[size_t(i) * stride], work.data());
}

void Polar::FillSplineRows(double tws, double* rowValues, double* angleSecond) const
{
    const size_t stride = size_t(gridColumns_) + 1;
    // First the speed of each angle row at this wind, then a spline through those speeds along the
    // angles.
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
    // Refills when the table has changed or the wind differs; further angles at the same wind cost
    // one evaluation.
    if (cache.generation != generation_ || !(cache.tws == tws)) {
        FillSplineRows(tws, cache.rows, cache.second);
        cache.generation = generation_;
        cache.tws = tws;
    }
    return SplineValue(angleKnots_.data(), cache.rows, cache.second, gridRows_, twa, "Bad xa input to routine splint");
}

void Polar::SyncSplineSetting(bool& setting) const
{
    // The polar decides: after a refused spline this switches the caller's setting off as well,
    // never the other way round.
    if (setting != spline) setting = spline;
}

// Writes the working cells, so scaling and edits are included. loaded_ is not updated, so
// ResetToLoaded still goes back to the speeds first read.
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
