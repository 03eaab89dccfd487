/*
 * Carries a routing request from its first checks to the stored result. ExecuteRouting tests the
 * request, empties the old results and then makes a parameter sweep, a boat sweep or a single run,
 * whose computations go through RunComputation. RerunRouting instead trims the last result back to
 * a chosen point and computes onward from there. Configuration, results, run flags, departure and
 * run counter are globals shared by all of these, so order matters: values in effect and
 * statistics are set before a computation, and the run is stored before the next one overwrites
 * its results.
 */
#include "routing/RoutingDriver.h"
#include "routing/RoutingVariants.h"

#include "core/LanguageTable.h"
#include "routing/Polar.h"
#include "routing/RoutingReports.h"
#include "routing/RoutingState.h"
#include "routing/StoredRoutings.h"
#include "shellstate/ShellState.h"

#include <algorithm>
#include <cfloat>
#include <limits>

// Stays null until the program sets it; the functions here that use it test for null first.
RoutingShell* TheRoutingShell = nullptr;
RoutingDriverOptions RoutingDriverSettings;
RoutingSweepHooks RoutingSweeps;

namespace {

// Line numbers in LanguageTable, as are the texts behind them; kEngineSailName below is one too.
constexpr int kCaptionRouting = 229, kLegCrossesLand = 227, kLegsCrossLand = 228, kNoWindAtDeparture = 231;
constexpr int kEngineSailName = 351;

// Tells the end of ExecuteRouting whether the new runs belong together, and RerunRouting whether
// to store its run. Change it through SetSweepingFlag, which keeps SweepRunning and the shell in
// step.
bool sweeping = false;

void SetSweepingFlag(RoutingShell& shell, bool on)
{
    sweeping = on;
    SweepRunning = on;
    shell.SetSweeping(on);
}

// Statistics lie in pairs, the minimum at the even index and the maximum after it. A huge minimum
// and a zero maximum let the first real value replace them. The array needs an even size, since
// s[i + 1] is written for each even i.
void SetStatisticsExtremes(double minimum)
{
    auto& s = CurrentRoutingResults.statistics;
    for (std::size_t i = 0; i < s.size(); i += 2) {
        s[i] = minimum;
        s[i + 1] = 0.0;
    }
    CurrentRoutingResults.Changed();
}

}  // namespace

RoutingEngine::Options RoutingEngineOptions()
{
    const RoutingDriverOptions& s = RoutingDriverSettings;
    RoutingEngine::Options o;
    o.renderAfter = s.renderAfter;
    o.safetyDepth = s.safetyDepth;
    o.chronoRouting = s.chronoRouting;
    o.showClearingPoints = s.showClearingPoints;
    o.showDelaunayAlphaShape = s.showDelaunayAlphaShape;
    // An empty language line leaves the engine's own default label in place.
    if (!LanguageTable.Wide(kEngineSailName).empty()) o.engineLabel = LanguageTable.Wide(kEngineSailName);
    o.timings = s.chronoRouting ? &RoutingStopwatches : nullptr;
    return o;
}

bool RoutingWorkersAllowed()
{
    const RoutingDriverOptions& s = RoutingDriverSettings;
    return !s.chronoRouting && !s.showClearingPoints && !s.showDelaunayAlphaShape;
}

