// The network NMEA input through the shell's socket read: the handler's
// own-boat values reach what the shell draws and saves, AIS reports make
// targets, the monitor gets each block once, and the watchdog and the close
// end the input.
#include "LoopbackFeed.h"
#include "ShellFixture.h"

#include "app/MainWindowProc.h"
#include "app/NmeaInput.h"
#include "shellstate/ShellState.h"
#include "nmea/NmeaHandler.h"

#include "nmea/NmeaInputs.h"

#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

using loopbackfeed::Sentence;

ui::UiMessage Message(ui::MessageKind kind, int id, int code = 0)
{
    ui::UiMessage m;
    m.kind = kind;
    m.id = id;
    m.code = code;
    return m;
}

std::size_t Count(const std::string& text, const std::string& part)
{
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

class NmeaInputWiring : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, fds_), 0);
        InstallNmeaInput(false);
        Hooks.StartNmeaInput();
        NmeaSocket = fds_[0];  // the socket the input's close closes
    }
    void TearDown() override
    {
        if (NmeaSocket >= 0)
            ::close(NmeaSocket);
        NmeaSocket = -1;
        ::close(fds_[1]);
        ShellTest::TearDown();
    }
    void Feed(const std::string& text)
    {
        ASSERT_EQ(::write(fds_[1], text.data(), text.size()), ssize_t(text.size()));
        MainWndProc(Message(ui::MessageKind::Socket, 0, ui::SocketRead));
    }

    int fds_[2] = {-1, -1};
};

TEST_F(NmeaInputWiring, ABlockMovesTheBoatMakesTargetsAndEchoesOnce)
{
    Feed(Sentence("$GPRMC,101500,A,4830.000,N,00415.000,W,5.5,084.4,191226,,,A") +
         Sentence("$GPGGA,101500,4830.000,N,00415.000,W,1,08,0.9,10.0,M,46.9,M,,"));
    EXPECT_TRUE(NmeaReceiving[1]);
    EXPECT_NEAR(Settings.BoatData.Lat, 48.5, 1e-4);
    EXPECT_NEAR(Settings.BoatData.Lon, -4.25, 1e-4);
    EXPECT_EQ(Count(NetworkMonitorText, "$GPRMC"), 1u) << NetworkMonitorText;
    EXPECT_TRUE(ui::IsTimerRunning(ui::TimerNmeaWatchdog));

    Feed(Sentence("!AIVDM,1,1,,B,177KQJ5000G?tO`K>RA1wUbN0TKH,0"));
    EXPECT_EQ(MainNmeaLive().aisTargets.size(), 1u);
    ASSERT_TRUE(MapSources.aisTargets);  // what the map's AIS layer draws
    EXPECT_EQ(MapSources.aisTargets()->size(), 1u);

    // Silence: the watchdog ends the input, the monitor is cleared.
    MainWndProc(Message(ui::MessageKind::Timer, ui::TimerNmeaWatchdog));
    EXPECT_FALSE(NmeaReceiving[1]);
    EXPECT_FALSE(MainNmeaLive().receivingNetwork);

    MainWndProc(Message(ui::MessageKind::Socket, 0, ui::SocketClose));
    EXPECT_EQ(NmeaSocket, -1);
}

TEST_F(NmeaInputWiring, ShutDownClosesTheSocketAndForgetsTheTargets)
{
    Feed(Sentence("!AIVDM,1,1,,B,177KQJ5000G?tO`K>RA1wUbN0TKH,0"));
    ASSERT_EQ(MainNmeaLive().aisTargets.size(), 1u);
    Hooks.StopNmeaInput();
    EXPECT_EQ(NmeaSocket, -1);
    EXPECT_TRUE(MainNmeaLive().aisTargets.empty());
    EXPECT_FALSE(NmeaReceiving[1]);
}

// Serial blocks come from the link's thread through PostToUi; each one
// also brings the shell's receiving flag and boat position along.
TEST_F(NmeaInputWiring, SerialBlocksReachTheShellThroughThePoster)
{
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(::grantpt(master), 0);
    ASSERT_EQ(::unlockpt(master), 0);
    MainNmeaInputs().serialDevice = ::ptsname(master);
    ASSERT_TRUE(MainNmeaInputs().ConnectNmeaSerial());
    const std::string fix = Sentence("$GPRMC,101500,A,1230.000,S,04500.000,E,5.5,084.4,191226,,,A");
    ASSERT_EQ(::write(master, fix.data(), fix.size()), ssize_t(fix.size()));
    for (int i = 0; i < 1000 && !NmeaReceiving[0]; ++i) {
        ui::RunPostedTasks();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_TRUE(NmeaReceiving[0]);
    EXPECT_NEAR(Settings.BoatData.Lat, -12.5, 1e-4);
    EXPECT_NEAR(Settings.BoatData.Lon, 45.0, 1e-4);
    Hooks.StopNmeaInput();
    EXPECT_FALSE(MainNmeaInputs().SerialOpen());
    EXPECT_FALSE(NmeaReceiving[0]);
    MainNmeaInputs().serialDevice.clear();
    ::close(master);
}

} // namespace
