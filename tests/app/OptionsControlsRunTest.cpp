// The options pages' trackbars and up-downs in the running program, driven
// by xdotool on a virtual display. The weather opacity trackbar starts at
// the truncated position of its stored value and the arrow key steps from
// there; the mouse wheel over an up-down scrolls the page and leaves the
// up-down's setting alone.
#include "ProgramRunFixture.h"
#include "ScreenText.h"

namespace {

using namespace programrun;
using namespace std::chrono_literals;

TEST_F(ProgramRun, TheWeatherOpacityStepsFromItsTruncatedPosition)
{
    if (!ToolExists("xdotool") || !ToolExists("tesseract"))
        GTEST_SKIP() << "xdotool or tesseract is not installed";
    ProvideLaterRun(WindowKeys("[Map]\nOpacityWeather=0.599\n"));
    const pid_t pid = StartToLoop();
    ASSERT_GT(pid, 0) << Output();
    const std::string& d = display_.Name();
    const std::filesystem::path& scratch = home_.path();
    const auto config = data_ / "Config" / "Config.ini";

    // The Options picture, then the weather display page (tab 5).
    const WindowBox options = OptionsFromMap(d, scratch);
    ASSERT_FALSE(options.id.empty()) << "no options dialog\n" << Output();
    ASSERT_TRUE(XDoTool(d, OptionsDialogPoint(options, 39, 259)) && XDoTool(d, {"click", "1"}));
    std::this_thread::sleep_for(500ms);
    ASSERT_TRUE(XDoTool(d, OptionsDialogPoint(options, 95, 11)) && XDoTool(d, {"click", "1"}));
    std::this_thread::sleep_for(300ms);
    ASSERT_TRUE(XDoTool(d, {"key", "--delay", "100", "Right", "Right", "Right", "Right", "Right"}));
    std::this_thread::sleep_for(700ms);

    // The box below the trackbar takes the focus by a click (the space bar
    // gives its state back), and Shift+Tab hands it to the trackbar.
    const std::vector<ScreenWord> words = OptionsPageWords(d, options, scratch);
    const ScreenWord* below = FindWord(words, "Display");
    ASSERT_NE(below, nullptr) << "no \"Display Gribs after selection\" on the page";
    ASSERT_TRUE(XDoTool(d, {"mousemove", std::to_string(below->x), std::to_string(below->y)}) &&
                XDoTool(d, {"click", "1"}));
    const std::string clicked = KeyOnceNot(config, "Gribs", "DisplayAfterSelection", "");
    ASSERT_FALSE(clicked.empty()) << "the box did not take the click";
    ASSERT_TRUE(XDoTool(d, {"key", "space"}));
    EXPECT_NE(KeyOnceNot(config, "Gribs", "DisplayAfterSelection", clicked), clicked);
    ASSERT_TRUE(XDoTool(d, {"key", "shift+Tab"}));
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(IniValue(ReadFile(config), "Map", "OpacityWeather"), "0.599");

    // 59, one step to the right: 60.
    ASSERT_TRUE(XDoTool(d, {"key", "Right"}));
    EXPECT_EQ(KeyOnceNot(config, "Map", "OpacityWeather", "0.599"), "0.6") << Output();

    ASSERT_TRUE(CloseOptionsDialog(d, options));
    EXPECT_EQ(Terminate(pid), 0) << Output();
}

TEST_F(ProgramRun, TheWheelOverAnUpDownScrollsThePageAndKeepsTheSetting)
{
    if (!ToolExists("xdotool") || !ToolExists("tesseract"))
        GTEST_SKIP() << "xdotool or tesseract is not installed";
    ProvideLaterRun(WindowKeys("[Routing]\nMethod=2\nTimestepAuto=0\n"));
    const pid_t pid = StartToLoop();
    ASSERT_GT(pid, 0) << Output();
    const std::string& d = display_.Name();
    const std::filesystem::path& scratch = home_.path();
    const auto config = data_ / "Config" / "Config.ini";

    // The routing parameters page scrolled to its end, where the
    // sensitivity test shows its polar delta (10 %).
    const WindowBox options = OptionsFromMap(d, scratch);
    ASSERT_FALSE(options.id.empty()) << "no options dialog\n" << Output();
    ASSERT_TRUE(XDoTool(d, OptionsDialogPoint(options, 39, 74)) && XDoTool(d, {"click", "1"}));
    std::this_thread::sleep_for(600ms);
    ASSERT_TRUE(XDoTool(d, OptionsDialogPoint(options, 300, 150)));
    for (int i = 0; i < 20; ++i)
        ASSERT_TRUE(XDoTool(d, {"click", "5"}));
    std::this_thread::sleep_for(600ms);
    const std::vector<ScreenWord> before = OptionsPageWords(d, options, scratch);
    const ScreenWord* polar = FindWord(before, "Polar");
    ASSERT_NE(polar, nullptr) << "no sensitivity test on the page";
    const ScreenWord* delta = nullptr;
    for (const ScreenWord& w : before)
        if (w.text.rfind("10", 0) == 0 && w.y > polar->y && (!delta || w.y < delta->y))
            delta = &w;
    ASSERT_NE(delta, nullptr) << "no polar delta below \"Polar\"";

    // Three wheel clicks up over its up-down, right of its 50-unit field.
    ASSERT_TRUE(XDoTool(d, {"mousemove", std::to_string(delta->x + options.width * 50 / 567),
                            std::to_string(delta->y)}));
    std::this_thread::sleep_for(200ms);
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(XDoTool(d, {"click", "4"}));
    std::this_thread::sleep_for(700ms);
    EXPECT_EQ(IniValue(ReadFile(config), "Routing", "TestSensitivityPolarDelta"), "");
    const std::vector<ScreenWord> after = OptionsPageWords(d, options, scratch);
    const ScreenWord* moved = FindWord(after, "Polar");
    ASSERT_NE(moved, nullptr) << "the sensitivity test left the page";
    EXPECT_GT(moved->y, polar->y + 20) << "the page did not scroll";

    ASSERT_TRUE(CloseOptionsDialog(d, options));
    EXPECT_EQ(Terminate(pid), 0) << Output();
}

} // namespace
