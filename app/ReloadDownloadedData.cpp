/*
 * Brings freshly downloaded GRIB files onto the map and links the GRIB dialogs to the shell.
 * ReloadDownloadedData takes a copy of the arrival flags and runs one loader per kind of data.
 * Each loader rescans its library under that library's lock, loads an entry, and switches toolbar
 * buttons and map layers only if the load succeeded. The loaders share the layer switches, so
 * their order decides the picture: a later one overrides what an earlier one set. The account
 * helpers fill the current GRIB request from a model in the account file.
 */
#include "app/ReloadDownloadedData.h"

#include "app/AreaBox.h"
#include "app/MapCommands.h"
#include "app/MapFitting.h"
#include "app/Redraw.h"
#include "app/RefreshDisplay.h"
#include "app/ShellHooks.h"
#include "app/StatusTitle.h"
#include "app/TimeBars.h"
#include "core/Configuration.h"
#include "core/RoutingConfig.h"
#include "core/Settings.h"
#include "core/TextConversions.h"
#include "core/Viewport.h"
#include "dialogs/GribDialogs.h"
#include "downloads/GribAccount.h"
#include "downloads/GribServiceClient.h"
#include "platform/ui/MessageBox.h"
#include "render/TimeScaleBar.h"
#include "render/Toolbar.h"
#include "render/ToolbarSetup.h"
#include "shellstate/ShellState.h"
#include "weather/CurrentLibrary.h"
#include "weather/WaveLibrary.h"
#include "weather/WindLibrary.h"

#include <mutex>

namespace {

// An index beyond the toolbar's buttons is ignored, so callers need not know how many buttons the
// toolbar was built with.
void Check(int button, bool on)
{
    if (MainToolbar.Buttons.size() > std::size_t(button))
        MainToolbar.Buttons[std::size_t(button)].Checked = on;
}

// Checked and enabled: the button is off when the run began without such data.
void CheckAndEnable(int button)
{
    Check(button, true);
    if (MainToolbar.Buttons.size() > std::size_t(button))
        MainToolbar.Buttons[std::size_t(button)].Enabled = true;
}

// The wind arrows and every weather field off, with their buttons.
void WeatherFieldsOff()
{
    Viewport& v = MainViewport;
    v.Winds.ShowArrows = v.Winds.ShowGradient = false;
    v.ShowClouds = v.ShowCape = v.ShowPrecipitation = v.ShowHumidity = v.ShowTemperature = false;
    // Relies on the button numbers from wind arrows to temperature being consecutive. The gusts
    // button lies in that range and keeps its state.
    for (int b = MainBtnWindArrows; b <= MainBtnTemperature; ++b)
        if (b != MainBtnGusts)
            Check(b, false);
}

// The first GRIB current file made active and shown alone, the view on its grid.
void ReloadCurrents()
{
    CurrentLibrary& library = TheCurrentLibrary;
    // The bounds are copied into locals so that the view can be fitted after the lock is released,
    // without touching library data.
    float west = 0, south = 0, east = 0, north = 0;
    {
        std::lock_guard<LibraryMutex> lock(library.Mutex());
        library.Rescan(Settings.Currents.DefaultIntensity);
        // A negative index means that no GRIB source was found. The library's active entry is then
        // used, if EnsureActiveLoaded can provide one.
        const int grib = library.FindGribSource();
        if (grib >= 0)
            library.LoadEntry(grib);
        if (!library.EnsureActiveLoaded())
            return;
        library.SelectDisplayed();
        CurrentSource* data = library.ActiveData();
        // A source of another type ends here: the library is rescanned and its selection made, but
        // buttons, layers and view stay as they were.
        if (!data || data->GetType() != 4)
            return;
        data->GetBounds(west, south, east, north);
    }
    CheckAndEnable(MainBtnCurrents);
    MainViewport.Currents.ShowArrows = true;
    WeatherFieldsOff();
    MainViewport.ShowPressure = false;
    Check(MainBtnWaves, false);
    ShowWavesLayer = false;
    // Fits only a box with a real extent. Bounds left at zero, or a box with west 170 and east
    // -170, fail the test and the view stays where it is.
    if (west < east && south < north)
        FitViewToLonLatBox(west, east, north, south, 0.5f, 0.0f);
}

// Entry 0 is taken after the sort by file date, so the sort has to come before LoadEntry. Any
// early return leaves the map's layers and buttons untouched.
void ReloadWaves()
{
    WaveLibrary& library = TheWaveLibrary;
    float west = 0, north = 0, east = 0, south = 0;
    {
        std::lock_guard<LibraryMutex> lock(library.Mutex());
        library.Rescan(Settings.Waves.DefaultIntensity);
        library.SortByFileDate();
        if (library.entries.empty() || !library.LoadEntry(0))
            return;
        const WaveGrib* data = library.dataObjects.empty() ? nullptr : library.dataObjects[0].object.get();
        // One of the three wave fields is enough. A file with none of them is not selected for
        // display.
        if (!data || !(data->flags[WaveGrib::kHTSGW] || data->flags[WaveGrib::kWVDIR] || data->flags[WaveGrib::kSWDIR]))
            return;
        library.SelectDisplayed();
        west = data->west, north = data->north, east = data->east, south = data->south;
    }
    CheckAndEnable(MainBtnWaves);
    ShowWavesLayer = true;
    WeatherFieldsOff();
    MainViewport.ShowPressure = false;
    FitViewToLonLatBox(west, east, north, south, 0.5f, 0.0f);
}

// Runs after the other two loaders, which both switch the wind arrows off, so weather that arrived
// in the same download gets its arrows back. The wave and current layers and the view are left
// alone.
void ReloadWinds()
{
    WindLibrary& library = TheWindLibrary;
    {
        std::lock_guard<LibraryMutex> lock(library.Mutex());
        library.Rescan(Settings.Winds.DefaultIntensity);
        library.SortByFileDate();
        library.SelectDisplayed();
        if (library.entries.empty() || !library.LoadEntry(0))
            return;
    }
    CurrentRoutingConfig.UniqueWind = false;
    MainViewport.Winds.ShowArrows = true;
    Check(MainBtnWindArrows, true);
    Check(MainBtnWindGradient, true);
    if (Hooks.UpdateParameterToolbar)
        Hooks.UpdateParameterToolbar();
    TimeBar.visible = true;
}

// The account file's models; -1 without a valid account.
int ReadAccount(std::vector<GribModel>& models)
{
    // Starts at -1, so a parse that sets no status counts as no valid account.
    int status = -1;
    std::string userText;
    ParseGribAccount(ConfigFolder / "Account.xml", status, userText, models);
    return status;
}

// Here m counts in the order of the names given by Hooks.ReadGribAccount, since both read the same
// account file. An index out of range or an invalid account leaves the request unchanged.
void MakeGribModelCurrent(int m)
{
    std::vector<GribModel> models;
    if (ReadAccount(models) == -1 || m < 0 || std::size_t(m) >= models.size())
        return;
    const GribModel& model = models[std::size_t(m)];
    Settings.GreatCircle.Provider = model.provider;
    GribRequest& r = CurrentGribRequest;
    r.model = model.name;
    r.provider = model.provider;
    r.parameters = model.parameters;
    r.resolutionLon = model.resolutionLon;
    r.resolutionLat = model.resolutionLat;
    r.stepCount = model.stepCount;
    r.stepText = model.stepText;
    r.stepFirst = model.stepFirst;
    r.stepLast = model.stepLast;
    // The corners go to the request and to AreaBox together, so that the zone on the map and the
    // zone asked for agree.
    r.northWest = AreaBox[0] = model.northWest;
    r.southEast = AreaBox[1] = model.southEast;
}

// Parent window for the dialogs, null while there is no main window.
wxWindow* Owner() { return MainWindow ? MainWindow->Owner() : nullptr; }

} // namespace

