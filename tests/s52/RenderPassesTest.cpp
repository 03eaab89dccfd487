/*
 * Draws small hand-built objects through the library's two passes and probes single pixels of the
 * result. DrawObject paints lines onto a canvas, while DrawAreaFills writes fills into a raw pixel
 * buffer. A test compiles an instruction string into a look-up entry, hangs it on an object's
 * rules and draws; conditional procedures are plain functions registered by name. TestProcedure
 * answers with the file-wide csResult, which keeps its value from test to test, so it has to be
 * assigned before the first draw that uses it.
 */
#include "RenderFixture.h"

#include "s52/LookupSelection.h"
#include "vector/s57chart.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace render_test;

namespace {

std::string csResult;  // what the test procedure yields
std::string TestProcedure(S52plib&, ObjRazRules&) { return csResult; }
// Moves the object to category 'D' as a side effect of answering, so a draw shows whether the
// category set by a procedure counts in that same draw.
std::string ShowInBase(S52plib&, ObjRazRules& rules)
{
    rules.obj->display_cat = 'D';
    return "LS(SOLD,3,CHBLK)";
}

// The entry comes from the library's own allocations, so callers hold a bare pointer and do not
// free it. Exactly six bytes of the class name are copied, without a terminator, so pass a full
// six-letter class.
LUPrec* Lookup(S52plib& lib, const char* className, const char* instruction, int disc = 'S', int priority = '3')
{
    LUPrec* lup = lib.allocations.NewLookup();
    std::memcpy(lup->className.data(), className, 6);
    lup->DISC = disc;
    lup->displayPriority = priority;
    lup->rules = CompileInstructionString(lib, std::string_view(instruction));
    return lup;
}

// A horizontal line object from (10, 50) to (190, 50) of a 200 x 100 view.
struct LineScene {
    double transform[2] = {100.0, 50.0};
    ChartViewPort vp = MakeView(200, 100, 1.0);
    S57Obj obj;
    ObjRazRules rules;
    gfx::Bitmap bitmap = gfx::Bitmap::Create({200, 100});
    LineScene()
    {
        obj.geom_kind = 1;
        obj.class_acronym = "DEPCNT";
        obj.display_cat = 'S';
        obj.bbox.Set(-1, -1, 1, 1);
        obj.point_count = 2;
        obj.line_points = {10, 50, 190, 50};
        // The rules point at this scene's own obj and transform; a copied scene would go on
        // drawing the original's.
        rules.obj = &obj;
        rules.sm_transform_parms = transform;
    }
    // Drops the alpha byte, leaving red, green and blue as 0xRRGGBB.
    uint32_t Pixel(int x, int y) const { return bitmap.PixelAt(uint32_t(x), uint32_t(y)) & 0xFFFFFF; }
    // Clears to white on each call, so an earlier draw leaves no trace and 0xFFFFFF means that
    // nothing was painted there. Hands back DrawObject's result, which the tests expect to be 1
    // for a drawn object and 0 for one left out.
    int Draw(S52plib& lib)
    {
        gfx::Canvas canvas(bitmap);
        canvas.BeginDraw();
        canvas.Clear({1, 1, 1, 1});
        const int r = lib.DrawObject(canvas, rules, vp);
        canvas.EndDraw();
        return r;
    }
};

} // namespace

// The rule after CS is a black line of width 9 and the procedure's own is yellow of width 5, both
// centred on row 50. Row 53 lies under the wide line but outside the narrow one, so it turns black
// only if the walk went on past the procedure.
TEST(S52RenderPasses, ConditionalRulesEndTheWalkOnlyWhenTheyYieldRules)
{
    Library l;
    l.lib->ConditionalSymbology["TESTCS01"] = TestProcedure;
    struct Case { const char* yields; bool thickBlack; };
    const Case cases[] = {{"LS(SOLD,5,LITYW)", false}, {"", true}};
    for (const Case& c : cases) {
        csResult = c.yields;
        LineScene s;
        s.rules.LUP = Lookup(*l.lib, "DEPCNT", "LS(SOLD,1,CHRED);CS(TESTCS01);LS(SOLD,9,CHBLK)");
        EXPECT_EQ(s.Draw(*l.lib), 1);
        EXPECT_EQ(s.Pixel(100, 53) == 0x070707, c.thickBlack) << c.yields;
        if (!c.thickBlack) {
            // The yellow line covers the red one of the first rule, so rules before CS are drawn
            // first.
            EXPECT_EQ(s.Pixel(100, 50), 0xF4DA48u);
        }
        // Row 48 is under either wide line but not under the red one of width 1, so something
        // after the first rule was drawn in both cases.
        EXPECT_EQ(s.Pixel(100, 48) != 0xFFFFFF, true);
    }
}

