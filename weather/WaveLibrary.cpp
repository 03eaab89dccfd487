/*
 * Adapts the shared GRIB library to wave files by supplying the scan kind, the data objects and
 * the sort order its base works with. Queries at a point and edits to an entry take the same mutex
 * first, so a lookup cannot meet a half-made change of lag.
 */
#include "weather/WaveLibrary.h"

#include "weather/GribHeaderScan.h"


WaveLibrary TheWaveLibrary;

namespace {

using Guard = std::lock_guard<LibraryMutex>;

}  // namespace

bool WaveLibrary::Init(const std::filesystem::path& gribFolder, const std::filesystem::path& catalog,
                       int defaultIntensity)
{
    return InitLibrary(gribFolder, catalog, defaultIntensity);
}

bool WaveLibrary::Scan(GribEntry& entry) { return ScanGribFile(entry, folder, GribScanKind::Wave); }

std::unique_ptr<WaveGrib> WaveLibrary::NewDataObject(const GribEntry& entry) const
{
    auto grib = std::make_unique<WaveGrib>();
    grib->name = entry.Name;
    grib->InitColourScale();
    return grib;
}

void WaveLibrary::KeepCatalogEntries() { KeepOneEntryPerName(); }

void WaveLibrary::SortByDate() { Sort(CompareGribEntryByDate); }

int WaveLibrary::WavesAt(float lon, float lat, double time, WeatherSample& sample)
{
    Guard lock(mutex_);
    return FirstAnswering([&](const WaveGrib& g) { return g.WavesAt(lon, lat, time, sample); });
}

int WaveLibrary::ActiveWavesAt(float lon, float lat, double time, WeatherSample& sample)
{
    Guard lock(mutex_);
    return ActiveAnswering([&](const WaveGrib& g) { return g.WavesAt(lon, lat, time, sample); });
}

void WaveLibrary::SetIntensity(int n, int percent)
{
    Guard lock(mutex_);
    if (n >= 0 && size_t(n) < entries.size())
        entries[size_t(n)].Intensity = percent;
}

void WaveLibrary::SetLag(int n, int hours)
{
    Guard lock(mutex_);
    // Both lists are checked because their lengths can differ; outside either, nothing changes.
    // Below, the old shift is saved before it is overwritten, and the step times are rebuilt
    // because they depend on the shift.
    if (n < 0 || size_t(n) >= entries.size() || size_t(n) >= dataObjects.size())
        return;
    entries[size_t(n)].Lag = hours;
    WaveGrib& grib = *dataObjects[size_t(n)];
    grib.previousTimeShift = grib.timeShift;
    grib.timeShift = hours;
    grib.RebuildStepTimes();
}
