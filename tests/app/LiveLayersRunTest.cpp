// The live indicator's right click on the program itself, while the
// simulated boat sails in live mode: the tide gauges go from the map and
// stay gone while the live layers are off, even after the tide button is
// pressed; after the next right click the button brings them back.
#include "AntiferView.h"
#include "ProgramRunFixture.h"
#include "ToolbarLayout.h"
#include "support/ShellCommand.h"

namespace {

using namespace programrun;
using namespace std::chrono_literals;

TEST_F(ProgramRun, TheLiveIndicatorsRightClickSwitchesTheTideLayerOffInLiveMode)
{
    if (!ToolExists("xdotool"))
        GTEST_SKIP() << "xdotool is not installed";
    // The tide station of Antifer in the window's middle, its gauge shown.
    const TideStation* station = nullptr;
    View view{};
    ASSERT_TRUE(AntiferView(station, view));
    std::ostringstream config;
    config.precision(12);
    config << WindowKeys("Borderless=0\n") << "[Toolbars]\nAlwaysVisible=1\nSounds=0\nShowTooltips=0\n"
           << "[Currents]\nShowTides=1\n[BoatData]\nLon=5\nLat=43\nMoveTheMap=0\n"
           << "[Map]\nZoom=" << view.zoom << "\nTransX=" << view.transX << "\nTransY=" << view.transY << "\n";
    ProvideLaterRun(config.str());
    const WidgetRect tides = MainToolbarOnScreen(config.str())[MainBtnTides];

    const pid_t pid = StartToLoop();
    ASSERT_GT(pid, 0) << Output();
    const std::string& d = display_.Name();
    // The gauges' yellow water level anywhere on the map below the bars
    // (live mode may move the view).
    auto gaugePixels = [](const Picture& shot) {
        int n = 0;
        for (int y = 160; y < 840; ++y)
            for (int x = 100; x < 1300; ++x) {
                const uint32_t c = shot.At(x, y);
                n += (c >> 16) > 200 && ((c >> 8) & 0xFF) > 180 && (c & 0xFF) < 100;
            }
        return n;
    };
    // The map with and without the gauges, outside live mode: the tide
    // button pressed twice.
    const Picture shown = SettledScreenshot(d, home_.path() / "shown.ppm");
    ASSERT_TRUE(PressToolbarButton(d, tides));
    ASSERT_TRUE(XDoTool(d, {"mousemove", "700", "600"}));
    const Picture hidden = SettledScreenshot(d, home_.path() / "hidden.ppm");
    ASSERT_GT(gaugePixels(shown), 20) << "no gauge on the map";
    ASSERT_EQ(gaugePixels(hidden), 0) << "yellow on the map without the gauges";
    ASSERT_TRUE(PressToolbarButton(d, tides));

    // "Start Simulation" on the "Log NMEA" page: live mode.
    const WindowBox options = OnBoatPage(d, 700, 600, 4, {"alt+s"}, home_.path());
    ASSERT_FALSE(options.id.empty()) << Output();
    ASSERT_TRUE(CloseOptionsDialog(d, options));
    ASSERT_TRUE(WaitUntilGone(d, "^Options$", home_.path()));
    ASSERT_TRUE(XDoTool(d, {"mousemove", "700", "600"}));
    const Picture live = SettledScreenshot(d, home_.path() / "live.ppm");
    ASSERT_GT(gaugePixels(live), 20) << "the gauge went in live mode by itself";

    // The live indicator, right-clicked: the gauge goes.
    auto rightClickIndicator = [&] {
        ASSERT_TRUE(XDoTool(d, {"mousemove", std::to_string(100 + 1200 - 24), std::to_string(60 + 24)}));
        std::this_thread::sleep_for(300ms);
        ASSERT_TRUE(XDoTool(d, {"click", "3"}));
        std::this_thread::sleep_for(500ms);
        ASSERT_TRUE(XDoTool(d, {"mousemove", "700", "600"}));
    };
    rightClickIndicator();
    const Picture off = SettledScreenshot(d, home_.path() / "off.ppm");
    EXPECT_LT(gaugePixels(off), 5) << "the gauge stayed after the right click";
    // The tide button cannot bring it back while the live layers are off.
    ASSERT_TRUE(PressToolbarButton(d, tides));
    ASSERT_TRUE(XDoTool(d, {"mousemove", "700", "600"}));
    const Picture pressed = SettledScreenshot(d, home_.path() / "pressed.ppm");
    EXPECT_LT(gaugePixels(pressed), 5) << "a live redraw left the gauge on";

    // The next right click: the button shows the gauges again.
    rightClickIndicator();
    ASSERT_TRUE(PressToolbarButton(d, tides));
    ASSERT_TRUE(XDoTool(d, {"mousemove", "700", "600"}));
    const Picture back = SettledScreenshot(d, home_.path() / "back.ppm");
    EXPECT_GT(gaugePixels(back), 20) << "the gauge did not come back";
    ASSERT_EQ(Terminate(pid), 0) << Output();
}

} // namespace
