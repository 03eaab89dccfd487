/*
 * Takes the program from its settings to a running live timer. AppInitialise loads the data sets
 * into shared globals in an order later steps rely on: coastlines before the route's legs, marks
 * and currents before the toolbar inputs, pictures before the toolbars, and winds and waves after
 * the toolbars whose buttons they change. Files that cannot be read are mostly reported and passed
 * over; only the lack of a polar ends the start. The wind, wave, polar and sail steps are separate
 * functions so that they can be run again, and StepTimer gathers the times that
 * WriteStartupTimings prints.
 */
#include "app/AppInitialise.h"
#include "app/BoatDialogWiring.h"
#include "app/DamagedUserFiles.h"
#include "app/AisDialogs.h"
#include "app/InstrumentViews.h"
#include "app/LiveBoat.h"
#include "app/LiveBoatWiring.h"
#include "app/RoutingCommand.h"

#include "app/BaseMaps.h"
#include "app/ChartStartup.h"
#include "app/MainToolbarActions.h"
#include "app/MapCommands.h"
#include "app/MapMouse.h"
#include "app/RefreshDisplay.h"
#include "app/RoutingToolbarActions.h"
#include "app/ShellHooks.h"
#include "app/StatusTitle.h"
#include "app/TimeBars.h"
#include "app/ToolDialogs.h"
#include "app/ChartDialogs.h"
#include "app/S57ObjectQuery.h"
#include "app/ToolbarStates.h"
#include "app/RouteFileCommands.h"
#include "app/RoutingFileCommands.h"
#include "app/ShowMessage.h"
#include "app/CurrentCatalog.h"
#include "app/WeatherLibraries.h"
#include "charts/CoastlineReader.h"
#include "dialogs/RaceDialogs.h"
#include "shellstate/ShellState.h"
#include "core/Configuration.h"
#include "core/DataFolderFiles.h"
#include "core/FileNames.h"
#include "core/LanguageTable.h"
#include "core/PolarSetFile.h"
#include "core/ProgramLog.h"
#include "core/RoutingConfig.h"
#include "core/Settings.h"
#include "core/SettingsFile.h"
#include "core/Stopwatch.h"
#include "core/SystemUtilities.h"
#include "core/TextConversions.h"
#include "core/Viewport.h"
#include "mapview/ColourSettings.h"
#include "mapview/LayerRegistrations.h"
#include "mapview/RenderFrame.h"
#include "navobjects/BarrierSet.h"
#include "navobjects/GpxFileSets.h"
#include "navobjects/Route.h"
#include "navobjects/ShapeList.h"
#include "navobjects/UserMarks.h"
#include "options/PageCommands.h"
#include "platform/ui/BusyCursor.h"
#include "platform/ui/FileChooser.h"
#include "platform/ui/PostToUi.h"
#include "core/WindColorScale.h"
#include "dialogs/SplashDialog.h"
#include "downloads/GribsConfig.h"
#include "platform/ui/MainFrame.h"
#include "platform/ui/UiTimers.h"
#include "render/DialogRenderContext.h"
#include "render/ImageFolder.h"
#include "render/LegendPanels.h"
#include "render/RenderContext.h"
#include "render/RepeaterPanel.h"
#include "render/Toolbar.h"
#include "render/ToolbarSetup.h"
#include "routing/Polar.h"
#include "routing/RaceFiles.h"
#include "routing/SailSet.h"
#include "tides/TideStationList.h"

#include <wx/app.h>
#include <wx/log.h>

#include <clocale>
#include <cstdio>
#include <string>
#include <system_error>

std::unique_ptr<Polar> PolarPtr;
std::unique_ptr<SailSet> SailSetPtr;

