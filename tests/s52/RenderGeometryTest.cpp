/*
 * Checks the step from projected metres to pixels and back, the extent gathered while drawing, and
 * the priorities stamped on shared edges. The library comes from the render fixture, while views,
 * rules and chart records are set up by hand with small numbers that can be followed on paper. The
 * drawing test relies on the global DrawnExtent, which has to be reset before the first tracked
 * call.
 */
#include "RenderFixture.h"

#include "core/Projections.h"
#include "vector/s57chart.h"

#include <gtest/gtest.h>

using namespace render_test;

TEST(S52RenderGeometry, ProjectedPointsRoundHalvesAwayFromZero)
{
    Library l;
    // The rules point at this array and do not copy it, so the later writes to it take effect
    // without setting the pointer again. It must outlive the rules' use.
    double transform[2] = {0.0, 0.0};
    ObjRazRules rules;
    rules.sm_transform_parms = transform;
    // The halves are cut to whole pixels: rounding 97.5 would put the origin at 98, but 97 is
    // expected.
    ChartViewPort vp = MakeView(195, 101, 1.0);  // halves 97 and 50
    struct Case { double x, y; float dpi; S52Pixel pixel; };
    // Pixel y grows downwards, so 52.5 m north gives 50 - 52.5 = -2.5. That must become -3, where
    // adding a half and taking the floor would give -2. Division by the dpi comes before rounding:
    // 97 / 2 = 48.5 gives 49.
    const Case cases[] = {
        {0.0, 0.0, 1.0f, {97, 50}},
        {0.5, 0.0, 1.0f, {98, 50}},      // 97.5
        {-99.5, 52.5, 1.0f, {-3, -3}},   // -2.5 both ways
        {-1.0, 0.0, 2.0f, {48, 25}},     // 96 / 2, 50 / 2
        {0.0, 0.0, 2.0f, {49, 25}},      // 48.5
    };
    for (const Case& c : cases) {
        vp.dpiX = vp.dpiY = c.dpi;
        EXPECT_EQ(l.lib->GeoToPixel(rules, c.y, c.x, vp), c.pixel) << c.x << " " << c.y;
    }
    // The transform moves the view centre.
    transform[0] = 1000.0;
    transform[1] = -500.0;
    vp.dpiX = vp.dpiY = 1.0f;
    EXPECT_EQ(l.lib->GeoToPixel(rules, -500.0, 1000.0, vp), (S52Pixel{97, 50}));
    // The array holds x before y, while GeoToPixel takes y first. The points lie 10 m east and 10
    // m north of the moved centre, hence 107 and 40.
    const double points[] = {1010.0, -500.0, 1000.0, -490.0};
    S52Pixel out[2];
    l.lib->GeoToPixels(rules, points, out, 2, vp);
    EXPECT_EQ(out[0], (S52Pixel{107, 50}));
    EXPECT_EQ(out[1], (S52Pixel{97, 40}));
}

TEST(S52RenderGeometry, PixelToGeoInvertsTheProjection)
{
    Library l;
    const ChartViewPort vp = MakeView(400, 300, 0.05, 47.5, -3.25);
    double lat, lon;
    l.lib->PixelToGeo(200, 150, vp, lat, lon);
    EXPECT_NEAR(lat, 47.5, 1e-9);
    EXPECT_NEAR(lon, -3.25, 1e-9);
    // 100 pixels right and 60 up are 2000 m east and 1200 m north.
    l.lib->PixelToGeo(300, 90, vp, lat, lon);
    // One pixel is 20 m at 0.05 pixels per metre. The forward projection turns the result back
    // into metres for the comparison.
    double e, n;
    LatLonToSimpleMercator(lat, lon, 47.5, -3.25, e, n);
    EXPECT_NEAR(e, 2000.0, 1e-6);
    EXPECT_NEAR(n, 1200.0, 1e-6);
}

TEST(S52RenderGeometry, TrackedDrawingWidensTheExtent)
{
    gfx::Bitmap bitmap = gfx::Bitmap::Create({40, 40});
    gfx::Canvas canvas(bitmap);
    canvas.BeginDraw();
    const gfx::Brush black = gfx::Brush::Solid({0, 0, 0, 1});
    DrawnExtent.Reset();
    const S52Pixel one[] = {{12, 30}};
    DrawPolylineTracked(canvas, 1, one, black, 1.0f);  // no line, but the point counts
    EXPECT_EQ(DrawnExtent.minX, 12);
    EXPECT_EQ(DrawnExtent.maxY, 30);
    const S52Pixel three[] = {{5, 5}, {20, 10}, {8, 35}};
    DrawPolylineTracked(canvas, 3, three, black, 1.0f);
    DrawLineTracked(canvas, 30, 2, 31, 3, black, 1.0f);
    canvas.EndDraw();
    // Left and bottom come from the polyline's (5, 5) and (8, 35), right and top from the line's
    // (31, 3) and (30, 2).
    EXPECT_EQ(DrawnExtent.minX, 5);
    EXPECT_EQ(DrawnExtent.maxX, 31);
    EXPECT_EQ(DrawnExtent.minY, 2);
    EXPECT_EQ(DrawnExtent.maxY, 35);
    // The single point widened the extent but left its pixel untouched.
    EXPECT_EQ(bitmap.PixelAt(12, 30), 0u);
    EXPECT_NE(bitmap.PixelAt(20, 10) >> 24, 0u);
}

TEST(S52RenderGeometry, EdgesTakeTheLastStampedPriority)
{
    Library l;
    // Objects reach the edge table through their chart context, so the context has to point back
    // at the chart.
    s57chart chart;
    chart.chart_ctx = std::make_unique<S57ChartCtx>();
    chart.chart_ctx->chart = &chart;
    for (int id : {7, 8}) {
        auto e = std::make_unique<VE_Element>();
        e->index = uint32_t(id);
        chart.edge_table[id] = std::move(e);
    }
    S57Obj line, boundary;
    for (S57Obj* o : {&line, &boundary}) o->chart_ctx = chart.chart_ctx.get();
    // The indexes come in threes with the edge id in the middle, so this object has edge 7 and the
    // other one edges 7 and 8.
    line.lsindex = {1, 7, 2, 0, 0, 0};      // an edge id 0 is skipped
    boundary.lsindex = {2, 7, 3, 3, 8, 4};
    ObjRazRules a, b;
    a.obj = &line;
    b.obj = &boundary;
    // The order of the calls matters: edge 7 belongs to both objects and ends with the 5 of the
    // second call.
    EXPECT_EQ(l.lib->StampEdgePriority(a, 3), 1);
    EXPECT_EQ(l.lib->StampEdgePriority(b, 5), 1);
    EXPECT_EQ(chart.edge_table[7]->topPriority, 5);
    EXPECT_EQ(chart.edge_table[8]->topPriority, 5);

    // Objects with line parts stamp the parts' own records.
    VE_Element edge;
    NodeLink link;
    S57Obj parted;
    parted.segments.resize(2);
    // The type tells what private0 points to, an edge record or a node link, so the two must be
    // set to match. The objects pointed to have to outlive the call.
    parted.segments[0].ls_type = SegEdge;
    parted.segments[0].private0 = &edge;
    parted.segments[1].ls_type = SegCE;
    parted.segments[1].private0 = &link;
    ObjRazRules c;
    c.obj = &parted;
    l.lib->StampEdgePriority(c, 6);
    EXPECT_EQ(edge.topPriority, 6);
    EXPECT_EQ(link.topPriority, 6);
}
