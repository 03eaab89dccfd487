/*
 * Checks a region type built from boxes in horizontal bands by comparing it with sets of single
 * pixels. Random rectangles and polygons are put both into a region and into a pixel set made by
 * simple loops, and the two must agree after union, intersection, subtraction and scan conversion.
 * Since a pixel set says nothing about how the boxes are arranged, separate helpers check band
 * order and extents. Fixed cases cover what random input seldom reaches: regions without data,
 * touching edges, shared copies and degenerate polygons.
 */
#include "charts/VOSKRegion.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <utility>
#include <vector>

namespace {
using Pixels = std::set<std::pair<int, int>>;  // (x, y)

// Boxes are half-open, so x2 and y2 are left out: {0, 0, 4, 5} gives 20 pixels. Overlapping boxes
// would collapse in the set unnoticed, which is why callers also run ExpectBandForm.
Pixels PixelsOf(const VOSKRegion& r)
{
    Pixels p;
    for (const RegionBox& b : r.Boxes())
        for (int y = b.y1; y < b.y2; ++y)
            for (int x = b.x1; x < b.x2; ++x) p.insert({x, y});
    return p;
}

// Bands ordered and disjoint, boxes ordered within a band; with
// `canonical`, no touching boxes in a band and no mergeable bands either.
void ExpectBandForm(const VOSKRegion& r, bool canonical)
{
    const auto& boxes = r.Boxes();
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        const RegionBox& b = boxes[i];
        ASSERT_LT(b.x1, b.x2);
        ASSERT_LT(b.y1, b.y2);
        if (i == 0) continue;
        const RegionBox& p = boxes[i - 1];
        // Equal y1 means the same band, so both boxes must share y2 as well. In canonical form a
        // gap has to separate them, because {0, 0, 4, 4} and {4, 0, 8, 4} should have become one
        // box; otherwise touching is accepted.
        if (p.y1 == b.y1) {
            ASSERT_EQ(p.y2, b.y2) << "band " << b.y1;
            ASSERT_TRUE(canonical ? p.x2 < b.x1 : p.x2 <= b.x1) << "band " << b.y1;
        } else {
            ASSERT_LE(p.y2, b.y1) << "bands overlap at " << b.y1;
        }
    }
    if (!canonical || boxes.empty()) return;
    // Adjacent bands with identical spans would have been merged.
    std::vector<std::vector<RegionBox>> bands;
    // Boxes are already known to be ordered by now, so a change of y1 is enough to start a new
    // band.
    for (const RegionBox& b : boxes) {
        if (bands.empty() || bands.back().front().y1 != b.y1) bands.emplace_back();
        bands.back().push_back(b);
    }
    for (std::size_t i = 1; i < bands.size(); ++i) {
        const auto& a = bands[i - 1];
        const auto& b = bands[i];
        // Bands with a vertical gap between them, or with different box counts, cannot be merged,
        // so they need no comparison of spans.
        if (a.front().y2 != b.front().y1 || a.size() != b.size()) continue;
        bool same = true;
        for (std::size_t k = 0; k < a.size(); ++k) same = same && a[k].x1 == b[k].x1 && a[k].x2 == b[k].x2;
        ASSERT_FALSE(same) << "uncoalesced bands at " << b.front().y1;
    }
}

void ExpectExtents(const VOSKRegion& r)
{
    // A region without boxes must report all-zero extents. Otherwise the first box seeds the
    // result; starting from zeros would wrongly pull the origin into a region that lies away from
    // it.
    RegionBox e{};
    bool first = true;
    for (const RegionBox& b : r.Boxes()) {
        if (first) e = b;
        e = {std::min(e.x1, b.x1), std::min(e.y1, b.y1), std::max(e.x2, b.x2), std::max(e.y2, b.y2)};
        first = false;
    }
    EXPECT_EQ(r.Extents(), e);
}

