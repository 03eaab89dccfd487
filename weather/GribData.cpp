#include "weather/GribData.h"

#include "core/FileNames.h"
#include "weather/Grib1Message.h"
#include "weather/Grib2Message.h"
#include "weather/GribForecastTime.h"
#include "weather/GribLimits.h"
#include "weather/ParallelFor.h"

#include <algorithm>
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

// Messages unpacked together on the worker threads.
constexpr size_t kBatch = 16;

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

}  // namespace

double FoldDegrees360(double degrees)
{
    while (degrees >= 360.0)
        degrees -= 360.0;
    while (degrees < 0.0)
        degrees += 360.0;
    return degrees;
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

bool GribData::Reserve(uint64_t bytes)
{
    if (reserved_ + bytes > GribMemoryBudget())
        return false;
    reserved_ += bytes;
    return true;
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

bool GribData::LoadGrib1(const std::string& path)
{
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
    if (!file)
        return Refuse("the file cannot be opened");
    std::setvbuf(file.get(), nullptr, _IOFBF, 1 << 20);
    // Messages are read and identified in file order, then unpacked a batch
    // at a time on worker threads, each into its own record.
    std::vector<Grib1Message> batch(kBatch);
    std::vector<GribRecord> pending;
    std::vector<int> numbers;
    int number = 0;
    const auto flush = [&]() -> bool {
        std::vector<char> ok(pending.size(), 0);
        ParallelFor(pending.size(), [&](size_t k) {
            Grib1Message& m = batch[k];
            GribRecord& r = pending[k];
            if (!DecodeGrib1Data(m))
                return;
            if (m.values.size() != r.grid.PointCount()) {
                m.error = "holds " + std::to_string(m.values.size()) + " values for " +
                          std::to_string(r.grid.PointCount()) + " points";
                return;
            }
            TakeGridValues(m.values, r.values, r.grid.nx, r.grid.ny, m.scanningMode,
                           m.hasBms ? kGrib1Missing : 0.0f);
            ok[k] = 1;
        });
        for (size_t k = 0; k < pending.size(); ++k) {
            if (!ok[k])
                return Refuse("message " + std::to_string(numbers[k]) + ": " + batch[k].error);
            pending[k].index = int(records.size());
            records.push_back(std::move(pending[k]));
        }
        pending.clear();
        numbers.clear();
        return true;
    };
    for (;;) {
        Grib1Message& message = batch[pending.size()];
        const int read = ReadGrib1MessageBytes(file.get(), message);
        if (read == kGrib1End)
            break;
        ++number;
        if (read == kGrib1Truncated)
            return Refuse("the file ends inside message " + std::to_string(number));
        if (read == kGrib1Refused)
            return Refuse("message " + std::to_string(number) + ": " + message.error);
        if (!DecodeGrib1Pds(message))
            return Refuse("message " + std::to_string(number) + ": " + message.error);
        if (message.edition == 0)
            continue;
        if (message.hasGds && !DecodeGrib1Gds(message))
            return Refuse("message " + std::to_string(number) + ": " + message.error);
        const int code = ChooseGrib1(message);
        if (code < 0)
            continue;
        if (!message.hasGds)
            return Refuse("message " + std::to_string(number) + " has no grid description");
        if (message.gridType != 0)
            return Refuse("message " + std::to_string(number) + ": grid type " +
                          std::to_string(message.gridType) +
                          " is not supported (only regular latitude/longitude grids are)");
        // Edition 1 defines the three top flags only.
        if (message.scanningMode & 0x1F)
            return Refuse("message " + std::to_string(number) + ": scanning mode " +
                          std::to_string(message.scanningMode) + " is not supported");
        GribRecord record;
        std::string why;
        if (!MakeGribGrid(message.ni, message.nj, message.la1, message.lo1, message.la2,
                          message.lo2, message.scanningMode, record.grid, why))
            return Refuse("message " + std::to_string(number) + ": " + why);
        if (!Reserve(record.grid.PointCount() * sizeof(float)))
            return Refuse("the file's fields need more memory than this computer has");
        record.code = code;
        record.year = message.year;
        record.month = message.month;
        record.day = message.day;
        record.hour = message.hour;
        record.minute = message.minute;
        record.forecastHours = Grib1ForecastHours(message);
        pending.push_back(std::move(record));
        numbers.push_back(number);
        if (pending.size() == kBatch && !flush())
            return false;
    }
    if (!pending.empty() && !flush())
        return false;
    if (records.empty())
        return Refuse("the file holds no field of this kind");
    edition = 1;
    return true;
}

bool GribData::LoadGrib2(const std::string& path)
{
    Grib2File file;
    if (!file.Open(path))
        return Refuse(file.Error());
    std::vector<Grib2Message> batch;
    std::vector<GribRecord> pending;
    const auto flush = [&]() -> bool {
        std::vector<char> ok(pending.size(), 0);
        ParallelFor(pending.size(), [&](size_t k) {
            ok[k] = batch[k].DecodeValues(pending[k].grid, pending[k].values) ? 1 : 0;
        });
        for (size_t k = 0; k < pending.size(); ++k) {
            if (!ok[k])
                return Refuse(batch[k].Error());
            pending[k].index = int(records.size());
            records.push_back(std::move(pending[k]));
        }
        pending.clear();
        batch.clear();
        return true;
    };
    Grib2Field field;
    for (;;) {
        const Grib2File::Status status = file.Next(field);
        if (status == Grib2File::kEnd)
            break;
        if (status == Grib2File::kDamaged)
            return Refuse(file.Error());
        if (!field.productKnown || !field.forecastHours)
            continue;
        const int code = ChooseGrib2(field);
        if (code < 0)
            continue;
        const std::string where = "message " + std::to_string(file.MessageNumber()) + ": ";
        if (field.gridTemplate < 0)
            return Refuse(where + "grids with a list of row lengths are not supported");
        if (field.gridTemplate != 0)
            return Refuse(where + "grid template 3." + std::to_string(field.gridTemplate) +
                          " is not supported (only regular latitude/longitude grids are)");
        GribRecord record;
        std::string why;
        if (!MakeGribGrid(field.ni, field.nj, field.la1, field.lo1, field.la2, field.lo2,
                          field.scanningMode, record.grid, why))
            return Refuse(where + why);
        if (!Reserve(record.grid.PointCount() * sizeof(float)))
            return Refuse("the file's fields need more memory than this computer has");
        record.code = code;
        record.year = field.year;
        record.month = field.month;
        record.day = field.day;
        record.hour = field.hour;
        record.minute = field.minute;
        record.forecastHours = *field.forecastHours;
        pending.push_back(std::move(record));
        batch.push_back(file.TakeMessage());
        if (pending.size() == kBatch && !flush())
            return false;
    }
    if (!pending.empty() && !flush())
        return false;
    if (records.empty())
        return Refuse("the file holds no field of this kind");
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
