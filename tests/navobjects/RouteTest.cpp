#include "navobjects/Route.h"

#include "charts/CoastlineReader.h"
#include "core/NavMath.h"
#include "core/RoutingConfig.h"
#include "NavObjectsTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

std::vector<LonLat> P(std::initializer_list<std::pair<float, float>> list)
{
    std::vector<LonLat> v;
    for (auto [lon, lat] : list) v.push_back({lon, lat});
    return v;
}

bool Same(const std::vector<LonLat>& a, const std::vector<LonLat>& b)
{
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].lon != b[i].lon || a[i].lat != b[i].lat) return false;
    return true;
}

// A point `nm` nautical miles north of the equator at longitude 0.
LonLat North(double nm) { return {0.0f, float(nm * 1852.0 / nav::EarthRadius * nav::RadToDeg)}; }

} // namespace

TEST(Route, DuplicatesShrinkOnlyWhereTheOperationsSaySo)
{
    struct Case {
        const char* what;
        std::vector<LonLat> in, out;
    };
    const Case cases[] = {
        {"run of three", P({{1, 1}, {1, 1}, {1, 1}}), P({{1, 1}})},
        {"runs apart", P({{1, 1}, {1, 1}, {2, 2}, {2, 2}, {1, 1}}), P({{1, 1}, {2, 2}, {1, 1}})},
        {"neighbours differ", P({{1, 1}, {2, 2}, {1, 1}}), P({{1, 1}, {2, 2}, {1, 1}})},
        {"empty", {}, {}},
    };
    for (const auto& c : cases) {
        auto v = c.in;
        RemoveDuplicatePoints(v);
        EXPECT_TRUE(Same(v, c.out)) << c.what;
    }

    Route r;
    r.Append({1, 1});
    r.Append({1, 1});
    EXPECT_EQ(r.Points.size(), 1u);  // appending the last point changes nothing
    r.Points = P({{1, 1}, {2, 2}, {1, 1}});
    r.Selected = 1;
    r.DeleteSelected();
    EXPECT_TRUE(Same(r.Points, P({{1, 1}, {1, 1}})));  // no duplicate removal on deletion
    r.Points = P({{1, 1}, {2, 2}, {2, 2}, {3, 3}});
    r.Reverse();
    EXPECT_TRUE(Same(r.Points, P({{3, 3}, {2, 2}, {1, 1}})));
}

TEST(Route, SelectionEditsWithoutASelectionDoNothing)
{
    const auto start = P({{1, 1}, {2, 2}, {3, 3}});
    for (int selected : {-1, 3, 7}) {
        Route r;
        r.Points = start;
        r.Selected = selected;
        r.DeleteSelected();
        r.DeleteAfterSelected();
        r.DeleteBeforeSelected();
        EXPECT_TRUE(Same(r.Points, start)) << selected;
        if (selected != 3) {
            r.InsertAtSelected({9, 9});
            EXPECT_TRUE(Same(r.Points, start)) << selected;
        }
    }
    Route r;
    r.Points = start;
    r.Selected = 3;  // equal to the count: appends
    r.InsertAtSelected({9, 9});
    EXPECT_TRUE(Same(r.Points, P({{1, 1}, {2, 2}, {3, 3}, {9, 9}})));
    r.Selected = 1;
    r.DeleteBeforeSelected();
    EXPECT_TRUE(Same(r.Points, P({{2, 2}, {3, 3}, {9, 9}})));
    r.Selected = 1;
    r.DeleteAfterSelected();
    EXPECT_TRUE(Same(r.Points, P({{2, 2}, {3, 3}})));
}

TEST(Route, LegTracksAreCutIntoWholeSegments)
{
    RoutingConfig config;  // StraitSegment 10
    struct Case {
        double nm;
        size_t points;
    };
    const Case cases[] = {{10.0, 2}, {19.9, 2}, {25.0, 3}, {35.0, 4}, {5.0, 2}};
    for (const auto& c : cases) {
        Route r;
        r.Points = {North(0), North(c.nm)};
        r.ComputeLegs(config, {});
        ASSERT_EQ(r.LegTracks.size(), 1u);
        EXPECT_EQ(r.LegTracks[0].size(), c.points) << c.nm;
        if (c.nm == 25.0) {
            // One point half-way, 12.5 NM along.
            const LonLat mid = r.LegTracks[0][1];
            EXPECT_NEAR(GreatCircleDistance(0, 0, mid.lon, mid.lat) / 1852.0, 12.5, 1e-3);
        }
    }
}

