// What a newcomer meets in the first minutes, on the program itself: the
// first window's size and place at the desktop's scale, the first frame of
// a later start without any input, the scale bar's value beside the left
// bar, maximising without a window manager and the placement kept for the
// next start, the session ending over a box, an options page that lays out
// the same at every opening, and Escape on the shortcut list.
#include "ProgramRunFixture.h"
#include "shellstate/ShellState.h"
#include "support/ShellCommand.h"

namespace {

using namespace programrun;
using namespace std::chrono_literals;

// The screen as the toolkit gives it to a program with this environment:
// the scale factor of its first monitor (the program's DIP factor) and the
// screen's size in device pixels, asked of GDK by Debian's Python; zeros
// when it cannot tell.
struct ToolkitScreen {
    int scale = 0, width = 0, height = 0;
};

ToolkitScreen AskToolkitScreen(const std::vector<std::string>& environment, const std::filesystem::path& scratch)
{
    const std::filesystem::path answer = scratch / "toolkit-screen.txt";
    std::filesystem::remove(answer);
    const pid_t pid = Spawn({"/usr/bin/python3", "-c",
                             "import gi\n"
                             "gi.require_version('Gdk', '3.0')\n"
                             "from gi.repository import Gdk\n"
                             "d = Gdk.Display.get_default()\n"
                             "m = d.get_monitor(0)\n"
                             "g = m.get_geometry()\n"
                             "s = m.get_scale_factor()\n"
                             "print(s, g.width * s, g.height * s)\n"},
                            environment, nullptr, answer.c_str());
    ToolkitScreen screen;
    if (pid > 0 && WaitFor(pid, 20000ms) == 0)
        std::istringstream(ReadFile(answer)) >> screen.scale >> screen.width >> screen.height;
    return screen;
}

// The first window's place and size: 1400 x 900 DIPs centred on the
// screen, then held inside it.
WindowBox FirstWindowPlacement(const ToolkitScreen& screen)
{
    WindowBox box;
    box.width = 1400 * screen.scale;
    box.height = 900 * screen.scale;
    box.x = std::max(0, (screen.width - box.width) / 2);
    box.y = std::max(0, (screen.height - box.height) / 2);
    box.width = std::min(box.width, screen.width);
    box.height = std::min(box.height, screen.height);
    box.x = std::min(box.x, screen.width - box.width);
    box.y = std::min(box.y, screen.height - box.height);
    return box;
}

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

// The options dialog's page area of a screenshot: right of the category
// pictures, below the tabs (and the focus mark of the chosen one), above
// the buttons.
Picture PageArea(const WindowBox& dialog, const Picture& shot)
{
    const int left = dialog.x + dialog.width * 79 / 567, right = dialog.x + dialog.width * 559 / 567;
    const int top = dialog.y + dialog.height * 30 / 306, bottom = dialog.y + dialog.height * 280 / 306;
    Picture area;
    if (!shot.Valid() || left < 0 || top < 0 || right > shot.width || bottom > shot.height)
        return area;
    area.width = right - left;
    area.height = bottom - top;
    for (int y = top; y < bottom; ++y)
        area.rgb.append(shot.rgb, (std::size_t(y) * shot.width + left) * 3, std::size_t(area.width) * 3);
    return area;
}

// Pixels that differ between two page areas; all of them when the sizes differ.
constexpr int kFewPixels = 100;
int PageDifference(const Picture& a, const Picture& b)
{
    if (!a.Valid() || a.width != b.width || a.height != b.height)
        return std::max(a.width * a.height, 1);
    return Differing(a, b, 0, 0, a.width, a.height);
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
    // row `bottom`, `scale` device pixels per DIP.
    static std::pair<int, int> ScaleTextRows(int bottom, int scale = 1)
    {
        const int m = bottom - int(StatusStripHeight) * scale;
        return {m - 19 * scale, m - 9 * scale};
    }
    // The main window once it is `width` wide (or after five seconds), on
    // the fixture's display or on `display`.
    WindowBox MainWindowOfWidth(int width, const std::string& display = "")
    {
        WindowBox box;
        for (int i = 0; i < 50 && box.width != width; ++i) {
            std::this_thread::sleep_for(100ms);
            box = MainWindowBox(display.empty() ? display_.Name() : display, home_.path());
        }
        return box;
    }
    // Tab on the map opens the options dialog: the main window given the
    // keyboard first, as a window manager gives it to a new window and back
    // when a dialog closes. Its box, empty when it did not open.
    WindowBox OptionsWithFocus()
    {
        const std::string& d = display_.Name();
        for (int attempt = 0; attempt < 3; ++attempt) {
            const WindowBox main = MainWindowBox(d, home_.path());
            XDoTool(d, {"windowfocus", "--sync", main.id});
            if (const WindowBox dialog = OptionsFromMap(d, home_.path()); !dialog.id.empty())
                return dialog;
        }
        return {};
    }
};

TEST_F(FirstMinutes, TheFirstWindowHasItsSizeCentredAndALaterStartDrawsWithoutInput)
{
    const std::string& d = display_.Name();
    const std::filesystem::path scratch = home_.path();
    const ToolkitScreen screen = AskToolkitScreen(ProgramEnvironment(), scratch);
    ASSERT_GT(screen.scale, 0) << "GDK gave no scale factor";
    pid_t pid = Start();
    ASSERT_GT(pid, 0);
    ASSERT_TRUE(WaitForLogLine(log_, "Loop", pid)) << Output();

    // 1400 x 900 DIP, centred on the screen.
    const WindowBox main = MainWindowBox(d, scratch);
    ASSERT_FALSE(main.id.empty()) << VisibleWindowNames(d, scratch);
    const WindowBox expected = FirstWindowPlacement(screen);
    EXPECT_EQ(main.width, expected.width);
    EXPECT_EQ(main.height, expected.height);
    EXPECT_EQ(main.x, expected.x);
    EXPECT_EQ(main.y, expected.y);

    // The scale bar's value, a number and its unit, at the map's foot.
    const Picture shot = SettledScreenshot(d, scratch / "first.ppm");
    ASSERT_TRUE(shot.Valid());
    const auto [top, bottom] = ScaleTextRows(main.y + main.height, screen.scale);
    const auto [left, right] = DarkTextExtent(shot, main.x, main.x + 200 * screen.scale, top, bottom);
    EXPECT_GE(right - left, int(StripTextWidth("0 NM") * 0.9f * screen.scale))
        << "no scale value at " << left << ".." << right;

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
    const WindowBox filled = MainWindowOfWidth(1600);
    EXPECT_EQ(filled.x, 0);
    EXPECT_EQ(filled.y, 0);
    EXPECT_EQ(filled.width, 1600);
    EXPECT_EQ(filled.height, 1000);

    ASSERT_TRUE(XDoTool(d, {"mousemove", "1540", "13"}) && XDoTool(d, {"click", "1"}));
    const WindowBox back = MainWindowOfWidth(1140);
    EXPECT_EQ(back.x, 100);
    EXPECT_EQ(back.y, 60);
    EXPECT_EQ(back.width, 1140);
    EXPECT_EQ(back.height, 768);

    ASSERT_EQ(::kill(pid, SIGTERM), 0);
    EXPECT_EQ(WaitFor(pid, 10000ms), 0) << Output();
}

// A first run on a desktop of twice the DPI (the toolkit's scale 2) on a
// screen of 3200 x 2000: the window is 1400 x 900 DIPs in device pixels,
// centred.
TEST_F(FirstMinutes, AFirstRunAtTwiceTheDpiScalesItsWindow)
{
    const VirtualDisplay large("3200x2000x24");
    ASSERT_FALSE(large.Name().empty()) << "Xvfb did not start";
    const std::filesystem::path scratch = home_.path();
    const std::vector<std::string> doubled = {"DISPLAY=" + large.Name(), "GDK_SCALE=2"};
    const ToolkitScreen screen = AskToolkitScreen(ProgramEnvironment(doubled), scratch);
    ASSERT_EQ(screen.scale, 2) << "GDK did not take GDK_SCALE";
    const pid_t pid = Start(doubled);
    ASSERT_GT(pid, 0);
    ASSERT_TRUE(WaitForLogLine(log_, "Loop", pid)) << Output();
    const WindowBox expected = FirstWindowPlacement(screen);
    const WindowBox main = MainWindowOfWidth(expected.width, large.Name());
    EXPECT_EQ(main.width, expected.width);
    EXPECT_EQ(main.height, expected.height);
    EXPECT_EQ(main.x, expected.x);
    EXPECT_EQ(main.y, expected.y);
    ASSERT_EQ(::kill(pid, SIGTERM), 0);
    EXPECT_EQ(WaitFor(pid, 10000ms), 0) << Output();
}

// Quitting while the window fills the screen: the next start shows the
// window where it was before, at its size, and its middle caption button,
// placed from that width, fills the screen again.
TEST_F(FirstMinutes, QuittingWhileFilledKeepsThePlacementForTheNextStart)
{
    ProvideLaterRun("[Windows]\nX=100\nY=60\nWidth=1140\nHeight=768\nBorderless=1\n");
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run == 0 ? "first start" : "second start");
        const pid_t pid = StartToLoop();
        ASSERT_GT(pid, 0) << Output();
        const WindowBox start = MainWindowOfWidth(1140);
        EXPECT_EQ(start.x, 100);
        EXPECT_EQ(start.y, 60);
        EXPECT_EQ(start.width, 1140);
        EXPECT_EQ(start.height, 768);
        ASSERT_TRUE(ClientPointer{display_.Name()}.Click(1140 - 60, 13));
        EXPECT_EQ(MainWindowOfWidth(1600).height, 1000) << "the screen was not filled";
        ASSERT_EQ(::kill(pid, SIGTERM), 0);
        ASSERT_EQ(WaitFor(pid, 10000ms), 0) << Output();
        const std::string config = ReadFile(data_ / "Config" / "Config.ini");
        EXPECT_EQ(IniValue(config, "Windows", "X"), "100");
        EXPECT_EQ(IniValue(config, "Windows", "Y"), "60");
        EXPECT_EQ(IniValue(config, "Windows", "Width"), "1140");
        EXPECT_EQ(IniValue(config, "Windows", "Height"), "768");
    }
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

