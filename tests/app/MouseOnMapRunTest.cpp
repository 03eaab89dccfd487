// The mouse on the map of the running program, driven by xdotool on a
// virtual display: a drag pans, a wheel notch zooms about the pointer, the
// close button of the borderless window quits; the view the program saves
// ([Map] Zoom, TransX, TransY) is the one the formulas give.
#include "ProgramRunFixture.h"
#include "support/ShellCommand.h"

#include <cmath>
#include <numbers>
#include <regex>

namespace {

using namespace programrun;

double IniNumber(const std::string& text, const std::string& section, const std::string& key)
{
    const std::string value = IniValue(text, section, key);
    return value.empty() ? NAN : std::stod(value);
}

TEST_F(ProgramRun, DragPansWheelZoomsAboutThePointerAndTheCloseButtonQuits)
{
    if (!ToolExists("xdotool"))
        GTEST_SKIP() << "xdotool is not installed";
    // A borderless window at 100, 60 of 1200 x 800 over Brittany.
    const double zoom0 = 2000, transX0 = 8600, transY0 = 110200;
    ProvideBorderlessRun(zoom0, transX0, transY0, "ZoomFactor=1.3\n");
    const pid_t pid = StartToLoop();
    ASSERT_GT(pid, 0) << Output();

    const std::string& d = display_.Name();
    auto at = [](int x, int y) { return std::vector<std::string>{"mousemove", std::to_string(100 + x), std::to_string(60 + y)}; };
    // Drag from (600, 400) to (650, 420) client DIPs, in steps.
    ASSERT_TRUE(XDoTool(d, at(600, 400)));
    std::this_thread::sleep_for(200ms);
    // Each step waits for the program to take it: on a busy machine the
    // toolkit hands motion over late.
    ASSERT_TRUE(XDoTool(d, {"mousedown", "1"}));
    std::this_thread::sleep_for(250ms);
    for (auto [x, y] : {std::pair{615, 405}, std::pair{630, 412}, std::pair{650, 420}}) {
        ASSERT_TRUE(XDoTool(d, at(x, y)));
        std::this_thread::sleep_for(250ms);
    }
    ASSERT_TRUE(XDoTool(d, {"mouseup", "1"}));
    std::this_thread::sleep_for(300ms);
    // One wheel notch up at the pointer.
    ASSERT_TRUE(XDoTool(d, {"click", "4"}));
    std::this_thread::sleep_for(500ms);
    // The close button of the borderless window (the last 40 DIPs of the top edge).
    ASSERT_TRUE(XDoTool(d, at(1180, 13)));
    std::this_thread::sleep_for(100ms);
    ASSERT_TRUE(XDoTool(d, {"click", "1"}));

    const int code = WaitFor(pid, 20000ms);
    Stop(pid);
    ASSERT_EQ(code, 0) << "the close button did not end the program\n" << ReadFile(home_.path() / "output.txt");
    const std::string config = ReadFile(data_ / "Config" / "Config.ini");
    const double transX1 = transX0 + 50, transY1 = transY0 + 20;  // the pan
    const double c = 1.3;                                          // the notch about (650, 420)
    const double zoom = IniNumber(config, "Map", "Zoom");
    const double transX = IniNumber(config, "Map", "TransX");
    const double transY = IniNumber(config, "Map", "TransY");
    EXPECT_NEAR(zoom, zoom0 * c, 1e-5 * zoom0 * c) << config;
    EXPECT_NEAR(transX, 650 * (1 - c) + c * transX1, 1e-5 * std::fabs(c * transX1)) << config;
    EXPECT_NEAR(transY, 420 * (1 - c) + c * transY1, 1e-5 * std::fabs(c * transY1)) << config;
    EXPECT_NE(config.find("CleanFinish=1"), std::string::npos);
}

// The numbers of every match of a pattern with two groups.
std::vector<std::pair<double, double>> Pairs(const std::string& text, const std::string& pattern)
{
    std::vector<std::pair<double, double>> found;
    const std::regex re(pattern);
    for (auto it = std::sregex_iterator(text.begin(), text.end(), re); it != std::sregex_iterator(); ++it)
        found.emplace_back(std::stod((*it)[1]), (*it)[2].length() ? std::stod((*it)[2]) : 0.0);
    return found;
}

TEST_F(ProgramRun, RoutePointsAndDrawingObjectsAreDraggedAndTheBarsHideThemselves)
{
    if (!ToolExists("xdotool"))
        GTEST_SKIP() << "xdotool is not installed";
    const View view{2000, 8600, 110200};
    ProvideBorderlessRun(view.zoom, view.transX, view.transY, "[Marks]\nShow=1\n[Toolbars]\nAlwaysVisible=0\n");
    {
        std::ofstream route(data_ / "Config" / "Route.gpx");
        route << "<?xml version=\"1.0\"?>\n<gpx version=\"1.1\" creator=\"test\"><rte>";
        for (auto [x, y] : {std::pair{300, 300}, std::pair{400, 350}, std::pair{500, 300}})
            route << "<rtept lat=\"" << view.Lat(y) << "\" lon=\"" << view.Lon(x) << "\"/>";
        route << "</rte></gpx>\n";
        std::ofstream objects(data_ / "Config" / "Objects.xml");
        objects << "<?xml version=\"1.0\"?>\n<Objects><Object><Type>circle</Type><Lon0>" << view.Lon(700)
                << "</Lon0><Lat0>" << view.Lat(500) << "</Lat0><Name>c</Name><bShowName>0</bShowName>"
                << "<ColorBorder>255</ColorBorder><ColorBackgrd>0</ColorBackgrd><Opacity>0.5</Opacity>"
                << "<Thickness>2</Thickness><LineStyle>0</LineStyle><Range>0.5</Range><Unit>0</Unit>"
                << "<bLocked>0</bLocked></Object></Objects>\n";
    }
    const pid_t pid = StartToLoop();
    ASSERT_GT(pid, 0) << Output();
    const std::string& d = display_.Name();
    auto move = [&](int x, int y) {
        ASSERT_TRUE(XDoTool(d, {"mousemove", std::to_string(100 + x), std::to_string(60 + y)}));
        std::this_thread::sleep_for(250ms);
    };
    auto drag = [&](std::pair<int, int> from, std::pair<int, int> to) {
        move(from.first, from.second);
        ASSERT_TRUE(XDoTool(d, {"mousedown", "1"}));
        std::this_thread::sleep_for(250ms);
        for (int k = 1; k <= 4; ++k)
            move(from.first + (to.first - from.first) * k / 4, from.second + (to.second - from.second) * k / 4);
        ASSERT_TRUE(XDoTool(d, {"mouseup", "1"}));
        std::this_thread::sleep_for(200ms);
    };

    // The bars: hidden at the start, shown near the top, gone 3 s after the pointer left.
    move(600, 600);
    const Picture hidden = Screenshot(d, home_.path() / "hidden.ppm");
    move(600, 20);
    std::this_thread::sleep_for(300ms);
    const Picture shown = Screenshot(d, home_.path() / "shown.ppm");
    move(600, 600);
    std::this_thread::sleep_for(4000ms);
    const Picture again = Screenshot(d, home_.path() / "again.ppm");
    ASSERT_TRUE(hidden.Valid() && shown.Valid() && again.Valid());
    // The toolbar's band across the top of the window (screen coordinates).
    EXPECT_GT(Differing(hidden, shown, 300, 62, 1100, 100), 1000) << "the bars did not show";
    EXPECT_LT(Differing(hidden, again, 300, 62, 1100, 100), 50) << "the bars did not hide";

    drag({400, 350}, {420, 380});  // the route's middle point
    drag({700, 500}, {740, 470});  // the circle, picked by the hover first
    move(1180, 13);
    ASSERT_TRUE(XDoTool(d, {"click", "1"}));  // the close button
    const int code = WaitFor(pid, 20000ms);
    Stop(pid);
    ASSERT_EQ(code, 0) << ReadFile(home_.path() / "output.txt");

    const auto points = Pairs(ReadFile(data_ / "Config" / "Route.gpx"), R"re(lat="([-0-9.]+)" lon="([-0-9.]+)")re");
    ASSERT_EQ(points.size(), 3u) << ReadFile(data_ / "Config" / "Route.gpx");
    EXPECT_NEAR(points[1].first, view.Lat(380), 1e-5);
    EXPECT_NEAR(points[1].second, view.Lon(420), 1e-5);
    EXPECT_NEAR(points[0].second, view.Lon(300), 1e-5) << "the others stay";
    const std::string objects = ReadFile(data_ / "Config" / "Objects.xml");
    const auto lon = Pairs(objects, R"re(<Lon0>([-0-9.]+)</Lon0>()?)re");
    const auto lat = Pairs(objects, R"re(<Lat0>([-0-9.]+)</Lat0>()?)re");
    ASSERT_EQ(lon.size(), 1u) << objects;
    EXPECT_NEAR(lon[0].first, view.Lon(740), 1e-4) << objects;
    EXPECT_NEAR(lat[0].first, view.Lat(470), 1e-4) << objects;
}

TEST_F(ProgramRun, ARightClickNewRouteThreeClicksAndEscapeSaveTheRoute)
{
    if (!ToolExists("xdotool"))
        GTEST_SKIP() << "xdotool is not installed";
    const View view{2000, 8600, 110200};
    ProvideBorderlessRun(view.zoom, view.transX, view.transY);
    const pid_t pid = StartToLoop();
    ASSERT_GT(pid, 0) << Output();
    const std::string& d = display_.Name();
    auto move = [&](int x, int y) {
        ASSERT_TRUE(XDoTool(d, {"mousemove", std::to_string(100 + x), std::to_string(60 + y)}));
        std::this_thread::sleep_for(150ms);
    };
    // The map's menu; its title, then "New route" (no route yet).
    move(600, 450);
    ASSERT_TRUE(XDoTool(d, {"click", "3"}));
    std::this_thread::sleep_for(700ms);
    ASSERT_TRUE(XDoTool(d, {"key", "--delay", "100", "Down", "Down", "Return"}));
    std::this_thread::sleep_for(400ms);
    const std::pair<int, int> clicks[] = {{500, 350}, {650, 420}, {800, 300}};
    for (auto [x, y] : clicks) {
        move(x, y);
        ASSERT_TRUE(XDoTool(d, {"click", "1"}));
        std::this_thread::sleep_for(250ms);
    }
    ASSERT_TRUE(XDoTool(d, {"key", "Escape"}));
    std::this_thread::sleep_for(300ms);
    move(1180, 13);
    ASSERT_TRUE(XDoTool(d, {"click", "1"}));  // the close button
    const int code = WaitFor(pid, 20000ms);
    Stop(pid);
    ASSERT_EQ(code, 0) << ReadFile(home_.path() / "output.txt");

    const std::string gpx = ReadFile(data_ / "Config" / "Route.gpx");
    const auto points = Pairs(gpx, R"re(lat="([-0-9.]+)" lon="([-0-9.]+)")re");
    ASSERT_EQ(points.size(), 3u) << gpx;
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_NEAR(points[i].first, view.Lat(clicks[i].second), 1e-5) << i;
        EXPECT_NEAR(points[i].second, view.Lon(clicks[i].first), 1e-5) << i;
    }
}

