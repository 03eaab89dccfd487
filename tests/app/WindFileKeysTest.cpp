// The keys and the map menu over the wind library with two files that
// ecCodes wrote: Page Up and Down step through the files, Home, End and the
// arrows walk the active file's steps and stay within its dates, F4 fits
// the view to its grid, and the meteogram item needs the file to hold the
// pointer.
#include "MapCommandsFixture.h"
#include "platform/ui/MessageBox.h"

#include <fstream>

#include "weather/CatalogueFixtures.h"

#include "core/WindColorScale.h"
#include "app/WeatherLibraries.h"
#include "app/WindFileSelection.h"
#include "weather/WindLibrary.h"

namespace {

class WindFileKeys : public MapCommandsTest {
protected:
    void SetUp() override
    {
        MapCommandsTest::SetUp();
        CurrentRoutingConfig.UniqueWind = false;
        Settings.Gribs.DisplayAfterSelection = true;
        MainViewport.Winds.ShowArrows = false;
        // Steps at 0, 3, 6 and 9 h of 5 March 2024 12:00; the second file a day later.
        ASSERT_TRUE(fixtures::MakeWindFile(folder_, "a.grb", 1, 20240305, 1200, fixtures::kSampleGrid, {0, 3, 6, 9}));
        ASSERT_TRUE(fixtures::MakeWindFile(folder_, "b.grb", 1, 20240306, 1200, fixtures::kSampleGrid, {0, 3, 6, 9}));
        Reset();
        const uint32_t colours[] = {0xFF0000, 0x00FF00};
        TheWindLibrary.Init(folder_.path(), data_ / "Config" / "Winds.xml", 2, colours, 5, 100);
        ASSERT_EQ(TheWindLibrary.entries.size(), 2u);
        Hooks.ActiveWindFileRange = ActiveWindSteps;  // as the library's start-up connects it
    }
    void TearDown() override
    {
        Reset();
        MapCommandsTest::TearDown();
    }
    static void Reset()
    {
        TheWindLibrary.entries.clear();
        TheWindLibrary.dataObjects.clear();
        TheWindLibrary.activeIndex = 0;
    }
    double Hours() const { return (CurrentTime.dayCount - noon_) * 24; }
    std::string ActiveName() const { return TheWindLibrary.entries[std::size_t(TheWindLibrary.activeIndex)].Name; }

