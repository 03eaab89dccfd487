/*
 * Opens the wind, wave and current libraries and hands their data to the map and the shell as
 * callbacks. The Load functions call a library's Init with its folder and catalogue file; those
 * for winds and currents then fill Hooks, MapSources and CurrentCatalog. From then on the
 * callbacks query the global libraries on demand, so a change of active entry shows at the next
 * call. Direct reads of entries are mostly made under the library's mutex, because other threads
 * use the libraries too.
 */
#include "app/WeatherLibraries.h"

#include "app/CurrentCatalog.h"
#include "app/ShellHooks.h"
#include "app/ShowMessage.h"
#include "core/Configuration.h"
#include "core/LanguageTable.h"
#include "core/RoutingConfig.h"
#include "core/Settings.h"
#include "core/WindColorScale.h"
#include "shellstate/ShellState.h"
#include "tides/TideStationList.h"
#include "weather/CurrentLibrary.h"
#include "weather/WaveLibrary.h"
#include "weather/WindLibrary.h"

#include <algorithm>
#include <vector>

namespace {

// The active entry of a library, -1 when it has none.
template <class Library>
int ActiveEntry(const Library& library)
{
    // ActiveSteps and some of the callbacks call this with the mutex already held, so LibraryMutex
    // has to let the same thread lock it again.
    std::lock_guard<LibraryMutex> lock(library.Mutex());
    const int n = library.activeIndex;
    return n >= 0 && size_t(n) < library.entries.size() ? n : -1;
}

// The active entry's step times, once the library has it loaded.
template <class Library>
bool ActiveSteps(Library& library, double& first, double& last)
{
    // Held from loading to the last read, so the index, the data object and its times belong to
    // the same entry.
    std::lock_guard<LibraryMutex> lock(library.Mutex());
    if (!library.EnsureActiveLoaded())
        return false;
    const int n = ActiveEntry(library);
    // The data objects are a list of their own beside the entries, so the index is checked against
    // its size too, and the object for null, before it is used.
    if (n < 0 || size_t(n) >= library.dataObjects.size() || !library.dataObjects[size_t(n)].object)
        return false;
    first = library.dataObjects[size_t(n)]->firstStepTime;
    last = library.dataObjects[size_t(n)]->lastStepTime;
    return true;
}

template <class Library>
int EntryCount(const Library& library)
{
    std::lock_guard<LibraryMutex> lock(library.Mutex());
    return int(library.entries.size());
}

void ConnectWeatherSources()
{
    Hooks.ActiveWindFileRange = ActiveWindSteps;
    Hooks.WindEntryCount = [] { return EntryCount(TheWindLibrary); };
    Hooks.WaveEntryCount = [] { return EntryCount(TheWaveLibrary); };
    // Only -2 counts as no weather here, while for waves below it is -1; other results pass as
    // true. CurrentRoutingConfig is read at each call, so a changed configuration takes effect
    // without connecting again.
    MapSources.weatherAt = [](float lon, float lat, double time, WeatherSample& sample) {
        return TheWindLibrary.ActiveWeatherAt(lon, lat, time, CurrentRoutingConfig, sample) != -2;
    };
    MapSources.wavesAt = [](float lon, float lat, double time, WeatherSample& sample) {
        return TheWaveLibrary.ActiveWavesAt(lon, lat, time, sample) != -1;
    };
    MapSources.windFile = [](std::string& name, int& intensity) {
        // Name and intensity are copied out under one lock, so they describe the same entry.
        std::lock_guard<LibraryMutex> lock(TheWindLibrary.Mutex());
        const int n = ActiveEntry(TheWindLibrary);
        if (n < 0)
            return false;
        name = TheWindLibrary.entries[size_t(n)].Name;
        intensity = TheWindLibrary.entries[size_t(n)].Intensity;
        return true;
    };
    // Each index is read under its own library's lock, one after the other; -1 stands for a
    // library without an active entry.
    MapSources.activeEntries = [](int& wind, int& current, int& wave) {
        wind = ActiveEntry(TheWindLibrary);
        current = ActiveEntry(TheCurrentLibrary);
        wave = ActiveEntry(TheWaveLibrary);
    };
}

// The shell's reach of the current library.
void ConnectCurrentLibrary()
{
    // This names the global library, so the references caught by the callbacks stay valid after
    // this function returns.
    CurrentLibrary& lib = TheCurrentLibrary;
    using Guard = std::lock_guard<LibraryMutex>;
    // Gives a pointer to the library's own list, not a copy, so later changes to the entries are
    // seen through it.
    CurrentCatalog.entries = [&lib] { return &lib.entries; };
    CurrentCatalog.activeIndex = [&lib] { return lib.activeIndex; };
    CurrentCatalog.ensureActiveLoaded = [&lib] { return lib.EnsureActiveLoaded(); };
    CurrentCatalog.activeSourceType = [&lib] { return lib.ActiveSourceType(); };
    CurrentCatalog.addFile = [&lib](const std::filesystem::path& file, bool select) {
        // The lock spans adding and saving, and the catalogue is written only after a file was
        // really added.
        Guard lock(lib.Mutex());
        if (!lib.AddFile(file, select))
            return false;
        lib.SaveCatalog();
        return true;
    };
    CurrentCatalog.loadEntry = [&lib](int n) { return lib.LoadEntry(n); };
    CurrentCatalog.setIntensity = [&lib](int n, int percent) { lib.SetIntensity(n, percent); };
    CurrentCatalog.setLag = [&lib](int n, int minutes) { lib.SetLag(n, minutes); };
    CurrentCatalog.moveEntry = [&lib](int n, int code) { lib.MoveEntry(n, code); };
    // Returns the number of fields, or -1 when they cannot be described. With no fields the result
    // is 0 and both dates stay as the caller passed them.
    CurrentCatalog.activeFieldDates = [&lib](double& first, double& last) {
        std::vector<FieldDescription> fields;
        if (!lib.DescribeActiveFields(fields))
            return -1;
        // The first field overwrites whatever the caller passed in, and later ones widen the
        // range: fields of days 10-12 and 11-15 give 10 and 15, with 2 returned.
        for (size_t k = 0; k < fields.size(); ++k) {
            first = k == 0 ? fields[k].First.dayCount : std::min(first, fields[k].First.dayCount);
            last = k == 0 ? fields[k].Last.dayCount : std::max(last, fields[k].Last.dayCount);
        }
        return int(fields.size());
    };
    // A negative result means no current at that place and time. The coefficient is required by
    // the call but not passed on.
    MapSources.currentAt = [&lib](float lon, float lat, double time, double& direction, double& knots) {
        double coefficient = 0;
        return lib.CurrentAt(lon, lat, time, direction, knots, coefficient) >= 0;
    };
    MapSources.currentFile = [&lib](std::string& name, int& intensity) {
        Guard lock(lib.Mutex());
        const int n = ActiveEntry(lib);
        // An active entry alone is not enough: it must also be loaded before its name is given
        // out.
        if (n < 0 || !lib.entries[size_t(n)].Loaded)
            return false;
        // The atlases go by their kind, a file by its name.
        const GribEntry& e = lib.entries[size_t(n)];
        name = e.Type == 1 ? LanguageTable.Text(142) : e.Type == 2 ? "SHOM" : e.Type == 3 ? "Atlas" : e.Name;
        intensity = e.Intensity;
        return true;
    };
    CurrentLoadMessage = [](const std::wstring& text) { ShowMessage(L"Corvane", text, 0); };
}

}  // namespace

