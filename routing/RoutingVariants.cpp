/*
 * Repeats a routing with varied boat power, wind strength or wind timing, and compares several
 * boats over one route. Each variation is put into the shared configuration and the run goes
 * through the shared results, which are emptied first and stored afterwards. The two power
 * variants can be computed in the background: StartSensitivityRuns launches them on private
 * copies, and RunRoutingSweeps later takes them over or runs them itself. Variants are numbered 0
 * and 1 for power, 2 and 3 for wind strength, 4 and 5 for wind lag, the lower value first.
 */
#include "routing/RoutingVariants.h"

#include "core/FileNames.h"
#include "core/RoutingConfig.h"
#include "routing/Polar.h"
#include "routing/RoutingDriver.h"
#include "routing/RoutingMath.h"
#include "routing/RoutingServices.h"
#include "routing/RoutingState.h"
#include "routing/StoredRoutings.h"
#include "shellstate/ShellState.h"

#include <algorithm>
#include <cfloat>
#include <memory>
#include <system_error>
#include <vector>

std::vector<double> AutoLegTimeSteps;

namespace {

bool Stopped() { return RoutingFlags.status.load() == RoutingRunFlags::Stopped; }

// The sweep title follows the values of the run in progress.
void ShowSweepValues(const RoutingConfig& c)
{
    SweepTitle.runCounter = SweepRunIndex;
    SweepTitle.power = c.PowerInEffect;
    SweepTitle.windIntensity = c.WindFactorInEffect;
    SweepTitle.windLag = c.WindLagInEffect;
    SweepTitle.currentIntensity = c.CurrentFactorInEffect;
    SweepTitle.currentLag = c.CurrentLagInEffect;
    SweepTitle.startShift = c.StartShiftInEffect;
}

// One sensitivity run, its track kept as variant k of the last stored
// routing. A run that makes no track stores none (not the one before it).
void RunVariant(int k)
{
    ResetRoutingStatistics();
    CurrentRoutingResults.isochroneEdges.clear();
    CurrentRoutingResults.track.clear();
    CurrentRoutingResults.Changed();
    ShowSweepValues(CurrentRoutingConfig);
    RunComputation();
    StoreSensitivityTrack(k);
}

// The boat-speed test's two runs started with the main one, in the order
// of the test; empty when they were not (or were dropped).
struct AheadVariant {
    int k;
    std::unique_ptr<BackgroundRun> run;
};
// Holds both runs or none once StartSensitivityRuns returns. Each entry owns its run, so clearing
// the list destroys them.
std::vector<AheadVariant> ahead;

int TestPower(const RoutingConfig& c, int k)
{
    const int d = c.TestSensitivityPolarDelta;
    // Variant 0 is the lower power and the fraction is cut off: power 85 with a delta of 10 gives
    // 76 (from 76.5) and 93 (from 93.5). The background runs and the sweep both use this function,
    // so their powers agree.
    return int((k == 0 ? 100 - d : 100 + d) * c.Power * 0.01);
}

// A reject counter added to the struct needs a line here, or the background runs' share of it is
// lost.
void Add(RoutingRejectCounters& to, const RoutingRejectCounters& from)
{
    to.noData += from.noData;
    to.land += from.land;
    to.barrier += from.barrier;
    to.windAbove += from.windAbove;
    to.windBelow += from.windBelow;
    to.storm += from.storm;
    to.waveHeight += from.waveHeight;
    to.wavePeriod += from.wavePeriod;
    to.waveAngle += from.waveAngle;
    to.tooShallow += from.tooShallow;
    to.outsideEllipse += from.outsideEllipse;
    to.iterationLimit += from.iterationLimit;
}

// Variant k's run started beside the main one, taken as RunVariant would
// have left everything: its results current (the reject counters adding
// up), its flags those of the routing, its track stored. An Escape while
// it ran stops the test as it would here.
void TakeVariant(RoutingShell& shell, AheadVariant& v)
{
    ResetRoutingStatistics();
    CurrentRoutingResults.isochroneEdges.clear();
    CurrentRoutingResults.track.clear();
    CurrentRoutingResults.Changed();
    // Reads the shared configuration, so the caller must have set the variant's power there even
    // though the run already has its own copy.
    ShowSweepValues(CurrentRoutingConfig);
    RoutingFlags.active = true;
    RoutingFlags.status = RoutingRunFlags::Found;
    v.run->Follow(shell.Observer(), nullptr);
    // The counters are saved and summed before the assignment below overwrites them: 5 land
    // rejects here and 3 in the run make 8.
    RoutingRejectCounters rejects = CurrentRoutingResults.rejects;
    Add(rejects, v.run->results.rejects);
    // The run's results are moved out and must not be read again; only its flags are used after
    // this.
    CurrentRoutingResults = std::move(v.run->results);
    CurrentRoutingResults.rejects = rejects;
    CurrentRoutingResults.Changed();
    RoutingFlags.active = v.run->flags.active.load();
    RoutingFlags.status = v.run->flags.status.load();
    // The shared stop request outranks the status the run ended with, so that Stopped() is true
    // for the sweep even if the run had finished.
    if (RoutingFlags.stopRequested.load()) {
        RoutingFlags.active = false;
        RoutingFlags.status = RoutingRunFlags::Stopped;
    }
    StoreSensitivityTrack(v.k);
}

}  // namespace