VOSKRegion RandomRegion(std::mt19937& rng, int rects, Pixels& pixels)
{
    // Sizes from -2 to 0 make empty rectangles on purpose: the pixel loops add nothing for them
    // and the union must do the same. When every rectangle is empty, the region ends up without
    // data.
    std::uniform_int_distribution<int> pos(-4, 36), size(-2, 14);
    VOSKRegion r;
    for (int i = 0; i < rects; ++i) {
        const RegionRect rc{pos(rng), pos(rng), size(rng), size(rng)};
        r.ODoUnionRect(rc);
        for (int y = rc.y; y < rc.y + rc.height; ++y)
            for (int x = rc.x; x < rc.x + rc.width; ++x) pixels.insert({x, y});
    }
    return r;
}

// The oracle of the scan conversion: pixel (x, y) is sampled at its integer
// corner; an edge from (xa, ya) to (xb, yb) is active on rows
// min(ya, yb) <= y < max(ya, yb) and lies at or left of x when its exact x
// there is <= x. Even-odd: an odd count of such edges; winding: their
// signed sum (downward edges +1) is not 0.
bool InsidePolygon(const std::vector<VOSKRegion::Point>& p, int x, int y, VOSKRegion::FillRule rule)
{
    int count = 0, winding = 0;
    for (std::size_t i = 0; i < p.size(); ++i) {
        // The point before p[0] is the last one, so the outline is closed whether or not its first
        // point is repeated at the end.
        const auto a = p[(i + p.size() - 1) % p.size()];
        const auto b = p[i];
        if (a.y == b.y) continue;
        const auto top = a.y < b.y ? a : b;
        const auto bottom = a.y < b.y ? b : a;
        // Leaving out the bottom row makes a vertex between two descending edges count once, not
        // twice.
        if (y < top.y || y >= bottom.y) continue;
        // dy is positive, so multiplying by it keeps the comparison's direction and avoids
        // rounding. For the edge (0, 0) to (17, 5) on row 1 the exact x is 3.4: pixel 3 fails with
        // 17 <= 15, pixel 4 passes with 17 <= 20.
        const long long dy = bottom.y - top.y;
        // exact x = top.x + (y - top.y) * dx / dy <= x
        if ((long long)top.x * dy + (long long)(y - top.y) * (bottom.x - top.x) <= (long long)x * dy) {
            ++count;
            winding += a.y < b.y ? 1 : -1;
        }
    }
    return rule == VOSKRegion::FillRule::EvenOdd ? (count & 1) != 0 : winding != 0;
}

Pixels PolygonPixels(const std::vector<VOSKRegion::Point>& p, VOSKRegion::FillRule rule)
{
    Pixels out;
    // Needs at least one point. The bounds are scanned inclusively; the bottom row costs time but
    // adds nothing, as no edge is active there.
    int x1 = p[0].x, x2 = p[0].x, y1 = p[0].y, y2 = p[0].y;
    for (auto q : p) {
        x1 = std::min(x1, q.x);
        x2 = std::max(x2, q.x);
        y1 = std::min(y1, q.y);
        y2 = std::max(y2, q.y);
    }
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x)
            if (InsidePolygon(p, x, y, rule)) out.insert({x, y});
    return out;
}
}  // namespace

