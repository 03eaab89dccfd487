// The routing with the boat-speed test, its runs made on threads of their
// own while this one draws, against the same routing made one run after
// the other here: the same main track and ETA, the same variants, the same
// state left for the map, the panel and the failure report, and the same
// progress calls; what each redraw is shown holds together; Escape stops
// the threads' runs as it stops the runs made here.
#include "EngineHarness.h"

#include "core/LanguageTable.h"
#include "core/RoutingConfig.h"
#include "navobjects/Route.h"
#include "routing/RoutingDriver.h"
#include "routing/RoutingState.h"
#include "routing/RoutingVariants.h"
#include "routing/StoredRoutings.h"
#include "shellstate/ShellState.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

namespace {

// A wind that veers and freshens with time and with latitude, so that the
// boat's speed changes the way it takes.
class VeeringWind : public RoutingWind {
public:
    // The wind depends only on the time since firstDay and on the latitude, with no stored state
    // that changes, so separate copies built with the same day give the same answers in whatever
    // order they are asked.
    explicit VeeringWind(double firstDay) : firstDay_(firstDay) {}
    int WeatherAt(float, float lat, double day, const RoutingConfig&, RoutingWeatherSample& s) const override
    {
        const double hours = (day - firstDay_) * 24;
        // At latitude 44 the wind is 250 at departure and 274 six hours later. The added 360 keeps
        // the value positive farther south: at latitude 35 the departure value would be 250 - 270
        // = -20, and becomes 340.
        s.windDirection = std::fmod(250 + hours * 4 + (lat - 44) * 30 + 360, 360);
        s.windSpeed = 12 + 4 * std::sin(hours / 5) + (lat - 44) * 3;
        return 0;
    }
    bool HasWeatherAt(float, float, const RoutingConfig&, double) const override { return true; }

private:
    double firstDay_;
};

// Owns the wind and the coastline that its env points to. The pointers aim into this very object,
// so a copy would still refer to the original's members; build a new one for each user instead.
struct OwnEnvironment : WorkerEnvironment {
    OwnEnvironment(double firstDay, float landWest) : wind(firstDay), land(landWest)
    {
        env.wind = &wind;
        env.coastline = &land;
    }
    VeeringWind wind;
    LandWestOf land;
};

// One recorded progress call. The defaulted comparison lets two whole recordings be compared as
// vectors, in order.
struct Call {
    char what;  // s step, p set, z step size
    int value;
    bool operator==(const Call&) const = default;
};

// Stands in for the program around the routing and is its own observer. It supplies the polar,
// environment and route, records the progress calls, and lets a test act in the middle of a run
// through onRedraw and onStep.
class Shell : public RoutingShell, public RoutingObserver {
public:
    // The land begins at longitude -10, just west of the route's westernmost waypoint at -9.9, so
    // that some candidate steps run onto it.
    Shell(bool workers, const DateTime& departure)
        : workers_(workers), departure_(departure), env_(departure.dayCount, -10.0f),
          polar_(CORVANE_SOURCE_DIR "/Data/Polars/First 31.7.pol", true)
    {
    }
    const Polar* CurrentPolar() const override { return &polar_; }
    RoutingEnvironment Environment() override { return env_.env; }
    std::unique_ptr<WorkerEnvironment> EnvironmentForWorker() override
    {
        // Null means that no run can be given to a thread, and the runs are then made one after
        // the other. A worker's environment is built from the same departure and land limit as
        // env_, so both ways of running meet the same conditions.
        return workers_ ? std::make_unique<OwnEnvironment>(departure_.dayCount, -10.0f) : nullptr;
    }
    const std::vector<std::vector<LonLat>>& BarrierLines() override { return barriers_; }
    RoutingRoute Route() override { return RoutingRoute::FromWaypoints(UserRoute.Points, CurrentRoutingConfig); }
    int RoutePointCount() const override { return int(UserRoute.Points.size()); }
    DateTime DisplayedTime() const override { return departure_; }
    RoutingObserver* Observer() override { return this; }