TEST(S52RenderPasses, AreaRulesOfAConditionalChainBelongToTheAreaPass)
{
    Library l;
    csResult = "AC(DEPMS);LS(SOLD,2,CHBLK)";
    l.lib->ConditionalSymbology["TESTCS01"] = TestProcedure;
    LineScene s;  // its point list doubles as the area's outline
    auto area = MakeArea({{40, 30, 160, 30, 160, 70, 40, 70}});  // pixels 40..160, 30..70
    area->display_cat = 'S';
    area->point_count = 2;
    area->line_points = {10, 50, 190, 50};
    s.rules.obj = area.get();
    s.rules.LUP = Lookup(*l.lib, "DEPARE", "CS(TESTCS01)");
    Buffer buffer(0, 0, 200, 100);
    EXPECT_EQ(l.lib->DrawAreaFills(s.rules, s.vp, buffer.pb), 1);
    // Row 60 is inside the area but ten rows from the line, so it tells the fill apart from the
    // line.
    EXPECT_TRUE(buffer.Filled(100, 60));
    EXPECT_EQ(s.Draw(*l.lib), 1);
    EXPECT_EQ(s.Pixel(100, 50), 0x070707u);  // the line, drawn by the other pass
    EXPECT_EQ(s.Pixel(100, 60), 0xFFFFFFu);  // no fill on the canvas

    // A class on the no-show list keeps its fills but loses everything else.
    l.lib->AddToNoShowList("DEPARE");
    // A fresh buffer, so the fill found below cannot be left over from the first call.
    Buffer again(0, 0, 200, 100);
    EXPECT_EQ(l.lib->DrawAreaFills(s.rules, s.vp, again.pb), 1);
    EXPECT_TRUE(again.Filled(100, 60));
    EXPECT_EQ(s.Draw(*l.lib), 0);
    EXPECT_EQ(s.Pixel(100, 50), 0xFFFFFFu);
}

TEST(S52RenderPasses, IdenticalResultsShareOneDynamicLookup)
{
    Library l;
    csResult = "LS(SOLD,1,CHBLK)";
    l.lib->ConditionalSymbology["TESTCS01"] = TestProcedure;
    LineScene a, b;
    LUPrec* lup = Lookup(*l.lib, "DEPCNT", "CS(TESTCS01)");
    a.rules.LUP = b.rules.LUP = lup;
    a.Draw(*l.lib);
    b.Draw(*l.lib);
    ASSERT_EQ(l.lib->DynamicLookups.size(), 1u);
    // Both objects borrow the same compiled rules, which belong to the entry in DynamicLookups;
    // that entry has to outlive the objects' use of cs_rules.
    EXPECT_EQ(a.obj.cs_rules, b.obj.cs_rules);
    EXPECT_EQ(a.obj.cs_rules, l.lib->DynamicLookups[0]->rules.get());
    EXPECT_EQ(*l.lib->DynamicLookups[0]->INST, L"LS(SOLD,1,CHBLK)");
    // Another category makes its own.
    LineScene c;
    c.rules.LUP = Lookup(*l.lib, "DEPCNT", "CS(TESTCS01)", 'D');
    c.Draw(*l.lib);
    EXPECT_EQ(l.lib->DynamicLookups.size(), 2u);
}

TEST(S52RenderPasses, ACategoryMutableObjectIsDrawnWhenItsProcedureMovesIt)
{
    Library l;
    l.lib->DisplayCategory = 'D';
    l.lib->ConditionalSymbology["TESTCS02"] = ShowInBase;
    LineScene s;
    s.rules.LUP = Lookup(*l.lib, "DEPCNT", "CS(TESTCS02)");
    EXPECT_EQ(s.Draw(*l.lib), 0);  // category 'S' is not shown in 'D'
    // With this flag the category 'S' no longer rules the object out: the procedure's move to 'D'
    // is taken into account and the line appears in the same draw.
    s.obj.category_mutable = 1;
    EXPECT_EQ(s.Draw(*l.lib), 1);
    EXPECT_EQ(s.obj.display_cat, 'D');
    EXPECT_EQ(s.Pixel(100, 50), 0x070707u);
}

