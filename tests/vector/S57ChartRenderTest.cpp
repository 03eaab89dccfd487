#include "platform/gfx/Brush.h"
#include "platform/gfx/Canvas.h"
#include "vector/TestLookups.h"
#include "vector/s57chart.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// Stands in for the library's drawing: an area's fill covers the left half
// of the view, its other symbology (and every line and point) draws a
// vertical red line at x = 60.
class DrawingLookups : public TestLookups {
public:
    void RenderAreaToPixels(ObjRazRules&, const ChartViewPort&, AreaFillTarget& t) override
    {
        ++fills;
        for (int y = 0; y < t.height; ++y)
            for (int x = 0; x < t.width / 2; ++x) {
                uint8_t* p = t.pixels + y * t.stride + x * 4;
                p[0] = 255, p[1] = 0, p[2] = 0, p[3] = 255;  // blue, premultiplied
            }
    }
    void RenderObjectToCanvas(gfx::Canvas& canvas, ObjRazRules& r, const ChartViewPort&) override
    {
        drawnKinds.insert(Traits(*r.LUP).tableKind);
        EXPECT_NE(r.sm_transform_parms, nullptr);
        canvas.FillRectangle({60, 0, 61, 1000}, gfx::Brush::Solid({1, 0, 0, 1}));
    }
    void RenderObjectLines(ObjRazRules& r, int priority) override
    {
        for (LineSegItem& seg : r.obj->segments)
            if (seg.ls_type == SegEdge) static_cast<VE_Element*>(seg.private0)->topPriority = priority;
    }
    int fills = 0;
    std::set<int> drawnKinds;
};

struct Fixture {
    Fixture()
    {
        chart.lookups = &lookups;
        lookups.Add("DEPARE", '3');
        lookups.Add("COALNE", '3');
        lookups.Add("LNDARE", '7');
        lookups.Add("LIGHTS", '5');
        vp.centreLat = 50.0;
        vp.centreLon = -4.0;
        vp.viewScalePpm = 0.01;
        vp.pixWidth = 100;
        vp.pixHeight = 80;
        target.BeginDraw();
    }
    S57Obj* Add(const char* cls, int geom, int kind)
    {
        auto* o = new S57Obj;
        o->class_acronym = cls;
        o->geom_kind = geom;
        _insertRules(&chart, o, lookups.FindLUP(kind, *o, *o, false));
        return o;
    }
    bool Render(const VOSKRegion& region) { return RenderS57ChartRegion(chart, target, vp, region); }
    uint32_t Pixel(int x, int y) { return target.TargetBitmap().PixelAt(uint32_t(x), uint32_t(y)); }

    DrawingLookups lookups;
    s57chart chart;
    ChartViewPort vp;
    gfx::Canvas target{gfx::Bitmap::Create({100, 80})};
};

}  // namespace

TEST(S57ChartRender, FillsAtTheViewOpacityUnderOpaqueSymbology)
{
    Fixture f;
    f.Add("DEPARE", 2, 'N');
    f.vp.opacity = 0.5f;
    ASSERT_TRUE(f.Render(VOSKRegion(0, 0, 100, 80)));
    f.target.EndDraw();
    const uint32_t fill = f.Pixel(10, 10), outside = f.Pixel(80, 10), line = f.Pixel(60, 10);
    EXPECT_NEAR(int(fill >> 24), 128, 2);                    // half the fill's alpha
    EXPECT_NEAR(int(fill & 0xFF), 128, 2);                   // its blue, premultiplied
    EXPECT_EQ(outside, 0u);                                  // nothing drawn there
    EXPECT_EQ(line, 0xFFFF0000u);                            // the object pass is opaque
    EXPECT_EQ(f.lookups.fills, 1);
}

TEST(S57ChartRender, AnEmptyRegionDrawsNothingAndSucceeds)
{
    Fixture f;
    f.Add("DEPARE", 2, 'N');
    EXPECT_TRUE(f.Render(VOSKRegion()));
    f.target.EndDraw();
    EXPECT_EQ(f.lookups.fills, 1);  // drawn offscreen all the same
    for (int x : {10, 60, 80}) EXPECT_EQ(f.Pixel(x, 10), 0u) << x;
    EXPECT_DOUBLE_EQ(f.chart.last_vp.viewScalePpm, 0.01);
}

TEST(S57ChartRender, WithoutAFillBitmapOnlyTheObjectPassDraws)
{
    Fixture f;
    f.Add("DEPARE", 2, 'N');
    // Wider than any bitmap may be: there are no pixels to fill.
    EXPECT_EQ(f.chart.DCRenderRectD2D(f.target, f.vp, {0, 0, 40000, 1}), 1);
    f.target.EndDraw();
    EXPECT_EQ(f.lookups.fills, 0);
    EXPECT_EQ(f.lookups.drawnKinds, (std::set<int>{'N'}));
}

TEST(S57ChartRender, ARegionPartDrawsOnlyThere)
{
    Fixture f;
    f.Add("DEPARE", 2, 'N');
    EXPECT_TRUE(f.Render(VOSKRegion(0, 0, 20, 20)));
    f.target.EndDraw();
    EXPECT_EQ(f.Pixel(10, 10) >> 24, 0xFFu);
    EXPECT_EQ(f.Pixel(10, 40), 0u);
}

