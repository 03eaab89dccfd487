// The chart start-up's S-52 step without a display: the library of
// Data/Enc loads with the user's S57 settings and chart colours, and its
// colour scheme follows Day, Dusk and Night with the raster sheet.
#include "ShellFixture.h"
#include "app/ChartStartup.h"
#include "mapview/ColourSettings.h"
#include "s52/S52plib.h"
#include "charts/ChartFileRecord.h"
#include "charts/S57Database.h"
#include "mapview/ChartLayer.h"
#include "vector/S57CellFixtures.h"
#include "vector/S57ChartDriver.h"
#include "vector/SencCacheFolder.h"
#include "vector/TestLookups.h"
#include "vector/S57AttributeText.h"
#include "vector/S57ClassRegistrar.h"

#include <cstring>
#include <fstream>

namespace {

// Starts the vector chart side the way the program does and inspects the globals it fills. A test
// usually writes a Config.ini, loads it with LoadConfiguration and then calls InitVectorCharts,
// which creates TheS52plib, sets the SENC folder and opens the S-57 database if there is one. That
// order matters, because the start-up works from the settings already loaded. The results outlive
// a test, so the fixture clears them before the base class tears down.
class VectorChartStartup : public ShellTest {
protected:
    void TearDown() override
    {
        // ChartSources holds a plain pointer to the object S57Database owns, so it is cleared
        // together with the owner and never left dangling for the next test.
        S57Database.reset();
        ChartSources.s57Database = nullptr;
        ChartSources.s52Ready = false;
        TheS52plib.reset();
        SetS52DepthColour = nullptr;
        S57DataFolder.clear();
        ShellTest::TearDown();
    }
    // Searches the class list by acronym. A class that is not listed gives -1, which keeps it
    // apart from a listed but hidden one, which gives 0.
    int Visibility(const char* acronym) const
    {
        for (const ObjectClassEntry& e : TheS52plib->ObjectClassList)
            if (std::strcmp(e.acronym.data(), acronym) == 0)
                return e.visibility;
        return -1;
    }
};

TEST_F(VectorChartStartup, TheLibraryLoadsWithTheUsersSettingsAndColours)
{
    WriteConfig("[Version]\nFirstOpening=0\n[Windows]\nWidth=1200\n[S57]\nDisplayCategory=79\nSafetyContour=12\n"
                "ShallowContour=3\nShowSoundg=0\nStyleOfPlib=2\nLIGHTS=0\nDEPARE=0\nBOYLAT=1\n");
    ASSERT_TRUE(LoadConfiguration(CORVANE_SOURCE_DIR, data_));
    window_.screenWidth = 1920;
    InitVectorCharts();
    ASSERT_TRUE(TheS52plib && TheS52plib->loaded);
    S52plib& lib = *TheS52plib;
    EXPECT_EQ(lib.ColourSchemeName, L"DAY_BRIGHT");
    EXPECT_EQ(lib.store.SheetTable(), 0);
    // The category is stored as a character code: the 79 in the configuration is the letter O.
    EXPECT_EQ(lib.DisplayCategory, 'O');
    EXPECT_TRUE(lib.IsInNoShowList("M_QUAL"));  // category 79 is the constructor's
    EXPECT_FALSE(lib.ShowSoundg);
    EXPECT_EQ(GetMarinerParam(3), 12);
    // The configuration gives 12 only once, as SafetyContour, and parameters 3 and 4 both read it;
    // parameter 5 takes ShallowContour.
    EXPECT_EQ(GetMarinerParam(4), 12);
    EXPECT_EQ(GetMarinerParam(5), 3);
    EXPECT_EQ(Visibility("LIGHTS"), 0);
    EXPECT_EQ(Visibility("BOYLAT"), 1);
    // The configuration says DEPARE=0, but that setting is overridden for this class.
    EXPECT_EQ(Visibility("DEPARE"), 1);  // always shown
    EXPECT_EQ(Visibility("ADMARE"), 1);  // a setting class, key missing
    EXPECT_EQ(Visibility("ADMARE"), 1);
    EXPECT_EQ(Visibility("rdoare"), 0);  // a class only the csv knows
    // Style 2's land colour in table 0 only.
    EXPECT_EQ(lib.store.GetColour(L"LANDA", 0), (S52Colour{249, 237, 188, 255, true}));
    EXPECT_NE(lib.store.GetColour(L"LANDA", 3), (S52Colour{249, 237, 188, 255, true}));
    // This lookup takes no table and returns the colour of table 0, the one in use under the day
    // scheme.
    EXPECT_EQ(LookupS52Colour(L"LANDA"), (S52Colour{249, 237, 188, 255, true}));
    EXPECT_GT(lib.PixelsPerMillimetre, 0.1f);
    // The query texts read their meanings from the same folder.
    EXPECT_EQ(GetS57AttributeDecode("COLOUR", 3), L"red");
}

TEST_F(VectorChartStartup, WithoutADisplayCategoryKeyMQualLeavesTheNoShowList)
{
    // No configuration is written here, so the key is absent. The category is then 1 and the
    // no-show list is emptied, unlike the test above, where M_QUAL stays in it.
    InitVectorCharts();
    ASSERT_TRUE(TheS52plib->loaded);
    EXPECT_EQ(TheS52plib->DisplayCategory, 1);
    EXPECT_TRUE(TheS52plib->noShowList.empty());
}

TEST_F(VectorChartStartup, TheSchemeFollowsDayDuskAndNight)
{
    InitVectorCharts();
    S52plib& lib = *TheS52plib;
    struct Case { const wchar_t* scheme; int table; };
    // Chart black is dark on the day's light sea and light on the dark sea
    // of dusk and night; the scheme's sheet draws a symbol's outline in it.
    const S52SymbolRect r = lib.store.SymbolRects().at(L"BOYLAT01");
    ASSERT_GT(r.width, 0);
    // Day comes last, so the test also shows that the scheme returns to table 0 after night has
    // been selected.
    for (const Case c : {Case{L"DUSK", 3}, Case{L"NIGHT", 4}, Case{L"DAY", 0}}) {
        SCOPED_TRACE(c.table);
        lib.SetColourScheme(c.scheme);
        EXPECT_EQ(lib.ColourTableIndex, c.table);
        EXPECT_EQ(lib.store.SheetTable(), c.table);
        const S52RgbColour& black = lib.store.GetRgbColour("CHBLK", lib.ColourTableIndex);
        if (c.table == 0)
            EXPECT_LE(black.r, 7);
        else
            EXPECT_GE(black.r, 128);
        const gfx::Bitmap image = lib.store.GetSymbolImage("BOYLAT01");
        int outline = 0;
        for (uint32_t y = 0; y < image.PixelSize().height; ++y)
            for (uint32_t x = 0; x < image.PixelSize().width; ++x) {
                const uint32_t p = image.PixelAt(x, y);
                // Pixels are 32-bit values with alpha in the top byte, then red, green and blue.
                // Only fully opaque pixels of exactly the scheme's black count, so blended edge
                // pixels are left out.
                outline += (p >> 24) == 0xFF && ((p >> 16) & 0xFF) == black.r && ((p >> 8) & 0xFF) == black.g &&
                           (p & 0xFF) == black.b;
            }
        EXPECT_GE(outline, 10);
    }
}

TEST_F(VectorChartStartup, TheCatalogueLoadsAndTheSencFolderIsCleanedWhenAsked)
{
    // The run without cleaning comes first. Each pass writes the three files again, so the second
    // does not depend on what the first left.
    for (const bool clean : {false, true}) {
        const std::filesystem::path senc = data_ / "SENC";
        std::filesystem::create_directories(senc);
        for (const char* name : {"CELL0001.S57", "CELL0001.000", "CELL0001.001"})
            std::ofstream(senc / name) << "x";
        WriteConfig(std::string("[Version]\nFirstOpening=0\n[S57]\nCleanFolderAtStart=") + (clean ? "1" : "0") + "\n");
        ASSERT_TRUE(LoadConfiguration(CORVANE_SOURCE_DIR, data_));
        InitVectorCharts();
        EXPECT_TRUE(S57ClassRegistrarLoaded());
        EXPECT_EQ(SencFolder, senc);
        EXPECT_TRUE(std::filesystem::exists(senc / "CELL0001.S57"));
        // Only the .000 and .001 files depend on the setting; the .S57 file has to survive in both
        // passes.
        EXPECT_EQ(std::filesystem::exists(senc / "CELL0001.000"), !clean) << clean;
        EXPECT_EQ(std::filesystem::exists(senc / "CELL0001.001"), !clean) << clean;
    }
}

TEST_F(VectorChartStartup, UseLegacyLibReadsTheDaiLibrary)
{
    WriteConfig("[Version]\nFirstOpening=0\n[Map]\nUseLegacyLib=1\n");
    ASSERT_TRUE(LoadConfiguration(CORVANE_SOURCE_DIR, data_));
    InitVectorCharts();
    ASSERT_TRUE(TheS52plib && TheS52plib->loaded);
    EXPECT_TRUE(TheS52plib->daiLoaded);
    EXPECT_EQ(TheS52plib->store.ColourTables().size(), 5u);
    // The sheet index tells the two libraries apart: it is 0 after a normal day start and -1 here.
    EXPECT_EQ(TheS52plib->store.SheetTable(), -1);  // the DAI library has no raster sheets
    EXPECT_FALSE(TheS52plib->GetLUPArray('R')->empty());
}

TEST_F(VectorChartStartup, AFailedLibraryLeavesVectorChartsUnavailable)
{
    WriteConfig("[Version]\nFirstOpening=0\n[Map]\nUseLegacyLib=1\n");
    ASSERT_TRUE(LoadConfiguration(CORVANE_SOURCE_DIR, data_));
    // Changed only after the configuration has been read from the real source folder, so that it
    // is the library load that fails.
    ProgramFolder = home_.path();  // no Data/Enc/S52RAZDS.RLE there
    InitVectorCharts();
    // The library object exists even after a failed load, so a non-null pointer is not enough and
    // loaded has to be checked too.
    ASSERT_TRUE(TheS52plib);
    EXPECT_FALSE(TheS52plib->loaded);
    EXPECT_FALSE(VectorChartsAvailable);
    EXPECT_FALSE(ApplyS52DepthStyle());
}

} // namespace

