// Loading a GRIB current file into the steps of a current field: the
// eastward and northward components of every valid time, paired by time
// and grid whatever order the file holds them in.
#include "core/FileUtilities.h"
#include "core/StdioFile.h"
#include "weather/CurrentField.h"
#include "weather/Grib1Message.h"
#include "weather/Grib2Message.h"
#include "weather/GribForecastTime.h"

#include <algorithm>
#include <cstdio>

namespace {

// One component field of the file.
struct CurrentRecord {
    bool east = true;
    double time = 0;  // valid time, day count, to the minute
    GribGrid grid;
    GribValues values;  // rows from the south, NaN where missing
};

double ValidTime(int year, int month, int day, int hour, int minute, int forecastMinutes)
{
    return DayCountFromFields(day, month, year, hour, minute + forecastMinutes, 0, 0);
}

void ReadGrib1Records(const std::filesystem::path& path, std::vector<CurrentRecord>& records)
{
    StdioFile file(std::fopen(path.c_str(), "rb"));
    if (!file)
        return;
    Grib1Message m;
    for (;;) {
        const long before = std::ftell(file.get());
        const int read = ReadGrib1Message(file.get(), m, true);
        if (read == kGrib1End || read == kGrib1Truncated)
            break;
        if (read == kGrib1Refused) {
            if (std::ftell(file.get()) <= before)
                break;
            continue;
        }
        if (m.edition != 1 || (m.parameter != 49 && m.parameter != 50) || !m.hasGds || m.gridType != 0 ||
            (m.scanningMode & 0x1F))
            continue;
        CurrentRecord r;
        std::string why;
        if (!MakeGribGrid(m.ni, m.nj, m.la1, m.lo1, m.la2, m.lo2, m.scanningMode, r.grid, why) ||
            m.values.size() != r.grid.PointCount())
            continue;
        r.east = m.parameter == 49;
        r.time = ValidTime(m.year, m.month, m.day, m.hour, m.minute, Grib1ForecastMinutes(m));
        r.values.resize(r.grid.PointCount());
        ReorderToGrid(m.values.data(), r.values.data(), r.grid.nx, r.grid.ny, m.scanningMode, kGrib1Missing);
        records.push_back(std::move(r));
    }
}

void ReadGrib2Records(const std::filesystem::path& path, std::vector<CurrentRecord>& records)
{
    Grib2File file;
    if (!file.Open(path.string()))
        return;
    Grib2Field f;
    for (;;) {
        const Grib2File::Status status = file.Next(f);
        if (status == Grib2File::kEnd)
            break;
        if (status == Grib2File::kDamaged) {
            std::fprintf(stderr, "GRIB current file %s: %s\n", path.string().c_str(), file.Error().c_str());
            break;
        }
        if (f.discipline != 10 || f.category != 1 || (f.number != 2 && f.number != 3) || !f.productKnown ||
            !f.forecastMinutes || f.gridTemplate != 0)
            continue;
        CurrentRecord r;
        std::string why;
        if (!MakeGribGrid(f.ni, f.nj, f.la1, f.lo1, f.la2, f.lo2, f.scanningMode, r.grid, why))
            continue;
        if (!file.DecodeValues(r.grid, r.values)) {
            std::fprintf(stderr, "GRIB current file %s: %s\n", path.string().c_str(), file.Error().c_str());
            continue;
        }
        r.east = f.number == 2;
        r.time = ValidTime(f.year, f.month, f.day, f.hour, f.minute, *f.forecastMinutes);
        records.push_back(std::move(r));
    }
}

// Each eastward record with the first unused northward one of its time and
// grid; the steps in time order, on the grid of the first, one per time.
std::vector<CurrentGribStep> PairSteps(std::vector<CurrentRecord>& records, GribGrid& grid)
{
    struct Pair {
        CurrentRecord* east;
        CurrentRecord* north;
    };
    std::vector<Pair> pairs;
    std::vector<bool> used(records.size(), false);
    for (CurrentRecord& e : records) {
        if (!e.east)
            continue;
        for (std::size_t k = 0; k < records.size(); ++k) {
            CurrentRecord& n = records[k];
            if (!n.east && !used[k] && n.time == e.time && SameGrid(n.grid, e.grid)) {
                used[k] = true;
                pairs.push_back({&e, &n});
                break;
            }
        }
    }
    std::stable_sort(pairs.begin(), pairs.end(), [](const Pair& a, const Pair& b) { return a.east->time < b.east->time; });
    std::vector<CurrentGribStep> steps;
    for (const Pair& p : pairs) {
        if (steps.empty())
            grid = p.east->grid;
        else if (!SameGrid(p.east->grid, grid) || p.east->time == steps.back().time)
            continue;
        CurrentGribStep s;
        s.time = p.east->time;
        s.east = std::move(p.east->values);
        s.north = std::move(p.north->values);
        steps.push_back(std::move(s));
    }
    return steps;
}

}  // namespace

bool CurrentField::LoadGrib1Currents(const std::filesystem::path& path)
{
    std::vector<CurrentRecord> records;
    ReadGrib1Records(path, records);
    Steps = PairSteps(records, Grid);
    return !Steps.empty();
}

bool CurrentField::LoadGrib2Currents(const std::filesystem::path& path)
{
    std::vector<CurrentRecord> records;
    ReadGrib2Records(path, records);
    Steps = PairSteps(records, Grid);
    return !Steps.empty();
}

bool CurrentField::LoadGribCurrents(const std::filesystem::path& path)
{
    Steps.clear();
    StepTimes.clear();
    const int edition = GetGribEdition(path);
    bool loaded = false;
    if (edition == 1)
        loaded = LoadGrib1Currents(path);
    else if (edition == 2)
        loaded = LoadGrib2Currents(path);
    if (edition != 1 && edition != 2) {
        const std::wstring text = L"Wrong grib or grib doesn't contain currents";
        if (CurrentLoadMessage)
            CurrentLoadMessage(text);
        else
            std::fprintf(stderr, "%s: Wrong grib or grib doesn't contain currents\n", path.string().c_str());
        return false;
    }
    if (!loaded)
        return false;
    for (const CurrentGribStep& s : Steps)
        StepTimes.push_back(s.time);
    const float west = float(Grid.west), east = float(Grid.east), south = float(Grid.south),
                north = float(Grid.north);
    SetCorners(west, south, east, north);
    const auto cut = [](float v) { return v == v && v < 2.1e9f && v > -2.1e9f ? std::int32_t(v) : 0; };
    Colour = FieldColour(std::int32_t(std::uint32_t(cut((east - west) * 10.0f)) -
                                      std::uint32_t(cut((north - south) * 10.0f))));
    return true;
}
