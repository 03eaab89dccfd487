#include <gtest/gtest.h>

#include "EngineHarness.h"
#include "core/Bearings.h"

TEST(FinalApproach, DirectTackPointAndShortenedStep)
{
    EngineHarness h(ConstantPolarText(6));
    const UniformWind wind(0, 12);
    h.env.wind = &wind;
    const LonLat wp{-3.0f, 47.0f};

    const struct {
        const char* name;
        double from;  // bearing from the waypoint to the start
        size_t points;
    } cases[] = {
        {"reaching in", 270, 1},
        {"just west of north", 180.2, 1},  // the course is 0.2, the bearing 359.8 apart: still direct
    };
    for (const auto& c : cases) {
        const LonLat start = Towards(wp, c.from, 2);
        h.SetRoute({start, wp});
        RoutingEngine& e = h.Engine();
        RoutingPoint p = h.StartAt(start);
        p.cumulativeDistance = 1000;
        std::vector<RoutingPoint> out;
        e.FinishLeg(p, 1, 3600, out);
        ASSERT_EQ(out.size(), c.points) << c.name;
        const double d = GreatCircleDistance(start.lon, start.lat, wp.lon, wp.lat);
        EXPECT_TRUE(out[0].arrived);
        EXPECT_NEAR(out[0].stepDistance, d, 0.01) << c.name;  // the rhumb line, a hair longer
        EXPECT_DOUBLE_EQ(out[0].timeStep, out[0].stepDistance / out[0].speedOverGround) << c.name;
        EXPECT_DOUBLE_EQ(out[0].cumulativeDistance, 1000 + out[0].stepDistance);
        EXPECT_NEAR(GreatCircleDistance(out[0].position.lon, out[0].position.lat, wp.lon, wp.lat), 0, 1) << c.name;
        EXPECT_NEAR((out[0].time.dayCount - p.time.dayCount) * 86400, out[0].timeStep, 1e-3);
    }

    // Dead downwind of the waypoint in a beat: a tack point, then the other tack.
    {
        EngineHarness b;
        b.env.wind = &wind;
        const LonLat start = Towards(wp, 180, 2);
        b.SetRoute({start, wp});
        RoutingPoint p = b.StartAt(start);
        std::vector<RoutingPoint> out;
        b.Engine().FinishLeg(p, 1, 3600, out);
        ASSERT_EQ(out.size(), 2u);
        EXPECT_FALSE(out[0].arrived);
        EXPECT_TRUE(out[1].arrived);
        EXPECT_EQ(out[1].startTime.dayCount, out[0].time.dayCount);
        EXPECT_EQ(out[1].previousPosition.lon, out[0].position.lon);
        EXPECT_EQ(out[1].position.lon, wp.lon);
        EXPECT_EQ(out[1].position.lat, wp.lat);
        EXPECT_NE(out[0].tack, out[1].tack);
        EXPECT_NEAR(out[1].cumulativeDistance, out[0].stepDistance + out[1].stepDistance, 1e-6);
        // The tack point lies on the first board's course.
        EXPECT_NEAR(AngleDifference(InitialBearing(start.lon, start.lat, out[0].position.lon, out[0].position.lat),
                                    out[0].courseOverGround),
                    0, 0.05);
    }

    // No way over the ground (no wind, no engine): no approach and no division by zero.
    {
        const UniformWind calm(0, 0);
        EngineHarness c(ConstantPolarText(6));
        c.env.wind = &calm;
        const LonLat start = Towards(wp, 270, 2);
        c.SetRoute({start, wp});
        RoutingPoint p = c.StartAt(start);
        std::vector<RoutingPoint> out;
        c.Engine().FinishLeg(p, 1, 3600, out);
        EXPECT_TRUE(out.empty());
    }
}

TEST(FinalApproach, EveryPointIsWhereItsCourseAndTimeTakeIt)
{
    // Across a current the heading that lays the waypoint is not its
    // bearing: with a drift under 1 degree the approach once ended c sin(drift)
    // short of the waypoint, marked arrived; with more, its last leg was put
    // on the waypoint though its course passed by. Each point now lies where
    // its course over ground and its time carry it, and the last one on the
    // waypoint.
    const LonLat wp{-3.0f, 47.0f};
    const UniformWind wind(0, 12);
    const struct {
        const char* name;
        double from, currentTo, currentKnots;
        size_t points;
    } cases[] = {
        {"reaching in, drift under a degree", 270, 180, 0.05, 1},
        {"reaching in, 8 degrees of drift", 270, 180, 0.8, 1},
        {"beating in across the current", 180, 90, 0.8, 2},
        {"running in with the current on the quarter", 0, 225, 1.2, 2},
    };
    for (const auto& c : cases) {
        EngineHarness h;
        const UniformCurrent current(c.currentTo, c.currentKnots);
        h.env.wind = &wind;
        h.env.currents = &current;
        const LonLat start = Towards(wp, c.from, 2);
        h.SetRoute({start, wp});
        RoutingPoint p = h.StartAt(start);
        std::vector<RoutingPoint> out;
        h.Engine().FinishLeg(p, 1, 3600, out);
        ASSERT_EQ(out.size(), c.points) << c.name;
        EXPECT_TRUE(out.back().arrived) << c.name;
        LonLat from = start;
        double seconds = 0;
        for (const auto& step : out) {
            EXPECT_EQ(step.previousPosition.lon, from.lon) << c.name;
            EXPECT_EQ(step.previousPosition.lat, from.lat) << c.name;
            EXPECT_DOUBLE_EQ(step.timeStep, step.stepDistance / step.speedOverGround) << c.name;
            LonLat there;
            RhumbDestination(from.lon, from.lat, step.courseOverGround * nav::DegToRad, step.stepDistance, there.lon,
                             there.lat);
            EXPECT_LT(GreatCircleDistance(there.lon, there.lat, step.position.lon, step.position.lat), 1.0) << c.name;
            seconds += step.timeStep;
            from = step.position;
        }
        EXPECT_LT(GreatCircleDistance(from.lon, from.lat, wp.lon, wp.lat), 1.0) << c.name;
        EXPECT_LT(out.back().distanceToWaypoint, 1.0) << c.name;
        EXPECT_NEAR((out.back().time.dayCount - p.time.dayCount) * 86400, seconds, 1e-3) << c.name;
    }
}
