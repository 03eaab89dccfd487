#include "weather/GribData.h"

#include "core/FileNames.h"
#include "core/StdioFile.h"
#include "weather/Grib1Message.h"
#include "weather/Grib2Message.h"
#include "weather/GribForecastTime.h"
#include "weather/GribLimits.h"
#include "weather/ParallelFor.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <memory>
#include <stdexcept>

namespace {

constexpr double kPi = 3.14159265358979323846;

// The edition byte of a file that begins "GRIB"; -1 otherwise.
int ReadGribEdition(const std::string& path)
{
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return -1;
    unsigned char head[8];
    const size_t got = std::fread(head, 1, 8, file);
    std::fclose(file);
    if (got != 8 || head[0] != 'G' || head[1] != 'R' || head[2] != 'I' || head[3] != 'B')
        return -1;
    return head[7];
}

}  // namespace

double FoldDegrees360(double degrees)
{
    // Queries fold values within a turn or two of the range: fmod only for others.
    if (!(std::fabs(degrees) < 720.0))
        degrees = std::fmod(degrees, 360.0);  // exact; NaN stays NaN
    if (degrees < 0.0)
        degrees += 360.0;
    if (degrees < 0.0)
        degrees += 360.0;
    if (degrees >= 360.0)
        degrees -= 360.0;
    return degrees >= 360.0 ? degrees - 360.0 : degrees;
}

double InterpolateDegrees(double a, double b, double w)
{
    if (std::fabs(b - a) > 180.0) {
        if (a < b)
            a += 360.0;
        else
            b += 360.0;
    }
    return FoldDegrees360(a * (1.0 - w) + b * w);
}

double InterpolateRadians(double a, double b, double w)
{
    if (std::fabs(b - a) > kPi) {
        if (a < b)
            a += 2.0 * kPi;
        else
            b += 2.0 * kPi;
    }
    double r = a * (1.0 - w) + b * w;
    // Far beyond the turn or two of real angles (where the loops stay as
    // they are): the remainder, NaN for NaN and infinities.
    if (!(std::fabs(r) <= 64.0 * kPi))
        r = std::fmod(r, 2.0 * kPi);
    while (r > 2.0 * kPi)
        r -= 2.0 * kPi;
    while (r < 0.0)
        r += 2.0 * kPi;
    return r;
}

bool GribData::Refuse(std::string why)
{
    error_ = std::move(why);
    std::fprintf(stderr, "GRIB file %s refused: %s\n", name.c_str(), error_.c_str());
    records.clear();
    records.shrink_to_fit();
    steps.clear();
    stepCount = 0;
    return false;
}

bool GribData::Load(const std::string& path)
{
    try {
        return LoadFile(path);
    } catch (const std::exception&) {
        return Refuse("not enough memory to load the file");
    }
}

bool GribData::LoadFile(const std::string& path)
{
    error_.clear();
    reserved_ = 0;
    records.clear();
    steps.clear();
    stepCount = 0;
    selectedStep = -1;
    name = FileNameOf(path);
    edition = ReadGribEdition(path);
    bool loaded = false;
    if (edition == 1)
        loaded = LoadGrib1(path);
    else if (edition == 2)
        loaded = LoadGrib2(path);
    else
        return Refuse(edition < 0 ? "not a GRIB file" : "GRIB edition " + std::to_string(edition) +
                                                            " is not supported");
    if (!loaded)
        return false;
    if (!BuildGrid())
        return Refuse(error_.empty() ? "no time step can be built from the file" : error_);
    records.clear();
    records.shrink_to_fit();
    stepCount = steps.size();
    if (stepCount == 0)
        return Refuse("no time step can be built from the file");

    firstTime.Set(steps.front().day, steps.front().month, steps.front().year,
                  steps.front().hour + steps.front().forecastHours, 0, 0, 0);
    lastTime.Set(steps.back().day, steps.back().month, steps.back().year,
                 steps.back().hour + steps.back().forecastHours, 0, 0, 0);
    RebuildStepTimes();

    sameGrid = true;
    for (size_t k = 1; k < steps.size() && sameGrid; ++k)
        sameGrid = SameGrid(steps[k].grid, steps[0].grid);
    SelectTimeStep(0);
    return true;
}

bool GribData::Reserve(uint64_t bytes)
{
    const uint64_t before = reserved_.fetch_add(bytes);
    return before + bytes <= GribMemoryBudget();
}

