// The view of the running program across runs and window sizes: a harbour
// view comes back at the same pixels after a restart; a view the map cannot
// show starts at the default one, bars and map drawn; the toolbar follows
// the window filling the screen and coming back; with CHRONO_RENDER the
// title gives each frame's time.
#include "ProgramRunFixture.h"
#include "ToolbarLayout.h"
#include "support/ShellCommand.h"

#include "core/Viewport.h"

#include <algorithm>
#include <cstdlib>
#include <iomanip>
#include <thread>

namespace {

using namespace programrun;
using namespace std::chrono_literals;

// The window's client at (100, 60), 1200 x 800.
constexpr int kLeft = 100, kTop = 60;

// The route's red, far from the sea, the land and the dashed lines round
// the route's legs.
bool RouteRed(uint32_t c)
{
    const int r = int(c >> 16 & 0xFF), g = int(c >> 8 & 0xFF), b = int(c & 0xFF);
    return r > 150 && g < 120 && b < 120;
}

// The first red column of the row within [from, to), the first red row of
// the column; -1 when there is none.
int FirstRedColumn(const Picture& p, int y, int from, int to)
{
    for (int x = from; x < to; ++x)
        if (RouteRed(p.At(x, y)))
            return x;
    return -1;
}

int FirstRedRow(const Picture& p, int x, int from, int to)
{
    for (int y = from; y < to; ++y)
        if (RouteRed(p.At(x, y)))
            return y;
    return -1;
}

// The user route through these client points of the view.
void WriteRoute(const std::filesystem::path& file, const View& view, std::initializer_list<std::pair<int, int>> points)
{
    std::ofstream route(file);
    route << std::setprecision(12) << "<?xml version=\"1.0\"?>\n<gpx version=\"1.1\" creator=\"test\" "
          << "xmlns=\"http://www.topografix.com/GPX/1/1\"><rte><name>r</name>";
    for (const auto& [x, y] : points)
        route << "<rtept lat=\"" << view.Lat(y) << "\" lon=\"" << view.Lon(x) << "\"/>";
    route << "</rte></gpx>\n";
}

// A view of Sydney harbour at 287654 DIPs a degree: offsets of tens of
// millions of pixels with a fraction. The route runs from the client point
// (700, 650) up to (700, 300) and on to (1000, 300): its vertical leg shows
// where TransX puts it, its horizontal leg where TransY does. The view is
// saved at the end of the first run and the second run starts from what
// was saved.
TEST_F(ProgramRun, AHarbourViewComesBackAtTheSamePixels)
{
    const double zoom = 287654.375;
    const double transX = 700 - 151.2345678 * zoom;         // about -43.5 million
    const double transY = 300 + MercatorY(-33.8512345) * zoom; // about -10.3 million
    const View view{zoom, transX, transY};
    std::ostringstream map;
    map << std::setprecision(17) << "[Windows]\nX=100\nY=60\nWidth=1200\nHeight=800\nBorderless=0\n"
        << "[Toolbars]\nAlwaysVisible=1\nSounds=0\nShowTooltips=0\n[Map]\nZoom=" << zoom << "\nTransX=" << transX
        << "\nTransY=" << transY << "\n";
    ProvideLaterRun(map.str());
    WriteRoute(data_ / "Config" / "Route.gpx", view, {{700, 650}, {700, 300}, {1000, 300}});

    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run == 0 ? "first run" : "second run, from the saved view");
        const pid_t pid = StartToLoop();
        ASSERT_GT(pid, 0) << Output();
        const Picture shot = SettledScreenshot(display_.Name(), home_.path() / "view.ppm");
        ASSERT_TRUE(shot.Valid());
        // The vertical leg, met going right along the row 500; the
        // horizontal leg, met going down the column 850. The line is a few
        // pixels thick: its first pixel lies within 3 of the leg's point.
        const int legX = FirstRedColumn(shot, kTop + 500, kLeft + 450, kLeft + 950) - kLeft;
        const int legY = FirstRedRow(shot, kLeft + 850, kTop + 150, kTop + 450) - kTop;
        EXPECT_NEAR(legX, 700, 3);
        EXPECT_NEAR(legY, 300, 3);
        ASSERT_EQ(Terminate(pid), 0) << Output();
        const std::string config = ReadFile(data_ / "Config" / "Config.ini");
        EXPECT_EQ(std::strtod(IniValue(config, "Map", "Zoom").c_str(), nullptr), zoom) << IniValue(config, "Map", "Zoom");
        EXPECT_EQ(std::strtod(IniValue(config, "Map", "TransX").c_str(), nullptr), transX)
            << IniValue(config, "Map", "TransX");
        EXPECT_EQ(std::strtod(IniValue(config, "Map", "TransY").c_str(), nullptr), transY)
            << IniValue(config, "Map", "TransY");
    }
}

