// The program run over the real NOAA cell US4MD81M (1:80,000): the vector
// button draws the cell over its coverage (M_COVR as OGR reads it) and
// nothing beyond it, and only while the view's scale lies between a tenth of
// the cell's scale and two and a half times it; outside that window the map
// stays as the base map drew it.
#include "HarbourCellRun.h"
#include "ToolbarLayout.h"

#include "support/RealData.h"
#include "support/ShellCommand.h"

#include <sstream>

namespace {

using namespace programrun;
using namespace std::chrono_literals;

TEST_F(EndedProgramRun, ARealCellIsDrawnOverItsCoverageOnlyInsideItsScaleWindow)
{
    if (!ToolExists("xdotool"))
        GTEST_SKIP() << "xdotool is not installed";
    SKIP_WITHOUT_REAL_DATA("s57/US4MD81M/US4MD81M.000");
    ProvideRunFolder();
    const std::filesystem::path cell = ProvideRealCellDatabase(home_.path(), data_);
    ASSERT_FALSE(cell.empty());

    // About 8.7e4 m a degree of longitude here: the view's scale is near
    // 3.3e8 / zoom at 96 to 100 dots an inch, so the window of the cell,
    // 1:8,000 to 1:200,000, lies between zooms of about 1700 and 42000.
    struct Case {
        double zoom;
        bool drawn;
    };
    const Case cases[] = {{1950, true}, {1400, false}, {36000, true}, {50000, false}};
    const double lon = -76.3, lat = 38.7;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zoom);
        const std::string config = HarbourViewConfig(c.zoom, lon, lat);
        const WidgetRect button = MainToolbarOnScreen(config)[MainBtnVectorChart];
        ASSERT_GT(button.right, button.left);
        WriteRunConfig(config);
        pid_ = StartToLoop();
        ASSERT_GT(pid_, 0) << Output();
        const std::string& d = display_.Name();
        const std::filesystem::path before = home_.path() / "before.ppm", after = home_.path() / "after.ppm";
        const Picture shown = SettledScreenshot(d, before);
        ASSERT_TRUE(shown.Valid());
        const int bx = (button.left + button.right) / 2, by = (button.top + button.bottom) / 2;
        Picture shot;
        if (c.drawn) {
            shot = ClickThenSettled(d, bx, by, 700, 460, shown, after);
        } else {
            ASSERT_TRUE(XDoTool(d, {"mousemove", std::to_string(bx), std::to_string(by)}));
            std::this_thread::sleep_for(300ms);
            ASSERT_TRUE(XDoTool(d, {"click", "1"}));
            std::this_thread::sleep_for(3s);
            shot = SettledScreenshot(d, after);
        }
        ASSERT_TRUE(shot.Valid());
        EndProgram();
        EXPECT_EQ(IniValue(ReadFile(data_ / "Config" / "Config.ini"), "Map", "VectorActive"), "1");

        const double transX = 600 - lon * c.zoom, transY = 400 + MercatorY(lat) * c.zoom;
        std::ostringstream command;
        command.precision(12);
        command << "/usr/bin/python3 -B '" CORVANE_SOURCE_DIR "/tests/app/s57_coverage_pixels.py' '" << cell.string()
                << "' " << c.zoom << " " << transX << " " << transY << " 20 130 1180 760 '" << before.string()
                << "' '" << after.string() << "' 100 60";
        std::istringstream counts(CommandOutput(command.str()));
        long inside = -1, changedInside = -1, outside = -1, changedOutside = -1;
        counts >> inside >> changedInside >> outside >> changedOutside;
        ASSERT_GE(changedOutside, 0) << command.str();
        EXPECT_EQ(changedOutside, 0) << "of " << outside << " pixels beyond the coverage";
        if (c.drawn) {
            EXPECT_GT(inside, 100000);
            EXPECT_GT(changedInside, inside * 95 / 100) << "of " << inside << " pixels in the coverage";
        } else {
            EXPECT_EQ(changedInside, 0) << "of " << inside << " pixels in the coverage";
        }
        if (c.zoom < 2000) {
            EXPECT_GT(outside, 50000) << "the view reaches beyond the coverage on both sides";
        }
    }
}

}  // namespace
