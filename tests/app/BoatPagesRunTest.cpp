// The Boat category of the options dialog in the running program, driven
// by xdotool on a virtual display: the network page connects a UDP feed on
// loopback (Tab, Boat, "Wi-Fi", Connect) that moves the boat, and Start
// Simulation on the "Log NMEA" page ends the dialog and sails the boat
// from its fixed start.
#include "LoopbackFeed.h"
#include "ProgramRunFixture.h"
#include "FileBoxRun.h"
#include "ScreenText.h"
#include "SilentServer.h"
#include "support/ShellCommand.h"

#include <arpa/inet.h>
#include <cmath>
#include <netinet/in.h>
#include <numbers>
#include <random>
#include <sstream>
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

// The Wi-Fi page's button follows the input: "Connected" while the TCP
// feed's server holds the call, "Connect" again once the server ends it.
TEST_F(BoatPagesRun, TheNetworkPageButtonShowsAConnectionTheServerEnded)
{
    if (!ToolExists("xdotool") || !ToolExists("tesseract"))
        GTEST_SKIP() << "xdotool or tesseract is not installed";
    int port = 0;
    const int server = loopbackfeed::ListenOnLoopback(port);
    ASSERT_GE(server, 0);
    ProvideLaterRun(WindowKeys(loopbackfeed::NetworkInputAt(port)));
    const pid_t pid = StartToLoop();
    ASSERT_GT(pid, 0) << Output();
    const std::string& d = display_.Name();
    const WindowBox options = OnBoatPage(d, 700, 460, 3, {"alt+c"}, home_.path());
    ASSERT_FALSE(options.id.empty()) << Output();
    const int peer = loopbackfeed::AcceptCall(server);
    ASSERT_GE(peer, 0) << "no call on the feed\n" << Output();
    const std::string fix = FixAt4830N00415W("084.4");
    ASSERT_EQ(::send(peer, fix.data(), fix.size(), MSG_NOSIGNAL), ssize_t(fix.size()));
    // The page's words: whether one reads exactly as the caption.
    std::string read;
    const auto shown = [&](const std::string& caption) {
        const Picture shot = Screenshot(d, home_.path() / "page.ppm");
        read.clear();
        bool found = false;
        for (const ScreenWord& w : WordsOnScreen(shot, options.x, options.y, options.width, options.height, home_.path())) {
            read += w.text + " ";
            // The button's edge can read as a quote before the word.
            std::string word = w.text;
            while (!word.empty() && !std::isalnum(static_cast<unsigned char>(word.front())))
                word.erase(word.begin());
            found = found || word == caption;
        }
        return found;
    };
    std::this_thread::sleep_for(1s);
    EXPECT_TRUE(shown("Connected")) << "the button does not show the open connection: " << read;

    ::close(peer);
    bool closedShown = false;
    for (int i = 0; i < 10 && !closedShown; ++i) {
        std::this_thread::sleep_for(500ms);
        closedShown = shown("Connect") && !shown("Connected");
    }
    EXPECT_TRUE(closedShown) << "the button still reads Connected after the server ended the call: " << read;
    ASSERT_TRUE(CloseOptionsDialog(d, options));
    ASSERT_EQ(Terminate(pid), 0) << Output();
}

// An address typed into the Wi-Fi page and not yet taken by the toolkit
// (no Enter, no change of focus) is the one Connect calls, and it is