    fixtures::GribFolder folder_;
    const double noon_ = DateTime(5, 3, 2024, 12, 0, 0, 0).dayCount;
};

TEST_F(WindFileKeys, TheKeysWalkTheActiveFile)
{
    double first = 0, last = 0;
    ASSERT_TRUE(Hooks.ActiveWindFileRange(first, last));
    const std::string start = ActiveName();
    const double offset = start == "a.grb" ? 0 : 24;  // whichever the catalogue made active first
    EXPECT_NEAR((first - noon_) * 24, offset, 1e-6);
    EXPECT_NEAR((last - noon_) * 24, offset + 9, 1e-6);

    Key(0x24);  // Home
    EXPECT_NEAR(Hours(), offset, 1e-6);
    Key(0x27, ui::KeyShift);
    EXPECT_NEAR(Hours(), offset + 1.0 / 60, 1e-6);
    Key(0x25);
    Key(0x25);
    EXPECT_NEAR(Hours(), offset, 1e-6) << "the first date holds";
    CurrentTime = DateTime::FromDayCount(noon_ + (offset + 4) / 24);
    Key(0x26);
    EXPECT_NEAR(Hours(), offset + 9, 1e-6) << "Up from 4 h over 0, 3, 6, 9: past the next step";
    CurrentTime = DateTime::FromDayCount(noon_ + (offset + 3) / 24);
    Key(0x26);
    EXPECT_NEAR(Hours(), offset + 6, 1e-6) << "Up from the step at 3 h: the next one";
    CurrentTime = DateTime::FromDayCount(noon_ + (offset + 4) / 24);
    Key(0x28);
    EXPECT_NEAR(Hours(), offset + 3, 1e-6);
    Key(0x23);  // End
    EXPECT_NEAR(Hours(), offset + 9, 1e-6);
    Key(0x27);
    EXPECT_NEAR(Hours(), offset + 9, 1e-6) << "the last step holds";

    // Page Down and Page Up: the other file, then back; the wind shown.
    Key(0x22);
    EXPECT_NE(ActiveName(), start);
    EXPECT_TRUE(MainViewport.Winds.ShowArrows);
    Key(0x21);
    EXPECT_EQ(ActiveName(), start);
    Key(0x21);
    EXPECT_NE(ActiveName(), start) << "wrapping";
}

TEST_F(WindFileKeys, AFileThatCannotBeUsedSaysWhyWhenChosen)
{
    const int other = TheWindLibrary.activeIndex == 0 ? 1 : 0;
    const std::string name = TheWindLibrary.entries[std::size_t(other)].Name;
    TheWindLibrary.entries[std::size_t(other)].Loaded = false;
    std::ofstream(folder_.path() / name, std::ios::binary | std::ios::trunc) << "GRIB but no more";
    std::wstring shown;
    ui::SetMessageBoxHandler([&](const std::wstring&, const std::wstring& text, ui::BoxKind) {
        shown = text;
        return int(ui::BoxOk);
    });
    const int active = TheWindLibrary.activeIndex;
    EXPECT_FALSE(SelectWindEntryFromPage(other));
    ui::SetMessageBoxHandler({});
    EXPECT_EQ(TheWindLibrary.activeIndex, active) << "the shown file stays";
    const std::string text(shown.begin(), shown.end());
    EXPECT_NE(text.find(name), std::string::npos) << text;
    EXPECT_GT(text.size(), name.size() + 10) << "the loader's reason follows the name: " << text;
}

TEST_F(WindFileKeys, PageKeysEndWhenNoFileLoads)
{
    // Both files gone and none loaded: each is tried once, and the key returns.
    std::filesystem::remove(folder_.path() / "a.grb");
    std::filesystem::remove(folder_.path() / "b.grb");
    for (GribEntry& e : TheWindLibrary.entries)
        e.Loaded = false;
    const int active = TheWindLibrary.activeIndex;
    EXPECT_EQ(Key(0x22), 0);
    EXPECT_EQ(Key(0x21), 0);
    EXPECT_EQ(TheWindLibrary.activeIndex, active);
}

TEST_F(WindFileKeys, F4FitsTheGridAndTheMeteogramNeedsThePointerInIt)
{
    CurrentTime = DateTime::FromDayCount(TheWindLibrary.dataObjects[std::size_t(TheWindLibrary.activeIndex)]->firstStepTime);
    const double zoom = MainViewport.Zoom;
    Key(0x73);
    EXPECT_NE(MainViewport.Zoom, zoom) << "fitted";
    // The grid, 0 to 30 E and 0 to 60 N, fills half the window around its middle.
    LonLat centre;
    MainViewport.ScreenToLonLat(400, (MainViewport.ToolbarBottom + 600) / 2.0, centre);
    EXPECT_NEAR(centre.lon, 15, 1.0);

    const LonLat inside = At(400, 300);
    ASSERT_TRUE(inside.lon > 0 && inside.lon < 30 && inside.lat > 0 && inside.lat < 60);
    RightClick(400, 300);
    EXPECT_TRUE(LastMenu().Find(420)) << "the meteogram of the pointer";
    MainViewport.TransX += 2000;  // the pointer far west of the grid
    RightClick(400, 300);
    EXPECT_FALSE(LastMenu().Find(420));
    CurrentRoutingConfig.UniqueWind = true;
    EXPECT_FALSE(Hooks.FitViewToWindGrib()) << "not with the manual wind";
}

} // namespace