TEST(Route, WorkedLegGivesFociAtTheFormulaAndAnEllipseThroughItsEnds)
{
    RoutingConfig config;
    ASSERT_EQ(config.Eccentricity, 75);
    Route r;
    r.Points = P({{0, 0}, {0, 1}});
    r.ComputeLegs(config, {});
    ASSERT_EQ(r.LegDistances.size(), 1u);
    const double w = r.LegDistances[0];
    EXPECT_NEAR(w, 111319.5, 1.0);
    EXPECT_EQ(r.LegTracks[0].size(), 7u);  // k = 6: five cut points
    EXPECT_NEAR(r.FocusOffsets[0] / w, 0.16928, 1e-5);
    EXPECT_NEAR(r.FocusA[0].lat, 0.16928, 1e-4);
    EXPECT_NEAR(r.FocusB[0].lat, 0.83072, 1e-4);
    EXPECT_NEAR(r.FocusA[0].lon, 0.0, 1e-6);
    EXPECT_FLOAT_EQ(r.LegBearings[0], 0.0f);
    EXPECT_FLOAT_EQ(r.LegBackBearings[0], 180.0f);

    // The outline: S, ..., E, ..., S, every other point just outside the
    // ellipse (the focal distances pass the leg's length within the two
    // search steps' worth), and as wide as the width setting asks.
    const auto& e = r.LegEllipses[0];
    ASSERT_GT(e.size(), 20u);
    EXPECT_EQ(e.front().lat, 0.0f);
    EXPECT_EQ(e.back().lat, 0.0f);
    const LonLat A = r.FocusA[0], B = r.FocusB[0];
    float widest = 0;
    for (const LonLat& p : e) {
        const double sum = GreatCircleDistance(A.lon, A.lat, p.lon, p.lat) + GreatCircleDistance(B.lon, B.lat, p.lon, p.lat);
        EXPECT_GE(sum, w - 1.0);
        EXPECT_LE(sum, w + 2.0 * w / 1000.0 + 1.0);
        widest = std::max(widest, std::fabs(p.lon));
    }
    const double halfWidth = GreatCircleDistance(0, 0.5f, widest, 0.5f);
    EXPECT_NEAR(halfWidth / (0.005 * 75 * w), 1.0, 0.02);
    EXPECT_NEAR(r.BoxNorth, 1.0f, 1e-3f);  // the search steps just past the ellipse
    EXPECT_NEAR(r.BoxSouth, 0.0f, 1e-3f);
}

TEST(Route, FocusOffsetFollowsTheWidthSetting)
{
    struct Case {
        int percent;
        double ratio;
    };
    for (const Case c : {Case{75, 0.16928}, Case{90, 0.28206}, Case{5, 0.000625}}) {
        RoutingConfig config;
        config.Eccentricity = c.percent;
        Route r;
        r.Points = P({{-4, 47}, {-3, 47.5f}});
        r.ComputeLegs(config, {});
        EXPECT_NEAR(r.FocusOffsets[0] / r.LegDistances[0], c.ratio, c.ratio * 2e-3) << c.percent;
    }
}

TEST(Route, DegenerateLegsEndTheSweep)
{
    // A leg of length zero (a point deleted between two equal points) and
    // widths past the whole leg: each gives the outline S, E, S at once.
    for (int percent : {75, 100, 150}) {
        RoutingConfig config;
        config.Eccentricity = percent;
        Route r;
        r.Points = P({{2, 48}, {2, 48}, {3, 48}});
        const auto start = std::chrono::steady_clock::now();
        r.ComputeLegs(config, {});
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
        ASSERT_EQ(r.LegEllipses.size(), 2u);
        EXPECT_EQ(r.LegEllipses[0].size(), 3u) << percent;
        EXPECT_EQ(r.LegDistances[0], 0.0f);
        EXPECT_EQ(r.MinLegIndex, 0);
        EXPECT_EQ(r.MaxLegIndex, 1);
    }
}

