// The boat's buttons of the main toolbar in the running program: Boat,
// Repeaters, AIS and Man Over Board wait, faded and without effect, for the
// first data of an input; following the boat (a right click on Boat) shows
// on its button while the data come; a fit of the view ends following and
// unchecks the button, so that one right click follows again.
#include "FeedRun.h"
#include "ToolbarLayout.h"

namespace {

using namespace programrun;
using namespace std::chrono_literals;

// The view of a borderless window at (100, 60) of 1200 x 800 with the
// feed's fix at 48 30 N, 4 15 W in its middle.
constexpr double kZoom = 100, kTransX = 600 + 4.25 * 100, kTransY = 400 + 55.7 * 100;

class BoatButtonsRun : public FeedRun {
protected:
    void SetUp() override
    {
        FeedRun::SetUp();
        buttons_ = MainToolbarOnScreen(WindowKeys("Borderless=1\n"));
    }
    // The screen once it is still, the pointer on the map away from the bars.
    Picture Shot(const char* name)
    {
        XDoTool(display_.Name(), {"mousemove", "700", "700"});
        std::this_thread::sleep_for(300ms);
        return SettledScreenshot(display_.Name(), home_.path() / name);
    }
    int Changed(const Picture& a, const Picture& b, int button) const
    {
        const WidgetRect& r = buttons_[std::size_t(button)];
        return Differing(a, b, r.left, r.top, r.right, r.bottom);
    }
    // The button's checked square: its pixels of the toolbar's button
    // colour (15066880, cyan); the bar itself lets the map show through.
    int CheckedFill(const Picture& p, int button) const
    {
        const WidgetRect& r = buttons_[std::size_t(button)];
        return Count(p, r.left, r.top, r.right, r.bottom, [](uint32_t c) {
            return (c >> 16 & 0xFF) < 40 && (c >> 8 & 0xFF) > 200 && (c & 0xFF) > 200;
        });
    }
    bool Checked(const Picture& p, int button) const { return CheckedFill(p, button) > 300; }
    bool Press(int button, const char* which = "1")
    {
        return PressToolbarButton(display_.Name(), buttons_[std::size_t(button)], which);
    }
    // A key with the pointer on the map.
    bool Key(const char* key)
    {
        const bool done = XDoTool(display_.Name(), {"mousemove", "700", "500"}) && XDoTool(display_.Name(), {"key", key});
        std::this_thread::sleep_for(800ms);
        return done;
    }
    // The feed's server, ready for the program's call.
    bool Listen()
    {
        int port = 0;
        server_ = loopbackfeed::ListenOnLoopback(port);
        port_ = port;
        return server_ >= 0;
    }
    // The "Wi-Fi" page's Connect, the program's call taken and the fixes
    // sent twice a second.
    bool Connect()
    {
        const WindowBox options = OnBoatPage(display_.Name(), 700, 460, 3, {"alt+c"}, home_.path());
        if (options.id.empty())
            return false;
        peer_ = loopbackfeed::AcceptCall(server_);
        server_ = -1;
        CloseOptionsDialog(display_.Name(), options);
        if (peer_ < 0)
            return false;
        feed_ = std::make_unique<loopbackfeed::RepeatingFeed>(peer_,
                                                              [] { return loopbackfeed::FixAt4830N00415W("225.0"); });
        return true;
    }