// A box queued at the start (a missing coastline level's notice) opens
// over the disclaimer of a first run: once it is answered the disclaimer
// is on top again, over the main window, and its Yes is what a click there
// presses. No window manager restacks anything, and nothing is raised by
// the test.
TEST_F(FirstMinutes, ABoxQueuedAtTheStartLeavesTheDisclaimerOnTop)
{
    const std::string& d = display_.Name();
    const std::filesystem::path scratch = home_.path();
    const pid_t pid = Start();
    ASSERT_GT(pid, 0);
    ASSERT_TRUE(WaitForLogLine(log_, "Loop", pid)) << Output();
    const WindowBox disclaimer = FindWindow(d, "Disclaimer", scratch);
    ASSERT_FALSE(disclaimer.id.empty()) << VisibleWindowNames(d, scratch);
    // The notice: the smallest visible "Corvane" window of a box's size.
    WindowBox notice;
    for (int i = 0; i < 100 && notice.id.empty(); ++i) {
        for (const std::string& id : WindowIds(d, "^Corvane$", scratch))
            if (const WindowBox box = WindowGeometry(d, id, scratch); box.width > 100 && box.width < 1000)
                notice = box;
        if (notice.id.empty())
            std::this_thread::sleep_for(100ms);
    }
    ASSERT_FALSE(notice.id.empty()) << "no coastline notice; " << VisibleWindowNames(d, scratch);
    std::this_thread::sleep_for(500ms);
    ASSERT_TRUE(XDoTool(d, {"mousemove", std::to_string(notice.x + notice.width / 2),
                            std::to_string(notice.y + notice.height - 12)}));
    std::this_thread::sleep_for(200ms);
    ASSERT_TRUE(XDoTool(d, {"click", "1"}));
    bool answered = false;
    for (int i = 0; i < 50 && !answered; ++i) {
        const std::vector<std::string> ids = WindowIds(d, "^Corvane$", scratch);
        answered = std::find(ids.begin(), ids.end(), notice.id) == ids.end();
        if (!answered)
            std::this_thread::sleep_for(100ms);
    }
    ASSERT_TRUE(answered) << "the notice stayed; " << VisibleWindowNames(d, scratch);

    // The disclaimer's face on the screen, not the map's sea under it.
    const uint32_t sea = SeaColour(ReadFile(data_ / "Config" / "Config.ini"));
    const Picture shot = SettledScreenshot(d, scratch / "disclaimer.ppm");
    ASSERT_TRUE(shot.Valid());
    int seaPixels = 0, pixels = 0;
    for (int y = disclaimer.y + 5; y < disclaimer.y + disclaimer.height - 5; ++y)
        for (int x = disclaimer.x + 5; x < disclaimer.x + disclaimer.width - 5; ++x, ++pixels)
            seaPixels += shot.At(x, y) == sea;
    ASSERT_GT(pixels, 0);
    EXPECT_LT(seaPixels, pixels / 20) << seaPixels << " of " << pixels << " pixels show the map's sea";

    // Yes, the right-hand button at its foot, accepts.
    ASSERT_TRUE(XDoTool(d, {"mousemove", std::to_string(disclaimer.x + disclaimer.width * 3 / 4),
                            std::to_string(disclaimer.y + disclaimer.height - 12)}));
    std::this_thread::sleep_for(200ms);
    ASSERT_TRUE(XDoTool(d, {"click", "1"}));
    EXPECT_TRUE(WaitUntilGone(d, "^Disclaimer$", scratch)) << "the click did not reach the disclaimer";
    const WindowBox help = FindWindow(d, "Help", scratch);
    ASSERT_FALSE(help.id.empty()) << VisibleWindowNames(d, scratch);
    ASSERT_TRUE(Answer(d, help.id));
    ASSERT_EQ(::kill(pid, SIGTERM), 0);
    ASSERT_EQ(WaitFor(pid, 10000ms), 0) << Output();
    EXPECT_EQ(IniValue(ReadFile(data_ / "Config" / "Config.ini"), "Version", "FirstOpening"), "0");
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

    const auto pageArea = [&](const char* file) {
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
    const Picture chosen = pageArea("chosen.ppm");

    ASSERT_TRUE(XDoTool(d, {"windowfocus", "--sync", dialog.id}) && XDoTool(d, {"key", "Escape"}));
    for (int i = 0; i < 50 && !WindowIds(d, "^Options$", scratch).empty(); ++i)
        std::this_thread::sleep_for(100ms);
    dialog = OptionsFromMap(d, scratch);
    ASSERT_FALSE(dialog.id.empty());
    std::this_thread::sleep_for(500ms);
    const Picture reopened = pageArea("reopened.ppm");
    ASSERT_TRUE(chosen.Valid() && reopened.Valid());
    EXPECT_EQ(PageDifference(PageArea(dialog, chosen), PageArea(dialog, reopened)), 0);

    ASSERT_EQ(::kill(pid, SIGTERM), 0);
    EXPECT_EQ(WaitFor(pid, 10000ms), 0) << Output();
}

// The vector chart page, chosen by its tab in two runs and shown again at
// the next opening of the dialog: its controls are where they were, and
// the first picture of it after the click is already the final one (a
// page laid out again after it shows moves a control under a click).
TEST_F(FirstMinutes, TheVectorChartPageLaysOutTheSameInEveryRun)
{
    ProvideLaterRun(WindowKeys("Borderless=1\n"));
    const std::string& d = display_.Name();
    const std::filesystem::path scratch = home_.path();
    Picture first;  // the page as the first run shows it
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run == 0 ? "first run" : "second run");
        const pid_t pid = StartToLoop();
        ASSERT_GT(pid, 0) << Output();
        WindowBox dialog = OptionsWithFocus();
        ASSERT_FALSE(dialog.id.empty()) << VisibleWindowNames(d, scratch);
        // The Chart picture: its first page, the coastlines.
        ASSERT_TRUE(XDoTool(d, OptionsDialogPoint(dialog, 39, 213)) && XDoTool(d, {"click", "1"}) &&
                    XDoTool(d, {"mousemove", "1590", "990"}));
        const Picture coastlines = PageArea(dialog, SettledScreenshot(d, scratch / "coastlines.ppm"));
        ASSERT_TRUE(XDoTool(d, OptionsDialogPoint(dialog, 168, 16)) && XDoTool(d, {"click", "1"}) &&
                    XDoTool(d, {"mousemove", "1590", "990"}));
        // The first picture of the page (the first screenshot that shows
        // another page).
        Picture shown;
        for (int i = 0; i < 100 && !(shown.Valid() && PageDifference(shown, coastlines) > kFewPixels); ++i)
            shown = PageArea(dialog, Screenshot(d, scratch / "shown.ppm"));
        ASSERT_GT(PageDifference(shown, coastlines), kFewPixels) << "the page did not change";
        // A page laid out again differs in thousands of pixels; the theme's
        // fades (a scroll bar's) in a few.
        const Picture settled = PageArea(dialog, SettledScreenshot(d, scratch / "settled.ppm"));
        EXPECT_LT(PageDifference(shown, settled), kFewPixels) << "the page moved after it showed";
        if (run == 0)
            first = settled;
        else
            EXPECT_LT(PageDifference(first, settled), kFewPixels) << "another layout than in the first run";

        // Escape, and Tab opens the dialog on the page again.
        ASSERT_TRUE(XDoTool(d, {"windowfocus", "--sync", dialog.id}) && XDoTool(d, {"key", "Escape"}));
        for (int i = 0; i < 50 && !WindowIds(d, "^Options$", scratch).empty(); ++i)
            std::this_thread::sleep_for(100ms);
        dialog = OptionsWithFocus();
        ASSERT_FALSE(dialog.id.empty()) << VisibleWindowNames(d, scratch);
        ASSERT_TRUE(XDoTool(d, {"mousemove", "1590", "990"}));
        EXPECT_LT(PageDifference(first, PageArea(dialog, SettledScreenshot(d, scratch / "reopened.ppm"))), kFewPixels)
            << "another layout at the next opening";
        ASSERT_EQ(::kill(pid, SIGTERM), 0);
        ASSERT_EQ(WaitFor(pid, 10000ms), 0) << Output();
    }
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
