/*
 * Pins down the edge rules of the two box classes: when boxes touch, contain or miss each other,
 * and what an unset box does when it is grown, moved or compared. Most checks are small tables of
 * worked cases. The last test instead compares IntersectOut on random boxes with a plain search
 * over copies moved by whole turns. The tests share no state beyond the Box helper, which takes
 * south, west, north, east.
 */
#include "charts/BoundingBox.h"
#include "charts/LatLonBox.h"

#include <gtest/gtest.h>

#include <random>

namespace {
LatLonBox Box(double s, double w, double n, double e)
{
    LatLonBox b;
    b.Set(s, w, n, e);
    return b;
}
}  // namespace

TEST(BoundingBox, IntersectAndPointTests)
{
    const BoundingBox a(0, 0, 10, 10);
    // The expected intersect is 0 when the other box lies inside a, 1 when they overlap in part
    // and 2 when they are apart. IntersectOut takes no margin, so a pair can be out there and
    // still give 1 with a margin: 10 + 0.5 meets 11 - 0.5.
    struct Case { BoundingBox other; double margin; int intersect; bool out; };
    const Case cases[] = {
        {{10, 0, 20, 10}, 0.0, 1, false},  // a shared edge overlaps
        {{0, 0, 10, 10}, 0.0, 0, false},   // itself: inside
        {{2, 2, 5, 5}, 0.0, 0, false},
        {{11, 0, 20, 10}, 0.0, 2, true},
        {{11, 0, 20, 10}, 0.5, 1, true},   // the margin closes the gap of 1
        {{-5, -5, 5, 5}, 0.0, 1, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(a.Intersect(c.other, c.margin), c.intersect) << c.other.xmin << " m " << c.margin;
        EXPECT_EQ(a.IntersectOut(c.other), c.out) << c.other.xmin;
    }
    EXPECT_TRUE(a.PointInBox(10.5, 5, 0.5));
    EXPECT_FALSE(a.PointInBox(10.6, 5, 0.5));

    BoundingBox grown;
    EXPECT_FALSE(grown.valid);
    // The first point becomes both corners. Joined to a zero box instead, xmin would be 0 and not
    // 3.
    grown.Expand(3, 4);
    EXPECT_TRUE(grown.valid);
    EXPECT_EQ(grown.xmin, 3);
    EXPECT_EQ(grown.xmax, 3);
    grown.Expand(-1, 8);
    EXPECT_EQ(grown.xmin, -1);
    EXPECT_EQ(grown.ymax, 8);
    BoundingBox byMax;
    byMax.SetMax(5, 6);
    EXPECT_TRUE(byMax.valid);
    EXPECT_EQ(byMax.xmin, 5);
    EXPECT_EQ(byMax.ymin, 6);
}

TEST(LatLonBox, SetEnlargeTranslate)
{
    // South 10 lies above north 5: the box stays invalid, yet the values are stored as given.
    LatLonBox b = Box(10, 20, 5, 30);
    EXPECT_FALSE(b.valid);
    EXPECT_EQ(b.minLat, 10);
    EXPECT_EQ(b.maxLat, 5);

    // An unset box does not grow about zero, which would give a minLat of -0.5; the margin itself
    // becomes the edge.
    LatLonBox unset;
    unset.Enlarge(0.5);
    EXPECT_TRUE(unset.valid);
    EXPECT_EQ(unset.minLat, 0.5);
    EXPECT_EQ(unset.maxLon, 0.5);

    // Translate takes longitude first, unlike Set, and turns an unset box into a point at the
    // offset.
    LatLonBox point;
    point.Translate(7, 3);
    EXPECT_TRUE(point.valid);
    EXPECT_EQ(point.minLon, 7);
    EXPECT_EQ(point.minLat, 3);

    LatLonBox v = Box(0, 0, 1, 1);
    v.Enlarge(1);
    EXPECT_EQ(v.minLat, -1);
    EXPECT_EQ(v.maxLon, 2);
    v.Translate(10, 20);
    EXPECT_EQ(v.minLon, 9);
    EXPECT_EQ(v.maxLat, 22);
}

TEST(LatLonBox, ContainsAcrossTheAntimeridian)
{
    const LatLonBox wide = Box(-10, 170, 10, 190);
    struct Case { double lat, lon; bool in; };
    const Case cases[] = {
        {0, -175, true},   // tested as 185
        {0, 175, true},
        {0, -165, false},  // 195
        {0, 165, false},
        {10, 190, true},   // edges are in
        {10.1, 180, false},
    };
    for (const auto& c : cases) EXPECT_EQ(wide.ContainsPoint(c.lat, c.lon, 0), c.in) << c.lon;
    // The same box written west of -180 answers the same.
    const LatLonBox west = Box(-10, -190, 10, -170);
    // Here the points are matched a turn lower: 175 is tested as -185, inside -190 to -170, while
    // 165 becomes -195 and falls out.
    for (const auto& c : cases) EXPECT_EQ(west.ContainsPoint(c.lat, c.lon, 0), c.in) << c.lon;

    EXPECT_FALSE(wide.Contains(wide));  // strict
    // -178 to -175 is 182 to 185 a turn on, inside 170 to 190. The case with north 15 has the same
    // longitudes and fails on latitude alone.
    EXPECT_TRUE(wide.Contains(Box(-5, -178, 5, -175)));
    EXPECT_TRUE(west.Contains(Box(-5, 172, 5, 178)));
    EXPECT_FALSE(wide.Contains(Box(-5, -178, 15, -175)));
    EXPECT_FALSE(wide.Contains(LatLonBox{}));
    EXPECT_FALSE(LatLonBox{}.Contains(wide));
}

TEST(LatLonBox, ExpandPicksTheNarrowestUnion)
{
    // West and east of a, then of b, then of the expected union. For 170..179 and -175..-172,
    // moving b a turn on gives 170..188, 18 degrees wide, where joining them as written would give
    // 354.
    struct Case { double aw, ae, bw, be, w, e; };
    const Case cases[] = {
        {-10, 10, 20, 30, -10, 30},       // as they are
        {170, 179, -175, -172, 170, 188}, // across 180, written east
        {-179, -170, 170, 179, 170, 190},
        // A union centred on 180 itself is a true span, not the whole world.
        {170, 179, -179, -170, 170, 190},
    };
    for (const auto& c : cases) {
        LatLonBox a = Box(0, c.aw, 1, c.ae);
        a.Expand(Box(-1, c.bw, 2, c.be));
        EXPECT_EQ(a.minLon, c.w) << c.aw << " " << c.bw;
        EXPECT_EQ(a.maxLon, c.e) << c.aw << " " << c.bw;
        EXPECT_EQ(a.minLat, -1);
        EXPECT_EQ(a.maxLat, 2);
    }
    LatLonBox unset;
    unset.Expand(Box(1, 2, 3, 4));
    EXPECT_TRUE(unset.valid);
    EXPECT_EQ(unset.maxLon, 4);
}

// Boxes and their copies moved by whole turns give the same answers.
TEST(LatLonBox, IntersectOutAgreesWithShiftedCopies)
{
    // A fixed seed, so a failing pair comes back on the next run.
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> lon(-180, 180), width(0, 60), lat(-60, 60), height(0, 20);
    // The starts differ by at most 360 degrees and the widths are at most 60, so one turn either
    // way already finds a meeting; the second is slack. Edges closer than 1e-6 count as touching,
    // as they do for latitude below.
    auto meets = [](double aw, double ae, double bw, double be) {
        // Unwrapped reference: some copy of b overlaps a.
        for (int k = -2; k <= 2; ++k)
            if (aw - 1e-6 <= be + 360 * k && bw + 360 * k <= ae + 1e-6) return true;
        return false;
    };
    for (int i = 0; i < 2000; ++i) {
        const double aw = lon(rng), ae = aw + width(rng), bw = lon(rng), be = bw + width(rng);
        const double as = lat(rng), an = as + height(rng), bs = lat(rng), bn = bs + height(rng);
        const bool latMeets = !(bs > an + 1e-6 || as - 1e-6 > bn);
        const bool expected = latMeets && meets(aw, ae, bw, be);
        // Moving a alone by a turn must not change the answer, nor may asking from b's side.
        for (double shift : {0.0, 360.0, -360.0}) {
            const LatLonBox a = Box(as, aw + shift, an, ae + shift);
            const LatLonBox b = Box(bs, bw, bn, be);
            ASSERT_EQ(!a.IntersectOut(b), expected) << aw << ".." << ae << " vs " << bw << ".." << be << " +" << shift;
            ASSERT_EQ(!b.IntersectOut(a), expected);
        }
    }
    EXPECT_TRUE(LatLonBox{}.IntersectOut(Box(0, 0, 1, 1)));
}
