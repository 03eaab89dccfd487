// The sail-set editor in the running program, driven by xdotool on a
// virtual display: Tab, Boat, and the sails' Edit button at the foot of the
// page end the options dialog and show the sail-set view in place of the
// map; its "Add a sail" box adds a sail that Save writes to the set's file.
#include "ProgramRunFixture.h"
#include "support/ShellCommand.h"

namespace {

using namespace programrun;

bool Blue(uint32_t c) { return c == 0x0000FF; }
bool Magenta(uint32_t c) { return c == 0xFF00FF; }

class SailSetViewRun : public ProgramRun {
protected:
    // The window's pixels (at (100, 60), 1200 x 800) that pass a test.
    template <class Test>
    int InWindow(const Picture& shot, Test test)
    {
        return Count(shot, 100, 60, 1300, 860, test);
    }
    // The screen point (x, y) clicked, each step given time to draw.
    bool ClickAt(int x, int y)
    {
        const bool done = XDoTool(display_.Name(), {"mousemove", std::to_string(x), std::to_string(y)}) &&
                          XDoTool(display_.Name(), {"click", "1"});
        std::this_thread::sleep_for(800ms);
        return done;
    }
    // Tab, Boat, the page scrolled to its foot (over no control) and the
    // sails' Edit button there.
    bool EditSails()
    {
        const std::string& d = display_.Name();
        const WindowBox options = OnBoatPage(d, 700, 460, 0, {}, home_.path());
        if (options.id.empty())
            return false;
        XDoTool(d, OptionsDialogPoint(options, 500, 200));
        for (int i = 0; i < 30; ++i)
            XDoTool(d, {"click", "5"});
        std::this_thread::sleep_for(500ms);
        XDoTool(d, OptionsDialogPoint(options, 114, 254));
        XDoTool(d, {"click", "1"});
        std::this_thread::sleep_for(1000ms);
        return FindWindow(d, "Options", home_.path()).id.empty();
    }
};

TEST_F(SailSetViewRun, TheSailsEditButtonShowsTheSailSetViewAndASailIsAdded)
{
    if (!ToolExists("xdotool"))
        GTEST_SKIP() << "xdotool is not installed";
    ProvideLaterRun(WindowKeys("[BoatData]\nLon=5\nLat=43\n"));
    const pid_t pid = StartToLoop();
    ASSERT_GT(pid, 0) << Output();
    const std::string& d = display_.Name();
    const Picture map = SettledScreenshot(d, home_.path() / "map.ppm");
    ASSERT_TRUE(map.Valid());
    EXPECT_EQ(InWindow(map, Blue), 0);
    ASSERT_TRUE(EditSails()) << "the options dialog is still open\n" << Output();
    // The sail sectors of the shipped set: the blue and magenta sails.
    const Picture view = SettledScreenshot(d, home_.path() / "view.ppm");
    ASSERT_TRUE(view.Valid());
    EXPECT_GT(InWindow(view, Blue), 20000) << "no sail-set view";
    EXPECT_GT(InWindow(view, Magenta), 5000) << "no sail-set view";

    ASSERT_TRUE(ClickAt(1199, 265));  // "Add a sail"
    const WindowBox box = FindWindow(d, "Add a sail", home_.path());
    ASSERT_FALSE(box.id.empty()) << Output();
    XDoTool(d, {"type", "--delay", "50", "Genoa"});
    std::this_thread::sleep_for(300ms);
    XDoTool(d, {"key", "Return"});
    std::this_thread::sleep_for(800ms);
    EXPECT_TRUE(FindWindow(d, "Add a sail", home_.path()).id.empty()) << "the box is still open";
    const std::filesystem::path file = data_ / "Sails" / "First 31.7.sail";
    EXPECT_EQ(ReadFile(file).find("Genoa"), std::string::npos) << "written before Save";
    ASSERT_TRUE(ClickAt(214, 193));  // "Save"
    EXPECT_TRUE(FileHolds(file, "Genoa")) << ReadFile(file);
    Stop(pid);
}

TEST_F(SailSetViewRun, EscapeEndsTheSailSetViewAndThePolarsEditButtonShowsThePolar)
{
    if (!ToolExists("xdotool"))
        GTEST_SKIP() << "xdotool is not installed";
    ProvideLaterRun(WindowKeys("[BoatData]\nLon=5\nLat=43\n"));
    const pid_t pid = StartToLoop();
    ASSERT_GT(pid, 0) << Output();
    const std::string& d = display_.Name();
    const std::filesystem::path& scratch = home_.path();

    // Escape over the sail-set view ends it and gives the options back.
    ASSERT_TRUE(EditSails()) << "the options dialog is still open\n" << Output();
    ASSERT_GT(InWindow(SettledScreenshot(d, scratch / "view.ppm"), Blue), 20000) << "no sail-set view";
    XDoTool(d, {"mousemove", "700", "460"});
    XDoTool(d, {"key", "Escape"});
    const WindowBox again = FindWindow(d, "Options", scratch);
    ASSERT_FALSE(again.id.empty()) << "Escape left the sail-set view\n" << Output();
    ASSERT_TRUE(CloseOptionsDialog(d, again));
    EXPECT_EQ(InWindow(SettledScreenshot(d, scratch / "map.ppm"), Blue), 0) << "the sail-set view stays";

    // The polar's Edit button (after the polar list, the page's first
    // control): the boat's polar fills the window behind Polar Edit, not
    // the sail-set view; Cancel gives the options back, and after Close the
    // map is there again.
    const WindowBox options = OnBoatPage(d, 700, 460, 0, {"Tab", "Tab", "space"}, scratch);
    ASSERT_FALSE(options.id.empty());
    const WindowBox editor = FindWindow(d, "Polar Edit", scratch);
    ASSERT_FALSE(editor.id.empty()) << "no polar editor\n" << Output();
    const Picture polar = SettledScreenshot(d, scratch / "polar.ppm");
    EXPECT_LT(InWindow(polar, Blue), 1000) << "the sail-set view behind Polar Edit";
    EXPECT_GT(Count(polar, 100, 60, 1300, 860, [](uint32_t c) { return c == 0xFFFFFF; }), 300000)
        << "no polar diagram (white) over the window";
    ASSERT_TRUE(XDoTool(d, {"windowfocus", "--sync", editor.id}));
    XDoTool(d, {"key", "Escape"});
    const WindowBox reopened = FindWindow(d, "Options", scratch);
    ASSERT_FALSE(reopened.id.empty()) << "the options did not come back\n" << Output();
    ASSERT_TRUE(CloseOptionsDialog(d, reopened));
    const Picture map = SettledScreenshot(d, scratch / "map-again.ppm");
    EXPECT_EQ(InWindow(map, Blue), 0);
    EXPECT_LT(Count(map, 100, 60, 1300, 860, [](uint32_t c) { return c == 0xFFFFFF; }), 300000)
        << "the polar stays over the map";
    Stop(pid);
}

} // namespace
