/*
 * Answers the program's wind and weather queries from the manual wind or a catalogue of GRIB
 * files, and manages the time shifts of those files. A query locks the library, tries the manual
 * wind first, then looks among the entries and reports the index of the one that answered. entries
 * and dataObjects run parallel by index but may differ in length, so loops over both stop at the
 * shorter. Init stores the colour scale that new data objects receive, so it comes before anything
 * that creates them.
 */
#include "weather/WindLibrary.h"

#include "weather/GribHeaderScan.h"
#include "weather/ManualWind.h"

#include <limits>

WindLibrary TheWindLibrary;

namespace {

using Guard = std::lock_guard<LibraryMutex>;

// The manual wind in a sample: the wind alone, the rest of the weather absent.
void ManualSample(RoutingConfig& settings, double time, WeatherSample& s)
{
    // Only direction and speed get values here; the flags below are what tells a caller that the
    // other fields hold nothing to read.
    ManualWindAt(settings, time, s.windDirection, s.windSpeed);
    s.windValid = true;
    s.pressureValid = s.gustValid = s.cloudValid = s.rainValid = false;
    s.temperatureValid = s.capeValid = s.humidityValid = false;
}

}  // namespace

bool WindLibrary::Init(const std::filesystem::path& gribFolder, const std::filesystem::path& catalog,
                       int colourCount, const uint32_t* colours, int interval, int defaultIntensity)
{
    Guard lock(mutex_);
    // A null colour table counts as zero colours whatever colourCount says, so the assign below
    // copies an empty range.
    colourCount_ = colours ? colourCount : 0;
    colours_.assign(colours, colours + colourCount_);
    interval_ = interval;
    // The colour scale must be in place by now, because NewDataObject hands it to any data object
    // built while the library loads.
    return InitLibrary(gribFolder, catalog, defaultIntensity);
}

bool WindLibrary::Scan(GribEntry& entry) { return ScanGribFile(entry, folder, GribScanKind::Wind); }

std::unique_ptr<WindGrib> WindLibrary::NewDataObject(const GribEntry& entry) const
{
    auto grib = std::make_unique<WindGrib>();
    grib->name = entry.Name;
    grib->SetColorTables(colourCount_, colours_.data(), interval_);
    return grib;
}

void WindLibrary::KeepCatalogEntries()
{
    // Count and order stay; an entry repeating an earlier name becomes its copy.
    for (size_t i = 0; i < entries.size(); ++i) {
        const int first = FirstNamed(entries[i].Name);
        if (size_t(first) != i)
            entries[i] = entries[size_t(first)];
    }
}

void WindLibrary::SortByDate() { Sort(CompareByRefDateThenDx); }

// Tries every entry, selected or not, and loads those still unloaded, so a query may read files
// and change Loaded flags. The caller holds the lock.
int WindLibrary::HistoricalEntry(float lon, float lat, double time)
{
    int best = -1;
    double bestGap = std::numeric_limits<double>::infinity();
    for (size_t i = 0; i < entries.size() && i < dataObjects.size(); ++i) {
        GribEntry& e = entries[i];
        GribDataSlot<WindGrib>& slot = dataObjects[i];
        if (!e.Loaded) {
            // A file that failed to load is skipped as long as its DateCreation is the one
            // recorded at the failure; otherwise each query would try it again. A changed date
            // gives it another chance.
            if (slot.loadFailed && slot.failedDateCreation == e.DateCreation)
                continue;
            e.Loaded = LoadObject(i);
            slot.loadFailed = !e.Loaded;
            slot.failedDateCreation = e.DateCreation;
            if (!e.Loaded)
                continue;
        }
        if (!slot->CoversLonLatTime(lon, lat, time))
            continue;
        // The gap is in days: for time 100.5, files starting at 98.0 and 100.0 give 2.5 and 0.5,
        // so the second wins. The strict comparison leaves a tie with the entry earlier in the
        // catalogue.
        const double gap = time - e.First_date.dayCount;
        if (gap < bestGap) {
            bestGap = gap;
            best = int(i);
        }
    }
    return best;
}

