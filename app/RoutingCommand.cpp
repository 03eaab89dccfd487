/*
 * Starts, watches and ends routing runs, and gives the routing code its access to the application.
 * ToggleRouting marks the session, starts a thread that watches for Escape, runs ExecuteRouting on
 * the calling thread and joins the watcher afterwards. MainRoutingShell supplies weather,
 * coastline, polar and route, and carries out the changes to cursor, bars and view; its
 * RunObserver shows progress and passes on a stop request. The two threads communicate through the
 * atomic RoutingFlags. InstallRoutingCommand must have run before the hooks and map sources can
 * reach any of this.
 */
#include "app/RoutingCommand.h"
#include "app/Screenshot.h"

#include "app/AppInitialise.h"
#include "app/BaseMaps.h"
#include "app/MapFitting.h"
#include "app/Playback.h"
#include "app/Redraw.h"
#include "app/RefreshDisplay.h"
#include "app/ShellHooks.h"
#include "app/ShowMessage.h"
#include "app/StatusTitle.h"
#include "app/StoredRoutingsPanel.h"
#include "app/TimeBarProgress.h"
#include "app/TimeBars.h"
#include "app/ToolbarStates.h"
#include "charts/CoastlineReader.h"
#include "core/Configuration.h"
#include "core/ProgramLog.h"
#include "core/Settings.h"
#include "core/SettingsFile.h"
#include "core/SunAlmanac.h"
#include "core/Viewport.h"
#include "mapview/RenderFrame.h"
#include "navobjects/BarrierSet.h"
#include "navobjects/Route.h"
#include "platform/ui/Cursors.h"
#include "platform/ui/EscapeKey.h"
#include "platform/ui/Sound.h"
#include "routing/Polar.h"
#include "routing/RoutingAdapters.h"
#include "routing/RoutingDriver.h"
#include "routing/RoutingState.h"
#include "routing/RoutingVariants.h"
#include "routing/SailSet.h"
#include "routing/StoredRoutings.h"
#include "shellstate/ShellState.h"
#include "weather/CurrentLibrary.h"
#include "weather/WaveLibrary.h"
#include "weather/WindLibrary.h"

#include <wx/window.h>

#include <chrono>
#include <iostream>
#include <thread>

