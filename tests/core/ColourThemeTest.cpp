/*
 * Parses theme colours from text and loads a named theme file from Data/Themes under ProgramFolder
 * into the global MainViewport. The load stops at the first bad colour but keeps what it has
 * stored by then, so the tests preset fields to tell untouched values from loaded ones.
 */
#include "core/ColourTheme.h"
#include "core/Configuration.h"
#include "core/Viewport.h"
#include "support/TempHome.h"

#include <fstream>
#include <gtest/gtest.h>

TEST(ColourTheme, ColourValues)
{
    struct Case {
        const char* text;
        int colour;
    };
    // The colour is red + 256 * green + 65536 * blue, so "0 0 255" gives 16711680. Text after a
    // number and a fourth number are ignored; too few numbers or one outside 0 to 255 gives -1.
    const Case cases[] = {
        {"255 255 255", 16777215}, {"0 0 255", 16711680}, {"12  34   56", 12 + 256 * 34 + 65536 * 56},
        {"  1 2 3  ", 1 + 512 + 196608}, {"1 2 3 4", 1 + 512 + 196608}, {"7px 8 9", 7 + 2048 + 589824},
        {"1 2", -1}, {"1 256 3", -1}, {"-1 2 3", -1}, {"a 2 3", -1}, {"", -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseThemeColour(c.text), c.colour) << c.text;
}

TEST(ColourTheme, LoadsTheNamedTheme)
{
    TempHome home;
    ProgramFolder = home.path();
    const auto folder = home.path() / "Data" / "Themes";
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "Sea.ini", std::ios::binary)
        << "[Theme]\r\nHeadband=Waves\r\nTbBckgrd=1 2 3\r\nBtnDesign=4 5 6\r\nBtnBckgrd=7 8\r\nText=9 9 9\r\n";
    Viewport& v = MainViewport;
    v.Text = 77;
    v.Theme = true;
    v.ThemeName = L"Sea";
    EXPECT_FALSE(LoadTheme());  // BtnBckgrd has two numbers
    EXPECT_EQ(v.Headband, L"Waves");
    EXPECT_EQ(v.TbBckgrd, 1 + 512 + 196608);
    EXPECT_EQ(v.BtnDesign, 4 + 1280 + 393216);
    EXPECT_EQ(v.Text, 77);  // not reached
    EXPECT_EQ(v.ThemesFolder, folder.wstring());

    std::ofstream(folder / "Sea.ini", std::ios::binary)
        << "[Theme]\r\nTbBckgrd=1 2 3\r\nBtnDesign=4 5 6\r\nBtnBckgrd=7 8 9\r\nText=0 0 255\r\n";
    EXPECT_TRUE(LoadTheme());
    EXPECT_EQ(v.Text, 16711680);

    // The second name leads to the existing Sea.ini by way of "..", so it must be refused for its
    // form.
    for (const wchar_t* name : {L"Missing", L"../Themes/Sea", L""}) {
        v.ThemeName = name;
        v.Text = 5;
        EXPECT_FALSE(LoadTheme());
        EXPECT_EQ(v.Text, 5);
    }
    v.ThemeName = L"Sea";
    v.Theme = false;
    EXPECT_FALSE(LoadTheme());
}
