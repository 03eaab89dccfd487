#include "core/PolygonTests.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace {
// A concave "C" opening east; a ray from inside the mouth crosses it twice.
const std::vector<LonLat> kShapeC = {{0, 0}, {10, 0}, {10, 2}, {2, 2}, {2, 8}, {10, 8}, {10, 10}, {0, 10}};

std::vector<DoublePair> ToDouble(const std::vector<LonLat>& v)
{
    std::vector<DoublePair> out;
    for (const LonLat& p : v) out.push_back({p.lon, p.lat});
    return out;
}
}  // namespace

TEST(PolygonTests, PointInPolygonCases)
{
    const auto c = ToDouble(kShapeC);
    struct Case { float x, y; int inside; };
    const Case cases[] = {
        {1, 5, 1},  {5, 5, 0},   {5, 1, 1},  {5, 9, 1}, {11, 5, 0}, {-1, 5, 0},
        {1, 2, 1},  // at the height of two vertices: each counted on its lower side, once
        {1, 8, 1},  {5, 2, 0},
        {1, 0, 1},  // on the bottom edge: its vertices lie on the ray, counted below it
    };
    for (const Case& k : cases)
        EXPECT_EQ(PointInPolygon(c.data(), int(c.size()), k.x, k.y), k.inside) << k.x << "," << k.y;

    const DoublePair single{1, 1};
    EXPECT_EQ(PointInPolygon(&single, 1, 1.0f, 1.0f), 0);
    EXPECT_EQ(PointInPolygon(c.data(), 0, 1.0f, 5.0f), 0);
}

TEST(PolygonTests, PointInPolygonFTakesSecondCoordinateFirst)
{
    // Ray along the second coordinate: the C seen from its mouth is crossed twice.
    struct Case { float x, y; int inside; };
    const Case cases[] = {{1, 5, 1}, {5, 5, 0}, {5, 1, 1}, {5, 9, 1}, {11, 5, 0}, {5, 11, 0}, {0.5f, 9.5f, 1}};
    for (const Case& k : cases)
        EXPECT_EQ(PointInPolygonF(kShapeC.data(), int(kShapeC.size()), k.y, k.x), k.inside)
            << k.x << "," << k.y;
    // On a vertical edge (same first coordinate) the zero rule of form B decides:
    // vertices on the ray's line count on its -1 side, so the left edge is
    // inside and the right edge outside.
    const std::vector<LonLat> square = {{0, 0}, {4, 0}, {4, 4}, {0, 4}};
    EXPECT_EQ(PointInPolygonF(square.data(), 4, 2.0f, 0.0f), 1);
    EXPECT_EQ(PointInPolygonF(square.data(), 4, 2.0f, 4.0f), 0);
    EXPECT_EQ(PointInPolygonF(square.data(), 1, 2.0f, 2.0f), 0);
}

TEST(PolygonTests, BothRaysAgreeAwayFromEdges)
{
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> angle(0.0f, 6.2831853f), radius(2.0f, 10.0f);
    std::vector<float> a(60);
    for (float& x : a) x = angle(rng);
    std::sort(a.begin(), a.end());
    std::vector<LonLat> star;
    for (float t : a) {
        const float r = radius(rng);
        star.push_back({r * std::cos(t), r * std::sin(t)});
    }
    const auto d = ToDouble(star);
    std::uniform_real_distribution<float> coord(-11.0f, 11.0f);
    int inside = 0;
    for (int i = 0; i < 2000; ++i) {
        const float x = coord(rng), y = coord(rng);
        const int a1 = PointInPolygon(d.data(), int(d.size()), x, y);
        EXPECT_EQ(a1, PointInPolygonF(star.data(), int(star.size()), y, x)) << x << "," << y;
        inside += a1;
    }
    EXPECT_GT(inside, 100);
}

TEST(PolygonTests, SegmentCrossingTables)
{
    struct Case { LonLat a, b, c, d; int cross; bool intersect; const char* what; };
    const Case cases[] = {
        {{0, 0}, {2, 2}, {0, 2}, {2, 0}, 1, true, "plain X"},
        {{0, 0}, {2, 0}, {3, -1}, {3, 1}, 0, false, "apart"},
        {{0, 0}, {2, 0}, {0, 1}, {2, 1}, 0, false, "parallel"},
        {{0, 0}, {4, 0}, {1, 0}, {3, 0}, 0, false, "collinear overlapping"},
        {{0, 0}, {2, 0}, {2, 0}, {3, 1}, 0, true, "touch at end points"},
        // c-d ends on a-b's line: it counts only when its far end lies on the
        // +1 side of a->b (clockwise of it, here below).
        {{0, 0}, {4, 0}, {2, 0}, {2, 3}, 0, true, "T, stem up"},
        {{0, 0}, {4, 0}, {2, 0}, {2, -3}, 1, true, "T, stem down"},
        {{0, 0}, {4, 0}, {2, -3}, {2, 0}, 1, true, "T, stem down reversed"},
    };
    for (const Case& k : cases) {
        EXPECT_EQ(SegmentsCross(k.a, k.b, k.c, k.d), k.cross) << k.what;
        EXPECT_EQ(SegmentsIntersect(k.a, k.b, k.c, k.d), k.intersect) << k.what;
    }
}

