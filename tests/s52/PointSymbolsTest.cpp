#include "RenderFixture.h"

#include "s52/RenderFromHPGL.h"

#include <gtest/gtest.h>

using namespace render_test;

namespace {

struct Scene {
    double transform[2] = {0.0, 0.0};
    S57Obj obj;
    ObjRazRules rules;
    ChartViewPort vp = MakeView(200, 200, 1.0);
    gfx::Bitmap bitmap = gfx::Bitmap::Create({200, 200});
    Scene()
    {
        obj.bbox.Set(-1, -1, 1, 1);
        rules.obj = &obj;
        rules.sm_transform_parms = transform;
    }
    void Draw(S52plib& lib, std::string_view args, S52Symbol& symbol)
    {
        gfx::Canvas canvas(bitmap);
        canvas.BeginDraw();
        canvas.Clear({1, 1, 1, 1});
        lib.DrawPointSymbol(canvas, rules, args, &symbol, vp);
        canvas.EndDraw();
    }
    bool Ink(int x, int y) const { return (bitmap.PixelAt(uint32_t(x), uint32_t(y)) & 0xFF) < 0x80; }
};

// A vector symbol: a line 10 mm from the pivot to the right.
S52Symbol Arm()
{
    S52Symbol s;
    s.definition = 'V';
    s.colourRefs = "ACHBLK";
    s.vector = "SPA;SW2;PU500,500;PD1500,500";
    s.pivotX = s.pivotY = 500;
    s.boxX = s.boxY = 0;
    s.boxWidth = s.boxHeight = 1500;
    return s;
}

} // namespace

TEST(S52PointSymbols, HpglPointsScaleByWholeUnitsPerPixel)
{
    Library l;
    gfx::Bitmap bitmap = gfx::Bitmap::Create({20, 20});
    gfx::Canvas canvas(bitmap);
    canvas.BeginDraw();
    RenderFromHPGL hpgl(*l.lib);
    DrawnExtent.Reset();
    hpgl.RenderOnTarget(canvas, "SPA;SW1;PU100,100;PD200,100", "ACHMGD", {0, 0}, {0, 0}, 0.0);
    EXPECT_EQ(DrawnExtent.minX, 3);  // 100 / 33
    EXPECT_EQ(DrawnExtent.maxX, 6);
    EXPECT_EQ(DrawnExtent.minY, 3);
    EXPECT_EQ(DrawnExtent.maxY, 3);
    // A bare PD is a dot to the right; PD with three pairs goes to the first.
    DrawnExtent.Reset();
    hpgl.RenderOnTarget(canvas, "SPA;PU300,300;PD;PD330,300,900,900,990,990", "ACHMGD", {0, 0}, {0, 0}, 0.0);
    EXPECT_EQ(DrawnExtent.maxX, 10);
    EXPECT_EQ(DrawnExtent.maxY, 9);
    // 90 degrees turn a point right of the pivot below it.
    DrawnExtent.Reset();
    hpgl.RenderOnTarget(canvas, "SPA;PU0,0;PD330,0", "ACHMGD", {10, 10}, {0, 0}, 90.0);
    canvas.EndDraw();
    EXPECT_EQ(DrawnExtent.maxY, 20);
    EXPECT_EQ(DrawnExtent.maxX, 10);
}

TEST(S52PointSymbols, RotationFromTheRuleOrOrientAndNeverForRasters)
{
    Library l;
    S52Symbol arm = Arm();
    struct Case { const char* args; const char* className; double orient; bool right, down, up; };
    const Case cases[] = {
        {"ARMSYMB1)", "BOYLAT", -1, true, false, false},
        {"ARMSYMB1,90)", "BOYLAT", -1, false, true, false},
        {"ARMSYMB1,90.0000000000000001)", "BOYLAT", -1, false, true, false},  // nine characters read
        {"ARMSYMB1,90)", "BOYLAT", 270, false, false, true},                  // ORIENT wins
        {"ARMSYMB1)", "LIGHTS", 270, false, true, false},                     // plus 180 for lights
    };
    for (const Case& c : cases) {
        Scene s;
        s.obj.class_acronym = c.className;
        if (c.orient >= 0) s.obj.AddAttribute("ORIENT", _S57attVal::Real(c.orient));
        s.Draw(*l.lib, c.args, arm);
        // The anchor is (100, 100); the arm is 30 pixels long.
        EXPECT_EQ(s.Ink(120, 100), c.right) << c.args << " " << c.className;
        EXPECT_EQ(s.Ink(100, 120), c.down) << c.args << " " << c.className;
        EXPECT_EQ(s.Ink(100, 80), c.up) << c.args << " " << c.className;
    }
}