namespace {

// A finished thread stays joinable until it is joined, and assigning to or destroying a joinable
// std::thread terminates the program. JoinEscapeWatcher therefore comes before every new start.
std::thread watcher;
// True from just before the watcher is created until its last statement. ToggleRouting uses it to
// detect a watcher that is still waiting for the key's release.
std::atomic<bool> watcherRunning{false};

void PollPause() { std::this_thread::sleep_for(std::chrono::milliseconds(10)); }

// While the session runs and no stop was asked: a press of Escape stops the
// run; then the key's release is awaited so that one press acts once.
void EscapeWatchThread()
{
    RoutingRunFlags& f = RoutingFlags;
    while (f.inProgress.load() && !f.stopRequested.load()) {
        if (ui::EscapeKeyDownNow()) {
            f.active = false;
            // The run learns of the key through this flag, which RunObserver::EscapeDown returns.
            // The run itself does not poll the keyboard there.
            f.stopRequested = true;
            f.status = RoutingRunFlags::Stopped;
            while (ui::EscapeKeyDownNow()) PollPause();
            break;
        }
        PollPause();
    }
    watcherRunning = false;
}

// The run's progress and redraws on the main window.
class RunObserver : public RoutingObserver {
public:
    void Redraw(bool haveIsochrone, const DateTime& date, int windEntry, int currentEntry, int waveEntry) override
    {
        // Set only for the duration of this redraw, so that other redraws are not taken for
        // isochrone frames. Without an isochrone the time and entries of the previous one stay in
        // place.
        IsochroneRedraw.active = true;
        if (haveIsochrone) {
            IsochroneRedraw.time = date.dayCount;
            IsochroneRedraw.windEntry = windEntry;
            IsochroneRedraw.currentEntry = currentEntry;
            IsochroneRedraw.waveEntry = waveEntry;
        }
        // No pointer hovers the pool while the run holds the input: its
        // search tree is built once the run ends.
        RedrawMainWindow();
        IsochroneRedraw.active = false;
    }
    void RedrawOnce() override
    {
        MainViewport.ViewChanged = true;
        RedrawMainWindow();
    }
    void ProgressStep() override { StepTimeBarProgress(); }
    void ProgressSet(int position) override { SetTimeBarProgress(position); }
    // The leading colons reach the global step size; without them the name would mean this class's
    // own ProgressStep method.
    void ProgressSetStepSize(int size) override { ::ProgressStep = size; }
    int ProgressPosition() const override { return TimeBarProgressPosition(); }
    // Falls back to 100 while the bar has no width: a width of 640 gives 640, a width of 0 gives
    // 100.
    int ProgressRange() const override { return ProgressWidth > 0 ? ProgressWidth : 100; }
    bool EscapeDown() const override { return RoutingFlags.stopRequested.load(); }
};

// The libraries (their queries take their locks), the routing coastline
// (it answers several threads), the depth grid and a sun almanac as the
// router reads them.
struct LibraryAdapters {
    explicit LibraryAdapters(SunCalc& sun) : almanac(sun) {}
    // The environment holds plain pointers to this object's members, so it may be used only while
    // the object lives and stays in place. With a depth grid loaded, each call also replaces the
    // depth adapter, which ends the depth pointer handed out before.
    RoutingEnvironment Environment()
    {
        RoutingEnvironment env;
        env.wind = &wind;
        env.waves = &waves;
        env.currents = &currents;
        env.coastline = &coast;
        env.almanac = &almanac;
        if (CurrentBathyGrid) {
            bathy = std::make_unique<BathymetryForRouting>(*CurrentBathyGrid);
            env.bathymetry = bathy.get();
        }
        return env;
    }
    WindForRouting wind{TheWindLibrary};
    WavesForRouting waves{TheWaveLibrary};
    CurrentsForRouting currents{TheCurrentLibrary};
    CoastlineForRouting coast{RoutingCoastlines};
    AlmanacForRouting almanac;
    std::unique_ptr<BathymetryForRouting> bathy;
};

// A run on another thread: its own almanac (it keeps its last computation).
struct MainWorkerEnvironment : WorkerEnvironment {
    MainWorkerEnvironment() { env = adapters.Environment(); }
    // Declared before the adapters because members are built in that order and the adapters are
    // given this almanac. The copy keeps a worker's computations apart from the shared SunAlmanac.
    SunCalc sun = SunAlmanac;
    LibraryAdapters adapters{sun};
};

// The application's side of the RoutingShell interface: most methods forward to a global library,
// window or panel. The ones with rules of their own are the wind intensity group, the comparison
// polar and the begin and end of a run.
class MainRoutingShell : public RoutingShell {
public:
    const Polar* CurrentPolar() const override { return PolarPtr.get(); }
    const SailSet* CurrentSails() const override { return SailSetPtr.get(); }
    RoutingEnvironment Environment() override { return adapters_.Environment(); }
    // Each call builds a new environment owned by the caller, so no two workers share an almanac
    // or adapters.
    std::unique_ptr<WorkerEnvironment> EnvironmentForWorker() override
    {
        return std::make_unique<MainWorkerEnvironment>();
    }
    const std::vector<std::vector<LonLat>>& BarrierLines() override { return Barriers.Lines; }
    RoutingRoute Route() override
    {
        // The legs are computed anew first, so the route handed over matches the present
        // configuration and coastline.
        UserRoute.ComputeLegs(CurrentRoutingConfig, RoutingCoastlines);
        return RoutingRoute::FromRoute(UserRoute);
    }
    int RoutePointCount() const override { return int(UserRoute.Points.size()); }
    int LegsOnLand() const override
    {
        int n = 0;
        // Comparing i + 1 with the size keeps an empty route from wrapping below zero. Four points
        // give three legs to test; none or one gives the result 0.
        for (std::size_t i = 0; i + 1 < UserRoute.Points.size(); ++i) {
            RoutingPoint leg;
            leg.previousPosition = UserRoute.Points[i];
            leg.position = UserRoute.Points[i + 1];
            if (RoutingCoastlines.CrossesLand(leg)) ++n;
        }
        return n;
    }
    void LoadSelectedWeather() override
    {
        TheWindLibrary.LoadSelected();
        TheCurrentLibrary.LoadSelected();
        TheWaveLibrary.LoadSelected();
    }
    void PrepareCoastlineAndDepth() override
    {
        // The resolution is set only when the wanted level differs from the loaded one, which
        // spares needless work at each start.
        if (CurrentRoutingConfig.CoastsQuality != RoutingCoastlines.Level())
            RoutingCoastlines.SetResolution(CurrentRoutingConfig.CoastsQuality);
        // The grid is loaded only when the depth check is on, none is loaded yet, and the
        // configured file exists. Otherwise the run goes on with whatever grid there is, or with
        // none.
        if (CurrentRoutingConfig.CheckDepth && !CurrentBathyGrid && !ConfiguredBathymetryFile().empty() &&
            std::filesystem::exists(ConfiguredBathymetryFile()))
            LoadBathymetryFile();
    }
    // Only the library's return code is passed on; the direction and speed it computes are
    // dropped.
    int WindAt(LonLat at, double dayCount) override
    {
        double direction = 0.0, speed = 0.0;
        return TheWindLibrary.WindAt(at.lon, at.lat, dayCount, CurrentRoutingConfig, direction, speed, false);
    }
    DateTime DisplayedTime() const override { return CurrentTime; }

