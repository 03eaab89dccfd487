// The program run over an S-57 cell with a light in the middle of the view:
// with [S57] ShowLightSectors on, the pointer resting on the light tints the
// map with its all-round sector, and the map menu's last item there opens
// the S57 Objects window, which describes the objects under the pointer.
// Moved and resized, the window comes back there at the next run.
#include "HarbourCellRun.h"
#include "ToolbarLayout.h"

namespace {

using namespace programrun;
using namespace std::chrono_literals;

// The harbour cell with the light at the middle of the view, at a scale
// that shows it, the S57 Objects window's place, and where the vector
// button stands.
class S57ObjectsRun : public ProgramRun {
protected:
    void ProvideHarbourRun()
    {
        ASSERT_FALSE(GeneratedCells().empty());
        ProvideRunFolder();
        ASSERT_TRUE(ProvideHarbourDatabase(home_.path(), data_, {"HARBOR01.000"}));
        config_ = HarbourViewConfig(12000) + "[S57]\nX=300\nY=200\nW=500\nH=400\n";
        button_ = MainToolbarOnScreen(config_)[MainBtnVectorChart];
        ASSERT_GT(button_.right, button_.left);
    }
    std::string config_;
    WidgetRect button_;
};

TEST_F(S57ObjectsRun, TheLightSectorAndTheS57ObjectsUnderThePointer)
{
    if (!ToolExists("xdotool"))
        GTEST_SKIP() << "xdotool is not installed";
    ProvideHarbourRun();
    if (HasFatalFailure())
        return;
    const WidgetRect& button = button_;

    // Without, then with the light sectors: the light's circle of 12.5
    // miles covers the window once the pointer rests on it.
    Picture map[2];
    for (int sectors = 0; sectors < 2; ++sectors) {
        WriteRunConfig(config_ + "ShowLightSectors=" + std::to_string(sectors) + "\n");
        const pid_t pid = StartToLoop();
        ASSERT_GT(pid, 0) << Output();
        const std::string& d = display_.Name();
        const std::filesystem::path& scratch = home_.path();
        const Picture before = SettledScreenshot(d, scratch / "before.ppm");
        ASSERT_TRUE(before.Valid());
        // The vector button shows the cell.
        ClickThenSettled(d, (button.left + button.right) / 2, (button.top + button.bottom) / 2, 700, 460, before,
                         scratch / "drawn.ppm");
        const ClientPointer pointer{d};
        ASSERT_TRUE(pointer.Move(610, 410));
        ASSERT_TRUE(pointer.Move(600, 400));
        map[sectors] = SettledScreenshot(d, scratch / ("map" + std::to_string(sectors) + ".ppm"));
        ASSERT_TRUE(map[sectors].Valid());

        if (sectors == 1) {
            // The menu's last item: the objects under the pointer.
            int textWidth = -1;
            const WindowBox objects = ObjectsWindowFromMapMenu(d, 600, 400, "S57 Objects", scratch, textWidth);
            ASSERT_FALSE(objects.id.empty()) << "no S57 Objects window\n" << Output();
            EXPECT_GE(textWidth, 40) << "the window shows no text";
        }
        ::kill(pid, SIGTERM);
        EXPECT_EQ(WaitFor(pid, 20000ms), 0) << Output();
        Stop(pid);
    }
    // The sea away from the light and its label.
    EXPECT_GT(Differing(map[0], map[1], 100 + 200, 60 + 500, 100 + 500, 60 + 700), 50000);
}

TEST_F(S57ObjectsRun, TheS57ObjectsWindowComesBackWhereItWasLeft)
{
    if (!ToolExists("xdotool"))
        GTEST_SKIP() << "xdotool is not installed";
    ProvideHarbourRun();
    if (HasFatalFailure())
        return;
    WriteRunConfig(config_);
    const WidgetRect& button = button_;
    const std::string& d = display_.Name();
    const std::filesystem::path& scratch = home_.path();

    // The window opened from the map menu over the cell, in each run.
    auto openObjects = [&](pid_t& pid) {
        pid = StartToLoop();
        if (pid <= 0)
            return WindowBox{};
        const Picture before = SettledScreenshot(d, scratch / "before.ppm");
        ClickThenSettled(d, (button.left + button.right) / 2, (button.top + button.bottom) / 2, 700, 460, before,
                         scratch / "drawn.ppm");
        const ClientPointer pointer{d};
        if (!pointer.OpenMenu(600, 400))
            return WindowBox{};
        XDoTool(d, {"mousemove", "1590", "5"});
        XDoTool(d, {"key", "--delay", "100", "Up", "Return"});
        return FindWindow(d, "S57 Objects", scratch);
    };
    auto end = [&](pid_t pid) {
        ::kill(pid, SIGTERM);
        EXPECT_EQ(WaitFor(pid, 20000ms), 0) << Output();
        Stop(pid);
    };

    pid_t pid = -1;
    WindowBox objects = openObjects(pid);
    ASSERT_GT(pid, 0) << Output();
    ASSERT_FALSE(objects.id.empty()) << "no S57 Objects window\n" << Output();
    EXPECT_EQ(objects.x, 300);
    EXPECT_EQ(objects.y, 200);
    XDoTool(d, {"windowmove", objects.id, "420", "180"});
    XDoTool(d, {"windowsize", objects.id, "560", "450"});
    std::this_thread::sleep_for(500ms);
    XDoTool(d, {"key", "Escape"});
    std::this_thread::sleep_for(300ms);
    end(pid);
    const std::string ini = ReadFile(data_ / "Config" / "Config.ini");
    const std::pair<const char*, const char*> keys[] = {{"X", "420"}, {"Y", "180"}, {"W", "560"}, {"H", "450"}};
    for (const auto& [key, value] : keys)
        EXPECT_EQ(IniValue(ini, "S57", key), value) << key;

    objects = openObjects(pid);
    ASSERT_GT(pid, 0) << Output();
    EXPECT_FALSE(objects.id.empty()) << "no S57 Objects window\n" << Output();
    EXPECT_EQ(objects.x, 420);
    EXPECT_EQ(objects.y, 180);
    EXPECT_EQ(objects.width, 560);
    EXPECT_EQ(objects.height, 450);
    XDoTool(d, {"key", "Escape"});
    end(pid);
}

// On a fresh start (no place kept) the window opens over the main window
// at (100, 60), 1200 x 800, not at the screen's left edge.
TEST_F(S57ObjectsRun, TheFirstS57ObjectsWindowOpensOverTheMainWindow)
{
    if (!ToolExists("xdotool"))
        GTEST_SKIP() << "xdotool is not installed";
    ProvideHarbourRun();
    if (HasFatalFailure())
        return;
    WriteRunConfig(HarbourViewConfig(12000));
    const WidgetRect& button = button_;
    const std::string& d = display_.Name();
    const std::filesystem::path& scratch = home_.path();
    const pid_t pid = StartToLoop();
    ASSERT_GT(pid, 0) << Output();
    const Picture before = SettledScreenshot(d, scratch / "before.ppm");
    ClickThenSettled(d, (button.left + button.right) / 2, (button.top + button.bottom) / 2, 700, 460, before,
                     scratch / "drawn.ppm");
    const ClientPointer pointer{d};
    ASSERT_TRUE(pointer.OpenMenu(600, 400));
    XDoTool(d, {"mousemove", "1590", "5"});
    XDoTool(d, {"key", "--delay", "100", "Up", "Return"});
    const WindowBox objects = FindWindow(d, "S57 Objects", scratch);
    ASSERT_FALSE(objects.id.empty()) << "no S57 Objects window\n" << Output();
    EXPECT_GE(objects.x, 100);
    EXPECT_LE(objects.x + objects.width, 1300);
    EXPECT_GE(objects.y, 60);
    EXPECT_LE(objects.y + objects.height, 860);
    XDoTool(d, {"key", "Escape"});
    std::this_thread::sleep_for(300ms);
    ::kill(pid, SIGTERM);
    EXPECT_EQ(WaitFor(pid, 20000ms), 0) << Output();
    Stop(pid);
}

}  // namespace