TEST(PolygonTests, SegmentsIntersectOverTheAntimeridian)
{
    struct Case { LonLat p1, p2, q1, q2; bool intersect; };
    const Case cases[] = {
        {{179, 0}, {-179, 2}, {-179.5f, 2}, {179.5f, 0}, true},
        {{179, 0}, {-179, 2}, {-179.5f, 2}, {-178, 4}, false},
        {{-179, 2}, {179, 0}, {179.5f, 0}, {-179.5f, 2}, true},
        {{170, -5}, {-170, 5}, {-175, -5}, {175, 5}, true},
    };
    for (const Case& k : cases) EXPECT_EQ(SegmentsIntersect(k.p1, k.p2, k.q1, k.q2), k.intersect);
}

TEST(PolygonTests, SegmentIntersections)
{
    LonLat out{};
    EXPECT_TRUE(SegmentIntersection({0, 0}, {1, 1}, {0, 4}, {4, 0}, out));  // lines, not segments
    EXPECT_FLOAT_EQ(out.lon, 2.0f);
    EXPECT_FLOAT_EQ(out.lat, 2.0f);
    EXPECT_FALSE(SegmentIntersection({0, 0}, {1, 1}, {0, 1}, {1, 2}, out));

    struct Case { LonLat p1, p2, p3, p4; int result; LonLat at; };
    const Case cases[] = {
        {{0, 0}, {2, 2}, {0, 2}, {2, 0}, 1, {1, 1}},
        {{0, 0}, {2, 0}, {2, 0}, {2, 5}, 1, {2, 0}},   // meeting at end points
        {{0, 0}, {1, 1}, {0, 4}, {4, 0}, -1, {}},
        {{0, 0}, {4, 0}, {1, 0}, {3, 0}, 0, {}},       // collinear overlapping: parallel
    };
    for (const Case& k : cases) {
        out = {};
        EXPECT_EQ(SegmentIntersectionBounded(k.p1, k.p2, k.p3, k.p4, out), k.result);
        if (k.result == 1) {
            EXPECT_FLOAT_EQ(out.lon, k.at.lon);
            EXPECT_FLOAT_EQ(out.lat, k.at.lat);
        }
    }
}

TEST(PolygonTests, ClipLineCases)
{
    struct Case { double x0, y0, x1, y1; int result; double cx0, cy0, cx1, cy1; };
    const Case cases[] = {
        {-5, 1, -1, 8, 1, -5, 1, -1, 8},        // wholly left
        {1, 1, 9, 9, 0, 1, 1, 9, 9},            // inside, unchanged
        {-5, 5, 15, 5, 0, 0, 5, 10, 5},         // through left and right edges
        {5, -5, 5, 15, 0, 5, 0, 5, 10},         // through bottom and top
        {-2, 8, 8, 12, 0, 0, 8.8, 3, 10},       // in through the left edge, out through the top
        {-5, -5, 15, 15, 0, 0, 0, 10, 10},      // the diagonal
    };
    for (const Case& k : cases) {
        double x0 = k.x0, y0 = k.y0, x1 = k.x1, y1 = k.y1;
        EXPECT_EQ(ClipLine(x0, y0, x1, y1, 0, 10, 0, 10), k.result) << k.x0 << "," << k.y0;
        EXPECT_NEAR(x0, k.cx0, 1e-12);
        EXPECT_NEAR(y0, k.cy0, 1e-12);
        EXPECT_NEAR(x1, k.cx1, 1e-12);
        EXPECT_NEAR(y1, k.cy1, 1e-12);
    }
    int a = -10, b = 3, c = 20, d = 4;  // y = 3 + (x + 10) / 30
    EXPECT_EQ(ClipLineInt(a, b, c, d, 0, 10, 0, 10), 0);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 3);  // 3.333 truncated
    EXPECT_EQ(c, 10);
    EXPECT_EQ(d, 3);  // 3.666 truncated
}
