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

// The key's value once it differs from `than`, waiting up to two seconds.
std::string KeyOnceNot(const std::filesystem::path& config, const char* section, const char* key,
                       const std::string& than)
{
    std::string value = IniValue(ReadFile(config), section, key);
    for (int i = 0; i < 20 && value == than; ++i) {
        std::this_thread::sleep_for(100ms);
        value = IniValue(ReadFile(config), section, key);
    }
    return value;
}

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
    const Picture page = SettledScreenshot(d, scratch / "page.ppm");
    ASSERT_TRUE(page.Valid());
    const std::vector<ScreenWord> words =
        WordsOnScreen(page, options.x + options.width * 80 / 567, options.y + options.height * 20 / 306,
                      options.width * 478 / 567, options.height * 258 / 306, scratch);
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

    ASSERT_TRUE(XDoTool(d, OptionsDialogPoint(options, 534, 294)) && XDoTool(d, {"click", "1"}));
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(Terminate(pid), 0) << Output();
}

} // namespace
