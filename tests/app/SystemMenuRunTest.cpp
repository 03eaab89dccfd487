// The program run in a framed window: Alt+Space shows the window's system
// menu with its About item at the top-left of the map, in the language of
// the moment (F8 with [Define] SWITCH_FR_ENG turns English into French and
// the item's longer French text widens the menu), and the item opens the
// About window.
#include "ProgramRunFixture.h"

#include "support/ShellCommand.h"

namespace {

using namespace programrun;
using namespace std::chrono_literals;

// The right end of what differs between the pictures along the rows of the
// menu's first item, from the window's corner at (100, 60).
int MenuRight(const Picture& before, const Picture& menu)
{
    int right = -1;
    for (int y = 64; y < 80; ++y)
        for (int x = 100; x < 900; ++x)
            if (before.At(x, y) != menu.At(x, y))
                right = std::max(right, x);
    return right;
}

TEST_F(ProgramRun, TheSystemMenuHoldsTheAboutItemInTheCurrentLanguage)
{
    if (!ToolExists("xdotool"))
        GTEST_SKIP() << "xdotool is not installed";
    ProvideLaterRun(WindowKeys("Borderless=0\nLanguage=English\n"), "[Define]\nSWITCH_FR_ENG=1\n");
    const pid_t pid = StartToLoop();
    ASSERT_GT(pid, 0) << Output();
    const std::string& d = display_.Name();
    const std::filesystem::path& scratch = home_.path();
    const ClientPointer pointer{d};
    ASSERT_TRUE(pointer.Move(600, 400));

    // The menu's width in each language, the map unchanged under it.
    auto menuRight = [&](const char* name) {
        const Picture before = SettledScreenshot(d, scratch / (std::string(name) + "-before.ppm"));
        XDoTool(d, {"key", "alt+space"});
        std::this_thread::sleep_for(500ms);
        const Picture menu = SettledScreenshot(d, scratch / (std::string(name) + "-menu.ppm"));
        return before.Valid() && menu.Valid() ? MenuRight(before, menu) : -1;
    };
    const int english = menuRight("english");
    EXPECT_GT(english, 150) << "no system menu";
    XDoTool(d, {"key", "Escape"});
    std::this_thread::sleep_for(300ms);
    ASSERT_TRUE(XDoTool(d, {"key", "F8"}));
    std::this_thread::sleep_for(500ms);
    const int french = menuRight("french");
    EXPECT_GT(french, english + 10) << "the item kept its English text";

    // The item opens the About window.
    XDoTool(d, {"key", "--delay", "100", "Down", "Return"});
    const WindowBox about = FindWindow(d, "About Corvane", scratch);
    EXPECT_FALSE(about.id.empty()) << VisibleWindowNames(d, scratch);
    ::kill(pid, SIGTERM);
    EXPECT_EQ(WaitFor(pid, 20000ms), 0) << Output();
    Stop(pid);
}

}  // namespace