namespace {

// The end steps shared by the run and the rerun: the timing report, the
// failure report of a failed or stopped last computation.
void Reports(RoutingShell& shell)
{
    RoutingStopwatches.total.Stop();
    if (RoutingDriverSettings.chronoRouting)
        shell.PrintTimings(RoutingTimingsText(RoutingStopwatches, CurrentRoutingResults,
                                              CurrentRoutingConfig.PruningMethod, CurrentRoutingConfig.Method,
                                              shell.RenderSeconds(), shell.RenderFrames()));
    // RunComputation raises `active` again at the start of each run, so a failure earlier in a
    // sweep no longer shows here.
    if (!RoutingFlags.active.load())
        shell.ShowError(RoutingFailureCaption(LanguageTable), RoutingFailureText(CurrentRoutingResults, LanguageTable));
}

void EndSound(RoutingShell& shell)
{
    if (RoutingDriverSettings.sounds) shell.PlayEndSound();
}

// Counts ScanBoats as well, which ChooseSweep does not handle; ExecuteRouting tests it separately.
bool AnySweepSwitch(const RoutingConfig& c)
{
    return c.ScanPolar || c.ScanWindIntensity || c.ScanWindLag || c.ScanCurrentIntensity || c.ScanCurrentLag ||
           c.ScanStart || c.ScanBoats;
}

// One parameter of the sweep table: its switch, range, and what a value
// does to the run and to its summary.
enum class Sweep { Power, WindIntensity, WindLag, CurrentIntensity, CurrentLag, Start };

// Both ends belong to the range. The unit depends on `what`: percent for power and the
// intensities, hours for the lags and the start shift.
struct SweepRange {
    Sweep what;
    int min, max, step;
};

// Only one parameter is swept per command, the first whose switch is set in this order. With
// ScanWindLag and ScanStart both on, only the wind lag varies. When it returns false, `out` is
// unchanged.
bool ChooseSweep(const RoutingConfig& c, SweepRange& out)
{
    if (c.ScanPolar) out = {Sweep::Power, c.MinPolar, c.MaxPolar, c.StepPolar};
    else if (c.ScanWindIntensity)
        out = {Sweep::WindIntensity, c.MinWindIntensity, c.MaxWindIntensity, c.StepWindIntensity};
    else if (c.ScanWindLag) out = {Sweep::WindLag, c.MinWindLag, c.MaxWindLag, c.StepWindLag};
    else if (c.ScanCurrentIntensity)
        out = {Sweep::CurrentIntensity, c.MinCurrentIntensity, c.MaxCurrentIntensity, c.StepCurrentIntensity};
    else if (c.ScanCurrentLag) out = {Sweep::CurrentLag, c.MinCurrentLag, c.MaxCurrentLag, c.StepCurrentLag};
    else if (c.ScanStart) out = {Sweep::Start, c.MinStart, c.MaxStart, c.StepStart};
    else return false;
    return true;
}

void RunParameterSweep(RoutingShell& shell, const SweepRange& range)
{
    RoutingConfig& c = CurrentRoutingConfig;
    // ResetRoutingStatistics raises the index before each computation, so the first run gets 0.
    SweepRunIndex = -1;
    const DateTime savedDeparture = DepartureTime;
    bool uniqueWind = c.UniqueWind;
    // A step of 0 or less would never end the loop: Min alone is run.
    const bool single = range.step <= 0;
    // The wide counter keeps the addition from overflowing near the largest int. A range of 80 to
    // 95 with step 10 runs 80 and 90; a minimum above the maximum runs nothing.
    for (long long value = range.min; value <= range.max; value += single ? 1 : range.step) {
        const int v = int(value);
        // Starting each pass from neutral values means that only the swept parameter differs from
        // the configuration.
        NeutralValuesInEffect(c);
        int power = c.Power, windFactor = 100, windLag = 0, currentFactor = 100, currentLag = 0, startShift = 0;
        switch (range.what) {
        case Sweep::Power: c.PowerInEffect = power = v; break;
        case Sweep::WindIntensity:
            // The shell takes a factor and the configuration a percentage: 90 goes out as 0.9 and
            // is kept as 90.
            shell.SetWindIntensity(v * 0.01);
            c.WindFactorInEffect = windFactor = v;
            break;
        case Sweep::WindLag:
            c.WindLagInEffect = windLag = v;
            // Wind files are shifted only when they supply the wind; with UniqueWind neither this
            // call nor the matching restore after the loop is made.
            if (!uniqueWind) shell.SetWindTimeShift(v);
            break;
        case Sweep::CurrentIntensity:
            shell.SetCurrentFactor(v * 0.01);
            c.CurrentFactorInEffect = currentFactor = v;
            break;
        case Sweep::CurrentLag: c.CurrentLagInEffect = currentLag = v; break;
        case Sweep::Start:
            c.StartShiftInEffect = startShift = v;
            // Each shift counts from the saved departure. Without this line the shifts would add
            // up: 0, 6, 12 would end 18 hours later instead of 12.
            DepartureTime = savedDeparture;
            DepartureTime.AddHours(v);
            break;
        }
        ResetRoutingStatistics();
        // ResetRoutingStatistics empties the pool but leaves the edges and the track, so they are
        // cleared here.
        CurrentRoutingResults.isochroneEdges.clear();
        // A run that makes no track must not store the one before it.
        CurrentRoutingResults.track.clear();
        CurrentRoutingResults.Changed();
        ++RoutingRunCounter;
        RoutingRunNumber = RoutingRunCounter;
        // The title names the run by the number it is stored under, and its value.
        SweepTitle = {RoutingRunCounter - 1, SweepTitle.polarName, power, windFactor, windLag, currentFactor, currentLag,
                      startShift};
        RunComputation();
        AddStoredRouting(MakeRoutingRunInfo(power, shell.CurrentPolar(), windFactor, windLag, currentFactor,
                                            currentLag, startShift, 1.0),
                         true);
        // The test comes after storing, so a stopped run is kept in the list with its status, and
        // the loop then leaves the remaining values out.
        if (RoutingFlags.status.load() == RoutingRunFlags::Stopped || single) break;
    }
    // The end of the table, also after a stop with Escape.
    switch (range.what) {
    case Sweep::Power: break;
    case Sweep::WindIntensity: shell.SetWindIntensity(1.0); break;
    case Sweep::WindLag:
        if (!uniqueWind) shell.RestoreWindTimeShift();
        break;
    case Sweep::CurrentIntensity: shell.SetCurrentFactor(1.0); break;
    case Sweep::CurrentLag: break;
    case Sweep::Start: DepartureTime.SetDayCount(savedDeparture.dayCount); break;
    }
    NeutralValuesInEffect(c);
}

// One run with neutral values, followed for isochrone routing by the sensitivity variants if any
// of their switches is on.
void SingleRun(RoutingShell& shell, std::int32_t firstRun)
{
    RoutingConfig& c = CurrentRoutingConfig;
    NeutralValuesInEffect(c);
    RoutingRunCounter = RoutingRunNumber = firstRun;
    const bool tests =
        c.Method == 2 && (c.TestSensitivityPolar || c.TestSensitivityWindIntensity || c.TestSensitivityWindLag);
    // The variants need nothing of the main run: they go on beside it.
    if (tests && RoutingSweeps.sensitivityAhead) RoutingSweeps.sensitivityAhead();
    RunComputation();
    AddStoredRouting(RoutingRunInfo(), false);
    // The list can still be empty after AddStoredRouting's call, and back() below needs an entry.
    if (tests && !StoredRoutingList.empty()) {
        if (RoutingSweeps.sensitivity) RoutingSweeps.sensitivity();
        if (RoutingSweeps.dropAhead) RoutingSweeps.dropAhead();
        NeutralValuesInEffect(c);
        // The index counts from 0: with four stored routings it becomes 3, the entry that back()
        // marks as shown. RestoreStoredRouting takes no argument, so the selection is made before
        // it.
        SelectedStoredRouting = std::int32_t(StoredRoutingList.size()) - 1;
        StoredRoutingList.back().shown = true;
        RestoreStoredRouting();
        shell.UpdateStatusBar();
        shell.ProjectStoredRoutingTracks();
        SetSweepingFlag(shell, false);
        shell.ProjectRoutingResult();
        shell.RebuildStoredRoutingsPanel();
    }
    // Also reached when the block above was skipped, so variants started ahead are dropped on that
    // path too. After a full test this is the second call, which the hook has to tolerate.
    if (RoutingSweeps.dropAhead) RoutingSweeps.dropAhead();
}

} // namespace

