// A routing's result on the map of the running program: Space routes under
// the manual wind, the isochrones grow while it runs, the track shows in
// its render mode's colour with its fronts, the boat stands at the time-bar
// position and the Result panel gives that point's values.
#include "ResultPanelText.h"
#include "support/ShellCommand.h"

#include <cmath>
#include <fstream>
#include <regex>

namespace {

using namespace programrun;
using namespace routingrun;

// The Result panel at the window's left edge, beside the tool column.
constexpr int PanelLeft = Left + 30, PanelTop = Top + 40, PanelRight = Left + 200, PanelBottom = Top + 700;

// Mode 9 paints a step sailed at a true wind angle up to 120 degrees and
// an apparent one of 40 or more yellow; the fronts take ColorIsochrone
// (148, 0, 211), the boat's heading vector blue.
bool TrackYellow(uint32_t c) { return Near(c, 255, 255, 0); }
bool IsochroneViolet(uint32_t c) { return Near(c, 148, 0, 211, 40); }
bool HeadingBlue(uint32_t c) { return Near(c, 0, 0, 255, 40); }

TEST_F(ProgramRun, RoutingResultShowsTrackIsochronesBoatAndPanel)
{
    if (!ToolExists("xdotool")) GTEST_SKIP() << "xdotool is not installed";
    std::string wind;
    for (const char* n : {"0", "1", "2", "3"})
        wind += std::string("WindForce") + n + "=14\nWindDirection" + n + "=315\n";
    ProvideBorderlessRun(Zoom, TransX, TransY,
                         RoutingRunKeys(wind, "RenderMode=9\nShowSegments=0\nShowIsochrones=1\nLengthInMinute=60\n"));
    ProvideRoutingRoute();
    const pid_t pid = StartToLoop();
    ASSERT_GT(pid, 0) << Output();
    const std::string& d = display_.Name();
    const auto shot = home_.path() / "shot.ppm";
    const ScreenPoint from = OnScreen(47, -6), to = OnScreen(46, -8);
    const int west = to.x - 60, east = from.x + 60, north = from.y - 60, south = to.y + 60;

    const Picture before = SettledScreenshot(d, shot);
    ASSERT_TRUE(before.Valid());
    EXPECT_EQ(Count(before, west, north, east, south, IsochroneViolet), 0);
    // The wind of every point, the distance left at the arrival, and a
    // wind that blows nowhere.
    const PanelText twd = PanelTextMasks("315.0 °"), tws = PanelTextMasks("14.0 kt"),
                    arrived = PanelTextMasks("   0.0 M"), other = PanelTextMasks("270.0 °");
    ASSERT_FALSE(twd.empty());
    EXPECT_FALSE(ShowsText(before, twd, PanelLeft, PanelTop, PanelRight, PanelBottom)) << "no values before a run";

    // The fronts grow on the map while the router works.
    ASSERT_TRUE(XDoTool(d, {"key", "space"}));
    std::vector<int> growing;
    const auto limit = std::chrono::steady_clock::now() + 120s;
    while (!RoutingEnded(log_) && std::chrono::steady_clock::now() < limit) {
        const Picture during = Screenshot(d, shot);
        if (during.Valid() && !RoutingEnded(log_))
            growing.push_back(Count(during, west, north, east, south, IsochroneViolet));
        std::this_thread::sleep_for(200ms);
    }
    ASSERT_TRUE(RoutingEnded(log_)) << Output();
    int rises = 0;
    for (std::size_t i = 1; i < growing.size(); ++i)
        if (growing[i] > growing[i - 1])
            ++rises;
    EXPECT_GE(rises, 2) << "violet pixels seen while running: " << ::testing::PrintToString(growing);

    // Home puts the time bar on the first point.
    ASSERT_TRUE(XDoTool(d, {"key", "Home"}));
    const Picture start = SettledScreenshot(d, shot);
    ASSERT_TRUE(start.Valid());
    EXPECT_GT(Count(start, west, north, east, south, IsochroneViolet), 200) << "the fronts stay after the run";
    // The track near the straight line between the route's ends, in the
    // colour of its mode.
    int found = 0;
    for (int k = 1; k <= 9; ++k) {
        const int x = from.x + (to.x - from.x) * k / 10, y = from.y + (to.y - from.y) * k / 10;
        if (Count(start, x - 40, y - 40, x + 40, y + 40, TrackYellow) > 0)
            ++found;
    }
    EXPECT_GE(found, 8) << "the track in mode 9's yellow along the route";
    // The boat at the departure: its heading vector.
    EXPECT_GT(Count(start, from.x - 80, from.y - 80, from.x + 80, from.y + 80, HeadingBlue), 20);
    EXPECT_EQ(Count(start, to.x - 80, to.y - 80, to.x + 80, to.y + 80, HeadingBlue), 0);

    // The panel: the departure's wind, not yet the arrival's distance.
    EXPECT_TRUE(ShowsText(start, twd, PanelLeft, PanelTop, PanelRight, PanelBottom));
    EXPECT_TRUE(ShowsText(start, tws, PanelLeft, PanelTop, PanelRight, PanelBottom));
    EXPECT_FALSE(ShowsText(start, other, PanelLeft, PanelTop, PanelRight, PanelBottom));
    EXPECT_FALSE(ShowsText(start, arrived, PanelLeft, PanelTop, PanelRight, PanelBottom));

    // End: the boat at the last point, near the arrival.
    ASSERT_TRUE(XDoTool(d, {"key", "End"}));
    const Picture end = SettledScreenshot(d, shot);
    ASSERT_TRUE(end.Valid());
    EXPECT_EQ(Count(end, from.x - 80, from.y - 80, from.x + 80, from.y + 80, HeadingBlue), 0);
    EXPECT_GT(Count(end, to.x - 120, to.y - 120, to.x + 120, to.y + 120, HeadingBlue), 20);
    EXPECT_TRUE(ShowsText(end, twd, PanelLeft, PanelTop, PanelRight, PanelBottom));
    EXPECT_TRUE(ShowsText(end, arrived, PanelLeft, PanelTop, PanelRight, PanelBottom)) << "the last point arrived";

    // The keypad's 4 pans the map 100 pixels east, and the 6 back: the fronts
    // move with it, the picture of them that of the view before, shifted.
    const auto sameFronts = [&](const Picture& a, const Picture& b, int shift) {
        int inA = 0, inB = 0, both = 0;
        for (int y = north; y < south; ++y)
            for (int x = std::max(west, 0); x < std::min(east, b.width - shift); ++x) {
                const bool p = IsochroneViolet(a.At(x, y)), q = IsochroneViolet(b.At(x + shift, y));
                inA += p, inB += q, both += p && q;
            }
        return std::pair{both, std::max(inA, inB)};
    };
    const auto press = [&](const char* key, const Picture& last) {
        EXPECT_TRUE(XDoTool(d, {"key", key}));
        return SettledScreenshotWhen(d, shot, [&](const Picture& p) { return p.rgb != last.rgb; }, 15);
    };
    const Picture panned = press("KP_4", end);
    ASSERT_TRUE(panned.Valid());
    const auto [kept, fronts] = sameFronts(end, panned, 100);
    EXPECT_GT(fronts, 200);
    EXPECT_GE(kept, fronts * 97 / 100) << "front pixels where the pan put them";
    EXPECT_LT(sameFronts(end, panned, 0).first, fronts / 2) << "the fronts moved";
    const Picture back = press("KP_6", panned);
    ASSERT_TRUE(back.Valid());
    const auto [again, total] = sameFronts(end, back, 0);
    EXPECT_GE(again, total * 97 / 100) << "the fronts back where they were";
    Stop(pid);
}

} // namespace
