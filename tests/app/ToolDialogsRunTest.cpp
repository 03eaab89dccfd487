// The tool windows in the running program, driven by xdotool on a virtual
// display: a double-click on a mark opens its window, where a name typed and
// Enter reach Marks.gpx; a double-click on a drawing object opens its
// window; H opens the Shortcuts window and H again destroys it; the right
// button on the repeaters button opens the Repeaters window; the borderless
// window is resized by its right edge. A click on a tide station and the
// context menus' items open the tide, mark, drawing-object and waypoint
// windows; with a live feed the right button on a repeater cell opens the
// cell's window.
#include "AntiferView.h"
#include "LoopbackFeed.h"
#include "ProgramRunFixture.h"
#include "ToolbarLayout.h"
#include "support/GpxTools.h"
#include "support/ShellCommand.h"
#include "tides/TideStationList.h"

#include <cmath>
#include <numbers>
#include <sstream>

namespace {

using namespace programrun;

// The windows titled exactly `title`, shown or not.
int WindowCount(const std::string& display, const std::string& title, const std::filesystem::path& scratch)
{
    const std::string found = (scratch / "count.txt").string();
    std::filesystem::remove(found);
    XDoTool(display, {"search", "--name", "^" + title + "$"}, found.c_str());
    std::istringstream ids(ReadFile(found));
    int n = 0;
    for (std::string id; ids >> id;)
        ++n;
    return n;
}

bool Gone(const std::string& display, const std::string& title, const std::filesystem::path& scratch)
{
    for (int i = 0; i < 50; ++i) {
        if (WindowCount(display, title, scratch) == 0)
            return true;
        std::this_thread::sleep_for(100ms);
    }
    return false;
}

// A mark named "m" at client (markX, markY) and a circle "c" of 500 m at
// (circleX, circleY) of the view.
void WriteMarkAndCircle(const std::filesystem::path& config, const View& view, int markX, int markY, int circleX,
                        int circleY)
{
    std::ofstream marks(config / "Marks.gpx");
    marks.precision(12);
    marks << "<?xml version=\"1.0\"?>\n<gpx version=\"1.1\" creator=\"test\"><wpt lat=\"" << view.Lat(markY)
          << "\" lon=\"" << view.Lon(markX) << "\"><name>m</name></wpt></gpx>\n";
    std::ofstream objects(config / "Objects.xml");
    objects.precision(12);
    objects << "<?xml version=\"1.0\"?>\n<Objects><Object><Type>circle</Type><Lon0>" << view.Lon(circleX)
            << "</Lon0><Lat0>" << view.Lat(circleY) << "</Lat0><Name>c</Name><bShowName>0</bShowName>"
            << "<ColorBorder>255</ColorBorder><ColorBackgrd>0</ColorBackgrd><Opacity>0.5</Opacity>"
            << "<Thickness>2</Thickness><LineStyle>0</LineStyle><Range>500</Range><Unit>0</Unit>"
            << "<bLocked>0</bLocked></Object></Objects>\n";
}

// The program's exit code after SIGTERM, -1 when it did not end in time.
int Terminated(pid_t pid)
{
    if (::kill(pid, SIGTERM) != 0)
        return -1;
    const int code = WaitFor(pid, 20000ms);
    Stop(pid);
    return code;
}

TEST_F(ProgramRun, ToolWindowsOpenFromTheMapAndTheBorderlessWindowResizesByItsEdge)
{
    if (!ToolExists("xdotool"))
        GTEST_SKIP() << "xdotool is not installed";
    // Fixes on the loopback: the Repeaters button waits for an input.
    int port = 0;
    const int server = loopbackfeed::ListenOnLoopback(port);
    ASSERT_GE(server, 0);
    const View view{2000, 8600, 110200};
    const std::string settings = "[Marks]\nShow=1\n" + loopbackfeed::NetworkInputAt(port);
    ProvideBorderlessRun(view.zoom, view.transX, view.transY, settings);
    const auto buttons = MainToolbarOnScreen(WindowKeys("Borderless=1\n"));
    WriteMarkAndCircle(data_ / "Config", view, 400, 400, 700, 500);
    pid_t pid = -1;
    const int peer = StartCalledBy(server, pid);
    ASSERT_GE(peer, 0);
    loopbackfeed::RepeatingFeed feed(peer, [] { return loopbackfeed::FixAt4830N00415W("084.4"); });
    const std::string& d = display_.Name();
    const std::filesystem::path& scratch = home_.path();
    auto move = [&](int x, int y) {
        ASSERT_TRUE(XDoTool(d, {"mousemove", std::to_string(100 + x), std::to_string(60 + y)}));
        std::this_thread::sleep_for(250ms);
    };
    auto doubleClick = [&](int x, int y) {
        move(x, y);
        ASSERT_TRUE(XDoTool(d, {"click", "--repeat", "2", "--delay", "60", "1"}));
    };

    // The mark: a name typed over the selected one, then Enter.
    doubleClick(400, 400);
    ASSERT_FALSE(FindWindow(d, "Mark", scratch).id.empty()) << "no mark window\n" << Output();
    std::this_thread::sleep_for(500ms);
    ASSERT_TRUE(XDoTool(d, {"type", "--delay", "30", "Harbour"}));
    ASSERT_TRUE(XDoTool(d, {"key", "Return"}));
    ASSERT_TRUE(FileHolds(data_ / "Config" / "Marks.gpx", "<name>Harbour</name>"))
        << ReadFile(data_ / "Config" / "Marks.gpx");
    EXPECT_TRUE(Gone(d, "Mark", scratch));
    // Where the clicks left it, within a pixel.
    const auto points = gpxtools::BabelPoints("gpx", data_ / "Config" / "Marks.gpx");
    ASSERT_EQ(points.size(), 1u);
    EXPECT_NEAR(points[0].lon, view.Lon(400), 1 / view.zoom);
    EXPECT_NEAR(points[0].lat, view.Lat(400), 1 / view.zoom);

    // The circle's window, cancelled.
    doubleClick(700, 500);
    ASSERT_FALSE(FindWindow(d, "Circle", scratch).id.empty()) << "no drawing-object window\n" << Output();
    std::this_thread::sleep_for(300ms);
    ASSERT_TRUE(XDoTool(d, {"key", "Escape"}));
    EXPECT_TRUE(Gone(d, "Circle", scratch));

    // H on the map twice: the window goes each time, H makes it once more.
    // Without a window manager a click does not move the keyboard focus:
    // the main window is given it as a window manager would.
    const WindowBox main = FindWindow(d, "Corvane", scratch);
    ASSERT_FALSE(main.id.empty());
    auto keyOnMap = [&](const char* key) {
        move(600, 650);
        ASSERT_TRUE(XDoTool(d, {"windowfocus", "--sync", main.id}));
        std::this_thread::sleep_for(200ms);
        ASSERT_TRUE(XDoTool(d, {"key", key}));
    };
    for (int round = 0; round < 2; ++round) {
        keyOnMap("h");
        ASSERT_FALSE(FindWindow(d, "Keyboard shortcuts", scratch).id.empty()) << "no shortcuts window\n" << Output();
        EXPECT_EQ(WindowCount(d, "Keyboard shortcuts", scratch), 1);
        keyOnMap(round ? "F1" : "h");
        EXPECT_TRUE(Gone(d, "Keyboard shortcuts", scratch)) << "H did not destroy the window";
    }

    // The right button on the repeaters button.
    const WidgetRect r = buttons[MainBtnRepeaters];
    ASSERT_TRUE(XDoTool(d, {"mousemove", std::to_string((r.left + r.right) / 2), std::to_string((r.top + r.bottom) / 2)}));
    std::this_thread::sleep_for(250ms);
    ASSERT_TRUE(XDoTool(d, {"click", "3"}));
    const WindowBox repeaters = FindWindow(d, "Repeaters", scratch);
    ASSERT_FALSE(repeaters.id.empty()) << "no repeaters window\n" << Output();
    ASSERT_TRUE(CloseAsWindowManager(d, repeaters.id));
    EXPECT_TRUE(Gone(d, "Repeaters", scratch));

    // The right edge dragged 100 pixels outwards.
    const WindowBox before = FindWindow(d, "Corvane", scratch);
    move(1197, 400);
    ASSERT_TRUE(XDoTool(d, {"mousedown", "1"}));
    std::this_thread::sleep_for(250ms);
    for (int x : {1230, 1270, 1297}) {
        move(x, 400);
    }
    ASSERT_TRUE(XDoTool(d, {"mouseup", "1"}));
    std::this_thread::sleep_for(700ms);
    const WindowBox after = FindWindow(d, "Corvane", scratch);
    EXPECT_EQ(after.x, before.x);
    EXPECT_NEAR(after.width, before.width + 100, 3) << "before " << before.width;
    EXPECT_EQ(after.height, before.height);

    const int code = Terminated(pid);
    ::close(peer);
    EXPECT_EQ(code, 0) << Output();
}

// The view centred on the tide station of Antifer (Normandy) at a zoom of
// 1500, with the Tides layer on, a mark, a circle and a route of two points.
TEST_F(ProgramRun, ATideStationAndTheContextMenusOpenTheirWindows)
{
    if (!ToolExists("xdotool"))
        GTEST_SKIP() << "xdotool is not installed";
    const TideStation* antifer = nullptr;
    View view{};
    ASSERT_TRUE(AntiferView(antifer, view));
    ProvideBorderlessRun(view.zoom, view.transX, view.transY, "[Marks]\nShow=1\n[Currents]\nShowTides=1\n");
    WriteMarkAndCircle(data_ / "Config", view, 300, 250, 900, 250);
    {
        std::ofstream route(data_ / "Config" / "Route.gpx");
        route.precision(12);
        route << "<?xml version=\"1.0\"?>\n<gpx version=\"1.1\" creator=\"test\"><rte>";
        for (auto [x, y] : {std::pair{300, 650}, std::pair{900, 650}})
            route << "<rtept lat=\"" << view.Lat(y) << "\" lon=\"" << view.Lon(x) << "\"/>";
        route << "</rte></gpx>\n";
    }
    const pid_t pid = StartToLoop();
    ASSERT_GT(pid, 0) << Output();
    const std::string& d = display_.Name();
    const std::filesystem::path& scratch = home_.path();
    const ClientPointer pointer{d};
    // Each window by its title, then Escape.
    auto opens = [&](const std::string& title) {
        const bool shown = !FindWindow(d, title, scratch).id.empty();
        std::this_thread::sleep_for(300ms);
        XDoTool(d, {"key", "Escape"});
        return shown && Gone(d, title, scratch);
    };

    // The station's gauge stands on its point: a click just right of and
    // below it picks it, and the window bears the station's name.
    ASSERT_TRUE(pointer.Click(605, 415));
    EXPECT_TRUE(opens("ANTIFER")) << "no tide window from the station\n" << Output();
    // The map menu's item of the nearest station: title, continue the
    // route, new route, objects, add a mark, new barrier, measure, request
    // zone, weather bulletins, go to this point, then the station's.
    ASSERT_TRUE(pointer.Choose(640, 380, 11));
    EXPECT_TRUE(opens("ANTIFER")) << "no tide window from the map menu\n" << Output();
    // The mark's menu: title, measure, move, edit.
    ASSERT_TRUE(pointer.Choose(300, 250, 4));
    EXPECT_TRUE(opens("Mark")) << "no mark window from its menu\n" << Output();
    // The object's menu: title, move, edit.
    ASSERT_TRUE(pointer.Choose(900, 250, 3));
    EXPECT_TRUE(opens("Circle")) << "no circle window from its menu\n" << Output();
    // The route point's menu: title, waypoint.
    ASSERT_TRUE(pointer.Choose(900, 650, 2));
    EXPECT_TRUE(opens("Waypoint")) << "no waypoint window from the route point's menu\n" << Output();

    const int code = Terminated(pid);
    EXPECT_EQ(code, 0) << Output();
}

// A live feed enables the Repeaters button; its grid of one column and
// eight rows stands at the window's right edge under the time bar.
TEST_F(ProgramRun, TheRightButtonOnARepeaterCellOpensItsWindow)
{
    if (!ToolExists("xdotool"))
        GTEST_SKIP() << "xdotool is not installed";
    int port = 0;
    const int server = loopbackfeed::ListenOnLoopback(port);
    ASSERT_GE(server, 0);
    const View view{2000, 8600, 110200};
    const std::string settings = "[Repeaters]\nNbCol=1\nNbRow=8\n" + loopbackfeed::NetworkInputAt(port);
    ProvideBorderlessRun(view.zoom, view.transX, view.transY, settings);
    const auto buttons = MainToolbarOnScreen(WindowKeys("Borderless=1\n"));
    pid_t pid = -1;
    const int peer = StartCalledBy(server, pid);
    ASSERT_GE(peer, 0);
    const std::string feed = loopbackfeed::FixAt4830N00415W("084.4");
    for (int i = 0; i < 4; ++i) {
        ASSERT_EQ(::send(peer, feed.data(), feed.size(), MSG_NOSIGNAL), ssize_t(feed.size()));
        std::this_thread::sleep_for(250ms);
    }
    const std::string& d = display_.Name();
    const WidgetRect r = buttons[MainBtnRepeaters];
    ASSERT_TRUE(XDoTool(d, {"mousemove", std::to_string((r.left + r.right) / 2), std::to_string((r.top + r.bottom) / 2)}));
    std::this_thread::sleep_for(250ms);
    ASSERT_TRUE(XDoTool(d, {"click", "1"}));
    std::this_thread::sleep_for(500ms);

    const ClientPointer pointer{d};
    ASSERT_TRUE(pointer.Click(1140, 350, "3"));
    const WindowBox cell = FindWindow(d, "Repeater", home_.path());
    EXPECT_FALSE(cell.id.empty()) << "no repeater cell window\n" << Output();
    if (!cell.id.empty()) {
        ASSERT_TRUE(CloseAsWindowManager(d, cell.id));
        EXPECT_TRUE(Gone(d, "Repeater", home_.path()));
    }

    const int code = Terminated(pid);
    ::close(peer);
    EXPECT_EQ(code, 0) << Output();
}

} // namespace
