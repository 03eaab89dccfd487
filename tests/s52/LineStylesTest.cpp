#include "RenderFixture.h"

#include <gtest/gtest.h>

using namespace render_test;

namespace {

struct Target {
    gfx::Bitmap bitmap = gfx::Bitmap::Create({200, 100});
    gfx::Canvas canvas{bitmap};
    Target() { canvas.BeginDraw(); }
    ~Target() { canvas.EndDraw(); }
};

} // namespace

TEST(S52LineStyles, ComplexLinesRepeatWholeSymbolsAndEndInATail)
{
    Library l;
    l.lib->PixelsPerMillimetre = 4.0f;
    S52LineStyle style;
    style.boxWidth = 250;  // 10 pixels
    style.colourRefs = "ACHBLK";
    style.vector = "SPA;SW1;PU0,0;PD0,100";  // a tick
    const ChartViewPort vp = MakeView(200, 100, 1.0);
    const S52RgbColour& black = l.lib->store.GetRgbColour("CHBLK", 0);
    struct Case { int length; float symbol; int symbols; };
    const Case cases[] = {
        {25, 10.0f, 2},  // two symbols and half a symbol of plain line
        {10, 10.0f, 0},  // exactly one symbol long: a plain line
        {31, 10.0f, 3},
        {50, 0.4f, 0},   // a symbol under a pixel: a plain line, and the walk ends
    };
    for (const Case& c : cases) {
        Target t;
        const S52Pixel points[] = {{20, 50}, {20 + c.length, 50}};
        DrawnExtent.Reset();
        EXPECT_EQ(l.lib->DrawSymbolizedPolyline(t.canvas, black, points, 2, c.symbol, 1.0f, style, vp), c.symbols)
            << c.length;
        EXPECT_EQ(DrawnExtent.maxX, 20 + c.length);  // the tail reaches the end
    }
}

TEST(S52LineStyles, ClosedContoursKeepTheirSymbolsOnOneSide)
{
    Library l;
    l.lib->PixelsPerMillimetre = 4.0f;
    S52LineStyle style;
    style.boxWidth = 250;
    style.colourRefs = "ACHBLK";
    style.vector = "SPA;SW1;PU0,0;PD0,100";  // a tick to the right of the walk
    const ChartViewPort vp = MakeView(200, 100, 1.0);
    const S52RgbColour& black = l.lib->store.GetRgbColour("CHBLK", 0);
    const std::vector<S52Pixel> square = {{50, 20}, {150, 20}, {150, 80}, {50, 80}, {50, 20}};
    const std::vector<S52Pixel> reversed(square.rbegin(), square.rend());
    DrawnExtentBox extents[2];
    int k = 0;
    for (const std::vector<S52Pixel>* points : {&square, &reversed}) {
        Target t;
        DrawnExtent.Reset();
        l.lib->DrawSymbolizedPolyline(t.canvas, black, points->data(), 5, 10.0f, 1.0f, style, vp);
        extents[k++] = DrawnExtent;
    }
    EXPECT_EQ(extents[0].minX, extents[1].minX);
    EXPECT_EQ(extents[0].minY, extents[1].minY);
    EXPECT_EQ(extents[0].maxY, extents[1].maxY);
}

TEST(S52LineStyles, SimpleLinesClipToTheViewAndDash)
{
    Library l;
    double transform[2] = {100.0, 50.0};
    const ChartViewPort vp = MakeView(200, 100, 1.0);
    S57Obj obj;
    obj.point_count = 2;
    obj.line_points = {-500, 50, 700, 50};  // far past both sides, a plain list
    ObjRazRules rules;
    rules.obj = &obj;
    rules.sm_transform_parms = transform;
    {
        Target t;
        DrawnExtent.Reset();
        EXPECT_TRUE(l.lib->DrawSimpleLine(t.canvas, rules, "SOLD,2,CHBLK", vp));
        EXPECT_EQ(DrawnExtent.minX, -500);  // a plain list is not clipped
    }
    bool plain;
    EXPECT_EQ(l.lib->ObjectLinePoints(rules, vp, plain).size(), 1u);
    EXPECT_TRUE(plain);

    // A dashed line leaves gaps; a solid one none.
    for (const char* style : {"DASH,2,CHBLK", "SOLD,2,CHBLK"}) {
        Target t;
        t.canvas.Clear({1, 1, 1, 1});
        l.lib->DrawSimpleLine(t.canvas, rules, style, vp);
        t.canvas.EndDraw();
        int white = 0;
        for (uint32_t x = 0; x < 200; ++x) white += (t.bitmap.PixelAt(x, 50) & 0xFFFFFF) == 0xFFFFFF;
        EXPECT_EQ(white > 40, style[0] == 'D') << style;
        t.canvas.BeginDraw();
    }
}