// Recording from the network page: the file's name shows on the page and
// the page's controls stay where they were.
TEST_F(BoatPagesRun, RecordingKeepsTheNetworkPagesControlsInPlace)
{
    if (!ToolExists("xdotool"))
        GTEST_SKIP() << "xdotool is not installed";
    const int port = FreeUdpPort();
    ASSERT_GT(port, 0);
    ProvideLaterRun(WindowKeys("[Wifi]\nIP0=127\nIP1=0\nIP2=0\nIP3=1\nUDP=1\nPort=" + std::to_string(port) + "\n"));
    std::filesystem::create_directories(data_ / "Traces");
    const pid_t pid = StartToLoop();
    ASSERT_GT(pid, 0) << Output();
    const std::string& d = display_.Name();
    const auto scratch = home_.path();
    const WindowBox options = OnBoatPage(d, 700, 460, 3, {"alt+c"}, scratch);
    ASSERT_FALSE(options.id.empty()) << Output();
    const std::string feed = FixAt4830N00415W("084.4");
    for (int i = 0; i < 6; ++i) {
        ASSERT_TRUE(SendDatagram(port, feed));
        std::this_thread::sleep_for(250ms);
    }
    const Picture before = SettledScreenshot(d, scratch / "before.ppm");
    ASSERT_TRUE(before.Valid());

    ASSERT_TRUE(XDoTool(d, OptionsDialogPoint(options, 117, 123)) && XDoTool(d, {"click", "1"}));  // Record NMEA
    const WindowBox list = FindWindow(d, "Select parameters to export", scratch);
    ASSERT_FALSE(list.id.empty()) << "no sentence list\n" << Output();
    std::this_thread::sleep_for(1500ms);
    ASSERT_TRUE(XDoTool(d, {"mousemove", std::to_string(list.x + list.width - 64),
                            std::to_string(list.y + list.height - 27)}) &&
                XDoTool(d, {"click", "1"}));  // OK
    ASSERT_FALSE(FindWindow(d, "NMEA log file", scratch).id.empty()) << "no save box";
    std::this_thread::sleep_for(1500ms);
    for (int attempt = 0; attempt < 3 && WindowShown(d, "NMEA log file", scratch); ++attempt) {
        ASSERT_TRUE(XDoTool(d, {"key", "Return"}));
        for (int i = 0; i < 20 && WindowShown(d, "NMEA log file", scratch); ++i)
            std::this_thread::sleep_for(250ms);
    }
    ASSERT_FALSE(WindowShown(d, "NMEA log file", scratch));
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(SendDatagram(port, feed));
        std::this_thread::sleep_for(250ms);
    }
    const Picture recording = SettledScreenshot(d, scratch / "recording.ppm");
    ASSERT_TRUE(recording.Valid());
    ASSERT_TRUE(CloseOptionsDialog(d, options));
    const WindowBox again = OnBoatPage(d, 700, 460, 3, {}, scratch);
    ASSERT_FALSE(again.id.empty()) << Output();
    std::this_thread::sleep_for(1s);
    const Picture reopened = SettledScreenshot(d, scratch / "reopened.ppm");
    ASSERT_TRUE(reopened.Valid());
    // The address, port and protocol rows, between the Connect and Record
    // buttons: the same pixels while recording, and once the dialog is
    // opened again with the log's long path on the page.
    const int left = options.x + options.width / 5, right = options.x + options.width * 95 / 100;
    const int top = options.y + options.height / 5, bottom = options.y + options.height * 2 / 5;
    EXPECT_LT(Differing(before, recording, left, top, right, bottom), 50);
    EXPECT_LT(Differing(before, reopened, left, top, right, bottom), 50);

    ASSERT_TRUE(XDoTool(d, OptionsDialogPoint(again, 117, 123)) && XDoTool(d, {"click", "1"}));  // Stop recording
    std::this_thread::sleep_for(1s);
    const Picture stopped = SettledScreenshot(d, scratch / "stopped.ppm");
    ASSERT_TRUE(stopped.Valid());
    EXPECT_LT(Differing(before, stopped, left, top, right, bottom), 50);
    ASSERT_TRUE(CloseOptionsDialog(d, again));
    EXPECT_EQ(Terminate(pid), 0) << Output();
    bool logged = false;
    for (const auto& e : std::filesystem::directory_iterator(data_ / "Traces"))
        logged = logged || (e.path().extension() == ".txt" && std::filesystem::file_size(e.path()) > 0);
    EXPECT_TRUE(logged) << "no log written";
}

