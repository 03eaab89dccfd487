#include <gtest/gtest.h>

#include <set>

#include "EngineHarness.h"
#include "core/PolygonTests.h"
#include "routing/RhumbLines.h"

TEST(IsochroneRun, AutomaticTimeStep)
{
    // Weighted speed 6 kn (every speed 6 kn), power 100.
    const LonLat a{-3, 47};
    const struct {
        int quality;
        std::vector<double> legMiles;
        int leg;
        double seconds;
    } cases[] = {
        {3, {30}, 0, 600},    // w = 55560 / (30 x 3.0874) = 599.9 s
        {0, {30}, 0, 1500},   // x 3: 1799.7 s
        {9, {30}, 0, 600},    // out of range acts as 3
        {3, {700}, 0, 10800}, // more than 100 hours
        {3, {10, 40}, 0, 600},   // the short leg x 4: 799.8 s
        {3, {10, 40}, 1, 600},   // 799.8 s
        {0, {10, 40}, 0, 1800},  // 2399.4 s
    };
    for (const auto& c : cases) {
        EngineHarness h(ConstantPolarText(6));
        ASSERT_NEAR(h.polar->weightedSpeed, 6, 1e-9);
        h.config.Quality = c.quality;
        std::vector<LonLat> points{a};
        for (double miles : c.legMiles) points.push_back(Towards(points.back(), 90, miles));
        h.SetRoute(points);
        EXPECT_EQ(h.Engine().LegTimeStep(c.leg), c.seconds) << c.quality << " leg " << c.leg;
    }
    EngineHarness h(ConstantPolarText(6));
    h.config.TimestepAuto = false;
    h.config.Timestep = 45;
    h.SetRoute({a, Towards(a, 0, 30)});
    EXPECT_EQ(h.Engine().LegTimeStep(0), 2700);
    h.config.ScanBoats = true;
    h.route.boatScanTimeSteps = {1234};
    EXPECT_EQ(h.Engine().LegTimeStep(0), 1234);

    EXPECT_EQ(RoutingEngine::PruneDistanceFor(60, 1), 0.0001);
    EXPECT_EQ(RoutingEngine::PruneDistanceFor(1e7, 10), 0.1);
    EXPECT_NEAR(RoutingEngine::PruneDistanceFor(600, 6), 600 * 1e-7 * Kn * 6, 1e-15);
}

TEST(IsochroneRun, ThreeLegsInOneRun)
{
    EngineHarness h;
    const UniformWind wind(250, 14);
    h.env.wind = &wind;
    h.config.TackDuration = 30;
    const LonLat a{-3, 47}, b = Towards(a, 0, 15), c = Towards(b, 120, 12), d = Towards(c, 200, 10);
    h.SetRoute({a, b, c, d});
    RoutingEngine& e = h.Engine();
    e.RunRoutingOverRoute(h.departure);
    const auto& track = h.results.track;
    ASSERT_GE(track.size(), 4u);
    EXPECT_EQ(h.flags.status.load(), RoutingRunFlags::Found);
    EXPECT_TRUE(h.flags.active.load());
    EXPECT_EQ(track.front().startTime.dayCount, h.departure.dayCount);
    EXPECT_EQ(track.front().previousPosition.lon, a.lon);
    // The track passes every waypoint and ends on the last with a zero step.
    for (const LonLat& w : {b, c})
        EXPECT_TRUE(std::any_of(track.begin(), track.end(), [&](const RoutingPoint& p) {
            return p.arrived && GreatCircleDistance(p.position.lon, p.position.lat, w.lon, w.lat) < 50;
        }));
    EXPECT_EQ(track.back().timeStep, 0);
    EXPECT_NEAR(GreatCircleDistance(track.back().position.lon, track.back().position.lat, d.lon, d.lat), 0, 50);
    for (size_t i = 1; i < track.size(); ++i) {
        EXPECT_GE(track[i].time.dayCount, track[i - 1].time.dayCount);
        EXPECT_EQ(track[i].previousPosition.lon, track[i - 1].position.lon);
    }
    // Isochrone numbers run on over the legs; the last leg's stay in legIsochrones.
    std::set<int> numbers;
    for (const auto* list : {&h.results.allIsochrones, &h.results.legIsochrones})
        for (const auto& iso : *list) {
            ASSERT_FALSE(iso.empty());
            EXPECT_TRUE(numbers.insert(iso.front().isochroneNumber).second);
        }
    EXPECT_EQ(int(numbers.size()), *numbers.rbegin() + 1);
    // The pool's parent links lead back to the departure.
    for (size_t i = 1; i < h.results.pool.size(); ++i) {
        EXPECT_EQ(h.results.pool[i].poolIndex, int(i));
        EXPECT_LT(h.results.pool[i].parentIndex, int(i));
    }
}

