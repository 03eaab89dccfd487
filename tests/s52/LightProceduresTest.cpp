/*
 * Checks the drawing instructions that LIGHTS05 and its helpers produce for lights with given
 * attributes. One cell of lights is built for the suite; the fixture's tests pick objects from it
 * by id and compare the resulting text in full. The procedure remembers the descriptions it has
 * placed in the shared library, so its results depend on the order of calls and on
 * ClearPlacedTexts. The tests outside the fixture build their own input.
 */
#include "ProcedureFixture.h"
#include "S57TestCell.h"
#include "s52/LookupSelection.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

class LightProcedures : public CellObjectsTest<LightProcedures> {
protected:
    static void SetUpTestSuite()
    {
        // Lights 1 to 14 each have a position of their own, so none is affected by a description
        // remembered for another. Lights 30 to 32 share one on purpose. Keep this in mind when
        // adding a light.
        MakeCell(
            {
                {1, "LIGHTS", 1, "COLOUR=3\tVALNMR=5", 5.01, 53.01},
                {2, "LIGHTS", 1, "COLOUR=4\tVALNMR=12", 5.02, 53.01},
                {3, "LIGHTS", 1, "COLOUR=1,3\tVALNMR=20", 5.03, 53.01},
                {4, "LIGHTS", 1, "", 5.04, 53.01},
                {5, "LIGHTS", 1, "CATLIT=1\tCOLOUR=1", 5.05, 53.01},
                {6, "LIGHTS", 1, "SECTR1=90\tSECTR2=180\tCOLOUR=1\tVALNMR=12", 5.06, 53.01},
                {7, "LIGHTS", 1, "SECTR1=90\tSECTR2=180\tCOLOUR=1\tVALNMR=12\tLITVIS=7", 5.07, 53.01},
                {8, "LIGHTS", 1, "SECTR1=350\tSECTR2=10\tCOLOUR=3\tVALNMR=20", 5.08, 53.01},
                {9, "LIGHTS", 1, "SECTR1=0\tSECTR2=360\tCOLOUR=4\tVALNMR=5", 5.09, 53.01},
                {10, "LIGHTS", 1, "SECTR1=45\tSECTR2=45\tCOLOUR=1\tVALNMR=5", 5.10, 53.01},
                {11, "LIGHTS", 1, "CATLIT=8", 5.11, 53.01},
                {12, "LIGHTS", 1, "CATLIT=9", 5.12, 53.01},
                {13, "LIGHTS", 1, "COLOUR=6,11\tVALNMR=12", 5.13, 53.01},
                {14, "LIGHTS", 1, "SECTR1=10\tSECTR2=90\tCOLOUR=4,1\tVALNMR=40", 5.14, 53.01},
                {20, "LIGHTS", 1, "LITCHR=2\tSIGGRP=(3)\tCOLOUR=1\tSIGPER=10\tHEIGHT=15\tVALNMR=12", 5.2, 53.2},
                {21, "LIGHTS", 1, "LITCHR=14\tSIGGRP=(2)(1)", 5.2, 53.2},
                {22, "LIGHTS", 1, "LITCHR=14\tSIGGRP=(2)(3)", 5.2, 53.2},
                {23, "LIGHTS", 1, "LITCHR=14", 5.2, 53.2},
                {24, "LIGHTS", 1, "LITCHR=2\tSIGPER=2.5\tSIGGRP=(1)", 5.2, 53.2},
                {25, "LIGHTS", 1, "LITCHR=21\tCOLOUR=1", 5.2, 53.2},
                {26, "LIGHTS", 1, "LITCHR=8\tSIGGRP=(2)\tSECTR1=10\tSECTR2=20\tCOLOUR=1\tVALNMR=10", 5.2, 53.2},
                {27, "LIGHTS", 1, "LITCHR=2\tSIGGRP=(2)';TE('%n%s','OBJNAM')\tCOLOUR=3\tVALNMR=5", 5.3, 53.3},
                // Sectors of one light: a white and a red one, and another white.
                {30, "LIGHTS", 1, "LITCHR=2\tSIGGRP=(3)\tSIGPER=10\tSECTR1=0\tSECTR2=90\tCOLOUR=1", 5.4, 53.4},
                {31, "LIGHTS", 1, "LITCHR=2\tSIGGRP=(3)\tSIGPER=10\tSECTR1=90\tSECTR2=180\tCOLOUR=3", 5.4, 53.4},
                {32, "LIGHTS", 1, "LITCHR=2\tSIGGRP=(2)\tSIGPER=10\tSECTR1=180\tSECTR2=270\tCOLOUR=1", 5.4, 53.4},
            });
    }
    // The library is shared between tests, and a text remembered from an earlier one could drop or
    // shift a description here.
    void SetUp() override { AuthoredLibrary().ClearPlacedTexts(); }
};

// Builds the text instruction expected for a description. offset is the number of lines it is
// moved down, 0 for the first text at a place and 1 for the next.
std::string Description(const std::string& text, int offset = 0)
{
    return ";TX('" + text + "',3,2,3,'15110',2," + std::to_string(offset) + ",CHBLK,23)";
}