    // Overwrites the factor of each loaded wind file and saves nothing, unlike ScaleWindIntensity.
    void SetWindIntensity(double factor) override
    {
        for (auto& slot : TheWindLibrary.dataObjects)
            if (slot.object) slot->intensityFactor = factor;
    }
    // Remembers each loaded file's factor before multiplying it. Factors 1.0 and 1.2 scaled by 0.5
    // become 0.5 and 0.6, and RestoreWindIntensity brings back 1.0 and 1.2. Restore before scaling
    // again, since a second call would save the already scaled values.
    void ScaleWindIntensity(double factor) override
    {
        savedFactors_.clear();
        for (auto& slot : TheWindLibrary.dataObjects)
            if (slot.object) {
                savedFactors_.push_back(slot->intensityFactor);
                slot->intensityFactor *= factor;
            }
    }
    void RestoreWindIntensity() override
    {
        // Advances only on loaded slots, in the order in which they were saved. The set of loaded
        // wind files must therefore not change between scaling and restoring.
        std::size_t k = 0;
        for (auto& slot : TheWindLibrary.dataObjects)
            if (slot.object && k < savedFactors_.size()) slot->intensityFactor = savedFactors_[k++];
    }
    void SetCurrentFactor(double factor) override { TheCurrentLibrary.SetCurrentFactor(factor); }
    void SetSecondWindFactor(double factor) override
    {
        for (auto& slot : TheWindLibrary.dataObjects)
            if (slot.object) slot->secondFactor = factor;
    }
    bool LoadComparisonPolar(const std::string& name) override
    {
        const std::filesystem::path path = ComparisonPolarFile(PolarsFolder, name);
        if (path.empty()) return false;
        // Built aside, so a missing or unusable file returns false and leaves the present polar in
        // use.
        auto polar = std::make_unique<Polar>(path, CurrentRoutingConfig.SplineInterpolation);
        if (!polar->Usable()) return false;
        polar->SyncSplineSetting(CurrentRoutingConfig.SplineInterpolation);
        PolarPtr = std::move(polar);
        return true;
    }
    std::filesystem::path ComparisonPolarsFolder() const override { return PolarsFolder; }
    void SetWindTimeShift(int hours) override { TheWindLibrary.SetTimeShift(hours); }
    void RestoreWindTimeShift() override { TheWindLibrary.RestoreTimeShift(); }
    void LoadDefaultPolar() override { ::LoadDefaultPolar(); }

