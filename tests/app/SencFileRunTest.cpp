// The program run over the real NOAA cell US4MD81M with its three updates:
// the vector button opens the cell and builds its SENC file in <data
// folder>/SENC. The file is read byte by byte by a reader of its own and
// held against what OGR reads from the cell with the updates applied: the
// header lines, every feature record (attribute lines, geometry line, blob
// or tessellation, edge references), the edge and node tables, the end.
#include "HarbourCellRun.h"
#include "ToolbarLayout.h"

#include "support/RealData.h"
#include "support/ShellCommand.h"

#include <sstream>

namespace {

using namespace programrun;
using namespace std::chrono_literals;

TEST_F(EndedProgramRun, TheSencFileOfARealCellWithUpdatesHoldsWhatOgrReadsFromIt)
{
    if (!ToolExists("xdotool"))
        GTEST_SKIP() << "xdotool is not installed";
    SKIP_WITHOUT_REAL_DATA("s57/US4MD81M/US4MD81M.003");
    const std::filesystem::path charts = home_.path() / "Enc Charts";
    std::filesystem::create_directories(charts);
    for (const char* name : {"US4MD81M.000", "US4MD81M.001", "US4MD81M.002", "US4MD81M.003", "US4MD81A.TXT"})
        std::filesystem::copy_file(RealDataFile(std::string("s57/US4MD81M/") + name), charts / name);
    ProvideRunFolder();
    ASSERT_TRUE(ProvideS57Database(home_.path(), data_, charts));

    const std::string config = HarbourViewConfig(6000, -76.46, 38.93);
    const WidgetRect button = MainToolbarOnScreen(config)[MainBtnVectorChart];
    ASSERT_GT(button.right, button.left);
    WriteRunConfig(config);
    pid_ = StartToLoop();
    ASSERT_GT(pid_, 0) << Output();
    const std::string& d = display_.Name();
    const Picture before = SettledScreenshot(d, home_.path() / "before.ppm");
    ASSERT_TRUE(before.Valid());
    const Picture shot = ClickThenSettled(d, (button.left + button.right) / 2, (button.top + button.bottom) / 2,
                                          700, 460, before, home_.path() / "chart.ppm");
    ASSERT_TRUE(shot.Valid());
    EXPECT_NE(shot.rgb, before.rgb) << "the chart was not drawn";
    const std::filesystem::path senc = data_ / "SENC" / "US4MD81M.S57";
    for (int i = 0; i < 300 && !std::filesystem::exists(senc); ++i) std::this_thread::sleep_for(100ms);
    EndProgram();
    ASSERT_TRUE(std::filesystem::exists(senc)) << Output();

    int status = -1;
    const std::string report =
        CommandOutput("/usr/bin/python3 -B '" CORVANE_SOURCE_DIR "/tests/app/senc_check.py' '" +
                          (charts / "US4MD81M.000").string() + "' '" + senc.string() + "' 2>&1",
                      &status);
    EXPECT_EQ(status, 0) << report;
    std::istringstream counts(report);
    std::string ok;
    int features = 0, edges = 0, nodes = 0, points = 0, lines = 0, areas = 0;
    counts >> ok >> features >> edges >> nodes >> points >> lines >> areas;
    ASSERT_EQ(ok, "ok") << report;
    // The cell has soundings, lights and buoys, contours and depth areas.
    EXPECT_GT(features, 1000);
    EXPECT_GT(edges, 1000);
    EXPECT_GT(nodes, 100);
    EXPECT_GT(points, 100);
    EXPECT_GT(lines, 100);
    EXPECT_GT(areas, 100);
}

}  // namespace
