// The program run over a real S-57 cell with a routing shown: after pans
// with the keypad keys, which move the pictures kept and draw only what
// the pans uncovered, the map is the one drawn whole at that view once the
// window's size has changed and come back.
#include "HarbourCellRun.h"
#include "RoutingRunScreen.h"
#include "ToolbarLayout.h"

#include "support/RealData.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

using namespace programrun;
using namespace std::chrono_literals;

struct Mismatch {
    int beyond = 0, shifted = 0;
};

int Difference(uint32_t p, uint32_t q)
{
    int most = 0;
    for (int shift : {0, 8, 16})
        most = std::max(most, std::abs(int(p >> shift & 255) - int(q >> shift & 255)));
    return most;
}

// The map area of the two shots pixel by pixel: a pixel whose colour the
// other shot shows beside it is an edge a pixel over (`shifted`).
Mismatch Compare(const Picture& a, const Picture& b, int left, int top, int right, int bottom)
{
    Mismatch m;
    const auto near = [&](const Picture& in, int x, int y, uint32_t colour) {
        for (int v = y - 1; v <= y + 1; ++v)
            for (int u = x - 1; u <= x + 1; ++u)
                if (Difference(in.At(u, v), colour) <= 2)
                    return true;
        return false;
    };
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x) {
            const uint32_t p = a.At(x, y), q = b.At(x, y);
            if (Difference(p, q) <= 2)
                continue;
            if (near(a, x, y, q) && near(b, x, y, p))
                ++m.shifted;
            else
                ++m.beyond;
        }
    return m;
}

TEST_F(ProgramRun, AMapPannedWithTheKeysIsTheMapDrawnWholeAtItsNewPlace)
{
    if (!ToolExists("xdotool"))
        GTEST_SKIP() << "xdotool is not installed";
    SKIP_WITHOUT_REAL_DATA("s57/US4MD81M/US4MD81M.000");
    ProvideRunFolder();
    ASSERT_FALSE(ProvideRealCellDatabase(home_.path(), data_).empty());
    // Off Annapolis, a short routing under the manual wind with its
    // isochrones and their steps shown.
    const double zoom = 6000, lon = -76.43, lat = 38.93;
    std::string wind;
    for (const char* n : {"0", "1", "2", "3"})
        wind += std::string("WindForce") + n + "=14\nWindDirection" + n + "=233\n";
    const std::string routing = RoutingRunKeys(wind, "ShowIsochrones=1\nShowSegments=1\n");
    ProvideRoutingRoute(38.95, -76.45, 38.90, -76.39);
    const std::string& d = display_.Name();
    const std::filesystem::path& scratch = home_.path();
    // The map right of the Result panel and clear of the toolbars, the time
    // bar and the stored-routings panel (screen pixels, the window at
    // (100, 60)).
    const int left = 100 + 300, top = 60 + 130, right = 100 + 1190, bottom = 60 + 690;

    // A run of the routing at the view: the shot once it has ended.
    const auto routed = [&](const std::string& view, const char* name, pid_t& pid) {
        std::error_code ignored;
        std::filesystem::remove_all(data_ / "Routings", ignored);
        std::filesystem::remove(log_, ignored);
        WriteRunConfig(view + routing);
        const WidgetRect button = MainToolbarOnScreen(view)[MainBtnVectorChart];
        pid = StartToLoop();
        if (pid <= 0 || !(button.right > button.left))
            return Picture();
        // The vector charts shown from the main toolbar.
        const Picture bare = SettledScreenshot(d, scratch / "bare.ppm");
        const Picture chart = ClickThenSettled(d, (button.left + button.right) / 2, (button.top + button.bottom) / 2,
                                               700, 460, bare, scratch / "chart.ppm");
        if (!chart.Valid())
            return Picture();
        XDoTool(d, {"mousemove", "1250", "800"});
        XDoTool(d, {"key", "space"});
        const auto limit = std::chrono::steady_clock::now() + 120s;
        while (!routingrun::RoutingEnded(log_) && std::chrono::steady_clock::now() < limit)
            std::this_thread::sleep_for(200ms);
        return routingrun::RoutingEnded(log_) ? SettledScreenshot(d, scratch / name) : Picture();
    };

    pid_t pid = -1;
    const Picture start = routed(HarbourViewConfig(zoom, lon, lat), "start.ppm", pid);
    ASSERT_TRUE(start.Valid()) << Output();
    // Two pans: 100 pixels to the right, then 100 up (keypad 4, keypad 2).
    Picture panned = start;
    for (const char* key : {"KP_4", "KP_2"}) {
        ASSERT_TRUE(XDoTool(d, {"key", key}));
        const Picture before = panned;
        panned = SettledScreenshotWhen(d, scratch / "panned.ppm",
                                       [&](const Picture& shot) { return shot.rgb != before.rgb; }, 15);
        ASSERT_TRUE(panned.Valid());
    }
    EXPECT_GT(Compare(start, panned, left, top, right, bottom).beyond, 20000) << "the map moved";

    // Everything drawn whole at that view: the window made wider and back
    // (every picture kept is of the window's size).
    for (const char* width : {"1260", "1200"}) {
        ASSERT_TRUE(XDoTool(d, {"search", "--onlyvisible", "--name", "Corvane", "windowsize", "%@", width, "800"}));
        std::this_thread::sleep_for(1500ms);
    }
    const Picture whole = SettledScreenshot(d, scratch / "whole.ppm");
    ASSERT_TRUE(whole.Valid());
    ASSERT_EQ(::kill(pid, SIGTERM), 0);
    EXPECT_EQ(WaitFor(pid, 20000ms), 0) << Output();
    Stop(pid);

    if (const char* keep = std::getenv("CORVANE_TEST_PNG")) {  // to look at them
        const std::pair<const char*, const Picture*> shots[] = {{"start", &start}, {"panned", &panned}, {"whole", &whole}};
        for (const auto& [name, shot] : shots)
            std::ofstream(std::filesystem::path(keep) / (std::string(name) + ".ppm"), std::ios::binary)
                << "P6\n" << shot->width << " " << shot->height << "\n255\n" << shot->rgb;
    }
    const Mismatch m = Compare(whole, panned, left, top, right, bottom);
    const int area = (right - left) * (bottom - top);
    std::printf("the panned map against the one drawn whole: %d pixels beyond, %d an edge's pixel over, of %d\n",
                m.beyond, m.shifted, area);
    EXPECT_LT(m.beyond, area / 10000);
    EXPECT_LT(m.shifted, area / 2000);
}

}  // namespace