namespace {

std::array<Stopwatch, StartupStepCount> stepWatches;

// Times one step while CHRONO_START is on.
class StepTimer {
public:
    // The block around a step in AppInitialise is what gets measured. Because the destructor stops
    // the watch, the early return of the polar step is timed correctly too.
    explicit StepTimer(StartupStep step) : step_(step)
    {
        if (DefineSwitches.CHRONO_START)
            stepWatches[step_].Start();
    }
    ~StepTimer()
    {
        if (DefineSwitches.CHRONO_START)
            stepWatches[step_].Stop();
    }

private:
    StartupStep step_;
};

void Log(const char* text) { ProgramLog::Line(text); }

// A polar file that gives no polar: the log and a message naming the file
// and what is wrong with it.
void SayPolarRefused(const std::filesystem::path& path, const Polar& polar)
{
    ProgramLog::Line("Polar file refused: " + PathToText(path));
    ShowMessage(L"Corvane", Polar::ProblemText(path, polar.Problem()), 0);
}

// The polar file dialog of a later opening whose polar is missing or
// unusable, again after a file that gives no polar; null when cancelled.
// The chosen polar's name is the setting at once.
std::unique_ptr<Polar> ChoosePolarFile()
{
    const ui::FileChoice choice = PageFileChoice(false, 238, L"Polar (*.pol)", L"*.pol", L"pol", PolarsFolder);
    // Left only by cancelling, which gives an empty path, or by a usable polar; a refused file
    // brings its message and then the same dialog again.
    for (;;) {
        const std::filesystem::path path = ui::ChooseFile(choice);
        if (path.empty())
            return nullptr;
        auto polar = std::make_unique<Polar>(path, CurrentRoutingConfig.SplineInterpolation);
        if (polar->Usable()) {
            // Only the name is kept, as LoadDefaultPolar adds the folder and ".pol" itself. It
            // must be in the configuration before WriteSetting, which is told just the section and
            // key.
            CurrentRoutingConfig.Polar = PolarNameFromPath(PathToText(path));
            WriteSetting(L"Routing", L"Polar");
            return polar;
        }
        SayPolarRefused(path, *polar);
    }
}

// The first coastline file found missing is shown once the loop runs (it
// can be found during a view update); every one is in the log.
void NoticeMissingCoastline(const std::filesystem::path& file)
{
    static bool shown = false;
    if (shown)
        return;
    // Set before the message is posted, so further missing files found until the loop gets to it
    // do not queue more messages.
    shown = true;
    const std::wstring text = L"The coastline file " + file.filename().wstring() +
                              L" cannot be found: the coast is not drawn at this scale and land is not detected.";
    // The text is captured by value, because the path reference may be gone by the time the posted
    // call runs.
    ui::PostToUi([text] { ShowMessage(L"Corvane", text, 0); });
}

void DeleteTemporaryRoutings()
{
    std::error_code ec;
    const std::filesystem::path temp = RoutingsFolder / "Temp";
    // With the error code a missing Temp folder gives an empty range instead of an exception, and
    // the start goes on. Only files directly in the folder are removed; subfolders stay.
    for (const auto& entry : std::filesystem::directory_iterator(temp, ec))
        if (entry.is_regular_file(ec))
            std::filesystem::remove(entry.path(), ec);
}

} // namespace

void LogSkippedStep(const char* what, const char* subsystem)
{
    ProgramLog::Line(std::string(what) + ": skipped, " + subsystem + " not in the program yet");
}

// Sizes are limited before positions are moved back, which keeps the last two subtractions from
// going below 0. On a screen 1920 wide, x 1500 with width 800 moves to 1120; with width 2500 the
// width becomes 1920 and x becomes 0.
void ClampWindowPlacement(int& x, int& y, int& width, int& height, int screenWidth, int screenHeight)
{
    if (x < 0)
        x = 0;
    if (y < 0)
        y = 0;
    if (width > screenWidth)
        width = screenWidth;
    if (height > screenHeight)
        height = screenHeight;
    if (x + width > screenWidth)
        x = screenWidth - width;
    if (y + height > screenHeight)
        y = screenHeight - height;
}

bool LoadWindsStep()
{
    LoadWinds();
    // Without wind data the toolbar icon and the time bar's range stay as they were.
    if (NoWindData)
        return false;
    SetMainToolbarIcon(MainBtnWindArrows);  // the wind-on-grid form with [Winds] ShowGrid
    UpdateTimeBarRange();
    return true;
}