TEST(VOSKRegion, RectanglesAndEmptiness)
{
    VOSKRegion none;
    int x, y, w, h;
    EXPECT_TRUE(none.IsEmpty());
    // A region without data reports failure and sizes of -1, which sets it apart from the empty
    // region with data below, where the call succeeds with zeros.
    EXPECT_FALSE(none.ODoGetExtents(x, y, w, h));
    EXPECT_EQ(w, -1);
    EXPECT_EQ(h, -1);

    VOSKRegion flat(3, 4, 0, 10);  // empty, but with a body
    EXPECT_TRUE(flat.IsEmpty());
    EXPECT_TRUE(flat.IsOk());
    EXPECT_TRUE(flat.ODoGetExtents(x, y, w, h));
    EXPECT_EQ(x, 0);
    EXPECT_EQ(w, 0);

    VOSKRegion r(2, 3, 4, 5);
    EXPECT_TRUE(r.ODoGetExtents(x, y, w, h));
    EXPECT_EQ((RegionRect{x, y, w, h}), (RegionRect{2, 3, 4, 5}));
    EXPECT_EQ(r.ODoPointIn(2, 3), VOSKRegion::In);
    EXPECT_EQ(r.ODoPointIn(6, 3), VOSKRegion::Out);  // x2 is exclusive
    EXPECT_EQ(r.ODoPointIn(5, 7), VOSKRegion::In);
    EXPECT_EQ(r.ODoPointIn(5, 8), VOSKRegion::Out);
    EXPECT_TRUE(r.ODoTranslate(-2, -3));
    EXPECT_EQ(r.Extents(), (RegionBox{0, 0, 4, 5}));
    EXPECT_FALSE(none.ODoTranslate(1, 1));

    // A region without data equals nothing, not even itself. Two empty regions that have data are
    // equal, whatever position they were built with.
    EXPECT_FALSE(none.ODoEquals(none));
    EXPECT_FALSE(r.ODoEquals(none));
    EXPECT_TRUE(VOSKRegion(0, 0, 4, 5).ODoEquals(r));
    EXPECT_TRUE(flat.ODoEquals(VOSKRegion(9, 9, -1, 3)));
}

TEST(VOSKRegion, SpecialCasesOfTheOperations)
{
    VOSKRegion side(0, 0, 10, 10);
    // The two squares share the edge x = 10 and no pixel, yet must merge into one box; the next
    // case does the same vertically, across bands.
    side.ODoUnionRect({10, 0, 10, 10});
    EXPECT_EQ(side.Boxes(), (std::vector<RegionBox>{{0, 0, 20, 10}}));

    VOSKRegion stacked(0, 0, 10, 10);
    stacked.ODoUnionRect({0, 10, 10, 10});
    EXPECT_EQ(stacked.Boxes(), (std::vector<RegionBox>{{0, 0, 10, 20}}));

    VOSKRegion holed(0, 0, 6, 6);
    holed.ODoSubtract(VOSKRegion(2, 2, 2, 2));
    // The hole cuts the square into three bands, and the middle one is split into the boxes left
    // and right of it.
    EXPECT_EQ(holed.Boxes(), (std::vector<RegionBox>{{0, 0, 6, 2}, {0, 2, 2, 4}, {4, 2, 6, 4}, {0, 4, 6, 6}}));

    VOSKRegion touching(0, 0, 10, 10);
    // Both have x = 10 as a border, which is exclusive on the left one, so nothing is shared. The
    // result is empty but keeps its data.
    touching.ODoIntersect(VOSKRegion(10, 0, 5, 5));
    EXPECT_TRUE(touching.IsEmpty());
    EXPECT_TRUE(touching.IsOk());

    // A data-less other operand is refused and changes nothing.
    VOSKRegion a(0, 0, 5, 5);
    EXPECT_FALSE(a.ODoUnionWithRegion(VOSKRegion()));
    EXPECT_FALSE(a.ODoIntersect(VOSKRegion()));
    EXPECT_FALSE(a.ODoSubtract(VOSKRegion()));
    EXPECT_EQ(a.Boxes(), (std::vector<RegionBox>{{0, 0, 5, 5}}));
    // A data-less region takes a union but no intersection or subtraction.
    VOSKRegion empty;
    EXPECT_FALSE(empty.ODoIntersect(a));
    EXPECT_FALSE(empty.ODoSubtract(a));
    EXPECT_FALSE(empty.IsOk());
    EXPECT_TRUE(empty.ODoUnionWithRegion(a));
    EXPECT_TRUE(empty.ODoEquals(a));
    VOSKRegion grown;
    // Uniting an empty rectangle with a region without data creates no data, unlike constructing a
    // region from an empty rectangle.
    grown.ODoUnionRect({1, 1, 0, 4});
    EXPECT_FALSE(grown.IsOk());
    grown.ODoUnionRect({1, 1, 2, 4});
    EXPECT_EQ(grown.Boxes(), (std::vector<RegionBox>{{1, 1, 3, 5}}));
}

