/*
 * Checks how chart outlines become pixel regions on the screen, and how longitudes and latitudes
 * become pixels. Reference is the slow answer: it unwraps the outline, scan-converts it and clips
 * it to the screen. BuildCoverageRegion has to give the same pixels although it takes shortcuts,
 * except when the view is zoomed in far beyond the chart's scale, where a box stands for the
 * polygon. Random stars from a fixed seed cover the general case; hand-made outlines cover the
 * box, the 180th meridian and broken longitudes.
 */
#include "FakeCharts.h"
#include "charts/CoverageRegion.h"
#include "support/SamePixels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>

namespace {
// The plain reference: every vertex in pixels on the copy of the earth
// given by `turn`, scan-converted and clipped to the screen.
VOSKRegion Reference(const Viewport& v, const CoveragePolygon& p, const VOSKRegion& screen, double turn = 0)
{
    // lon is the running unwrapped longitude and last the previous one as written. From 175 to
    // -175 the step is -350, folded to 10, so lon goes on to 185 instead of jumping back across
    // the earth. Needs at least one vertex and finite longitudes: the fold would not end on an
    // infinite one.
    std::vector<VOSKRegion::Point> pts;
    double lon = p[0].lon, last = p[0].lon;
    for (const auto& q : p) {
        double d = q.lon - last;
        while (d > 180) d -= 360;
        while (d < -180) d += 360;
        lon += (&q == &p[0]) ? 0 : d;
        last = q.lon;
        // x is narrowed to float and then cut toward zero, in the order the expected edges in the
        // tests below also use; another order could move a vertex by a pixel.
        pts.push_back({int(float((lon + turn) * v.Zoom + v.TransX)), int(v.LatToY(q.lat))});
    }
    VOSKRegion r(int(pts.size()), pts.data(), VOSKRegion::FillRule::EvenOdd);
    r.ODoIntersect(screen);
    return r;
}

// A polygon of 5 to 16 vertices at even angles round the centre, each at 0.3 to 1.0 of the radius.
// Latitudes are held within 80 degrees, away from the poles, where Mercator runs to infinity.
CoveragePolygon Star(std::mt19937& rng, double lat, double lon, double radius)
{
    std::uniform_real_distribution<double> r(0.3, 1.0);
    CoveragePolygon p;
    const int n = 5 + int(rng() % 12);
    for (int i = 0; i < n; ++i) {
        const double a = 2 * M_PI * i / n;
        const double k = r(rng) * radius;
        p.push_back({float(std::clamp(lat + k * std::sin(a), -80.0, 80.0)), float(lon + k * std::cos(a))});
    }
    return p;
}
}  // namespace