void StartSensitivityRuns()
{
    // Starting from an empty list makes the count at the end speak for this call's runs alone.
    DropSensitivityRuns();
    RoutingShell* shell = TheRoutingShell;
    const RoutingConfig& c = CurrentRoutingConfig;
    if (!shell || c.Method != 2 || !c.TestSensitivityPolar || !RoutingWorkersAllowed()) return;
    const Polar* polar = shell->CurrentPolar();
    if (!polar) return;
    const RoutingRoute route = shell->Route();
    RoutingObserver* observer = shell->Observer();
    const int range = observer ? observer->ProgressRange() : 100;
    for (int k : {0, 1}) {
        std::unique_ptr<WorkerEnvironment> env = shell->EnvironmentForWorker();
        if (!env) break;
        // The test power goes into a copy, which leaves the configuration the main run reads
        // unchanged.
        RoutingConfig config = c;
        config.PowerInEffect = TestPower(c, k);
        auto run = std::make_unique<BackgroundRun>(std::move(env), config, *polar, shell->CurrentSails(), route,
                                                   shell->BarrierLines(), RoutingEngineOptions(), DepartureTime, range,
                                                   nullptr, &RoutingFlags.stopRequested);
        // As ResetRoutingStatistics leaves the results for a run.
        auto& s = run->results.statistics;
        // The values are (minimum, maximum) pairs: a minimum begins at DBL_MAX so that the first
        // smaller value replaces it, a maximum begins at 0.
        for (std::size_t i = 0; i < s.size(); i += 2) s[i] = DBL_MAX, s[i + 1] = 0.0;
        run->ownFlags.active = true;
        run->ownFlags.status = RoutingRunFlags::Found;
        if (!run->Start()) break;
        ahead.push_back({k, std::move(run)});
    }
    // The sweep takes the pair as a whole, so a single run, left by a break above, is discarded.
    if (ahead.size() != 2) DropSensitivityRuns();
}

void DropSensitivityRuns() { ahead.clear(); }

std::filesystem::path ComparisonPolarFile(const std::filesystem::path& polarsFolder, const std::string& name)
{
    // The name is checked before it is joined, because the path operator / drops the folder when
    // its right side is absolute.
    if (!IsBareFileName(name)) return {};
    std::filesystem::path path = polarsFolder / (name + ".pol");
    // With an error code the file test does not throw; a file that can't be examined gives the
    // empty path like a missing one.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return {};
    return path;
}

