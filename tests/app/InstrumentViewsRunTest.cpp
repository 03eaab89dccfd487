// The instrument views and the AIS target window in the running program,
// over a live feed on a loopback socket: a click on a repeater cell shows its
// history graph at the left of the map, the VMG button of the boat display
// shows the VMG panel and is on while it does, and with the AIS button pressed a click on a target
// opens its window.
#include "LoopbackFeed.h"
#include "ProgramRunFixture.h"
#include "ScreenColours.h"
#include "ToolbarLayout.h"
#include "nmea/AisEncoder.h"
#include "support/ShellCommand.h"

#include <sys/socket.h>

#include <atomic>
#include <thread>

namespace {

using namespace programrun;

// A class A report of a vessel at the position, 8 kt on course 45.
std::string ClassA(double lat, double lon)
{
    AisBits b;
    b.Put(1, 6).Put(0, 2).Put(227123456, 30).Put(0, 4).Put(0, 8).Put(80, 10).Put(1, 1).Position(lon, 28)
        .Position(lat, 27).Put(450, 12).Put(45, 9).Put(10, 6).Put(0, 25);
    return VdmSentences(b)[0];
}

int Count(const Picture& shot, int left, int top, int right, int bottom, bool (*test)(uint32_t))
{
    int n = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
            n += test(shot.At(x, y));
    return n;
}

bool Black(uint32_t c) { return Close(c, 0x000000, 8); }
bool Red(uint32_t c) { return ((c >> 16) & 0xFF) > 0xA0 && ((c >> 8) & 0xFF) < 0x50 && (c & 0xFF) < 0x50; }

} // namespace

