#include "app/WeatherLibraries.h"

#include "app/ShellHooks.h"
#include "core/Configuration.h"
#include "core/RoutingConfig.h"
#include "core/Settings.h"
#include "core/WindColorScale.h"
#include "shellstate/ShellState.h"
#include "weather/WaveLibrary.h"
#include "weather/WindLibrary.h"

#include <vector>

namespace {

// The active entry of a library, -1 when it has none.
template <class Library>
int ActiveEntry(const Library& library)
{
    std::lock_guard<std::recursive_mutex> lock(library.Mutex());
    const int n = library.activeIndex;
    return n >= 0 && size_t(n) < library.entries.size() ? n : -1;
}

// The active entry's step times, once the library has it loaded.
template <class Library>
bool ActiveSteps(Library& library, double& first, double& last)
{
    std::lock_guard<std::recursive_mutex> lock(library.Mutex());
    if (!library.EnsureActiveLoaded())
        return false;
    const int n = ActiveEntry(library);
    if (n < 0 || size_t(n) >= library.dataObjects.size() || !library.dataObjects[size_t(n)].object)
        return false;
    first = library.dataObjects[size_t(n)]->firstStepTime;
    last = library.dataObjects[size_t(n)]->lastStepTime;
    return true;
}

template <class Library>
int EntryCount(const Library& library)
{
    std::lock_guard<std::recursive_mutex> lock(library.Mutex());
    return int(library.entries.size());
}

void ConnectWeatherSources()
{
    Hooks.ActiveWindFileRange = ActiveWindSteps;
    Hooks.WindEntryCount = [] { return EntryCount(TheWindLibrary); };
    Hooks.WaveEntryCount = [] { return EntryCount(TheWaveLibrary); };
    MapSources.weatherAt = [](float lon, float lat, double time, WeatherSample& sample) {
        return TheWindLibrary.ActiveWeatherAt(lon, lat, time, CurrentRoutingConfig, sample) != -2;
    };
    MapSources.wavesAt = [](float lon, float lat, double time, WeatherSample& sample) {
        return TheWaveLibrary.ActiveWavesAt(lon, lat, time, sample) != -1;
    };
    MapSources.windFile = [](std::string& name, int& intensity) {
        std::lock_guard<std::recursive_mutex> lock(TheWindLibrary.Mutex());
        const int n = ActiveEntry(TheWindLibrary);
        if (n < 0)
            return false;
        name = TheWindLibrary.entries[size_t(n)].Name;
        intensity = TheWindLibrary.entries[size_t(n)].Intensity;
        return true;
    };
    MapSources.activeEntries = [](int& wind, int& current, int& wave) {
        wind = ActiveEntry(TheWindLibrary);
        current = -1;  // no current library yet
        wave = ActiveEntry(TheWaveLibrary);
    };
}

}  // namespace

void LoadWinds()
{
    const std::vector<uint32_t> colours(WindColors.begin(), WindColors.end());
    const bool opened = TheWindLibrary.Init(GribsFolder, ConfigFolder / "Winds.xml", int(colours.size()),
                                            colours.data(), WindColorInterval, Settings.Winds.DefaultIntensity);
    NoWindData = !opened;
    ConnectWeatherSources();
}

bool LoadWaves()
{
    return TheWaveLibrary.Init(GribsFolder, ConfigFolder / "Waves.xml", Settings.Waves.DefaultIntensity);
}

bool ActiveWindSteps(double& first, double& last) { return ActiveSteps(TheWindLibrary, first, last); }
bool ActiveWaveSteps(double& first, double& last) { return ActiveSteps(TheWaveLibrary, first, last); }

void SaveWeatherCatalogs()
{
    TheWindLibrary.SaveCatalog();
    TheWaveLibrary.SaveCatalog();
}
