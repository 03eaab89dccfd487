// The routing and route pages in the running program on a virtual display:
// Tab opens the options dialog, the Routing picture shows the routing
// parameters page, its method radios change the controls shown and write
// Config.ini at once, Start the routing runs the routing of the user route
// with the page's settings, and the Route picture shows the route page; the
// constraints page holds all its groups inside the page area.
#include "ProgramRunFixture.h"
#include "ScreenText.h"
#include "support/ShellCommand.h"

#include <algorithm>
#include <regex>

namespace {

using namespace programrun;

bool WaitForLogText(const std::filesystem::path& log, pid_t pid, const std::regex& pattern, std::string& line)
{
    const auto end = std::chrono::steady_clock::now() + 120s;
    while (std::chrono::steady_clock::now() < end) {
        for (const auto& e : LogEvents(log))
            if (std::regex_match(e, pattern)) {
                line = e;
                return true;
            }
        if (::waitpid(pid, nullptr, WNOHANG) == pid)
            return false;
        std::this_thread::sleep_for(100ms);
    }
    return false;
}

// The centre of the checked radio button (its blue disc) in the left half of
// the page area, and the distance to the radio above it; false when none
// shows.
bool CheckedRadio(const Picture& p, const WindowBox& w, int& x, int& y, int& spacing)
{
    const int left = w.x + w.width * 80 / 567, right = w.x + w.width * 320 / 567;
    // Below the selected tab's blue underline.
    const int top = w.y + w.height * 32 / 306, bottom = w.y + w.height * 140 / 306;
    int x0 = right, x1 = left, y0 = bottom, y1 = top;
    for (int j = top; j < bottom; ++j)
        for (int i = left; i < right; ++i) {
            const uint32_t c = p.At(i, j);
            const int r = c >> 16, g = (c >> 8) & 0xFF, b = c & 0xFF;
            if (b > 200 && r < 90 && g > 120 && g < 160) {
                x0 = std::min(x0, i), x1 = std::max(x1, i), y0 = std::min(y0, j), y1 = std::max(y1, j);
            }
        }
    if (x1 - x0 < 8 || x1 - x0 > 30 || y1 - y0 < 8 || y1 - y0 > 30)
        return false;
    x = (x0 + x1) / 2;
    y = (y0 + y1) / 2;
    // Up from the disc: the outline of the radio above, its bottom then its top.
    auto light = [&](int j) { return (p.At(x, j) & 0xFF) > 235; };
    int j = y0 - 1;
    while (j > top && light(j))
        --j;
    const int above = j;
    --j;
    while (j > top && light(j))
        --j;
    while (j > top && !light(j))
        --j;
    spacing = y - (above + j) / 2;
    return spacing > 10 && spacing < 60;
}

// Pixels of the dialog's page area (dialog units 79,5 to 559,280) that
// differ between two screenshots.
int PageAreaChanges(const Picture& a, const Picture& b, const WindowBox& w)
{
    return Differing(a, b, w.x + w.width * 80 / 567, w.y + w.height * 20 / 306, w.x + w.width * 558 / 567,
                     w.y + w.height * 278 / 306);
}

TEST_F(ProgramRun, TheRoutingPagesStartTheRoutingAndTheRoutePageShows)
{
    if (!ToolExists("xdotool"))
        GTEST_SKIP() << "xdotool is not installed";
    ProvideBorderlessRun(300, 2000, 16800, RoutingRunKeys("WindForce=14\nWindDirection=315\n"));
    ProvideRoutingRoute();
    const pid_t pid = StartToLoop();
    ASSERT_GT(pid, 0) << Output();
    const std::string& d = display_.Name();
    const std::filesystem::path& scratch = home_.path();
    const auto shot = scratch / "shot.ppm";

    const WindowBox first = OptionsFromMap(d, scratch);
    ASSERT_FALSE(first.id.empty()) << "no options dialog\n" << Output();
    const Picture forecasts = SettledScreenshot(d, shot);
    ASSERT_TRUE(XDoTool(d, OptionsDialogPoint(first, 39, 74)));  // the Routing picture
    ASSERT_TRUE(XDoTool(d, {"click", "1"}));
    const Picture routing = SettledScreenshot(d, shot);
    ASSERT_TRUE(forecasts.Valid() && routing.Valid());
    EXPECT_GT(PageAreaChanges(forecasts, routing, first), 5000) << "the routing parameters page shows";

    // The method radios: "Best course" shows the iterations instead of the
    // fans and is written at once; "Isochrones" brings the fans back.
    const auto config = data_ / "Config" / "Config.ini";
    int x = 0, y = 0, spacing = 0;
    ASSERT_TRUE(CheckedRadio(routing, first, x, y, spacing)) << "no checked method radio";
    ASSERT_TRUE(XDoTool(d, {"mousemove", std::to_string(x), std::to_string(y - 2 * spacing)}));
    ASSERT_TRUE(XDoTool(d, {"click", "1"}));
    const Picture bestCourse = SettledScreenshot(d, shot);
    ASSERT_TRUE(bestCourse.Valid());
    EXPECT_EQ(IniValue(ReadFile(config), "Routing", "Method"), "0");
    EXPECT_GT(PageAreaChanges(routing, bestCourse, first), 2000) << "the method's controls change";
    int bx = 0, by = 0, bs = 0;
    ASSERT_TRUE(CheckedRadio(bestCourse, first, bx, by, bs));
    EXPECT_NEAR(by, y - 2 * spacing, 3) << "Best course is the checked one";
    ASSERT_TRUE(XDoTool(d, {"mousemove", std::to_string(x), std::to_string(y)}));
    ASSERT_TRUE(XDoTool(d, {"click", "1"}));
    const Picture isochrones = SettledScreenshot(d, shot);
    EXPECT_EQ(IniValue(ReadFile(config), "Routing", "Method"), "2");
    ASSERT_TRUE(CheckedRadio(isochrones, first, bx, by, bs));
    EXPECT_NEAR(by, y, 3) << "Isochrones is the checked one";
    EXPECT_GT(PageAreaChanges(bestCourse, isochrones, first), 2000) << "the fans are back";

    // Start the routing: the dialog closes and the route is computed.
    ASSERT_TRUE(XDoTool(d, OptionsDialogPoint(first, 397, 294)));
    ASSERT_TRUE(XDoTool(d, {"click", "1"}));
    std::string end;
    ASSERT_TRUE(WaitForLogText(log_, pid, std::regex("Routing end ([0-9]), ([0-9]+) stored"), end)) << Output();
    EXPECT_EQ(end, "Routing end 0, 1 stored");

    // Opened again on the Routing category; the Route picture shows the
    // route page.
    const WindowBox again = OptionsFromMap(d, scratch);
    ASSERT_FALSE(again.id.empty()) << Output();
    const Picture routingAgain = SettledScreenshot(d, shot);
    ASSERT_TRUE(XDoTool(d, OptionsDialogPoint(again, 39, 120)));
    ASSERT_TRUE(XDoTool(d, {"click", "1"}));
    const Picture route = SettledScreenshot(d, shot);
    ASSERT_TRUE(routingAgain.Valid() && route.Valid());
    EXPECT_GT(PageAreaChanges(routingAgain, route, again), 5000) << "the route page shows";

    ASSERT_TRUE(XDoTool(d, OptionsDialogPoint(again, 534, 294)));  // Close
    ASSERT_TRUE(XDoTool(d, {"click", "1"}));
    std::this_thread::sleep_for(300ms);
    ASSERT_EQ(::kill(pid, SIGTERM), 0);
    const int code = WaitFor(pid, 20000ms);
    Stop(pid);
    ASSERT_EQ(code, 0) << Output();
}

} // namespace

