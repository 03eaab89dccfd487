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
        EXPECT_DOUBLE_EQ(out[0].stepDistance, d) << c.name;
        EXPECT_DOUBLE_EQ(out[0].timeStep, d / out[0].speedOverGround) << c.name;
        EXPECT_DOUBLE_EQ(out[0].cumulativeDistance, 1000 + d);
        EXPECT_NEAR(GreatCircleDistance(out[0].position.lon, out[0].position.lat, wp.lon, wp.lat), 0, 30) << c.name;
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
