// A network input that falls silent and comes back, in the running
// program: the repeaters the sailor had shown go with the input and come
// back with it; the live view that hid the weather layers ends with it; the
// Wi-Fi page's monitor empties.
#include "LoopbackFeed.h"
#include "ToolbarLayout.h"
#include "support/ShellCommand.h"

#include <memory>

namespace {

using namespace programrun;

// The top of the repeater grid at the right edge of the window at (100, 60)
// of 1200 DIPs: its white outline over its black cells; -1 when none shows.
int RepeaterGridTop(const Picture& shot)
{
    for (int y = 60 + 30; y < 60 + 300; ++y)
        if (shot.At(100 + 1140, y) == 0xFFFFFF && shot.At(100 + 1140, y + 4) == 0)
            return y;
    return -1;
}

// The live indicator's colour at its centre (24 DIPs from the right edge,
// 48 down in a borderless window).
uint32_t LiveIndicator(const Picture& shot) { return shot.At(100 + 1200 - 24, 60 + 48); }
constexpr uint32_t kRed = 0xFF0000, kGreen = 0x008000, kLightGreen = 0x90EE90;

TEST_F(ProgramRun, RepeatersComeBackWithTheInputAndTheLiveViewEndsWithIt)
{
    if (!ToolExists("xdotool"))
        GTEST_SKIP() << "xdotool is not installed";
    int port = 0;
    const int server = loopbackfeed::ListenOnLoopback(port);
    ASSERT_GE(server, 0);
    ProvideBorderlessRun(100, 600 + 4.25 * 100, 400 + 55.7 * 100,
                         "[Repeaters]\nNbCol=1\nNbRow=2\n[RepeaterR0C0]\nType=SOG\n[RepeaterR1C0]\nType=COG\n" +
                             loopbackfeed::NetworkInputAt(port));
    const auto buttons = MainToolbarOnScreen(WindowKeys("Borderless=1\n"));
    pid_t pid = -1;
    const int peer = StartCalledBy(server, pid);
    ASSERT_GE(peer, 0);
    const std::string& d = display_.Name();
    auto feed = std::make_unique<loopbackfeed::RepeatingFeed>(peer, [] { return loopbackfeed::FixAt4830N00415W("225.0"); });
    std::this_thread::sleep_for(3s);
    ASSERT_TRUE(PressToolbarButton(d, buttons[std::size_t(MainBtnRepeaters)]));
    ASSERT_TRUE(XDoTool(d, {"mousemove", "700", "700"}));
    std::this_thread::sleep_for(1500ms);
    ASSERT_GE(RepeaterGridTop(SettledScreenshot(d, home_.path() / "shown.ppm")), 0) << "no repeaters\n" << Output();
    // A right click on the indicator: the live view.
    ASSERT_TRUE(XDoTool(d, {"mousemove", std::to_string(100 + 1200 - 24), std::to_string(60 + 48)}) &&
                XDoTool(d, {"click", "3"}) && XDoTool(d, {"mousemove", "700", "700"}));
    std::this_thread::sleep_for(1000ms);
    ASSERT_EQ(LiveIndicator(SettledScreenshot(d, home_.path() / "view.ppm")), kLightGreen);

    // Silent for more than the 3 s the input waits: the repeaters go.
    feed.reset();
    std::this_thread::sleep_for(5s);
    const Picture lost = SettledScreenshot(d, home_.path() / "lost.ppm");
    EXPECT_LT(RepeaterGridTop(lost), 0) << "repeaters without input";
    EXPECT_EQ(LiveIndicator(lost), kRed);

    // The fixes again: the repeaters as they were, without a click.
    feed = std::make_unique<loopbackfeed::RepeatingFeed>(peer, [] { return loopbackfeed::FixAt4830N00415W("225.0"); });
    std::this_thread::sleep_for(3s);
    EXPECT_GE(RepeaterGridTop(SettledScreenshot(d, home_.path() / "back.ppm")), 0) << "the repeaters stay hidden";
    // A left click on the indicator: live again, without the live view.
    ASSERT_TRUE(XDoTool(d, {"mousemove", std::to_string(100 + 1200 - 24), std::to_string(60 + 48)}) &&
                XDoTool(d, {"click", "1"}) && XDoTool(d, {"mousemove", "700", "700"}));
    std::this_thread::sleep_for(1000ms);
    EXPECT_EQ(LiveIndicator(SettledScreenshot(d, home_.path() / "live.ppm")), kGreen)
        << "the live view outlived the input";

    feed.reset();
    ::close(peer);
    ::close(server);
    EXPECT_EQ(Terminate(pid), 0) << Output();
}

// Dark (text) pixels inside the monitor box of the "Wi-Fi" page, in the
// dialog units of the options dialog's template.
int MonitorInk(const Picture& shot, const WindowBox& options)
{
    int ink = 0;
    for (int y = options.y + options.height * 160 / 306; y < options.y + options.height * 230 / 306; ++y)
        for (int x = options.x + options.width * 160 / 567; x < options.x + options.width * 440 / 567; ++x) {
            const uint32_t c = shot.At(x, y);
            ink += ((c >> 16) & 0xFF) + ((c >> 8) & 0xFF) + (c & 0xFF) < 300;
        }
    return ink;
}

TEST_F(ProgramRun, TheWifiPagesMonitorEmptiesWhenTheInputFallsSilent)
{
    if (!ToolExists("xdotool"))
        GTEST_SKIP() << "xdotool is not installed";
    int port = 0;
    const int server = loopbackfeed::ListenOnLoopback(port);
    ASSERT_GE(server, 0);
    ProvideBorderlessRun(100, 600 + 4.25 * 100, 400 + 55.7 * 100, loopbackfeed::NetworkInputAt(port));
    pid_t pid = -1;
    const int peer = StartCalledBy(server, pid);
    ASSERT_GE(peer, 0);
    const std::string& d = display_.Name();
    auto feed = std::make_unique<loopbackfeed::RepeatingFeed>(peer, [] { return loopbackfeed::FixAt4830N00415W("225.0"); });
    const WindowBox options = OnBoatPage(d, 700, 460, 3, {}, home_.path());
    ASSERT_FALSE(options.id.empty()) << Output();
    ASSERT_TRUE(XDoTool(d, {"mousemove", std::to_string(options.x + 20), std::to_string(options.y + options.height - 20)}));
    std::this_thread::sleep_for(2500ms);
    ASSERT_GT(MonitorInk(SettledScreenshot(d, home_.path() / "feeding.ppm"), options), 50) << "no sentences shown";

    feed.reset();
    std::this_thread::sleep_for(5s);
    EXPECT_EQ(MonitorInk(SettledScreenshot(d, home_.path() / "silent.ppm"), options), 0)
        << "the last sentences stay after the input stopped";

    EXPECT_TRUE(CloseOptionsDialog(d, options));
    ::close(peer);
    ::close(server);
    EXPECT_EQ(Terminate(pid), 0) << Output();
}

} // namespace
