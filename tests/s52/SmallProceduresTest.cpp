/*
 * Checks the smaller conditional symbology procedures against objects read back from one S-57
 * cell. SetUpTestSuite writes and reads the cell once, and the tests then pick objects from it by
 * id, so the ids in their tables must exist in the cell's feature list. Most tests walk a table
 * and compare what CallProcedure returns with the expected instructions, where '|' passed through
 * Sep stands for the unit separator.
 */
#include "ProcedureFixture.h"
#include "S57TestCell.h"
#include "support/TempFolder.h"
#include "vector/s57chart.h"

#include <gtest/gtest.h>

namespace {

// Passing the class itself as the template argument gives this suite its own static object map,
// apart from other suites built on CellObjectsTest.
class SmallProcedures : public CellObjectsTest<SmallProcedures> {
protected:
    static void SetUpTestSuite()
    {
        // Ids must be unique: the objects are keyed by them, so a repeated id would fail the size
        // check in MakeCell. The seventh value is the quality of position, which is why lines and
        // areas put NAN, NAN before it; when it is left out, the object gets no QUAPOS at all.
        // Tabs split attributes, so row 36 carries both RESTRN and CATREA.
        MakeCell(
            {
                {1, "LNDMRK", 1, "", 5.0, 53.0, 4},
                {2, "LNDMRK", 1, "", 5.0, 53.0, 2},
                {3, "LNDMRK", 1, "", 5.0, 53.0, 1},
                {4, "LNDMRK", 1, "", 5.0, 53.0, 10},
                {5, "LNDMRK", 1, "", 5.0, 53.0, 5},
                {6, "LNDMRK", 1, "", 5.0, 53.0, 8},
                {10, "COALNE", 2, "", NAN, NAN, 3},
                {11, "COALNE", 2, ""},
                {12, "COALNE", 2, "CONRAD=1"},
                {13, "LNDARE", 3, "", NAN, NAN, 3},
                {14, "COALNE", 2, "", NAN, NAN, 1},
                {20, "SLCONS", 3, ""},
                {21, "SLCONS", 3, "CONDTN=2"},
                {22, "SLCONS", 3, "", NAN, NAN, 1},
                {23, "SLCONS", 2, "CATSLC=6"},
                {24, "SLCONS", 2, "WATLEV=4"},
                {25, "SLCONS", 2, "", NAN, NAN, 7},
                {26, "SLCONS", 1, "", 5.0, 53.0, 3},
                {27, "SLCONS", 1, "", 5.0, 53.0},
                {30, "RESARE", 3, "RESTRN=7"},
                {31, "RESARE", 3, "RESTRN=7,1"},
                {32, "RESARE", 3, "RESTRN=1,2"},
                {33, "RESARE", 3, "CATREA=12"},
                {34, "RESARE", 3, "RESTRN=7,9"},
                {35, "RESARE", 3, "RESTRN=1,10"},
                {36, "RESARE", 3, "RESTRN=3\tCATREA=1"},
                {37, "RESARE", 3, "RESTRN=3"},
                {38, "RESARE", 3, "RESTRN=3,13"},
                {39, "RESARE", 3, "RESTRN=9"},
                {40, "RESARE", 3, "RESTRN=27"},
                {41, "RESARE", 3, ""},
                {42, "RESARE", 3, "CATREA=12,4"},
                {43, "RESARE", 3, "CATREA=4"},
                {44, "RESARE", 3, "CATREA=2"},
                {50, "TOPMAR", 1, "TOPSHP=3", 5.5, 53.5},
                {51, "TOPMAR", 1, "TOPSHP=3", 5.6, 53.5},
                {52, "TOPMAR", 1, "TOPSHP=40", 5.6, 53.5},
                {53, "TOPMAR", 1, "", 5.6, 53.5},
                {54, "BOYLAT", 1, "", 5.5, 53.5},
                {60, "NEWOBJ", 1, "SYMINS=SY(ACHARE02);LS(DASH,2,CHMGF)", 5.0, 53.0},
            });
    }
};

struct Case {
    ConditionalProcedure procedure;
    int id;
    const char* text;
};

TEST_F(SmallProcedures, PositionQualityOfPointsAndLines)
{
    // For points, QUAPOS 1 and 10 (objects 3 and 4) add no symbol, while 2, 4, 5 and 8 each choose
    // a different one. Object 11 has no QUAPOS and gets the plain coastline from QUAPOS01.
    const Case cases[] = {
        {QUAPNT01, 1, ";SY(QUAPOS01)|"}, {QUAPNT01, 2, ";SY(LOWACC03)|"},  {QUAPNT01, 3, "|"},
        {QUAPNT01, 4, "|"},              {QUAPNT01, 5, ";SY(QUAPOS02)|"},  {QUAPNT01, 6, ";SY(QUAPOS03)|"},
        {QUAPOS01, 10, "LC(LOWACC21)|"}, {QUAPOS01, 11, "LS(SOLD,1,CSTLN)|"},
        {QUAPOS01, 13, ";SY(LOWACC03)|"},  // an area takes the point symbol
        {QUALIN01, 12, "LS(SOLD,3,CHMGF);LS(SOLD,1,CSTLN)|"},
        {QUALIN01, 14, "|"},  // a good position draws nothing here
        {DATCVR01, 11, "LC(HODATA01)|"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CallProcedure(c.procedure, Obj(c.id)), Sep(c.text)) << c.id;
}

TEST_F(SmallProcedures, ShorelineConstructionsByQualityConditionAndCategory)
{
    // A recorded quality replaces the line even when it is good: area 22 has QUAPOS 1 and keeps
    // only its AP pattern, while area 20, without QUAPOS, also gets a solid line.
    const Case cases[] = {
        {SLCONS03, 20, "AP(CROSSX01);LS(SOLD,2,CSTLN)|"}, {SLCONS03, 21, "AP(CROSSX01);LS(DASH,1,CSTLN)|"},
        {SLCONS03, 22, "AP(CROSSX01);|"},                 {SLCONS03, 23, "LS(SOLD,4,CSTLN)|"},
        {SLCONS03, 24, "LS(DASH,2,CSTLN)|"},              {SLCONS03, 25, "LC(LOWACC01)|"},
        {SLCONS03, 26, "SY(LOWACC01)|"},                  {SLCONS03, 27, "|"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CallProcedure(c.procedure, Obj(c.id)), Sep(c.text)) << c.id;
}

TEST_F(SmallProcedures, RestrictedAreasJoinPriorityLineAndSymbol)
{
    struct Area {
        int id;
        double symbolized;
        const char* text;
    };
    // OP(6---) appears just in the rows whose RESTRN holds 1, 2, 3 or 7. Further values can change
    // the number of the symbol but not its stem: 7 gives ENTRES51, 7,1 gives ENTRES61 and 7,9
    // gives ENTRES71. CATREA decides the symbol where RESTRN is absent, as in rows 33, 42 and 43.
    const Area cases[] = {
        {30, 0, ";OP(6---);LS(DASH,2,CHMGD);SY(ENTRES51)|"},
        {31, 0, ";OP(6---);LS(DASH,2,CHMGD);SY(ENTRES61)|"},
        {34, 1, ";OP(6---);LC(RESARE51);SY(ENTRES71)|"},
        {32, 1, ";OP(6---);LC(RESARE51);SY(RESTRN51)|"},
        {35, 0, ";OP(6---);LS(DASH,2,CHMGD);SY(ACHRES71)|"},
        {36, 1, ";OP(6---);LC(FSHRES51);SY(FSHRES51)|"},
        {37, 0, ";OP(6---);LS(DASH,2,CHMGD);SY(FSHRES51)|"},
        {38, 0, ";OP(6---);LS(DASH,2,CHMGD);SY(FSHRES71)|"},
        {39, 1, ";LC(CTYARE51);SY(INFARE51)|"},
        {40, 0, ";LS(DASH,2,CHMGD);SY(RSRDEF51)|"},
        {41, 0, ";LS(DASH,2,CHMGD);SY(RSRDEF51)|"},
        {33, 0, ";LS(DASH,2,CHMGD);SY(CTYARE51)|"},
        {42, 1, ";LC(CTYARE51);SY(CTYARE71)|"},
        {43, 0, ";LS(DASH,2,CHMGD);SY(INFARE51)|"},
        {44, 0, ";LS(DASH,2,CHMGD);SY(RSRDEF51)|"},
    };
    for (const Area& c : cases) {
        MarinerParamsScope params;
        // Must come before the call: with 1 the boundary is a complex LC line, with 0 a plain
        // dashed LS.
        params.Set(12, c.symbolized);
        EXPECT_EQ(CallProcedure(RESARE02, Obj(c.id)), Sep(c.text)) << c.id;
    }
}

TEST_F(SmallProcedures, RestrictionSymbolsOfAreasWithRestrictions)
{
    const Case cases[] = {
        {RESTRN01, 32, ";SY(ACHRES51)|"},  // where the restricted area shows RESTRN51
        {RESTRN01, 30, ";SY(ENTRES51)|"},  {RESTRN01, 31, ";SY(ENTRES61)|"}, {RESTRN01, 34, ";SY(ENTRES71)|"},
        {RESTRN01, 35, ";SY(ACHRES71)|"},  {RESTRN01, 37, ";SY(FSHRES51)|"}, {RESTRN01, 38, ";SY(FSHRES71)|"},
        {RESTRN01, 39, ";SY(INFARE51)|"},  {RESTRN01, 40, ";SY(RSRDEF51)|"}, {RESTRN01, 33, "<none>"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CallProcedure(c.procedure, Obj(c.id)), Sep(c.text)) << c.id;
}

TEST_F(SmallProcedures, TopmarksFloatOnAnAidAtTheirPlanePosition)
{
    // Buoy 54 has the longitude and latitude of topmark 50, so reading the cell gives both the
    // same plane position. Topmarks 51 to 53 lie 0.1 degree further east, away from the buoy.
    std::vector<S57Obj*> floating = {&Obj(54)};
    S57ChartCtx context;
    context.floating_aids = &floating;
    const Case cases[] = {
        {TOPMAR01, 50, ";SY(TOPMAR10)|"},  // on the buoy
        {TOPMAR01, 51, ";SY(TOPMAR30)|"},  // on a beacon
        {TOPMAR01, 52, ";SY(TMARDEF1)|"},
        {TOPMAR01, 53, ";SY(QUESMRK1)|"},
    };
    for (const Case& c : cases) {
        Obj(c.id).chart_ctx = &context;
        EXPECT_EQ(CallProcedure(c.procedure, Obj(c.id)), Sep(c.text)) << c.id;
    }
    // Without the chart's list a topmark is rigid.
    Obj(50).chart_ctx = nullptr;
    EXPECT_EQ(CallProcedure(TOPMAR01, Obj(50)), Sep(";SY(TOPMAR30)|"));
}

TEST_F(SmallProcedures, SymbolInstructionsComeFromTheChartCutAtACharacter)
{
    EXPECT_EQ(CallProcedure(SYMINS01, Obj(60)), Sep("SY(ACHARE02);LS(DASH,2,CHMGF)|"));
    EXPECT_EQ(CallProcedure(SYMINS01, Obj(1)), Sep("|"));

    S57Obj obj;
    std::string text = "SY(ACHARE02);TX('";
    while (text.size() < 78) text += "a";
    text += "éé";  // the 79th character is two bytes
    obj.AddAttribute("SYMINS", _S57attVal::String(text));
    // 78 single bytes and two letters of two bytes make 82. Keeping 80 leaves the first é whole
    // and drops the second whole, where a cut at 79 would split a letter.
    EXPECT_EQ(CallProcedure(SYMINS01, obj), text.substr(0, 80) + UnitSeparator);
}

}  // namespace
