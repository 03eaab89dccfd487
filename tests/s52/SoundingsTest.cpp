/*
 * Draws one sounding object with three points through the library and checks how often rules are
 * built and which points leave ink. Two stub procedures stand in for the real ones: the object's
 * lookup calls SOUNDG02, whose MP() leads to a SOUNDG03 call for each point. The symbol they name
 * is a hand-made horizontal line, so its ink is easy to find in the bitmap.
 */
#include "RenderFixture.h"

#include "s52/LookupSelection.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace render_test;

namespace {

int pointCalls = 0;
std::string Soundings(S52plib&, ObjRazRules&) { return "MP()"; }
// A digit symbol for each sounding; the depth picks nothing here.
std::string OnePoint(S52plib&, ObjRazRules& r)
{
    ++pointCalls;
    // The object drawn has a valid box, so this shows that the procedure is handed a separate
    // object for the point.
    EXPECT_FALSE(r.obj->bbox.valid);
    return "SY(DIGIT001)";
}

} // namespace

TEST(S52Soundings, EachPointGetsItsRulesOnceAndIsDrawnWhileItsSquareMeetsTheView)
{
    Library l;
    l.lib->ConditionalSymbology["SOUNDG02"] = Soundings;
    l.lib->ConditionalSymbology["SOUNDG03"] = OnePoint;
    S52Symbol* digit = l.lib->allocations.NewSymbol();
    std::memcpy(digit->name.data(), "DIGIT001", 8);
    digit->definition = 'V';
    digit->colourRefs = "ACHBLK";
    digit->vector = "SPA;SW2;PU0,0;PD1000,0";  // 30 pixels to the right
    digit->boxX = 0;
    digit->boxWidth = 1000;
    digit->boxY = -100;
    digit->boxHeight = 200;
    l.lib->symbols[L"DIGIT001"] = digit;

    LUPrec* lup = l.lib->allocations.NewLookup();
    std::memcpy(lup->className.data(), "SOUNDG", 6);
    lup->DISC = 'O';
    lup->rules = CompileInstructionString(*l.lib, std::string_view("CS(SOUNDG02)"));
    // This plane position falls on the middle of the view, pixel (100, 50), so y = 40 lands on row
    // 50 - (40 - 50) = 60.
    double transform[2] = {100.0, 50.0};
    S57Obj obj;
    obj.class_acronym = "SOUNDG";
    obj.display_cat = 'O';
    obj.bbox.Set(-1, -1, 1, 1);
    // Pixels (50, 50), 10 left of the view at (-10, 60), 20 left at (-20, 80).
    obj.multi_points = {50, 50, 3.2, -10, 40, 7.0, -20, 20, 9.9};
    obj.multi_lonlat = {0, 0, 0, 0, 0, 0};
    ObjRazRules rules;
    rules.obj = &obj;
    rules.LUP = lup;
    rules.sm_transform_parms = transform;
    const ChartViewPort vp = MakeView(200, 100, 1.0);
    gfx::Bitmap bitmap = gfx::Bitmap::Create({200, 100});
    gfx::Canvas canvas(bitmap);
    for (int pass = 0; pass < 2; ++pass) {
        canvas.BeginDraw();
        canvas.Clear({1, 1, 1, 1});
        EXPECT_EQ(l.lib->DrawObject(canvas, rules, vp), 1);
        canvas.EndDraw();
    }
    // The count includes the third point, although it is not drawn.
    EXPECT_EQ(pointCalls, 3);  // built once, reused by the second draw
    ASSERT_TRUE(rules.soundingCache);
    EXPECT_EQ(obj.cs_rules_added, 1);
    auto ink = [&](uint32_t x, uint32_t y) { return (bitmap.PixelAt(x, y) & 0xFF) < 0x80; };
    EXPECT_TRUE(ink(60, 50));
    EXPECT_TRUE(ink(5, 60));   // its 32-pixel square still reaches the view
    // A line drawn from -20 would run to 10 and cross column 5, so a blank pixel here proves the
    // point was skipped.
    EXPECT_FALSE(ink(5, 80));  // this one's does not

    // Soundings off: nothing.
    l.lib->ShowSoundg = false;
    canvas.BeginDraw();
    EXPECT_EQ(l.lib->DrawSoundings(canvas, rules, vp), 0);
    canvas.EndDraw();
}
