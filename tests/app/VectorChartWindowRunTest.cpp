// The Vector Chart window the way a user reaches it: the right button on the
// main toolbar's vector button opens it (vector charts loaded), a box changed there is kept in
// Config.ini once the window is closed.
#include "HarbourCellRun.h"
#include "ToolbarLayout.h"

#include "support/ShellCommand.h"

namespace {

using namespace programrun;
using namespace std::chrono_literals;

TEST_F(ProgramRun, TheVectorChartWindowKeepsAChangedBoxInConfig)
{
    if (!ToolExists("xdotool"))
        GTEST_SKIP() << "xdotool is not installed";
    ASSERT_FALSE(GeneratedCells().empty());
    ProvideRunFolder();
    // The button answers only with vector charts in the database.
    ASSERT_TRUE(ProvideHarbourDatabase(home_.path(), data_, {"HARBOR01.000"}));
    const std::string config = HarbourViewConfig(6000);
    // The standard category leaves the text boxes enabled.
    WriteRunConfig(config + "[S57]\nShowS57Text=1\nDisplayCategory=83\n");
    const WidgetRect button = MainToolbarOnScreen(config)[MainBtnVectorChart];
    ASSERT_GT(button.right, button.left);

    const pid_t pid = StartToLoop();
    ASSERT_GT(pid, 0) << Output();
    const std::string& d = display_.Name();
    const std::filesystem::path& scratch = home_.path();
    ASSERT_TRUE(SettledScreenshot(d, scratch / "before.ppm").Valid());
    ASSERT_TRUE(XDoTool(d, {"mousemove", std::to_string((button.left + button.right) / 2),
                            std::to_string((button.top + button.bottom) / 2)}));
    std::this_thread::sleep_for(300ms);
    ASSERT_TRUE(XDoTool(d, {"click", "3"}));
    const WindowBox window = FindWindow(d, "Vector Chart", scratch);
    ASSERT_FALSE(window.id.empty()) << VisibleWindowNames(d, scratch) << Output();

    // "Show text", the window's first box, at its top left.
    ASSERT_TRUE(XDoTool(d, {"mousemove", std::to_string(window.x + 16), std::to_string(window.y + 16)}));
    ASSERT_TRUE(XDoTool(d, {"click", "1"}));
    std::this_thread::sleep_for(500ms);
    // Close, at the bottom right.
    ASSERT_TRUE(XDoTool(d, {"mousemove", std::to_string(window.x + window.width - 30),
                            std::to_string(window.y + window.height - 22)}));
    ASSERT_TRUE(XDoTool(d, {"click", "1"}));
    std::this_thread::sleep_for(700ms);
    EXPECT_TRUE(WindowIds(d, "^Vector Chart$", scratch).empty()) << VisibleWindowNames(d, scratch);
    EXPECT_EQ(IniValue(ReadFile(data_ / "Config" / "Config.ini"), "S57", "ShowS57Text"), "0");

    ASSERT_EQ(::kill(pid, SIGTERM), 0);
    const int code = WaitFor(pid, 20000ms);
    Stop(pid);
    EXPECT_EQ(code, 0) << Output();
    const std::string ini = ReadFile(data_ / "Config" / "Config.ini");
    EXPECT_EQ(IniValue(ini, "S57", "ShowS57Text"), "0") << ini;
    EXPECT_EQ(IniValue(ini, "S57", "DisplayCategory"), "83") << ini;
}

}  // namespace
