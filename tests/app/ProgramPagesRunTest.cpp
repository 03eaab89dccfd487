// The Options category in the running program, driven by xdotool on a
// virtual display: the button size of the windows and toolbars page moves
// the toolbar at once and reaches Config.ini, the night display of the time
// page tints the map.
#include "ProgramRunFixture.h"
#include "support/ConfigParser.h"

namespace {

using namespace programrun;

struct Rgb {
    int r, g, b;
};
Rgb Channels(uint32_t p) { return {int(p >> 16 & 0xFF), int(p >> 8 & 0xFF), int(p & 0xFF)}; }

void Click(const std::string& display, const WindowBox& dialog, int dluX, int dluY)
{
    ASSERT_TRUE(XDoTool(display, OptionsDialogPoint(dialog, dluX, dluY)));
    ASSERT_TRUE(XDoTool(display, {"click", "1"}));
    std::this_thread::sleep_for(250ms);
}

TEST_F(ProgramRun, TheOptionsPagesChangeTheToolbarAndTheNightDisplayAtOnce)
{
    if (!ToolExists("xdotool"))
        GTEST_SKIP() << "xdotool is not installed";
    ProvideLaterRun(WindowKeys());

    const pid_t pid = StartToLoop();
    ASSERT_GT(pid, 0) << Output();
    const std::string& d = display_.Name();
    const std::filesystem::path& scratch = home_.path();
    const Picture before = SettledScreenshot(d, scratch / "before.ppm");
    ASSERT_TRUE(before.Valid());

    const WindowBox dialog = OptionsFromMap(d, scratch);
    ASSERT_FALSE(dialog.id.empty()) << "no options dialog\n" << ReadFile(home_.path() / "output.txt");
    std::this_thread::sleep_for(500ms);
    Click(d, dialog, 39, 259);  // the Options category: its first page, windows and toolbars

    // Four clicks on the up arrow of the button size: 36.
    for (int i = 0; i < 4; ++i)
        Click(d, dialog, 430, 66);
    std::this_thread::sleep_for(500ms);
    const Picture larger = SettledScreenshot(d, scratch / "larger.ppm");
    ASSERT_TRUE(larger.Valid());
    // The toolbar band above the dialog: its buttons grew and moved.
    EXPECT_GT(Differing(before, larger, 100, 60, 1300, 100), 2000);

    // The night display on the time page tints the map above the dialog.
    Click(d, dialog, 222, 16);
    Click(d, dialog, 230, 112);
    std::this_thread::sleep_for(500ms);
    const Picture night = SettledScreenshot(d, scratch / "night.ppm");
    ASSERT_TRUE(night.Valid());
    const int x = 100 + 600, y = 60 + 140;
    const Rgb day = Channels(larger.At(x, y)), dark = Channels(night.At(x, y));
    EXPECT_LT(dark.g, day.g / 2 + 1) << std::hex << larger.At(x, y) << " " << night.At(x, y);
    EXPECT_LT(dark.b, day.b / 2 + 1) << std::hex << larger.At(x, y) << " " << night.At(x, y);
    EXPECT_GT(dark.r, dark.g);

    Click(d, dialog, 534, 294);  // Close
    ASSERT_EQ(::kill(pid, SIGTERM), 0);
    const int code = WaitFor(pid, 20000ms);
    Stop(pid);
    ASSERT_EQ(code, 0) << ReadFile(home_.path() / "output.txt");
    const auto config = ReadWithConfigParser(data_ / "Config" / "Config.ini");
    ASSERT_TRUE(config);
    EXPECT_EQ(config->at({"Toolbars", "SizeButtons"}), "36");
    EXPECT_EQ(config->count({"Windows", "NightDisplay"}), 0u);
}

} // namespace
