// The program started under a window manager, as on every sailor's desktop:
// the map is drawn at once, before any input reaches the window. The
// manager's configure of the placed window (the same size) once left the
// map in the toolkit's grey until the pointer moved.
#include "ProgramRunFixture.h"
#include "support/ShellCommand.h"

namespace {

using namespace programrun;

TEST_F(ProgramRun, UnderAWindowManagerTheMapIsDrawnBeforeAnyInput)
{
    if (!ToolExists("openbox") || !ToolExists("xdotool"))
        GTEST_SKIP() << "openbox or xdotool is not installed";
    ProvideLaterRun(WindowKeys());
    const std::string& d = display_.Name();
    const std::filesystem::path& scratch = home_.path();
    const pid_t manager = Spawn({"openbox"}, {"HOME=" + scratch.string(), "DISPLAY=" + d, "PATH=/usr/bin:/bin"},
                                nullptr, (scratch / "openbox.txt").c_str());
    ASSERT_GT(manager, 0);
    std::this_thread::sleep_for(1s);  // the manager owns the screen first

    const pid_t pid = StartToLoop();
    ASSERT_GT(pid, 0) << Output();
    WindowBox main;
    for (int i = 0; i < 50 && main.width < 1000; ++i) {
        for (const std::string& id : WindowIds(d, "^Corvane$", scratch)) {
            const WindowBox w = WindowGeometry(d, id, scratch);
            if (w.width > main.width)
                main = w;
        }
        std::this_thread::sleep_for(100ms);
    }
    ASSERT_GE(main.width, 1000) << VisibleWindowNames(d, scratch);

    // The map's sea, away from the bars, in a shot taken without input.
    const Picture shot = SettledScreenshot(d, scratch / "start.ppm");
    ASSERT_TRUE(shot.Valid());
    const int left = main.x + 100, right = main.x + main.width - 100;
    const int top = main.y + 150, bottom = main.y + main.height - 100;
    const uint32_t sea = shot.At((left + right) / 2, (top + bottom) / 2);
    const uint32_t toolkitGrey = 0xF6F5F4;
    int seaPixels = 0, greyPixels = 0, all = 0;
    for (int y = top; y < bottom; y += 4)
        for (int x = left; x < right; x += 4) {
            const uint32_t p = shot.At(x, y) & 0xFFFFFF;
            seaPixels += p == (sea & 0xFFFFFF);
            greyPixels += p == toolkitGrey;
            ++all;
        }
    EXPECT_NE(sea & 0xFFFFFF, toolkitGrey) << "the map was not drawn";
    EXPECT_GT(seaPixels, all * 9 / 10);
    EXPECT_EQ(greyPixels, 0);
    // The toolbar's icons are dark on the band.
    int dark = 0;
    for (int x = main.x; x < main.x + main.width; ++x)
        for (int y = main.y; y < main.y + 40; ++y) {
            const uint32_t p = shot.At(x, y);
            dark += (p >> 16 & 255) < 80 && (p >> 8 & 255) < 80 && (p & 255) < 80;
        }
    EXPECT_GT(dark, 500) << "no toolbar drawn";

    ASSERT_EQ(Terminate(pid), 0) << Output();
    Stop(manager);
}

} // namespace