void RunRoutingSweeps()
{
    RoutingShell* shell = TheRoutingShell;
    RoutingConfig& c = CurrentRoutingConfig;
    if (!shell || !(c.TestSensitivityPolar || c.TestSensitivityWindIntensity || c.TestSensitivityWindLag)) return;
    SweepRunIndex = -1;

    if (c.TestSensitivityPolar) {
        // The runs started with the main one are taken unless it was stopped.
        const bool started = ahead.size() == 2 && !Stopped() && !RoutingFlags.stopRequested.load();
        if (!started) DropSensitivityRuns();
        // Set even when the finished run is taken, because the sweep title is filled from this
        // value.
        c.PowerInEffect = TestPower(c, 0);
        started ? TakeVariant(*shell, ahead[0]) : RunVariant(0);
        // The power comes back before any return, Escape or not.
        const bool stopped = Stopped();
        if (!stopped) {
            c.PowerInEffect = TestPower(c, 1);
            started ? TakeVariant(*shell, ahead[1]) : RunVariant(1);
        }
        DropSensitivityRuns();
        c.PowerInEffect = c.Power;
        if (stopped || Stopped()) return;
    }

    if (c.TestSensitivityWindIntensity) {
        const int d = c.TestSensitivityWindIntensityDelta;
        for (int k : {2, 3}) {
            const int percent = k == 2 ? 100 - d : 100 + d;
            // A delta of 20 gives factors 0.8 and 1.2. The shell's factor and the value in effect
            // are set together and both return to neutral before the stop test, so an Escape
            // leaves no altered wind behind.
            shell->SetSecondWindFactor(percent * 0.01);
            c.WindFactorInEffect = percent;
            RunVariant(k);
            shell->SetSecondWindFactor(1.0);
            c.WindFactorInEffect = 100;
            if (Stopped()) return;
        }
    }

    if (c.TestSensitivityWindLag) {
        const int d = c.TestSensitivityWindLagDelta;
        const bool manual = c.UniqueWind;  // the manual wind has no time steps to shift
        for (int k : {4, 5}) {
            const int shift = k == 4 ? -d : d;
            c.WindLagInEffect = shift;
            // With the manual wind the run still takes place, but only the lag value in effect
            // changes.
            if (!manual) shell->SetWindTimeShift(shift);
            RunVariant(k);
            // Undone before the stop test, so the early return can't leave the wind times shifted.
            if (!manual) shell->RestoreWindTimeShift();
            if (Stopped()) return;
        }
    }
}

namespace {

// A boat's step (seconds) for a leg it would sail in u seconds at a
// twentieth of its length (times the route's stretch factor).
double StepForLegTime(double u)
{
    // Each limit is exclusive: u = 299 gives a step of 300 and u = 300 already gives 600. The two
    // tables are read by the same index and must stay equally long.
    static constexpr double limits[] = {25, 50, 150, 300, 600, 900, 1800, 3600};
    static constexpr double steps[] = {60, 120, 180, 300, 600, 900, 1800, 3600};
    for (std::size_t i = 0; i < std::size(limits); ++i)
        if (u < limits[i])
            return steps[i];
    // From one hour to under three, u is cut down to whole hours: 7000 gives 3600 and 9000 gives
    // 7200. Anything longer, or an infinite u, gets six hours.
    if (u < 10800)
        return double(int(u / 3600) * 3600);
    return 21600;
}

double QualityFactor(int quality)
{
    // A higher quality shortens the step; 3 is neutral, as is a value outside 0 to 6.
    static constexpr double factors[] = {1.6, 1.4, 1.2, 1, 0.8, 0.6, 0.4};
    return quality >= 0 && quality <= 6 ? factors[quality] : 1.0;
}

} // namespace