bool GribData::Gather(std::vector<Outcome>& outcomes)
{
    for (Outcome& o : outcomes) {
        if (!o.error.empty())
            return Refuse(o.error);
        if (!o.kept)
            continue;
        MarkPresent(o.record.code);
        o.record.index = int(records.size());
        records.push_back(std::move(o.record));
    }
    if (records.empty())
        return Refuse("the file holds no field of this kind");
    return true;
}

// Messages are found one after another, then read and unpacked on worker
// threads, each into its own record; the records keep the file's order.
bool GribData::LoadGrib1(const std::string& path)
{
    StdioFile file(std::fopen(path.c_str(), "rb"));
    if (!file)
        return Refuse("the file cannot be opened");
    std::vector<Grib1Span> spans;
    for (;;) {
        Grib1Span span;
        std::string why;
        const int found = SkipGrib1Message(file.get(), span, why);
        if (found == kGrib1End)
            break;
        const std::string number = std::to_string(spans.size() + 1);
        if (found == kGrib1Truncated)
            return Refuse("the file ends inside message " + number);
        if (found == kGrib1Refused)
            return Refuse("message " + number + ": " + why);
        spans.push_back(span);
    }
    const int fd = ::fileno(file.get());
    std::vector<Outcome> outcomes(spans.size());
    std::vector<Grib1Message> scratch(ParallelWorkerCount(spans.size()));
    std::atomic<bool> failed{false};
    ParallelFor(spans.size(), [&](size_t k, size_t worker) {
        if (failed)
            return;
        Outcome& o = outcomes[k];
        Grib1Message& m = scratch[worker];
        const std::string where = "message " + std::to_string(k + 1) + ": ";
        const auto refuse = [&](std::string why) {
            o.error = std::move(why);
            failed = true;
        };
        if (ReadGrib1MessageAt(fd, spans[k], m) != kGrib1Decoded)
            return refuse("the file ends inside message " + std::to_string(k + 1));
        if (!DecodeGrib1Pds(m))
            return refuse(where + m.error);
        if (m.edition == 0)
            return;
        if (m.hasGds && !DecodeGrib1Gds(m))
            return refuse(where + m.error);
        const int code = ChooseGrib1(m);
        if (code < 0)
            return;
        if (!m.hasGds)
            return refuse(where + "no grid description");
        if (m.gridType != 0)
            return refuse(where + "grid type " + std::to_string(m.gridType) +
                          " is not supported (only regular latitude/longitude grids are)");
        // Edition 1 defines the three top flags only.
        if (m.scanningMode & 0x1F)
            return refuse(where + "scanning mode " + std::to_string(m.scanningMode) + " is not supported");
        GribRecord& r = o.record;
        std::string why;
        if (!MakeGribGrid(m.ni, m.nj, m.la1, m.lo1, m.la2, m.lo2, m.scanningMode, r.grid, why))
            return refuse(where + why);
        if (!Reserve(r.grid.PointCount() * sizeof(float)))
            return refuse("the file's fields need more memory than this computer has");
        if (!DecodeGrib1Data(m))
            return refuse(where + m.error);
        if (m.values.size() != r.grid.PointCount())
            return refuse(where + "holds " + std::to_string(m.values.size()) + " values for " +
                          std::to_string(r.grid.PointCount()) + " points");
        TakeGridValues(m.values, r.values, r.grid.nx, r.grid.ny, m.scanningMode,
                       m.hasBms ? kGrib1Missing : 0.0f);
        r.code = code;
        r.year = m.year;
        r.month = m.month;
        r.day = m.day;
        r.hour = m.hour;
        r.minute = m.minute;
        r.forecastHours = Grib1ForecastHours(m);
        o.kept = true;
    });
    if (!Gather(outcomes))
        return false;
    edition = 1;
    return true;
}

