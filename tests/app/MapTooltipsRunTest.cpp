// The map's own tooltips in the running program: the box naming the
// weather source under the time bar shows only once the mouse comes over
// the bars and only with a text; a station's name goes with a zoom under
// the resting mouse and when the map menu takes the mouse.
#include "ProgramRunFixture.h"
#include "core/Viewport.h"
#include "support/RealData.h"
#include "support/ShellCommand.h"
#include "tides/TideStationList.h"

#include <sstream>

namespace {

using namespace programrun;

constexpr int Left = 100, Top = 60;
// Box colours no other layer draws: the panels (0x00BBGGRR) magenta, the
// tooltips a dark teal.
constexpr uint32_t Panel = 0xFF00FF, Tip = 0x127A6E;
const std::string ColourKeys = "[Toolbars]\nAlwaysVisible=1\nSounds=0\nShowTooltips=0\nColorPanels=" +
                               std::to_string(0xFF00FF) + "\nColorTooltipBckgrd=" +
                               std::to_string((0x6E << 16) | (0x7A << 8) | 0x12) + "\n";

int Coloured(const Picture& shot, uint32_t colour, int left, int top, int right, int bottom)
{
    return Count(shot, Left + left, Top + top, Left + right, Top + bottom, [&](uint32_t c) { return c == colour; });
}

TEST_F(ProgramRun, TheWeatherSourceBoxWaitsForTheMouseOverTheBarsAndNeedsAText)
{
    if (!ToolExists("xdotool"))
        GTEST_SKIP() << "xdotool is not installed";
    const std::string& d = display_.Name();
    const auto shot = home_.path() / "shot.ppm";
    const ClientPointer pointer{d};
    const struct {
        const char* what;
        const char* routing;
        bool named;  // a source to name: the manual wind
    } cases[] = {{"manual wind", "[Routing]\nUniqueWind=1\n", true}, {"no weather file", "[Routing]\nUniqueWind=0\n", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(data_);
        ProvideLaterRun(WindowKeys("Borderless=1\n") + ColourKeys + c.routing);
        ASSERT_TRUE(XDoTool(d, {"mousemove", "800", "700"}));
        const pid_t pid = StartToLoop();
        ASSERT_GT(pid, 0) << Output();
        // The window came up under a mouse that has not moved: no box.
        const Picture start = SettledScreenshot(d, shot);
        ASSERT_TRUE(start.Valid());
        EXPECT_EQ(Coloured(start, Panel, 300, 0, 900, 250), 0) << "a box before the mouse came over the bars";
        // Over the main toolbar.
        ASSERT_TRUE(pointer.Move(300, 12));
        ASSERT_TRUE(pointer.Move(302, 14));
        const Picture over = SettledScreenshot(d, shot);
        ASSERT_TRUE(over.Valid());
        if (c.named)
            EXPECT_GT(Coloured(over, Panel, 300, 0, 900, 250), 400) << "no box under the time bar";
        else
            EXPECT_EQ(Coloured(over, Panel, 300, 0, 900, 250), 0) << "an empty box under the time bar";
        ASSERT_EQ(Terminate(pid), 0) << Output();
    }
}

// A window with borders shows the box over the bars only once F11 has made
// it fill the screen.
TEST_F(ProgramRun, TheWeatherSourceBoxShowsOverTheBarsOfAFullScreenWindow)
{
    if (!ToolExists("xdotool"))
        GTEST_SKIP() << "xdotool is not installed";
    const std::string& d = display_.Name();
    const auto shot = home_.path() / "shot.ppm";
    ProvideLaterRun(WindowKeys("Borderless=0\n") + ColourKeys + "[Routing]\nUniqueWind=1\n");
    ASSERT_TRUE(XDoTool(d, {"mousemove", "800", "700"}));
    const pid_t pid = StartToLoop();
    ASSERT_GT(pid, 0) << Output();
    const auto overToolbar = [&](int x, int y) {
        EXPECT_TRUE(XDoTool(d, {"mousemove", std::to_string(x), std::to_string(y)}));
        EXPECT_TRUE(XDoTool(d, {"mousemove", std::to_string(x + 2), std::to_string(y + 2)}));
        return SettledScreenshot(d, shot);
    };
    const auto panel = [](uint32_t c) { return c == Panel; };
    const Picture windowed = overToolbar(Left + 300, Top + 12);
    ASSERT_TRUE(windowed.Valid());
    EXPECT_EQ(Count(windowed, 0, 0, windowed.width, 400, panel), 0) << "a box over the bars of a window with borders";

    ASSERT_TRUE(XDoTool(d, {"key", "F11"}));
    std::this_thread::sleep_for(1500ms);
    // The toolbar of the full screen runs along the screen's top.
    const Picture full = overToolbar(400, 12);
    ASSERT_TRUE(full.Valid());
    EXPECT_GT(Count(full, 0, 0, full.width, 400, panel), 400) << "no box under the time bar of the full screen";
    ASSERT_EQ(Terminate(pid), 0) << Output();
}

// The playback buttons right of the time bar of a weather file, without a
// track: over minus the step less, over play the film's step, over plus the
// step more, each box the one of the button under the mouse as it moves
// from one to the next (their centres at the client's (1020, 62), (1044,
// 62) and (1068, 62) in this window).
TEST_F(ProgramRun, EachPlaybackButtonShowsItsOwnTooltipAsTheMouseMovesAlong)
{
    if (!ToolExists("xdotool"))
        GTEST_SKIP() << "xdotool is not installed";
    SKIP_WITHOUT_REAL_DATA("grib/gfs.t12z.pgrbf120.2p5deg.grib2");
    const std::filesystem::path gfs = RealDataFile("grib/gfs.t12z.pgrbf120.2p5deg.grib2");
    ProvideLaterRun(WindowKeys("Borderless=1\n") + ColourKeys + "[Map]\nZoom=5\nTransX=700\nTransY=550\n");
    std::filesystem::create_directories(data_ / "Gribs");
    std::filesystem::copy_file(gfs, data_ / "Gribs" / gfs.filename());
    const pid_t pid = StartToLoop();
    ASSERT_GT(pid, 0) << Output();
    const std::string& d = display_.Name();
    const auto shot = home_.path() / "shot.ppm";
    const ClientPointer pointer{d};
    // The width of the tooltip box right of and below the mouse.
    const auto boxWidth = [&](int x, int y) {
        pointer.Move(x - 3, y);
        pointer.Move(x, y);
        const Picture p = SettledScreenshot(d, shot);
        int left = 1 << 30, right = -1;
        for (int row = y + 15; row < y + 60; ++row)
            for (int col = x; col < x + 220; ++col)
                if (p.At(Left + col, Top + row) == Tip)
                    left = std::min(left, col), right = std::max(right, col);
        return right < 0 ? 0 : right - left + 1;
    };
    const int minus = boxWidth(1020, 62), play = boxWidth(1044, 62), plus = boxWidth(1068, 62);
    const int minusAgain = boxWidth(1020, 62);
    ASSERT_EQ(Terminate(pid), 0) << Output();
    // "4 min" and "6 min" are short, "Film (1 image / 5 min)" is long.
    EXPECT_GT(minus, 20);
    EXPECT_LT(minus, 80);
    EXPECT_GT(play, minus + 40) << "over play the film's box, not the one of minus";
    EXPECT_GT(plus, 20) << "over plus its own box";
    EXPECT_LT(plus, 80);
    EXPECT_EQ(minusAgain, minus);
}

TEST_F(ProgramRun, AStationNameGoesWithAZoomAndWithTheMapMenu)
{
    if (!ToolExists("xdotool"))
        GTEST_SKIP() << "xdotool is not installed";
    TideStationList stations;
    stations.LoadStations();
    const int aix = stations.FindByName("ILE D'AIX");
    ASSERT_GE(aix, 0);
    const TideStation& station = stations.Stations[std::size_t(aix)];
    // The station at the view's centre, alone in the box below right of it.
    std::ostringstream map;
    map.precision(17);
    map << "[Map]\nZoom=1500\nTransX=" << 600 - station.Lon * 1500.0
        << "\nTransY=" << 400 + MercatorY(station.Lat) * 1500.0 << "\n";
    ProvideLaterRun(WindowKeys("Borderless=1\n") + ColourKeys + map.str() + "[Currents]\nShowTides=1\n");
    const pid_t pid = StartToLoop();
    ASSERT_GT(pid, 0) << Output();
    const std::string& d = display_.Name();
    const auto shot = home_.path() / "shot.ppm";
    const ClientPointer pointer{d};
    auto hover = [&] {
        pointer.Move(560, 380);
        pointer.Move(601, 401);
        return SettledScreenshotWhen(d, shot, [&](const Picture& p) { return Coloured(p, Tip, 600, 400, 760, 460) > 200; });
    };
    const Picture named = hover();
    ASSERT_GT(Coloured(named, Tip, 600, 400, 760, 460), 200) << "no station name under the mouse";

    // The wheel zooms about the resting mouse: the station moves off it.
    ASSERT_TRUE(XDoTool(d, {"click", "5"}));
    std::this_thread::sleep_for(500ms);
    const Picture zoomed = SettledScreenshot(d, shot);
    EXPECT_EQ(Coloured(zoomed, Tip, 560, 380, 800, 500), 0) << "the name stayed after the zoom";

    // Back over the station, then the map menu, closed without a choice.
    ASSERT_TRUE(XDoTool(d, {"click", "4"}));
    std::this_thread::sleep_for(500ms);
    ASSERT_GT(Coloured(hover(), Tip, 600, 400, 760, 460), 200) << "no station name under the mouse again";
    ASSERT_TRUE(pointer.OpenMenu(601, 401));
    ASSERT_TRUE(XDoTool(d, {"key", "Escape"}));
    std::this_thread::sleep_for(700ms);
    const Picture after = SettledScreenshot(d, shot);
    EXPECT_EQ(Coloured(after, Tip, 560, 380, 800, 500), 0) << "the name stayed after the map menu";
    ASSERT_EQ(Terminate(pid), 0) << Output();
}

} // namespace
