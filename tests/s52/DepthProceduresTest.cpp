/*
 * Checks how depth areas are shaded, how the safety contour is picked out and how soundings turn
 * into digit symbols. All tests share one cell built once per suite, and each compares a
 * procedure's text with a literal. Some tests write display_cat, scamin or pos_z into the shared
 * objects, so they set those fields just before the call that depends on them. The mariner's
 * parameters are set through a scope object in each test or loop pass.
 */
#include "ProcedureFixture.h"
#include "S57TestCell.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

class DepthProcedures : public CellObjectsTest<DepthProcedures> {
protected:
    static void SetUpTestSuite()
    {
        // Ids 1 to 9 are areas, 20 to 27 contours and lines, 40 to 45 soundings. Ids 26 and 27 are
        // DEPARE objects with line shape, which go through the contour procedure. A number after
        // the two NANs is the quality of position.
        MakeCell(
            {
                {1, "DEPARE", 3, "DRVAL1=5\tDRVAL2=10"},
                {2, "DEPARE", 3, "DRVAL1=10\tDRVAL2=20"},
                {3, "DEPARE", 3, "DRVAL1=20\tDRVAL2=30"},
                {4, "DEPARE", 3, "DRVAL1=0\tDRVAL2=2"},
                {5, "DEPARE", 3, "DRVAL1=-2\tDRVAL2=0"},
                {6, "DEPARE", 3, ""},
                {7, "DEPARE", 3, "DRVAL1=10\tDRVAL2=15"},
                {8, "DRGARE", 3, "DRVAL2=7"},
                {9, "DRGARE", 3, "DRVAL1=20\tDRVAL2=30"},
                {20, "DEPCNT", 2, "VALDCO=10"},
                {21, "DEPCNT", 2, "VALDCO=10.5"},
                {22, "DEPCNT", 2, "VALDCO=10", NAN, NAN, 4},
                {23, "DEPCNT", 2, "VALDCO=10.5", NAN, NAN, 4},
                {24, "DEPCNT", 2, "VALDCO=10", NAN, NAN, 1},
                {25, "DEPCNT", 2, "VALDCO=10", NAN, NAN, 10},
                {26, "DEPARE", 2, "DRVAL1=5\tDRVAL2=15"},
                {27, "DEPARE", 2, "DRVAL1=12\tDRVAL2=15"},
                {40, "SOUNDG", 1, ""},
                {41, "SOUNDG", 1, "TECSOU=6"},
                {42, "SOUNDG", 1, "QUASOU=4"},
                {43, "SOUNDG", 1, "STATUS=18"},
                {44, "SOUNDG", 1, "", NAN, NAN, 5},
                {45, "SOUNDG", 1, "TECSOU=6\tQUASOU=1,3"},
            });
    }
};

TEST_F(DepthProcedures, DepthAreasTakeTheirShadeByContour)
{
    struct Case {
        int id;
        // A double, so that a value between off and on, 0.5, can be tried.
        double twoShades;
        // The class of the look-up, which may differ from the object's: the last row passes DRGARE
        // for a DEPARE object and gets the dredged pattern and outline.
        const char* lupClass;
        const char* text;
    };
    // With limits 2, 10 and 20, a DRVAL1 equal to a limit belongs to the deeper side: 10 to 20 is
    // DEPMD and 20 to 30 is DEPDW. Zero to 2 is DEPVS, while -2 to 0 is DEPIT. With two shades
    // only the limit at 10 counts, so 5 to 10 becomes DEPVS and 10 to 15 DEPDW.
    const Case cases[] = {
        {1, 0, "", "AC(DEPMS)|"},
        {2, 0, "", "AC(DEPMD)|"},
        {3, 0, "", "AC(DEPDW)|"},
        {4, 0, "", "AC(DEPVS)|"},
        {5, 0, "", "AC(DEPIT)|"},
        {6, 0, "", "AC(DEPIT)|"},
        {7, 1, "", "AC(DEPDW)|"},
        {1, 1, "", "AC(DEPVS)|"},
        {2, 0.5, "", "AC(DEPMD)|"},  // only exactly 1 means two shades
        {8, 0, "", "AC(DEPMD);AP(DRGARE01);LS(DASH,1,CHGRF)|"},  // no DRVAL1: medium whatever DRVAL2
        {9, 0, "", "AC(DEPDW);AP(DRGARE01);LS(DASH,1,CHGRF)|"},
        {1, 0, "DRGARE", "AC(DEPMS);AP(DRGARE01);LS(DASH,1,CHGRF)|"},  // the look-up's class decides
    };
    for (const Case& c : cases) {
        MarinerParamsScope params;
        // Parameter 3 is the safety contour; 5 and 6 are the shallow and deep limits on either
        // side of it.
        params.Set(2, c.twoShades).Set(3, 10).Set(5, 2).Set(6, 20);
        // Some ids recur with another shade setting, so the failure message prints both.
        EXPECT_EQ(CallProcedure(DEPARE01, Obj(c.id), c.lupClass), Sep(c.text)) << c.id << " " << c.twoShades;
        // The DEPARE02 row runs the same procedure.
        EXPECT_EQ(ConditionalSymbologyTable[4].procedure, ConditionalSymbologyTable[3].procedure);
    }
}