TEST_F(LightProcedures, SymbolsCirclesAndSectorsByCategoryColourAndRange)
{
    struct Case {
        int id;
        std::string text;
    };
    // Sector limits come out turned by 180 degrees: 90 to 180 becomes 270 to 360, and 350 to 10
    // becomes 170 to 190. The arc's radius grows with the range, 10 at 12 miles, 15 at 20 and 20
    // at 40. Where white is listed with another colour the other one is drawn: 1,3 is red and 4,1
    // is green.
    const Case cases[] = {
        {1, ";SY(LIGHTS11,135)" + Description(" R 5Nm") + "|"},
        {2, ";CA(OUTLW, 4,LITGN, 2,0,360,10,0" + Description(" G 12Nm") + "|"},
        {3, ";CA(OUTLW, 4,LITRD, 2,0,360,16,0" + Description(" WR 20Nm") + "|"},
        {4, ";SY(LITDEF11,135)|"},  // the magenta default has no flare colour
        {5, ";SY(QUESMRK1)" + Description(" W") + "|"},
        {6, ";CA(OUTLW, 4,LITYW, 2,270.0, 360.0,  10.0,  25.0|"},
        {7, ";CA(CHBLK, 4,CHBRN, 1,270.0, 360.0,  10.0,  25.0|"},
        {8, ";CA(OUTLW, 4,LITRD, 2,170.0, 190.0,  15.0,  25.0|"},
        {9, ";CA(OUTLW, 4,LITGN, 2,0,360,3,0|"},   // a full circle is all-round and major
        {10, ";CA(OUTLW, 4,LITYW, 2,0,360,5,0|"},  // so is an empty sector
        {11, ";SY(LIGHTS82)|"},
        {12, ";SY(LIGHTS81)|"},
        {13, ";CA(OUTLW, 4,CHMGD, 2,0,360,15,0" + Description(" Y 12Nm") + "|"},
        {14, ";CA(OUTLW, 4,LITGN, 2,190.0, 270.0,  20.0,  25.0|"},
    };
    // Without a light character the description starts with a blank, as in " R 5Nm". Lights with
    // sector limits leave out colours and range, so 6 to 10 and 14 have nothing left to describe.
    for (const Case& c : cases)
        EXPECT_EQ(CallProcedure(LIGHTS05, Obj(c.id)), Sep(c.text)) << c.id;
}

TEST_F(LightProcedures, DescriptionsOfCharacterGroupPeriodHeightAndRange)
{
    struct Case {
        int id;
        const char* text;
    };
    // A group of (1) is not written, so 24 reads Fl and the second part of 21 just LFl. For
    // LITCHR=14 a missing group shows as (?) in the first part.
    const Case cases[] = {
        {20, "Fl(3) W 10s 15m 12Nm"}, {21, "Fl(2) + LFl"}, {22, "Fl(2) + LFl(3)"}, {23, "Fl(?) + LFl"},
        {24, "Fl 2.5s"},              {25, "F W (vert)"},  {26, "Occ(2)"},  // sectors: no colours, no range
    };
    // This helper returns the full text on each call, so the position shared by 20 to 26 does not
    // matter here.
    for (const Case& c : cases)
        EXPECT_EQ(LightDescriptionText(Obj(c.id)), c.text) << c.id;
}

TEST_F(LightProcedures, TheChartsSignalGroupCannotAddInstructions)
{
    // The quotes and the semicolon are dropped and the tail is cut, which leaves 14 characters of
    // the group, "(2)TE(%n%s,OBJ". The commas may stay because they now sit inside the quoted
    // text.
    const std::string text = CallProcedure(LIGHTS05, Obj(27));
    EXPECT_EQ(text, Sep(";SY(LIGHTS11,135)" + Description("Fl(2)TE(%n%s,OBJ R 5Nm") + "|"));
    // It compiles to a symbol and one plain text, nothing of the chart's.
    const RuleChain chain = CompileInstructionString(AuthoredLibrary(), text);
    // Stops here if compiling failed, as the checks below need a chain to walk.
    ASSERT_TRUE(chain);
    std::vector<RuleKind> kinds;
    for (const _Rules* r = chain.get(); r; r = r->next) kinds.push_back(r->kind);
    EXPECT_EQ(kinds, (std::vector<RuleKind>{RuleKind::SY, RuleKind::TX}));

    // Control characters and the unit separator go too; UTF-8 stays.
    S57Obj obj;
    // Has no COLOUR, which is why the default symbol LITDEF11 is expected.
    obj.class_acronym = "LIGHTS";
    obj.ref_lat = 10, obj.ref_lon = 10;
    obj.AddAttribute("LITCHR", _S57attVal::Integer(2));
    obj.AddAttribute("SIGGRP", _S57attVal::String("(2)\x1f\n\"é"));
    EXPECT_EQ(CallProcedure(LIGHTS05, obj), Sep(";SY(LITDEF11,135)" + Description("Fl(2)é") + "|"));
}