// written to Config.ini.
TEST_F(BoatPagesRun, ConnectCallsTheAddressTheWiFiPageShows)
{
    if (!ToolExists("xdotool") || !ToolExists("tesseract"))
        GTEST_SKIP() << "xdotool or tesseract is not installed";
    int port = 0;
    const int server = loopbackfeed::ListenOnLoopback(port);
    ASSERT_GE(server, 0);
    // The default address 10.0.0.1; only the port is ours.
    ProvideLaterRun(WindowKeys("[Wifi]\nPort=" + std::to_string(port) + "\nUDP=0\n"));
    const pid_t pid = StartToLoop();
    ASSERT_GT(pid, 0) << Output();
    const std::string& d = display_.Name();
    const WindowBox options = OnBoatPage(d, 700, 460, 3, {}, home_.path());
    ASSERT_FALSE(options.id.empty()) << Output();
    const Picture shot = SettledScreenshot(d, home_.path() / "page.ppm");
    const auto words = WordsOnScreen(shot, options.x, options.y, options.width, options.height, home_.path());
    const ScreenWord* label = FindWord(words, "address");
    ASSERT_NE(label, nullptr) << "no address label";
    // The first of the four fields, right of the label: 10 becomes 127.
    ASSERT_TRUE(XDoTool(d, {"mousemove", std::to_string(label->x + 95), std::to_string(label->y)}));
    ASSERT_TRUE(XDoTool(d, {"click", "--repeat", "3", "1"}));
    ASSERT_TRUE(XDoTool(d, {"key", "ctrl+a"}));
    ASSERT_TRUE(XDoTool(d, {"type", "--delay", "60", "127"}));
    std::this_thread::sleep_for(300ms);
    ASSERT_TRUE(XDoTool(d, {"key", "alt+c"}));
    const int peer = loopbackfeed::AcceptCall(server);
    EXPECT_GE(peer, 0) << "Connect did not call 127.0.0.1\n" << Output();
    if (peer >= 0)
        ::close(peer);
    ASSERT_TRUE(CloseOptionsDialog(d, options));
    ASSERT_EQ(Terminate(pid), 0) << Output();
    EXPECT_EQ(Saved("Wifi", "IP0"), "127");
}

TEST_F(BoatPagesRun, StartSimulationEndsTheDialogAndTheBoatSails)
{
    if (!ToolExists("xdotool"))
        GTEST_SKIP() << "xdotool is not installed";
    // The view far from the start: 10 E, 5 N at the window's middle.
    const double zoom = 300, mercator5 = std::log(std::tan(std::numbers::pi / 4 + 5 * std::numbers::pi / 360)) * 180 /
                                         std::numbers::pi;
    std::ostringstream view;
    view.precision(17);
    view << "[Map]\nZoom=" << zoom << "\nTransX=" << 600 - 10 * zoom << "\nTransY=" << 400 + zoom * mercator5 << "\n";
    ProvideLaterRun(WindowKeys("[BoatData]\nLon=5\nLat=43\n" + view.str()));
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
    // The view went to the start: the boat inside the map window.
    const double z = std::stod(Saved("Map", "Zoom")), tx = std::stod(Saved("Map", "TransX")),
                 ty = std::stod(Saved("Map", "TransY"));
    const double x = std::stod(lon) * z + tx,
                 y = ty - z * std::log(std::tan(std::numbers::pi / 4 + std::stod(lat) * std::numbers::pi / 360)) * 180 /
                              std::numbers::pi;
    EXPECT_GT(x, 100);
    EXPECT_LT(x, 1100);
    EXPECT_GT(y, 100);
    EXPECT_LT(y, 700);
}

