/*
 * Fills a catalogue entry from a data file: it unpacks a compressed download, walks the messages
 * of either edition and notes the fields present, the grid and the span of valid times. Each
 * record passes a field choice and a grid check before Count sets its flag, and the counted ones
 * go to a ScanState, which writes into the entry as it goes. The first counted record gives the
 * grid; later ones can only widen the dates. A message that cannot be read ends the walk, and what
 * was gathered before it stays.
 */
#include "weather/GribHeaderScan.h"

#include "core/FileNames.h"
#include "core/FileUtilities.h"
#include "core/StdioFile.h"
#include "weather/Grib1Message.h"
#include "weather/Grib2Message.h"
#include "weather/GribCatalog.h"
#include "weather/GribForecastTime.h"
#include "weather/GribGrid.h"
#include "weather/GribRecord.h"
#include "weather/WaveGrib.h"
#include "weather/WindGrib.h"

#include <cstdio>
#include <limits>
#include <string>

namespace {

// The loaders' field choice, asked of an empty data object.
const WindGrib& WindChoice()
{
    // Built on the first call and kept: the choice needs an object to call, not loaded values.
    static const WindGrib grib;
    return grib;
}

const WaveGrib& WaveChoice()
{
    static const WaveGrib grib;
    return grib;
}

int CurrentCode(int code) { return code == 49 ? kGribCurrentU : code == 50 ? kGribCurrentV : -1; }

// The Has flag of a field code, and whether the code is counted.
bool Count(GribEntry& e, GribScanKind kind, int code)
{
    // A true result lets the record contribute dates and grid. For weather only the wind
    // components do: pressure, gust and the rest set their flag and return false, so a file
    // without wind ends up uncounted even though its flags are set.
    switch (kind) {
    case GribScanKind::Wind:
        switch (code) {
        case kGribWindU: case kGribWindV: e.HasWIND = true; return true;
        case kGribPressure: e.HasPRES = true; break;
        case kGribGust: e.HasGUST = true; break;
        case kGribCloud: e.HasTCDC = true; break;
        case kGribRain: e.HasAPCP = true; break;
        case kGribTemperature: e.HasTEMP = true; break;
        case kGribCape: e.HasCAPE = true; break;
        case kGribHumidity: e.HasHUMID = true; break;
        default: break;
        }
        return false;
    case GribScanKind::Wave:
        switch (code) {
        case kGribWaveHeight: e.HasHTSGW = true; return true;
        case kGribWindWaveDir: e.HasWVDIR = true; return true;
        case kGribWindWavePeriod: e.HasWVPER = true; return true;
        case kGribSwellDir: e.HasSWDIR = true; return true;
        case kGribSwellPeriod: e.HasSWPER = true; return true;
        default: return false;
        }
    case GribScanKind::Current:
        // Currents have no flag in the entry; the code alone decides.
        return code == kGribCurrentU || code == kGribCurrentV;
    }
    return false;
}

struct GridCorners {
    int ni = 0, nj = 0;
    double la1 = 0, lo1 = 0, la2 = 0, lo2 = 0;
    int scanningMode = 0;
};

// Dates and grid of the counted records.
class ScanState {
public:
    // The entry is held by reference and must outlive this object.
    ScanState(GribEntry& entry, GribScanKind kind) : e_(entry), kind_(kind) {}

    // A counted record of an edition: its reference time and its valid time (day counts).
    void Add(int edition, const DateTime& reference, double valid, const GridCorners& grid, double di)
    {
        if (!counted_) {
            // For the other cases, wave edition 2 and currents, the entry keeps the reference date
            // it came with.
            if (kind_ == GribScanKind::Wind || (kind_ == GribScanKind::Wave && edition == 1))
                e_.Ref_date = reference;
            TakeGrid(edition, grid, di);
        }
        counted_ = true;
        // Records may come in any time order. The starting values make the first one with a
        // positive day count set both bounds; after valid hours 12, 6 and 18 of one day, the dates
        // are 6 and 18.
        if (valid < first_) {
            first_ = valid;
            e_.First_date.SetDayCount(valid);
        }
        if (valid > last_) {
            last_ = valid;
            e_.Last_date.SetDayCount(valid);
        }
        e_.Duration.SetDayCount(e_.Last_date.dayCount - e_.First_date.dayCount);
    }
    bool Counted() const { return counted_; }

private:
    void TakeGrid(int edition, const GridCorners& g, double di)
    {
        e_.Nx = g.ni;
        e_.Ny = g.nj;
        e_.Lon_1 = float(FoldLongitude(float(g.lo1)));
        e_.Lon_2 = float(FoldLongitude(float(g.lo2)));
        e_.Lat_1 = float(g.la1);
        e_.Lat_2 = float(g.la2);
        // A file scanned from the north gives its larger latitude first.
        if (e_.Lat_1 > e_.Lat_2)
            std::swap(e_.Lat_1, e_.Lat_2);
        if (edition == 1) {
            e_.Dx = e_.Dy = di;
            return;
        }
        // Edition 2 gives no usable increments: the span over the points, in single precision.
        const float east = e_.Lon_2 > e_.Lon_1 ? e_.Lon_2 : e_.Lon_2 + 360.0f;
        // Longitudes 170 to -170 with 21 columns give (190 - 170) / 20 = 1. The divisors are not
        // zero because the scans test Buildable first, which refuses fewer than two points either
        // way.
        e_.Dx = (east - e_.Lon_1) / float(e_.Nx - 1);
        e_.Dy = (e_.Lat_2 - e_.Lat_1) / float(e_.Ny - 1);
    }