    void Redraw(bool, const DateTime&, int, int, int) override
    {
        ++redraws;
        if (onRedraw) onRedraw();
    }
    void ProgressStep() override
    {
        calls.push_back({'s', 0});
        // The position really moves, because the routing can read it back through
        // ProgressPosition; a bar stuck at 0 could change the calls that follow.
        position += 7;
        if (onStep) onStep();
    }
    void ProgressSet(int p) override
    {
        calls.push_back({'p', p});
        position = p;
    }
    void ProgressSetStepSize(int size) override { calls.push_back({'z', size}); }
    int ProgressPosition() const override { return position; }
    int ProgressRange() const override { return 140; }

    std::vector<Call> calls;
    int position = 0, redraws = 0;
    // Both hooks are optional and are called from inside the routing, so what they set takes
    // effect while it is still running.
    std::function<void()> onRedraw, onStep;

private:
    bool workers_;
    DateTime departure_;
    OwnEnvironment env_;
    Polar polar_;
    std::vector<std::vector<LonLat>> barriers_;
};

// Everything a routing leaves, as it is compared.
struct Outcome {
    // Copies rather than references, since the next call of Route clears the globals they come
    // from.
    std::vector<RoutingPoint> track;
    std::array<std::vector<RoutingPoint>, 6> variants;
    std::size_t stored = 0, pool = 0, isochrones = 0, edges = 0;
    std::array<double, 12> statistics{}, storedStatistics{};
    std::int32_t boatSteps = 0, finishPoolStart = 0, bestArrival = 0;
    RoutingRejectCounters rejects;
    int status = 0, sweepRunIndex = 0, selected = 0, power = 0;
    bool active = false;
    std::vector<Call> calls;
};

class ConcurrentRuns : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(LoadLanguage(CORVANE_SOURCE_DIR, "English"));
        departure.Set(3, 3, 2026, 6, 0, 0, 0);
    }
    void TearDown() override
    {
        TheRoutingShell = nullptr;
        RoutingSweeps = RoutingSweepHooks();
        // A hook set by a test may hold a reference to the Shell of a finished Route call;
        // replacing the services drops it before another test could reach it.
        StoredRoutingShell = StoredRoutingServices();
        RoutingFlags.stopRequested = false;
        UserRoute.Clear();
    }
    // A routing of two legs off Finisterre, the boat-speed test at 85 and 115 %.
    Outcome Route(bool workers, std::function<void(Shell&)> prepare = nullptr)
    {
        RoutingConfig& c = CurrentRoutingConfig;
        // Config, stored routings, counters and hooks are program-wide globals. Each one that an
        // earlier call could have changed is put back here, or the second routing would start from
        // different state than the first and the comparison would mean nothing.
        c = RoutingConfig();
        c.Method = 2;
        c.Quality = 2;
        c.PruningMethod = 1;
        c.CheckOnLand = false;
        c.TestSensitivityPolar = true;
        c.TestSensitivityPolarDelta = 15;
        StoredRoutingList.clear();
        SelectedStoredRouting = -1;
        RoutingRunCounter = RoutingRunNumber = 0;
        DepartureChosen = true;
        DepartureTime = departure;
        // The Escape test calls Route twice, and its first call leaves this request set.
        RoutingFlags.stopRequested = false;
        RoutingSweeps.sensitivity = RunRoutingSweeps;
        RoutingSweeps.sensitivityAhead = StartSensitivityRuns;
        RoutingSweeps.dropAhead = DropSensitivityRuns;
        StoredRoutingShell = StoredRoutingServices();
        UserRoute.Clear();
        UserRoute.Append({-9.5f, 43.0f});
        UserRoute.Append({-9.9f, 44.2f});
        UserRoute.Append({-8.6f, 45.3f});
        // The shell lives on this stack frame, and the global pointer to it is cleared right after
        // the run.
        Shell shell(workers, departure);
        TheRoutingShell = &shell;
        // Runs after the services were reset, or a hook it installs there would be wiped, and
        // before the routing starts.
        if (prepare) prepare(shell);
        ClearRoutingResults();
        EXPECT_TRUE(ExecuteRouting());
        TheRoutingShell = nullptr;

        Outcome o;
        const RoutingResults& r = CurrentRoutingResults;
        o.stored = StoredRoutingList.size();
        // A run stopped before its track was stored leaves the list empty; track and variants then
        // stay empty too.
        if (!StoredRoutingList.empty()) {
            const StoredRouting& e = StoredRoutingList.back();
            o.track = e.track;
            o.variants = e.sensitivityTracks;
            o.storedStatistics = e.statistics;
        }
        o.pool = r.pool.size();
        o.isochrones = r.legIsochrones.size() + r.allIsochrones.size();
        o.edges = r.isochroneEdges.size();
        o.statistics = r.statistics;
        o.boatSteps = r.boatStepCount;
        o.finishPoolStart = r.finishPoolStart;
        o.bestArrival = r.bestArrivalIndex;
        o.rejects = r.rejects;
        o.status = RoutingFlags.status.load();
        o.active = RoutingFlags.active.load();
        o.sweepRunIndex = SweepRunIndex;
        o.selected = SelectedStoredRouting;
        o.power = CurrentRoutingConfig.PowerInEffect;
        o.calls = shell.calls;
        return o;
    }
    // Compares exactly, without a tolerance: both ways of running should do the same arithmetic.
    // Equal pool indices also require that each point took the same place in the pool. The size
    // check returns from this helper before b could be read past its end.
    static void ExpectSameTrack(const std::vector<RoutingPoint>& a, const std::vector<RoutingPoint>& b,
                                const std::string& what)
    {
        ASSERT_EQ(a.size(), b.size()) << what;
        for (std::size_t i = 0; i < a.size(); ++i) {
            EXPECT_EQ(a[i].position.lon, b[i].position.lon) << what << " " << i;
            EXPECT_EQ(a[i].position.lat, b[i].position.lat) << what << " " << i;
            EXPECT_EQ(a[i].time.dayCount, b[i].time.dayCount) << what << " " << i;
            EXPECT_EQ(a[i].poolIndex, b[i].poolIndex) << what << " " << i;
        }
    }
    static double Hours(const std::vector<RoutingPoint>& track)
    {
        // From the start of the first step to the end of the last, in days turned into hours. The
        // track must not be empty.
        return (track.back().time.dayCount - track.front().startTime.dayCount) * 24;
    }

    DateTime departure;
};

