/*
 * Runs the obstruction and wreck procedures on a shared cell of rocks, obstructions and wrecks and
 * compares the text they return with literal expectations. The cell is built once per suite, and
 * each test looks its objects up by id. The procedures return text but can also change an object's
 * display_cat, so tests that check that field first set it to 'S'.
 */
#include "ProcedureFixture.h"
#include "S57TestCell.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

namespace {

// SNDFRM02's texts for the depths below, safety depth 10.
const char* Sounding3 = ";SY(SOUNDS13)|";
// The last digit is the figure and the one before it its place: 25 becomes SOUNDG22 for the 2,
// then SOUNDG15 for the 5. Depths below 10 use the SOUNDS set instead.
const char* Sounding25 = ";SY(SOUNDG22);SY(SOUNDG15)|";
const char* Sounding12 = ";SY(SOUNDG21);SY(SOUNDG12)|";
const char* Sounding4 = ";SY(SOUNDS14)|";

class DangerProcedures : public CellObjectsTest<DangerProcedures> {
protected:
    // Runs once before the first test, so a change one test makes to an object is still there for
    // the next.
    static void SetUpTestSuite()
    {
        // Each row gives id, class, shape (1 point, 2 line, 3 area), tab-separated attributes,
        // position and, where present, the quality of position. NAN fills the position where only
        // the quality is wanted.
        MakeCell(
            {
                {1, "UWTROC", 1, "VALSOU=3\tWATLEV=3", 5.1, 53.1},
                {2, "UWTROC", 1, "VALSOU=3\tWATLEV=5", 5.1, 53.1},
                {3, "UWTROC", 1, "", 5.1, 53.1},
                {4, "UWTROC", 1, "WATLEV=2", 5.1, 53.1},
                {5, "OBSTRN", 1, "VALSOU=25", 5.1, 53.1},
                {6, "OBSTRN", 1, "WATLEV=1", 5.1, 53.1},
                {7, "OBSTRN", 1, "VALSOU=3", 5.1, 53.1},
                {8, "OBSTRN", 1, "VALSOU=3\tWATLEV=2", 5.1, 53.1},
                {9, "OBSTRN", 1, "VALSOU=3\tWATLEV=4", 5.1, 53.1, 4},
                {10, "OBSTRN", 2, "VALSOU=12", NAN, NAN, 5},
                {11, "OBSTRN", 2, "VALSOU=12"},
                {12, "OBSTRN", 2, "VALSOU=25"},
                {13, "OBSTRN", 3, "WATLEV=3\tCATOBS=6"},
                {14, "OBSTRN", 3, "WATLEV=3\tCATOBS=1"},
                {15, "OBSTRN", 3, "WATLEV=4"},
                {16, "OBSTRN", 3, "VALSOU=3", NAN, NAN, 7},
                {17, "OBSTRN", 1, "OBJNAM=Rots\tWATLEV=4", 5.1, 53.1},
                {30, "WRECKS", 1, "CATWRK=3\tWATLEV=3", 5.1, 53.1},
                {31, "WRECKS", 1, "CATWRK=3\tWATLEV=1", 5.1, 53.1},
                {32, "WRECKS", 1, "VALSOU=4", 5.1, 53.1},
                {33, "WRECKS", 1, "VALSOU=4\tQUASOU=7", 5.1, 53.1, 4},
                {34, "WRECKS", 3, "VALSOU=30"},
                {35, "WRECKS", 1, "CATWRK=1\tWATLEV=3", 5.1, 53.1},
                {36, "WRECKS", 1, "CATWRK=3\tWATLEV=3\tEXPSOU=1", 5.1, 53.1},
                {37, "WRECKS", 1, "CATWRK=2", 5.1, 53.1},
                {38, "WRECKS", 3, "WATLEV=7"},
                {39, "WRECKS", 2, "VALSOU=12", NAN, NAN, 3},
                {40, "WRECKS", 3, "CATWRK=4\tWATLEV=4"},
            });
    }
};

struct Case {
    int id;
    std::string text;
};

TEST_F(DangerProcedures, ObstructionsAndRocksBySoundingWaterLevelAndShape)
{
    MarinerParamsScope params;
    // Parameter 4 is the safety depth that splits SOUNDS from SOUNDG symbols.
    params.Set(4, 10);
    // The empty quality slot: row 9 has ;SY(QUAPOS01) before this separator.
    const std::string none = "|";
    const Case cases[] = {
        {1, ";SY(DANGER51)" + std::string(Sounding3) + none + "|"},
        {2, ";SY(UWTROC04)" + none + "|"},
        {3, ";SY(UWTROC04)" + none + "|"},
        {4, ";SY(LNDARE01)" + none + "|"},
        {5, ";SY(DANGER52)" + std::string(Sounding25) + none + "|"},
        {6, ";SY(OBSTRN11)" + none + "|"},
        {7, ";SY(DANGER01)" + std::string(Sounding3) + none + "|"},
        {8, ";SY(LNDARE01)" + none + "|"},
        {9, ";SY(DANGER53);SY(SOUNDSC2);SY(SOUNDS13)|;SY(QUAPOS01)||"},  // poor position: uncertain sounding too
        {10, ";LC(LOWACC31)|"},
        {11, ";LS(DOTT,2,CHBLK)" + std::string(Sounding12) + "|"},
        {12, ";LS(DASH,2,CHBLK)|"},
        {13, ";AC(DEPVS);AP(FOULAR01);LS(DOTT,2,CHBLK)||"},
        {14, ";AC(DEPVS);LS(DOTT,2,CHBLK)||"},
        {15, ";AC(DEPIT);LS(DASH,2,CSTLN)||"},
        {16, ";LS(DOTT,2,CHBLK);SY(SOUNDSC2);SY(SOUNDS13)|;SY(QUAPOS03)||"},
        {17, ";SY(OBSTRN03)|;TX(OBJNAM,1,2,3,'15118',-1,-1,CHBLK,26)|"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CallProcedure(OBSTRN04, *objects.at(c.id)), Sep(c.text)) << c.id;
}

TEST_F(DangerProcedures, WrecksByEstimatedDepthAndHazard)
{
    MarinerParamsScope params;
    params.Set(3, 10).Set(4, 10);
    const Case cases[] = {
        {30, ";SY(ISODGR51)||"},
        {31, ";SY(WRECKS01)||"},
        {32, ";SY(DANGER51);TX('Wk',2,1,2,'15110',1,0,CHBLK,21)" + std::string(Sounding4) + "||"},
        {33, ";SY(DANGER51);TX('Wk',2,1,2,'15110',1,0,CHBLK,21);SY(WRECKS07);SY(SOUNDSC2);SY(SOUNDS14)|"
             ";SY(QUAPOS01)||"},
        {34, ";LS(DASH,2,CHBLK)||"},
        {35, ";SY(WRECKS04)||"},
        {36, ";SY(WRECKS05)||"},  // the exposed sounding is known: no isolated danger
        {37, "||"},               // neither VALSOU nor both CATWRK and WATLEV: only the quality
        {38, ";LS(DOTT,2,CHBLK);AC(DEPVS);SY(ISODGR51)||"},
        {39, ";LC(LOWACC41);SY(LOWACC03)|;SY(SOUNDGC2);SY(SOUNDG21);SY(SOUNDG12)||"},
        {40, ";LS(DASH,2,CSTLN);AC(DEPIT)||"},
    };
    for (const Case& c : cases) {
        S57Obj& obj = *objects.at(c.id);
        // The object outlives the loop, so this known start lets the checks below tell a changed
        // category from an untouched one.
        obj.display_cat = 'S';
        EXPECT_EQ(CallProcedure(WRECKS02, obj), Sep(c.text)) << c.id;
    }
    // Unknown depth makes the wreck display base, with or without the symbol.
    EXPECT_EQ(objects.at(30)->display_cat, 'D');
    EXPECT_EQ(objects.at(31)->display_cat, 'D');
    // A known VALSOU of 4 leaves the category alone, even though this wreck is drawn as a danger.
    EXPECT_EQ(objects.at(32)->display_cat, 'S');
}

TEST_F(DangerProcedures, AnUnknownDepthIsAnIsolatedDangerUnlessExposed)
{
    S57Obj& dry = *objects.at(31);  // WATLEV 1
    S57Obj& covered = *objects.at(30);
    S57Obj& exposed = *objects.at(36);
    for (S57Obj* obj : {&dry, &covered, &exposed})
        obj->display_cat = 'S';
    // The call has two results: the returned symbol and the category written into the object,
    // checked at the end.
    EXPECT_EQ(UnderwaterHazardSymbol(covered, UnknownDepth), ";SY(ISODGR51)");
    EXPECT_EQ(UnderwaterHazardSymbol(dry, UnknownDepth), "");
    EXPECT_EQ(UnderwaterHazardSymbol(exposed, UnknownDepth), "");
    // Same object, but a given depth of 5 yields no symbol. It does not undo the 'D' left by the
    // first call either.
    EXPECT_EQ(UnderwaterHazardSymbol(covered, 5.0), "");
    EXPECT_EQ(covered.display_cat, 'D');
    EXPECT_EQ(dry.display_cat, 'D');
    EXPECT_EQ(exposed.display_cat, 'S');
}

}  // namespace
