// A network input that falls silent and comes back, in the running
// program: the repeaters the sailor had shown go with the input and come
// back with it; the live view that hid the weather layers ends with it; the
// Wi-Fi page's monitor empties.
#include "FeedRun.h"
#include "ToolbarLayout.h"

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

// The program connected at its start to a feed of fixes on the loopback,
// which the test stops and starts again.
class InputDropRun : public FeedRun {
protected:
    // `more` after the network input's keys; false when the call did not come.
    bool StartFed(const std::string& more = "")
    {
        int port = 0;
        server_ = loopbackfeed::ListenOnLoopback(port);
        if (server_ < 0)
            return false;
        ProvideBorderlessRun(100, 600 + 4.25 * 100, 400 + 55.7 * 100, loopbackfeed::NetworkInputAt(port) + more);
        peer_ = StartCalledBy(server_, pid_);
        Feed(true);
        return peer_ >= 0;
    }
    void Feed(bool on)
    {
        feed_.reset();
        if (on && peer_ >= 0)
            feed_ = std::make_unique<loopbackfeed::RepeatingFeed>(peer_,
                                                                  [] { return loopbackfeed::FixAt4830N00415W("225.0"); });
    }
    bool ClickIndicator(const char* button)
    {
        const std::string& d = display_.Name();
        const bool done = XDoTool(d, {"mousemove", std::to_string(100 + 1200 - 24), std::to_string(60 + 48)}) &&
                          XDoTool(d, {"click", button}) && XDoTool(d, {"mousemove", "700", "700"});
        std::this_thread::sleep_for(1000ms);
        return done;
    }
    Picture Shot(const char* name) { return SettledScreenshot(display_.Name(), home_.path() / name); }
};

TEST_F(InputDropRun, RepeatersComeBackWithTheInputAndTheLiveViewEndsWithIt)
{
    ASSERT_TRUE(StartFed("[Repeaters]\nNbCol=1\nNbRow=2\n[RepeaterR0C0]\nType=SOG\n[RepeaterR1C0]\nType=COG\n"));
    const std::string& d = display_.Name();
    const auto buttons = MainToolbarOnScreen(WindowKeys("Borderless=1\n"));
    std::this_thread::sleep_for(3s);
    ASSERT_TRUE(PressToolbarButton(d, buttons[std::size_t(MainBtnRepeaters)]));
    ASSERT_TRUE(XDoTool(d, {"mousemove", "700", "700"}));
    std::this_thread::sleep_for(1500ms);
    ASSERT_GE(RepeaterGridTop(Shot("shown.ppm")), 0) << "no repeaters\n" << Output();
    // A right click on the indicator: the live view.
    ASSERT_TRUE(ClickIndicator("3"));
    ASSERT_EQ(LiveIndicator(Shot("view.ppm")), kLightGreen);

    // Silent for more than the 3 s the input waits: the repeaters go.
    Feed(false);
    std::this_thread::sleep_for(5s);
    const Picture lost = Shot("lost.ppm");
    EXPECT_LT(RepeaterGridTop(lost), 0) << "repeaters without input";
    EXPECT_EQ(LiveIndicator(lost), kRed);

    // The fixes again: the repeaters as they were, without a click.
    Feed(true);
    std::this_thread::sleep_for(3s);
    EXPECT_GE(RepeaterGridTop(Shot("back.ppm")), 0) << "the repeaters stay hidden";
    // A left click on the indicator: live again, without the live view.
    ASSERT_TRUE(ClickIndicator("1"));
    EXPECT_EQ(LiveIndicator(Shot("live.ppm")), kGreen) << "the live view outlived the input";
    EXPECT_EQ(Terminate(pid_), 0) << Output();
}

TEST_F(InputDropRun, TheWifiPagesMonitorEmptiesWhenTheInputFallsSilent)
{
    ASSERT_TRUE(StartFed());
    const std::string& d = display_.Name();
    const WindowBox options = OnBoatPage(d, 700, 460, 3, {}, home_.path());
    ASSERT_FALSE(options.id.empty()) << Output();
    ASSERT_TRUE(XDoTool(d, {"mousemove", std::to_string(options.x + 20), std::to_string(options.y + options.height - 20)}));
    std::this_thread::sleep_for(2500ms);
    ASSERT_GT(MonitorInk(Shot("feeding.ppm"), options), 50) << "no sentences shown";

    Feed(false);
    std::this_thread::sleep_for(5s);
    EXPECT_EQ(MonitorInk(Shot("silent.ppm"), options), 0) << "the last sentences stay after the input stopped";
    EXPECT_TRUE(CloseOptionsDialog(d, options));
    EXPECT_EQ(Terminate(pid_), 0) << Output();
}

} // namespace