    GribEntry& e_;
    GribScanKind kind_;
    bool counted_ = false;
    double first_ = std::numeric_limits<double>::max();
    double last_ = 0;
};

// A grid the loaders can build.
bool Buildable(const GridCorners& g)
{
    GribGrid grid;
    std::string why;
    // Only the verdict counts; the grid and the reason are dropped.
    return MakeGribGrid(g.ni, g.nj, g.la1, g.lo1, g.la2, g.lo2, g.scanningMode, grid, why);
}

// Valid time of a record from its reference fields and forecast time: whole
// hours for weather and waves (the loaded steps drop the reference minute),
// minutes for currents.
double ValidTime(GribScanKind kind, int day, int month, int year, int hour, int minute, int forecast)
{
    if (kind == GribScanKind::Current)
        return DayCountFromFields(day, month, year, hour, minute + forecast, 0, 0);
    // The sum may pass 23: hour 18 with a forecast of 30 is passed as hour 48, and the carry into
    // later days is left to DayCountFromFields.
    return DayCountFromFields(day, month, year, hour + forecast, 0, 0, 0);
}

// False when the message cannot be read, where the loaders stop.
bool ScanGrib1(int fd, const Grib2Span& at, Grib1Message& m, GribEntry& entry, GribScanKind kind,
               ScanState& state)
{
    Grib1Span span;
    span.offset = at.offset;
    span.length = uint32_t(at.length);
    // The product section has to be decoded before anything below reads the edition, the parameter
    // or the times.
    if (ReadGrib1HeadAt(fd, span, m, false) != kGrib1Decoded || !DecodeGrib1Pds(m))
        return false;
    if (m.edition != 1)
        return true;  // edition 0: the loaders skip it
    if (m.hasGds && !DecodeGrib1Gds(m))
        return false;
    const int code = kind == GribScanKind::Wind   ? WindChoice().ChooseGrib1(m)
                     : kind == GribScanKind::Wave ? WaveChoice().ChooseGrib1(m)
                                                  : CurrentCode(m.parameter);
    const GridCorners grid{m.ni, m.nj, m.la1, m.lo1, m.la2, m.lo2, m.scanningMode};
    // Each of these passes over this record only, and true lets the walk go on. The mask also
    // covers 0x10, reversed alternate rows, which MakeGribGrid by itself would accept.
    if (code < 0 || !m.hasGds || m.gridType != 0 || (m.scanningMode & 0x1F) || !Buildable(grid))
        return true;
    // Counting comes after the grid test, so a field on an unusable grid sets no flag.
    if (!Count(entry, kind, code))
        return true;
    // Currents keep minutes, as ValidTime adds the forecast to the minute field for them and to
    // the hour field for the others.
    const int forecast = kind == GribScanKind::Current ? Grib1ForecastMinutes(m) : Grib1ForecastHours(m);
    DateTime reference;
    reference.Set(m.day, m.month, m.year, m.hour, m.minute, 0, 0);
    state.Add(1, reference, ValidTime(kind, m.day, m.month, m.year, m.hour, m.minute, forecast), grid, m.di);
    return true;
}

// Every field of the message; false when its sections do not fit together.
bool ScanGrib2(int fd, const Grib2Span& span, Grib2Message& m, GribEntry& entry, GribScanKind kind,
               ScanState& state)
{
    Grib2Field f;
    // The message object is reused, and the previous scan may have left a later field selected.
    m.SelectField(1);
    if (!ReadGrib2HeadAt(fd, span, m, f))
        return false;
    const int fields = m.FieldCount();
    // One field is served by the head alone; the whole message is read only when there are further
    // fields to parse.
    if (fields > 1 && !ReadGrib2MessageAt(fd, span, m))
        return false;
    for (int k = 1; k <= fields; ++k) {
        m.SelectField(k);
        // The head read has already filled f for the first field.
        if (k > 1 && !m.Parse(f))
            return false;
        const std::optional<int> forecast = kind == GribScanKind::Current ? f.forecastMinutes : f.forecastHours;
        // An unknown product or time unit is not damage: the field is passed over and the next one
        // tried.
        if (!f.productKnown || !forecast)
            continue;
        // Currents are recognised here by discipline, category and number; weather and waves ask
        // their data classes.
        const int code = kind == GribScanKind::Wind   ? WindChoice().ChooseGrib2(f)
                         : kind == GribScanKind::Wave ? WaveChoice().ChooseGrib2(f)
                         : (f.discipline == 10 && f.category == 1 && (f.number == 2 || f.number == 3))
                             ? (f.number == 2 ? kGribCurrentU : kGribCurrentV)
                             : -1;
        const GridCorners grid{f.ni, f.nj, f.la1, f.lo1, f.la2, f.lo2, f.scanningMode};
        if (code < 0 || f.gridTemplate != 0 || !Buildable(grid))
            continue;
        if (!Count(entry, kind, code))
            continue;
        DateTime reference;
        reference.Set(f.day, f.month, f.year, f.hour, f.minute, 0, 0);
        // The increment is passed as 0 because TakeGrid works out the edition 2 spacing from the
        // corners.
        state.Add(2, reference, ValidTime(kind, f.day, f.month, f.year, f.hour, f.minute, *forecast), grid, 0);
    }
    return true;
}

// The messages of both editions, in file order, up to the first damaged one.
void ScanMessages(GribEntry& entry, const std::filesystem::path& file, GribScanKind kind, ScanState& state)
{
    Grib2File in;
    if (!in.Open(file.string()))
        return;
    Grib1Message m1;
    Grib2Message m2;
    Grib2Span span;
    // Any other answer from Skip, not just the end of the file, stops the walk.
    while (in.Skip(span) == Grib2File::kMessage) {
        // Whatever is not edition 2 goes to ScanGrib1, which passes over edition 0 itself.
        const bool read = span.edition == 2 ? ScanGrib2(in.Descriptor(), span, m2, entry, kind, state)
                                            : ScanGrib1(in.Descriptor(), span, m1, entry, kind, state);
        // Fields counted earlier in the same edition 2 message remain counted.
        if (!read)
            break;
    }
}

// Unpacks folder/Name when it ends in ".<extension>"; false when it could not be unpacked.
bool Unpack(GribEntry& entry, const std::filesystem::path& folder, const std::string& extension)
{
    std::filesystem::path out;
    // Anything but "gz" is treated as bzip2, so the caller must have tested the extension.
    const DecompressResult result = extension == "gz" ? DecompressGzFile(folder, entry.Name, out)
                                                      : DecompressBz2File(folder, entry.Name, out);
    if (result == DecompressResult::Failed)
        return false;
    // A result that is neither Failed nor Done leaves the name alone and still counts as success.
    if (result == DecompressResult::Done) {
        // The caller looks at the extension again after this, so the entry must already carry the
        // unpacked name.
        entry.Name = out.filename().string();
        entry.Path = GribEntryLabel(entry.Name);
    }
    return true;
}

}  // namespace

