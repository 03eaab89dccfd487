// The day's bulletins in the running program, from a web server on
// 127.0.0.1 named in the settings: the map menu's "Weather bulletins",
// "Analysis" fetches and draws the analysis and shows checked, chosen again
// clears it; "Forecast" likewise.
#include "ProgramRunFixture.h"
#include "ScreenText.h"
#include "SilentServer.h"
#include "downloads/BulletinServer.h"
#include "support/ShellCommand.h"
#include "support/TempFolder.h"

#include "core/Viewport.h"

namespace {

using namespace programrun;

// Pixels near pure red or pure blue in a box of the client.
int Pixels(const Picture& shot, bool red, int left, int top, int right, int bottom)
{
    int n = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x) {
            const uint32_t c = shot.At(100 + x, 60 + y);
            const int r = int(c >> 16 & 0xFF), g = int(c >> 8 & 0xFF), b = int(c & 0xFF);
            n += red ? (r > 180 && g < 80 && b < 80) : (b > 180 && r < 80 && g < 80);
        }
    return n;
}

// Pixels that differ between two screenshots in a box of the screen.
int Changed(const Picture& a, const Picture& b, int left, int top, int right, int bottom)
{
    int n = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
            n += a.At(x, y) != b.At(x, y);
    return n;
}

TEST_F(ProgramRun, WeatherBulletinsFetchDrawAndClearTheDaysAnalysisAndForecast)
{
    if (!ToolExists("xdotool"))
        GTEST_SKIP() << "xdotool is not installed";
    TempFolder served("served");
    // A low of 985 hPa at 30 W 47 N in the analysis, a high of 1030 there in
    // the forecast.
    std::ofstream(served / "analysis.txt") << "ZCZC\n10001 33300 01812\n99900 81385 04730\n19191\nNNNN\n";
    std::ofstream(served / "forecast.txt") << "ZCZC\n10001 33300 01812\n99900 85230 04730\n19191\nNNNN\n";
    bulletintest::BulletinServer server(served.path());
    ASSERT_NE(server.Port(), 0);

    // 20 pixels a degree, 30 W 47 N at the client's (300, 400).
    ProvideBorderlessRun(20, 900, 400 + MercatorY(47) * 20,
                         "[Bulletins]\nAnalysisUrl=" + server.Address("analysis.txt") +
                             "\nForecastUrl=" + server.Address("forecast.txt") + "\n");
    const pid_t pid = StartToLoop();
    ASSERT_GT(pid, 0) << Output();
    const std::string& d = display_.Name();
    const std::filesystem::path& scratch = home_.path();
    const ClientPointer pointer{d};
    // "Weather bulletins" is item 8 of the map menu opened at (800, 200);
    // its submenu holds "Analysis", then "Forecast".
    auto open = [&](int item) {
        ASSERT_TRUE(pointer.OpenMenu(800, 200));
        ASSERT_TRUE(XDoTool(d, {"mousemove", "1590", "5"}));
        std::vector<std::string> keys = {"key", "--delay", "100"};
        keys.insert(keys.end(), 8, "Down");
        keys.push_back("Right");
        keys.insert(keys.end(), std::size_t(item), "Down");
        ASSERT_TRUE(XDoTool(d, keys));
        std::this_thread::sleep_for(500ms);
    };
    auto choose = [&](int item) {
        open(item);
        ASSERT_TRUE(XDoTool(d, {"key", "Return"}));
        std::this_thread::sleep_for(1000ms);
        ASSERT_TRUE(pointer.Move(800, 700));
    };
    // The submenu open, seen on the screen, then closed.
    auto submenu = [&](const char* name) {
        open(0);
        Picture shot = SettledScreenshot(d, scratch / name);
        EXPECT_TRUE(XDoTool(d, {"key", "--delay", "100", "Escape", "Escape"}));
        std::this_thread::sleep_for(400ms);
        return shot;
    };
    // Its two items' check boxes: right of the map menu opened at (800, 200).
    const auto checks = [](const Picture& a, const Picture& b) { return Changed(a, b, 1100, 400, 1300, 520); };
    const auto centre = [](const Picture& shot, bool red) { return Pixels(shot, red, 280, 385, 320, 430); };

    const Picture before = SettledScreenshot(d, scratch / "before.ppm");
    EXPECT_LT(centre(before, true), 10) << "no bulletin drawn yet";
    const Picture menuBefore = submenu("menu-before.ppm");

    struct Kind {
        int item;
        const char* file;
        bool red;  // the low's red L and 985, or the high's blue H and 1030
        std::string name;
    };
    for (const Kind& k : {Kind{0, "IacAnalysis.txt", true, "analysis"}, Kind{1, "IacForecast.txt", false, "forecast"}}) {
        choose(k.item);
        ASSERT_TRUE(std::filesystem::exists(data_ / k.file)) << Output();
        const Picture drawn = SettledScreenshot(d, scratch / (k.name + ".ppm"));
        EXPECT_GT(centre(drawn, k.red), 40) << k.name << " drawn";
        EXPECT_LT(centre(drawn, !k.red), 10) << k.name;
        EXPECT_GT(checks(menuBefore, submenu(("menu-" + k.name + ".ppm").c_str())), 10) << k.name << " checked";

        choose(k.item);
        const Picture cleared = SettledScreenshot(d, scratch / (k.name + "-cleared.ppm"));
        EXPECT_LT(centre(cleared, k.red), 10) << "chosen again, the " << k.name << " is cleared";
        EXPECT_EQ(checks(menuBefore, submenu(("menu-" + k.name + "-cleared.ppm").c_str())), 0) << "and unchecked";
    }

    ASSERT_EQ(::kill(pid, SIGTERM), 0);
    EXPECT_EQ(WaitFor(pid, 20000ms), 0) << Output();
    Stop(pid);
}