TEST(IsochroneRun, CoastsStopsAndKeptIsochrones)
{
    // Land west of the start: no point of the track goes there.
    EngineHarness h;
    const UniformWind wind(0, 12);
    const LandWestOf land(-3.02f);
    h.env.wind = &wind;
    h.env.coastline = &land;
    const LonLat a{-3, 47}, b = Towards(a, 350, 20);
    h.SetRoute({a, b});
    h.Engine().RunRoutingOverRoute(h.departure);
    ASSERT_FALSE(h.results.track.empty());
    EXPECT_GT(h.results.rejects.land, 0);
    for (const auto& p : h.results.track) EXPECT_GE(p.position.lon, -3.02f);

    // A stop request ends the run at the next isochrone.
    EngineHarness s;
    s.env.wind = &wind;
    s.SetRoute({a, b});
    s.flags.stopRequested = true;
    s.Engine().RunRoutingOverRoute(s.departure);
    EXPECT_EQ(s.flags.status.load(), RoutingRunFlags::Stopped);
    EXPECT_FALSE(s.flags.active.load());
    EXPECT_EQ(s.results.legIsochrones.size(), 1u);

    // The isochrones of an earlier run stay when the caller asks.
    EngineHarness k;
    k.env.wind = &wind;
    k.SetRoute({a, b});
    RoutingEngine& e = k.Engine();
    e.RunRoutingOverRoute(k.departure);
    const size_t before = k.results.legIsochrones.size();
    RoutingPoint start = k.results.pool[0];
    e.RunIsochroneRouting(start, 0, 1, true);
    EXPECT_GT(k.results.legIsochrones.size(), before);
    e.RunIsochroneRouting(start, 0, 1, false);
    EXPECT_EQ(k.results.legIsochrones.size(), before);
}

// A square rock: a step crossing one of its sides crosses land.
class Rock : public RoutingCoastline {
public:
    Rock(LonLat centre, double halfSideMiles)
    {
        for (double bearing : {45, 135, 225, 315})
            corners_.push_back(Towards(centre, bearing, halfSideMiles * std::sqrt(2.0)));
    }
    bool CrossesLand(const RoutingPoint& step) const override
    {
        for (size_t i = 0; i < corners_.size(); ++i)
            if (SegmentsIntersect(step.previousPosition, step.position, corners_[i], corners_[(i + 1) % 4])) return true;
        return false;
    }

private:
    std::vector<LonLat> corners_;
};

TEST(IsochroneRun, ArrivalReportedFoundThoughSomeApproachesCrossLand)
{
    // A rock off the waypoint refuses the approaches from beyond it; the
    // boat still gets there from the other side, and the run says so.
    EngineHarness h;
    const UniformWind wind(0, 12);
    h.env.wind = &wind;
    const LonLat a{-3, 47}, b = Towards(a, 90, 20);
    const Rock rock(Towards(b, 225, 1.2), 0.4);
    h.env.coastline = &rock;
    h.SetRoute({a, b});
    h.Engine().RunRoutingOverRoute(h.departure);
    const auto& track = h.results.track;
    ASSERT_FALSE(track.empty());
    EXPECT_LT(GreatCircleDistance(track.back().position.lon, track.back().position.lat, b.lon, b.lat), 50);
    EXPECT_GT(h.results.rejects.land, 0);
    EXPECT_EQ(h.flags.status.load(), RoutingRunFlags::Found);
    EXPECT_TRUE(h.flags.active.load());
}

TEST(IsochroneRun, AWaypointNoApproachReachesIsALegNotMade)
{
    // A rock on the waypoint: the fronts come within a step of it, but
    // every approach ends on the rock. Neither the router nor the passage
    // says it got there, and the leg after it is not sailed.
    const UniformWind wind(0, 12);
    const LonLat a{-3, 47}, b = Towards(a, 90, 20), c = Towards(b, 0, 10);
    const Rock rock(b, 0.3);
    for (bool passage : {false, true}) {
        EngineHarness h;
        h.env.wind = &wind;
        h.env.coastline = &rock;
        h.SetRoute({a, b, c});
        RoutingEngine& e = h.Engine();
        if (passage)
            e.SimulatePassage(h.departure);
        else
            e.RunRoutingOverRoute(h.departure);
        EXPECT_EQ(h.flags.status.load(), RoutingRunFlags::Failed) << "passage " << passage;
        EXPECT_FALSE(h.flags.active.load()) << "passage " << passage;
        EXPECT_GT(h.results.rejects.land, 0) << "passage " << passage;
        for (const auto& p : h.results.track) {
            EXPECT_FALSE(p.arrived) << "passage " << passage;
            EXPECT_GT(GreatCircleDistance(p.position.lon, p.position.lat, c.lon, c.lat), 5000) << "passage " << passage;
        }
    }
}