void NeutralValuesInEffect(RoutingConfig& c)
{
    c.PowerInEffect = c.Power;
    c.WindFactorInEffect = 100;
    c.WindLagInEffect = 0;
    c.CurrentFactorInEffect = 100;
    c.CurrentLagInEffect = 0;
    c.StartShiftInEffect = 0;
}

// Clearing a vector keeps its capacity, so each large one is asked to give its memory back.
// ResetRoutingStatistics, used between the runs of a sweep, does not do this for the pool, whose
// capacity the next run can use again.
void ClearRoutingResults()
{
    RoutingResults& r = CurrentRoutingResults;
    r.Clear();
    r.pool.shrink_to_fit();
    r.legIsochrones.shrink_to_fit();
    r.allIsochrones.shrink_to_fit();
    r.isochroneEdges.shrink_to_fit();
    r.track.shrink_to_fit();
    RoutingFlags.status = RoutingRunFlags::Found;
    SetStatisticsExtremes(FLT_MAX);
    RoutingFlags.active = true;
    if (TheRoutingShell) TheRoutingShell->ScrollStoredRoutingsPanelToTop();
}

void ResetRoutingStatistics()
{
    ++SweepRunIndex;
    RoutingFlags.active = true;
    CurrentRoutingResults.boatStepCount = 0;
    CurrentRoutingResults.pool.clear();
    SetStatisticsExtremes(DBL_MAX);
}

