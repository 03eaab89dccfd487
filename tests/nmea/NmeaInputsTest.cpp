// The inputs end to end: a pseudo-terminal pair as serial port, TCP and
// UDP on 127.0.0.1 with ephemeral ports; blocks reach the handler on the
// thread that drains the posted work.
#include "AisEncoder.h"
#include "nmea/NmeaInputs.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <thread>

namespace {

// The latitude field holds degrees and minutes: 4807.038 is 48 + 7.038 / 60 = 48.1173, which the
// serial test expects.
const std::string Rmc = WithChecksum("$GPRMC,123519,A,4807.038,N,00311.000,W,5.0,090.0,230394,,");

// A type 18 report. The widths must keep adding up to 168 bits, longitude before latitude; speed
// and course count in tenths, so 52 is 5.2 knots and 2155 is 215.5 degrees, and heading 511 means
// not available.
AisBits ClassB()
{
    AisBits b;
    b.Put(18, 6).Put(0, 2).Put(244000001, 30).Put(0, 8).Put(52, 10).Put(0, 1).Position(-3.1, 28)
        .Position(48.2, 27).Put(2155, 12).Put(511, 9).Put(12, 6).Put(0, 29);
    return b;
}

// Drains posted work until `done` holds or two seconds pass.
template <class F>
bool WaitFor(NmeaInputs& inputs, F done)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (std::chrono::steady_clock::now() < end) {
        // Draining comes before the check, so a change made by the drained work is seen in the
        // same pass.
        inputs.DrainPosted();
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
}

// Owns the master descriptor. `slave` stays empty when a step of the setup fails, so a test has to
// check it before use.
struct Pty {
    int master = -1;
    std::string slave;
    Pty()
    {
        master = ::posix_openpt(O_RDWR | O_NOCTTY);
        // The slave can be opened only after grantpt and unlockpt; ptsname returns a static
        // buffer, so its text is copied at once.
        if (master >= 0 && ::grantpt(master) == 0 && ::unlockpt(master) == 0) slave = ::ptsname(master);
    }
    ~Pty() { Close(); }
    void Close()
    {
        if (master >= 0) ::close(master);
        // The -1 lets the destructor run after an explicit Close without closing a descriptor
        // number that may be in use again.
        master = -1;
    }
    void Write(const std::string& s) const { ASSERT_EQ(::write(master, s.data(), s.size()), ssize_t(s.size())); }
};

}  // namespace

TEST(NmeaInputs, SerialThroughAPseudoTerminal)
{
    Pty pty;
    ASSERT_FALSE(pty.slave.empty());
    NmeaLive live;
    NmeaInputs inputs(live);
    inputs.serialDevice = pty.slave;
    inputs.settings.BaudRate = 38400;
    ASSERT_TRUE(inputs.ConnectNmeaSerial());
    EXPECT_TRUE(live.inputStarted);
    // The cut falls inside the latitude, after "4807", so the position becomes valid only if the
    // parser joins both pieces.
    pty.Write(Rmc.substr(0, 20));
    pty.Write(Rmc.substr(20) + VdmSentences(ClassB())[0]);
    ASSERT_TRUE(WaitFor(inputs, [&] { return live.ownBoat->positionValid && !live.aisTargets.empty(); }));
    EXPECT_TRUE(live.receivingSerial);
    // Floats near 48 lie about 3.8e-6 apart, so the tolerance allows for single precision and
    // little more.
    EXPECT_NEAR(live.ownBoat->MapCentre.lat, 48.1173f, 1e-5);

    // The other end goes away: reads end, and closing does not throw.
    pty.Close();
    // Gives the reader time to meet the hang-up, so that the disconnect acts on a link whose far
    // end is already gone.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_NO_THROW(inputs.DisconnectNmeaSerial());
    EXPECT_FALSE(inputs.SerialOpen());
    EXPECT_FALSE(live.receivingSerial);
}