TEST(VOSKRegion, CopiesDoNotShareChanges)
{
    VOSKRegion a(0, 0, 10, 10);
    const VOSKRegion b = a;
    // Both a subtraction and a move are tried on the original, since each changes boxes in its own
    // way and either could reach the copy.
    a.ODoSubtract(VOSKRegion(0, 0, 5, 5));
    a.ODoTranslate(3, 3);
    EXPECT_EQ(b.Boxes(), (std::vector<RegionBox>{{0, 0, 10, 10}}));
    VOSKRegionIterator it(b);
    a.Clear();
    ASSERT_TRUE(it.HaveRects());
    EXPECT_EQ(it.GetRect(), (RegionRect{0, 0, 10, 10}));
    // Stepping past the end is allowed: the iterator stays finished and hands out a zero
    // rectangle.
    it.Next();
    EXPECT_FALSE(it.HaveRects());
    EXPECT_EQ(it.GetRect(), RegionRect{});
    it.Next();
    EXPECT_FALSE(it.HaveRects());
    VOSKRegionIterator none{VOSKRegion()};
    EXPECT_FALSE(none.HaveRects());
}

TEST(VOSKRegion, OperationsMatchPixelSets)
{
    std::mt19937 rng(12345);
    std::uniform_int_distribution<int> count(0, 7);
    for (int round = 0; round < 400; ++round) {
        Pixels pa, pb;
        VOSKRegion a = RandomRegion(rng, count(rng), pa);
        VOSKRegion b = RandomRegion(rng, count(rng) + 1, pb);
        // Intersection and subtraction refuse operands without data, so a region that received
        // only empty rectangles is replaced by an empty one that has data.
        if (!a.IsOk()) a = VOSKRegion(0, 0, 0, 0);
        if (!b.IsOk()) b = VOSKRegion(0, 0, 0, 0);
        ASSERT_EQ(PixelsOf(a), pa);
        ExpectBandForm(a, true);

        VOSKRegion u = a, i = a, s = a;
        ASSERT_TRUE(u.ODoUnionWithRegion(b));
        ASSERT_TRUE(i.ODoIntersect(b));
        ASSERT_TRUE(s.ODoSubtract(b));
        Pixels pu = pa, pi, ps;
        pu.insert(pb.begin(), pb.end());
        // Each pixel of a goes to exactly one side: to the intersection if b has it, to the
        // difference if not.
        for (auto p : pa) (pb.count(p) ? pi : ps).insert(p);
        ASSERT_EQ(PixelsOf(u), pu) << "round " << round;
        ASSERT_EQ(PixelsOf(i), pi) << "round " << round;
        ASSERT_EQ(PixelsOf(s), ps) << "round " << round;
        for (const VOSKRegion* r : {&u, &i, &s}) {
            ExpectBandForm(*r, true);
            ExpectExtents(*r);
        }
        EXPECT_EQ(PixelsOf(a), pa);  // the operands are untouched

        // Containment of random points and rectangles.
        std::uniform_int_distribution<int> pos(-6, 40), size(1, 12);
        for (int k = 0; k < 20; ++k) {
            const int x = pos(rng), y = pos(rng);
            ASSERT_EQ(u.ODoPointIn(x, y), pu.count({x, y}) ? VOSKRegion::In : VOSKRegion::Out);
            const RegionRect rc{x, y, size(rng), size(rng)};
            int inside = 0;
            for (int yy = rc.y; yy < rc.y + rc.height; ++yy)
                for (int xx = rc.x; xx < rc.x + rc.width; ++xx) inside += int(pu.count({xx, yy}));
            // A rectangle is In when all its pixels are, Out when none is, and PartIn otherwise.
            // Its sides are at least 1, so an area of zero cannot make In and Out both true.
            const auto expected = inside == 0 ? VOSKRegion::Out
                                  : inside == rc.width * rc.height ? VOSKRegion::In
                                                                   : VOSKRegion::PartIn;
            ASSERT_EQ(u.ODoRectIn(rc), expected) << "round " << round << " rect " << rc.x << "," << rc.y;
        }
    }
}

