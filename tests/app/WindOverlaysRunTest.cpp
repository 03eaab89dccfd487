// The weather files and the wind overlays in the running program, driven
// by xdotool: Page Down and Up and the wheel over the wind button step
// through two files (the title names the active one), U animates the wind
// with frames changing until a key or a click, "Go to this point" drops the
// wind pointer with its box, and Y draws the drift path from the pointer.
#include "ProgramRunFixture.h"
#include "ToolbarLayout.h"
#include "weather/CatalogueFixtures.h"

#include "core/Viewport.h"
#include "support/ShellCommand.h"

namespace {

using namespace programrun;
using namespace std::chrono_literals;

TEST_F(ProgramRun, WeatherFilesAnimationPointerAndDriftPath)
{
    if (!ToolExists("xdotool"))
        GTEST_SKIP() << "xdotool is not installed";
    // 35 W to 5 W, 40 N to 55 N, every 6 h for two days from today 00 UTC:
    // a westerly of 3 m/s in the first file, 12 m/s in the second.
    const std::time_t now = std::time(nullptr);
    fixtures::GribFolder made;
    std::filesystem::create_directories(data_ / "Gribs");
    const fixtures::GridKeys atlantic{31, 16, 55, -35, 40, -5, 1, 1, 0};
    const char* names[] = {"first.grb2", "second.grb2"};
    for (int file = 0; file < 2; ++file) {
        char day[16];
        const std::time_t t = now - 3600 + file * 60;
        std::strftime(day, sizeof day, "%Y%m%d", std::gmtime(&t));
        std::vector<fixtures::FixtureMessage> messages;
        for (int hours = 0; hours <= 48; hours += 6) {
            messages.push_back({fixtures::FieldKeys(2, "u", hours), file == 0 ? 3.0 : 12.0, atlantic});
            messages.push_back({fixtures::FieldKeys(2, "v", hours), 0.0, atlantic});
        }
        ASSERT_TRUE(fixtures::MakeGribFile(made, names[file], 2, messages, std::atol(day), 0));
        std::filesystem::copy_file(made / names[file], data_ / "Gribs" / names[file]);
    }
    // 20 pixels a degree, 20 W 47 N at the client's (600, 400).
    const double zoom = 20, transX = 1000, transY = 400 + MercatorY(47) * 20;
    std::ostringstream config;
    config.precision(12);
    config << WindowKeys("Borderless=0\n")
           << "[Toolbars]\nAlwaysVisible=1\nSounds=0\nShowTooltips=0\n[Winds]\nShowArrows=1\nShowGradient=1\n"
           << "[Gribs]\nDisplayAfterSelection=1\n"
           << "[Map]\nZoom=" << zoom << "\nTransX=" << transX << "\nTransY=" << transY << "\n";
    ProvideLaterRun(config.str());
    const auto buttons = MainToolbarOnScreen(config.str());
    const WidgetRect arrows = buttons[MainBtnWindArrows];
    ASSERT_GT(arrows.right, arrows.left) << "the toolbar's layout";

    const pid_t pid = StartToLoop();
    ASSERT_GT(pid, 0) << Output();
    const std::string& d = display_.Name();
    const ClientPointer pointer{d};
    auto key = [&](const char* name) {
        ASSERT_TRUE(XDoTool(d, {"key", name}));
        std::this_thread::sleep_for(600ms);
    };
    auto shot = [&](const char* name) { return Screenshot(d, home_.path() / name); };
    auto still = [&](const char* name) { return SettledScreenshot(d, home_.path() / name); };
    // The window's title names the active file.
    auto active = [&]() -> std::string {
        for (int k = 0; k < 25; ++k, std::this_thread::sleep_for(200ms))
            for (const char* name : names) {
                const std::string pattern = std::string(name).replace(std::string(name).find('.'), 1, "\\.");
                if (!CommandOutput("DISPLAY=" + d + " xdotool search --name '" + pattern + "' 2>/dev/null").empty())
                    return name;
            }
        return "";
    };

    // Page Down and Up, then the wheel over the wind arrows button.
    ASSERT_TRUE(pointer.Move(600, 400));
    const std::string start = active();
    ASSERT_FALSE(start.empty()) << Output();
    const std::string other = start == names[0] ? names[1] : names[0];
    key("Next");
    EXPECT_EQ(active(), other) << "Page Down";
    key("Prior");
    EXPECT_EQ(active(), start) << "Page Up";
    ASSERT_TRUE(XDoTool(d, {"mousemove", std::to_string((arrows.left + arrows.right) / 2),
                            std::to_string((arrows.top + arrows.bottom) / 2)}));
    std::this_thread::sleep_for(300ms);
    ASSERT_TRUE(XDoTool(d, {"click", "5"}));
    std::this_thread::sleep_for(600ms);
    EXPECT_EQ(active(), other) << "the wheel over the wind button";
    ASSERT_TRUE(XDoTool(d, {"click", "4"}));
    std::this_thread::sleep_for(600ms);
    EXPECT_EQ(active(), start);

    // U: frame after frame the trails move; a key stops them.
    ASSERT_TRUE(pointer.Move(600, 400));
    const Picture map = still("map.ppm");
    ASSERT_TRUE(XDoTool(d, {"key", "u"}));
    std::this_thread::sleep_for(800ms);
    const Picture a = shot("anim1.ppm");
    std::this_thread::sleep_for(300ms);
    const Picture b = shot("anim2.ppm");
    // The map area between the bars and the status strip: 100 + 40 .. 1160, 60 + 150 .. 740.
    EXPECT_GT(Differing(a, b, 140, 210, 1260, 800), 200) << "the frames change";
    key("x");
    const Picture stopped1 = still("stopped1.ppm");
    std::this_thread::sleep_for(400ms);
    const Picture stopped2 = shot("stopped2.ppm");
    EXPECT_EQ(Differing(stopped1, stopped2, 140, 210, 1260, 800), 0) << "stopped by the key";
    // Again, stopped by a click this time.
    ASSERT_TRUE(XDoTool(d, {"key", "u"}));
    std::this_thread::sleep_for(800ms);
    const Picture c = shot("anim3.ppm");
    std::this_thread::sleep_for(300ms);
    EXPECT_GT(Differing(c, shot("anim4.ppm"), 140, 210, 1260, 800), 200);
    ASSERT_TRUE(pointer.Click(600, 400));
    const Picture stopped3 = still("stopped3.ppm");
    std::this_thread::sleep_for(400ms);
    EXPECT_EQ(Differing(stopped3, shot("stopped4.ppm"), 140, 210, 1260, 800), 0) << "stopped by the click";

    // The map's menu: title, route, objects, mark, shape, measure, zone,
    // weather, then the wind pointer (the ninth).
    ASSERT_TRUE(pointer.Choose(600, 400, 9));
    ASSERT_TRUE(pointer.Move(400, 600));
    const Picture dropped = still("pointer.ppm");
    // Client (x, y) is screen (100 + x, 60 + y): the close circle round
    // (720, 385), its white cross in the middle.
    const uint32_t close = dropped.At(100 + 714, 60 + 385);
    EXPECT_EQ(close, 0xFF0000u) << std::hex << close;
    EXPECT_GT(Differing(map, dropped, 100 + 625, 60 + 390, 100 + 715, 60 + 410), 50) << "the box's text";

    // Y: the drift path eastwards from the pointer, in the westerly.
    const Picture before = still("before.ppm");
    key("y");
    ASSERT_TRUE(pointer.Move(400, 500));  // 30 W, 42.5 N
    const Picture drift = still("drift.ppm");
    ASSERT_TRUE(pointer.Move(400, 600));  // south of the grid: no path
    const Picture none = still("none.ppm");
    EXPECT_GT(Differing(none, drift, 100 + 405, 60 + 497, 100 + 460, 60 + 503), 40) << "the path";
    EXPECT_EQ(Differing(before, none, 100 + 405, 60 + 597, 100 + 460, 60 + 603), 0) << "none outside the grid";

    ASSERT_EQ(::kill(pid, SIGTERM), 0);
    EXPECT_EQ(WaitFor(pid, 20000ms), 0) << Output();
    Stop(pid);
}

} // namespace