TEST(S52RenderPasses, SharedEdgesAreDrawnByTheirHighestPriorityOwner)
{
    Library l;
    s57chart chart;
    chart.chart_ctx = std::make_unique<S57ChartCtx>();
    // The context points back to its chart, through which an object reaches the edge table.
    chart.chart_ctx->chart = &chart;
    auto edge = std::make_unique<VE_Element>();
    edge->nCount = 2;
    edge->pPoints = {50, 50, 150, 50};  // pixels (50, 50) to (150, 50)
    chart.edge_table[7] = std::move(edge);
    LineScene line, boundary;
    for (LineScene* s : {&line, &boundary}) {
        s->obj.chart_ctx = chart.chart_ctx.get();
        // Indices come in threes: start node, edge, end node. Node 0 has no data here, so the line
        // consists of edge 7 alone.
        s->obj.lsindex = {0, 7, 0};
        s->obj.display_prio = -1;
    }
    line.rules.LUP = Lookup(*l.lib, "DEPCNT", "LS(SOLD,3,CHRED)", 'S', '3');
    boundary.rules.LUP = Lookup(*l.lib, "DEPARE", "LS(SOLD,3,CHBLK)", 'S', '5');
    // Priorities are handed out in rising order, each owner at the priority of its look-up. The
    // edge ends up remembering 5, so the red line of priority 3 leaves it out when drawn and its
    // canvas stays white.
    for (int p = 0; p <= 9; ++p) {
        if (p == 3) l.lib->AssignLinePriority(line.rules, p);
        if (p == 5) l.lib->AssignLinePriority(boundary.rules, p);
    }
    EXPECT_EQ(chart.edge_table[7]->topPriority, 5);
    line.Draw(*l.lib);
    boundary.Draw(*l.lib);
    EXPECT_EQ(line.Pixel(100, 50), 0xFFFFFFu);
    EXPECT_EQ(boundary.Pixel(100, 50), 0x070707u);

    // An edge id the table lacks, or a node without data, gives no points.
    LineScene odd;
    odd.obj.chart_ctx = chart.chart_ctx.get();
    odd.obj.lsindex = {99, 7, 0, 0, 42, 0};
    odd.obj.display_prio = -1;
    // Starts as true so that the false expected below must have been written by the call.
    bool plain = true;
    odd.rules.LUP = boundary.rules.LUP;
    const auto lines = l.lib->ObjectLinePoints(odd.rules, odd.vp, plain);
    // Edge 7 of the first triple gives the only line, with its two points; node 99 and the whole
    // second triple add nothing.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].size(), 2u);
    EXPECT_FALSE(plain);
}

TEST(S52RenderPasses, PatternFillsTileTheirRasterAndRebuildItForANewTable)
{
    Library l;
    S52Pattern* pattern = l.lib->allocations.NewSymbol();
    std::memcpy(pattern->name.data(), "TESTPAT1", 8);
    pattern->definition = 'V';
    // Pen letter A followed by its colour token; SPA in the vector text selects that pen.
    pattern->colourRefs = "ACHRED";
    pattern->vector = "SPA;SW1;PU0,0;PM0;PD300,0,300,300,0,300;PM2;FP";  // a 10-pixel square
    pattern->boxWidth = pattern->boxHeight = 600;  // and as much room again
    l.lib->patterns[L"TESTPAT1"] = pattern;
    LineScene s;
    auto area = MakeArea({{0, 0, 200, 0, 200, 100, 0, 100}});  // the whole view
    area->display_cat = 'S';
    s.rules.obj = area.get();
    s.rules.LUP = Lookup(*l.lib, "DEPARE", "AC(DEPMS);AP(TESTPAT1)");
    Buffer buffer(0, 0, 200, 100);
    ASSERT_EQ(l.lib->DrawAreaFills(s.rules, s.vp, buffer.pb), 1);
    int red = 0, blue = 0;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 200; ++x) {
            const uint8_t* p = buffer.At(x, y);
            // Bytes run blue, green, red, alpha. The loose limits accept slightly blended red,
            // while the fill is counted by its exact blue value of 225.
            red += p[2] > 200 && p[0] < 150;
            blue += p[0] == 225;
        }
    // The square covers a quarter of its box. With boxes side by side, about 5,000 of the 20,000
    // pixels would be red and 15,000 blue, so a limit of 1,000 proves repeated tiles while leaving
    // room for blended edges and spacing.
    EXPECT_GT(red, 1000);
    EXPECT_GT(blue, 1000);
    ASSERT_EQ(pattern->renderCacheKind, 4);
    const void* first = pattern->renderCache.get();
    l.lib->DrawAreaFills(s.rules, s.vp, buffer.pb);
    EXPECT_EQ(pattern->renderCache.get(), first);  // reused
    l.lib->SetColourScheme(L"NIGHT");
    l.lib->DrawAreaFills(s.rules, s.vp, buffer.pb);
    EXPECT_NE(pattern->renderCache.get(), first);  // made again for the night table
}