TEST(S52PointSymbols, PlacementNeedsTheAnchorNearTheViewAndSomethingDrawn)
{
    Library l;
    S52Symbol arm = Arm();
    {
        Scene s;
        s.transform[0] = 115;  // anchor at x -15: within 10 % of the width
        s.Draw(*l.lib, "ARMSYMB1)", arm);
        EXPECT_TRUE(s.Ink(5, 100));
    }
    {
        Scene s;
        s.transform[0] = 125;  // anchor at x -25: too far out
        s.Draw(*l.lib, "ARMSYMB1)", arm);
        EXPECT_FALSE(s.Ink(5, 100));
    }
    {
        // A definition that draws nothing places nothing.
        S52Symbol empty = Arm();
        empty.vector = "SPA;SW1";
        Scene s;
        s.Draw(*l.lib, "ARMSYMB1)", empty);
        for (int x = 0; x < 200; x += 5) EXPECT_FALSE(s.Ink(x, 100)) << x;
    }
}

TEST(S52PointSymbols, DaiRowsTakeTheirPenColoursAndUnknownLettersStayClear)
{
    Library l;
    S52Symbol s;
    s.definition = 'R';
    s.boxWidth = 3;
    s.boxHeight = 2;
    s.colourRefs = "ACHBLKBLITYW";
    s.bitmapRows = std::make_unique<std::wstring>(L"AB@CZA");
    gfx::Bitmap b = l.lib->BuildImageFromRows(s);
    ASSERT_TRUE(b);
    EXPECT_EQ(b.PixelAt(0, 0), 0xFF070707u);
    EXPECT_EQ(b.PixelAt(1, 0), 0xFFF4DA48u);
    EXPECT_EQ(b.PixelAt(2, 0), 0u);  // below 'A'
    EXPECT_EQ(b.PixelAt(0, 1), 0u);  // 'C' has no entry
    EXPECT_EQ(b.PixelAt(1, 1), 0u);
    EXPECT_EQ(b.PixelAt(2, 1), 0xFF070707u);
    s.bitmapRows = std::make_unique<std::wstring>(L"AB");  // rows shorter than the box
    EXPECT_EQ(l.lib->BuildImageFromRows(s).PixelAt(2, 1), 0u);
}

TEST(S52PointSymbols, AVectorSymbolTakesTheColourTableAndScaleInForceAtEachDrawing)
{
    Library l;
    S52Symbol arm = Arm();
    // The arm's colour near the anchor, and whether it reaches 45 pixels.
    struct Drawn {
        uint32_t colour;
        bool long45;
    };
    const auto draw = [&] {
        Scene s;
        s.Draw(*l.lib, "ARMSYMB1)", arm);
        return Drawn{s.bitmap.PixelAt(115, 100) & 0xFFFFFF, s.Ink(145, 100)};
    };
    l.lib->SetColourScheme(L"DAY_BRIGHT");
    const Drawn day = draw();
    EXPECT_EQ(day.colour, 0x070707u);
    EXPECT_FALSE(day.long45);  // 10 mm at 3 pixels a millimetre
    l.lib->SetColourScheme(L"NIGHT");
    EXPECT_EQ(draw().colour, 0x010101u);
    l.lib->PixelsPerMillimetre = 5;
    EXPECT_TRUE(draw().long45);
    l.lib->SetColourScheme(L"DAY_BRIGHT");
    l.lib->PixelsPerMillimetre = 3;
    EXPECT_EQ(draw().colour, 0x070707u);
    EXPECT_FALSE(draw().long45);
}