// The races page opened on a race whose positions file is there: the boats
// of the DCC file take their last positions, and the report is archived
// under its time stamp; "Display last positions" closes the dialog and the
// map, fitted to the first two boats, shows each boat as a dot of its DCC
// colour (0x00BBGGRR) where its report puts it (degrees, minutes and
// ten-thousandths of a degree).
TEST_F(BoatPagesRun, TheRacesPageReadsTheLastPositionsOfTheRaceAndShowsTheBoats)
{
    if (!ToolExists("xdotool"))
        GTEST_SKIP() << "xdotool is not installed";
    ProvideLaterRun(WindowKeys("Borderless=1\n[BoatData]\nLon=5\nLat=43\n[Race]\nDccFile=Fastnet\n"));
    std::filesystem::create_directories(data_ / "Races");
    std::ofstream(data_ / "Races" / "Fastnet.dcc") << "1;2;3;4;5;6;7;ftp.race.example;crew;10;pos.txt\n"
                                                     "Albatros;A;;;;255;;;;;;Anne\nCormoran;C;;;;65280;;;;;;Yves\n"
                                                     "Dauphin;D;;;;16711680;;;;;;Loic\n";
    std::ofstream(data_ / "Races" / "pos.txt") << "header\n1;1;47.3512N;5.0712W;03/04/24 10:40:00;90/6\n"
                                                 "2;2;46.3000N;3.0000W;03/04/24 10:50:00;180/7\n"
                                                 "3;3;46.4530N;4.3015W;03/04/24 10:45:00;45/5\n";
    const pid_t pid = StartToLoop();
    ASSERT_GT(pid, 0) << Output();
    const std::string& d = display_.Name();
    const WindowBox options = OnBoatPage(d, 700, 460, 7, {}, home_.path());
    ASSERT_FALSE(options.id.empty()) << Output();
    std::this_thread::sleep_for(500ms);
    EXPECT_TRUE(std::filesystem::exists(data_ / "Races" / "pos_20240304_1045.txt")) << Output();
    // The page shows the stamp of the positions it read.
    const Picture shot = SettledScreenshot(display_.Name(), home_.path() / "page.ppm");
    const std::string page = FlatText(ReadScreenText(shot, options.x, options.y, options.width, options.height,
                                                     home_.path()));
    EXPECT_NE(page.find("20240304"), std::string::npos) << page;
    ASSERT_TRUE(XDoTool(d, {"mousemove", std::to_string(options.x + 194), std::to_string(options.y + 290)}));
    ASSERT_TRUE(XDoTool(d, {"click", "1"}));  // "Display last positions"
    ASSERT_TRUE(WaitUntilGone(d, "^Options$", home_.path())) << "the dialog is still open";
    ASSERT_TRUE(XDoTool(d, {"mousemove", "700", "880"}));
    const Picture race = SettledScreenshot(d, home_.path() / "race.ppm");
    ASSERT_TRUE(race.Valid());
    ASSERT_EQ(Terminate(pid), 0) << Output();
    EXPECT_EQ(Saved("Race", "Url"), "ftp.race.example") << "the DCC header read at start-up";

    // The view the program ended with, the one fitted to the boats.
    const auto number = [&](const char* key) {
        const std::string v = Saved("Map", key);
        return v.empty() ? std::nan("") : std::stod(v);
    };
    const double zoom = number("Zoom"), transX = number("TransX"), transY = number("TransY");
    ASSERT_FALSE(std::isnan(zoom + transX + transY));
    // Each boat's colour: its channel (16 red, 8 green, 0 blue) strong,
    // the other two weak.
    struct Boat {
        const char* name;
        double lat, lon;
        int channel;
    };
    const Boat boats[] = {
        {"Albatros", 47 + 35 / 60.0 + 12e-4, -(5 + 7 / 60.0 + 12e-4), 16},
        {"Cormoran", 46.5, -3.0, 8},
        {"Dauphin", 46 + 45 / 60.0 + 30e-4, -(4 + 30 / 60.0 + 15e-4), 0},
    };
    const auto ofColour = [](uint32_t c, int channel) {
        for (int k = 0; k <= 16; k += 8) {
            const int v = int(c >> k & 0xFF);
            if (k == channel ? v <= 150 : v >= 110) return false;
        }
        return true;
    };
    double west = 1e9, east = -1e9;
    for (const Boat& boat : boats) {
        const double mercator = std::log(std::tan(std::numbers::pi / 4 + boat.lat * std::numbers::pi / 360)) *
                                180 / std::numbers::pi;
        const double x = 100 + boat.lon * zoom + transX, y = 60 + transY - mercator * zoom;
        west = std::min(west, x);
        east = std::max(east, x);
        // The dot's pixels of its colour around the expected place, and their middle.
        double sx = 0, sy = 0;
        int n = 0;
        for (int py = int(y) - 12; py <= int(y) + 12; ++py)
            for (int px = int(x) - 12; px <= int(x) + 12; ++px)
                if (ofColour(race.At(px, py), boat.channel)) sx += px + 0.5, sy += py + 0.5, ++n;
        ASSERT_GT(n, 20) << boat.name << " is not drawn at " << x << ", " << y;
        EXPECT_NEAR(sx / n, x, 1.5) << boat.name;
        EXPECT_NEAR(sy / n, y, 1.5) << boat.name;
    }
    EXPECT_GT(east - west, 500) << "the view is not fitted to the boats";
}