void ReloadDownloadedData()
{
    SetBusyCursor();
    // Copied and cleared before any loading, so a flag raised during the reload is kept for the
    // next call. With all three set, currents come on first, waves then join them and switch the
    // wind arrows off, and winds switch the arrows on again: all three layers end up shown, with
    // the view on the wave grid.
    const std::array<bool, 3> arrived = DownloadedDataFlags;
    DownloadedDataFlags = {};
    if (arrived[DownloadedCurrents])
        ReloadCurrents();
    if (arrived[DownloadedWaves])
        ReloadWaves();
    if (arrived[DownloadedWeather])
        ReloadWinds();
    // Done whatever arrived, even with no flag set, so no routing result stays on the map beside
    // reloaded data.
    ClearRoutingResultsViaHook();
    UpdateCurrentTimeRange();
    UpdateTimeBarRange();
    UpdateStatusBar();
    ui::SetArrowCursor();
    RefreshDisplay(2);
}

void InstallGribServiceHooks()
{
    // The three slots open the dialog, tell whether it is open, and close it. Dialogs 611 and 613
    // fill only the first.
    Hooks.Dialogs[611] = {[] { RunDownloadGribsDialog(Owner()); }, {}, {}};
    Hooks.Dialogs[612] = {[] { OpenRequestGribDialog(Owner()); }, [] { return RequestGribWindow != nullptr; },
                          CloseRequestGribDialog};
    Hooks.Dialogs[613] = {[] { RunWeatherAccountDialog(Owner()); }, {}, {}};
    // The list is emptied before it is filled, so names from an earlier call do not remain. The
    // returned status is -1 without a valid account.
    Hooks.ReadGribAccount = [](std::vector<std::wstring>& names) {
        std::vector<GribModel> models;
        const int status = ReadAccount(models);
        names.clear();
        for (const GribModel& m : models)
            names.push_back(Utf8ToWide(m.name));
        return status;
    };
    Hooks.MakeGribModelCurrent = MakeGribModelCurrent;
    Hooks.GribDownloadOk = [] { return GribDownloadOk; };
    Hooks.GribDownloadCancelled = [] { return GribDownloadCancelled; };
    Hooks.LoadDownloadedFiles = ReloadDownloadedData;
    Hooks.SaveGribZoneFromDialog = SaveGribZoneFromRequestDialog;
    GribDialogShell.redrawMainWindow = RedrawMainWindow;
    GribDialogShell.reloadDownloadedData = ReloadDownloadedData;
    GribDialogShell.updateZoneHandles = UpdateZoneHandles;
}
