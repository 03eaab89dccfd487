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

// Off Annapolis, with soundings, lights and named objects all over the view.
constexpr double kZoom = 6000, kLon = -76.46, kLat = 38.93;
// The map below the bars, where the chart is drawn.
constexpr int kLeft = 100, kTop = 60 + 120, kRight = 100 + 1200, kBottom = 60 + 760;

class S57KeysRun : public EndedProgramRun {
protected:
    // The cell's database, the program started with `settings` after the
    // view's and the vector button pressed: the chart drawn, invalid when
    // nothing was.
    Picture ShowChart(const std::string& settings)
    {
        ProvideRunFolder();
        cell_ = ProvideRealCellDatabase(home_.path(), data_);
        if (cell_.empty())
            return {};
        chart_ = ShowVectorChart(HarbourViewConfig(kZoom, kLon, kLat) + settings);
        return chart_;
    }
    // The screen after the key, once it differs from the chart first drawn
    // (or holds still).
    Picture Press(const char* key, const char* name)
    {
        // Over the window, which takes the keys (no window manager).
        EXPECT_TRUE(XDoTool(display_.Name(), {"mousemove", "1250", "800"}));
        EXPECT_TRUE(XDoTool(display_.Name(), {"key", key}));
        return SettledScreenshotWhen(display_.Name(), home_.path() / name,
                                     [&](const Picture& shot) { return shot.rgb != chart_.rgb; }, 10);
    }
    static int Changed(const Picture& a, const Picture& b) { return Differing(a, b, kLeft, kTop, kRight, kBottom); }
    std::filesystem::path Ini() const { return data_ / "Config" / "Config.ini"; }
    std::filesystem::path cell_;
    Picture chart_;
};

#define SKIP_WITHOUT_TOOLS_OR_CELL()                                                                                  \
    if (!ToolExists("xdotool"))                                                                                       \
        GTEST_SKIP() << "xdotool is not installed";                                                                   \
    SKIP_WITHOUT_REAL_DATA("s57/US4MD81M/US4MD81M.000")

TEST_F(S57KeysRun, TheSAndTKeysTakeTheSoundingsAndTheNamesOffTheChartAndBack)
{
    SKIP_WITHOUT_TOOLS_OR_CELL();
    const Picture chart = ShowChart("[S57]\nShowS57ImportantTextOnly=0\n");
    ASSERT_TRUE(chart.Valid()) << "no chart drawn" << Output();

    // S: the soundings go, written at once; S again brings the chart back.
    const Picture noSoundings = Press("s", "nosoundings.ppm");
    ASSERT_TRUE(noSoundings.Valid());
    EXPECT_GT(Changed(chart, noSoundings), 200);
    EXPECT_TRUE(FileHolds(Ini(), "ShowSoundg=0")) << ReadFile(Ini());
    EXPECT_EQ(Changed(chart, Press("s", "soundingsback.ppm")), 0);
    EXPECT_TRUE(FileHolds(Ini(), "ShowSoundg=1")) << ReadFile(Ini());

    // T: the names go, other pixels than the soundings'; T again brings
    // them back.
    const Picture noText = Press("t", "notext.ppm");
    ASSERT_TRUE(noText.Valid());
    EXPECT_GT(Changed(chart, noText), 200);
    EXPECT_GT(Changed(noSoundings, noText), 200);
    EXPECT_EQ(Changed(chart, Press("t", "textback.ppm")), 0);
}

TEST_F(S57KeysRun, TheLKeyTakesTheLightsOffTheChartAndBack)
{
    SKIP_WITHOUT_TOOLS_OR_CELL();
    const Picture chart = ShowChart("");
    ASSERT_TRUE(chart.Valid()) << "no chart drawn" << Output();
    // The lights in screen pixels (the client starts at 100, 60).
    std::ostringstream command;
    command.precision(12);
    command << "/usr/bin/python3 -B '" CORVANE_SOURCE_DIR "/tests/app/s57_light_points.py' '" << cell_.string()
            << "' " << kZoom << " " << 600 - kLon * kZoom << " " << 400 + MercatorY(kLat) * kZoom << " 2>/dev/null";
    std::vector<std::pair<int, int>> lights;
    std::istringstream out(CommandOutput(command.str()));
    for (int x, y; out >> x >> y;)
        lights.emplace_back(100 + x, 60 + y);
    ASSERT_GE(std::count_if(lights.begin(), lights.end(),
                            [](const std::pair<int, int>& p) {
                                return p.first >= kLeft && p.first < kRight && p.second >= kTop && p.second < kBottom;
                            }),
              5)
        << "OGR gave too few lights in the view";

    const Picture dark = Press("l", "nolights.ppm");
    ASSERT_TRUE(dark.Valid());
    int changed = 0, far = 0, farthest = 0;
    for (int y = kTop; y < kBottom; ++y)
        for (int x = kLeft; x < kRight; ++x) {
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
    EXPECT_EQ(Changed(chart, Press("l", "lightsback.ppm")), 0);
}

}  // namespace