// An address and password the user typed outlive a restart: the DCC file
// read at the start fills only an empty address.
TEST_F(BoatPagesRun, ARaceAddressTypedByTheUserIsKeptAtTheNextStart)
{
    ProvideLaterRun(WindowKeys("[Race]\nDccFile=Fastnet\nUrl=ftp.moved.example\nUsername=me\n"));
    std::filesystem::create_directories(data_ / "Races");
    std::ofstream(data_ / "Races" / "Fastnet.dcc") << "1;2;3;4;5;6;7;ftp.race.example;crew;10;pos.txt\n"
                                                     "Albatros;A;;;;255;;;;;;Anne\n";
    const pid_t pid = StartToLoop();
    ASSERT_GT(pid, 0) << Output();
    ASSERT_EQ(Terminate(pid), 0) << Output();
    EXPECT_EQ(Saved("Race", "Url"), "ftp.moved.example");
    EXPECT_EQ(Saved("Race", "Username"), "me");
}

// The races page against a server that never answers: the dialog keeps
// working while the download waits, and the download ends with its
// message; "Display last positions" without a downloaded file says so.
TEST_F(BoatPagesRun, ARaceServerThatNeverAnswersEndsWithAMessageAndTheDialogKeepsWorking)
{
    if (!ToolExists("xdotool"))
        GTEST_SKIP() << "xdotool is not installed";
    SilentServer server;
    ASSERT_NE(server.Port(), 0);
    ProvideLaterRun(WindowKeys("[BoatData]\nLon=5\nLat=43\n[Race]\nDccFile=Fastnet\n"));
    std::filesystem::create_directories(data_ / "Races");
    std::ofstream(data_ / "Races" / "Fastnet.dcc") << "1;2;3;4;5;6;7;127.0.0.1:" << server.Port()
                                                     << ";crew;10;pos.txt\nAlbatros;A;;;;255;;;;;;Anne\n";
    const pid_t pid = StartToLoop();
    ASSERT_GT(pid, 0) << Output();
    const std::string& d = display_.Name();
    const std::filesystem::path& scratch = home_.path();
    const WindowBox options = OnBoatPage(d, 700, 460, 7, {}, scratch);
    ASSERT_FALSE(options.id.empty()) << Output();
    std::this_thread::sleep_for(500ms);
    const auto click = [&](int x, int y) {
        ASSERT_TRUE(XDoTool(d, {"mousemove", std::to_string(options.x + x), std::to_string(options.y + y)}));
        ASSERT_TRUE(XDoTool(d, {"click", "1"}));
    };
    const auto boxes = [&] { return WindowIds(d, "^Corvane$", scratch).size(); };
    const std::size_t windows = boxes();
    const auto waitForBox = [&](std::chrono::seconds limit) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (boxes() == windows && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(200ms);
        return boxes() > windows;
    };
    // The box given the keyboard (no window manager does it here), then
    // one Return: a second would reach the dialog below.
    const std::vector<std::string> before = WindowIds(d, "^Corvane$", scratch);
    const auto closeBox = [&] {
        for (const std::string& id : WindowIds(d, "^Corvane$", scratch))
            if (std::find(before.begin(), before.end(), id) == before.end()) {
                XDoTool(d, {"windowfocus", "--sync", id});
                std::this_thread::sleep_for(200ms);
                XDoTool(d, {"key", "Return"});
            }
        for (int k = 0; k < 40 && boxes() > windows; ++k)
            std::this_thread::sleep_for(250ms);
        // Without a window manager nothing keeps the dialog above the map.
        XDoTool(d, {"windowraise", options.id});
        std::this_thread::sleep_for(300ms);
    };

    // "Display last positions": nothing downloaded yet.
    click(194, 290);
    EXPECT_TRUE(waitForBox(5s)) << "no message for the missing positions\n" << VisibleWindowNames(d, scratch);
    closeBox();

    // "Download positions and Display", then the Wi-Fi tab while it waits.
    const Picture page = SettledScreenshot(d, scratch / "page.ppm");
    click(221, 235);
    const auto asked = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(500ms);
    click(376, 24);
    const Picture wifi = SettledScreenshot(d, scratch / "wifi.ppm");
    EXPECT_LT(std::chrono::steady_clock::now() - asked, 10s) << "the dialog waited for the server";
    EXPECT_GT(Differing(page, wifi, options.x, options.y, options.x + options.width, options.y + options.height), 2000)
        << "the dialog did not show the tab clicked";
    EXPECT_EQ(boxes(), windows) << "a message before the stall time";
    EXPECT_TRUE(waitForBox(35s)) << "the download never gave up\n" << VisibleWindowNames(d, scratch);
    // FTP counts the server's greeting into the connection: its 10 s.
    EXPECT_GT(std::chrono::steady_clock::now() - asked, 9s) << "the download gave up early";
    // Said in the program's words.
    if (ToolExists("tesseract")) {
        WindowBox box;
        const std::string said = NewMessageBoxText(d, scratch, before, box);
        EXPECT_NE(said.find("couldnotbedownloaded(pos.txt):theserverstoppedanswering"), std::string::npos) << said;
    }
    closeBox();
    ASSERT_EQ(Terminate(pid), 0) << Output();
}

