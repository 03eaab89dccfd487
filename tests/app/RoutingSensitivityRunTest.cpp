// A routing with the boat-speed test in the running program: its band is
// drawn, one routing is stored, and the Result panel shows at the first
// and the last track point what the same routing without the test shows
// (the test's runs leave the routing's own track and ETA alone), with the
// arrival's distance and the manual wind.
#include "ResultPanelText.h"
#include "support/ShellCommand.h"

#include <fstream>

namespace {

using namespace programrun;
using namespace routingrun;

// The Result panel at the window's left edge, beside the tool column.
constexpr int PanelLeft = Left + 30, PanelTop = Top + 40, PanelRight = Left + 200, PanelBottom = Top + 700;

bool RoutingOneColour(uint32_t c) { return Near(c, 234, 0, 52, 30); }

struct PanelViews {
    Picture first, last, routed;
    std::vector<std::string> events;
};

// The panel's pixels of two screenshots that differ, but for its rows of
// the departure, arrival and point times (a run departs when Space is
// pressed): the time to go, the distance and the point's values.
constexpr int DatesTop = Top + 100, DatesBottom = Top + 156;
int PanelDifferences(const Picture& a, const Picture& b)
{
    int n = 0;
    for (int y = PanelTop; y < PanelBottom; ++y)
        for (int x = PanelLeft; x < PanelRight; ++x)
            n += (y < DatesTop || y >= DatesBottom) && a.At(x, y) != b.At(x, y);
    return n;
}

class RoutingSensitivityRun : public ProgramRun {
protected:
    // A routing under the manual wind, the test at 70 and 130 % or off; the
    // screen after it, with the time bar on the first and on the last point.
    PanelViews Route(bool test)
    {
        // Each routing on a data folder of its own: nothing of the one before.
        std::error_code ignored;
        std::filesystem::remove_all(data_, ignored);
        std::string wind;
        for (const char* n : {"0", "1", "2", "3"})
            wind += std::string("WindForce") + n + "=14\nWindDirection" + n + "=233\n";
        std::string keys = RoutingRunKeys(wind, "RenderMode=9\nShowSegments=0\nShowIsochrones=0\n");
        const std::string off = "TestSensitivityPolar=0\n";
        if (test) keys.replace(keys.find(off), off.size(), "TestSensitivityPolar=1\nTestSensitivityPolarDelta=30\n");
        ProvideBorderlessRun(Zoom, TransX, TransY, keys);
        ProvideRoutingRoute();
        PanelViews v;
        const pid_t pid = StartToLoop();
        EXPECT_GT(pid, 0) << Output();
        if (pid <= 0) return v;
        const std::string& d = display_.Name();
        const auto shot = home_.path() / "shot.ppm";
        EXPECT_TRUE(XDoTool(d, {"key", "space"}));
        const auto limit = std::chrono::steady_clock::now() + 180s;
        while (!RoutingEnded(log_) && std::chrono::steady_clock::now() < limit) std::this_thread::sleep_for(200ms);
        EXPECT_TRUE(RoutingEnded(log_)) << Output();
        v.events = LogEvents(log_);
        v.routed = SettledScreenshot(d, shot);
        EXPECT_TRUE(XDoTool(d, {"key", "Home"}));
        v.first = SettledScreenshot(d, shot);
        EXPECT_TRUE(XDoTool(d, {"key", "End"}));
        v.last = SettledScreenshot(d, shot);
        Stop(pid);
        return v;
    }
};

TEST_F(RoutingSensitivityRun, ResultPanelAsWithoutTheTest)
{
    if (!ToolExists("xdotool")) GTEST_SKIP() << "xdotool is not installed";
    const PanelViews with = Route(true);
    const PanelViews without = Route(false);
    for (const PanelViews* v : {&with, &without}) {
        ASSERT_TRUE(v->first.Valid() && v->last.Valid() && v->routed.Valid());
        EXPECT_NE(std::find(v->events.begin(), v->events.end(), "Routing end 0, 1 stored"), v->events.end())
            << "one routing arrived and stored";
    }
    const ScreenPoint from = OnScreen(47, -6), to = OnScreen(46, -8);
    const int west = Left + 290, east = from.x + 60, north = from.y - 120, south = to.y + 20;
    EXPECT_GT(Count(with.routed, west, north, east, south, RoutingOneColour),
              Count(without.routed, west, north, east, south, RoutingOneColour) + 10)
        << "the test's band in the routing's colour";

    EXPECT_EQ(PanelDifferences(with.first, without.first), 0) << "the departure's values";
    EXPECT_EQ(PanelDifferences(with.last, without.last), 0) << "the arrival's values and its time";
    const PanelText arrived = PanelTextMasks("   0.0 M"), tws = PanelTextMasks("14.0 kt"),
                    twd = PanelTextMasks("233.0 °");
    ASSERT_FALSE(arrived.empty());
    EXPECT_TRUE(ShowsText(with.last, arrived, PanelLeft, PanelTop, PanelRight, PanelBottom));
    EXPECT_FALSE(ShowsText(with.first, arrived, PanelLeft, PanelTop, PanelRight, PanelBottom));
    EXPECT_TRUE(ShowsText(with.first, tws, PanelLeft, PanelTop, PanelRight, PanelBottom));
    EXPECT_TRUE(ShowsText(with.last, twd, PanelLeft, PanelTop, PanelRight, PanelBottom));
}

}  // namespace