bool ScanGribFile(GribEntry& entry, const std::filesystem::path& folder, GribScanKind kind)
{
    // A .bz2.gz download is unpacked twice, except by the current scan.
    const bool gz = GetExtension(entry.Name) == "gz";
    if (gz && !Unpack(entry, folder, "gz"))
        return false;
    // The name may have changed above, hence the remembered gz. For a current file, a bz2 left
    // inside a gz stays packed, while one that was bz2 from the start is unpacked.
    if ((!gz || kind != GribScanKind::Current) && GetExtension(entry.Name) == "bz2" && !Unpack(entry, folder, "bz2"))
        return false;

    // Formed only now, since unpacking may have renamed the entry.
    const std::filesystem::path file = folder / entry.Name;
    const int edition = GetGribEdition(file);
    bool counted = false;
    // Type and edition are set even if no record is counted later. A file of another kind keeps
    // its old values, still gets its date below and returns false.
    if (edition == 1 || edition == 2) {
        entry.Type = 4;
        entry.Edition = edition;
        ScanState state(entry, kind);
        ScanMessages(entry, file, kind, state);
        counted = state.Counted();
    }
    double written = 0;
    // This is the time of the file under its final name; if it cannot be read, the earlier date
    // stays.
    if (GetFileDateTime(file, written))
        entry.DateCreation = written;
    return counted;
}