TEST(VOSKRegion, RectInAcrossAGapIsPartlyIn)
{
    VOSKRegion band(0, 0, 4, 4);
    band.ODoUnionRect({6, 0, 4, 4});
    // The rectangle spans x 2 to 8 over the gap 4 to 6, so 8 of its 12 pixels are inside. Both of
    // its ends are covered, so testing the corners alone would wrongly give In.
    EXPECT_EQ(band.ODoRectIn({2, 0, 6, 2}), VOSKRegion::PartIn);
    EXPECT_EQ(band.ODoRectIn({0, 0, 4, 4}), VOSKRegion::In);
    EXPECT_EQ(band.ODoRectIn({4, 0, 2, 4}), VOSKRegion::Out);
}

TEST(VOSKRegion, PolygonFillRules)
{
    using P = VOSKRegion::Point;
    using R = VOSKRegion::FillRule;
    struct Case { const char* name; std::vector<P> points; };
    const Case cases[] = {
        {"triangle", {{0, 0}, {17, 5}, {3, 14}}},
        {"pentagram", {{10, 0}, {16, 19}, {0, 7}, {20, 7}, {4, 19}}},
        {"bow tie", {{0, 0}, {12, 12}, {12, 0}, {0, 12}}},
        {"square twice", {{0, 0}, {8, 0}, {8, 8}, {0, 8}, {0, 0}, {8, 0}, {8, 8}, {0, 8}}},
        {"nested same way", {{0, 0}, {20, 0}, {20, 20}, {0, 20}, {0, 0}, {5, 5}, {15, 5}, {15, 15}, {5, 15}, {5, 5}}},
        {"nested opposite", {{0, 0}, {20, 0}, {20, 20}, {0, 20}, {0, 0}, {5, 5}, {5, 15}, {15, 15}, {15, 5}, {5, 5}}},
        {"steep and flat", {{0, 0}, {1, 30}, {40, 31}, {39, 1}}},
        {"negative", {{-30, -7}, {-2, -20}, {-9, 4}, {-25, 1}}},
        {"concave", {{0, 0}, {30, 0}, {30, 30}, {15, 10}, {0, 30}}},
    };
    for (const auto& c : cases) {
        for (R rule : {R::EvenOdd, R::Winding}) {
            const VOSKRegion r(int(c.points.size()), c.points.data(), rule);
            EXPECT_EQ(PixelsOf(r), PolygonPixels(c.points, rule)) << c.name << " rule " << int(rule);
            // Scan conversion may leave touching boxes or bands that could be merged, so the
            // canonical form is not asked for.
            ExpectBandForm(r, false);
            ExpectExtents(r);
        }
    }
    // The two rules differ where the outline runs round twice.
    const auto& star = cases[1].points;
    const VOSKRegion evenOdd(5, star.data(), R::EvenOdd), winding(5, star.data(), R::Winding);
    // On row 9 two edges lie left of x = 10, at about 2.7 and 7.2, both running upwards. The count
    // of 2 is even, so even-odd says outside; the winding sum is -2, so winding says inside.
    EXPECT_EQ(evenOdd.ODoPointIn(10, 9), VOSKRegion::Out);
    EXPECT_EQ(winding.ODoPointIn(10, 9), VOSKRegion::In);
    const auto& twice = cases[3].points;
    // Every edge occurs twice, so even-odd cancels the whole square while winding keeps all 8 x 8
    // = 64 pixels.
    EXPECT_TRUE(VOSKRegion(8, twice.data(), R::EvenOdd).IsEmpty());
    EXPECT_EQ(PixelsOf(VOSKRegion(8, twice.data(), R::Winding)).size(), 64u);
}

