/*
 * Exercises a set of sails: a grid that names the sail for a wind angle and wind speed, next to a
 * list of sails with their colours. Sets are filled with the defaults or read from a tab-separated
 * file, changed through SetSail, AddSail and RemoveSail, then saved and read back. The constructor
 * that takes a path reports through its ok argument whether the file was accepted.
 */
#include "routing/SailSet.h"

#include <gtest/gtest.h>

#include <random>

#include "support/TempFolder.h"

TEST(SailSet, LookupBands)
{
    SailSet set;
    set.SetDefaults();
    ASSERT_TRUE(set.SetSail(47.9f, 12.5f, L"M1J3"));
    ASSERT_TRUE(set.SetSail(180.0f, 36.0f, L"M1S4"));
    // Row 9 fits bands of 5 degrees (47.9 / 5 = 9.58) and column 8 bands of 1 kt from 4 kt up
    // (12.5 - 4 = 8.5). By that count 180 and 36 would give 36 and 32, but they share the last row
    // and column, 35 and 31.
    EXPECT_EQ(set.grid[9][8], L"M1J3");
    EXPECT_EQ(set.grid[35][31], L"M1S4");
    EXPECT_EQ(set.GetSail(45.0f, 12.0f), L"M1J3");
    EXPECT_EQ(set.GetSail(180.0f, 36.0f), L"M1S4");
    EXPECT_EQ(set.GetSail(90.0f, 3.9f), L"");
    EXPECT_EQ(set.GetSail(181.0f, 10.0f), L"");
    EXPECT_FALSE(set.SetSail(10.0f, 40.0f, L"M0J2"));
    EXPECT_FALSE(set.SetSail(-1.0f, 10.0f, L"M0J2"));
}

TEST(SailSet, ColoursFollowThePaletteAndRemovalBlanksCells)
{
    TempFolder folder;
    bool ok = false;
    SailSet set(folder.Write("two.sail", "M0J2\tM1J3\r\n"), ok);
    ASSERT_TRUE(ok);
    ASSERT_EQ(set.configs.size(), 2u);
    EXPECT_EQ(set.configs[0].colour, 0x0000FFu);  // red
    EXPECT_EQ(set.configs[1].colour, 0x00FF00u);  // green
    for (int i = 2; i < 20; ++i) set.AddSail(L"S" + std::to_wstring(i));
    set.AddSail(L"M1J3");
    EXPECT_EQ(set.configs.back().colour, 0x0000FFu);  // the 21st takes red again
    EXPECT_EQ(set.colours[L"M1J3"], 0x0000FFu);

    set.SetSail(50, 10, L"M1J3");
    set.RemoveSail(L"M1J3");
    // The list held 21 entries, 2 from the file and 19 added, with M1J3 in it twice; both go,
    // which leaves 19.
    EXPECT_EQ(set.configs.size(), 19u);
    EXPECT_EQ(set.colours.count(L"M1J3"), 0u);
    EXPECT_EQ(set.GetSail(50, 10), L"");
}

TEST(SailSet, SavedSetReadsBackAndOtherFilesAreRefused)
{
    TempFolder folder;
    bool ok = false;
    SailSet shipped(CORVANE_SOURCE_DIR "/Data/Sails/First 31.7.sail", ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(shipped.name, "First 31.7");
    EXPECT_EQ(shipped.configs.size(), 6u);
    EXPECT_EQ(shipped.GetSail(45, 10), L"M0J2");
    EXPECT_EQ(shipped.GetSail(150, 25), L"M1S4");

    shipped.SetSail(100, 5, L"Génois");
    shipped.AddSail(L"Génois");
    ASSERT_TRUE(shipped.SaveAs(folder.path() / "copy.sail"));
    SailSet back(folder.path() / "copy.sail", ok);
    ASSERT_TRUE(ok);
    ASSERT_EQ(back.configs.size(), shipped.configs.size());
    for (size_t i = 0; i < back.configs.size(); ++i) {
        EXPECT_EQ(back.configs[i].name, shipped.configs[i].name);
        EXPECT_EQ(back.configs[i].colour, shipped.configs[i].colour);
    }
    EXPECT_EQ(back.grid, shipped.grid);

    // A save that cannot replace its target reports it.
    std::filesystem::create_directory(folder.path() / "taken.sail");
    EXPECT_FALSE(shipped.SaveAs(folder.path() / "taken.sail"));
    EXPECT_TRUE(std::filesystem::is_directory(folder.path() / "taken.sail"));

    SailSet other(folder.Write("polar.sail", "TWA\t6\t8\r\n"), ok);
    EXPECT_FALSE(ok);
    // A file that does not exist counts as an empty set, not as an error, unlike the existing file
    // refused above.
    SailSet missing(folder.path() / "none.sail", ok);
    EXPECT_TRUE(ok);
    EXPECT_TRUE(missing.configs.empty());
    EXPECT_EQ(missing.GetSail(90, 10), L"");
}

TEST(SailSet, GarbageFilesReadWithoutHarm)
{
    TempFolder folder;
    // The fixed seed makes the same 60 files on every run. The alphabet includes a lone 0xff,
    // which is not valid UTF-8.
    std::mt19937 random(9105);
    const std::string alphabet = "M0J2S4\t\t\t\r\n\n \xc3\xa9\xff";
    for (int file = 0; file < 60; ++file) {
        std::string text;
        const int length = int(random() % 3000);
        for (int i = 0; i < length; ++i) text += alphabet[random() % alphabet.size()];
        bool ok = false;
        SailSet set(folder.Write("garbage.sail", text), ok);
        for (float twa : {0.0f, 47.0f, 180.0f})
            for (float tws : {4.0f, 12.5f, 36.0f}) (void)set.GetSail(twa, tws);
        EXPECT_TRUE(ok);
        EXPECT_TRUE(set.SetSail(90, 10, L"M0J2"));
        EXPECT_EQ(set.GetSail(90, 10), L"M0J2");
    }
}