    std::array<WidgetRect, MainToolbarCount> buttons_{};
    int port_ = 0;
};

TEST_F(BoatButtonsRun, TheBoatButtonsWaitForTheFirstData)
{
    ASSERT_TRUE(Listen());
    ProvideBorderlessRun(kZoom, kTransX, kTransY, loopbackfeed::NetworkInputAt(port_) + "[Toolbars]\nShowTooltips=0\n");
    pid_ = StartToLoop();
    ASSERT_GT(pid_, 0) << Output();
    const Picture start = Shot("start.ppm");
    ASSERT_TRUE(start.Valid());

    // Without input a click on Repeaters or Man Over Board changes nothing
    // on the screen (the clock may move a few pixels).
    for (const int b : {MainBtnRepeaters, MainBtnMob})
        ASSERT_TRUE(Press(b));
    const Picture clicked = Shot("clicked.ppm");
    EXPECT_LE(Differing(start, clicked, 100, 60, 1300, 860), 50) << "a click on a button waiting for the input acted";

    // The fixes come: Boat, Repeaters and Man Over Board come on; AIS waits
    // for a target.
    ASSERT_TRUE(Connect()) << Output();
    std::this_thread::sleep_for(3s);
    const Picture fed = Shot("fed.ppm");
    for (const int b : {MainBtnBoat, MainBtnRepeaters, MainBtnMob})
        EXPECT_GT(Changed(start, fed, b), 50) << "button " << b << " looks the same without and with the input";
    EXPECT_EQ(Changed(start, fed, MainBtnAis), 0) << "AIS came on without a target";
    EXPECT_EQ(Terminate(pid_), 0) << Output();
}

TEST_F(BoatButtonsRun, FollowingTheBoatShowsOnItsButtonWhileTheFixesCome)
{
    ASSERT_TRUE(Listen());
    ProvideBorderlessRun(kZoom, kTransX, kTransY,
                         loopbackfeed::NetworkInputAt(port_) + "[Toolbars]\nShowTooltips=0\n[BoatData]\nMoveTheMap=0\n");
    pid_ = StartToLoop();
    ASSERT_GT(pid_, 0) << Output();
    ASSERT_TRUE(Connect()) << Output();
    std::this_thread::sleep_for(3s);
    ASSERT_FALSE(Checked(Shot("free.ppm"), MainBtnBoat));
    ASSERT_TRUE(Press(MainBtnBoat, "3"));
    std::this_thread::sleep_for(2s);  // four blocks of fixes
    EXPECT_TRUE(Checked(Shot("following.ppm"), MainBtnBoat)) << "the Boat button does not show the following";
    ASSERT_TRUE(Press(MainBtnBoat, "3"));
    std::this_thread::sleep_for(2s);
    EXPECT_FALSE(Checked(Shot("free2.ppm"), MainBtnBoat)) << "the Boat button shows a following that ended";
    EXPECT_EQ(Terminate(pid_), 0) << Output();
}

TEST_F(BoatButtonsRun, AFitEndsFollowingAndOneRightClickFollowsAgain)
{
    // The simulated boat sails from 49.5 N, 0 E; a route of some 300 m
    // around its start, which F3 fits.
    ProvideBorderlessRun(kZoom, kTransX, kTransY, "[Toolbars]\nShowTooltips=0\n[BoatData]\nMoveTheMap=0\n");
    ProvideRoutingRoute(49.501, -0.002, 49.499, 0.002);
    pid_ = StartToLoop();
    ASSERT_GT(pid_, 0) << Output();
    ASSERT_FALSE(OnBoatPage(display_.Name(), 700, 460, 4, {"alt+s"}, home_.path()).id.empty()) << Output();
    std::this_thread::sleep_for(1500ms);
    ASSERT_FALSE(Checked(Shot("free.ppm"), MainBtnBoat));

    ASSERT_TRUE(Press(MainBtnBoat, "3"));
    ASSERT_TRUE(Checked(Shot("following.ppm"), MainBtnBoat)) << "the right click did not check the Boat button";

    ASSERT_TRUE(Key("F3"));
    const Picture fitted = Shot("fitted.ppm");
    EXPECT_EQ(IniValue(ReadFile(data_ / "Config" / "Config.ini"), "BoatData", "MoveTheMap"), "0");
    EXPECT_FALSE(Checked(fitted, MainBtnBoat)) << "the Boat button stays checked after the fit";

    ASSERT_TRUE(Press(MainBtnBoat, "3"));
    EXPECT_TRUE(Checked(Shot("again.ppm"), MainBtnBoat)) << "one right click did not follow again";
    EXPECT_EQ(Terminate(pid_), 0) << Output();
}

} // namespace