TEST_F(VectorChartStartup, TheS57DatabaseIsLoadedForTheChartLayer)
{
    ASSERT_FALSE(GeneratedCells().empty());
    const std::filesystem::path cells = data_ / "cells";
    std::filesystem::create_directories(cells);
    CopyCells(cells, {"HARBOR01.000"});
    {
        // The block ends the builder's life before the start-up runs. What InitVectorCharts finds
        // afterwards can only come from the database file written here.
        TestLookups lookups;
        S57ChartDriver driver(&lookups);
        ChartDatabase db(driver);
        // The build uses a SENC folder of its own, apart from the data folder's SENC that the
        // start-up selects.
        SencFolder = data_ / "scratch-senc";
        ASSERT_EQ(db.Build({cells.string()}, S57DatabaseFile(data_)), 1);
    }
    WriteConfig("[Version]\nFirstOpening=0\n");
    ASSERT_TRUE(LoadConfiguration(CORVANE_SOURCE_DIR, data_));
    InitVectorCharts();
    ASSERT_TRUE(S57Database);
    EXPECT_EQ(S57ChartCount, 1);
    // The chart layer gets the address of the object S57Database owns, not a copy, so it is valid
    // only as long as that owner keeps it.
    EXPECT_EQ(ChartSources.s57Database, S57Database.get());
    EXPECT_TRUE(ChartSources.s52Ready);
    EXPECT_TRUE(VectorChartsAvailable);
}
