// The AIS page of the Boat category in the running program, driven by
// xdotool on a virtual display: a class colour chosen low on the scrolled
// page is written and shown where the user chose it, the page not moved.
#include "OptionsPageScroll.h"
#include "ProgramRunFixture.h"
#include "support/ShellCommand.h"

namespace {

using namespace programrun;
using namespace std::chrono_literals;

TEST_F(ProgramRun, AColourChosenLowOnTheAisPageShowsWhereItWasChosen)
{
    if (!ToolExists("xdotool"))
        GTEST_SKIP() << "xdotool is not installed";
    ProvideLaterRun(WindowKeys());
    const pid_t pid = StartToLoop();
    ASSERT_GT(pid, 0) << Output();
    const std::string& d = display_.Name();
    const std::filesystem::path& scratch = home_.path();

    // Boat, its AIS tab, the page scrolled to its end.
    const WindowBox options = OptionsPageAtItsEnd(d, scratch, 39, 167, 353, 16, 178);
    ASSERT_FALSE(options.id.empty()) << "no options dialog\n" << Output();
    const Picture scrolled = SettledScreenshot(d, scratch / "scrolled.ppm");
    ASSERT_TRUE(scrolled.Valid());

    // The pleasure craft's swatch, then a colour of the dialog's palette.
    const std::vector<std::string> swatch = OptionsDialogPoint(options, 222, 140);
    const int x = std::stoi(swatch[1]), y = std::stoi(swatch[2]);
    ASSERT_EQ(scrolled.At(x, y), 0xFFFF00u) << "not the pleasure craft's yellow swatch";
    ASSERT_TRUE(XDoTool(d, swatch) && XDoTool(d, {"click", "1"}));
    const WindowBox picker = FindWindow(d, "Choose colour", scratch);
    ASSERT_FALSE(picker.id.empty()) << "no colour dialog\n" << VisibleWindowNames(d, scratch);
    std::this_thread::sleep_for(500ms);
    ASSERT_TRUE(XDoTool(d, {"mousemove", std::to_string(picker.x + 419), std::to_string(picker.y + 213)}) &&
                XDoTool(d, {"click", "1"}));
    std::this_thread::sleep_for(300ms);
    ASSERT_TRUE(XDoTool(d, {"mousemove", std::to_string(picker.x + 600), std::to_string(picker.y + 275)}) &&
                XDoTool(d, {"click", "1"}));
    ASSERT_TRUE(WaitUntilGone(d, "^Choose colour$", scratch));
    std::this_thread::sleep_for(500ms);

    const std::string stored = IniValue(ReadFile(data_ / "Config" / "Config.ini"), "AIS", "ColorAisPleasure");
    ASSERT_FALSE(stored.empty()) << "no colour written";
    const unsigned bgr = unsigned(std::stoul(stored));
    ASSERT_NE(bgr, 0xFFFFu) << "the palette click chose nothing";
    const unsigned rgb = (bgr & 0xFF) << 16 | (bgr & 0xFF00) | (bgr >> 16 & 0xFF);
    const Picture chosen = SettledScreenshot(d, scratch / "chosen.ppm");
    ASSERT_TRUE(chosen.Valid());
    EXPECT_EQ(chosen.At(x, y), rgb) << std::hex << "the page moved: 0x" << chosen.At(x, y);
    // The fishing swatch above it stayed where it was.
    EXPECT_EQ(chosen.At(x, y - options.height * 38 / 306), scrolled.At(x, y - options.height * 38 / 306));
    ASSERT_TRUE(CloseOptionsDialog(d, options));
    EXPECT_EQ(Terminate(pid), 0) << Output();
}

} // namespace