// The map's edits walked through its menus in the running program, chosen
// from the keyboard (each menu's items counted from its title): a route
// drawn, a waypoint deleted, the route reversed and deleted; a barrier and
// a measurement drawn; a circle and a mark added, the mark moved; the
// request zone placed and removed; the wind pointer placed. The circle's
// and the mark's windows open on the way and are closed from the keyboard.
TEST_F(ProgramRun, TheMapsMenusDrawEditAndDeleteItsObjects)
{
    if (!ToolExists("xdotool"))
        GTEST_SKIP() << "xdotool is not installed";
    const View view{2000, 8600, 110200};
    ProvideBorderlessRun(view.zoom, view.transX, view.transY, "[Toolbars]\nAlwaysVisible=0\n");
    const pid_t pid = StartToLoop();
    ASSERT_GT(pid, 0) << Output();
    const std::string& d = display_.Name();
    auto move = [&](int x, int y) {
        ASSERT_TRUE(XDoTool(d, {"mousemove", std::to_string(100 + x), std::to_string(60 + y)}));
        std::this_thread::sleep_for(150ms);
    };
    auto click = [&](int x, int y) {
        move(x, y);
        ASSERT_TRUE(XDoTool(d, {"click", "1"}));
        std::this_thread::sleep_for(250ms);
    };
    // A right click at (x, y), then the n-th item of its menu (the title is
    // 1). Each is opened high enough to open below the pointer (one pushed
    // up to fit the screen opens under it with an item hovered, and a
    // submenu item stays selected), and the pointer then leaves it.
    auto choose = [&](int x, int y, int n, std::vector<std::string> more = {}) {
        move(x, y);
        ASSERT_TRUE(XDoTool(d, {"click", "3"}));
        std::this_thread::sleep_for(700ms);
        ASSERT_TRUE(XDoTool(d, {"mousemove", "1590", "5"}));
        std::this_thread::sleep_for(150ms);
        std::vector<std::string> keys = {"key", "--delay", "100"};
        for (int i = 0; i < n; ++i)
            keys.push_back("Down");
        keys.insert(keys.end(), more.begin(), more.end());
        keys.push_back("Return");
        ASSERT_TRUE(XDoTool(d, keys));
        std::this_thread::sleep_for(500ms);
        move(x, y);  // back over the window, which the keys go to (no window manager)
    };
    auto key = [&](const std::string& name) {
        ASSERT_TRUE(XDoTool(d, {"key", name}));
        std::this_thread::sleep_for(300ms);
    };
    auto routePoints = [&] {
        return Pairs(ReadFile(data_ / "Config" / "Route.gpx"), R"re(lat="([-0-9.]+)" lon="([-0-9.]+)")re");
    };
    auto shot = [&](const char* name) { return Screenshot(d, home_.path() / name); };

    // The route: "New route" (2), three points, Escape.
    choose(600, 300, 2);
    for (auto [x, y] : {std::pair{500, 350}, std::pair{650, 420}, std::pair{800, 300}})
        click(x, y);
    key("Escape");
    ASSERT_EQ(routePoints().size(), 3u);
    // The middle point's menu: "Delete the waypoint" (3).
    choose(650, 420, 3);
    auto points = routePoints();
    ASSERT_EQ(points.size(), 2u);
    EXPECT_NEAR(points[1].second, view.Lon(800), 1e-5);
    // The first point's menu (no delete before it): "Reverse the route" (6).
    choose(500, 350, 6);
    points = routePoints();
    ASSERT_EQ(points.size(), 2u);
    EXPECT_NEAR(points[0].second, view.Lon(800), 1e-5) << "reversed";
    key("Delete");
    EXPECT_TRUE(routePoints().empty()) << "Delete: the route is gone";

    // A barrier: "New barrier" (5), two points, Escape; then the measurement
    // ("New measurement" is 7 once a barrier exists: its lock item comes first).
    const Picture before = shot("before.ppm");
    choose(300, 400, 5);
    click(300, 600);
    click(500, 600);
    key("Escape");
    choose(300, 400, 7);
    click(300, 680);
    click(500, 680);
    key("Escape");
    move(1000, 750);
    const Picture drawn = shot("drawn.ppm");
    ASSERT_TRUE(before.Valid() && drawn.Valid());
    EXPECT_GT(Differing(before, drawn, 100 + 330, 60 + 595, 100 + 470, 60 + 605), 100) << "the barrier";
    EXPECT_GT(Differing(before, drawn, 100 + 330, 60 + 675, 100 + 470, 60 + 685), 100) << "the measuring line";

    // A circle from the objects submenu (3, then its second item); its
    // window is cancelled, and the circle is saved.
    choose(900, 200, 3, {"Right", "Down"});
    ASSERT_FALSE(FindWindow(d, "Circle", home_.path()).id.empty()) << "no drawing-object window";
    std::this_thread::sleep_for(300ms);
    key("Escape");
    EXPECT_NE(ReadFile(data_ / "Config" / "Objects.xml").find("circle"), std::string::npos)
        << ReadFile(data_ / "Config" / "Objects.xml");
    // A mark: "Add a mark" (4), its window taken as it is; then its menu,
    // "Move the mark" (3), and a click where it goes.
    choose(300, 200, 4);
    ASSERT_FALSE(FindWindow(d, "Mark", home_.path()).id.empty()) << "no mark window";
    std::this_thread::sleep_for(300ms);
    key("Return");
    move(300, 200);
    const std::string marks = ReadFile(data_ / "Config" / "Marks.gpx");
    EXPECT_EQ(Pairs(marks, R"re(<wpt lat="([-0-9.]+)" lon="([-0-9.]+)")re").size(), 1u) << marks;
    choose(300, 200, 3);
    click(350, 260);
    // The file is written once the move is taken: read until it shows it.
    std::vector<std::pair<double, double>> moved;
    for (int i = 0; i < 25; ++i) {
        moved = Pairs(ReadFile(data_ / "Config" / "Marks.gpx"), R"re(<wpt lat="([-0-9.]+)" lon="([-0-9.]+)")re");
        if (moved.size() == 1 && std::fabs(moved[0].second - view.Lon(350)) < 1e-4)
            break;
        std::this_thread::sleep_for(200ms);
    }
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_NEAR(moved[0].first, view.Lat(260), 1e-4);
    EXPECT_NEAR(moved[0].second, view.Lon(350), 1e-4);

    // The request zone: the map menu now holds the measurement's three items,
    // "GRIB request zone" is 10; a drag places it, its own menu's "Remove
    // the zone" (4) takes it away.
    choose(700, 300, 10);
    move(650, 450);
    ASSERT_TRUE(XDoTool(d, {"mousedown", "1"}));
    for (int k = 1; k <= 4; ++k)
        move(650 + 50 * k, 450 + 25 * k);
    ASSERT_TRUE(XDoTool(d, {"mouseup", "1"}));
    std::this_thread::sleep_for(300ms);
    move(1000, 750);
    const Picture zone = shot("zone.ppm");
    EXPECT_GT(Differing(drawn, zone, 100 + 670, 60 + 470, 100 + 830, 60 + 530), 5000) << "the zone is filled";
    choose(750, 500, 4);
    move(1000, 750);
    const Picture removed = shot("removed.ppm");
    EXPECT_LT(Differing(drawn, removed, 100 + 670, 60 + 470, 100 + 830, 60 + 530), 200) << "the zone is gone";
    // The wind pointer: "Go to this point" after the weather submenu (12).
    choose(700, 300, 12);

    move(1180, 13);
    ASSERT_TRUE(XDoTool(d, {"click", "1"}));
    const int code = WaitFor(pid, 20000ms);
    Stop(pid);
    ASSERT_EQ(code, 0) << ReadFile(home_.path() / "output.txt");
    const std::vector<std::string> events = LogEvents(log_);
    for (const char* line : {"Dialog 626 is not available", "Dialog 616 is not available"})
        EXPECT_EQ(std::find(events.begin(), events.end(), line), events.end()) << line;
}

} // namespace