void LoadWavesStep()
{
    const bool waves = LoadWaves();
    // The button needs a loaded wave file and at least one entry. The hook is tested before it is
    // called, so an empty hook disables the button. The size test covers a toolbar that has not
    // been built yet.
    if (MainToolbar.Buttons.size() > MainBtnWaves)
        MainToolbar.Buttons[MainBtnWaves].Enabled = waves && Hooks.WaveEntryCount && Hooks.WaveEntryCount() > 0;
    UpdateTimeBarFromWaveGrib();
}

// Tries the configured file, then on a first opening the shipped one, then the file dialog. The
// work is done on a local pointer, so a cancelled dialog leaves an already loaded PolarPtr in
// place.
bool LoadDefaultPolar()
{
    const bool spline = CurrentRoutingConfig.SplineInterpolation;
    std::unique_ptr<Polar> polar;
    const std::filesystem::path path = PolarsFolder / (CurrentRoutingConfig.Polar + ".pol");
    std::error_code ec;
    // A setting that is not a bare file name counts as a missing file, so the path built from it
    // is not opened. A missing file goes on silently, while a refused one is reported first.
    if (IsBareFileName(Utf8ToWide(CurrentRoutingConfig.Polar)) && std::filesystem::is_regular_file(path, ec)) {
        polar = std::make_unique<Polar>(path, spline);
        if (!polar->Usable()) {
            SayPolarRefused(path, *polar);
            polar.reset();
        }
    }
    // A polar missing or unusable: the shipped one on the first opening,
    // else the user's choice.
    if (!polar && FirstOpening) {
        const std::filesystem::path shipped = PolarsFolder / "First 31.7.pol";
        polar = std::make_unique<Polar>(shipped, spline);
        if (polar->Usable()) {
            // Changed in memory only, whereas ChoosePolarFile also writes its choice at once.
            CurrentRoutingConfig.Polar = "First 31.7";
        } else {
            SayPolarRefused(shipped, *polar);
            polar.reset();
        }
    }
    if (!polar)
        polar = ChoosePolarFile();
    if (!polar)
        return false;
    PolarPtr = std::move(polar);
    PolarLoaded = true;
    // Comes after the polar is in place, since loading it may have switched the spline off and the
    // setting must follow.
    KeepSplineSetting(*PolarPtr);
    return true;
}

void KeepSplineSetting(const Polar& polar)
{
    if (polar.SplineRefused())
        ShowMessage(L"Corvane", Utf8ToWide(Polar::SplineRefusedText(LanguageName)), 1);
    // Brings the setting in line with the polar before it is written below, so the boat file gets
    // the flag really in use.
    polar.SyncSplineSetting(CurrentRoutingConfig.SplineInterpolation);
    // Number is the index into BoatIni; outside 0 to 3 the setting changes in memory only.
    if (Settings.Routing.Number >= 0 && Settings.Routing.Number < 4)
        BoatIni[Settings.Routing.Number].WriteInt(L"Boat", L"SplineInterpolation",
                                                  CurrentRoutingConfig.SplineInterpolation ? 1 : 0);
}

void LoadDefaultSails()
{
    // A reference, not a copy: after the fallback changes SetOfSails, the log line at the end
    // names the file that was tried last.
    const std::string& name = CurrentRoutingConfig.SetOfSails;
    std::error_code ec;
    bool ok = false;
    if (!name.empty() && IsBareFileName(Utf8ToWide(name))) {
        const std::filesystem::path path = SailsFolder / (name + ".sail");
        if (std::filesystem::is_regular_file(path, ec)) {
            // The constructor reports through ok. A set that failed to load still stays in
            // SailSetPtr, so SailSetLoaded is the flag that tells whether it can be used.
            SailSetPtr = std::make_unique<SailSet>(path, ok);
            SailSetLoaded = ok;
            if (ok)
                return;
        }
    }
    // No sail file and none loaded before is accepted silently, except on the first opening, which
    // goes on to the shipped set. A file that was there but could not be read has filled
    // SailSetPtr and goes on to the message.
    if (!ok && !SailSetPtr && !FirstOpening)
        return;
    if (!SailSetPtr) {
        CurrentRoutingConfig.SetOfSails = "First 31.7";
        SailSetPtr = std::make_unique<SailSet>(SailsFolder / "First 31.7.sail", ok);
        SailSetLoaded = ok;
        if (ok)
            return;
    }
    ProgramLog::Line("Sail file not read: " + name);
    ShowMessage(L"Corvane", LanguageTable.Wide(988), 0);  // "The set of sails cannot be read."
}