// Settings of a view the map cannot show (a zoom beyond the limit, not a
// number, offsets the view never folds back): the program starts as at the
// default view, its toolbar, map and status strip drawn the same, but for
// the date field and the time bar, which show the time.
TEST_F(ProgramRun, AViewTheMapCannotShowStartsAtTheDefaultView)
{
    const std::string keys = "[Windows]\nX=100\nY=60\nWidth=1200\nHeight=800\nBorderless=0\n"
                             "[Toolbars]\nAlwaysVisible=1\nSounds=0\nShowTooltips=0\n[Gshhs]\nShowShorelines=1\n";
    ProvideLaterRun(keys);
    // A route across the default view, from the client point (300, 600) to (900, 250).
    const View standardView{1000, 700, 5200};
    WriteRoute(data_ / "Config" / "Route.gpx", standardView, {{300, 600}, {900, 250}});
    const std::vector<WidgetRect> timeTexts = [&] {
        const auto buttons = MainToolbarOnScreen(keys);
        return std::vector<WidgetRect>{buttons[MainBtnDateTime], {kLeft, kTop + 54, kLeft + 1200, kTop + 80}};
    }();
    auto screen = [&](const std::string& map, const char* name) {
        WriteRunConfig(keys + "[Map]\n" + map);
        const pid_t pid = StartToLoop();
        if (pid <= 0)
            return Picture{};
        Picture shot = SettledScreenshot(display_.Name(), home_.path() / name);
        Terminate(pid);
        for (const WidgetRect& r : timeTexts)  // blanked: the time goes on
            for (int y = r.top; y < r.bottom; ++y)
                for (int x = r.left; x < r.right; ++x)
                    for (int k = 0; k < 3; ++k)
                        shot.rgb[(std::size_t(y) * shot.width + x) * 3 + k] = 0;
        return shot;
    };
    const Picture standard = screen("", "default.ppm");
    ASSERT_TRUE(standard.Valid()) << Output();
    // The default view draws something in each part: the toolbar's dark
    // icons, the map's coast, the status strip's text.
    auto dark = [&](int top, int bottom) {
        return Count(standard, kLeft, kTop + top, kLeft + 1200, kTop + bottom, [](uint32_t c) {
            return (c >> 16 & 0xFF) < 90 && (c >> 8 & 0xFF) < 90 && (c & 0xFF) < 90;
        });
    };
    EXPECT_GT(dark(0, 45), 500) << "toolbar";
    EXPECT_GT(dark(740, 800), 100) << "status strip";
    EXPECT_GT(Count(standard, kLeft, kTop + 80, kLeft + 1200, kTop + 730, RouteRed), 600) << "map";
    EXPECT_GT(Count(standard, kLeft + 596, kTop + 421, kLeft + 605, kTop + 430, RouteRed), 0) << "the route's middle";

    const std::string digits400 = "1" + std::string(399, '0');
    for (const std::string& map : {std::string("Zoom=1e308\n"), std::string("Zoom=inf\n"), "Zoom=" + digits400 + "\n",
                                   std::string("TransX=nan\n"), std::string("TransX=1e300\nTransY=-inf\n")}) {
        SCOPED_TRACE(map.substr(0, 40));
        const Picture shot = screen(map, "absurd.ppm");
        ASSERT_TRUE(shot.Valid()) << Output();
        // A handful of pixels may follow the clock (86,000 differed before
        // such values were read as the defaults).
        EXPECT_LE(Differing(standard, shot, kLeft, kTop, kLeft + 1200, kTop + 800), 50);
    }
}

// The date field's grey box: the longest run of its grey along the row y
// within [from, to), as (left, right + 1); (0, 0) when there is none.
std::pair<int, int> GreyRun(const Picture& p, int y, int from, int to)
{
    std::pair<int, int> best{0, 0};
    for (int x = from; x < to;) {
        int end = x;
        while (end < to && p.At(end, y) == 0x808080)
            ++end;
        if (end - x > best.second - best.first)
            best = {x, end};
        x = end + 1;
    }
    return best;
}