// Reads run number, statistics, pool size and flags from the globals, so call it after the
// computation and before the next reset. The varied values come from the caller; a null polar
// leaves the name at its default.
RoutingRunInfo MakeRoutingRunInfo(std::int32_t powerPercent, const Polar* polar, std::int32_t windFactorPercent,
                                  std::int32_t windLagHours, std::int32_t currentFactorPercent,
                                  std::int32_t currentLagHours, std::int32_t startShiftHours, double ratingFactor)
{
    RoutingRunInfo info;
    info.runNumber = RoutingRunNumber;
    info.powerPercent = powerPercent;
    if (polar) info.polarName = polar->name;
    info.ratingFactor = ratingFactor;
    info.windFactorPercent = windFactorPercent;
    info.windLagHours = windLagHours;
    info.currentFactorPercent = currentFactorPercent;
    info.currentLagHours = currentLagHours;
    info.startShiftHours = startShiftHours;
    info.statistics = CurrentRoutingResults.statistics;
    info.boatStepCount = CurrentRoutingResults.boatStepCount;
    info.poolSize = std::int32_t(CurrentRoutingResults.pool.size());
    info.routingActive = RoutingFlags.active.load();
    info.routingStatus = RoutingFlags.status.load();
    return info;
}

// Without a shell or a polar it returns before touching flags or results. Otherwise it first tries
// the worker thread for isochrone routing, and computes on this thread if that is not possible.
void RunComputation()
{
    RoutingShell* shell = TheRoutingShell;
    if (!shell) return;
    const Polar* polar = shell->CurrentPolar();
    if (!polar) return;
    RoutingRoute route = shell->Route();
    route.boatScanTimeSteps = AutoLegTimeSteps;
    RoutingFlags.active = true;
    RoutingFlags.status = RoutingRunFlags::Found;
    if (CurrentRoutingConfig.Method == 2 && RoutingWorkersAllowed()) {
        if (std::unique_ptr<WorkerEnvironment> worker = shell->EnvironmentForWorker()) {
            RoutingObserver* observer = shell->Observer();
            BackgroundRun run(std::move(worker), CurrentRoutingConfig, *polar, shell->CurrentSails(), route,
                              shell->BarrierLines(), RoutingEngineOptions(), DepartureTime,
                              observer ? observer->ProgressRange() : 100, &RoutingFlags);
            // The run works on a copy, so counts gathered earlier carry on in it. If Start fails,
            // CurrentRoutingResults is still whole for the computation on this thread below.
            run.results = CurrentRoutingResults;
            if (run.Start()) {
                run.Follow(observer, &CurrentRoutingResults);
                // The worker's results replace the globals only after Follow has returned.
                CurrentRoutingResults = std::move(run.results);
                CurrentRoutingResults.Changed();
                return;
            }
        }
    }
    const RoutingEnvironment env = shell->Environment();
    RoutingEngine engine(CurrentRoutingConfig, *polar, shell->CurrentSails(), env, route, shell->BarrierLines(),
                         CurrentRoutingResults, RoutingFlags, shell->Observer());
    engine.options = RoutingEngineOptions();
    // A method outside 0 to 2 computes nothing, and the flags keep the Found and active values set
    // above.
    switch (CurrentRoutingConfig.Method) {
    case 0: engine.SimulatePassage(DepartureTime); break;
    case 1: engine.SimulateRoutePassageEsc(DepartureTime); break;
    case 2: engine.RunRoutingOverRoute(DepartureTime); break;
    default: break;
    }
}