bool AppInitialise()
{
    wxLogNull quiet;  // the toolkit's own log messages stay silent
    // Keeps the decimal point for the C library's number reading and printing. Under a locale with
    // a decimal comma, "31.7" could be read as 31, so this stands before the loads.
    std::setlocale(LC_NUMERIC, "C");

    // Runs ahead of the wind, wave and current steps, so that they do not load a file that is due
    // for deletion.
    DeleteOldGribs(GribsFolder, Settings.Gribs.DeleteOldGribs, Settings.Gribs.NbOfDays, UtcNowDayCount());
    Log("Delete old gribs");

    UpdateSplashStep(1);
    {
        StepTimer t(StepGshhs);
        // Set before the readers are initialised, so a file found missing during that call is
        // already reported.
        SetCoastlineMissingNotice(NoticeMissingCoastline);
        InitCoastlineReaders(RenderingCoastlines, RoutingCoastlines, GshhsFolder, MainViewport.EnableOSMGshhs,
                             CurrentRoutingConfig.CoastsQuality);
        Log("Gshhs rendering");
        Log("Gshhs routing");
        // Only the drawing coastlines follow the view; the routing ones keep their own quality.
        // Each run of AppInitialise would add another listener, one reason to call it just once.
        ViewUpdateListeners.push_back([](const Viewport& view) { UpdateCoastlineLevel(RenderingCoastlines, view); });
    }
    {
        StepTimer t(StepTss);
        TssFiles.Load(TssFolder, TssFile);
        Log("TSS");
    }
    {
        StepTimer t(StepMarks);
        MarkFiles.Load(MarksFolder, MarksXmlFile);
        SayUnreadableMarkFiles();
        Log("MarkMgr");
        if (!TheUserMarks.Load(MarksGpxFile))
            SetDamagedUserFileAside(MarksGpxFile, 1092);
        Log("MarkUser");
    }
    { StepTimer t(StepCities); LoadPlaceNamesAtStart(); }

    UpdateSplashStep(2);
    {
        StepTimer t(StepTides);
        // Station lists already in memory are kept; only empty ones are loaded.
        if (ReferencePorts.Stations.empty())
            ReferencePorts.LoadReferencePorts();
        if (TideStations.Stations.empty())
            TideStations.LoadStations();
        TideCurveContext.Initialize(ProgramFolder);
        ReferencePorts.ReadTideTables(ProgramFolder / "Data" / "Tides");
        Log("Tides");
    }

    UpdateSplashStep(3);
    {
        StepTimer t(StepCurrents);
        LoadCurrents();
        Log("Currents");
    }
    {
        StepTimer t(StepRoute);
        // AppShutdown writes the route back to this same file, so a damaged one is put aside
        // before that write could replace it.
        if (!UserRoute.ReadGpx(RouteFile))
            SetDamagedUserFileAside(RouteFile, 1095);
        // Uses the routing coastlines, so the coastline step must have run.
        UserRoute.ComputeLegs(CurrentRoutingConfig, RoutingCoastlines);
        Log("Route");
    }
    {
        StepTimer t(StepBarriers);
        Barriers.Load(BarriersFolder, BarriersFile);
        Log("Barriers");
    }
    // Created before the toolbar inputs are gathered, because its shapes count towards anyMarks.
    DrawingObjects = std::make_unique<ShapeList>(ObjectsFile);
    if (DrawingObjects->LoadFailed)
        SetDamagedUserFileAside(ObjectsFile, 1112);

    int screenWidth = 0, screenHeight = 0;
    if (MainWindow)
        MainWindow->ScreenSize(screenWidth, screenHeight);
    // Without a main window the size stays 0 and the placement is left alone. The clamp changes
    // the settings themselves, which Place uses further down.
    if (screenWidth > 0 && screenHeight > 0)
        ClampWindowPlacement(Settings.Windows.X, Settings.Windows.Y, Settings.Windows.Width, Settings.Windows.Height,
                             screenWidth, screenHeight);
    // The built-in pictures (boat, eye and power pictures)
    // ship as PNG files; they must be known before the toolbars load them.
    RegisterImageFolder(ProgramFolder / "Data" / "Images");
    MainToolbarInputs toolbarInputs;
    // Any one of file marks, user marks or drawn shapes is enough, so all three must be loaded by
    // now.
    toolbarInputs.anyMarks = !MarkFiles.FilePoints.empty() || TheUserMarks.Count() > 0 ||
                             (DrawingObjects && !DrawingObjects->Shapes.empty());
    toolbarInputs.gustLayer = ShowGusts;
    toolbarInputs.waveLayer = ShowWavesLayer;
    toolbarInputs.currentEntryCount = CurrentEntryCount();
    toolbarInputs.currentSelected = AnyCurrentSelected();
    InitMainToolbar(MapWindow, toolbarInputs);
    InitRoutingToolbar(MapWindow);
    UpdateRoutingButtons(RoutingButtonForRenderMode(MainViewport.Routing.RenderMode));
    InstallMainToolbarActions();
    InstallRoutingToolbarActions();
    InitTimeBar(MapWindow);
    // The stored busy cursor; without its file the toolkit's wait cursor.
    ui::LoadBusyCursor(CursorFolder / (Settings.Windows.BusyCursor + L".ani"));
    if (MainWindow)
        MainWindow->Place(Settings.Windows.X, Settings.Windows.Y, Settings.Windows.Width, Settings.Windows.Height);

    {
        StepTimer t(StepColors);
        LoadWindColorScale();
        // Copied after LoadWindColorScale has filled WindColors; copied earlier, the render
        // context would get the scale from before the load.
        std::vector<uint32_t> colours(WindColors.begin(), WindColors.end());
        MainRenderContext.SetColorScale(colours);
        SaveColorSettings(MainRenderContext);
        Log("Colors");
    }
    {
        StepTimer t(StepPanels);
        BuildLegendPanels(MapWindow, int(StatusStripHeight));
        RegisterMapLayers();
        RegisterBaseMapLayers();
        ApplyToolbarTexts();
        Log("Toolbars");
    }
    {
        StepTimer t(StepRepeaters);
        RepeaterGrid.Init(MapWindow, ConfigIni.ReadBool(L"Repeaters", L"BigSize", false), MainViewport);
        // Loaded before the hook below is set: a settings file written in between would otherwise
        // store a grid that has not been read yet.
        RepeaterGrid.Load(ConfigIni);
        RepeaterGrid.Layout(MainViewport);
        // From now on every settings file written carries the grid.
        WriteRepeaterGridHook = [](ini::Document& file) { RepeaterGrid.SaveInto(file); };
    }

    UpdateSplashStep(4);
    {
        StepTimer t(StepWinds);
        // The result is not needed here, as a start without wind data is allowed.
        LoadWindsStep();
        Log("Winds");
    }
    UpdateSplashStep(5);
    {
        StepTimer t(StepWaves);
        LoadWavesStep();
        Log("Waves");
    }
    UpdateParameterToolbar();

    UpdateSplashStep(6);
    {
        StepTimer t(StepPolar);
        // Returning here leaves the hooks below uninstalled and the live timer unstarted, so the
        // caller must not go on to run the program.
        if (!LoadDefaultPolar())
            return false;
        Log("Polar");
    }
    {
        StepTimer t(StepSails);
        LoadDefaultSails();
        Log("Sails");
    }
    UpdateStatusBar();

    PartialRenderRequested = false;
    DeleteTemporaryRoutings();
    Log("Delete temp routings");

    AreaBoxArmed = AreaBoxFirstCorner = AreaBoxShown = AreaBoxHandleDrag = false;
    StoredRoutingColors = {0xF572CC, 0x3400EA, 0x38AB00, 0xFCB907, 0x00B3FF, 0xBF10B6, 0x2A82FF, 0x438C00,
                           0xD98802, 0x32E6FF, 0xAC0082, 0x0347FD, 0x00F09A, 0xBD4700, 0x00CEFF};

    UpdateSplashStep(7);
    { StepTimer t(StepVectors); InitVectorCharts(); }
    UpdateSplashStep(8);
    InitCm93Charts();
    { StepTimer t(StepRasters); InitRasterCharts(); }
    ListMBTilesFiles();

    // Every chart display starts off; the chart buttons can be pressed
    // when their charts exist.
    MainViewport.VectorActive = MainViewport.RasterActive = MainViewport.TileMap.Active = false;
    // The stored flags are cleared together with those in memory, so both say that no chart
    // display is on.
    ConfigIni.WriteInt(L"Map", L"RasterActive", 0);
    ConfigIni.WriteInt(L"Map", L"VectorActive", 0);
    ConfigIni.WriteInt(L"TileMap", L"Active", 0);
    // In the order of the toolbar buttons from MainBtnVectorChart on, as the loop indexes it by
    // the distance from that button.
    const bool chartsThere[] = {VectorChartsAvailable, RasterChartsAvailable, MbTilesAvailable};
    for (int i = MainBtnVectorChart; i <= MainBtnTiles && std::size_t(i) < MainToolbar.Buttons.size(); ++i) {
        MainToolbar.Buttons[std::size_t(i)].Checked = false;
        // The tiles button is only released here; its enabled state is not touched.
        if (i != MainBtnTiles)
            MainToolbar.Buttons[std::size_t(i)].Enabled = chartsThere[i - MainBtnVectorChart];
    }

    LastKnownCog = 180.0f;
    LastKnownSog = 0.0f;
    Log("Boat");

    RoutingRunValid = true;
    LoadGribsConfig(ConfigFolder / "GribsConfig.xml");

    UpdateSplashStep(12);
    { StepTimer t(StepBathymetry); LoadBathymetryAtStart(); }
    LoadRaceDccFile(DccAccount::KeepTyped);
    // The race ids are read only when an address for them is configured.
    if (!Settings.Race.UrlIds.empty())
        LoadRaceIdsFile();
    Log("Race");
    MainViewport.NightMode = false;

    // The commands are installed after the data sets they work on have been loaded.
    InstallMapMouse();
    InstallMapCommands();
    InstallToolDialogs();
    InstallChartDialogs();
    InstallS57ObjectQuery();
    InstallBoatDialogs();
    InstallInstrumentViews();
    InstallAisDialogs();
    InstallRoutingCommand();
    InstallRouteFileCommands();
    InstallRoutingFileCommands();
    // The instrument graph starts empty, on boat speed.
    MainLiveBoat().NavHistory.clear();
    RepeaterGraphKind = 3;
    LiveMode = false;
    TickPeriodMs = 1000;
    // Started last, so the first tick finds everything in place, with live mode off and the period
    // set to one second. AppShutdown kills the timer and sets TickTimerId back to 0.
    TickTimerId = ui::SetTimer(ui::TimerLiveTick, TickPeriodMs);
    return true;
}

