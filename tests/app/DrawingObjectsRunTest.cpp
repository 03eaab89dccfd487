// Drawing a figure in the running program: the side to the cursor follows
// the pointer while the figure is drawn and goes when the drawing ends; a
// right click on a later vertex gives the vertex menu, one on the first
// point the object's own menu, whose delete removes it from Objects.xml;
// objects read from the file are drawn at their size and in their colours.
#include "ProgramRunFixture.h"
#include "support/ShellCommand.h"

#include <algorithm>
#include <regex>
#include <sstream>

namespace {

using namespace programrun;

// Pixels that differ between two pictures at 9 points along a client
// segment (screen pictures, the window's client at (100, 60)).
int ChangedAlong(const Picture& a, const Picture& b, int x0, int y0, int x1, int y1)
{
    int n = 0;
    for (int k = 1; k <= 9; ++k) {
        const int x = 100 + x0 + (x1 - x0) * k / 10, y = 60 + y0 + (y1 - y0) * k / 10;
        bool changed = false;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                changed = changed || a.At(x + dx, y + dy) != b.At(x + dx, y + dy);
        n += changed;
    }
    return n;
}

// The first point is <Lon0>/<Lat0>, every other one a <Point>.
int Vertices(const std::string& objects)
{
    const std::regex point("<Lon0>|<Point ");
    return int(std::distance(std::sregex_iterator(objects.begin(), objects.end(), point), std::sregex_iterator()));
}

TEST_F(ProgramRun, AFigureFollowsThePointerWhileDrawnAndItsFirstPointGivesTheObjectMenu)
{
    if (!ToolExists("xdotool"))
        GTEST_SKIP() << "xdotool is not installed";
    const View view{2000, 8600, 110200};
    ProvideBorderlessRun(view.zoom, view.transX, view.transY, "[Toolbars]\nAlwaysVisible=0\n");
    const pid_t pid = StartToLoop();
    ASSERT_GT(pid, 0) << Output();
    const std::string& d = display_.Name();
    const ClientPointer pointer{d};
    const auto move = [&](int x, int y) { ASSERT_TRUE(pointer.Move(x, y)); };
    const auto choose = [&](int x, int y, int n, const std::vector<std::string>& more = {}) {
        ASSERT_TRUE(pointer.Choose(x, y, n, more));
    };
    const auto objects = [&] { return ReadFile(data_ / "Config" / "Objects.xml"); };

    move(900, 700);
    const Picture before = SettledScreenshot(d, home_.path() / "before.ppm");
    // "New figure": the objects submenu (3), its third item.
    choose(400, 300, 3, {"Right", "Down", "Down"});
    ASSERT_EQ(Vertices(objects()), 1) << objects();
    move(700, 500);
    const Picture drawing = SettledScreenshot(d, home_.path() / "drawing.ppm");
    EXPECT_GE(ChangedAlong(before, drawing, 400, 300, 700, 500), 8) << "no side to the cursor";
    // A second vertex where the pointer is; the side to the cursor moves on.
    ASSERT_TRUE(XDoTool(d, {"click", "1"}));
    std::this_thread::sleep_for(400ms);
    move(900, 250);
    const Picture second = SettledScreenshot(d, home_.path() / "second.ppm");
    EXPECT_GE(ChangedAlong(before, second, 700, 500, 900, 250), 8) << "no side from the new vertex to the cursor";
    ASSERT_TRUE(XDoTool(d, {"key", "Escape"}));
    std::this_thread::sleep_for(300ms);
    move(1000, 600);
    const Picture done = SettledScreenshot(d, home_.path() / "done.ppm");
    EXPECT_GE(ChangedAlong(before, done, 400, 300, 700, 500), 8) << "the figure's side";
    EXPECT_LE(ChangedAlong(before, done, 700, 500, 1000, 600), 1) << "a side to the cursor after the drawing ended";
    ASSERT_EQ(Vertices(objects()), 2) << objects();

    // The second vertex's menu: "Delete the point" (3).
    choose(700, 500, 3);
    EXPECT_EQ(Vertices(objects()), 1) << objects();
    // The first point's menu is the object's: "Delete the object" (4).
    choose(400, 300, 4);
    EXPECT_EQ(objects().find("figure"), std::string::npos) << objects();

    ASSERT_EQ(::kill(pid, SIGTERM), 0);
    EXPECT_EQ(WaitFor(pid, 20000ms), 0);
    Stop(pid);
}

// A range and bearing line: its end, placed by the next left click, is in
// Objects.xml at once, so a program killed right after keeps it.
TEST_F(ProgramRun, TheEndOfARangeAndBearingLineIsSavedWhenItIsPlaced)
{
    if (!ToolExists("xdotool"))
        GTEST_SKIP() << "xdotool is not installed";
    const View view{2000, 8600, 110200};
    ProvideBorderlessRun(view.zoom, view.transX, view.transY, "[Toolbars]\nAlwaysVisible=0\n");
    const auto objects = [&] { return ReadFile(data_ / "Config" / "Objects.xml"); };
    const pid_t pid = StartToLoop();
    ASSERT_GT(pid, 0) << Output();
    const std::string& d = display_.Name();
    const ClientPointer pointer{d};
    // "New range and bearing line": the objects submenu's fourth item.
    ASSERT_TRUE(pointer.Choose(400, 300, 3, {"Right", "Down", "Down", "Down"}));
    ASSERT_NE(objects().find("<Type>rbl</Type>"), std::string::npos) << objects();
    ASSERT_EQ(objects().find("<Lon1>"), std::string::npos) << objects();
    ASSERT_TRUE(pointer.Move(700, 500));
    ASSERT_TRUE(XDoTool(d, {"click", "1"}));
    std::this_thread::sleep_for(500ms);
    ASSERT_EQ(::kill(pid, SIGKILL), 0);
    WaitFor(pid, 20000ms);
    Stop(pid);

    const std::string saved = objects();
    std::smatch m;
    ASSERT_TRUE(std::regex_search(saved, m, std::regex(R"(<Lon1>([-0-9.]+)</Lon1>\s*<Lat1>([-0-9.]+)</Lat1>)")))
        << saved;
    EXPECT_NEAR(std::stod(m[1]), view.Lon(700), 2 / view.zoom);
    EXPECT_NEAR(std::stod(m[2]), view.Lat(500), 2 / view.zoom);
}

// Objects.xml of a later run: a circle of one mile, red on green, and a
// text whose name stands on yellow under its point.
TEST_F(ProgramRun, ACircleIsAsWideAsItsRadiusAndATextStandsOnItsBackground)
{
    if (!ToolExists("GeodSolve"))
        GTEST_SKIP() << "GeodSolve is not installed";
    const View view{2000, 8600, 110200};
    ProvideBorderlessRun(view.zoom, view.transX, view.transY, "[Toolbars]\nAlwaysVisible=0\n[Marks]\nShow=1\n");
    const auto object = [&](const std::string& type, int x, int y, int border, int fill, const std::string& more) {
        std::ostringstream o;
        o.precision(9);
        o << "\t<Object>\n\t\t<Type>" << type << "</Type>\n\t\t<Lon0>" << view.Lon(x) << "</Lon0>\n\t\t<Lat0>"
          << view.Lat(y) << "</Lat0>\n\t\t<Name>Sea</Name>\n\t\t<bShowName>1</bShowName>\n\t\t<ColorBorder>" << border
          << "</ColorBorder>\n\t\t<ColorBackgrd>" << fill << "</ColorBackgrd>\n\t\t<Opacity>1</Opacity>\n" << more
          << "\t</Object>\n";
        return o.str();
    };
    std::ofstream(data_ / "Config" / "Objects.xml")
        << "<?xml version=\"1.0\"?>\n<Objects creator=\"Corvane\">\n"
        << object("circle", 300, 300, 0x0000FF, 0x00FF00,
                  "\t\t<Thickness>2</Thickness>\n\t\t<LineStyle>0</LineStyle>\n\t\t<Range>1852</Range>\n"
                  "\t\t<Unit>1</Unit>\n")
        << object("text", 800, 300, 0xFF0000, 0x00FFFF, "") << "</Objects>\n";
    const pid_t pid = StartToLoop();
    ASSERT_GT(pid, 0) << Output();
    const std::string& d = display_.Name();
    ASSERT_TRUE(XDoTool(d, {"mousemove", "1590", "990"}));
    const Picture shot = SettledScreenshot(d, home_.path() / "objects.ppm");
    ASSERT_TRUE(shot.Valid());

    // Pixels per metre: the client's width over the view's width at its
    // middle latitude, on the sphere.
    std::ostringstream across;
    across.precision(12);
    across << view.Lat(400) << " " << view.Lon(0) << " " << view.Lat(400) << " " << view.Lon(1200) << "\n";
    const auto inverse = CommandOutputWithInput("GeodSolve -i -e 6378137 0 -p 6", across.str());
    ASSERT_TRUE(inverse);
    double azimuth = 0, back = 0, metres = 0;
    ASSERT_TRUE(std::istringstream(*inverse) >> azimuth >> back >> metres);
    const double radius = 1852 * 1200 / metres;
    const auto at = [&](int x, int y) { return shot.At(100 + x, 60 + y); };
    const auto red = [](uint32_t c) { return (c >> 16) > 200 && ((c >> 8) & 0xFF) < 80 && (c & 0xFF) < 80; };
    // The red ring: the outermost red pixel right of the centre and below it.
    int right = 0, below = 0;
    for (int k = 1; k < 120; ++k) {
        if (red(at(300 + k, 300)))
            right = k;
        if (red(at(300, 300 + k)))
            below = k;
    }
    EXPECT_NEAR(right, radius + 1, 1.5) << radius;
    EXPECT_NEAR(below, radius + 1, 1.5) << radius;
    EXPECT_EQ(at(300 + int(radius / 2), 300 - int(radius / 2)), 0x00FF00u) << "the fill";
    EXPECT_NE(at(300 + int(radius) + 6, 300), 0x00FF00u) << "no fill outside";
    // The text: its marker on the point, its name on yellow from 3 below it.
    EXPECT_EQ(at(800, 300), 0xFFC0CBu) << "the marker";
    int yellow = 0, top = 1000;
    for (int y = 290; y < 330; ++y)
        for (int x = 790; x <= 810; ++x)
            if (at(x, y) == 0xFFFF00u) {
                ++yellow;
                top = std::min(top, y);
            }
    EXPECT_GE(yellow, 100) << "the name's background";
    EXPECT_NEAR(top, 303, 1) << "the background starts 3 below the point";
    ASSERT_EQ(Terminate(pid), 0) << Output();
}

} // namespace
