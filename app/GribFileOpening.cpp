/*
 * Puts wave and wind GRIB files into use. A chosen file passes through AddChosen, which copies it
 * and adds it to its library as the active entry, and then the default intensity, the layers and
 * the time bar are brought into line. Wave entries picked by index go through SelectWave, whether
 * from the list page or from the wheel. Library state read or changed directly here is guarded by
 * the library's mutex.
 */
#include "app/GribFileOpening.h"

#include "app/GribFolderCopy.h"
#include "app/GribLibrarySteps.h"
#include "app/GribListControls.h"
#include "app/LayerButtons.h"
#include "app/MapCommands.h"
#include "app/Redraw.h"
#include "app/RefreshDisplay.h"
#include "app/ShellHooks.h"
#include "app/StatusTitle.h"
#include "app/TimeBars.h"
#include "app/WindFileSelection.h"
#include "core/Configuration.h"
#include "core/LanguageTable.h"
#include "core/RoutingConfig.h"
#include "core/Settings.h"
#include "core/Viewport.h"
#include "platform/ui/FileChooser.h"
#include "render/TimeScaleBar.h"
#include "render/ToolbarSetup.h"
#include "shellstate/ShellState.h"
#include "weather/WaveGrib.h"
#include "weather/WaveLibrary.h"
#include "weather/WindGrib.h"
#include "weather/WindLibrary.h"

#include <algorithm>
#include <mutex>

namespace {

void Call(const std::function<void()>& hook)
{
    if (hook)
        hook();
}

std::filesystem::path ChooseGribFile()
{
    ui::FileChoice choice;
    choice.title = LanguageTable.Wide(237);
    choice.filterName = L"Grib (*.grb, *.bz2, *.grb2, *.grib2)";
    choice.pattern = L"*.grb;*.bz2;*.grb2;*.grib2";
    choice.moreFilters = {{L"Grib (*.grb)", L"*.grb"},
                          {L"Grib (*.bz2)", L"*.bz2"},
                          {L"Grb2 (*.grb2)", L"*.grb2"},
                          {L"Grib2 (*.grib2)", L"*.grib2"}};
    choice.defaultExtension = L"grb";
    // The box starts in the download folder; the copy into the GRIB folder comes later, in
    // AddIntoGribFolder, which also turns away an empty path.
    choice.folder = DownloadFolder;
    return ui::ChooseFile(choice);
}

// A chosen file added to the library as its active entry.
template <class Data, class Library>
bool AddChosen(Library& library, const std::filesystem::path& chosen, const std::string& noField)
{
    // Both lambdas hold references to this function's arguments, which is sound because
    // AddIntoGribFolder calls them before it returns.
    return AddIntoGribFolder(
        chosen, [&library](const std::filesystem::path& copy) { return library.AddFile(copy, true); },
        [&noField](const std::filesystem::path& copy) {
            // A fresh object of the library's own data type, so the refusal is explained by the
            // same kind of reader and the active data stays untouched.
            Data probe;
            return GribRefusalReason(copy, probe, noField);
        });
}

// Waves shown, and the wind gradient and the five fields that would cover them hidden.
void ShowWaveLayers()
{
    Viewport& v = MainViewport;
    // Each call passes a layer flag with its button, so the two change together.
    SetLayerShown(ShowWavesLayer, MainBtnWaves, true);
    SetLayerShown(v.Winds.ShowGradient, MainBtnWindGradient, false);
    SetLayerShown(v.ShowClouds, MainBtnClouds, false);
    SetLayerShown(v.ShowCape, MainBtnCape, false);
    SetLayerShown(v.ShowPrecipitation, MainBtnPrecipitation, false);
    SetLayerShown(v.ShowHumidity, MainBtnHumidity, false);
    SetLayerShown(v.ShowTemperature, MainBtnTemperature, false);
}

int ActiveIndex(const auto& library)
{
    // The index is copied under the lock, which is released on return; the caller gets the value
    // of that moment.
    std::lock_guard<LibraryMutex> lock(library.Mutex());
    return library.activeIndex;
}

// Wave entry n active, with or without the view fitted to it.
bool SelectWave(int n, bool fromPage)
{
    // Loading comes first, so an entry that fails leaves the layers, the view and the time bar
    // alone.
    if (!TheWaveLibrary.LoadEntry(n))
        return false;
    const bool shown = Settings.Gribs.DisplayAfterSelection;
    if (shown)
        ShowWaveLayers();
    // Skipped in one case only: a choice from the page while DisplayAfterSelection is off. The
    // wheel updates the toolbar either way.
    if (!fromPage || shown)
        Call(Hooks.UpdateParameterToolbar);
    UpdateTimeBarFromWaveGrib();
    // Only a choice from the page moves the view; stepping with the wheel keeps the map where the
    // user has it.
    if (fromPage)
        FitViewToWaveGrib();
    UpdateTimeBarRange();
    ShowTimeAfterEntryChoice();
    return true;
}

// Passes the non-page SelectWaveEntry, so the view is not fitted at each step.
void StepWaveFile(int step) { StepToLoadingEntry(TheWaveLibrary, step, SelectWaveEntry); }

} // namespace

bool OpenWaveGribFile() { return OpenWaveGribFileFrom(ChooseGribFile()); }
bool OpenWindGribFile() { return OpenWindGribFileFrom(ChooseGribFile()); }

bool OpenWaveGribFileFrom(const std::filesystem::path& chosen)
{
    if (!AddChosen<WaveGrib>(TheWaveLibrary, chosen, "the file holds no wave field"))
        return false;
    {
        // One lock spans reading the active index, setting its intensity and saving, so the index
        // cannot change in between under the same mutex.
        std::lock_guard<LibraryMutex> lock(TheWaveLibrary.Mutex());
        TheWaveLibrary.SetIntensity(TheWaveLibrary.activeIndex, Settings.Waves.DefaultIntensity);
        TheWaveLibrary.SaveCatalog();
    }
    if (Settings.Gribs.DisplayAfterSelection)
        ShowWaveLayers();
    UpdateTimeBarFromWaveGrib();
    RedrawMainWindow();
    return true;
}

bool OpenWindGribFileFrom(const std::filesystem::path& chosen)
{
    if (!AddChosen<WindGrib>(TheWindLibrary, chosen, "the file holds no wind or weather field"))
        return false;
    if (Settings.Gribs.DisplayAfterSelection) {
        SetLayerShown(MainViewport.Winds.ShowArrows, MainBtnWindArrows, true);
        SetLayerShown(MainViewport.Winds.ShowGradient, MainBtnWindGradient, true);
        Call(Hooks.UpdateParameterToolbar);
    }
    // Follows the adding, since the active index is then that of the new file.
    SetWindEntryIntensity(ActiveIndex(TheWindLibrary), Settings.Winds.DefaultIntensity);
    // Cleared before the toolbar, the time range and the map are updated, so they all see the
    // file's wind in use and not the single manual wind.
    CurrentRoutingConfig.UniqueWind = false;
    Call(Hooks.UpdateParameterToolbar);
    FitViewToWindGrib();
    UpdateTimeBarRange();
    UpdateStatusBar();
    // Results computed with the earlier wind no longer fit the new file, so they go before the
    // redraw.
    ClearRoutingResultsViaHook();
    RedrawMainWindow();
    return true;
}

bool SelectWaveEntry(int n) { return SelectWave(n, false); }
bool SelectWaveEntryFromPage(int n) { return SelectWave(n, true); }

bool FitViewToWaveGrib() { return FitViewToActiveGrib(TheWaveLibrary); }

void InstallWaveFileHooks() { Hooks.StepWaveFile = StepWaveFile; }