void WriteStartupTimings()
{
    // Indexed by StartupStep, so a step added to the enum needs its label at the same place; a
    // missing one would hand printf a null pointer.
    static const char* const labels[StartupStepCount] = {
        "Gshhs : \t", "Tss : \t\t", "Marks : \t", "Cities : \t", "Tides : \t", "Currents : \t", "Route : \t",
        "Barriers : \t", "Toolbars : \t", "Colors : \t", "Panels : \t", "Repeaters : \t", "Winds : \t",
        "Waves : \t", "Polar : \t", "Sails : \t", "Rasters : \t", "Vectors : \t", "Bathymetry : \t"};
    const double total = StartupStopwatch.Elapsed();
    for (int i = 0; i < StartupStepCount; ++i) {
        const double s = stepWatches[i].Elapsed();
        // A step of 0.5 s in a total of 4 s prints 12.50 %; a total of 0 prints 0 instead of
        // dividing. The shares need not add up to 100, as building the toolbars, for one, runs
        // outside any StepTimer.
        std::printf("%s%.4f (%.2f %%)\n", labels[i], s, total > 0 ? s * 100.0 / total : 0.0);
    }
    std::printf("START PROCESS : %.4f\n", total);
    // Pushes the report out at once even when standard output is buffered, as it is for a file or
    // pipe.
    std::fflush(stdout);
}