TEST(Route, BoxAcrossZeroOrTheAntimeridian)
{
    RoutingConfig config;
    Route r;
    r.Points = P({{-3, 50}, {6, 50.5f}});
    r.ComputeLegs(config, {});
    EXPECT_NEAR(r.BoxWest, -3.0f, 0.1f);  // across the 0 meridian
    EXPECT_NEAR(r.BoxEast, 6.0f, 0.1f);
    EXPECT_GT(r.BoxNorth, 51.0f);
    EXPECT_LT(r.BoxSouth, 49.5f);

    r.Points = P({{170, -17}, {-178, -16}});
    r.ComputeLegs(config, {});
    // Across 180: read as the span from BoxEast eastwards to BoxWest.
    EXPECT_LT(r.BoxWest, 0.0f);
    EXPECT_GT(r.BoxWest, -179.0f);
    EXPECT_GT(r.BoxEast, 165.0f);
    EXPECT_LT(r.BoxEast, 171.0f);
}

TEST(Route, LandFlagsAndShortLists)
{
    RoutingConfig config;
    const LandTest land = [](float lon, float) { return lon > 5.0f; };
    Route r;
    r.Points = P({{1, 48}, {6, 48}, {7, 48}});
    r.ComputeLegs(config, land);
    EXPECT_EQ(r.PointOnLand, (std::vector<bool>{false, true, true}));
    EXPECT_EQ(r.PointsOnLand, 2);

    config.CheckOnLand = false;
    r.ComputeLegs(config, land);
    EXPECT_TRUE(r.PointOnLand.empty());
    EXPECT_EQ(r.PointsOnLand, 0);

    // With one point only the land flags are refreshed; the legs stay.
    config.CheckOnLand = true;
    const auto legs = r.LegDistances;
    r.Points = P({{6, 48}});
    r.ComputeLegs(config, land);
    EXPECT_EQ(r.LegDistances, legs);
    EXPECT_EQ(r.PointOnLand, std::vector<bool>{true});

    // Through a coastline reader: without a coastline file nothing is land.
    CoastlineReader coast;
    r.Points = P({{1, 48}, {6, 48}});
    r.ComputeLegs(config, coast);
    EXPECT_EQ(r.PointOnLand, (std::vector<bool>{false, false}));
}

TEST(Route, HitTests)
{
    const Viewport view = TestView();
    Route r;
    // Two points 3 DIP apart: the lower index wins.
    r.Points = {{0.0f, 0.0f}, {0.003f, 0.0f}};
    struct PointCase {
        int x, y, selected;
    };
    const PointCase points[] = {
        {1, 0, 0}, {4, 0, 0}, {5, 0, 1}, {-5, 0, -1}, {0, -5, -1}, {0, -4, 0}, {8, 0, -1}, {7, 0, 1},
    };
    for (const auto& c : points) {
        r.HitTestPoint(c.x, c.y, view);
        EXPECT_EQ(r.Selected, c.selected) << c.x << "," << c.y;
    }

    // Legs: a horizontal screen segment from (0, 0) to (100, 0), then one down.
    r.Points = {{0.0f, 0.0f}, {0.1f, 0.0f}, {0.1f, -0.1f}};
    r.ScreenLegs = {{{0, 0}, {100, 0}}, {{100, 0}, {100, 100}}};
    struct LegCase {
        float x, y;
        bool hit;
        int leg;
    };
    const LegCase legs[] = {
        {50, 4.9f, true, 0}, {50, 5, false, 0}, {0, 1, false, 0},  // t = 0 ignored
        {-1, 0, false, 0},   {103, 50, true, 1}, {100, 100, false, 0},
    };
    for (const auto& c : legs) {
        r.HitLeg = -7;
        EXPECT_EQ(r.HitTestLeg(c.x, c.y, view), c.hit) << c.x << "," << c.y;
        if (c.hit) {
            EXPECT_EQ(r.HitLeg, c.leg);
            EXPECT_EQ(r.InsertIndex, c.leg + 1);
        } else {
            EXPECT_EQ(r.HitLeg, -7);
        }
    }
    r.HitTestLeg(50, 1, view);
    EXPECT_NEAR(r.HitBearing, 90.0f, 0.01f);
    // Screen legs left from longer points never reach past the points.
    r.Points.resize(1);
    EXPECT_FALSE(r.HitTestLeg(50, 1, view));
}
