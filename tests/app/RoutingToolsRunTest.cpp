// The routing tools in the running program: a routing with the boat-speed
// sensitivity test draws its band, the routing toolbar switches the
// isochrones on, hovering an isochrone point draws its path, and the
// stored-routings panel hides, restores, quick-saves (its menu) and
// deletes the routing.
#include "RoutingRunScreen.h"
#include "support/ShellCommand.h"

#include <cmath>
#include <fstream>

namespace {

using namespace programrun;
using namespace routingrun;

// Mode 9's colour of the track on a beat, the first routing's colour
// (0x3400EA) in which its band is outlined, and the fronts' violet.
bool TrackOrange(uint32_t c) { return Near(c, 255, 165, 0, 24); }
bool RoutingOneColour(uint32_t c) { return Near(c, 234, 0, 52, 30); }
bool IsochroneViolet(uint32_t c) { return Near(c, 148, 0, 211, 40); }
bool Dark(uint32_t c) { return Red(c) < 0x60 && Green(c) < 0x60 && Blue(c) < 0x60; }

// A click apart from the one before (no double click is made of two).
bool Click(const std::string& d, int x, int y)
{
    std::this_thread::sleep_for(700ms);
    return XDoTool(d, {"mousemove", std::to_string(x), std::to_string(y)}) && XDoTool(d, {"click", "1"});
}

// Screenshots until `holds` is true of one (at most five seconds): the last one.
template <class Test>
Picture ShotWhen(const std::string& d, const std::filesystem::path& shot, Test holds)
{
    Picture p = SettledScreenshot(d, shot);
    for (int i = 0; i < 10 && !(p.Valid() && holds(p)); ++i) {
        std::this_thread::sleep_for(500ms);
        p = SettledScreenshot(d, shot);
    }
    return p;
}

TEST_F(ProgramRun, RoutingToolsOnTheMap)
{
    if (!ToolExists("xdotool")) GTEST_SKIP() << "xdotool is not installed";
    // A beat under the manual wind, the boat-speed test at 70 and 130 %.
    std::string keys = "[Routing]\nMethod=2\nTimestepAuto=0\nTimestep=10\nUniqueWind=1\n";
    for (const char* n : {"0", "1", "2", "3"})
        keys += std::string("WindForce") + n + "=14\nWindDirection" + n + "=233\n";
    keys += "CheckOnLand=0\nAvoidCoasts=0\nEllipse=0\nRenderAfter=0\nRenderMode=9\nShowSegments=0\nShowIsochrones=0\n"
            "TestSensitivityPolar=1\nTestSensitivityPolarDelta=30\n";
    ProvideBorderlessRun(Zoom, TransX, TransY, keys);
    ProvideRoutingRoute();
    const pid_t pid = StartToLoop();
    ASSERT_GT(pid, 0) << Output();
    const std::string& d = display_.Name();
    const auto shot = home_.path() / "shot.ppm";
    const ScreenPoint from = OnScreen(47, -6), to = OnScreen(46, -8);
    // The map around the route, right of the Result panel.
    const int west = Left + 290, east = from.x + 60, north = from.y - 120, south = to.y + 20;

    ASSERT_TRUE(XDoTool(d, {"key", "space"}));
    const auto limit = std::chrono::steady_clock::now() + 180s;
    while (!RoutingEnded(log_) && std::chrono::steady_clock::now() < limit) std::this_thread::sleep_for(200ms);
    ASSERT_TRUE(RoutingEnded(log_)) << Output();
    bool oneStored = false;
    for (const auto& e : LogEvents(log_)) oneStored = oneStored || e == "Routing end 0, 1 stored";
    EXPECT_TRUE(oneStored) << "the tests add tracks to the routing, not routings";
    const Picture routed = SettledScreenshot(d, shot);
    ASSERT_TRUE(routed.Valid());
    EXPECT_GT(Count(routed, west, north, east, south, TrackOrange), 500) << "the track";
    EXPECT_GT(Count(routed, west, north, east, south, RoutingOneColour), 10) << "the band's outline";
    EXPECT_EQ(Count(routed, west, north, east, south, IsochroneViolet), 0) << "isochrones off";

    // The routing bar's "Iso" (button 18 of the column at the window's left
    // edge, buttons 36 DIPs apart from 48 DIPs down).
    ASSERT_TRUE(Click(d, Left + 20, Top + 48 + 4 + 36 * 18 + 16));
    const Picture iso = ShotWhen(d, shot, [&](const Picture& p) {
        return Count(p, west, north, east, south, IsochroneViolet) > 200;
    });
    ASSERT_TRUE(iso.Valid());
    EXPECT_GT(Count(iso, west, north, east, south, IsochroneViolet), 200) << "the fronts shown";

    // Hovering a front's point draws its path in black.
    const int darkBefore = Count(iso, west, north, east, south, Dark);
    bool pathShown = false;
    for (int y = north + 80; y < south - 80 && !pathShown; y += 37)
        for (int x = west + 20; x < east - 20 && !pathShown; ++x) {
            if (!IsochroneViolet(iso.At(x, y)))
                continue;
            ASSERT_TRUE(XDoTool(d, {"mousemove", std::to_string(x), std::to_string(y)}));
            const Picture hover = SettledScreenshot(d, shot);
            pathShown = hover.Valid() && Count(hover, west, north, east, south, Dark) > darkBefore + 60;
            x += 60;
        }
    EXPECT_TRUE(pathShown) << "a path from the start to a hovered isochrone point";

    // The stored-routings panel at the window's bottom left: one row, the
    // eye at its left, the close box at its right.
    const int rowY = Top + 765, eyeX = Left + 52, labelX = Left + 130, closeX = Left + 214;
    ASSERT_TRUE(Click(d, eyeX, rowY));  // the selected one's eye: deselected, the results cleared
    const auto orange = [&](const Picture& p) { return Count(p, west, north, east, south, TrackOrange); };
    const Picture hidden = ShotWhen(d, shot, [&](const Picture& p) { return orange(p) == 0; });
    EXPECT_EQ(orange(hidden), 0) << "the result cleared";
    ASSERT_TRUE(Click(d, labelX, rowY));  // selected again: made current
    const Picture again = ShotWhen(d, shot, [&](const Picture& p) { return orange(p) > 500; });
    EXPECT_GT(orange(again), 500) << "the routing current again";
    // The selected row's menu: its last item saves without asking.
    ASSERT_TRUE(QuickSaveFromRoutingsPanel(d));
    const auto quick = data_ / "Routings" / "Routing-1.rtg";
    for (int i = 0; i < 50 && !std::filesystem::exists(quick); ++i) std::this_thread::sleep_for(100ms);
    EXPECT_TRUE(std::filesystem::exists(quick)) << "the quick save from the routing's menu";
    ASSERT_TRUE(Click(d, closeX, rowY));  // deleted
    const Picture gone = ShotWhen(d, shot, [&](const Picture& p) { return orange(p) == 0; });
    EXPECT_EQ(orange(gone), 0);
    EXPECT_EQ(Count(gone, west, north, east, south, RoutingOneColour), 0) << "no band left";
    EXPECT_EQ(Count(gone, Left + 40, Top + 740, Left + 240, Top + 780, RoutingOneColour), 0) << "no panel row";
    Stop(pid);
}

} // namespace