    void BeginRun() override
    {
        SetBusyCursor();
        TimeBar.visible = SecondTimeBar.visible = false;
        SelectedTrackPoint = 0;
        FitViewToRoute(UserRoute.Points);
        RedrawMainWindow();
    }
    // Unlike BeginRun, this keeps the selected track point and the second time bar's state, and
    // creates the progress bar itself.
    void BeginRerun() override
    {
        SetBusyCursor();
        TimeBar.visible = false;
        FitViewToRoute(UserRoute.Points);
        CreateProgress();
        SetTimeBarProgress(0);
        // When rendering is put off until after the run, the map is not redrawn here.
        if (!RoutingDriverSettings.renderAfter) {
            MainViewport.ViewChanged = true;
            RedrawMainWindow();
        }
    }
    void CreateProgress() override { CreateTimeBarProgressSmooth(); }
    RoutingObserver* Observer() override { return &observer_; }
    void ProjectStoredRoutingTracks() override { ::ProjectStoredRoutingTracks(); }
    // Puts the window back into its normal state after a run: bar range, buttons, cursor, keyboard
    // focus and the search tree for hovering.
    void EndRun(TimeBarsAfterRun bars) override
    {
        UpdateTimeBarRange();
        UpdateRoutingButtons(RoutingButtonForRenderMode(MainViewport.Routing.RenderMode));
        RefreshDisplay(0);
        ui::SetCursor(ui::CursorKind::Arrow);
        DestroyTimeBarProgress();
        // The lock-out disabled the window: the keys come back to it.
        if (MainWindow && MainWindow->Owner()) MainWindow->Owner()->SetFocus();
        // Hidden hides both bars and Both shows both. First shows the first bar and leaves the
        // second as it was.
        TimeBar.visible = bars != TimeBarsAfterRun::Hidden;
        if (bars != TimeBarsAfterRun::First) SecondTimeBar.visible = bars == TimeBarsAfterRun::Both;
        BuildRoutingPoolKdTree();
    }
    void ProjectRoutingResult() override
    {
        BuildRoutingPoolKdTree();
        RedrawMainWindow();
    }
    void UpdateStatusBar() override { ::UpdateStatusBar(); }
    void RebuildStoredRoutingsPanel() override { ::RebuildStoredRoutingsPanel(); }
    void ScrollStoredRoutingsPanelToTop() override { ScrollStoredRoutingsPanelHome(); }
    void Redraw() override { RedrawMainWindow(); }
    void ShowError(const std::wstring& caption, const std::wstring& text) override { ShowMessage(caption, text, 0); }
    void PlayEndSound() override { ui::PlayWaveAsync(ProgramFolder / "Data" / "Sounds" / "Wave501.wav"); }
    void PrintTimings(const std::string& report) override { std::cout << report << std::flush; }
    double RenderSeconds() const override { return RoutingRenderStopwatch.Elapsed(); }
    long long RenderFrames() const override { return RoutingRenderFrames; }
    void ResetRenderTimings() override
    {
        RoutingRenderStopwatch.Reset();
        RoutingRenderFrames = 0;
    }
    void SaveSweepSwitches() override
    {
        for (const wchar_t* key : {L"ScanPolar", L"ScanWindIntensity", L"ScanWindLag", L"ScanCurrentIntensity",
                                   L"ScanCurrentLag", L"ScanStart", L"ScanBoats"})
            WriteSetting(L"Routing", key);
    }

private:
    // Runs on the main thread use the shared almanac itself, while workers get a copy.
    LibraryAdapters adapters_{SunAlmanac};
    std::vector<double> savedFactors_;
    RunObserver observer_;
};

MainRoutingShell TheMainRoutingShell;

// Copies the options into the driver's settings before a run or rerun. A change made afterwards
// reaches the driver at the next start.
void ReadDriverSettings()
{
    RoutingDriverOptions& o = RoutingDriverSettings;
    o.renderAfter = MainViewport.Routing.RenderAfter;
    o.safetyDepth = MainViewport.Bathymetry.SafetyDepth;
    o.chronoRouting = DefineSwitches.CHRONO_ROUTING;
    o.showClearingPoints = DefineSwitches.SHOW_CLEARING_POINTS;
    o.showDelaunayAlphaShape = DefineSwitches.SHOW_DELAUNAY_ALPHASHAPE;
    o.sounds = Settings.Toolbars.Sounds;
    o.alwaysVisible = Settings.Toolbars.AlwaysVisible;
}

} // namespace

bool RoutingSessionActive() { return RoutingFlags.inProgress.load(); }

// Blocks until the watcher has ended, so the session flag must be clear or a stop requested before
// the call. It also waits while Escape is held down, and does nothing when there is no thread to
// join.
void JoinEscapeWatcher()
{
    if (watcher.joinable()) watcher.join();
}

