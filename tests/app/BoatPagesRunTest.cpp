// The Boat category of the options dialog in the running program, driven
// by xdotool on a virtual display: the network page connects a UDP feed on
// loopback (Tab, Boat, "Wi-Fi", Connect) that moves the boat, and Start
// Simulation on the "Log NMEA" page ends the dialog and sails the boat
// from its fixed start.
#include "LoopbackFeed.h"
#include "ProgramRunFixture.h"
#include "support/ShellCommand.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using namespace programrun;
using loopbackfeed::FixAt4830N00415W;

// A UDP port of loopback that is free now.
int FreeUdpPort()
{
    const int probe = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    int port = -1;
    if (probe >= 0 && ::bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    if (probe >= 0)
        ::close(probe);
    return port;
}

bool SendDatagram(int port, const std::string& text)
{
    const int out = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(std::uint16_t(port));
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool sent = out >= 0 && ::sendto(out, text.data(), text.size(), 0, reinterpret_cast<sockaddr*>(&to),
                                           sizeof to) == ssize_t(text.size());
    if (out >= 0)
        ::close(out);
    return sent;
}

class BoatPagesRun : public ProgramRun {
protected:
    int Terminate(pid_t pid)
    {
        if (::kill(pid, SIGTERM) != 0)
            return -1;
        const int code = WaitFor(pid, 20000ms);
        Stop(pid);
        return code;
    }
    std::string Saved(const char* section, const char* key)
    {
        return IniValue(ReadFile(data_ / "Config" / "Config.ini"), section, key);
    }
};

TEST_F(BoatPagesRun, TheNetworkPageConnectsAUdpFeed)
{
    if (!ToolExists("xdotool"))
        GTEST_SKIP() << "xdotool is not installed";
    const int port = FreeUdpPort();
    ASSERT_GT(port, 0);
    ProvideLaterRun(WindowKeys("[Wifi]\nIP0=127\nIP1=0\nIP2=0\nIP3=1\nUDP=1\nPort=" + std::to_string(port) + "\n"));
    const pid_t pid = StartToLoop();
    ASSERT_GT(pid, 0) << Output();
    const std::string& d = display_.Name();
    const WindowBox options = OnBoatPage(d, 700, 460, 3, {"alt+c"}, home_.path());
    ASSERT_FALSE(options.id.empty()) << Output();
    const auto monitorInk = [&] {
        const Picture shot = Screenshot(d, home_.path() / "page.ppm");
        return Count(shot, options.x + options.width * 30 / 100, options.y + options.height * 50 / 100,
                     options.x + options.width * 75 / 100, options.y + options.height * 72 / 100,
                     [](std::uint32_t c) { return ((c >> 16) & 0xFF) + ((c >> 8) & 0xFF) + (c & 0xFF) < 300; });
    };
    const int before = monitorInk();
    const std::string feed = FixAt4830N00415W("084.4");
    for (int i = 0; i < 6; ++i) {
        ASSERT_TRUE(SendDatagram(port, feed));
        std::this_thread::sleep_for(250ms);
    }
    // The sentences in the page's monitor.
    EXPECT_GT(monitorInk(), before + 200) << "no text in the monitor";
    ASSERT_TRUE(CloseOptionsDialog(d, options));
    EXPECT_TRUE(FindWindow(d, "Options", home_.path()).id.empty());
    ASSERT_EQ(Terminate(pid), 0) << Output();
    ASSERT_FALSE(Saved("BoatData", "Lat").empty());
    EXPECT_NEAR(std::stod(Saved("BoatData", "Lat")), 48.5, 1e-4);
    EXPECT_NEAR(std::stod(Saved("BoatData", "Lon")), -4.25, 1e-4);
    EXPECT_EQ(Saved("Wifi", "UDP"), "1");
}

TEST_F(BoatPagesRun, StartSimulationEndsTheDialogAndTheBoatSails)
{
    if (!ToolExists("xdotool"))
        GTEST_SKIP() << "xdotool is not installed";
    ProvideLaterRun(WindowKeys("[BoatData]\nLon=5\nLat=43\n"));
    const pid_t pid = StartToLoop();
    ASSERT_GT(pid, 0) << Output();
    const std::string& d = display_.Name();
    const WindowBox options = OnBoatPage(d, 700, 460, 4, {"alt+s"}, home_.path());
    ASSERT_FALSE(options.id.empty()) << Output();
    std::this_thread::sleep_for(700ms);
    EXPECT_TRUE(FindWindow(d, "Options", home_.path()).id.empty()) << "the dialog is still open";
    std::this_thread::sleep_for(6000ms);
    ASSERT_EQ(Terminate(pid), 0) << Output();
    // From (0, 49.5) toward (-1.6, 50.7): north-west, some 15 m at 5 kn
    // (the latitude is saved with six digits).
    const std::string lat = Saved("BoatData", "Lat"), lon = Saved("BoatData", "Lon");
    ASSERT_FALSE(lat.empty() || lon.empty());
    EXPECT_GE(std::stod(lat), 49.5);
    EXPECT_LT(std::stod(lat), 49.6);
    EXPECT_LT(std::stod(lon), 0.0);
    EXPECT_GT(std::stod(lon), -0.1);
}

// The races page opened on a race whose positions file is there: the boats
// of the DCC file take their last positions, and the report is archived
// under its time stamp.
TEST_F(BoatPagesRun, TheRacesPageReadsTheLastPositionsOfTheRace)
{
    if (!ToolExists("xdotool"))
        GTEST_SKIP() << "xdotool is not installed";
    ProvideLaterRun(WindowKeys("[BoatData]\nLon=5\nLat=43\n[Race]\nDccFile=Fastnet\n"));
    std::filesystem::create_directories(data_ / "Races");
    std::ofstream(data_ / "Races" / "Fastnet.dcc") << "1;2;3;4;5;6;7;ftp.race.example;crew;10;pos.txt\n"
                                                     "Albatros;A;;;;255;;;;;;Anne\nCormoran;C;;;;65280;;;;;;Yves\n";
    std::ofstream(data_ / "Races" / "pos.txt") << "header\n1;1;47.3512N;5.0712W;03/04/24 10:40:00;90/6\n"
                                                 "2;2;46.3000N;3.0000W;03/04/24 10:50:00;180/7\n";
    const pid_t pid = StartToLoop();
    ASSERT_GT(pid, 0) << Output();
    const WindowBox options = OnBoatPage(display_.Name(), 700, 460, 7, {}, home_.path());
    ASSERT_FALSE(options.id.empty()) << Output();
    std::this_thread::sleep_for(500ms);
    EXPECT_TRUE(std::filesystem::exists(data_ / "Races" / "pos_20240304_1045.txt")) << Output();
    ASSERT_EQ(Terminate(pid), 0) << Output();
    EXPECT_EQ(Saved("Race", "Url"), "ftp.race.example") << "the DCC header read at start-up";
}

// A session ending while the dialog is open: the dialog ends first, then the
// window closes as the user would, and the settings are saved.
TEST_F(BoatPagesRun, ASessionEndWithTheDialogOpenEndsCleanly)
{
    if (!ToolExists("xdotool"))
        GTEST_SKIP() << "xdotool is not installed";
    ProvideLaterRun(WindowKeys("[BoatData]\nLon=5\nLat=43\n"));
    const pid_t pid = StartToLoop();
    ASSERT_GT(pid, 0) << Output();
    const WindowBox options = OnBoatPage(display_.Name(), 700, 460, 0, {}, home_.path());
    ASSERT_FALSE(options.id.empty()) << Output();
    std::filesystem::remove(data_ / "Config" / "Config.ini");
    ASSERT_EQ(Terminate(pid), 0) << Output();
    const std::string lat = Saved("BoatData", "Lat");
    ASSERT_FALSE(lat.empty()) << "no settings written at the end";
    EXPECT_NEAR(std::stod(lat), 43, 1e-6);
}

} // namespace
