// The serial and network NMEA pages over the program's own input: a
// pseudo-terminal, a TCP server and UDP datagrams on loopback; Connect on
// the page opens the input, and the received sentences show in the page's
// monitor while the page shows.
#include "LoopbackFeed.h"
#include "ToolkitFixture.h"

#include "app/BoatPagesWiring.h"
#include "app/MainWindowProc.h"
#include "app/NmeaInput.h"
#include "core/LanguageTable.h"
#include "core/Settings.h"
#include "nmea/NmeaInputs.h"
#include "options/NetworkNmeaPage.h"
#include "options/OptionsPage.h"
#include "options/SerialNmeaPage.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/PostToUi.h"
#include "shellstate/ShellState.h"

#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

#include <arpa/inet.h>
#include <chrono>
#include <fcntl.h>
#include <functional>
#include <thread>

namespace {

using loopbackfeed::Sentence;

// Fixture that puts one options page in a bare frame and plays both sides of the link. Click calls
// a row's own handler, the test feeds sentences in from outside, and Monitor and Caption read back
// what the page shows. The input, Settings and the monitor flags live outside the fixture, so what
// a test sets there outlasts it unless reset.
class NmeaPagesInput : public ToolkitShellTest {
protected:
    void SetUp() override
    {
        ToolkitShellTest::SetUp();
        // A skip in the base SetUp returns only from that function, so it has to be asked for
        // again here before anything is started.
        if (IsSkipped())
            return;
        ASSERT_TRUE(LoadLanguage(CORVANE_SOURCE_DIR, "English"));
        InstallNmeaInput(false);
        Hooks.StartNmeaInput();
        InstallBoatPagesServices();
        frame_->SetSizer(new wxBoxSizer(wxHORIZONTAL));
    }
    void TearDown() override
    {
        // GoogleTest calls TearDown even after a skip, when the input was never started.
        if (!IsSkipped()) {
            Hooks.StopNmeaInput();
            MainNmeaInputs().serialDevice.clear();
            SerialMonitorShown = NetworkMonitorShown = false;
        }
        ToolkitShellTest::TearDown();
    }
    OptionsPage* Add(wxWindow* (*make)(wxWindow*))
    {
        auto* page = dynamic_cast<OptionsPage*>(make(frame_));
        frame_->GetSizer()->Add(page);
        return page;
    }
    static void Click(OptionsPage* page, int id)
    {
        // The handler is called directly, with no toolkit event. A missing row fails the test but
        // returns only from Click; the caller goes on.
        const PageRow* row = page->Row(id);
        ASSERT_TRUE(row && row->onChange);
        row->onChange(*page, *row);
    }
    static std::string Monitor(OptionsPage* page, int id)
    {
        return static_cast<wxTextCtrl*>(page->FindWindow(id))->GetValue().utf8_string();
    }
    // Posted work runs until `done` or two seconds have gone.
    static bool RunUntil(const std::function<bool()>& done)
    {
        // `done` is asked before each pass and once more after the last, so work run in the final
        // pass still counts.
        for (int i = 0; i < 1000 && !done(); ++i) {
            ui::RunPostedTasks();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return done();
    }
    static std::wstring Caption(OptionsPage* page, int id)
    {
        // Labels may carry an & for the keyboard shortcut, which would break the comparison with
        // the language table.
        return wxControl::RemoveMnemonics(page->Control(id)->GetLabel()).ToStdWstring();
    }
};

// 1230.000,S is 12 degrees 30 minutes south: -(12 + 30/60) = -12.5, the latitude the serial test
// expects.
const std::string kFix = Sentence("$GPRMC,101500,A,1230.000,S,04500.000,E,5.5,084.4,191226,,,A");

TEST_F(NmeaPagesInput, SerialPageConnectsAPseudoTerminalAndShowsItsText)
{
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    // The slave side can be opened only after grantpt and unlockpt. The program opens it by name
    // as its serial port, while the test writes to the master as the instrument would.
    ASSERT_EQ(::grantpt(master), 0);
    ASSERT_EQ(::unlockpt(master), 0);
    MainNmeaInputs().serialDevice = ::ptsname(master);
    OptionsPage* page = Add(MakeSerialNmeaPage);
    // The page stands alone here, with no tab control around it to set this flag.
    SerialMonitorShown = true;
    Click(page, 1106);
    ASSERT_TRUE(MainNmeaInputs().SerialOpen());
    ASSERT_EQ(::write(master, kFix.data(), kFix.size()), ssize_t(kFix.size()));
    EXPECT_TRUE(RunUntil([&] { return Monitor(page, 1821).find("$GPRMC") != std::string::npos; }))
        << Monitor(page, 1821);
    EXPECT_EQ(Caption(page, 1106), LanguageTable.Wide(118));
    EXPECT_NEAR(Settings.BoatData.Lat, -12.5, 1e-4);
    // Connect again while receiving: closed.
    Click(page, 1106);
    EXPECT_FALSE(MainNmeaInputs().SerialOpen());
    EXPECT_EQ(Caption(page, 1106), LanguageTable.Wide(117));
    ::close(master);
}

TEST_F(NmeaPagesInput, NetworkPageConnectsTcpAndUdpWithOneClose)
{
    int port = 0;
    const int server = loopbackfeed::ListenOnLoopback(port);
    ASSERT_GE(server, 0);
    Settings.Wifi = {};
    Settings.Wifi.IP0 = 127, Settings.Wifi.IP1 = 0, Settings.Wifi.IP2 = 0, Settings.Wifi.IP3 = 1;
    Settings.Wifi.Port = port;
    Settings.Wifi.UDP = false;
    OptionsPage* page = Add(MakeNetworkNmeaPage);
    NetworkMonitorShown = true;
    Click(page, 1126);
    // The kernel completes the connection while the server is merely listening, so Click can
    // return before the call is accepted.
    const int peer = loopbackfeed::AcceptCall(server);
    ASSERT_GE(peer, 0);
    EXPECT_TRUE(NmeaNetworkOpen());
    EXPECT_EQ(Caption(page, 1126), LanguageTable.Wide(118));
    // With MSG_NOSIGNAL a closed connection fails this assertion instead of ending the test
    // process with SIGPIPE.
    ASSERT_EQ(::send(peer, kFix.data(), kFix.size(), MSG_NOSIGNAL), ssize_t(kFix.size()));
    ui::UiMessage read;
    read.kind = ui::MessageKind::Socket;
    read.code = ui::SocketRead;
    // The read message is delivered by hand, up to 50 times 5 ms apart, because the bytes may not
    // have arrived at the first try.
    for (int i = 0; i < 50 && Monitor(page, 1873).empty(); ++i) {
        MainWndProc(read);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_NE(Monitor(page, 1873).find("$GPRMC"), std::string::npos) << Monitor(page, 1873);
    Click(page, 1126);
    EXPECT_FALSE(NmeaNetworkOpen());
    ::close(peer);

    // UDP on the same page: whole datagrams.
    static_cast<wxRadioButton*>(page->Control(2521))->SetValue(true);
    // SetValue sends no event, so the page must be told of the change before Settings.Wifi.UDP
    // follows.
    page->Changed(*page->Row(2521));
    ASSERT_TRUE(Settings.Wifi.UDP);
    Click(page, 1126);
    ASSERT_TRUE(NmeaNetworkOpen());
    const int udpPort = MainNmeaInputs().SocketLocalPort();
    // TCP and UDP ports are separate, so the number the TCP server listens on can be bound for UDP
    // too.
    EXPECT_EQ(udpPort, port);
    const int out = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(std::uint16_t(udpPort));
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const std::string gga = Sentence("$GPGGA,101500,4830.000,N,00415.000,W,1,08,0.9,10.0,M,46.9,M,,");
    ASSERT_EQ(::sendto(out, gga.data(), gga.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to),
              ssize_t(gga.size()));
    ::close(out);
    EXPECT_TRUE(RunUntil([&] { return Monitor(page, 1873).find("$GPGGA") != std::string::npos; }))
        << Monitor(page, 1873);
    EXPECT_TRUE(NmeaReceiving[1]);
    // The shell's close (the socket's end, shut-down) closes the listener too.
    Hooks.CloseNmeaSocket();
    EXPECT_FALSE(NmeaNetworkOpen());
    EXPECT_FALSE(NmeaReceiving[1]);
}

// A port that cannot be listened on: the message, the input closed, the
// caption stays Connect.
TEST_F(NmeaPagesInput, ANetworkStartFailureIsShownAndTheInputStaysClosed)
{
    Settings.Wifi.UDP = true;
    Settings.Wifi.Port = 0;  // never stored by the page; a file may hold it
    std::vector<std::wstring> shown;
    ui::SetMessageBoxHandler([&](const std::wstring&, const std::wstring& text, ui::BoxKind) {
        shown.push_back(text);
        return 0;
    });
    OptionsPage* page = Add(MakeNetworkNmeaPage);
    Click(page, 1126);
    EXPECT_FALSE(NmeaNetworkOpen());
    EXPECT_EQ(shown.size(), 1u);
    EXPECT_EQ(Caption(page, 1126), LanguageTable.Wide(117));
    // The handler refers to the local `shown`, so it must be removed before the test returns.
    ui::SetMessageBoxHandler({});
}

} // namespace
