// The program run over a real S-57 cell: after a zoom step (F7) and after a
// 100-pixel pan (keypad 4) the chart is drawn anew, its depth contours
// where OGR places them in the new view, in the contour colours, and not
// where they were before.
#include "HarbourCellRun.h"
#include "ToolbarLayout.h"

#include "support/RealData.h"
#include "support/ShellCommand.h"

#include <cmath>
#include <sstream>

namespace {

using namespace programrun;
using namespace std::chrono_literals;

struct View {
    double zoom, transX, transY;
};

// Points along the cell's contours in client pixels of the view, read by
// OGR, clear of the toolbars and the window's edges.
std::vector<std::pair<double, double>> ContourPoints(const std::filesystem::path& cell, const View& v)
{
    std::ostringstream command;
    command.precision(12);
    command << "/usr/bin/python3 '" CORVANE_SOURCE_DIR "/tests/app/s57_contour_points.py' '" << cell.string() << "' "
            << v.zoom << " " << v.transX << " " << v.transY << " 10 130 1190 770";
    std::istringstream out(CommandOutput(command.str()));
    std::vector<std::pair<double, double>> points;
    for (double x, y; out >> x >> y;)
        points.push_back({x, y});
    return points;
}

// The share of the points with a pixel of a contour colour (DEPCN, or DEPSC
// for the safety contour, day table) within a pixel, the window at (100, 60).
double OnContours(const Picture& p, const std::vector<std::pair<double, double>>& points)
{
    const auto contour = [](uint32_t c) {
        const int r = c >> 16 & 255, g = c >> 8 & 255, b = c & 255;
        const auto near = [&](int R, int G, int B) {
            return std::abs(r - R) <= 12 && std::abs(g - G) <= 12 && std::abs(b - B) <= 12;
        };
        return near(125, 137, 140) || near(82, 90, 92);
    };
    int found = 0;
    for (const auto& [x, y] : points) {
        const int px = 100 + int(std::lround(x)), py = 60 + int(std::lround(y));
        found += Count(p, px - 1, py - 1, px + 2, py + 2, contour) > 0;
    }
    return points.empty() ? 0.0 : double(found) / double(points.size());
}

TEST_F(ProgramRun, AZoomStepAndAPanDrawTheContoursOfARealCellWhereOgrPlacesThem)
{
    if (!ToolExists("xdotool"))
        GTEST_SKIP() << "xdotool is not installed";
    SKIP_WITHOUT_REAL_DATA("s57/US4MD81M/US4MD81M.000");
    ProvideRunFolder();
    const std::filesystem::path cell = ProvideRealCellDatabase(home_.path(), data_);
    ASSERT_FALSE(cell.empty());
    // Off Annapolis, the client's middle at (600, 400); a zoom step is the
    // default factor 1.3 about it.
    const double zoom = 6000, lon = -76.46, lat = 38.93;
    const View start{zoom, 600 - lon * zoom, 400 + MercatorY(lat) * zoom};
    const View zoomed{zoom * 1.3, 600 * (1 - 1.3) + 1.3 * start.transX, 400 * (1 - 1.3) + 1.3 * start.transY};
    const View panned{zoomed.zoom, zoomed.transX + 100, zoomed.transY};
    const auto atStart = ContourPoints(cell, start), atZoom = ContourPoints(cell, zoomed),
               atPan = ContourPoints(cell, panned);
    ASSERT_GT(atZoom.size(), 500u);
    ASSERT_GT(atPan.size(), 500u);

    const std::string config = HarbourViewConfig(zoom, lon, lat);
    const WidgetRect button = MainToolbarOnScreen(config)[MainBtnVectorChart];
    ASSERT_GT(button.right, button.left);
    WriteRunConfig(config);
    const pid_t pid = StartToLoop();
    ASSERT_GT(pid, 0) << Output();
    const std::string& d = display_.Name();
    const std::filesystem::path& scratch = home_.path();
    const Picture before = SettledScreenshot(d, scratch / "before.ppm");
    ASSERT_TRUE(before.Valid());
    const Picture chart = ClickThenSettled(d, (button.left + button.right) / 2, (button.top + button.bottom) / 2,
                                           700, 460, before, scratch / "chart.ppm");
    ASSERT_TRUE(chart.Valid());
    EXPECT_GT(OnContours(chart, atStart), 0.9);

    const auto press = [&](const char* key, const Picture& last, const char* name) {
        // Over the window, which takes the keys (no window manager).
        EXPECT_TRUE(XDoTool(d, {"mousemove", "1250", "800"}));
        EXPECT_TRUE(XDoTool(d, {"key", key}));
        return SettledScreenshotWhen(d, scratch / name, [&](const Picture& shot) { return shot.rgb != last.rgb; },
                                     15);
    };
    const Picture afterZoom = press("F7", chart, "zoom.ppm");
    ASSERT_TRUE(afterZoom.Valid());
    EXPECT_GT(OnContours(afterZoom, atZoom), 0.9);
    EXPECT_LT(OnContours(afterZoom, atStart), 0.3) << "the contours of the view before the step";
    const Picture afterPan = press("KP_4", afterZoom, "pan.ppm");
    ASSERT_TRUE(afterPan.Valid());
    EXPECT_GT(OnContours(afterPan, atPan), 0.9);
    EXPECT_LT(OnContours(afterPan, atZoom), 0.3) << "the contours of the view before the pan";

    ASSERT_EQ(::kill(pid, SIGTERM), 0);
    EXPECT_EQ(WaitFor(pid, 20000ms), 0) << Output();
    Stop(pid);
}

}  // namespace