bool GribData::LoadGrib2(const std::string& path)
{
    Grib2File file;
    if (!file.Open(path))
        return Refuse(file.Error());
    std::vector<Grib2Span> spans;
    for (;;) {
        Grib2Span span;
        const Grib2File::Status status = file.Skip(span);
        if (status == Grib2File::kEnd)
            break;
        if (status == Grib2File::kDamaged)
            return Refuse(file.Error());
        spans.push_back(span);
    }
    const int fd = file.Descriptor();
    std::vector<Outcome> outcomes(spans.size());
    std::vector<Grib2Message> scratch(ParallelWorkerCount(spans.size()));
    std::atomic<bool> failed{false};
    ParallelFor(spans.size(), [&](size_t k, size_t worker) {
        if (failed)
            return;
        Outcome& o = outcomes[k];
        Grib2Message& m = scratch[worker];
        const std::string where = "message " + std::to_string(spans[k].number) + ": ";
        const auto refuse = [&](std::string why) {
            o.error = std::move(why);
            failed = true;
        };
        Grib2Field field;
        if (!ReadGrib2MessageAt(fd, spans[k], m))
            return refuse(m.Error());
        if (!m.Parse(field))
            return refuse(where + m.Error());
        if (!field.productKnown || !field.forecastHours)
            return;
        const int code = ChooseGrib2(field);
        if (code < 0)
            return;
        if (field.gridTemplate < 0)
            return refuse(where + "grids with a list of row lengths are not supported");
        if (field.gridTemplate != 0)
            return refuse(where + "grid template 3." + std::to_string(field.gridTemplate) +
                          " is not supported (only regular latitude/longitude grids are)");
        GribRecord& r = o.record;
        std::string why;
        if (!MakeGribGrid(field.ni, field.nj, field.la1, field.lo1, field.la2, field.lo2,
                          field.scanningMode, r.grid, why))
            return refuse(where + why);
        if (!Reserve(r.grid.PointCount() * sizeof(float)))
            return refuse("the file's fields need more memory than this computer has");
        if (!m.DecodeValues(r.grid, r.values))
            return refuse(m.Error());
        r.code = code;
        r.year = field.year;
        r.month = field.month;
        r.day = field.day;
        r.hour = field.hour;
        r.minute = field.minute;
        r.forecastHours = *field.forecastHours;
        o.kept = true;
    });
    if (!Gather(outcomes))
        return false;
    edition = 2;
    return true;
}

void GribData::SortStepsByTime()
{
    const auto valid = [](const GribTimeStep& s) {
        return DayCountFromFields(s.day, s.month, s.year, s.hour + s.forecastHours, 0, 0, 0);
    };
    std::stable_sort(steps.begin(), steps.end(), [&](const GribTimeStep& a, const GribTimeStep& b) {
        return valid(a) < valid(b);
    });
}

void GribData::RebuildStepTimes()
{
    stepDateTimes.clear();
    stepTimes.resize(steps.size());
    stepDateTimes.resize(steps.size());
    for (size_t i = 0; i < steps.size(); ++i) {
        const GribTimeStep& s = steps[i];
        stepDateTimes[i].Set(s.day, s.month, s.year, s.hour + s.forecastHours - timeShift, 0, 0, 0);
        stepTimes[i] = stepDateTimes[i].dayCount;
    }
    if (!stepTimes.empty()) {
        firstStepTime = stepTimes.front();
        lastStepTime = stepTimes.back();
    }
}

int GribData::TimeStepIndex(double time) const
{
    GribTimeBracket bracket;
    if (!BracketTime(time, bracket))
        return -1;
    return bracket.lower;
}

bool GribData::BracketTime(double time, GribTimeBracket& bracket) const
{
    const size_t count = stepTimes.size();
    if (count == 0 || !(time >= firstStepTime && time <= lastStepTime))
        return false;
    size_t upper = count;
    if (count > 1)
        upper = size_t(std::upper_bound(stepTimes.begin() + 1, stepTimes.end(), time) -
                       stepTimes.begin());
    bracket.lower = int(upper - 1);
    bracket.upper = int(upper);
    bracket.between = upper < count;
    bracket.weight = 0.0;
    if (bracket.between) {
        const double span = stepTimes[upper] - stepTimes[upper - 1];
        bracket.weight = span > 0.0 ? (time - stepTimes[upper - 1]) / span : 0.0;
    }
    return true;
}

void GribData::SelectTimeStep(int step)
{
    if (step < 0 || size_t(step) >= steps.size())
        return;
    selectedStep = step;
    const GribGrid& g = steps[size_t(step)].grid;
    Nx = g.nx;
    Ny = g.ny;
    pointCount = int(g.PointCount());
    west = float(g.west);
    east = float(g.east);
    south = float(g.south);
    north = float(g.north);
    dateline = g.dateline;
    Dx = float(g.dx);
    Dy = float(g.dy);
    lonSpan = float(g.dx * (g.nx - 1));
    latSpan = float(g.north - g.south);
}

bool GribData::ContainsLonLat(float lon, float lat) const
{
    if (selectedStep < 0)
        return false;
    return GridContains(steps[size_t(selectedStep)].grid, lon, lat);
}

bool GribData::CoversLonLatTime(float lon, float lat, double time) const
{
    GribTimeBracket bracket;
    if (!BracketTime(time, bracket))
        return false;
    return GridContains(steps[size_t(bracket.lower)].grid, lon, lat);
}