TEST_F(ConcurrentRuns, GiveWhatTheRunsMadeHereGive)
{
    const Outcome here = Route(false);
    // These checks make sure that the reference run has something to compare; two empty outcomes
    // would match as well.
    ASSERT_EQ(here.stored, 1u);
    ASSERT_FALSE(here.track.empty());
    ASSERT_FALSE(here.variants[0].empty());
    ASSERT_FALSE(here.variants[1].empty());
    // At 85 % of the speed the trip takes roughly 1 / 0.85 = 1.18 times as long, and at 115 %
    // about 0.87 times. The factor 1.05 leaves room for the changing wind and a different way
    // taken.
    ASSERT_GT(Hours(here.variants[0]), Hours(here.track) * 1.05) << "the slower boat takes longer";
    ASSERT_LT(Hours(here.variants[1]), Hours(here.track) / 1.05);
    ASSERT_GT(here.rejects.land, 0) << "the fixture refuses steps over land";

    // Every redraw of the threads' run is shown a whole state: the fronts'
    // points are in the pool, the track leads back through it.
    int redraws = 0;
    // Once false it stays false, so one broken redraw among many is enough to fail the check after
    // the run.
    bool whole = true;
    const Outcome threads = Route(true, [&](Shell& shell) {
        shell.onRedraw = [&] {
            ++redraws;
            const RoutingResults& r = CurrentRoutingResults;
            for (const auto* isochrones : {&r.legIsochrones, &r.allIsochrones})
                for (const auto& front : *isochrones)
                    for (const RoutingPoint& p : front)
                        whole = whole && p.poolIndex >= 0 && std::size_t(p.poolIndex) < r.pool.size() &&
                                r.pool[std::size_t(p.poolIndex)].position.lon == p.position.lon;
            // A negative index turns into a huge unsigned number here and fails the same
            // comparison.
            for (const RoutingPoint& p : r.track)
                whole = whole && std::size_t(p.poolIndex) < r.pool.size();
        };
    });
    // Without a single redraw, the flag below would still be true and prove nothing.
    EXPECT_GT(redraws, 0);
    EXPECT_TRUE(whole);

    EXPECT_EQ(threads.stored, here.stored);
    ExpectSameTrack(threads.track, here.track, "main track");
    EXPECT_EQ(Hours(threads.track), Hours(here.track)) << "the ETA";
    // All six slots are compared, so a slot filled in one way of running and left empty in the
    // other fails too.
    for (std::size_t k = 0; k < 6; ++k) ExpectSameTrack(threads.variants[k], here.variants[k], "variant " + std::to_string(k));
    EXPECT_EQ(threads.pool, here.pool);
    EXPECT_EQ(threads.isochrones, here.isochrones);
    EXPECT_EQ(threads.edges, here.edges);
    EXPECT_EQ(threads.statistics, here.statistics);
    EXPECT_EQ(threads.storedStatistics, here.storedStatistics);
    EXPECT_EQ(threads.boatSteps, here.boatSteps);
    EXPECT_EQ(threads.finishPoolStart, here.finishPoolStart);
    EXPECT_EQ(threads.bestArrival, here.bestArrival);
    EXPECT_EQ(threads.rejects.land, here.rejects.land) << "the reject counters add up over the runs";
    EXPECT_EQ(threads.rejects.windBelow, here.rejects.windBelow);
    EXPECT_EQ(threads.rejects.outsideEllipse, here.rejects.outsideEllipse);
    EXPECT_EQ(threads.status, here.status);
    EXPECT_EQ(threads.active, here.active);
    EXPECT_EQ(threads.sweepRunIndex, here.sweepRunIndex);
    EXPECT_EQ(threads.selected, here.selected);
    EXPECT_EQ(threads.power, here.power);
    // Kind, value and order of the calls must all agree, although the threads may finish their
    // work at other moments.
    EXPECT_TRUE(threads.calls == here.calls) << "the progress bar moves as it did";
}