TEST_F(DepthProcedures, TheSafetyContourStandsOutInDisplayBase)
{
    struct Case {
        int id;
        const char* text;
        // True when VALDCO equals the safety contour of 10 or a line's depth range spans it: 5 to
        // 15 does, 12 to 15 does not, nor does a contour of 10.5. Quality of position decides only
        // the dash: 4 is dashed, 1 and 10 stay solid.
        bool safety;
    };
    // The library's SAFECN and SAFECD look-ups end with their own separator.
    const Case cases[] = {
        {20, ";LS(SOLD,2,DEPSC)||", true},  {21, ";LS(SOLD,1,DEPCN)|", false},
        {22, ";LS(DASH,2,DEPSC)||", true},  {23, ";LS(DASH,1,DEPCN)|", false},
        {24, ";LS(SOLD,2,DEPSC)||", true},  {25, ";LS(SOLD,2,DEPSC)||", true},
        {26, ";LS(SOLD,2,DEPSC)||", true},  {27, ";LS(SOLD,1,DEPCN)|", false},
    };
    for (const Case& c : cases) {
        MarinerParamsScope params;
        params.Set(3, 10);
        S57Obj& obj = Obj(c.id);
        // Start values that differ from what the safety contour gets, so the checks below also
        // show that an ordinary contour keeps both.
        obj.display_cat = 'S';
        obj.scamin = 10000000;
        EXPECT_EQ(CallProcedure(DEPCNT02, obj), Sep(c.text)) << c.id;
        EXPECT_EQ(obj.display_cat, c.safety ? 'D' : 'S') << c.id;
        EXPECT_EQ(obj.scamin, c.safety ? 100000001 : 10000000) << c.id;
    }
}

TEST_F(DepthProcedures, TheSafetyContourFallsBackToItsOwnStyleWithoutALookUp)
{
    // A library without SAFECN and SAFECD look-ups.
    TempFolder folder("cs-nosafe");
    // An empty look-up table still parses as a library, but a search for either class finds
    // nothing.
    folder.Write("chartsymbols.xml", "<chartsymbols><lookups/></chartsymbols>");
    S52plib bare(folder / "S52RAZDS.RLE", false);
    MarinerParamsScope params;
    params.Set(3, 10);
    for (int id : {20, 22}) {
        // DEPCNT02 is called directly because it must get the bare library. The rules hold only
        // pointers, so lup and the object must live until the call returns.
        LUPrec lup;
        ObjRazRules rules;
        rules.LUP = &lup;
        rules.obj = &Obj(id);
        // One separator here, against two above, since no look-up text adds its own.
        EXPECT_EQ(DEPCNT02(bare, rules), Sep(id == 20 ? ";LS(SOLD,2,DEPSC)|" : ";LS(DASH,2,DEPSC)|"));
    }
}