TEST(NmeaInputs, SerialLinkFailuresAndEmptyCallback)
{
    EXPECT_THROW(CallbackAsyncSerial("/dev/corvane-no-such-port", 4800, AsyncSerial::Parity::None),
                 std::exception);

    Pty pty;
    CallbackAsyncSerial link(pty.slave, 4800, AsyncSerial::Parity::Even);
    EXPECT_TRUE(link.IsOpen());
    pty.Write(Rmc);  // read and discarded
    // The first sentence must be consumed before the callback is set, or it would end up in `got`
    // ahead of the second.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    std::string got;
    link.SetCallback([&](const char* b, std::size_t n) { got.append(b, n); });
    pty.Write(Rmc);
    for (int i = 0; i < 200 && got.size() < Rmc.size(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(got, Rmc) << "bytes pass unchanged, CR and LF included";
    // `got` is destroyed before `link`, whose callback refers to it, so the link is closed here
    // and not left to its destructor.
    EXPECT_NO_THROW(link.Close());
    EXPECT_FALSE(link.IsOpen());

    NmeaLive live;
    NmeaInputs inputs(live);
    inputs.settings.Port = 0;
    EXPECT_FALSE(inputs.ConnectNmeaSerial());
    EXPECT_FALSE(inputs.SerialOpen());
}

TEST(NmeaInputs, SerialPortList)
{
    TempHome home;
    const auto dev = home.path() / "dev";
    std::filesystem::create_directories(dev / "serial" / "by-id");
    // Plain empty files are enough, as the list goes by name: ttyUSB0 is port 1, ttyUSB2 is 3,
    // ttyACM1 is 12 and ttyS0 is 21.
    for (const char* name : {"ttyUSB0", "ttyUSB2", "ttyACM1", "ttyS0"}) std::ofstream(dev / name) << "";
    std::filesystem::create_symlink(dev / "ttyUSB2", dev / "serial" / "by-id" / "usb-Prolific_NMEA-if00");
    // The 99 must vanish: the call replaces the list and does not append to it.
    std::vector<int> ports{99};
    ListSerialPorts(ports, 5, false, dev);
    EXPECT_EQ(ports, (std::vector<int>{1, 3, 12, 21}));
    ListSerialPorts(ports, 5, true, dev);
    EXPECT_EQ(ports, (std::vector<int>{1, 3, 5, 12, 21})) << "the port held open counts";
    // The label is the by-id link that points to the device, or the plain device name where there
    // is no such link.
    EXPECT_EQ(SerialPortLabel(3, dev), "usb-Prolific_NMEA-if00");
    EXPECT_EQ(SerialPortLabel(1, dev), "ttyUSB0");
    EXPECT_EQ(SerialDeviceOfPort(32), std::filesystem::path());
}

TEST(NmeaInputs, TcpOnLoopback)
{
    const int server = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(server, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    ASSERT_EQ(::listen(server, 1), 0);
    // The bind used port 0, so the system chose the number and getsockname reads it back.
    socklen_t len = sizeof addr;
    ::getsockname(server, reinterpret_cast<sockaddr*>(&addr), &len);

    NmeaLive live;
    int redraws = 0;
    live.shell.redrawMainWindow = [&] { ++redraws; };
    NmeaInputs inputs(live);
    inputs.settings.IP[0] = 127;
    inputs.settings.IP[1] = 0;
    inputs.settings.IP[2] = 0;
    inputs.settings.IP[3] = 1;
    inputs.settings.WifiPort = ntohs(addr.sin_port);
    // This succeeds before accept is called, because the kernel completes the connection in the
    // listen queue.
    ASSERT_TRUE(inputs.ConnectNmeaTcp());
    const int peer = ::accept(server, nullptr, nullptr);
    ASSERT_GE(peer, 0);
    // A zero byte cuts its block.
    const std::string text = Rmc + VdmSentences(ClassB())[0] + std::string(1, '\0') + "$GPGARBAGE";
    ASSERT_EQ(::send(peer, text.data(), text.size(), 0), ssize_t(text.size()));
    ASSERT_TRUE(WaitFor(inputs, [&] { return live.ownBoat->positionValid && !live.aisTargets.empty(); }));
    EXPECT_TRUE(live.receivingNetwork);
    // Without the cut, "$GPGARBAGE" would stay buffered as an unfinished sentence.
    EXPECT_EQ(live.parser.BufferedBytes(), 0);

    ::close(peer);  // the peer closes: the input closes
    ASSERT_TRUE(WaitFor(inputs, [&] { return !inputs.SocketOpen(); }));
    EXPECT_FALSE(live.receivingNetwork);
    ::close(server);

    // 300 does not fit an address byte; it has to be refused and not wrapped to 300 - 256 = 44.
    inputs.settings.IP[0] = 300;
    EXPECT_FALSE(inputs.ConnectNmeaTcp());
}

TEST(NmeaInputs, UdpDatagramsWhole)
{
    NmeaLive live;
    NmeaInputs inputs(live);
    inputs.settings.WifiPort = 0;  // an ephemeral port
    ASSERT_TRUE(inputs.ListenNmeaUdp());
    const std::uint16_t port = inputs.SocketLocalPort();
    ASSERT_NE(port, 0);

    std::string datagram;
    // Thirty sentences of 30 bytes put the only position behind byte 900. A read limited to 512
    // bytes would lose it, since UDP drops the part of a datagram that does not fit.
    for (int i = 0; i < 30; ++i) datagram += WithChecksum("$SDDBT,10.0,f,3.3,M,1.6,F");
    datagram += Rmc;
    ASSERT_GT(datagram.size(), 512u);
    const int s = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    to.sin_port = htons(port);
    ASSERT_EQ(::sendto(s, datagram.data(), datagram.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to),
              ssize_t(datagram.size()));
    ::close(s);
    ASSERT_TRUE(WaitFor(inputs, [&] { return live.ownBoat->positionValid; }));
    EXPECT_TRUE(live.receivingNetwork);

    // Opening the serial port closes the network input.
    Pty pty;
    inputs.serialDevice = pty.slave;
    ASSERT_TRUE(inputs.ConnectNmeaSerial());
    EXPECT_FALSE(inputs.SocketOpen());
    EXPECT_FALSE(live.receivingNetwork);
}