// Escape is imitated by setting the stop request from inside a callback, which places the stop at
// a known stage of the routing.
TEST_F(ConcurrentRuns, EscapeStopsThem)
{
    // In the main run: the variants are dropped and the test stops at its
    // first run, as here.
    const Outcome inMain = Route(true, [](Shell& shell) { shell.onRedraw = [] { RoutingFlags.stopRequested = true; }; });
    EXPECT_EQ(inMain.status, int(RoutingRunFlags::Stopped));
    EXPECT_FALSE(inMain.active);
    // Route resets the config only at its start, so this still reads the config of the run just
    // made. The power in effect has to be back at the configured one, not left at a variant's
    // value.
    EXPECT_EQ(inMain.power, CurrentRoutingConfig.Power);
    // Starts at 1, as slot 0 belongs to the first run of the test, at which the stop is noticed.
    for (std::size_t k = 1; k < 6; ++k) EXPECT_TRUE(inMain.variants[k].empty()) << k;

    // In the first variant, taken after the main run was stored: its track
    // is kept, the second is not made.
    const Outcome inVariant = Route(true, [](Shell& shell) {
        // Two hooks in a chain: the step hook is installed only once the panel is rebuilt for the
        // stored main run. Set from the start, it would stop the main run at its first progress
        // step.
        StoredRoutingShell.rebuildPanel = [&shell] {
            shell.onStep = [] { RoutingFlags.stopRequested = true; };
        };
    });
    ASSERT_EQ(inVariant.stored, 1u);
    EXPECT_EQ(inVariant.status, int(RoutingRunFlags::Stopped));
    EXPECT_FALSE(inVariant.active);
    EXPECT_EQ(inVariant.power, CurrentRoutingConfig.Power);
    // The run during which the stop came still delivers its track; the one after it must leave its
    // slot empty.
    EXPECT_FALSE(inVariant.variants[0].empty());
    EXPECT_TRUE(inVariant.variants[1].empty());
}

}  // namespace
