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
    // The forecast is added in the minute field: 30 past the hour with a 12-hour forecast passes
    // 750, so the call has to carry minutes above 59 into hours and days.
    return DayCountFromFields(day, month, year, hour, minute + forecastMinutes, 0, 0);
}

void ReadGrib1Record(int fd, const Grib2Span& at, Grib1Message& m, std::vector<CurrentRecord>& records)
{
    Grib1Span span;
    span.offset = at.offset;
    span.length = uint32_t(at.length);
    // The tests run from left to right and each decoding step fills fields that later ones read,
    // so their order matters. Parameters 49 and 50 are the two current components, grid type 0 is
    // latitude/longitude, and the mask refuses any scanning flag but the top three. A message that
    // fails a test is skipped silently.
    if (ReadGrib1MessageAt(fd, span, m) != kGrib1Decoded || !DecodeGrib1Pds(m) || m.edition != 1 ||
        (m.parameter != 49 && m.parameter != 50) || !m.hasGds || !DecodeGrib1Gds(m) || m.gridType != 0 ||
        (m.scanningMode & 0x1F) || !DecodeGrib1Data(m, true))
        return;
    CurrentRecord r;
    std::string why;
    // The count must match before ReorderToGrid, which gets bare pointers and no buffer lengths.
    if (!MakeGribGrid(m.ni, m.nj, m.la1, m.lo1, m.la2, m.lo2, m.scanningMode, r.grid, why) ||
        m.values.size() != r.grid.PointCount())
        return;
    r.east = m.parameter == 49;
    r.time = ValidTime(m.year, m.month, m.day, m.hour, m.minute, Grib1ForecastMinutes(m));
    r.values.resize(r.grid.PointCount());
    ReorderToGrid(m.values.data(), r.values.data(), r.grid.nx, r.grid.ny, m.scanningMode, kGrib1Missing);
    records.push_back(std::move(r));
}

// Every field of the message; false when it cannot be read on.
bool ReadGrib2Records(int fd, const Grib2Span& span, Grib2Message& m, const std::filesystem::path& path,
                      std::vector<CurrentRecord>& records)
{
    Grib2Field f;
    // m is reused from message to message, and the loop below leaves it on the last field it
    // selected.
    m.SelectField(1);
    if (!ReadGrib2MessageAt(fd, span, m) || !m.Parse(f)) {
        std::fprintf(stderr, "GRIB current file %s: message %d: %s\n", path.string().c_str(), span.number,
                     m.Error().c_str());
        return false;
    }
    for (int k = 1, fields = m.FieldCount(); k <= fields; ++k) {
        m.SelectField(k);
        if (k > 1 && !m.Parse(f))
            return false;
        // Other fields are passed over without ending the message. The forecastMinutes test also
        // guards the dereference further down.
        if (f.discipline != 10 || f.category != 1 || (f.number != 2 && f.number != 3) || !f.productKnown ||
            !f.forecastMinutes || f.gridTemplate != 0)
            continue;
        CurrentRecord r;
        std::string why;
        if (!MakeGribGrid(f.ni, f.nj, f.la1, f.lo1, f.la2, f.lo2, f.scanningMode, r.grid, why))
            continue;
        if (!m.DecodeValues(r.grid, r.values)) {
            std::fprintf(stderr, "GRIB current file %s: %s\n", path.string().c_str(), m.Error().c_str());
            continue;
        }
        r.east = f.number == 2;
        r.time = ValidTime(f.year, f.month, f.day, f.hour, f.minute, *f.forecastMinutes);
        records.push_back(std::move(r));
    }
    return true;
}

// The current fields of every message, of either edition; false when the
// file holds no GRIB message at all.
bool ReadRecords(const std::filesystem::path& path, std::vector<CurrentRecord>& records)
{
    Grib2File file;
    if (!file.Open(path.string()))
        return false;
    Grib1Message m1;
    Grib2Message m2;
    bool found = false;
    for (;;) {
        Grib2Span span;
        const Grib2File::Status status = file.Skip(span);
        if (status == Grib2File::kEnd)
            break;
        // Set before the damage test, so a damaged file still counts as found and keeps the
        // records read up to that point.
        found = true;
        if (status == Grib2File::kDamaged) {
            std::fprintf(stderr, "GRIB current file %s: %s\n", path.string().c_str(), file.Error().c_str());
            break;
        }
        if (span.edition == 1)
            ReadGrib1Record(file.Descriptor(), span, m1, records);
        else if (span.edition == 2 && !ReadGrib2Records(file.Descriptor(), span, m2, path, records))
            break;
    }
    return found;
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
            // Eastward fields at 0 h and 3 h pair up correctly with northward ones stored as 3 h
            // and 0 h. Times are compared exactly, and used keeps one northward record from
            // serving two steps.
            if (!n.east && !used[k] && n.time == e.time && SameGrid(n.grid, e.grid)) {
                used[k] = true;
                // These point into records, which must not grow while the pairs are in use.
                pairs.push_back({&e, &n});
                break;
            }
        }
    }
    // Stable, so of two pairs for one time the one whose eastward record is earlier in the file
    // comes first and is kept below.
    std::stable_sort(pairs.begin(), pairs.end(), [](const Pair& a, const Pair& b) { return a.east->time < b.east->time; });
    std::vector<CurrentGribStep> steps;
    for (const Pair& p : pairs) {
        // The earliest pair sets the grid. Later pairs on another grid, or at a time already
        // taken, are dropped, which leaves strictly rising times.
        if (steps.empty())
            grid = p.east->grid;
        else if (!SameGrid(p.east->grid, grid) || p.east->time == steps.back().time)
            continue;
        CurrentGribStep s;
        s.time = p.east->time;
        // Moves the values out, so the records have no field data left after this.
        s.east = std::move(p.east->values);
        s.north = std::move(p.north->values);
        steps.push_back(std::move(s));
    }
    return steps;
}

}  // namespace

bool CurrentField::LoadGribCurrents(const std::filesystem::path& path)
{
    // Cleared before reading, so a failed load leaves no steps of an earlier file.
    Steps.clear();
    StepTimes.clear();
    std::vector<CurrentRecord> records;
    if (!ReadRecords(path, records)) {
        const std::wstring text = L"Wrong grib or grib doesn't contain currents";
        if (CurrentLoadMessage)
            CurrentLoadMessage(text);
        else
            std::fprintf(stderr, "%s: Wrong grib or grib doesn't contain currents\n", path.string().c_str());
        return false;
    }
    Steps = PairSteps(records, Grid);
    // A file with messages but no matching pair of components ends here, with Grid as it was.
    const bool loaded = !Steps.empty();
    if (!loaded)
        return false;
    for (const CurrentGribStep& s : Steps)
        StepTimes.push_back(s.time);
    const float west = float(Grid.west), east = float(Grid.east), south = float(Grid.south),
                north = float(Grid.north);
    SetCorners(west, south, east, north);
    // NaN and values near or beyond the 32-bit limits become 0, since converting a float that does
    // not fit is undefined.
    const auto cut = [](float v) { return v == v && v < 2.1e9f && v > -2.1e9f ? std::int32_t(v) : 0; };
    // Width minus height in tenths of a degree picks the colour: 10 by 5 degrees gives 100 - 50 =
    // 50. The subtraction is unsigned, so it wraps where a signed overflow would be undefined.
    Colour = FieldColour(std::int32_t(std::uint32_t(cut((east - west) * 10.0f)) -
                                      std::uint32_t(cut((north - south) * 10.0f))));
    return true;
}
