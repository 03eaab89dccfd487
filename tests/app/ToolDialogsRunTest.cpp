// The tool windows in the running program, driven by xdotool on a virtual
// display: a double-click on a mark opens its window, where a name typed and
// Enter reach Marks.gpx; a double-click on a drawing object opens its
// window; H opens the Shortcuts window and H again destroys it; the right
// button on the repeaters button opens the Repeaters window; the borderless
// window is resized by its right edge.
#include "ProgramRunFixture.h"
#include "ToolbarLayout.h"
#include "support/GpxTools.h"
#include "support/ShellCommand.h"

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

bool FileHolds(const std::filesystem::path& file, const std::string& text)
{
    for (int i = 0; i < 250; ++i) {
        if (ReadFile(file).find(text) != std::string::npos)
            return true;
        std::this_thread::sleep_for(20ms);
    }
    return false;
}

TEST_F(ProgramRun, ToolWindowsOpenFromTheMapAndTheBorderlessWindowResizesByItsEdge)
{
    if (!ToolExists("xdotool"))
        GTEST_SKIP() << "xdotool is not installed";
    const View view{2000, 8600, 110200};
    const std::string settings = "[Marks]\nShow=1\n";
    ProvideBorderlessRun(view.zoom, view.transX, view.transY, settings);
    const auto buttons = MainToolbarOnScreen("[Windows]\nX=100\nY=60\nWidth=1200\nHeight=800\nBorderless=1\n");
    {
        std::ofstream marks(data_ / "Config" / "Marks.gpx");
        marks << "<?xml version=\"1.0\"?>\n<gpx version=\"1.1\" creator=\"test\"><wpt lat=\"" << view.Lat(400)
              << "\" lon=\"" << view.Lon(400) << "\"><name>m</name></wpt></gpx>\n";
        std::ofstream objects(data_ / "Config" / "Objects.xml");
        objects << "<?xml version=\"1.0\"?>\n<Objects><Object><Type>circle</Type><Lon0>" << view.Lon(700)
                << "</Lon0><Lat0>" << view.Lat(500) << "</Lat0><Name>c</Name><bShowName>0</bShowName>"
                << "<ColorBorder>255</ColorBorder><ColorBackgrd>0</ColorBackgrd><Opacity>0.5</Opacity>"
                << "<Thickness>2</Thickness><LineStyle>0</LineStyle><Range>500</Range><Unit>0</Unit>"
                << "<bLocked>0</bLocked></Object></Objects>\n";
    }
    const pid_t pid = StartToLoop();
    ASSERT_GT(pid, 0) << Output();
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
    ASSERT_TRUE(XDoTool(d, {"windowclose", repeaters.id}));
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

    ASSERT_EQ(::kill(pid, SIGTERM), 0);
    const int code = WaitFor(pid, 20000ms);
    Stop(pid);
    EXPECT_EQ(code, 0) << Output();
}

} // namespace