TEST_F(ProgramRun, RepeaterHistoryVmgPanelAndAisTargetWindow)
{
    if (!ToolExists("xdotool"))
        GTEST_SKIP() << "xdotool is not installed";
    int port = 0;
    const int server = loopbackfeed::ListenOnLoopback(port);
    ASSERT_GE(server, 0);
    const View view{2000, 8600, 110200};
    std::string settings = "[Repeaters]\nNbCol=1\nNbRow=8\nColorBkgd=0\nGraphDurationMin=1\n[BoatData]\nSchemaDisplay=1\n";
    for (int row = 0; row < 8; ++row)
        settings += "[RepeaterR" + std::to_string(row) + "C0]\nType=SOG\nColor=255\n";
    settings += loopbackfeed::NetworkInputAt(port);
    ProvideBorderlessRun(view.zoom, view.transX, view.transY, settings);
    const auto buttons = MainToolbarOnScreen(WindowKeys("Borderless=1\n"));
    pid_t pid = -1;
    const int peer = StartCalledBy(server, pid);
    ASSERT_GE(peer, 0);
    // The target stands at client (600, 400).
    const std::string target = ClassA(view.Lat(400), view.Lon(600));
    // The feed runs on twice a second all along: a silence of 3 s would
    // mark the input lost and switch the live displays off.
    struct Feeder {
        std::atomic<bool> on{true};
        std::thread thread;
        ~Feeder()  // also when an assertion leaves the test early
        {
            on = false;
            if (thread.joinable())
                thread.join();
        }
    } feeder;
    feeder.thread = std::thread([&] {
        while (feeder.on) {
            const std::string block = loopbackfeed::FixAt4830N00415W("084.4") + target;
            if (::send(peer, block.data(), block.size(), MSG_NOSIGNAL) != ssize_t(block.size()))
                return;
            std::this_thread::sleep_for(500ms);
        }
    });
    auto feed = [](int seconds) { std::this_thread::sleep_for(std::chrono::seconds(seconds)); };
    feed(4);
    const std::string& d = display_.Name();
    // Low on the button: the caption buttons of the borderless window cover
    // the top of the last ones.
    auto press = [&](int button) {
        const WidgetRect r = buttons[std::size_t(button)];
        ASSERT_TRUE(XDoTool(d, {"mousemove", std::to_string((r.left + r.right) / 2), std::to_string(r.bottom - 4)}));
        std::this_thread::sleep_for(250ms);
        ASSERT_TRUE(XDoTool(d, {"click", "1"}));
        std::this_thread::sleep_for(500ms);
    };
    press(MainBtnRepeaters);
    const ClientPointer pointer{d};
    const std::filesystem::path shotFile = home_.path() / "shot.ppm";

    // The graph panel: black over the map's left edge, the SOG curve in red.
    const Picture before = SettledScreenshot(d, shotFile);
    ASSERT_TRUE(before.Valid());
    EXPECT_LT(Count(before, 100 + 20, 60 + 500, 100 + 280, 60 + 700, Black), 1000);
    ASSERT_TRUE(pointer.Click(1140, 350));
    feed(3);
    Picture graph = SettledScreenshot(d, shotFile);
    EXPECT_GT(Count(graph, 100 + 20, 60 + 500, 100 + 280, 60 + 700, Black), 40000) << "no graph panel\n" << Output();
    // A minute high: the last seconds' constant SOG rise from the bottom.
    EXPECT_GT(Count(graph, 100 + 16, 60 + 600, 100 + 300, 60 + 777, Red), 15) << "no SOG curve";
    // Its close circle sits on the panel's top right corner: the panel's top
    // is the first black row of its column at x 200 (inside its white outline).
    int top = 75;  // below the toolbar and the time bar
    while (top < 400 && !Black(graph.At(100 + 200, 60 + top)))
        ++top;
    ASSERT_TRUE(pointer.Click(300, top - 1));
    graph = SettledScreenshot(d, shotFile);
    EXPECT_LT(Count(graph, 100 + 20, 60 + 500, 100 + 280, 60 + 700, Black), 1000) << "the graph stays; its top at " << top - 1;

    // The VMG button (the third of the boat display) shows the panel in the
    // middle of the map: 650 x 400 from (275, 200). Without a routing the
    // routing bar is hidden, so the row of the scale and these buttons
    // starts at the window's left edge.
    EXPECT_LT(Count(graph, 100 + 700, 60 + 250, 100 + 900, 60 + 550, Black), 1000);
    ASSERT_TRUE(pointer.Click(241, 767));
    ASSERT_TRUE(pointer.Move(600, 120));  // off the buttons: no hover fill
    Picture vmg = SettledScreenshot(d, shotFile);
    EXPECT_GT(Count(vmg, 100 + 700, 60 + 250, 100 + 900, 60 + 550, Black), 50000) << "no VMG panel\n" << Output();
    // While the panel shows, its button (x 211 to 271) is filled as a button
    // that is on; "Reset" beside it (from 273) never is. Sampled left of
    // the centred texts.
    const int row = 60 + 767, vmgLeft = 100 + 214, resetLeft = 100 + 276;
    EXPECT_FALSE(Close(vmg.At(vmgLeft, row), vmg.At(resetLeft, row), 8))
        << "the VMG button is not on while its panel shows: " << std::hex << vmg.At(vmgLeft, row);
    ASSERT_TRUE(pointer.Click(925, 200));  // its close circle
    ASSERT_TRUE(pointer.Move(600, 120));
    vmg = SettledScreenshot(d, shotFile);
    EXPECT_LT(Count(vmg, 100 + 700, 60 + 250, 100 + 900, 60 + 550, Black), 1000) << "the VMG panel stays";
    EXPECT_TRUE(Close(vmg.At(vmgLeft, row), vmg.At(resetLeft, row), 8))
        << "the VMG button stays on: " << std::hex << vmg.At(vmgLeft, row) << " " << vmg.At(resetLeft, row);

    // The AIS display, then the target's window.
    press(MainBtnAis);
    feed(1);
    ASSERT_TRUE(pointer.Click(600, 400));
    const WindowBox window = FindWindow(d, "AIS", home_.path());
    EXPECT_FALSE(window.id.empty()) << "no AIS target window\n" << Output();
    if (!window.id.empty()) {
        feed(2);
        const Picture shot = SettledScreenshot(d, shotFile);
        EXPECT_GT(DarkTextExtent(shot, window.x, window.x + window.width, window.y + 5, window.y + window.height).second,
                  0)
            << "the window shows no texts";
    }

    feeder.on = false;
    feeder.thread.join();
    ::kill(pid, SIGTERM);
    const int code = WaitFor(pid, 20000ms);
    Stop(pid);
    ::close(peer);
    EXPECT_EQ(code, 0) << Output();
}