// Gives each leg the smallest step that any enabled, usable polar asks for. On false, steps is
// left as the caller had it.
bool ComputeAutoTimeSteps(const RoutingConfig& c, const std::filesystem::path& polarsFolder,
                          const RoutingRoute& route, std::vector<double>& steps)
{
    if (!c.TimestepAuto)
        return false;
    const bool on[] = {c.Polar0, c.Polar1, c.Polar2, c.Polar3};
    const std::string names[] = {c.PolarName0, c.PolarName1, c.PolarName2, c.PolarName3};
    const std::size_t points = route.waypoints.size();
    // The count of points is unsigned, so points - 1 is taken only from two points up. The minimum
    // keeps the loop inside legLengths.
    const std::size_t legs = points < 2 ? 0 : std::min(points - 1, route.legLengths.size());
    std::vector<double> smallest;
    bool any = false;
    for (int i = 0; i < 4; ++i) {
        if (!on[i])
            continue;
        const std::filesystem::path path = ComparisonPolarFile(polarsFolder, names[i]);
        if (path.empty())
            continue;
        const Polar polar(path, c.SplineInterpolation);
        if (!polar.Usable())
            continue;
        const double speed = polar.weightedSpeed * routing::KnotsToMs;
        // Filled at the first usable polar. The start value lies above every possible step, the
        // largest being 21600 * 1.6 = 34560.
        if (!any)
            smallest.assign(legs, 100000.0);
        any = true;
        for (std::size_t j = 0; j < legs; ++j) {
            const double length = route.legLengths[j];
            // Shorter legs are stretched toward the longest, at most fourfold: with a longest leg
            // of 20000 m, a leg of 10000 m gets 2 and one of 2000 m gets 4, not 10. A single leg
            // has nothing to be measured against and gets 1.
            const double f = points <= 2 ? 1.0 : std::clamp(route.longestLeg / length, 1.0, 4.0);
            // For 10000 m, f = 2 and 5 m/s, u is about 200 s, which gives a step of 300; quality 4
            // then makes it 240. The factor keeps its single-precision value, slightly above 0.05.
            const double u = length * f * double(0.05f) / speed;
            smallest[j] = std::min(smallest[j], StepForLegTime(u) * QualityFactor(c.Quality));
        }
    }
    if (any)
        steps = std::move(smallest);
    return any;
}

void RunPolarComparison()
{
    RoutingShell* shell = TheRoutingShell;
    if (!shell) return;
    RoutingConfig& c = CurrentRoutingConfig;
    SweepRunIndex = -1;
    NeutralValuesInEffect(c);
    // Done once before the loop and over all enabled polars, so the steps don't depend on which
    // boat is running.
    ComputeAutoTimeSteps(c, shell->ComparisonPolarsFolder(), shell->Route(), AutoLegTimeSteps);
    const bool on[] = {c.Polar0, c.Polar1, c.Polar2, c.Polar3};
    const std::string names[] = {c.PolarName0, c.PolarName1, c.PolarName2, c.PolarName3};
    const double ratings[] = {c.IRC0, c.IRC1, c.IRC2, c.IRC3};
    for (int i = 0; i < 4; ++i) {
        // A polar that is off or fails to load is skipped before the run counter moves, so it uses
        // up no number.
        if (!on[i] || !shell->LoadComparisonPolar(names[i])) continue;
        SweepTitle.polarName = names[i];
        ResetRoutingStatistics();
        CurrentRoutingResults.isochroneEdges.clear();
        CurrentRoutingResults.track.clear();
        CurrentRoutingResults.Changed();
        ++RoutingRunCounter;
        RoutingRunNumber = RoutingRunCounter;
        ShowSweepValues(c);
        RunComputation();
        // The configuration has one set of values in effect for all boats; what differs per entry
        // is the loaded polar and the rating at the same index.
        AddStoredRouting(MakeRoutingRunInfo(c.PowerInEffect, shell->CurrentPolar(), c.WindFactorInEffect,
                                            c.WindLagInEffect, c.CurrentFactorInEffect, c.CurrentLagInEffect,
                                            c.StartShiftInEffect, ratings[i]),
                         true);
        // Escape leaves the compared polar current.
        if (Stopped()) return;
    }
    // Reached when no run was stopped, also when no polar was enabled or loaded.
    shell->LoadDefaultPolar();
}
