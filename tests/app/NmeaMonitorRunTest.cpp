// The running program's network monitor: the Wi-Fi page shows the feed's
// sentences while they come, an empty monitor once the feed has been
// silent for longer than the input's 3 seconds, and the sentences again
// when the feed comes back.
#include "LoopbackFeed.h"
#include "ProgramRunFixture.h"
#include "ScreenText.h"

#include <fcntl.h>
#include <stdlib.h>

#include <atomic>
#include <memory>

namespace {

using namespace programrun;
using namespace std::chrono_literals;

// The monitor's text as tesseract reads the options dialog, flattened.
std::string DialogText(const std::string& display, const WindowBox& dialog, const std::filesystem::path& scratch)
{
    const Picture shot = SettledScreenshot(display, scratch / "options.ppm");
    if (!shot.Valid())
        return {};
    return FlatText(ReadScreenText(shot, dialog.x, dialog.y, dialog.width, dialog.height, scratch));
}

// The text written to a pseudo-terminal as a 4800-baud instrument sends
// it: a few bytes at a time, each piece read by the program on its own.
class TrickleFeed {
public:
    TrickleFeed(int master, std::string text)
        : thread_([this, master, text = std::move(text)] {
              for (std::size_t at = 0; on_; at = (at + 6) % text.size()) {
                  const std::size_t n = std::min<std::size_t>(6, text.size() - at);
                  if (::write(master, text.data() + at, n) != ssize_t(n))
                      return;
                  std::this_thread::sleep_for(12ms);
              }
          })
    {
    }
    ~TrickleFeed()
    {
        on_ = false;
        thread_.join();
    }
    TrickleFeed(const TrickleFeed&) = delete;
    TrickleFeed& operator=(const TrickleFeed&) = delete;

private:
    std::atomic<bool> on_{true};
    std::thread thread_;
};

} // namespace

TEST_F(ProgramRun, TheNetworkMonitorIsEmptiedWhenTheFeedFallsSilent)
{
    if (!ToolExists("tesseract"))
        GTEST_SKIP() << "tesseract is not installed";
    int port = 0;
    const int server = loopbackfeed::ListenOnLoopback(port);
    ASSERT_GE(server, 0);
    ProvideBorderlessRun(600, 3150, 33880, "[Serial]\nNoScroll=1\nIdentifiers=0\n" + loopbackfeed::NetworkInputAt(port));
    pid_t pid = -1;
    const int peer = StartCalledBy(server, pid);
    ASSERT_GE(peer, 0);
    auto feed = std::make_unique<loopbackfeed::RepeatingFeed>(peer, [] { return loopbackfeed::FixAt4830N00415W("084.4"); });
    const std::string& d = display_.Name();
    const auto scratch = home_.path();

    const WindowBox options = OnBoatPage(d, 700, 460, 3, {}, scratch);
    ASSERT_FALSE(options.id.empty()) << "no options dialog\n" << Output();
    std::string text;
    for (int i = 0; i < 20 && text.find("gprmc") == std::string::npos; ++i) {
        std::this_thread::sleep_for(500ms);
        text = DialogText(d, options, scratch);
    }
    ASSERT_NE(text.find("gprmc"), std::string::npos) << "the monitor does not show the feed: " << text;

    // The feed stops: after its 3 seconds the input is lost and the monitor
    // holds no sentence any more.
    feed.reset();
    std::this_thread::sleep_for(4s);
    for (int i = 0; i < 20 && text.find("gprmc") != std::string::npos; ++i) {
        std::this_thread::sleep_for(500ms);
        text = DialogText(d, options, scratch);
    }
    EXPECT_EQ(text.find("gprmc"), std::string::npos) << "the monitor still shows the lost feed: " << text;
    EXPECT_EQ(text.find("gpgga"), std::string::npos) << text;

    // The feed comes back: so does its text.
    feed = std::make_unique<loopbackfeed::RepeatingFeed>(peer, [] { return loopbackfeed::FixAt4830N00415W("084.4"); });
    for (int i = 0; i < 20 && text.find("gprmc") == std::string::npos; ++i) {
        std::this_thread::sleep_for(500ms);
        text = DialogText(d, options, scratch);
    }
    EXPECT_NE(text.find("gprmc"), std::string::npos) << "the monitor stays empty after the feed came back: " << text;
    feed.reset();

    ::close(peer);
    EXPECT_TRUE(CloseOptionsDialog(d, options));
    ASSERT_EQ(::kill(pid, SIGTERM), 0);
    EXPECT_EQ(WaitFor(pid, 20000ms), 0) << Output();
    Stop(pid);
}

TEST_F(ProgramRun, TheSerialMonitorShowsSentencesThatArriveAFewBytesAtATime)
{
    if (!ToolExists("tesseract"))
        GTEST_SKIP() << "tesseract is not installed";
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(::grantpt(master), 0);
    ASSERT_EQ(::unlockpt(master), 0);
    // The last run ended cleanly: the port opens at the start.
    ProvideLaterRun(WindowKeys("Borderless=1\nCleanFinish=1\n") +
                    "[Serial]\nConnectAtStart=1\nBaudRate=4800\nNoScroll=1\nIdentifiers=0\nDevice=" +
                    std::string(::ptsname(master)) + "\n");
    const pid_t pid = StartToLoop();
    ASSERT_GT(pid, 0) << Output();
    ASSERT_TRUE(WaitForLogLine(log_, "Serial connected", pid)) << Output();
    auto feed = std::make_unique<TrickleFeed>(master, loopbackfeed::FixAt4830N00415W("084.4") +
                                                          loopbackfeed::Sentence("$SDDBT,10.0,f,3.0,M,1.6,F"));
    const std::string& d = display_.Name();
    const auto scratch = home_.path();
    const WindowBox options = OnBoatPage(d, 700, 460, 2, {}, scratch);
    ASSERT_FALSE(options.id.empty()) << "no options dialog\n" << Output();
    std::string text;
    const auto shown = [&] {
        return text.find("gprmc") != std::string::npos && text.find("gpgga") != std::string::npos &&
               text.find("sddbt") != std::string::npos;
    };
    for (int i = 0; i < 20 && !shown(); ++i) {
        std::this_thread::sleep_for(500ms);
        text = DialogText(d, options, scratch);
    }
    EXPECT_TRUE(shown()) << "the monitor lacks sentences of the feed: " << text;
    feed.reset();
    EXPECT_TRUE(CloseOptionsDialog(d, options));
    ASSERT_EQ(::kill(pid, SIGTERM), 0);
    EXPECT_EQ(WaitFor(pid, 20000ms), 0) << Output();
    Stop(pid);
    ::close(master);
}
