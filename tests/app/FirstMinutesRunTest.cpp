// What a newcomer meets in the first minutes, on the program itself: the
// first window's size and place, the first frame of a later start without
// any input, the scale bar's value beside the left bar, maximising without
// a window manager, the session ending over a box, and Escape on the
// shortcut list.
#include "ProgramRunFixture.h"
#include "shellstate/ShellState.h"
#include "support/ShellCommand.h"

namespace {

using namespace programrun;
using namespace std::chrono_literals;

// The DIP factor the program reads from the toolkit: the fixture's display
// has no GDK_SCALE, so one device pixel per DIP.
constexpr int kScale = 1;

// The main window: the largest visible window titled "Corvane" (message
// boxes carry the title too); an empty id when none shows.
WindowBox MainWindowBox(const std::string& display, const std::filesystem::path& scratch)
{
    WindowBox best;
    for (const std::string& id : WindowIds(display, "^Corvane$", scratch))
        if (const WindowBox box = WindowGeometry(display, id, scratch); box.width * box.height > best.width * best.height)
            best = box;
    return best;
}

// Return on the visible box `id`, given the keyboard first (there is no
// window manager to raise and focus it).
bool Answer(const std::string& display, const std::string& id)
{
    return XDoTool(display, {"windowraise", id}) && XDoTool(display, {"windowfocus", "--sync", id}) &&
           XDoTool(display, {"key", "Return"});
}

// The default sea as the screen shows it (0xRRGGBB).
uint32_t SeaColour(const std::string& config)
{
    const std::string stored = IniValue(config, "Gshhs", "ColorSea");
    const uint32_t ref = stored.empty() ? 16773343u : uint32_t(std::stoul(stored));  // 0x00BBGGRR
    return ((ref & 0xFF) << 16) | (ref & 0xFF00) | ((ref >> 16) & 0xFF);
}

class FirstMinutes : public ProgramRun {
protected:
    void SetUp() override
    {
        ProgramRun::SetUp();
        if (!ToolExists("xdotool"))
            GTEST_SKIP() << "xdotool is not installed";
    }
    // The rows of the scale bar's text, above its line and ticks (the 9 DIP
    // over the status strip), in a window whose client bottom is at screen
    // row `bottom`.
    static std::pair<int, int> ScaleTextRows(int bottom)
    {
        const int m = bottom - int(StatusStripHeight) * kScale;
        return {m - 19 * kScale, m - 9 * kScale};
    }
};

TEST_F(FirstMinutes, TheFirstWindowHasItsSizeCentredAndALaterStartDrawsWithoutInput)
{
    const std::string& d = display_.Name();
    const std::filesystem::path scratch = home_.path();
    pid_t pid = Start();
    ASSERT_GT(pid, 0);
    ASSERT_TRUE(WaitForLogLine(log_, "Loop", pid)) << Output();

    // 1400 x 900 DIP, centred on the 1600 x 1000 screen.
    const WindowBox main = MainWindowBox(d, scratch);
    ASSERT_FALSE(main.id.empty()) << VisibleWindowNames(d, scratch);
    EXPECT_EQ(main.width, 1400 * kScale);
    EXPECT_EQ(main.height, 900 * kScale);
    EXPECT_EQ(main.x, (1600 - main.width) / 2);
    EXPECT_EQ(main.y, (1000 - main.height) / 2);

    // The scale bar's value, a number and its unit, at the map's foot.
    const Picture shot = SettledScreenshot(d, scratch / "first.ppm");
    ASSERT_TRUE(shot.Valid());
    const auto [top, bottom] = ScaleTextRows(main.y + main.height);
    const auto [left, right] = DarkTextExtent(shot, main.x, main.x + 200, top, bottom);
    EXPECT_GE(right - left, int(StripTextWidth("0 NM") * 0.9f)) << "no scale value at " << left << ".." << right;

    // The boxes of a first run answered (a missing coastline level's notice
    // opens over the disclaimer), then the session ends.
    for (int i = 0; i < 20; ++i) {
        std::string box;
        for (const std::string& id : WindowIds(d, "^(Corvane|Disclaimer|Help)$", scratch))
            if (id != main.id)
                box = id;
        if (box.empty())
            break;
        ASSERT_TRUE(Answer(d, box));
        std::this_thread::sleep_for(400ms);
    }
    ASSERT_EQ(::kill(pid, SIGTERM), 0);
    ASSERT_EQ(WaitFor(pid, 10000ms), 0) << Output();
    const std::string config = ReadFile(data_ / "Config" / "Config.ini");
    ASSERT_EQ(IniValue(config, "Version", "FirstOpening"), "0") << "the disclaimer was not accepted";

    // The second start draws the map as soon as its window shows, though
    // nothing moves the pointer or presses a key.
    pid = Start();
    ASSERT_GT(pid, 0);
    WindowBox second;
    for (int i = 0; i < 400 && second.width < 1000; ++i) {
        std::this_thread::sleep_for(50ms);
        second = MainWindowBox(d, scratch);
    }
    ASSERT_GE(second.width, 1000) << Output();
    const auto shown = std::chrono::steady_clock::now();
    const uint32_t sea = SeaColour(config);
    bool drawn = false;
    while (!drawn && std::chrono::steady_clock::now() - shown < 2s) {
        const Picture now = Screenshot(d, scratch / "second.ppm");
        drawn = now.Valid() && now.At(second.x + 600, second.y + 300) == sea;
    }
    EXPECT_TRUE(drawn) << "no map 2 s after the window showed";
    ASSERT_EQ(::kill(pid, SIGTERM), 0);
    EXPECT_EQ(WaitFor(pid, 10000ms), 0) << Output();
}

// A window of the smallest size: the left bar reaches down to the status
// strip, and the scale bar's value is drawn right of it. The maximise
// button fills the screen (there is no window manager, so no panel) and
// brings the window back.
TEST_F(FirstMinutes, AShortWindowShowsTheScaleValueAndMaximisesToTheScreen)
{
    ProvideLaterRun("[Windows]\nX=100\nY=60\nWidth=1140\nHeight=768\nBorderless=1\n");
    const std::string& d = display_.Name();
    const std::filesystem::path scratch = home_.path();
    const pid_t pid = StartToLoop();
    ASSERT_GT(pid, 0) << Output();

    const Picture shot = SettledScreenshot(d, scratch / "short.ppm");
    ASSERT_TRUE(shot.Valid());
    const uint32_t sea = SeaColour("");
    // The left bar's right edge: the first sea pixel right of the window's
    // left edge, half way down.
    int barRight = 100;
    while (barRight < 300 && shot.At(barRight, 60 + 400) != sea)
        ++barRight;
    ASSERT_LT(barRight, 300);
    const auto [top, bottom] = ScaleTextRows(60 + 768);
    const auto [left, right] = DarkTextExtent(shot, barRight, barRight + 200, top, bottom);
    EXPECT_GE(right - left, int(StripTextWidth("0 NM") * 0.9f))
        << "the scale value is under the left bar (right of it: " << left << ".." << right << ")";

    // The middle caption button, 80 to 40 DIP from the right edge.
    const ClientPointer pointer{d};
    ASSERT_TRUE(pointer.Click(1140 - 60, 13));
    // The main window once it is `width` wide (or after five seconds).
    const auto windowOfWidth = [&](int width) {
        WindowBox box;
        for (int i = 0; i < 50 && box.width != width; ++i) {
            std::this_thread::sleep_for(100ms);
            box = MainWindowBox(d, scratch);
        }
        return box;
    };
    const WindowBox filled = windowOfWidth(1600);
    EXPECT_EQ(filled.x, 0);
    EXPECT_EQ(filled.y, 0);
    EXPECT_EQ(filled.width, 1600);
    EXPECT_EQ(filled.height, 1000);

    ASSERT_TRUE(XDoTool(d, {"mousemove", "1540", "13"}) && XDoTool(d, {"click", "1"}));
    const WindowBox back = windowOfWidth(1140);
    EXPECT_EQ(back.x, 100);
    EXPECT_EQ(back.y, 60);
    EXPECT_EQ(back.width, 1140);
    EXPECT_EQ(back.height, 768);

    ASSERT_EQ(::kill(pid, SIGTERM), 0);
    EXPECT_EQ(WaitFor(pid, 10000ms), 0) << Output();
}

// The session ends (SIGTERM) while the disclaimer waits, as the toolkit's
// message box or as the program's own dialog: the box goes and the program
// ends within three seconds, still a first run for the next start.
TEST_F(FirstMinutes, TheSessionEndingOverTheDisclaimerEndsTheProgram)
{
    struct Case {
        const char* define;
        const char* title;
    };
    for (const Case c : {Case{"", "Disclaimer"}, Case{"[Define]\nMSGBOX_CORVANE=1\n", "Disclaimer"}}) {
        SCOPED_TRACE(c.define);
        std::filesystem::remove_all(data_);
        ProvideRunFolder(c.define);
        std::ofstream(data_ / "Config" / "Config.ini") << "[Version]\nFirstOpening=1\nLog=1\n" << WindowKeys();
        const pid_t pid = Start();
        ASSERT_GT(pid, 0);
        ASSERT_TRUE(WaitForLogLine(log_, "Loop", pid)) << Output();
        ASSERT_FALSE(FindWindow(display_.Name(), c.title, home_.path()).id.empty())
            << VisibleWindowNames(display_.Name(), home_.path());
        ASSERT_EQ(::kill(pid, SIGTERM), 0);
        EXPECT_EQ(WaitFor(pid, 3000ms), 0) << Output();
        Stop(pid);
        EXPECT_EQ(IniValue(ReadFile(data_ / "Config" / "Config.ini"), "Version", "FirstOpening"), "1");
    }
}

// A page of the options dialog looks the same whether it is chosen by its
// tab or is the page the dialog opens on the next time: the races page of
// the Boat category, chosen, then shown again after Escape and Tab.
TEST_F(FirstMinutes, AnOptionsPageLaysOutTheSameAtEveryOpening)
{
    ProvideLaterRun(WindowKeys("Borderless=1\n"));
    const std::string& d = display_.Name();
    const std::filesystem::path scratch = home_.path();
    const pid_t pid = StartToLoop();
    ASSERT_GT(pid, 0) << Output();

    const auto pageArea = [&](const WindowBox& w, const char* file) {
        XDoTool(d, {"mousemove", "1590", "990"});  // no hover
        std::this_thread::sleep_for(500ms);
        return SettledScreenshot(d, scratch / file);
    };
    WindowBox dialog = OptionsFromMap(d, scratch);
    ASSERT_FALSE(dialog.id.empty()) << VisibleWindowNames(d, scratch);
    std::this_thread::sleep_for(500ms);
    ASSERT_TRUE(XDoTool(d, OptionsDialogPoint(dialog, 39, 165)) && XDoTool(d, {"click", "1"}));  // Boat
    std::this_thread::sleep_for(500ms);
    ASSERT_TRUE(XDoTool(d, OptionsDialogPoint(dialog, 433, 16)) && XDoTool(d, {"click", "1"}));  // Races
    std::this_thread::sleep_for(500ms);
    const Picture chosen = pageArea(dialog, "chosen.ppm");

    ASSERT_TRUE(XDoTool(d, {"windowfocus", "--sync", dialog.id}) && XDoTool(d, {"key", "Escape"}));
    for (int i = 0; i < 50 && !WindowIds(d, "^Options$", scratch).empty(); ++i)
        std::this_thread::sleep_for(100ms);
    dialog = OptionsFromMap(d, scratch);
    ASSERT_FALSE(dialog.id.empty());
    std::this_thread::sleep_for(500ms);
    const Picture reopened = pageArea(dialog, "reopened.ppm");
    ASSERT_TRUE(chosen.Valid() && reopened.Valid());
    // The page area right of the category pictures, above the buttons.
    const int left = dialog.x + dialog.width * 79 / 567, right = dialog.x + dialog.width * 559 / 567;
    const int top = dialog.y + dialog.height * 25 / 306, bottom = dialog.y + dialog.height * 280 / 306;
    EXPECT_EQ(Differing(chosen, reopened, left, top, right, bottom), 0);

    ASSERT_EQ(::kill(pid, SIGTERM), 0);
    EXPECT_EQ(WaitFor(pid, 10000ms), 0) << Output();
}

// H opens the shortcut list and Escape closes it again.
TEST_F(FirstMinutes, EscapeClosesTheShortcutList)
{
    ProvideLaterRun(WindowKeys("Borderless=1\n"));
    const std::string& d = display_.Name();
    const pid_t pid = StartToLoop();
    ASSERT_GT(pid, 0) << Output();
    ASSERT_TRUE(XDoTool(d, {"mousemove", "700", "460"}) && XDoTool(d, {"key", "h"}));
    const WindowBox list = FindWindow(d, "Keyboard shortcuts", home_.path());
    ASSERT_FALSE(list.id.empty()) << VisibleWindowNames(d, home_.path());
    ASSERT_TRUE(XDoTool(d, {"windowfocus", "--sync", list.id}) && XDoTool(d, {"key", "Escape"}));
    bool gone = false;
    for (int i = 0; i < 50 && !gone; ++i) {
        std::this_thread::sleep_for(100ms);
        gone = WindowIds(d, "^Keyboard shortcuts$", home_.path()).empty();
    }
    EXPECT_TRUE(gone) << "the shortcut list stayed open";
    ASSERT_EQ(::kill(pid, SIGTERM), 0);
    EXPECT_EQ(WaitFor(pid, 10000ms), 0) << Output();
}

} // namespace
