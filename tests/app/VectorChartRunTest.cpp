// The program run with an S-57 cell in the chart folder list and its
// database built: a click on the main toolbar's vector button opens the cell
// under the view, building its SENC file in <data folder>/SENC; the next
// start opens it from that file without building it again.
#include "HarbourCellRun.h"
#include "ToolbarLayout.h"

#include "support/ShellCommand.h"

#include <sys/stat.h>

namespace {

using namespace programrun;
using namespace std::chrono_literals;

ino_t Inode(const std::filesystem::path& p)
{
    struct stat st {};
    return ::stat(p.c_str(), &st) == 0 ? st.st_ino : 0;
}

TEST_F(ProgramRun, AnS57CellIsOpenedThroughItsSencCache)
{
    if (!ToolExists("xdotool"))
        GTEST_SKIP() << "xdotool is not installed";
    ASSERT_FALSE(GeneratedCells().empty());
    ProvideRunFolder();
    ASSERT_TRUE(ProvideHarbourDatabase(home_.path(), data_, {"HARBOR01.000", "HARBOR01.001", "HARBOR01.002"}));
    const double zoom = 6000, transX = 600 + 3.95 * zoom, transY = 400 + MercatorY(50.05) * zoom;
    std::ostringstream config;
    config << HarbourViewConfig(zoom);
    const WidgetRect button = MainToolbarOnScreen(config.str())[MainBtnVectorChart];
    ASSERT_GT(button.right, button.left);
    const std::filesystem::path senc = data_ / "SENC" / "HARBOR01.S57";

    ino_t built = 0;
    for (int run = 0; run < 2; ++run) {
        WriteRunConfig(config.str());
        const pid_t pid = StartToLoop();
        ASSERT_GT(pid, 0) << Output();
        const std::string& d = display_.Name();
        const Picture before = SettledScreenshot(d, home_.path() / "before.ppm");
        ASSERT_TRUE(before.Valid());
        // The cell's middle on screen (the window stands at 100, 60).
        const int cx = 100 + int(-3.95 * zoom + transX), cy = 60 + int(transY - MercatorY(50.05) * zoom);
        const Picture shot = ClickThenSettled(d, (button.left + button.right) / 2, (button.top + button.bottom) / 2,
                                              cx, cy, before, home_.path() / "after.ppm");
        ASSERT_TRUE(shot.Valid());
        // Drawn over the sea inside the cell, the sea left as it was outside it.
        EXPECT_NE(shot.At(cx, cy), before.At(cx, cy)) << run << std::hex << " " << shot.At(cx, cy);
        const int outsideX = 100 + int(-4.1 * zoom + transX);
        EXPECT_EQ(shot.At(outsideX, cy), before.At(outsideX, cy)) << run;
        for (int i = 0; i < 50 && !std::filesystem::exists(senc); ++i) std::this_thread::sleep_for(100ms);
        ::kill(pid, SIGTERM);
        EXPECT_EQ(WaitFor(pid, 20000ms), 0) << Output();
        Stop(pid);
        EXPECT_EQ(IniValue(ReadFile(data_ / "Config" / "Config.ini"), "Map", "VectorActive"), "1") << run;
        ASSERT_TRUE(std::filesystem::exists(senc)) << run << Output();
        if (run == 0)
            built = Inode(senc);
        else
            EXPECT_EQ(Inode(senc), built);  // the second start read the cache as it was
    }
}

}  // namespace