bool ExecuteRouting()
{
    RoutingShell* shellPtr = TheRoutingShell;
    if (!shellPtr) return false;
    RoutingShell& shell = *shellPtr;
    RoutingConfig& c = CurrentRoutingConfig;
    if (shell.RoutePointCount() < 2 || !shell.CurrentPolar()) return false;
    // Has to come before the wind test further down, which asks the loaded wind data about the
    // departure.
    shell.LoadSelectedWeather();
    if (RoutingDriverSettings.chronoRouting) {
        shell.ResetRenderTimings();
        RoutingStopwatches.StartRun();
    }
    if (c.CheckOnLand) {
        const int n = shell.LegsOnLand();
        if (n > 0) {
            shell.ShowError(LanguageTable.Wide(kCaptionRouting),
                            std::to_wstring(n) + L" " + LanguageTable.Wide(n == 1 ? kLegCrossesLand : kLegsCrossLand));
            shell.Redraw();
            return false;
        }
    }
    shell.PrepareCoastlineAndDepth();
    if (!DepartureChosen) DepartureTime = shell.DisplayedTime();
    // Without engine and without wind at the departure nothing can move.
    if (!c.UniqueWind && shell.WindAt(shell.Route().waypoints.front(), DepartureTime.dayCount) == -2 && !c.Engine) {
        shell.ShowError(LanguageTable.Wide(kCaptionRouting), LanguageTable.Wide(kNoWindAtDeparture));
        return false;
    }
    // A stop request left over from an earlier run would otherwise count against this one; the
    // configuration and the run flags each hold one.
    c.StopRequested = false;
    RoutingFlags.stopRequested = false;
    // Cleared only once every check has passed, so a refused request leaves the previous results
    // on show.
    ClearRoutingResults();
    shell.BeginRun();
    SetSweepingFlag(shell, AnySweepSwitch(c));
    shell.CreateProgress();
    // Taken before any run raises the counter. The sweep members below are the numbers from here
    // to the counter's final value.
    const std::int32_t firstRun = RoutingRunCounter + 1;

    SweepRange range{};
    // A parameter sweep goes before the boat sweep: with both switched on, the boats are not run.
    if (ChooseSweep(c, range)) {
        RunParameterSweep(shell, range);
    } else if (c.ScanBoats) {
        if (RoutingSweeps.boats) RoutingSweeps.boats();
    } else {
        SingleRun(shell, firstRun);
    }

    shell.ProjectStoredRoutingTracks();
    // Every run of the sweep gets the full list, itself included: runs 12 to 14 each hold 12, 13,
    // 14. This has to happen before the flag is cleared below.
    if (sweeping) {
        std::vector<std::int32_t> members;
        for (std::int32_t n = firstRun; n <= RoutingRunCounter; ++n) members.push_back(n);
        for (StoredRouting& e : StoredRoutingList)
            if (e.number >= firstRun && e.number <= RoutingRunCounter) e.sweepMembers = members;
    }
    SetSweepingFlag(shell, false);
    shell.EndRun(RoutingDriverSettings.alwaysVisible ? TimeBarsAfterRun::Both : TimeBarsAfterRun::Hidden);
    Reports(shell);
    shell.ProjectRoutingResult();
    // Makes the sweep switches last for one command only; they are cleared after the runs, which
    // still read them.
    if (c.ScanDeselect) {
        c.ScanPolar = c.ScanWindIntensity = c.ScanWindLag = c.ScanCurrentIntensity = c.ScanCurrentLag = c.ScanStart =
            c.ScanBoats = false;
        shell.SaveSweepSwitches();
    }
    EndSound(shell);
    return true;
}

