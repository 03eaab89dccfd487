// The program run over a real S-57 cell with all its texts shown (not only
// the important ones): the S key takes the soundings off the chart and
// back, writing [S57] ShowSoundg at once, and the T key the names. The L
// key takes the lights off and back: what it changes lies about the
// lights OGR reads from the cell.
#include "HarbourCellRun.h"
#include "ToolbarLayout.h"

#include "support/RealData.h"
#include "support/ShellCommand.h"

#include <cmath>
#include <sstream>

namespace {

using namespace programrun;
using namespace std::chrono_literals;

TEST_F(ProgramRun, TheSAndTKeysTakeTheSoundingsAndTheNamesOffTheChartAndBack)
{
    if (!ToolExists("xdotool"))
        GTEST_SKIP() << "xdotool is not installed";
    SKIP_WITHOUT_REAL_DATA("s57/US4MD81M/US4MD81M.000");
    ProvideRunFolder();
    ASSERT_FALSE(ProvideRealCellDatabase(home_.path(), data_).empty());
    // Off Annapolis, with soundings and named objects all over the view.
    const std::string config = HarbourViewConfig(6000, -76.46, 38.93) + "[S57]\nShowS57ImportantTextOnly=0\n";
    const WidgetRect button = MainToolbarOnScreen(config)[MainBtnVectorChart];
    ASSERT_GT(button.right, button.left);
    WriteRunConfig(config);
    const pid_t pid = StartToLoop();
    ASSERT_GT(pid, 0) << Output();
    const std::string& d = display_.Name();
    const std::filesystem::path& scratch = home_.path();
    const std::filesystem::path ini = data_ / "Config" / "Config.ini";

    const Picture before = SettledScreenshot(d, scratch / "before.ppm");
    ASSERT_TRUE(before.Valid());
    const Picture chart = ClickThenSettled(d, (button.left + button.right) / 2, (button.top + button.bottom) / 2,
                                           700, 460, before, scratch / "chart.ppm");
    ASSERT_TRUE(chart.Valid());
    ASSERT_NE(chart.rgb, before.rgb) << "no chart drawn";

    // The map below the bars, where the chart is drawn.
    const int left = 100, top = 60 + 120, right = 100 + 1200, bottom = 60 + 760;
    auto differing = [&](const Picture& a, const Picture& b) { return Differing(a, b, left, top, right, bottom); };
    auto press = [&](const char* key, const char* name) {
        // Over the window, which takes the keys (no window manager).
        EXPECT_TRUE(XDoTool(d, {"mousemove", "1250", "800"}));
        EXPECT_TRUE(XDoTool(d, {"key", key}));
        return SettledScreenshotWhen(d, scratch / name, [&](const Picture& shot) { return shot.rgb != chart.rgb; },
                                     10);
    };

    // S: the soundings go, written at once; S again brings the chart back.
    const Picture noSoundings = press("s", "nosoundings.ppm");
    ASSERT_TRUE(noSoundings.Valid());
    EXPECT_GT(differing(chart, noSoundings), 200);
    EXPECT_TRUE(FileHolds(ini, "ShowSoundg=0")) << ReadFile(ini);
    EXPECT_EQ(differing(chart, press("s", "soundingsback.ppm")), 0);
    EXPECT_TRUE(FileHolds(ini, "ShowSoundg=1")) << ReadFile(ini);

    // T: the names go, other pixels than the soundings'; T again brings
    // them back.
    const Picture noText = press("t", "notext.ppm");
    ASSERT_TRUE(noText.Valid());
    EXPECT_GT(differing(chart, noText), 200);
    EXPECT_GT(differing(noSoundings, noText), 200);
    EXPECT_EQ(differing(chart, press("t", "textback.ppm")), 0);

    ASSERT_EQ(::kill(pid, SIGTERM), 0);
    EXPECT_EQ(WaitFor(pid, 20000ms), 0) << Output();
    Stop(pid);
    const std::string settings = ReadFile(ini);
    EXPECT_EQ(IniValue(settings, "S57", "ShowSoundg"), "1");
}


TEST_F(ProgramRun, TheLKeyTakesTheLightsOffTheChartAndBack)
{
    if (!ToolExists("xdotool"))
        GTEST_SKIP() << "xdotool is not installed";
    SKIP_WITHOUT_REAL_DATA("s57/US4MD81M/US4MD81M.000");
    ProvideRunFolder();
    const std::filesystem::path cell = ProvideRealCellDatabase(home_.path(), data_);
    ASSERT_FALSE(cell.empty());
    const double zoom = 6000, lon = -76.46, lat = 38.93;
    const std::string config = HarbourViewConfig(zoom, lon, lat);
    // The lights in screen pixels (the client starts at 100, 60).
    std::ostringstream command;
    command.precision(12);
    command << "/usr/bin/python3 -B '" CORVANE_SOURCE_DIR "/tests/app/s57_light_points.py' '" << cell.string()
            << "' " << zoom << " " << 600 - lon * zoom << " " << 400 + MercatorY(lat) * zoom << " 2>/dev/null";
    std::vector<std::pair<int, int>> lights;
    std::istringstream out(CommandOutput(command.str()));
    for (int x, y; out >> x >> y;)
        lights.emplace_back(100 + x, 60 + y);
    const int left = 100, top = 60 + 120, right = 100 + 1200, bottom = 60 + 760;
    const auto inView = [&](const std::pair<int, int>& p) {
        return p.first >= left && p.first < right && p.second >= top && p.second < bottom;
    };
    ASSERT_GE(std::count_if(lights.begin(), lights.end(), inView), 5) << "OGR gave too few lights in the view";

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
    ASSERT_NE(chart.rgb, before.rgb) << "no chart drawn";
    auto press = [&](const char* name) {
        EXPECT_TRUE(XDoTool(d, {"mousemove", "1250", "800"}));
        EXPECT_TRUE(XDoTool(d, {"key", "l"}));
        return SettledScreenshotWhen(d, scratch / name, [&](const Picture& shot) { return shot.rgb != chart.rgb; },
                                     10);
    };

    const Picture dark = press("nolights.ppm");
    ASSERT_TRUE(dark.Valid());
    int changed = 0, far = 0, farthest = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x) {
            if (chart.At(x, y) == dark.At(x, y))
                continue;
            ++changed;
            double nearest = 1e9;
            for (const auto& [lx, ly] : lights)
                nearest = std::min(nearest, std::hypot(x - lx, y - ly));
            farthest = std::max(farthest, int(nearest));
            far += nearest > 90;  // sector legs reach about 70 pixels
        }
    EXPECT_GT(changed, 200) << "the lights did not go";
    EXPECT_EQ(far, 0) << "pixels changed away from every light, the farthest " << farthest << " pixels off";
    EXPECT_EQ(Differing(chart, press("lightsback.ppm"), left, top, right, bottom), 0);

    ASSERT_EQ(::kill(pid, SIGTERM), 0);
    EXPECT_EQ(WaitFor(pid, 20000ms), 0) << Output();
    Stop(pid);
}

}  // namespace