// F11 fills the screen with the borderless window, F11 again brings it back:
// each time the main toolbar is laid out for the new size, its date field
// where the layout code puts it for that client area.
TEST_F(ProgramRun, FillingTheScreenAndBackLaysTheToolbarOutForEachSize)
{
    if (!ToolExists("xdotool"))
        GTEST_SKIP() << "xdotool is not installed";
    const std::string keys = "[Windows]\nX=100\nY=60\nWidth=1200\nHeight=800\nBorderless=1\n"
                             "[Toolbars]\nAlwaysVisible=1\nSounds=0\nShowTooltips=0\n";
    ProvideLaterRun(keys);
    const ClientArea window{kLeft, kTop, 1200, 800}, screen{0, 0, 1600, 1000};
    const WidgetRect inWindow = MainToolbarOnScreen(keys, {}, window)[MainBtnDateTime];
    const WidgetRect onScreen = MainToolbarOnScreen(keys, {}, screen)[MainBtnDateTime];
    ASSERT_GT(inWindow.right - inWindow.left, 100) << "the layout";
    ASSERT_NE(onScreen.left, inWindow.left);

    const pid_t pid = StartToLoop();
    ASSERT_GT(pid, 0) << Output();
    const std::string& d = display_.Name();
    ASSERT_TRUE(XDoTool(d, {"mousemove", "700", "500"}));
    struct Step {
        const char* name;
        bool press;
        WidgetRect field;
    };
    for (const Step& step : {Step{"at the start", false, inWindow}, Step{"filling the screen", true, onScreen},
                             Step{"back in the window", true, inWindow}}) {
        SCOPED_TRACE(step.name);
        if (step.press) {
            ASSERT_TRUE(XDoTool(d, {"key", "F11"}));
            std::this_thread::sleep_for(800ms);
        }
        const Picture shot = SettledScreenshot(d, home_.path() / "toolbar.ppm");
        ASSERT_TRUE(shot.Valid());
        // The field's grey from edge to edge, on a row above or below its
        // texts.
        std::pair<int, int> run{0, 0};
        for (int y = std::max(0, step.field.top - 12); y < step.field.bottom; ++y) {
            const auto row = GreyRun(shot, y, 0, shot.width);
            if (row.second - row.first > run.second - run.first)
                run = row;
        }
        const auto [left, right] = run;
        EXPECT_NEAR((left + right) / 2.0, (step.field.left + step.field.right) / 2.0, 1.5) << left << " " << right;
        EXPECT_NEAR(right - left, step.field.right - step.field.left, 2);
    }
    EXPECT_EQ(Terminate(pid), 0) << Output();
}

// RENDER_PARTIAL in Define.ini marks each complete frame with a '+' on the
// output: a zoom step (F7, then F6) composes the map in one complete frame,
// which is the picture shown after it, not in two.
TEST_F(ProgramRun, AZoomStepComposesOneCompleteFrame)
{
    if (!ToolExists("xdotool"))
        GTEST_SKIP() << "xdotool is not installed";
    ProvideLaterRun(ToolbarRunKeys(40, 600 + 3.0 * 40, 400 + MercatorY(48.0) * 40), "[Define]\nRENDER_PARTIAL=1\n");
    const pid_t pid = StartToLoop();
    ASSERT_GT(pid, 0) << Output();
    const std::string& d = display_.Name();
    const auto frames = [this] {
        const std::string out = ReadFile(home_.path() / "output.txt");
        return std::count(out.begin(), out.end(), '+');
    };
    // Over the map, away from the bars, the pointer still.
    ASSERT_TRUE(XDoTool(d, {"mousemove", std::to_string(kLeft + 700), std::to_string(kTop + 450)}));
    Picture last = SettledScreenshot(d, home_.path() / "before.ppm");
    ASSERT_TRUE(last.Valid());
    for (const char* key : {"F7", "F6"}) {
        SCOPED_TRACE(key);
        std::this_thread::sleep_for(500ms);
        const auto before = frames();
        ASSERT_GT(before, 0) << Output();
        ASSERT_TRUE(XDoTool(d, {"key", key}));
        const Picture after = SettledScreenshotWhen(
            d, home_.path() / (std::string(key) + ".ppm"), [&](const Picture& shot) { return shot.rgb != last.rgb; }, 15);
        ASSERT_TRUE(after.Valid());
        std::this_thread::sleep_for(500ms);
        EXPECT_EQ(frames() - before, 1) << Output();
        last = after;
    }
    EXPECT_EQ(Terminate(pid), 0) << Output();
}

// CHRONO_RENDER in Define.ini: the title tells how long the last frame
// took, a complete one at the start and a partial one as the pointer
// crosses the toolbar.
TEST_F(ProgramRun, TheRenderTimingsShowInTheTitle)
{
    if (!ToolExists("xdotool"))
        GTEST_SKIP() << "xdotool is not installed";
    ProvideLaterRun(ToolbarRunKeys(4, 600, 400), "[Define]\nCHRONO_RENDER=1\n");
    const pid_t pid = StartToLoop();
    ASSERT_GT(pid, 0) << Output();
    const std::string& d = display_.Name();
    const auto titled = [&](const char* kind) {
        const std::string pattern = std::string("^") + kind + " Render - [0-9]+ ms$";
        for (int k = 0; k < 50; ++k, std::this_thread::sleep_for(200ms))
            if (!WindowIds(d, pattern, home_.path()).empty())
                return true;
        return false;
    };
    EXPECT_TRUE(titled("Complete")) << VisibleWindowNames(d, home_.path());
    // Over the toolbar's buttons the hover is drawn in partial frames.
    for (int x = 160; x < 700 && !HasFailure(); x += 60)
        ASSERT_TRUE(XDoTool(d, {"mousemove", std::to_string(kLeft + x), std::to_string(kTop + 25)}));
    EXPECT_TRUE(titled("Partial")) << VisibleWindowNames(d, home_.path());
    EXPECT_EQ(Terminate(pid), 0) << Output();
}

} // namespace