TEST_F(DepthProcedures, SoundingsBecomeDigitSymbolsByRange)
{
    struct Case {
        int id;
        double depth;
        const char* text;
    };
    // Each digit is a symbol whose first number is its slot and whose second is the digit: 25.4
    // gives G22, G15 and, for the tenth, G54. Whole depths from 31 up shift the slots, so 45 is
    // G14, G05. Zero and negative depths add SOUNDSA1. Quality marks come before the digits, and
    // one object can carry both B1 and C2.
    const Case cases[] = {
        {40, 5.3, ";SY(SOUNDS15);SY(SOUNDS53)|"},
        {40, 0, ";SY(SOUNDS10);SY(SOUNDSA1)|"},
        {40, -2.5, ";SY(SOUNDS12);SY(SOUNDS55);SY(SOUNDSA1)|"},
        {40, 25.4, ";SY(SOUNDG22);SY(SOUNDG15);SY(SOUNDG54)|"},
        {40, 45, ";SY(SOUNDG14);SY(SOUNDG05)|"},
        {40, 1234, ";SY(SOUNDG21);SY(SOUNDG12);SY(SOUNDG03);SY(SOUNDG44)|"},
        {40, 10, ";SY(SOUNDG21);SY(SOUNDG10)|"},  // at the safety depth: deep
        {40, 345, ";SY(SOUNDG23);SY(SOUNDG14);SY(SOUNDG05)|"},
        {40, 12345, ";SY(SOUNDG31);SY(SOUNDG22);SY(SOUNDG13);SY(SOUNDG04);SY(SOUNDG45)|"},
        {40, 50000, ";SY(SOUNDG39);SY(SOUNDG29);SY(SOUNDG19);SY(SOUNDG09);SY(SOUNDG49)|"},  // shown as 99999
        {40, -5000, ";SY(SOUNDS10);SY(SOUNDSA1)|"},                                        // drawn as 0
        {40, -45, ";SY(SOUNDS24);SY(SOUNDS15);SY(SOUNDSA1)|"},
        {41, 5.3, ";SY(SOUNDSB1);SY(SOUNDS15);SY(SOUNDS53)|"},
        {42, 5.3, ";SY(SOUNDSC2);SY(SOUNDS15);SY(SOUNDS53)|"},
        {43, 5.3, ";SY(SOUNDSC2);SY(SOUNDS15);SY(SOUNDS53)|"},
        {44, 5.3, ";SY(SOUNDSC2);SY(SOUNDS15);SY(SOUNDS53)|"},
        {45, 45, ";SY(SOUNDGB1);SY(SOUNDGC2);SY(SOUNDG14);SY(SOUNDG05)|"},
    };
    for (const Case& c : cases) {
        MarinerParamsScope params;
        params.Set(4, 10);
        EXPECT_EQ(SNDFRM02(Obj(c.id), c.depth), Sep(c.text)) << c.id << " " << c.depth;
    }
}

TEST_F(DepthProcedures, ASoundingObjectDrawsItsPointDepth)
{
    MarinerParamsScope params;
    params.Set(4, 10);
    S57Obj& obj = Obj(40);
    EXPECT_EQ(CallProcedure(SOUNDG02, obj), "MP();");  // no separator: the multipoint draws each point
    // SOUNDG03 takes its depth from pos_z, so the field must be set before the call.
    obj.pos_z = 5.3;
    EXPECT_EQ(CallProcedure(SOUNDG03, obj), Sep(";SY(SOUNDS15);SY(SOUNDS53)|"));
    // A depth that is no number shows no sounding.
    obj.pos_z = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(CallProcedure(SOUNDG03, obj), Sep("|"));
    // The depth comes from the argument, not from the NaN still in pos_z. Infinity is capped like
    // any depth too large to draw, with the same 99999 as 50000 gives.
    EXPECT_EQ(SNDFRM02(obj, std::numeric_limits<double>::infinity()),
              Sep(";SY(SOUNDG39);SY(SOUNDG29);SY(SOUNDG19);SY(SOUNDG09);SY(SOUNDG49)|"));
}

}  // namespace
