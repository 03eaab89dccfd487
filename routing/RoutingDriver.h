#pragma once
// The routing command: one computation, or one per value of a parameter
// sweep, each stored as a routing; the rerun from a point of the last
// result; the resets of the result globals (routing/RoutingState.h).

#include "core/DateTime.h"
#include "core/LonLat.h"
#include "routing/BackgroundRun.h"
#include "routing/RoutingEngine.h"
#include "routing/RoutingRunInfo.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class Polar;
class SailSet;

// The time bars at the end of a run: both shown, both hidden, or the first
// shown and the second left as it is.
enum class TimeBarsAfterRun { Both, Hidden, First };

// What the driver asks of the main window and the data libraries. The
// defaults do nothing; the program's main window fills in every call.
class RoutingShell {
public:
    virtual ~RoutingShell() = default;

    // ---- data ----
    // The polar and sail set of the runs (null: no polar loaded).
    virtual const Polar* CurrentPolar() const = 0;
    virtual const SailSet* CurrentSails() const { return nullptr; }
    // The weather, waves, currents, coastline, depth grid and sun of a run.
    virtual RoutingEnvironment Environment() = 0;
    // The same for a run on another thread, while runs on this one and the
    // map's drawing go on; null when the data cannot be read from two
    // threads at once (the runs are then made one after the other here).
    virtual std::unique_ptr<WorkerEnvironment> EnvironmentForWorker() { return nullptr; }
    virtual const std::vector<std::vector<LonLat>>& BarrierLines() = 0;
    // The user route's points and legs.
    virtual RoutingRoute Route() = 0;
    virtual int RoutePointCount() const = 0;
    // Legs of the user route crossing land, as its leg computation counted.
    virtual int LegsOnLand() const { return 0; }
    // Every selected wind, current and wave entry loaded.
    virtual void LoadSelectedWeather() {}
    // The routing coastline at the configured quality; the depth grid loaded
    // when the configuration asks for one.
    virtual void PrepareCoastlineAndDepth() {}
    // The wind library's answer at a point and time (-1 manual, -2 none).
    virtual int WindAt(LonLat, double /*dayCount*/) { return 0; }
    // The departure when none was picked on the options page.
    virtual DateTime DisplayedTime() const { return DateTime(); }

    // ---- sweeps ----
    // Every loaded wind file's intensity factor set, or multiplied.
    virtual void SetWindIntensity(double /*factor*/) {}
    virtual void ScaleWindIntensity(double /*factor*/) {}
    // The saved factors back after ScaleWindIntensity.
    virtual void RestoreWindIntensity() {}
    virtual void SetWindTimeShift(int /*hours*/) {}
    virtual void RestoreWindTimeShift() {}
    virtual void SetCurrentFactor(double /*factor*/) {}
    // Every loaded wind file's second factor (1 in normal use), by which
    // its wind is multiplied on top of its intensity.
    virtual void SetSecondWindFactor(double /*factor*/) {}
    // The polar of that name in the Polars folder made current, with the
    // spline setting applied; false, the polar unchanged, when the name is
    // refused (ComparisonPolarFile) or the file gives no usable polar. The
    // user's own polar again after the comparison.
    virtual bool LoadComparisonPolar(const std::string& /*name*/) { return false; }
    // The folder LoadComparisonPolar takes its files from.
    virtual std::filesystem::path ComparisonPolarsFolder() const { return {}; }
    virtual void LoadDefaultPolar() {}

    // ---- display ----
    // Busy cursor, time bars hidden, view fitted to the route, redraw; the
    // results table's column and the displayed track point reset.
    virtual void BeginRun() {}
    // The same for a rerun: the first time bar hidden, the smooth progress
    // bar at 0, and a complete redraw when RenderAfter is off.
    virtual void BeginRerun() {}
    // The smooth progress bar and the foreground lock.
    virtual void CreateProgress() {}
    // What the computations report while they run (progress, redraws).
    virtual RoutingObserver* Observer() { return nullptr; }
    virtual void SetSweeping(bool) {}
    virtual void ProjectStoredRoutingTracks() {}
    // Time-bar range, routing buttons, displayed time, cursor, progress bar
    // gone, the time bars shown or hidden as asked, lock released.
    virtual void EndRun(TimeBarsAfterRun /*bars*/) {}
    virtual void ProjectRoutingResult() {}
    virtual void UpdateStatusBar() {}
    virtual void RebuildStoredRoutingsPanel() {}
    virtual void ScrollStoredRoutingsPanelToTop() {}
    virtual void Redraw() {}
    virtual void ShowError(const std::wstring& /*caption*/, const std::wstring& /*text*/) {}
    virtual void PlayEndSound() {}
    // The timing report (CHRONO_ROUTING) and the render figures it shows.
    virtual void PrintTimings(const std::string& /*report*/) {}
    virtual double RenderSeconds() const { return 0.0; }
    virtual long long RenderFrames() const { return 0; }
    virtual void ResetRenderTimings() {}
    // The sweep switches cleared by ScanDeselect are saved.
    virtual void SaveSweepSwitches() {}
};

// Settings of the shell the driver reads besides the routing configuration.
struct RoutingDriverOptions {
    bool renderAfter = true;     // Routing/RenderAfter
    double safetyDepth = -10.0;  // Bathymetry/SafetyDepth
    bool chronoRouting = false;  // CHRONO_ROUTING
    bool showClearingPoints = false, showDelaunayAlphaShape = false;
    bool sounds = true;          // Toolbars/Sounds
    bool alwaysVisible = true;   // Toolbars/AlwaysVisible
};

extern RoutingShell* TheRoutingShell;
extern RoutingDriverOptions RoutingDriverSettings;

// The sensitivity variants after a single isochrone routing, and the boat
// sweep (ScanBoats): filled by the routing tools; empty ones run nothing.
// The variants that can are started before the main run (sensitivityAhead)
// and either taken by `sensitivity` or dropped (dropAhead).
struct RoutingSweepHooks {
    std::function<void()> sensitivity;
    std::function<void()> boats;
    std::function<void()> sensitivityAhead;
    std::function<void()> dropAhead;
};
extern RoutingSweepHooks RoutingSweeps;

// The values in effect of a run that varies nothing: Power, factors 100,
// lags and shift 0.
void NeutralValuesInEffect(RoutingConfig& c);

// One computation of the method of the configuration (0 passage, 1 passage
// along the route, 2 isochrone routing) from DepartureTime into the result
// globals, with the values in effect as they are. An isochrone routing runs
// on a thread of its own when the shell gives it an environment, this
// thread drawing its isochrones meanwhile.
void RunComputation();
// The engine's options from RoutingDriverSettings.
RoutingEngine::Options RoutingEngineOptions();
// Runs may go on other threads: no setting asks for the console figures
// or the pruning's diagnostics, which all runs share.
bool RoutingWorkersAllowed();

// The routing command: false when a check refused the run, true after runs
// were made (whatever their outcome).
bool ExecuteRouting();
// Computes again from pool point `selected` (none outside the pool).
void RerunRouting(std::int64_t selected);
// Every result global emptied, the run state reset.
void ClearRoutingResults();
// The per-run reset of a sweep: the reject counters and the status add up.
void ResetRoutingStatistics();
RoutingRunInfo MakeRoutingRunInfo(std::int32_t powerPercent, const Polar* polar, std::int32_t windFactorPercent,
                                  std::int32_t windLagHours, std::int32_t currentFactorPercent,
                                  std::int32_t currentLagHours, std::int32_t startShiftHours, double ratingFactor);