// Keeps what was computed up to the time of the selected point, removes what came later, renumbers
// the pool and then routes leg by leg to the last waypoint. Unlike RunComputation, it calls the
// engine on this thread in every case.
void RerunRouting(std::int64_t selected)
{
    RoutingShell* shellPtr = TheRoutingShell;
    RoutingResults& r = CurrentRoutingResults;
    if (!shellPtr || selected < 0 || std::uint64_t(selected) >= r.pool.size() || !shellPtr->CurrentPolar()) return;
    RoutingShell& shell = *shellPtr;
    if (RoutingDriverSettings.chronoRouting) {
        shell.ResetRenderTimings();
        RoutingStopwatches.StartRun();
    }
    RoutingFlags.active = true;
    RoutingFlags.status = RoutingRunFlags::Found;
    SetStatisticsExtremes(FLT_MAX);
    // A copy is needed, because compacting the pool below moves and overwrites its elements.
    RoutingPoint p = r.pool[std::size_t(selected)];
    r.track.clear();
    r.Changed();
    const double t = p.time.dayCount;
    const int routePoints = shell.RoutePointCount();
    if (routePoints < 2) return;

    // The first point's time stands for the whole isochrone. An empty isochrone does not count as
    // later, so the trimming loops stop at one.
    auto later = [t](const std::vector<RoutingPoint>& isochrone) {
        return !isochrone.empty() && isochrone.front().time.dayCount > t;
    };
    // Called once for each isochrone removed, to shorten the edges along with the isochrones.
    auto popEdges = [&r] {
        if (!r.isochroneEdges.empty()) r.isochroneEdges.pop_back();
    };
    bool keep;
    // A point heading for the last waypoint lies in the final leg, whose isochrones up to its time
    // can be continued. For an earlier leg all of legIsochrones goes, allIsochrones is cut back to
    // the time, and the leg starts afresh.
    if (p.targetIndex == routePoints - 1) {
        while (!r.legIsochrones.empty() && later(r.legIsochrones.back())) {
            r.legIsochrones.pop_back();
            popEdges();
        }
        keep = true;
    } else {
        while (!r.legIsochrones.empty()) {
            r.legIsochrones.pop_back();
            popEdges();
        }
        while (!r.allIsochrones.empty() && later(r.allIsochrones.back())) {
            r.allIsochrones.pop_back();
            popEdges();
        }
        keep = false;
    }
    // The later points leave the pool; the indices of the others (and the
    // links to them) follow their new places.
    std::vector<std::int32_t> newIndex(r.pool.size(), -1);
    std::size_t kept = 0;
    // Compacts in place; `kept` never passes i, so no unread point is overwritten. With times 1,
    // 5, 2 and t = 2, newIndex becomes 0, -1, 1 and the third point moves to place 1. Points
    // exactly at t stay, the selected one among them.
    for (std::size_t i = 0; i < r.pool.size(); ++i)
        if (!(r.pool[i].time.dayCount > t)) {
            newIndex[i] = std::int32_t(kept);
            r.pool[kept++] = r.pool[i];
        }
    r.pool.resize(kept);
    // Negative or out-of-range indices pass unchanged, and a link to a removed point becomes -1.
    // The isochrones hold points with indices of their own, so they need the same treatment as the
    // pool.
    auto remap = [&newIndex](RoutingPoint& q) {
        auto map = [&newIndex](std::int32_t i) {
            return i >= 0 && std::size_t(i) < newIndex.size() ? newIndex[std::size_t(i)] : i;
        };
        q.poolIndex = map(q.poolIndex);
        q.parentIndex = map(q.parentIndex);
    };
    for (RoutingPoint& q : r.pool) remap(q);
    for (auto& isochrone : r.legIsochrones)
        for (RoutingPoint& q : isochrone) remap(q);
    for (auto& isochrone : r.allIsochrones)
        for (RoutingPoint& q : isochrone) remap(q);
    // The engine continues from this copy, so its indices must match the compacted pool too.
    remap(p);
    r.Changed();

    CurrentRoutingConfig.StopRequested = false;
    RoutingFlags.stopRequested = false;
    shell.BeginRerun();
    ++RoutingRunCounter;
    RoutingRunNumber = RoutingRunCounter;

    const Polar* polar = shell.CurrentPolar();
    RoutingRoute route = shell.Route();
    route.boatScanTimeSteps = AutoLegTimeSteps;
    const RoutingEnvironment env = shell.Environment();
    RoutingEngine engine(CurrentRoutingConfig, *polar, shell.CurrentSails(), env, route, shell.BarrierLines(), r,
                         RoutingFlags, shell.Observer());
    engine.options = RoutingEngineOptions();
    RoutingObserver* observer = shell.Observer();
    // Starts at the point's own leg, with a negative leg index taken as 0. Leg i joins waypoints i
    // and i + 1, so four route points have legs 0 to 2.
    for (int i = std::max(0, int(p.legIndex)); i < routePoints - 1;) {
        RoutingFlags.status = RoutingRunFlags::Found;
        if (!keep) r.legIsochrones.clear();
        const bool arrived = engine.RunIsochroneRouting(p, i, i + 1, keep);
        // Only the first leg can continue kept isochrones; each later leg begins with
        // legIsochrones cleared.
        keep = false;
        if (!arrived) {
            RoutingFlags.active = false;
            if (RoutingFlags.stopRequested) RoutingFlags.status = RoutingRunFlags::Stopped;
            break;
        }
        // Progress is the share of legs done: with four route points and a range of 100, finishing
        // leg 0 sets 33.
        if (observer) observer->ProgressSet(int((i + 1) * std::size_t(observer->ProgressRange()) / (routePoints - 1)));
        if (RoutingFlags.stopRequested) {
            RoutingFlags.active = false;
            RoutingFlags.status = RoutingRunFlags::Stopped;
            break;
        }
        // Without a track there is no point from which the next leg could start.
        if (r.track.empty()) {
            RoutingFlags.active = false;
            break;
        }
        // The end of this leg's track becomes the start of the next leg.
        p = r.track.back();
        // Isochrones of finished legs move on to allIsochrones before the next pass clears them.
        // Those of the last leg stay in legIsochrones, the split that the trimming above relies on
        // in a later rerun.
        if (routePoints >= 3 && i < routePoints - 2)
            for (const auto& isochrone : r.legIsochrones) r.allIsochrones.push_back(isochrone);
        if (i + 1 == routePoints - 1) break;
        ++i;
    }
    r.Changed();

    shell.ProjectStoredRoutingTracks();
    if (!sweeping) AddStoredRouting(RoutingRunInfo(), false);
    SetSweepingFlag(shell, false);
    shell.EndRun(TimeBarsAfterRun::First);
    Reports(shell);
    shell.ProjectRoutingResult();
    EndSound(shell);
}