TEST_F(LightProcedures, OneLightShowsItsDescriptionOnceAndAgainWhenItDiffers)
{
    // Sector lights name no colours in their text, so the white and the red sector both give Fl(3)
    // 10s.
    const std::string white = Description("Fl(3) 10s");
    // The three calls must keep this order, as each result depends on the texts left by those
    // before it. In the last one 180 to 270 becomes 360.0 to 90.0: a sum of exactly 360 stays,
    // while 450 is brought down to 90.
    EXPECT_EQ(CallProcedure(LIGHTS05, Obj(30)), Sep(";CA(OUTLW, 4,LITYW, 2,180.0, 270.0,  10.0,  25.0" + white + "|"));
    // The red sector has the same description: not again.
    EXPECT_EQ(CallProcedure(LIGHTS05, Obj(31)), Sep(";CA(OUTLW, 4,LITRD, 2,270.0, 360.0,  10.0,  25.0|"));
    // A different one at the same place goes one line lower.
    EXPECT_EQ(CallProcedure(LIGHTS05, Obj(32)),
              Sep(";CA(OUTLW, 4,LITYW, 2,360.0,  90.0,  10.0,  25.0" + Description("Fl(2) 10s", 1) + "|"));
}

TEST_F(LightProcedures, AChartsOnlyLightKeepsItsDescriptionOverLookUpPasses)
{
    S52plib& lib = AuthoredLibrary();
    // The second pass gives the same text as the first only because the remembered texts are
    // cleared in between.
    for (int pass = 0; pass < 2; ++pass) {
        lib.ClearPlacedTexts();  // what the chart does before every redraw
        EXPECT_EQ(CallProcedure(LIGHTS05, Obj(20)),
                  Sep(";CA(OUTLW, 4,LITYW, 2,0,360,12,0" + Description("Fl(3) W 10s 15m 12Nm") + "|"))
            << pass;
    }
    // Without the reset the light would find its own text remembered.
    EXPECT_EQ(CallProcedure(LIGHTS05, Obj(20)), Sep(";CA(OUTLW, 4,LITYW, 2,0,360,12,0|"));
}

TEST(LightSymbols, HugeChartValuesAreWrittenOutWhole)
{
    S57Obj obj;
    obj.AddAttribute("SECTR1", _S57attVal::Real(1e300));
    obj.AddAttribute("SECTR2", _S57attVal::Real(3e300));
    // As a double, 1e200 lies just below that power of ten, so it prints as 200 digits that begin
    // with 9999.
    obj.AddAttribute("HEIGHT", _S57attVal::Real(1e200));
    // This test has no fixture to clear the remembered texts for it.
    AuthoredLibrary().ClearPlacedTexts();
    const std::string text = CallProcedure(LIGHTS05, obj);
    // Finding the radius, the leg length and the description in a row shows that the very long
    // limits before them did not cut the text short.
    EXPECT_NE(text.find(".0,  10.0,  25.0;TX(' 9999"), std::string::npos) << text;
    EXPECT_EQ(LightDescriptionText(obj).size(), 1 + 200 + 1u);  // " ", the digits and "m"
}

TEST(LightSymbols, AllRoundLightsByColoursAndRange)
{
    struct Case {
        std::vector<uint8_t> colours;
        bool major;
        double valnmr;
        const char* text;
    };
    // The major flag alone chooses between symbol and circle, and the range only sets the radius:
    // red with range 0 still gets a circle of 4. White gives way to a single other colour, while 3
    // with 4, or a lone 12, falls back to the default.
    const Case cases[] = {
        {{3}, false, 5, ";SY(LIGHTS11"},  {{4}, false, 5, ";SY(LIGHTS12"},  {{9}, false, 5, ";SY(LIGHTS13"},
        {{1, 4}, false, 5, ";SY(LIGHTS12"}, {{3, 4}, false, 5, ";SY(LITDEF11"}, {{12}, false, 5, ";SY(LITDEF11"},
        {{3}, true, 0, ";CA(OUTLW, 4,LITRD, 2,0,360,4,0"},   {{9}, true, 7, ";CA(OUTLW, 4,LITYW, 2,0,360,12,0"},
        {{12}, true, 15, ";CA(OUTLW, 4,CHMGD, 2,0,360,18,0"}, {{2}, true, 30, ";CA(OUTLW, 4,CHMGD, 2,0,360,25,0"},
        {{1, 3, 4}, true, 12, ";CA(OUTLW, 4,CHMGD, 2,0,360,15,0"},
    };
    for (const Case& c : cases) {
        ParsedList list;
        // The copy below writes in place and does not grow values, so it needs room for the
        // longest case, three colours.
        list.count = int(c.colours.size());
        std::copy(c.colours.begin(), c.colours.end(), list.values.begin());
        // The helper returns only the start of an instruction; in the output of LIGHTS05 the
        // symbol goes on with ",135)".
        EXPECT_EQ(AllRoundLightSymbol(list, c.major, c.valnmr), c.text) << c.text;
    }
}

}  // namespace