bool ToggleRouting()
{
    RoutingRunFlags& f = RoutingFlags;
    // Set before the watcher starts, because its loop ends at once when the flag is false. The
    // session also counts as active while the wait for Escape's release goes on.
    f.inProgress = true;
    while (ui::EscapeKeyDownNow()) PollPause();
    if (watcherRunning.load()) {
        // The watcher of an earlier run still lives: it ends once the session
        // flag is clear; this press only lets it go.
        f.inProgress = false;
        JoinEscapeWatcher();
        return false;
    }
    JoinEscapeWatcher();
    // A stop left over from the previous run would end the new watcher immediately, so it is
    // cleared before the thread starts.
    f.stopRequested = false;
    try {
        // Set before the thread is created: set afterwards, it could overwrite the false of a
        // watcher that had already finished and stay true.
        watcherRunning = true;
        watcher = std::thread(EscapeWatchThread);
    } catch (const std::system_error&) {
        watcherRunning = false;
        // Without a watcher no run is started, and the session is closed again so that the next
        // press can try afresh.
        f.inProgress = false;
        return false;
    }
    ReadDriverSettings();
    ProgramLog::Line("Routing");
    const bool result = ExecuteRouting();
    // Must precede the join: unless a stop was requested, the watcher leaves its loop only when
    // this flag is false.
    f.inProgress = false;
    JoinEscapeWatcher();
    ProgramLog::Line("Routing end " + std::to_string(RoutingFlags.status.load()) + ", " +
                     std::to_string(StoredRoutingList.size()) + " stored");
    return result;
}

void InstallRoutingCommand()
{
    TheRoutingShell = &TheMainRoutingShell;
    StoredRoutingShell.rebuildPanel = [] { RebuildStoredRoutingsPanel(); };
    StoredRoutingShell.showError = [](const std::wstring& caption, const std::wstring& text) {
        ShowMessage(caption, text, 0);
    };
    StoredRoutingShell.saveUserRoute = [] { UserRoute.WriteGpx(DataFolder / "Config" / "Route.gpx"); };
    StoredRoutingShell.coastlines = &RoutingCoastlines;

    Hooks.ToggleRouting = [] { ToggleRouting(); };
    Hooks.RoutingSessionActive = RoutingSessionActive;
    // Ignored while a session is running. The rerun is given the index of the routing point under
    // the pointer.
    Hooks.RerunRouting = [] {
        if (RoutingSessionActive()) return;
        ReadDriverSettings();
        RerunRouting(RoutingPointHoverIndex);
    };
    // The tree is rebuilt straight after the clearing, so that hovering does not search points of
    // the removed results.
    Hooks.ClearRoutingResults = [] {
        ClearRoutingResults();
        BuildRoutingPoolKdTree();
    };
    Hooks.DeselectStoredRouting = DeselectStoredRouting;
    Hooks.ProjectStoredRoutingTracks = ProjectStoredRoutingTracks;
    Hooks.TrackPointCount = [] { return int(CurrentRoutingResults.track.size()); };
    Hooks.SetTrackIndex = [](int index) {
        SelectedTrackPoint = index;
        RefreshDisplay(0);
    };
    RoutingSweeps.sensitivity = RunRoutingSweeps;
    RoutingSweeps.sensitivityAhead = StartSensitivityRuns;
    RoutingSweeps.dropAhead = DropSensitivityRuns;
    RoutingSweeps.boats = RunPolarComparison;
    InstallStoredRoutingsPanel();
    InstallScreenshot();

    MapSources.trackPointCount = [] { return int(CurrentRoutingResults.track.size()); };
    MapSources.selectedTrackPoint = [] { return SelectedTrackPoint.load(); };
    // Gives a pointer to the live track, not a copy, and null when the track is empty. Callers
    // should not keep it across a change of results.
    MapSources.trackPoints = []() -> const std::vector<RoutingPoint>* {
        return CurrentRoutingResults.track.empty() ? nullptr : &CurrentRoutingResults.track;
    };
    // Only stores the choice; Hooks.SetTrackIndex also refreshes the display.
    MapSources.selectTrackPoint = [](int point) { SelectedTrackPoint = point; };
    MapSources.selectedStoredRouting = [] { return int(SelectedStoredRouting); };
    MapSources.storedRoutingCount = [] { return int(StoredRoutingList.size()); };
    // The sign is tested before the conversion, which would turn -1 into a huge index. With three
    // stored routings, 0 to 2 give a pointer into the list, and -1 or 3 gives null.
    MapSources.storedRouting = [](int index) -> const StoredRouting* {
        return index >= 0 && std::size_t(index) < StoredRoutingList.size() ? &StoredRoutingList[std::size_t(index)]
                                                                           : nullptr;
    };
    MapSources.routingPool = RoutingPoolNow;
    MapSources.routingResults = [] { return &CurrentRoutingResults; };
    MapSources.routingNumber = [] { return int(RoutingRunNumber); };
}
