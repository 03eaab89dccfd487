/*
 * Checks colour look-ups and raster sheets of the symbol store, mostly against a chart-symbol
 * document built in memory. Its five colour tables give CHBLK a red of 10, 20, 30, 40 and 50, so
 * the value read back tells which table answered. Symbol images are cut from the sheet loaded
 * last, so the sheet test depends on the order of its calls.
 */
#include "s52/S52plib.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

namespace {

std::string Tables()
{
    std::string xml = "<color-tables>";
    for (const char* t : {"DAY_BRIGHT|rastersymbols-day.png|10", "DAY_BLACKBACK|rastersymbols-day.png|20",
                          "DAY_WHITEBACK|rastersymbols-day.png|30", "DUSK|rastersymbols-dusk.png|40",
                          "NIGHT|nodot|50"}) {
        const std::string s = t;
        // Splits at the first and last bar: "DUSK|rastersymbols-dusk.png|40" gives the table name,
        // the sheet's file name and the red value.
        const auto a = s.find('|'), b = s.rfind('|');
        xml += "<color-table name='" + s.substr(0, a) + "'><graphics-file name='" + s.substr(a + 1, b - a - 1) +
               "'/><color name='CHBLK' r='" + s.substr(b + 1) + "' g='0' b='0'/></color-table>";
    }
    return xml + "</color-tables><symbols><symbol RCID='1'><name>INSIDE01</name><bitmap width='2' height='2'>"
                 "<graphics-location x='1' y='1'/></bitmap></symbol><symbol RCID='2'><name>EDGE0001</name>"
                 "<bitmap width='50' height='50'><graphics-location x='3' y='2'/></bitmap></symbol></symbols>";
}

struct Library {
    S52LibraryTables tables;
    S52SymbolStore store;
    // A failed load is reported but does not end the test, since gtest's ASSERT macros cannot be
    // used in a constructor.
    Library() { tables.CreateTables(); EXPECT_TRUE(store.LoadChartSymbolsText(tables, "<chartsymbols>" + Tables() + "</chartsymbols>", "t")); }
};

TEST(S52Colours, TablesAreFoundByExactName)
{
    Library l;
    EXPECT_EQ(l.store.FindColourTable(L"DUSK"), 3);
    // A name that is not found gives 0, the same answer as the first table, so callers cannot tell
    // the two apart.
    EXPECT_EQ(l.store.FindColourTable(L"dusk"), 0);
    EXPECT_EQ(l.store.FindColourTable(L"NIGHT"), 4);
    EXPECT_EQ(S52SymbolStore().FindColourTable(L"DUSK"), 0);
}

TEST(S52Colours, RgbLookupsKeyOnFiveCharactersAndAddUnknownTokensBlack)
{
    Library l;
    EXPECT_EQ(l.store.GetRgbColour("CHBLK)", 3).r, 40);
    EXPECT_EQ(l.store.GetRgbColour("CHBLK", 1).r, 20);
    const S52RgbColour& unknown = l.store.GetRgbColour("ZZZZZ", 0);
    EXPECT_EQ(unknown.r + unknown.g + unknown.b, 0);
    EXPECT_STREQ(unknown.token.data(), "ZZZZZ");
    // The black entry just added for ZZZZZ serves GetRgbColour only; GetColour still reports the
    // token as not valid.
    EXPECT_FALSE(l.store.GetColour(L"ZZZZZ", 0).valid);
    EXPECT_TRUE(l.store.GetColour(L"CHBLK", 0).valid);
    // An index without a table is no crash.
    EXPECT_EQ(l.store.GetRgbColour("CHBLK", 9).r, 0);
}

TEST(S52Colours, TheGlobalLookupIsGreyWithoutALibraryOrToken)
{
    // Empties the global library and does not restore it.
    TheS52plib.reset();
    EXPECT_EQ(LookupS52Colour(L"CHBLK"), (S52Colour{128, 128, 128, 255, true}));
}

TEST(S52Colours, SettingATableColourChangesOnlyThatTable)
{
    Library l;
    // LANDA is not in the document, so this adds it to table 0, where both kinds of look-up then
    // find it.
    l.store.SetTableColour(L"LANDA", 0, {1, 2, 3, 255, true});
    EXPECT_EQ(l.store.GetRgbColour("LANDA", 0).g, 2);
    EXPECT_EQ(l.store.GetColour(L"LANDA", 0), (S52Colour{1, 2, 3, 255, true}));
    EXPECT_FALSE(l.store.GetColour(L"LANDA", 3).valid);
}

TEST(S52Colours, SheetsLoadOncePerTableAndSymbolImagesAreClipped)
{
    TempFolder folder("s52sheet");
    gfx::Bitmap sheet = gfx::Bitmap::Create({20, 10});
    {
        gfx::PixelLock lock(sheet);
        for (uint32_t y = 0; y < 10; ++y)
            for (uint32_t x = 0; x < 20; ++x)
                lock.Row(y)[x * 4 + 3] = 255, lock.Row(y)[x * 4 + 2] = uint8_t(x * 10);
    }
    ASSERT_EQ(sheet.WritePng(folder / "RasterSymbols-Day.png"), gfx::Status::Ok);  // case differs
    Library l;
    l.store.SetFolder(folder.path());

    EXPECT_EQ(l.store.GetSymbolImage("INSIDE01").PixelSize(), (gfx::SizeU{1, 1}));  // no sheet yet
    EXPECT_FALSE(l.store.GetSymbolBitmap("INSIDE01"));
    EXPECT_TRUE(l.store.LoadRasterSheet(0, false));
    EXPECT_TRUE(l.store.LoadRasterSheet(0, false));
    EXPECT_TRUE(l.store.LoadRasterSheet(1, false));  // same file, another table
    // Three successful calls but two loads: repeating table 0 costs nothing, while table 1 loads
    // again although it names the same file.
    EXPECT_EQ(l.store.SheetLoads(), 2);
    EXPECT_FALSE(l.store.LoadRasterSheet(3, false));  // no dusk sheet: the day one stays
    EXPECT_FALSE(l.store.LoadRasterSheet(4, false));  // no '.' in the graphics file
    EXPECT_EQ(l.store.SheetTable(), 1);

    const gfx::Bitmap inside = l.store.GetSymbolImage("INSIDE01");
    ASSERT_EQ(inside.PixelSize(), (gfx::SizeU{2, 2}));
    // The symbol starts in column 1, hence a red of 10, or 0x0A.
    EXPECT_EQ(inside.PixelAt(0, 0), 0xFF0A0000u);
    // A 50 by 50 symbol at (3, 2) on a 20 by 10 sheet keeps 20 - 3 = 17 columns and 10 - 2 = 8
    // rows.
    EXPECT_EQ(l.store.GetSymbolImage("EDGE0001").PixelSize(), (gfx::SizeU{17, 8}));
    EXPECT_FALSE(l.store.GetSymbolImage("NEVERRD1"));
}

TEST(S52Colours, WithoutColourTablesThereIsNoSheet)
{
    S52SymbolStore store;
    // Index 0 is already past the end of an empty table list.
    EXPECT_FALSE(store.LoadRasterSheet(0, false));
    EXPECT_FALSE(store.LoadRasterSheet(-1, true));
}

} // namespace