TEST(VOSKRegion, PolygonRectangleShortcut)
{
    using P = VOSKRegion::Point;
    const P square[] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}};
    // With n = 4 the closing point is left out, with n = 5 it is given; both must yield the same
    // single box.
    for (int n : {4, 5}) {
        const VOSKRegion r(n, square, VOSKRegion::FillRule::EvenOdd);
        EXPECT_EQ(r.Boxes(), (std::vector<RegionBox>{{0, 0, 10, 10}})) << n;
    }
    // The corners start at the opposite end and run the other way round, so neither start nor
    // direction may matter.
    const P reversed[] = {{10, 10}, {10, 0}, {0, 0}, {0, 10}};
    EXPECT_EQ(VOSKRegion(4, reversed, VOSKRegion::FillRule::Winding).Boxes(),
              (std::vector<RegionBox>{{0, 0, 10, 10}}));
    const P line[] = {{0, 3}, {10, 3}, {10, 3}, {0, 3}};
    const VOSKRegion degenerate(4, line, VOSKRegion::FillRule::EvenOdd);
    EXPECT_TRUE(degenerate.IsEmpty());
    // A rectangle flattened to a line has no boxes, but its extents keep the position and width
    // instead of becoming zero.
    EXPECT_EQ(degenerate.Extents(), (RegionBox{0, 3, 10, 3}));
}

TEST(VOSKRegion, RandomPolygonsMatchTheSampling)
{
    std::mt19937 rng(99);
    std::uniform_int_distribution<int> coord(-25, 25), points(3, 12);
    for (int round = 0; round < 300; ++round) {
        std::vector<VOSKRegion::Point> p(points(rng));
        for (auto& q : p) q = {coord(rng), coord(rng)};
        for (auto rule : {VOSKRegion::FillRule::EvenOdd, VOSKRegion::FillRule::Winding}) {
            const VOSKRegion r(int(p.size()), p.data(), rule);
            ASSERT_EQ(PixelsOf(r), PolygonPixels(p, rule)) << "round " << round << " rule " << int(rule);
            ExpectBandForm(r, false);
            // A polygon region is a valid operand: uniting it with nothing
            // else keeps its pixels, and intersecting with a window clips it.
            VOSKRegion clipped = r;
            clipped.ODoIntersect(VOSKRegion(-10, -10, 20, 20));
            Pixels expected;
            for (auto px : PixelsOf(r))
                if (px.first >= -10 && px.first < 10 && px.second >= -10 && px.second < 10) expected.insert(px);
            ASSERT_EQ(PixelsOf(clipped), expected);
            // Converting only some rows gives those rows of the whole.
            const int from = coord(rng), to = from + int(rng() % 30);
            Pixels rows;
            for (auto px : PixelsOf(r))
                if (px.second >= from && px.second < to) rows.insert(px);
            const VOSKRegion part(int(p.size()), p.data(), rule, from, to);
            ASSERT_EQ(PixelsOf(part), rows) << "rows " << from << ".." << to;
            ExpectBandForm(part, false);
        }
    }
}

// Long polygons cross many blocks of crossing points; the box list stays valid.
TEST(VOSKRegion, TallPolygonSpansManyBlocks)
{
    using P = VOSKRegion::Point;
    // Slanted sides over 905 rows change the span from row to row, so few rows can merge and many
    // crossing points are stored.
    const std::vector<P> p = {{0, 0}, {7, 0}, {300, 900}, {290, 905}, {-4, 450}};
    for (auto rule : {VOSKRegion::FillRule::EvenOdd, VOSKRegion::FillRule::Winding}) {
        const VOSKRegion r(int(p.size()), p.data(), rule);
        EXPECT_EQ(PixelsOf(r), PolygonPixels(p, rule));
        ExpectBandForm(r, false);
    }
    // A plain tall rectangle given as six points merges row after row into
    // few boxes.
    const std::vector<P> tall = {{0, 0}, {5, 0}, {5, 250}, {5, 500}, {0, 500}, {0, 250}};
    // The midpoints at y = 250 keep this from being a plain four- or five-point rectangle. The six
    // boxes expected below are 99, 100, 100, 100, 100 and 1 rows high, 500 in total.
    const VOSKRegion t(int(tall.size()), tall.data(), VOSKRegion::FillRule::EvenOdd);
    EXPECT_EQ(PixelsOf(t), PolygonPixels(tall, VOSKRegion::FillRule::EvenOdd));
    // Rows merge into the box above, except at the last pair of each block
    // of 100: [0,99) [99,199) [199,299) [299,399) [399,499) [499,500).
    EXPECT_EQ(t.BoxCount(), 6);
}