// Race files chosen through the races page's own buttons and file boxes: a
// DCC file that is not one and an IDS file of random bytes are refused with
// a message and the page keeps its race; a DCC file chosen outside the Races
// folder is copied there, so that after a restart the page still names it
// and "Display last positions" draws its boats.
TEST_F(BoatPagesRun, RaceFilesChosenOnThePageAreCheckedAndOneFromElsewhereOutlivesARestart)
{
    if (!ToolExists("xdotool") || !ToolExists("tesseract"))
        GTEST_SKIP() << "xdotool or tesseract is not installed";
    ProvideLaterRun(WindowKeys("[BoatData]\nLon=5\nLat=43\n[Race]\nDccFile=Fastnet\n"));
    std::filesystem::create_directories(data_ / "Races");
    std::ofstream(data_ / "Races" / "Fastnet.dcc") << "1;2;3;4;5;6;7;ftp.race.example;crew;10;pos.txt\n"
                                                     "Albatros;A;;;;255;;;;;;Anne\n";
    const std::filesystem::path& scratch = home_.path();
    const std::filesystem::path& elsewhere = scratch;  // the home, outside the data folder
    std::mt19937 random(78);
    for (const char* name : {"Garbage.dcc", "Crew.txt"}) {
        std::ofstream out(elsewhere / name, std::ios::binary);
        for (int i = 0; i < 3000; ++i)
            out.put(char(random()));
    }
    // Two magenta boats (colour 0x00BBGGRR) and the name of their report.
    const std::string regatta = "1;2;3;4;5;6;7;ftp.regatta.example;skip;10;reg.txt\r\n"
                                "Mistral;M;;;;16711935;;;;;;Marc\r\nSirocco;S;;;;16711935;;;;;;Sara\r\n";
    std::ofstream(elsewhere / "Regatta.dcc", std::ios::binary) << regatta;

    pid_t pid = StartToLoop();
    ASSERT_GT(pid, 0) << Output();
    const std::string& d = display_.Name();
    WindowBox options = OnBoatPage(d, 700, 460, 7, {}, scratch);
    ASSERT_FALSE(options.id.empty()) << Output();
    std::this_thread::sleep_for(500ms);
    // Without a window manager nothing keeps the dialog above the map once
    // a box over it has closed: raised before each look and click.
    const auto raise = [&] {
        XDoTool(d, {"windowraise", options.id});
        std::this_thread::sleep_for(300ms);
    };
    const auto click = [&](int x, int y) {
        raise();
        return XDoTool(d, {"mousemove", std::to_string(options.x + x), std::to_string(options.y + y)}) &&
               XDoTool(d, {"click", "1"});
    };
    const auto boxes = [&] { return WindowIds(d, "^Corvane$", scratch); };
    const std::vector<std::string> windows = boxes();
    // The file box of the button at (x, y): Home in its side bar, the name
    // of `file` (a file of the home) typed into its search, and Return
    // until the box takes the file found (a path typed into the box's
    // location field is completed under the typing on a busy machine), but
    // never once a message box shows, which a Return would close. A button
    // the page must scroll to first only takes the keyboard: it is clicked
    // again where the page has scrolled it, at (x, scrolledY).
    const auto choose = [&](int x, int y, const std::string& title, const std::filesystem::path& file,
                            int scrolledY = -1) {
        if (!click(x, y))
            return false;
        for (int i = 0; i < 15 && !WindowShown(d, title, scratch); ++i)
            std::this_thread::sleep_for(200ms);
        if (!WindowShown(d, title, scratch) && scrolledY >= 0 && !click(x, scrolledY))
            return false;
        const WindowBox box = FindWindow(d, title, scratch);
        if (box.id.empty())
            return false;
        std::this_thread::sleep_for(1000ms);
        if (!XDoTool(d, {"mousemove", std::to_string(box.x + 56), std::to_string(box.y + 59)}) ||
            !XDoTool(d, {"click", "1"}))
            return false;
        std::this_thread::sleep_for(700ms);
        if (!XDoTool(d, {"type", "--delay", "60", file.filename().string()}))
            return false;
        std::this_thread::sleep_for(1000ms);
        for (int i = 0; i < 20; ++i) {
            if (!WindowShown(d, title, scratch) || boxes().size() > windows.size())
                return true;
            if (i % 4 == 0)
                XDoTool(d, {"key", "Return"});
            std::this_thread::sleep_for(500ms);
        }
        return false;
    };
    // The text of the message box that shows now (empty when none does),
    // then the box closed with Return.
    const auto message = [&] {
        std::string box;
        for (int k = 0; k < 25 && box.empty(); ++k) {
            for (const std::string& id : boxes())
                if (std::find(windows.begin(), windows.end(), id) == windows.end())
                    box = id;
            if (box.empty())
                std::this_thread::sleep_for(200ms);
        }
        if (box.empty())
            return std::string();
        std::this_thread::sleep_for(500ms);
        const WindowBox w = WindowGeometry(d, box, scratch);
        const Picture shot = SettledScreenshot(d, scratch / "message.ppm");
        const std::string text = OneLine(ReadScreenText(shot, w.x, w.y, w.width, w.height, scratch));
        XDoTool(d, {"windowfocus", "--sync", box});
        std::this_thread::sleep_for(200ms);
        XDoTool(d, {"key", "Return"});
        for (int k = 0; k < 40 && boxes().size() > windows.size(); ++k)
            std::this_thread::sleep_for(250ms);
        return text;
    };
    // The DCC file's title under "DCC File" at the top of the page.
    const auto shownRace = [&] {
        raise();
        const Picture shot = SettledScreenshot(d, scratch / "page.ppm");
        return OneLine(ReadScreenText(shot, options.x + 120, options.y + 64, 200, 20, scratch, "--psm 7", 3));
    };
    ASSERT_EQ(shownRace(), "Fastnet");

    ASSERT_TRUE(choose(166, 100, "DCC File", elsewhere / "Garbage.dcc"));
    EXPECT_NE(message().find("This is not a race's DCC file"), std::string::npos);
    EXPECT_EQ(shownRace(), "Fastnet") << "the page keeps its race";

    ASSERT_TRUE(choose(166, 100, "DCC File", elsewhere / "Regatta.dcc"));
    EXPECT_EQ(shownRace(), "Regatta");
    EXPECT_EQ(boxes().size(), windows.size()) << "a message for a good file";

    ASSERT_TRUE(choose(171, 384, "File IDS", elsewhere / "Crew.txt", 264));
    EXPECT_NE(message().find("This is not a race's IDS file"), std::string::npos);
    ASSERT_TRUE(CloseOptionsDialog(d, options));
    ASSERT_EQ(Terminate(pid), 0) << Output();
    EXPECT_EQ(ReadFile(data_ / "Races" / "Regatta.dcc"), regatta) << "not copied into the Races folder as it is";
    EXPECT_EQ(Saved("Race", "DccFile"), "Regatta");
    EXPECT_EQ(Saved("Race", "IdsFile"), "") << "the refused IDS file was kept";

    // The restart, the boats' report downloaded meanwhile.
    std::filesystem::remove(elsewhere / "Regatta.dcc");
    std::ofstream(data_ / "Races" / "reg.txt") << "header\n1;1;47.0000N;5.0000W;03/04/24 10:40:00;90/6\n"
                                                 "2;2;46.0000N;3.0000W;03/04/24 10:50:00;180/7\n";
    std::filesystem::remove(log_);
    pid = StartToLoop();
    ASSERT_GT(pid, 0) << Output();
    options = OnBoatPage(d, 700, 460, 7, {}, scratch);
    ASSERT_FALSE(options.id.empty()) << Output();
    std::this_thread::sleep_for(500ms);
    EXPECT_EQ(shownRace(), "Regatta");
    // The view fits the two boats: Mistral (47 N, 5 W) in the north-west
    // of the map, Sirocco (46 N, 3 W) in its south-east, each a dot of its
    // colour.
    const auto magenta = [](const Picture& shot, int left, int top, int right, int bottom) {
        return Count(shot, left, top, right, bottom, [](uint32_t c) {
            return (c >> 16 & 0xFF) > 200 && (c >> 8 & 0xFF) < 100 && (c & 0xFF) > 200;
        });
    };
    ASSERT_TRUE(click(194, 290));  // "Display last positions"
    const Picture race = SettledScreenshotWhen(d, scratch / "race.ppm", [&](const Picture& shot) {
        return magenta(shot, 100, 110, 1300, 860) > 10;
    });
    EXPECT_FALSE(WindowShown(d, "Options", scratch)) << "the dialog is still open";
    EXPECT_GT(magenta(race, 100, 110, 700, 460), 4) << "Mistral is not drawn";
    EXPECT_GT(magenta(race, 700, 460, 1300, 860), 4) << "Sirocco is not drawn";
    ASSERT_EQ(Terminate(pid), 0) << Output();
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