TEST(IsochroneRun, BecalmedFrontStopsWithItsMessage)
{
    // 3 kt is under the polar's lowest column (4 kt) and the engine is off:
    // every candidate stays where its parent is, or drifts with the current
    // alone. The run stops at once and says why, instead of piling 51 more
    // points on each spot at every isochrone.
    const UniformWind calm(0, 3);
    for (double currentKnots : {0.0, 1.0}) {
        EngineHarness h;
        const UniformCurrent current(45, currentKnots);
        h.env.wind = &calm;
        if (currentKnots > 0) h.env.currents = &current;
        const LonLat a{-3, 47};
        h.SetRoute({a, Towards(a, 90, 20)});
        h.Engine().RunRoutingOverRoute(h.departure);
        EXPECT_FALSE(h.flags.active.load()) << currentKnots;
        EXPECT_EQ(h.flags.status.load(), RoutingRunFlags::Failed) << currentKnots;
        EXPECT_GT(h.results.rejects.windBelow, 0) << currentKnots;
        EXPECT_LT(h.results.pool.size(), 10u) << currentKnots;
        EXPECT_LT(h.results.boatStepCount, 1000) << currentKnots;
    }
}

namespace {

// Wind that asks the run to stop after a number of readings, as the
// Escape watcher would from its thread.
class StoppingWind : public RoutingWind {
public:
    StoppingWind(RoutingRunFlags& flags, int readings) : flags_(flags), left_(readings) {}
    int WeatherAt(float, float, double, const RoutingConfig&, RoutingWeatherSample& sample) const override
    {
        if (flags_.stopRequested) ++afterStop;
        if (--left_ == 0) flags_.stopRequested = true;
        sample.windDirection = 0;
        sample.windSpeed = 12;
        return 0;
    }
    bool HasWeatherAt(float, float, const RoutingConfig&, double) const override { return true; }
    mutable int afterStop = 0;

private:
    RoutingRunFlags& flags_;
    mutable int left_;
};

}  // namespace

TEST(IsochroneRun, StopsWithinTheFanItIsAskedIn)
{
    // The stop comes in the middle of an isochrone's fans: the run makes no
    // further fan (one reading per parent) and drops the half-made isochrone.
    EngineHarness h;
    const StoppingWind wind(h.flags, 40);
    h.env.wind = &wind;
    const LonLat a{-3, 47};
    h.SetRoute({a, Towards(a, 10, 60)});
    h.Engine().RunRoutingOverRoute(h.departure);
    EXPECT_EQ(h.flags.status.load(), RoutingRunFlags::Stopped);
    EXPECT_FALSE(h.flags.active.load());
    EXPECT_LE(wind.afterStop, 1);  // the final point of the track, at most
    size_t pooled = 1;
    for (const auto& isochrone : h.results.legIsochrones) pooled += isochrone.size();
    EXPECT_EQ(h.results.pool.size(), pooled);
}

TEST(IsochroneRun, EngineFlagOnlyWhenTheBoatMayMotor)
{
    // 10-minute steps in 10 kt from 270, on the first 20 miles of the
    // program run's route from (47 N, 6 W) to (46 N, 8 W): close-hauled,
    // the boat motors straight in once it may, and never when it may not.
    const UniformWind wind(270, 10);
    const LonLat a{-6, 47};
    double course = 0, length = 0;
    routing::RhumbCourse(a, LonLat{-8, 46}, course, length);
    const LonLat b = Towards(a, course, 20);
    for (const bool motoring : {false, true}) {
        EngineHarness h;
        h.config.Engine = motoring;
        h.config.TimestepAuto = false;
        h.config.Timestep = 10;
        h.config.Ellipse = false;
        h.env.wind = &wind;
        h.SetRoute({a, b});
        h.Engine().RunRoutingOverRoute(h.departure);
        ASSERT_EQ(h.flags.status.load(), RoutingRunFlags::Found) << motoring;
        ASSERT_FALSE(h.results.track.empty());
        int underEngine = 0;
        for (const auto& p : h.results.track) underEngine += p.engineOn ? 1 : 0;
        if (motoring)
            EXPECT_GT(underEngine, 0) << "slow steps are motored when the engine is allowed";
        else
            EXPECT_EQ(underEngine, 0) << "no step is motored without the engine";
        EXPECT_EQ(h.results.track.back().engineTime > 0, motoring);
    }
}