int WindLibrary::WeatherAt(float lon, float lat, double time, RoutingConfig& settings, WeatherSample& sample)
{
    Guard lock(mutex_);
    if (settings.UniqueWind) {
        ManualSample(settings, time, sample);
        return -1;
    }
    if (settings.HistoricalSelection) {
        const int n = HistoricalEntry(lon, lat, time);
        // The test of n comes first because -1 cast to size_t would index far outside the vector.
        // A file that covers the point but gives no weather also ends in -2, without trying
        // another entry.
        return n >= 0 && dataObjects[size_t(n)]->WeatherAt(lon, lat, time, sample) ? n : -2;
    }
    // What each file kept of its last answer: the routing asks many points
    // close together at one time.
    const size_t count = std::min(entries.size(), dataObjects.size());
    // The memos must reach count before the loop indexes them. The vector grows but is not shrunk
    // here, so memos past the end of a shorter catalogue just stay unused.
    if (memos_.size() < count)
        memos_.resize(count);
    for (size_t i = 0; i < count; ++i) {
        if (entries[i].Selected && entries[i].Loaded && dataObjects[i]->WeatherAt(lon, lat, time, sample, memos_[i]))
            return int(i);
    }
    return -2;
}

int WindLibrary::ActiveWeatherAt(float lon, float lat, double time, RoutingConfig& settings,
                                 WeatherSample& sample)
{
    Guard lock(mutex_);
    if (settings.UniqueWind) {
        ManualSample(settings, time, sample);
        return -1;
    }
    if (entries.empty())
        return -1;
    // The callback fills the caller's sample directly, so the index is all that has to come back.
    const int n = ActiveAnswering([&](const WindGrib& g) { return g.WeatherAt(lon, lat, time, sample); });
    return n >= 0 ? n : -2;
}

int WindLibrary::WindAt(float lon, float lat, double time, RoutingConfig& settings, double& direction,
                        double& speed, bool gust)
{
    Guard lock(mutex_);
    if (settings.UniqueWind) {
        ManualWindAt(settings, time, direction, speed);
        return -1;
    }
    // The callback writes into the caller's direction and speed while the search runs. The
    // historical selection plays no part in this query.
    const int n =
        FirstAnswering([&](const WindGrib& g) { return g.WindAt(lon, lat, time, direction, speed, gust); });
    if (n >= 0)
        return n;
    // Without an answer the outputs are cleared, so a caller that ignores the result reads a calm
    // rather than the values its variables held before.
    direction = 0;
    speed = 0;
    return -2;
}

bool WindLibrary::HasWeatherAt(float lon, float lat, RoutingConfig& settings, double time)
{
    Guard lock(mutex_);
    // The manual wind holds everywhere and at any time, so no file is asked.
    if (settings.UniqueWind)
        return true;
    return FirstAnswering([&](const WindGrib& g) { return g.CoversLonLatTime(lon, lat, time); }) >= 0;
}

void WindLibrary::SetLag(int n, int hours)
{
    Guard lock(mutex_);
    if (n < 0 || size_t(n) >= entries.size())
        return;
    entries[size_t(n)].Lag = hours;
    // The lag is recorded even for an entry that has no data object yet; the catalogue is saved
    // either way.
    if (size_t(n) < dataObjects.size())
        dataObjects[size_t(n)]->SetTimeShift(hours);
    SaveCatalog();
}

void WindLibrary::SetTimeShift(int hours)
{
    Guard lock(mutex_);
    for (size_t i = 0; i < dataObjects.size() && i < entries.size(); ++i) {
        if (!entries[i].Loaded)
            continue;
        GribDataSlot<WindGrib>& slot = dataObjects[i];
        // Only the first call of a sweep records the old shift. With a file at 2 hours, a sweep
        // through 3 and then 6 keeps 2, and RestoreTimeShift brings back 2 rather than 3.
        if (!slot.shiftBeforeSweep)
            slot.shiftBeforeSweep = slot->timeShift;
        slot->SetTimeShift(hours);
    }
    SaveCatalog();
}

void WindLibrary::RestoreTimeShift()
{
    Guard lock(mutex_);
    for (size_t i = 0; i < dataObjects.size() && i < entries.size(); ++i) {
        if (!entries[i].Loaded)
            continue;
        GribDataSlot<WindGrib>& slot = dataObjects[i];
        // A file the sweep touched returns to its recorded shift; one with no record falls back on
        // its data object's own RestoreTimeShift.
        if (slot.shiftBeforeSweep)
            slot->SetTimeShift(*slot.shiftBeforeSweep);
        else
            slot->RestoreTimeShift();
        // Clearing the record lets the next sweep take a fresh one; a leftover value would hide
        // any lag set in between.
        slot.shiftBeforeSweep.reset();
    }
    SaveCatalog();
}