void LoadCurrents()
{
    // With NoLoadingAtStartup both folders are the program folder: no file is found there.
    const bool none = Settings.Currents.NoLoadingAtStartup;
    // The catalogue path is the same in both cases; only the two data folders depend on the
    // setting.
    TheCurrentLibrary.Init(none ? ProgramFolder : GribsFolder, ConfigFolder / "Currents.xml",
                           none ? ProgramFolder : ProgramFolder / "Data" / "Currents", ReferencePorts,
                           Settings.Currents.DefaultIntensity, Settings.Currents.AtlasType);
    ConnectCurrentLibrary();
}

bool AnyCurrentSelected()
{
    // Locked for the whole scan, since a change to the list would invalidate the iterators. An
    // empty list gives false.
    std::lock_guard<LibraryMutex> lock(TheCurrentLibrary.Mutex());
    return std::any_of(TheCurrentLibrary.entries.begin(), TheCurrentLibrary.entries.end(),
                       [](const GribEntry& e) { return e.Selected; });
}

void LoadWinds()
{
    // Gives Init one contiguous array with its length. The array lives only until this function
    // returns, so the pointer must not be used after that.
    const std::vector<uint32_t> colours(WindColors.begin(), WindColors.end());
    const bool opened = TheWindLibrary.Init(GribsFolder, ConfigFolder / "Winds.xml", int(colours.size()),
                                            colours.data(), WindColorInterval, Settings.Winds.DefaultIntensity);
    // The sources are connected even when nothing was opened, so they can serve an entry that
    // becomes active later.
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
    TheCurrentLibrary.SaveCatalog();
}
