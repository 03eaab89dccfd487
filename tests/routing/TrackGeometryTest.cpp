/*
 * Checks what the engine derives from finished results: wind changes and statistics along a track,
 * and the line segments that draw an isochrone. Both tests put hand-made points straight into the
 * harness's results, call one engine method and read the results back, without running a routing.
 */
#include <gtest/gtest.h>

#include "EngineHarness.h"

TEST(TrackGeometry, WindChangesAndStatistics)
{
    EngineHarness h;
    h.SetRoute({{0, 0}, {1, 0}});
    for (double sws : {10.0, 12.0, 15.0}) {
        RoutingPoint p;
        p.waterWindSpeed = sws;
        // A marker value that shows which points the engine overwrites: the middle one becomes 15
        // - 12 = 3.
        p.windSpeedChange = 99;
        p.speedOverGround = sws / 2;
        p.Weather(StepWeather::Temperature) = {true, sws - 20};
        h.results.track.push_back(p);
    }
    h.results.track[1].Weather(StepWeather::Rain) = {true, 2.5};
    h.Engine().UpdateTrackStatistics();
    const auto& t = h.results.track;
    EXPECT_EQ(t[0].windSpeedChange, 0);
    EXPECT_EQ(t[1].windSpeedChange, 3);
    EXPECT_EQ(t[2].windSpeedChange, 99);  // the last point keeps its own
    // Entries come in pairs of smallest and largest: speed over ground 5 to 7.5, wind 10 to 15,
    // rain, then temperature -10 to -5.
    const auto& s = h.results.statistics;
    EXPECT_EQ(s[0], 5);
    EXPECT_EQ(s[1], 7.5);
    EXPECT_EQ(s[2], 10);
    EXPECT_EQ(s[3], 15);
    EXPECT_EQ(s[4], 2.5);  // rain only where a point has it
    EXPECT_EQ(s[5], 2.5);
    EXPECT_EQ(s[6], -10);
    EXPECT_EQ(s[7], -5);
}

TEST(TrackGeometry, IsochroneEdges)
{
    EngineHarness h;
    const LonLat a{-3, 47};
    h.SetRoute({a, Towards(a, 0, 50)});
    auto at = [](LonLat where, bool kept) {
        RoutingPoint p;
        p.position = p.positionDrawn = where;
        p.kept = kept;
        return p;
    };
    const LonLat b = Towards(a, 90, 19), c = Towards(b, 90, 25), d = Towards(c, 90, 5);
    h.results.legIsochrones = {{at(a, true), at(Towards(a, 90, 10), false), at(b, true), at(c, true), at(d, true)}};
    RoutingEngine& e = h.Engine();
    e.BuildIsochroneEdges(-1);
    EXPECT_TRUE(h.results.isochroneEdges.empty());
    e.BuildIsochroneEdges(0);
    ASSERT_EQ(h.results.isochroneEdges.size(), 1u);
    const auto& edges = h.results.isochroneEdges[0];
    ASSERT_EQ(edges.size(), 2u);  // a-b (19 NM, past the unkept point) and c-d; not b-c (25 NM)
    EXPECT_EQ(edges[0].lon1, a.lon);
    EXPECT_EQ(edges[0].lon2, b.lon);
    EXPECT_EQ(edges[1].lon1, c.lon);

    const LandWestOf land(c.lon + 0.001f);  // c lies on land now
    h.env.coastline = &land;
    h.results.isochroneEdges.clear();
    h.Engine().BuildIsochroneEdges(0);
    // With a, b and c on land, both edges have an end ashore and are dropped, yet the leg still
    // gets its empty entry.
    EXPECT_EQ(h.results.isochroneEdges[0].size(), 0u);
}
