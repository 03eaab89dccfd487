// The routing constraints page in the running program, driven by xdotool on
// a virtual display: the safety depth stepped there moves the safety mask of
// the bathymetry on the map at once, as the bathymetry page's own does.
#include "OptionsPageScroll.h"
#include "ProgramRunFixture.h"
#include "ToolbarLayout.h"
#include "support/ShellCommand.h"

#include "charts/BathyGrid.h"
#include "core/Viewport.h"

namespace {

using namespace programrun;
using namespace std::chrono_literals;

constexpr double Zoom = 100, TransX = 1100;  // 4 W at client x 700

// The first screen column east of `fromX` on row y where the mask's red
// gives way to the water again: -1 when there is none.
int MaskEastEdge(const Picture& shot, int fromX, int y)
{
    const auto masked = [&](int x) {
        const uint32_t p = shot.At(x, y);
        const int r = int(p >> 16 & 0xFF), g = int(p >> 8 & 0xFF);
        return r - g > 40;
    };
    if (!masked(fromX))
        return -1;
    for (int x = fromX; x < shot.width; ++x)
        if (!masked(x))
            return x;
    return -1;
}

TEST_F(ProgramRun, TheSafetyDepthSteppedOnTheConstraintsPageMovesTheSafetyMask)
{
    if (!ToolExists("xdotool"))
        GTEST_SKIP() << "xdotool is not installed";
    // 80 x 80 cells from 6 W to 2 W and 46 N to 50 N, 1 m deep in the west
    // column down to 20 m in the east one.
    BathyGrid grid;
    grid.ncols = grid.nrows = 80;
    grid.xllcorner = -6;
    grid.yllcorner = 46;
    grid.cellsize = 0.05;
    grid.halfCell = 0.025;
    grid.nodata = -9999;
    grid.cells.resize(80 * 80);
    for (int r = 0; r < 80; ++r)
        for (int c = 0; c < 80; ++c)
            grid.cells[std::size_t(r * 80 + c)] = -1.0f - 19.0f * float(c) / 79.0f;
    std::filesystem::create_directories(data_ / "Bathy");
    ASSERT_EQ(grid.SaveDtm(data_ / "Bathy" / "slope.dtm"), BathyStatus::Ok);
    // The screen column where the mask of a safety depth ends: east of the
    // last column at least as shallow.
    const auto edgeOf = [&](float safety) {
        int columns = 0;
        while (columns < 80 && grid.cells[std::size_t(columns)] >= safety)
            ++columns;
        return 100 + TransX + (-6 + columns * 0.05) * Zoom;
    };

    const double transY = 450 + MercatorY(48) * Zoom;
    const std::string settings =
        ToolbarRunKeys(Zoom, TransX, transY, "", "[Bathymetry]\nFile=slope\nLoadAtStartup=1\nSafetyDepth=-10\n");
    ProvideLaterRun(settings);
    const auto buttons = MainToolbarOnScreen(settings);
    const pid_t pid = StartToLoop();
    ASSERT_GT(pid, 0) << Output();
    const std::string& d = display_.Name();
    const std::filesystem::path& scratch = home_.path();

    // The bathymetry shown, then its safety mask (the button's right click).
    ASSERT_TRUE(PressToolbarButton(d, buttons[MainBtnBathymetry]));
    ASSERT_TRUE(PressToolbarButton(d, buttons[MainBtnBathymetry], "3"));
    ASSERT_TRUE(XDoTool(d, {"mousemove", "1590", "990"}));
    // A row of open water at 49.5 N, from 5.5 W.
    const int row = int(std::lround(60 + transY - MercatorY(49.5) * Zoom));
    const int west = int(std::lround(100 + TransX - 5.5 * Zoom));
    const Picture before = SettledScreenshot(d, scratch / "before.ppm");
    ASSERT_TRUE(before.Valid());
    EXPECT_NEAR(MaskEastEdge(before, west, row), edgeOf(-10), 4) << "no mask of 10 m before the change";

    // Routing, its constraints page scrolled to the end, five steps up on
    // the safety depth: 5 m.
    const WindowBox options = OptionsPageAtItsEnd(d, scratch, 37, 73, 170, 15, 215);
    ASSERT_FALSE(options.id.empty()) << "no options dialog\n" << Output();
    ASSERT_TRUE(XDoTool(d, OptionsDialogPoint(options, 454, 258)));
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(XDoTool(d, {"click", "1"}));
        std::this_thread::sleep_for(300ms);
    }
    std::this_thread::sleep_for(500ms);
    const auto config = data_ / "Config" / "Config.ini";
    ASSERT_EQ(IniValue(ReadFile(config), "Bathymetry", "SafetyDepth"), "-5") << "the steps missed the up arrow";
    ASSERT_TRUE(CloseOptionsDialog(d, options));
    ASSERT_TRUE(XDoTool(d, {"mousemove", "1590", "990"}));
    std::this_thread::sleep_for(500ms);

    const Picture after = SettledScreenshot(d, scratch / "after.ppm");
    ASSERT_TRUE(after.Valid());
    EXPECT_NEAR(MaskEastEdge(after, west, row), edgeOf(-5), 4) << "the mask kept the old safety depth";
    EXPECT_EQ(Terminate(pid), 0) << Output();
}

} // namespace