TEST(MapPixels, LongitudeToXAndMercatorPixel)
{
    // The view -10..10 at 10 px per degree, and one across 180.
    const Viewport v = MakeView(-10, 50, 10, 200, 200);
    const Viewport across = MakeView(170, 50, 10, 200, 200);
    struct Case { const Viewport* view; float lon, asLon; };
    // The copy nearer to the view wins. 170 is 160 degrees past the east bound 10, while its copy
    // -190 is 180 past the west bound, so it stays. -180 is 170 from the west bound and its copy
    // 180 is 170 from the east one: the tie.
    const Case cases[] = {
        {&across, -175, 185},  // the copy the view shows
        {&v, 350, -10},        // nearer the west bound
        {&v, 170, 170},        // nearer the east bound, already east of it
        {&v, -170, -170},      // nearer the west bound, already west of it
        {&v, -180, 180},       // a tie goes east
        {&v, 10, 10},          // a bound is in the view
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(GeoToScreenX(*c.view, c.lon), float(c.asLon * c.view->Zoom + c.view->TransX)) << c.lon;

    // With 1000 pixels per degree and no offset, y is the Mercator latitude itself, negative to
    // the north: for 45 degrees, ln(tan(67.5°)) is 0.88137 radians or 50.49899 degrees.
    Viewport m;
    m.Zoom = 1000;
    m.TransX = 0;
    m.TransY = 0;
    m.West = -180;
    m.East = 180;
    EXPECT_EQ(GeoToPixel(m, 0, 0).y, 0);
    EXPECT_NEAR(GeoToScreenY(m, 45), -50498.99, 0.01);
    EXPECT_EQ(GeoToPixel(m, 45, 0).y, -50498);  // toward zero, not floored
    m.TransX = 0.3;
    EXPECT_EQ(GeoToPixel(m, 0, -0.004).x, -3);  // -3.7 gives -3
    ChartViewPort vp = MakeChartViewPort(m, 1.0, 0.5);
    EXPECT_EQ(vp.GeoToPixelMercator(45, -0.004), (ChartPixel{-3, -50498}));
}

TEST(CoverageRegion, ShortcutsAgreeWithTheScanConversion)
{
    std::mt19937 rng(5);
    const Viewport v = MakeView(-10, 50, 40, 800, 600);
    const ChartViewPort vp = MakeChartViewPort(v, 1, 0.5);
    const VOSKRegion screen(vp.rect);
    // Centres reach up to 8 degrees of latitude and 12 of longitude outside the view, so that some
    // stars miss the screen, while the largest radii can cover all of it.
    std::uniform_real_distribution<double> lat(v.South - 8, v.North + 8), lon(v.West - 12, v.East + 12);
    const double radii[] = {0.05, 0.5, 3, 12, 40};
    int wholeScreen = 0, none = 0;
    for (int round = 0; round < 400; ++round) {
        const CoveragePolygon p = Star(rng, lat(rng), lon(rng), radii[round % 5]);
        // The last argument is the chart's scale; 10 keeps to the polygon case, where the exact
        // pixels are due.
        const VOSKRegion got = BuildCoverageRegion(v, vp, screen, int(p.size()), p.data(), 10);
        const VOSKRegion plain = BuildCoverageWxRegion(v, vp, screen, int(p.size()), p.data(), 10);
        const VOSKRegion expected = Reference(v, p, screen);
        ASSERT_TRUE(SamePixels(got, expected)) << "round " << round;
        ASSERT_TRUE(SamePixels(plain, expected)) << "round " << round;
        wholeScreen += got.ODoEquals(screen);
        none += !got.IsOk();
    }
    EXPECT_GT(wholeScreen, 0);  // both shortcuts were taken
    EXPECT_GT(none, 0);
}

TEST(CoverageRegion, ViewInsideAChartAndChartInsideTheView)
{
    const Viewport v = MakeView(-10, 50, 40, 800, 600);
    const ChartViewPort vp = MakeChartViewPort(v, 1, 0.5);
    const VOSKRegion screen(vp.rect);
    // Every edge passes outside the view, so no vertex or edge on the screen shows that it is
    // covered.
    const CoveragePolygon big = {{70, -60}, {70, 60}, {10, 60}, {10, -60}, {40, -70}};
    const VOSKRegion all = BuildCoverageRegion(v, vp, screen, int(big.size()), big.data(), 10);
    EXPECT_TRUE(all.ODoEquals(screen));

    // Wholly inside the view, so the expected region needs no clipping.
    const CoveragePolygon small = {{47, -2}, {48, 1}, {46, 3}};
    const VOSKRegion part = BuildCoverageRegion(v, vp, screen, 3, small.data(), 10);
    std::vector<VOSKRegion::Point> px;
    for (const auto& q : small) px.push_back({int(v.LonToX(q.lon)), int(v.LatToY(q.lat))});
    EXPECT_TRUE(SamePixels(part, VOSKRegion(3, px.data(), VOSKRegion::FillRule::EvenOdd)));

    // Some 90 degrees east of the view: no pixels, which shows as a region that is not Ok.
    const CoveragePolygon far = {{0, 100}, {1, 101}, {0, 102}};
    EXPECT_FALSE(BuildCoverageRegion(v, vp, screen, 3, far.data(), 10).IsOk());
}

TEST(CoverageRegion, ZoomedFarInTheBoxStandsForThePolygon)
{
    Viewport v = MakeView(-1, 50.5, 800, 1600, 800);
    const VOSKRegion screen(0, 0, 1600, 800);
    const CoveragePolygon triangle = {{50.3f, -0.5f}, {50.4f, 0.6f}, {49.9f, 0.2f}};
    const int scale = 50000;
    struct Case { float viewScale; bool boxed; };
    // The chart's scale against the view's decides: 50000 / 4000 = 12.5 gives the box, 50000 /
    // 5000 = 10 still the polygon.
    for (const Case c : {Case{4000, true}, Case{5000, false}}) {
        v.ScaleDenominator = c.viewScale;
        const ChartViewPort vp = MakeChartViewPort(v, 1, 0.5);
        const VOSKRegion r = BuildCoverageRegion(v, vp, screen, 3, triangle.data(), scale);
        // The box runs between the pixels of the outermost vertices, about 400 to 1280 across. y
        // grows downward, so the northern latitude 50.4 gives the top.
        const int x1 = int(float(-0.5 * v.Zoom + v.TransX)), x2 = int(float(0.6 * v.Zoom + v.TransX));
        VOSKRegion box(x1, int(v.LatToY(50.4f)), x2 - x1, int(v.LatToY(49.9f)) - int(v.LatToY(50.4f)));
        box.ODoIntersect(screen);
        EXPECT_EQ(SamePixels(r, box), c.boxed) << c.viewScale;
        // Here the check above has shown that the triangle does not fill its box, so the two cases
        // cannot be mistaken for each other.
        if (!c.boxed) {
            EXPECT_TRUE(SamePixels(r, Reference(v, triangle, screen)));
        }
    }
    // A chart east of 0 in a view across 0 keeps its own west edge.
    v = MakeView(-10, 50, 40, 800, 600, 1000);
    const ChartViewPort vp = MakeChartViewPort(v, 1, 0.5);
    const CoveragePolygon east = {{49, 0}, {49, 5}, {45, 5}, {45, 0}};
    // 1000000 / 1000 is far into the box case. At 40 pixels per degree from -10, longitude 0 is at
    // x 400 and 5 at 600.
    const VOSKRegion r = BuildCoverageRegion(v, vp, screen, 4, east.data(), 1000000);
    EXPECT_EQ(r.Extents().x1, int(float(0 * v.Zoom + v.TransX)));
    EXPECT_EQ(r.Extents().x2, int(float(5 * v.Zoom + v.TransX)));
    // A chart holding the whole view gives the screen itself.
    const CoveragePolygon around = {{60, -20}, {60, 20}, {30, 20}, {30, -20}};
    EXPECT_TRUE(BuildCoverageRegion(v, vp, screen, 4, around.data(), 1000000).ODoEquals(screen));
}

// Coverage across the 180th meridian answers as its unwrapped equivalent.
TEST(CoverageRegion, AcrossTheAntimeridian)
{
    const Viewport across = MakeView(170, -10, 40, 800, 600);  // 170 .. 190
    const Viewport opposite = MakeView(-10, -10, 40, 800, 600);
    const VOSKRegion screen(0, 0, 800, 600);
    // A cell from 175 E to 175 W, as cells are written, and unwrapped.
    const CoveragePolygon written = {{-12, 175}, {-12, -175}, {-20, -175}, {-16, 178}, {-20, 175}};
    // The same cell with -175 written as 185, so that no step between vertices is longer than half
    // a turn.
    const CoveragePolygon unwrapped = {{-12, 175}, {-12, 185}, {-20, 185}, {-16, 178}, {-20, 175}};
    for (int scale : {10, 1000000}) {  // the polygon case and the box case
        for (const Viewport* v : {&across, &opposite}) {
            Viewport view = *v;
            // 10 against 50000 stays with the polygon, 1000000 against 1000 takes the box.
            view.ScaleDenominator = scale == 10 ? 50000 : 1000;
            const ChartViewPort vp = MakeChartViewPort(view, 1, 0.5);
            const VOSKRegion a = BuildCoverageRegion(view, vp, screen, 5, written.data(), scale);
            const VOSKRegion b = BuildCoverageRegion(view, vp, screen, 5, unwrapped.data(), scale);
            EXPECT_TRUE(SamePixels(a, b)) << "scale " << scale;
            // Read without unwrapping, 175 to -175 would be a band of 350 degrees through
            // longitude 0, right across this view.
            if (v == &opposite) {
                EXPECT_TRUE(a.IsEmpty()) << "no strip across the far side, scale " << scale;
            } else {
                EXPECT_FALSE(a.IsEmpty());
            }
        }
    }
    Viewport view = across;
    const ChartViewPort vp = MakeChartViewPort(view, 1, 0.5);
    // The equality above could hold for two equally wrong regions, so the polygon case is also
    // held against the reference.
    EXPECT_TRUE(SamePixels(BuildCoverageRegion(view, vp, screen, 5, written.data(), 10),
                           Reference(view, unwrapped, screen)));
    // A large cell west of the meridian seen from across it keeps to its side.
    const CoveragePolygon west = {{0, 0}, {0, 175}, {-30, 175}, {-30, 0}};
    const VOSKRegion w = BuildCoverageRegion(view, vp, screen, 4, west.data(), 10);
    EXPECT_EQ(w.Extents().x2, int(float(175 * view.Zoom + view.TransX)));
    EXPECT_EQ(w.Extents().x1, 0);
}

// A broken vertex longitude (from a damaged catalogue) gives some region,
// never an endless fold.
TEST(CoverageRegion, BrokenLongitudesDoNotHang)
{
    const Viewport v = MakeView(-10, 50, 40, 800, 600);
    const ChartViewPort vp = MakeChartViewPort(v, 1, 0.5);
    const VOSKRegion screen(vp.rect);
    // Taking off 360 again and again changes neither an infinity nor 1e30, where 360 is lost in
    // rounding, so a plain folding loop would not end; NaN fails every comparison.
    const float bad[] = {std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                         std::numeric_limits<float>::quiet_NaN(), 1e30f, -1e30f};
    for (float lon : bad) {
        const CoveragePolygon p = {{49, 0}, {49, 5}, {47, lon}, {45, 0}};
        for (int scale : {10, 1000000}) {
            // Which region comes out is left open, and none at all is accepted too. If there is
            // one, nothing of it may lie outside the screen, so taking the screen away must leave
            // it empty.
            VOSKRegion r = BuildCoverageRegion(v, vp, screen, int(p.size()), p.data(), scale);
            if (r.IsOk()) {
                r.ODoSubtract(screen);
                EXPECT_TRUE(r.IsEmpty()) << lon << " at 1:" << scale;
            }
        }
    }
}