TEST(S57ChartRender, BoundaryStyleSwitchNeedsNoReload)
{
    Fixture f;
    f.Add("DEPARE", 2, 'N');
    f.lookups.stateHash = 1;
    f.Render(VOSKRegion(0, 0, 100, 80));
    EXPECT_EQ(f.lookups.drawnKinds, (std::set<int>{'N'}));
    ASSERT_NE(f.chart.rule_lists[3][4], nullptr);  // the symbolized record was added
    f.lookups.boundaryStyle = 'O';
    f.lookups.stateHash = 2;
    f.lookups.drawnKinds.clear();
    f.Render(VOSKRegion(0, 0, 100, 80));
    EXPECT_EQ(f.lookups.drawnKinds, (std::set<int>{'O'}));
    f.target.EndDraw();
}

TEST(S57ChartRender, ASharedEdgeEndsAtTheHighestPriority)
{
    Fixture f;
    VE_Element edge;
    S57Obj* line = f.Add("COALNE", 1, 'S');
    S57Obj* land = f.Add("LNDARE", 2, 'N');
    for (S57Obj* o : {line, land}) {
        LineSegItem seg;
        seg.ls_type = SegEdge;
        seg.private0 = &edge;
        o->segments.push_back(seg);
    }
    f.Render(VOSKRegion(0, 0, 100, 80));
    f.target.EndDraw();
    EXPECT_EQ(line->segments[0].priority, 7);
    EXPECT_EQ(land->segments[0].priority, 7);
    EXPECT_EQ(f.chart.line_priorities_set, 1);
}

TEST(S57ChartRender, PointBoxesAreLeftToTheSymbolAndRescaleAfterAFirstRender)
{
    Fixture f;
    S57Obj* light = f.Add("LIGHTS", 0, 'R');
    light->ref_lat = 50.0;
    light->ref_lon = -4.0;
    light->bbox.Set(49.9, -4.1, 50.1, -3.9);
    f.lookups.stateHash = 1;
    f.Render(VOSKRegion(0, 0, 100, 80));
    // A first render keeps the box's size and leaves it to the drawn symbol.
    EXPECT_FALSE(light->bbox.valid);
    EXPECT_NEAR(light->bbox.maxLat, 50.1, 1e-12);
    light->bbox.valid = true;
    f.vp.viewScalePpm = 0.02;
    f.Render(VOSKRegion(0, 0, 100, 80));
    f.target.EndDraw();
    EXPECT_FALSE(light->bbox.valid);
    EXPECT_NEAR(light->bbox.maxLat, 50.05, 1e-12);  // half the size at twice the scale
}

TEST(S57ChartRender, RegionRectanglesInDevicePixels)
{
    struct Case { RegionRect rect; float dpi; int x, w; float left, right; };
    const Case cases[] = {
        {{10, 10, 3, 3}, 1.5f, 15, 4, 10.0f, 19.0f / 1.5f},
        {{10, 10, 3, 3}, 1.0f, 10, 3, 10.0f, 13.0f},
        {{0, 0, 1, 1}, 2.0f, 0, 1, 0.0f, 0.5f},
    };
    for (const Case& c : cases) {
        const DeviceCopyRect d = RegionRectToDevice(c.rect, c.dpi, c.dpi);
        EXPECT_EQ(d.x, c.x);
        EXPECT_EQ(d.y, c.x);
        EXPECT_EQ(d.width, c.w);
        EXPECT_EQ(d.height, c.w);
        EXPECT_FLOAT_EQ(d.drawn.left, c.left);
        EXPECT_FLOAT_EQ(d.drawn.right, c.right);
        EXPECT_FLOAT_EQ(d.drawn.bottom, c.right);
    }
}

// A view of one rectangle is drawn on the target itself, clipped to it; a
// view of several goes through a bitmap of its own, copied part by part.
// Both give one picture over what the target held, fills at the view's
// opacity included.
TEST(S57ChartRender, OneRectangleDrawnInPlaceGivesThePictureOfTheCopiedParts)
{
    VOSKRegion parts(0, 0, 100, 30);
    parts.ODoUnionRect({0, 50, 100, 30});
    uint32_t pictures[2][80][100];
    const VOSKRegion whole(0, 0, 100, 80);
    const VOSKRegion* regions[] = {&whole, &parts};
    int k = 0;
    for (const VOSKRegion* region : regions) {
        Fixture f;
        f.Add("DEPARE", 2, 'N');
        f.Add("LIGHTS", 0, 'P');
        f.vp.opacity = 0.5f;
        f.target.Clear({0.2f, 0.6f, 0.3f, 1});
        ASSERT_TRUE(f.Render(*region));
        f.target.EndDraw();
        for (int y = 0; y < 80; ++y)
            for (int x = 0; x < 100; ++x) pictures[k][y][x] = f.Pixel(x, y);
        ++k;
    }
    const uint32_t ground = pictures[0][79][99];
    int compared = 0;
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 100; ++x) {
            if (y >= 30 && y < 50) {
                EXPECT_EQ(pictures[1][y][x], ground) << x << "," << y;  // between the parts: the ground
                continue;
            }
            for (int shift : {0, 8, 16, 24})
                ASSERT_NEAR(int(pictures[0][y][x] >> shift & 255), int(pictures[1][y][x] >> shift & 255), 1)
                    << x << "," << y;
            ++compared;
        }
    EXPECT_EQ(compared, 6000);
    EXPECT_NE(pictures[0][10][10], ground);  // the fill is there
    EXPECT_EQ(pictures[0][10][60], 0xFFFF0000u);  // and the object pass
}
