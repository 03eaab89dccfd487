#include <gtest/gtest.h>

#include <cmath>

#include "EngineHarness.h"
#include "core/Bearings.h"

TEST(Passage, SimulatedAlongTheRoute)
{
    const UniformWind wind(0, 12);
    const LonLat a{-3, 47}, b = Towards(a, 90, 12), c = Towards(b, 60, 8);
    for (bool exact : {false, true}) {
        EngineHarness h;
        h.env.wind = &wind;
        h.config.Timestep = 30;
        h.SetRoute({a, b, c});
        RoutingEngine& e = h.Engine();
        if (exact)
            e.SimulateRoutePassageEsc(h.departure);
        else
            e.SimulatePassage(h.departure);
        const auto& track = h.results.track;
        ASSERT_GE(track.size(), 5u) << exact;
        EXPECT_EQ(h.flags.status.load(), RoutingRunFlags::Found) << exact;
        EXPECT_EQ(track.back().timeStep, 0);
        EXPECT_NEAR(GreatCircleDistance(track.back().position.lon, track.back().position.lat, c.lon, c.lat), 0, 50)
            << exact;
        double sum = 0;
        for (size_t i = 0; i + 1 < track.size(); ++i) sum += track[i].stepDistance;
        EXPECT_NEAR(track[track.size() - 2].cumulativeDistance, sum, 1) << exact;
        if (exact) {
            // Every step on its leg: course over ground within half a degree
            // of the bearing to the waypoint it heads for.
            for (size_t i = 0; i + 1 < track.size(); ++i) {
                const auto& p = track[i];
                const LonLat w = p.targetIndex == 1 ? b : c;
                const double bearing = InitialBearing(p.previousPosition.lon, p.previousPosition.lat, w.lon, w.lat);
                EXPECT_LT(AngleDifference(p.courseOverGround, bearing), 0.5) << i;
            }
        }
    }

    // A cross current: the exact passage steers up-current and stays on the leg.
    EngineHarness h;
    const UniformCurrent current(0, 1.5);
    h.env.wind = &wind;
    h.env.currents = &current;
    h.SetRoute({a, b});
    h.Engine().SimulateRoutePassageEsc(h.departure);
    ASSERT_GE(h.results.track.size(), 3u);
    for (size_t i = 0; i + 1 < h.results.track.size(); ++i) {
        const auto& p = h.results.track[i];
        EXPECT_LT(AngleDifference(p.courseOverGround, InitialBearing(p.previousPosition.lon, p.previousPosition.lat,
                                                                     b.lon, b.lat)),
                  0.5);
        EXPECT_GT(p.heading, 90);  // steering south of east against the north-going set
    }

    // An iteration limit ends a long passage.
    EngineHarness l;
    l.env.wind = &wind;
    l.config.MaxIterations = 10;
    l.SetRoute({a, Towards(a, 90, 300)});
    l.Engine().SimulatePassage(l.departure);
    EXPECT_EQ(l.results.track.size(), 11u);
    EXPECT_EQ(l.results.rejects.iterationLimit, 1);
    EXPECT_EQ(l.flags.status.load(), RoutingRunFlags::Failed);
}

TEST(Passage, StopsOnARefusedStep)
{
    const UniformWind wind(0, 12);
    const LonLat a{-3, 47}, b = Towards(a, 270, 40);
    const LandWestOf land(-3.2f);  // an hour at 6 kn is about 0.15 degrees here
    EngineHarness h;
    h.env.wind = &wind;
    h.env.coastline = &land;
    h.SetRoute({a, b});
    h.Engine().SimulatePassage(h.departure);
    EXPECT_FALSE(h.flags.active.load());
    EXPECT_EQ(h.flags.status.load(), RoutingRunFlags::Failed);
    EXPECT_EQ(h.results.rejects.land, 1);
    ASSERT_FALSE(h.results.track.empty());  // the steps made, and the final point
    EXPECT_EQ(h.results.track.back().timeStep, 0);
    for (const auto& p : h.results.track) EXPECT_GE(p.position.lon, -3.2f);
}
