// The boat, polar and routing windows in the running program, driven by
// xdotool on a virtual display: P shows the polar over the map and opens
// Polar Edit, whose factor, spline box and new file reach the boat file and
// the polars folder; the route menu's lateral gap writes Config.ini and
// draws the corridor; after a routing the apostrophe lists its points.
#include "PolarTables.h"
#include "ProgramRunFixture.h"
#include "support/ConfigParser.h"
#include "support/ShellCommand.h"

#include <cmath>
#include <fstream>
#include <sstream>

namespace {

using namespace programrun;

// The borderless window's client origin on the screen, and the view of the
// routing runs: the route from (47 N, 6 W) at (1000, 150) to (46 N, 8 W) at
// (200, 734).
constexpr int Left = 100, Top = 60;
constexpr double Zoom = 400, TransX = 3400, TransY = 21506;

bool Gone(const std::string& display, const std::string& title, const std::filesystem::path& scratch)
{
    for (int i = 0; i < 50; ++i) {
        const std::string found = (scratch / "gone.txt").string();
        std::filesystem::remove(found);
        XDoTool(display, {"search", "--onlyvisible", "--name", "^" + title + "$"}, found.c_str());
        if (ReadFile(found).empty())
            return true;
        std::this_thread::sleep_for(100ms);
    }
    return false;
}

// Pixels of a box of the screenshot that differ between two shots, or that
// pass a test.
int Changed(const Picture& a, const Picture& b, int left, int top, int right, int bottom)
{
    return Differing(a, b, std::max(left, 0), std::max(top, 0), std::min(right, a.width), std::min(bottom, a.height));
}
class BoatDialogsRun : public ProgramRun {
protected:
    // Keys to the main window, focused as a window manager would.
    void KeyOnMap(const std::string& key)
    {
        const WindowBox main = FindWindow(display_.Name(), "Corvane", home_.path());
        ASSERT_FALSE(main.id.empty());
        ASSERT_TRUE(XDoTool(display_.Name(), {"mousemove", std::to_string(Left + 600), std::to_string(Top + 650)}));
        ASSERT_TRUE(XDoTool(display_.Name(), {"windowfocus", "--sync", main.id}));
        std::this_thread::sleep_for(200ms);
        ASSERT_TRUE(XDoTool(display_.Name(), {"key", key}));
    }
    // Without a window manager a new window does not take the keyboard:
    // it is given it as a window manager would.
    void Focus(const WindowBox& window)
    {
        ASSERT_TRUE(XDoTool(display_.Name(), {"windowfocus", "--sync", window.id}));
        std::this_thread::sleep_for(200ms);
    }
    void Keys(const std::vector<std::string>& keys)
    {
        std::vector<std::string> args = {"key", "--delay", "80"};
        args.insert(args.end(), keys.begin(), keys.end());
        ASSERT_TRUE(XDoTool(display_.Name(), args));
        std::this_thread::sleep_for(300ms);
    }
    void Type(const std::string& text)
    {
        ASSERT_TRUE(XDoTool(display_.Name(), {"type", "--delay", "40", text}));
        std::this_thread::sleep_for(200ms);
    }
};

TEST_F(BoatDialogsRun, PShowsThePolarAndItsEditorSavesATunedPolar)
{
    if (!ToolExists("xdotool"))
        GTEST_SKIP() << "xdotool is not installed";
    ProvideBorderlessRun(Zoom, TransX, TransY, "[Routing]\nPolar=First 31.7\n");
    std::filesystem::create_directories(data_ / "Boats");
    std::ofstream(data_ / "Boats" / "Boat1.ini") << "[Boat]\nSplineInterpolation=1\n";
    const pid_t pid = StartToLoop();
    ASSERT_GT(pid, 0) << Output();
    const std::string& d = display_.Name();
    const auto shot = home_.path() / "shot.ppm";
    const Picture map = SettledScreenshot(d, shot);
    ASSERT_TRUE(map.Valid());

    KeyOnMap("p");
    const WindowBox editor = FindWindow(d, "Polar Edit", home_.path());
    ASSERT_FALSE(editor.id.empty()) << "no polar editor\n" << Output() << " alive " << (::waitpid(pid, nullptr, WNOHANG) == 0);
    std::this_thread::sleep_for(500ms);
    Focus(editor);
    // The polar diagram in place of the map, beside the editor.
    const Picture polar = Screenshot(d, shot);
    ASSERT_TRUE(polar.Valid());
    EXPECT_GT(Changed(map, polar, Left, Top, editor.x - 10, Top + 800), 2000) << "the polar is not drawn";

    // The factor slider has the focus: ten steps to 1.10. Then the spline
    // box (the ninth control after it) cleared, and the new file's name
    // three controls further, saved by the button after it.
    Keys(std::vector<std::string>(10, "Right"));
    Keys(std::vector<std::string>(9, "Tab"));
    Keys({"space"});
    EXPECT_TRUE(FileHolds(data_ / "Boats" / "Boat1.ini", "SplineInterpolation=0")) << ReadFile(data_ / "Boats" / "Boat1.ini");
    Keys(std::vector<std::string>(3, "Tab"));
    Keys({"ctrl+a"});
    Type("Tuned");
    Keys({"Tab", "space"});
    const std::filesystem::path tuned = data_ / "Polars" / "Tuned.pol";
    ASSERT_TRUE(FileHolds(tuned, "TWS/TWA")) << "no Tuned.pol\n" << Output();

    // Every speed 1.1 times the shipped one, to the two decimals written.
    const std::string script =
        "import sys\n"
        "def table(p):\n"
        "    rows = [r.split('\\t') for r in open(p, newline='').read().splitlines() if r]\n"
        "    return rows[0][1:], [(float(r[0]), [float(c) for c in r[1:]]) for r in rows[1:]]\n"
        "h0, t0 = table(sys.argv[1]); h1, t1 = table(sys.argv[2])\n"
        "assert [float(x) for x in h0] == [float(x) for x in h1], (h0, h1)\n"
        "worst = max(abs(b - a * 1.1) for (_, r0), (_, r1) in zip(t0, t1) for a, b in zip(r0, r1))\n"
        "print(len(t0) == len(t1), '%.4f' % worst)\n";
    const auto out = CommandOutputWithInput("/usr/bin/python3 - '" + std::string(CORVANE_SOURCE_DIR) +
                                                "/Data/Polars/First 31.7.pol' '" + tuned.string() + "'",
                                            script);
    ASSERT_TRUE(out);
    std::istringstream result(*out);
    std::string same;
    double worst = 1;
    result >> same >> worst;
    EXPECT_EQ(same, "True") << *out;
    EXPECT_LE(worst, 0.0051) << *out;

    // Back to the name field, Enter closes with OK: the map again.
    Keys({"shift+Tab", "Return"});
    EXPECT_TRUE(Gone(d, "Polar Edit", home_.path())) << Output();
    const Picture after = SettledScreenshot(d, shot);
    ASSERT_TRUE(after.Valid());
    // The map under the toolbars and time bars, above the status strip.
    EXPECT_LT(Changed(map, after, Left + 40, Top + 130, Left + 1200, Top + 720), 200) << "the polar stays over the map";
    Stop(pid);
}

TEST_F(BoatDialogsRun, CancelInPolarEditGivesThePolarBackAsItWas)
{
    if (!ToolExists("xdotool"))
        GTEST_SKIP() << "xdotool is not installed";
    ProvideBorderlessRun(Zoom, TransX, TransY, "[Routing]\nPolar=First 31.7\n");
    const pid_t pid = StartToLoop();
    ASSERT_GT(pid, 0) << Output();
    const std::string& d = display_.Name();
    const auto open = [&] {
        KeyOnMap("p");
        const WindowBox editor = FindWindow(d, "Polar Edit", home_.path());
        ASSERT_FALSE(editor.id.empty()) << "no polar editor\n" << Output();
        std::this_thread::sleep_for(500ms);
        Focus(editor);
    };
    // Every speed x 1.12 on the slider, then Cancel.
    open();
    Keys(std::vector<std::string>(12, "Right"));
    Keys({"Escape"});
    ASSERT_TRUE(Gone(d, "Polar Edit", home_.path())) << Output();
    // Opened again, the polar is saved as it now is (the name field is the
    // twelfth control after the slider, its button the next).
    open();
    Keys(std::vector<std::string>(12, "Tab"));
    Keys({"ctrl+a"});
    Type("AfterCancel");
    Keys({"Tab", "space"});
    const std::filesystem::path saved = data_ / "Polars" / "AfterCancel.pol";
    ASSERT_TRUE(FileHolds(saved, "TWS/TWA")) << "no AfterCancel.pol\n" << Output();
    const auto [same, worst] =
        PolarDifference(std::filesystem::path(CORVANE_SOURCE_DIR) / "Data/Polars/First 31.7.pol", saved, 1.0);
    EXPECT_EQ(same, "True");
    EXPECT_LE(worst, 0.0051) << "the scaling Cancel dropped is still in the polar";
    Keys({"Escape"});
    Stop(pid);
}

TEST_F(BoatDialogsRun, TheRouteMenusLateralGapDrawsTheCorridor)
{
    if (!ToolExists("xdotool"))
        GTEST_SKIP() << "xdotool is not installed";
    // Barriers in magenta, the route's in its own colour.
    ProvideBorderlessRun(Zoom, TransX, TransY, "[Barriers]\nColor=16711935\n");
    ProvideRoutingRoute();
    const pid_t pid = StartToLoop();
    ASSERT_GT(pid, 0) << Output();
    const std::string& d = display_.Name();
    const auto shot = home_.path() / "shot.ppm";
    auto magenta = [](uint32_t c) {
        return (c >> 16 & 0xFF) > 0xD0 && (c >> 8 & 0xFF) < 0x40 && (c & 0xFF) > 0xD0;
    };
    const Picture before = SettledScreenshot(d, shot);
    ASSERT_TRUE(before.Valid());
    ASSERT_EQ(Count(before, Left, Top, Left + 1200, Top + 800, magenta), 0);

    // The route leg's menu: title, insert a point, then the route's own
    // items; the lateral gap is the fifth.
    const ClientPointer pointer{d};
    ASSERT_TRUE(pointer.Choose(600, 442, 5));
    const WindowBox gap = FindWindow(d, "Lateral gap", home_.path());
    ASSERT_FALSE(gap.id.empty()) << "no lateral gap window\n" << Output();
    std::this_thread::sleep_for(300ms);
    Focus(gap);
    Keys({"ctrl+a"});
    Type("4");
    Keys({"Return"});
    EXPECT_TRUE(Gone(d, "Lateral gap", home_.path()));
    ASSERT_TRUE(FileHolds(data_ / "Config" / "Config.ini", "LateralGap"));
    const auto entries = ReadWithConfigParser(data_ / "Config" / "Config.ini");
    ASSERT_TRUE(entries);
    EXPECT_DOUBLE_EQ(std::stod(entries->at({"Route", "LateralGap"})), 4.0) << ReadFile(data_ / "Config" / "Config.ini");

    // Two lines along the route, about 4 M (some 40 pixels) off it.
    const Picture corridor = SettledScreenshot(d, shot);
    ASSERT_TRUE(corridor.Valid());
    const int total = Count(corridor, Left, Top, Left + 1200, Top + 800, magenta);
    EXPECT_GT(total, 1000) << "no corridor drawn";
    const int onRoute = Count(corridor, Left + 596, Top + 438, Left + 604, Top + 446, magenta);
    EXPECT_EQ(onRoute, 0) << "the corridor lies beside the route, not on it";
    Stop(pid);
}

TEST_F(BoatDialogsRun, TheApostropheListsTheRoutingsPoints)
{
    if (!ToolExists("xdotool"))
        GTEST_SKIP() << "xdotool is not installed";
    std::string wind;
    for (const char* n : {"0", "1", "2", "3"})
        wind += std::string("WindForce") + n + "=14\nWindDirection" + n + "=315\n";
    ProvideBorderlessRun(Zoom, TransX, TransY, RoutingRunKeys(wind, "RenderAfter=0\n"));
    ProvideRoutingRoute();
    const pid_t pid = StartToLoop();
    ASSERT_GT(pid, 0) << Output();
    const std::string& d = display_.Name();
    const auto shot = home_.path() / "shot.ppm";

    KeyOnMap("space");
    bool ended = false;
    for (int i = 0; i < 600 && !ended; ++i) {
        for (const auto& e : LogEvents(log_))
            ended = ended || e.rfind("Routing end ", 0) == 0;
        std::this_thread::sleep_for(200ms);
    }
    ASSERT_TRUE(ended) << Output();

    KeyOnMap("apostrophe");
    const WindowBox list = FindWindow(d, "Routing results", home_.path());
    ASSERT_FALSE(list.id.empty()) << "no routing results\n" << Output();
    const Picture shown = SettledScreenshot(d, shot);
    ASSERT_TRUE(shown.Valid());
    // Rows of dark text under the headings, down the window.
    auto dark = [](uint32_t c) { return (c >> 16 & 0xFF) < 0x60 && (c >> 8 & 0xFF) < 0x60 && (c & 0xFF) < 0x60; };
    const int middle = list.y + list.height / 2;
    EXPECT_GT(Count(shown, list.x, middle, list.x + list.width, list.y + list.height, dark), 300)
        << "the list's lower half is empty";

    // The key again makes the window anew: still one.
    KeyOnMap("apostrophe");
    std::this_thread::sleep_for(500ms);
    const std::string found = (home_.path() / "count.txt").string();
    XDoTool(d, {"search", "--onlyvisible", "--name", "^Routing results$"}, found.c_str());
    std::istringstream ids(ReadFile(found));
    int windows = 0;
    for (std::string id; ids >> id;)
        ++windows;
    EXPECT_EQ(windows, 1);
    const WindowBox again = FindWindow(d, "Routing results", home_.path());
    ASSERT_TRUE(CloseAsWindowManager(d, again.id));
    EXPECT_TRUE(Gone(d, "Routing results", home_.path()));
    Stop(pid);
}

} // namespace