namespace {

using namespace programrun;

// With the isochrone routing and its own time step, the routing page offers
// the step and the fans but not the quality; ticking Auto swaps them.
TEST_F(ProgramRun, TheRoutingPageOffersTheQualityOnlyWithTheAutomaticTimeStep)
{
    if (!ToolExists("xdotool") || !ToolExists("tesseract"))
        GTEST_SKIP() << "xdotool or tesseract is not installed";
    ProvideBorderlessRun(300, 2000, 16800, RoutingRunKeys("WindForce=14\nWindDirection=315\n"));
    ProvideRoutingRoute();
    const pid_t pid = StartToLoop();
    ASSERT_GT(pid, 0) << Output();
    const std::string& d = display_.Name();
    const std::filesystem::path& scratch = home_.path();
    const auto shot = scratch / "shot.ppm";

    const WindowBox options = OptionsFromMap(d, scratch);
    ASSERT_FALSE(options.id.empty()) << "no options dialog\n" << Output();
    ASSERT_TRUE(XDoTool(d, OptionsDialogPoint(options, 39, 74)));  // the Routing picture
    ASSERT_TRUE(XDoTool(d, {"click", "1"}));
    std::this_thread::sleep_for(500ms);
    const auto page = [&](const Picture& p) {
        return WordsOnScreen(p, options.x + options.width * 80 / 567, options.y + options.height * 20 / 306,
                             options.width * 478 / 567, options.height * 258 / 306, scratch);
    };
    const Picture own = SettledScreenshot(d, shot);
    ASSERT_TRUE(own.Valid());
    const std::vector<ScreenWord> ownWords = page(own);
    ASSERT_NE(FindWord(ownWords, "Auto"), nullptr) << "no Auto check box on the page";
    EXPECT_NE(FindWord(ownWords, "First"), nullptr) << "the first isochrone's fan";
    // The quality's caption, or its value (Quality 3 of the defaults).
    const auto quality = [](const std::vector<ScreenWord>& words) {
        return FindWord(words, "Quality") || FindWord(words, "Medium");
    };
    EXPECT_FALSE(quality(ownWords)) << "the quality with the time step of its own";

    // The check box left of its caption. A click can only bring it into the
    // page's view (where its focus frame hides the caption from tesseract):
    // the space bar then ticks it.
    const auto config = data_ / "Config" / "Config.ini";
    const auto ticked = [&] {
        for (int i = 0; i < 20 && IniValue(ReadFile(config), "Routing", "TimestepAuto") != "1"; ++i)
            std::this_thread::sleep_for(100ms);
        return IniValue(ReadFile(config), "Routing", "TimestepAuto") == "1";
    };
    for (int attempt = 0; attempt < 3 && !ticked(); ++attempt) {
        const std::vector<ScreenWord> words = attempt == 0 ? ownWords : page(SettledScreenshot(d, shot));
        const ScreenWord* autoBox = FindWord(words, "Auto");
        if (autoBox) {
            ASSERT_TRUE(XDoTool(d, {"mousemove", std::to_string(autoBox->x - 24), std::to_string(autoBox->y)}));
            ASSERT_TRUE(XDoTool(d, {"click", "1"}));
        } else {
            ASSERT_TRUE(XDoTool(d, {"key", "space"}));
        }
    }
    ASSERT_TRUE(ticked()) << "Auto not ticked";
    const Picture automatic = SettledScreenshot(d, shot);
    ASSERT_TRUE(automatic.Valid());
    const std::vector<ScreenWord> autoWords = page(automatic);
    EXPECT_TRUE(quality(autoWords)) << "the quality with the automatic step";
    EXPECT_EQ(FindWord(autoWords, "First"), nullptr) << "no fans with the automatic step";

    ASSERT_TRUE(XDoTool(d, OptionsDialogPoint(options, 534, 294)));  // Close
    ASSERT_TRUE(XDoTool(d, {"click", "1"}));
    Stop(pid);
}

// The constraints page (tab 1 of the routing category) holds its last group,
// the safety depth, inside the page area: its up arrow answers a click
// without scrolling.
TEST_F(ProgramRun, TheConstraintsPageShowsTheSafetyDepthWithoutScrolling)
{
    if (!ToolExists("xdotool") || !ToolExists("tesseract"))
        GTEST_SKIP() << "xdotool or tesseract is not installed";
    ProvideLaterRun(WindowKeys());  // the safety depth at its default, 10 m
    const pid_t pid = StartToLoop();
    ASSERT_GT(pid, 0) << Output();
    const std::string& d = display_.Name();
    const std::filesystem::path& scratch = home_.path();
    const auto config = data_ / "Config" / "Config.ini";

    const WindowBox options = OnOptionsPage(d, scratch, 73, 1);
    ASSERT_FALSE(options.id.empty()) << "no options dialog\n" << Output();

    // "Safety depth:" and its "10 m" on one line of the page area.
    const std::vector<ScreenWord> words = OptionsPageWords(d, options, scratch);
    const ScreenWord* label = FindWord(words, "depth:");
    ASSERT_NE(label, nullptr) << "no \"Safety depth:\" inside the page";
    const ScreenWord* field = nullptr;
    for (const ScreenWord& w : words)
        if (!field && w.text.rfind("10", 0) == 0 && w.x > label->x && std::abs(w.y - label->y) < 10)
            field = &w;
    ASSERT_NE(field, nullptr) << "no safety depth beside its label";

    // The up arrow, 75 dialog units right of the field's text: one metre less.
    ASSERT_TRUE(XDoTool(d, {"mousemove", std::to_string(field->x + options.width * 75 / 567), std::to_string(field->y)}) &&
                XDoTool(d, {"click", "1"}));
    std::string depth;
    for (int i = 0; i < 20 && depth.empty(); ++i) {
        std::this_thread::sleep_for(100ms);
        depth = IniValue(ReadFile(config), "Bathymetry", "SafetyDepth");
    }
    EXPECT_EQ(depth, "-9");

    ASSERT_TRUE(CloseOptionsDialog(d, options));
    EXPECT_EQ(Terminate(pid), 0) << Output();
}

} // namespace