// The analysis shown first: a forecast that never comes leaves it on the
// map, and the message says why in the program's words.
TEST_F(ProgramRun, ABulletinServerThatNeverAnswersLeavesTheWindowWorkingAndEndsWithItsMessage)
{
    if (!ToolExists("xdotool") || !ToolExists("tesseract"))
        GTEST_SKIP() << "xdotool or tesseract is not installed";
    SilentServer server;
    ASSERT_NE(server.Port(), 0);
    TempFolder served("served");
    std::ofstream(served / "analysis.txt") << "ZCZC\n10001 33300 01812\n99900 81385 04730\n19191\nNNNN\n";
    bulletintest::BulletinServer analyses(served.path());
    ASSERT_NE(analyses.Port(), 0);
    ProvideBorderlessRun(20, 900, 400 + MercatorY(47) * 20,
                         "[Bulletins]\nAnalysisUrl=" + analyses.Address("analysis.txt") +
                             "\nForecastUrl=http://127.0.0.1:" + std::to_string(server.Port()) + "/forecast.txt\n");
    const pid_t pid = StartToLoop();
    ASSERT_GT(pid, 0) << Output();
    const std::string& d = display_.Name();
    const std::filesystem::path& scratch = home_.path();
    const ClientPointer pointer{d};
    const auto messages = [&] { return WindowIds(d, "^Corvane$", scratch).size(); };
    const std::vector<std::string> before_ids = WindowIds(d, "^Corvane$", scratch);
    const std::size_t windows = before_ids.size();
    // The low's red at the client's (300, 400), moved by (dx, dy).
    const auto lowDrawn = [&](int dx, int dy) {
        return Pixels(SettledScreenshot(d, scratch / "low.ppm"), true, 280 + dx, 385 + dy, 320 + dx, 430 + dy);
    };

    // Map menu (item 8, "Weather bulletins") > "Analysis".
    ASSERT_TRUE(pointer.OpenMenu(800, 200));
    ASSERT_TRUE(XDoTool(d, {"mousemove", "1590", "5"}));
    std::vector<std::string> first = {"key", "--delay", "100"};
    first.insert(first.end(), 8, "Down");
    first.insert(first.end(), {"Right", "Return"});
    ASSERT_TRUE(XDoTool(d, first));
    std::this_thread::sleep_for(1500ms);
    ASSERT_TRUE(pointer.Move(800, 700));
    ASSERT_GT(lowDrawn(0, 0), 40) << "the analysis is not drawn";

    // Map menu (item 8, "Weather bulletins") > "Forecast".
    ASSERT_TRUE(pointer.OpenMenu(800, 200));
    ASSERT_TRUE(XDoTool(d, {"mousemove", "1590", "5"}));
    std::vector<std::string> keys = {"key", "--delay", "100"};
    keys.insert(keys.end(), 8, "Down");
    keys.insert(keys.end(), {"Right", "Down", "Return"});
    ASSERT_TRUE(XDoTool(d, keys));
    const auto asked = std::chrono::steady_clock::now();
    const Picture before = SettledScreenshot(d, scratch / "before.ppm");

    // While the server keeps silent the map still pans under a drag.
    ASSERT_TRUE(pointer.Move(600, 400));
    ASSERT_TRUE(XDoTool(d, {"mousedown", "1"}));
    std::this_thread::sleep_for(250ms);
    for (auto [x, y] : {std::pair{640, 420}, std::pair{700, 450}}) {
        ASSERT_TRUE(pointer.Move(x, y));
        std::this_thread::sleep_for(250ms);
    }
    ASSERT_TRUE(XDoTool(d, {"mouseup", "1"}));
    const Picture panned = SettledScreenshot(d, scratch / "panned.ppm");
    EXPECT_LT(std::chrono::steady_clock::now() - asked, 15s) << "the window waited for the server";
    EXPECT_GT(Differing(before, panned, 100, 60, 1300, 860), 1000) << "the map did not follow the drag";
    EXPECT_EQ(messages(), windows) << "no message before the stall time";

    // Then the transfer gives up, with its message, within the stall time.
    bool shown = false;
    while (!shown && std::chrono::steady_clock::now() - asked < 35s) {
        std::this_thread::sleep_for(250ms);
        shown = messages() > windows;
    }
    EXPECT_TRUE(shown) << VisibleWindowNames(d, scratch);
    EXPECT_GT(std::chrono::steady_clock::now() - asked, 18s) << "the transfer gave up early";
    WindowBox box;
    const std::string said = NewMessageBoxText(d, scratch, before_ids, box);
    EXPECT_NE(said.find("couldnotbedownloaded:theserverstoppedanswering"), std::string::npos) << said;
    for (int k = 0; k < 20 && messages() > windows; ++k) {
        XDoTool(d, {"key", "Return"});
        std::this_thread::sleep_for(250ms);
    }
    ASSERT_TRUE(pointer.Move(800, 700));
    // The drag below moved the map by (100, 50).
    EXPECT_GT(lowDrawn(100, 50), 40) << "the analysis went with the forecast that did not come";

    ASSERT_EQ(::kill(pid, SIGTERM), 0);
    EXPECT_EQ(WaitFor(pid, 20000ms), 0) << Output();
    Stop(pid);
}

}  // namespace
