// The live instruments in the running program, fed by two real logs over a
// loopback TCP server at ten times their pace: the boat's trace along its
// fixes, the repeaters' default colours and values, a 30 s recording with
// one sentence left out, the AIS targets drawn and listed until their life
// ends; and the serial input connected at start-up on a pseudo-terminal.
#include "FileBoxRun.h"
#include "LoopbackFeed.h"
#include "RealNmeaFeed.h"
#include "ScreenText.h"
#include "ToolbarLayout.h"
#include "render/RepeaterPanel.h"
#include "support/ShellCommand.h"

#include <fcntl.h>
#include <stdlib.h>

#include <cmath>
#include <map>
#include <numbers>
#include <set>
#include <sstream>

namespace {

using namespace programrun;

// Log seconds per real second: the sailing log's blocks come five times
// a second at the fast pace, twice at the slow one.
constexpr double Pace = 10, SlowPace = 4;

double MercatorDegrees(double lat)
{
    return std::log(std::tan(std::numbers::pi / 4 + lat * std::numbers::pi / 360)) * 180 / std::numbers::pi;
}

// The view with `zoom` DIPs per degree that puts (lat, lon) at client (x, y).
View ViewAround(double lat, double lon, double zoom, double x, double y)
{
    return {zoom, x - lon * zoom, y + MercatorDegrees(lat) * zoom};
}

// The screen point of a place (window at (100, 60)).
std::pair<double, double> OnScreen(const View& v, double lat, double lon)
{
    return {100 + lon * v.zoom + v.transX, 60 + v.transY - MercatorDegrees(lat) * v.zoom};
}

double Degrees(const std::string& dm, int degreeDigits)
{
    return std::stoi(dm.substr(0, std::size_t(degreeDigits))) + std::atof(dm.c_str() + degreeDigits) / 60;
}

struct Fix {
    double lat, lon;
};

// The GLL fixes among the first `count` lines of the feed.
std::vector<Fix> FixesIn(const std::vector<FeedLine>& lines, std::size_t count)
{
    std::vector<Fix> fixes;
    for (std::size_t i = 0; i < count && i < lines.size(); ++i) {
        const std::string& s = lines[i].text;
        if (s.rfind("$GPGLL", 0) != 0 || NmeaField(s, 6) != "A")
            continue;
        double lat = Degrees(NmeaField(s, 1), 2), lon = Degrees(NmeaField(s, 3), 3);
        if (NmeaField(s, 2) == "S")
            lat = -lat;
        if (NmeaField(s, 4) == "W")
            lon = -lon;
        fixes.push_back({lat, lon});
    }
    return fixes;
}

double DistanceToSegment(double x, double y, std::pair<double, double> a, std::pair<double, double> b)
{
    const double dx = b.first - a.first, dy = b.second - a.second, l2 = dx * dx + dy * dy;
    const double t = l2 > 0 ? std::clamp(((x - a.first) * dx + (y - a.second) * dy) / l2, 0.0, 1.0) : 0.0;
    return std::hypot(x - a.first - t * dx, y - a.second - t * dy);
}

bool Magenta(uint32_t c)
{
    const int r = int(c >> 16) & 0xFF, g = int(c >> 8) & 0xFF, b = int(c) & 0xFF;
    return r > 150 && b > 150 && g < 110;
}

// The last value field `n` of the sentences with this code (VHW, VTG, DBT)
// among the first `count` lines.
double LastValue(const std::vector<FeedLine>& lines, std::size_t count, const std::string& code, int n)
{
    double value = 0;
    for (std::size_t i = 0; i < count && i < lines.size(); ++i)
        if (lines[i].text.compare(3, 3, code) == 0 && !NmeaField(lines[i].text, n).empty())
            value = std::atof(NmeaField(lines[i].text, n).c_str());
    return value;
}

// The text of a repeater cell's value as tesseract reads it: the cell
// whose top-left corner is at (x0, y0) of the picture, below its caption,
// dark on light and twice the size; empty when it cannot run.
std::string ReadCellValue(const Picture& shot, int x0, int y0, const std::filesystem::path& scratch)
{
    std::string text = ReadScreenText(shot, x0 + 2, y0 + 17, 116, 42, scratch,
                                      "--psm 7 -c tessedit_char_whitelist=0123456789.-", 2, true);
    text.erase(std::remove_if(text.begin(), text.end(), [](char c) { return std::isspace(uint8_t(c)); }), text.end());
    return text;
}

// The repeater grid's top in a screenshot of the run's window: its white
// outline below the time bars at the right edge (60 + 300 when none).
int RepeaterGridTop(const Picture& shot)
{
    int top = 60 + 30;
    while (top < 60 + 300 && !(shot.At(100 + 1140, top) == 0xFFFFFF && shot.At(100 + 1140, top + 4) == 0))
        ++top;
    return top;
}

// A pseudo-terminal's master, its slave's name in `slave`; -1 when none.
int OpenPseudoTerminal(std::string& slave)
{
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0)
        return -1;
    slave = ::ptsname(master);
    return master;
}

// The ids and the title of the visible windows whose title begins so.
std::string TitleOf(const std::string& display, const std::string& begins, const std::filesystem::path& scratch)
{
    const std::vector<std::string> ids = WindowIds(display, "^" + begins, scratch);
    if (ids.empty())
        return {};
    const std::string file = (scratch / "title.txt").string();
    XDoTool(display, {"getwindowname", ids.front()}, file.c_str());
    std::string title = ReadFile(file);
    while (!title.empty() && (title.back() == '\n' || title.back() == '\r'))
        title.pop_back();
    return title;
}

std::vector<std::string> SplitLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

class LiveInstrumentsRun : public ProgramRun {
protected:
    void SetUp() override
    {
        ProgramRun::SetUp();
        if (!ToolExists("xdotool"))
            GTEST_SKIP() << "xdotool is not installed";
        SKIP_WITHOUT_REAL_DATA("nmea/signalk_plaka.log");
        SKIP_WITHOUT_REAL_DATA("nmea/signalk_nais400-merrimac.log");
        feed_ = InterleavedRealFeed();
    }
    // Left then settled.
    void Press(const std::array<WidgetRect, MainToolbarCount>& buttons, int button, const char* which = "1")
    {
        ASSERT_TRUE(PressToolbarButton(display_.Name(), buttons[std::size_t(button)], which));
        ASSERT_TRUE(XDoTool(display_.Name(), {"mousemove", "1590", "990"}));
    }
    std::vector<FeedLine> feed_;
};

TEST_F(LiveInstrumentsRun, TraceAlongTheFixesRepeaterValuesAndA30SecondRecording)
{
    if (!ToolExists("tesseract"))
        GTEST_SKIP() << "tesseract is not installed";
    // The first fixes of the sailing log run south-west over 2 km.
    const View view = ViewAround(60.074, 23.527, 12000, 500, 400);
    int port = 0;
    const int server = loopbackfeed::ListenOnLoopback(port);
    ASSERT_GE(server, 0);
    std::string settings = "[BoatData]\nTraceTimestep=1\nColorTrace=16711935\nThicknessTrace=3\nShowTrace=1\n"
                           "[Repeaters]\nNbCol=1\nNbRow=4\n";
    const char* types[] = {"BSP", "SOG", "COG", "DEPTH"};  // the repeater colours left at their defaults
    for (int row = 0; row < 4; ++row)
        settings += "[RepeaterR" + std::to_string(row) + "C0]\nType=" + types[row] + "\n";
    ProvideBorderlessRun(view.zoom, view.transX, view.transY, settings + loopbackfeed::NetworkInputAt(port));
    const auto buttons = MainToolbarOnScreen(WindowKeys("Borderless=1\n"));
    pid_t pid = -1;
    const int peer = StartCalledBy(server, pid);
    ASSERT_GE(peer, 0);
    RealFeeder feeder(peer, feed_, SlowPace);
    feeder.Start();
    const std::string& d = display_.Name();
    const auto scratch = home_.path();
    std::this_thread::sleep_for(3s);
    Press(buttons, MainBtnRepeaters);

    // Recording: "Record NMEA" on the "Wi-Fi" page; Space in the sentence
    // list checks its first row (left out of the log); OK; the proposed file.
    std::filesystem::create_directories(data_ / "Traces");
    WindowBox options = OnBoatPage(d, 300, 600, 3, {}, scratch);
    ASSERT_FALSE(options.id.empty()) << Output();
    std::this_thread::sleep_for(2s);  // the page's monitor lists what comes in
    const auto record = [&] { return XDoTool(d, OptionsDialogPoint(options, 117, 123)) && XDoTool(d, {"click", "1"}); };
    ASSERT_TRUE(record());
    const WindowBox list = FindWindow(d, "Select parameters to export", scratch);
    ASSERT_FALSE(list.id.empty()) << "no sentence list\n" << Output();
    std::this_thread::sleep_for(1500ms);  // drawn
    // A click on the first row's name gives it the focus (the check stays).
    ASSERT_TRUE(XDoTool(d, {"mousemove", std::to_string(list.x + 62), std::to_string(list.y + 43)}) &&
                XDoTool(d, {"click", "1"}));
    std::this_thread::sleep_for(400ms);
    ASSERT_TRUE(XDoTool(d, {"key", "space"}));
    std::this_thread::sleep_for(400ms);
    ASSERT_TRUE(XDoTool(d, {"mousemove", std::to_string(list.x + list.width - 64),
                            std::to_string(list.y + list.height - 27)}) &&
                XDoTool(d, {"click", "1"}));  // OK
    ASSERT_FALSE(FindWindow(d, "NMEA log file", scratch).id.empty()) << "no save box\n" << VisibleWindowNames(d, scratch);
    std::this_thread::sleep_for(1500ms);  // the box takes keys once it has looked at the name
    const std::size_t sentBefore = feeder.Sent();
    // One Return: a second one would reach the "Record NMEA" button behind,
    // so another is sent only while the box is still there (on a loaded
    // machine the first may come before the box takes keys).
    for (int attempt = 0; attempt < 3 && WindowShown(d, "NMEA log file", scratch); ++attempt) {
        ASSERT_TRUE(XDoTool(d, {"key", "Return"}));
        for (int i = 0; i < 20 && WindowShown(d, "NMEA log file", scratch); ++i)
            std::this_thread::sleep_for(250ms);
    }
    ASSERT_FALSE(WindowShown(d, "NMEA log file", scratch)) << "the save box stays";
    const auto started = std::chrono::steady_clock::now();
    ASSERT_TRUE(CloseOptionsDialog(d, options));

    // The log fills as the sentences come, before the recording stops.
    std::filesystem::path log;
    for (int i = 0; i < 50 && log.empty(); ++i) {
        std::this_thread::sleep_for(200ms);
        for (const auto& e : std::filesystem::directory_iterator(data_ / "Traces"))
            if (e.path().extension() == ".txt")
                log = e.path();
    }
    ASSERT_FALSE(log.empty()) << "no log in Traces";
    std::this_thread::sleep_for(5s);
    EXPECT_GT(std::filesystem::file_size(log), 0u) << "nothing written while recording";

    // The trace: magenta along the fixes sent so far, nowhere else (the
    // input redraws the window, so the count follows the shot).
    const Picture shot = SettledScreenshot(d, scratch / "trace.ppm");
    ASSERT_TRUE(shot.Valid());
    const std::size_t sentAtShot = feeder.Sent();
    const std::vector<Fix> fixes = FixesIn(feed_, sentAtShot);
    ASSERT_GT(fixes.size(), 20u);
    std::vector<std::pair<double, double>> path;
    for (const Fix& f : fixes)
        path.push_back(OnScreen(view, f.lat, f.lon));
    int along = 0, astray = 0;
    for (int y = 60 + 40; y < 60 + 780; ++y)
        for (int x = 100; x < 100 + 1060; ++x) {
            if (!Magenta(shot.At(x, y)))
                continue;
            double nearest = 1e9;
            for (std::size_t i = 1; i < path.size(); ++i)
                nearest = std::min(nearest, DistanceToSegment(x, y, path[i - 1], path[i]));
            (nearest <= 4 ? along : astray) += 1;
        }
    const double length = std::hypot(path.back().first - path.front().first, path.back().second - path.front().second);
    EXPECT_GT(along, int(length)) << "no trace along " << length << " px of fixes\n" << Output();
    EXPECT_LT(astray, along / 20 + 5) << "trace pixels away from the fixes";

    // Stop after 30 s: "Record NMEA" again.
    std::this_thread::sleep_until(started + 30s);
    options = OnBoatPage(d, 300, 600, 3, {}, scratch);
    ASSERT_FALSE(options.id.empty());
    ASSERT_TRUE(record());
    std::this_thread::sleep_for(500ms);
    const std::size_t sentAfter = feeder.Sent();
    EXPECT_TRUE(CloseOptionsDialog(d, options));
    // The repeaters: the log's last values, as the program prints them,
    // readable on the default colours. The feed holds (with a sentence the
    // program does not read, so that the input stays alive) for two ticks.
    feeder.Hold(true);
    std::this_thread::sleep_for(2500ms);
    const std::size_t sentAtHold = feeder.Sent();
    const Picture cells = Screenshot(d, scratch / "cells.ppm");
    ASSERT_TRUE(cells.Valid());
    const int top = RepeaterGridTop(cells);
    ASSERT_LT(top, 60 + 300) << "no repeater grid";
    const struct {
        int type;
        double value;
    } shown[] = {
        {3, LastValue(feed_, sentAtHold, "VHW", 5)},
        {5, LastValue(feed_, sentAtHold, "VTG", 5)},
        {4, LastValue(feed_, sentAtHold, "VTG", 1)},
        {9, LastValue(feed_, sentAtHold, "DBT", 3) - 0.3},  // below the transducer's default offset
    };
    for (int r = 0; r < 4; ++r) {
        const RepeaterType& t = RepeaterTypes[std::size_t(shown[r].type)];
        const std::string expected = FormatRepeaterNumber(t.id, t.digits, t.decimals, shown[r].value);
        EXPECT_EQ(ReadCellValue(cells, 100 + 1080, top + 60 * r, scratch), expected) << types[r];
        // The caption, light on the black cell, in its top-left corner.
        int caption = 0;
        for (int y = top + 60 * r + 2; y < top + 60 * r + 16; ++y)
            for (int x = 100 + 1084; x < 100 + 1130; ++x)
                caption += (cells.At(x, y) & 0xFF) > 150;
        EXPECT_GT(caption, 20) << types[r] << ": no caption";
    }
    feeder.Hold(false);
    feeder.Stop();
    ::close(peer);
    ASSERT_EQ(::kill(pid, SIGTERM), 0);
    EXPECT_EQ(WaitFor(pid, 20000ms), 0) << Output();
    Stop(pid);

    // The log: a run of the sentences sent while recording, the one checked
    // left out, every line ended by CR LF.
    const std::string left = IniValue(ReadFile(data_ / "Config" / "Config.ini"), "BoatData", "RecordToExclude");
    ASSERT_EQ(left.size(), 6u) << "the first row was not checked: '" << left << "'";
    const std::string text = ReadFile(log);
    std::vector<std::string> stored;
    for (std::string line : SplitLines(text)) {
        EXPECT_TRUE(!line.empty() && line.back() == '\r') << "not CR LF: " << line;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        stored.push_back(line);
    }
    std::vector<std::string> chosen;  // sent from a little before the start to the stop
    for (std::size_t i = sentBefore > 200 ? sentBefore - 200 : 0; i < sentAfter + 200 && i < feed_.size(); ++i) {
        std::string line = feed_[i].text.substr(0, feed_[i].text.size() - 2);
        if (line.rfind(left, 0) != 0)
            chosen.push_back(line);
    }
    ASSERT_GT(stored.size(), 100u);
    const auto first = std::find(chosen.begin(), chosen.end(), stored.front());
    ASSERT_NE(first, chosen.end()) << "the log begins with a line not sent: " << stored.front();
    ASSERT_LE(std::size_t(chosen.end() - first), chosen.size());
    const std::vector<std::string> run(first, first + std::ptrdiff_t(std::min(stored.size(), std::size_t(chosen.end() - first))));
    EXPECT_EQ(stored, run) << "the log is not the chosen sentences in their order";
    for (const std::string& line : stored)
        EXPECT_NE(line.rfind(left, 0), 0u) << "left out but stored: " << line;
    // About 30 s of the feed at its pace: 8 sentences a log second.
    const double seconds = double(stored.size()) / 8.0 / SlowPace;
    EXPECT_GT(seconds, 24) << stored.size() << " lines";
    EXPECT_LT(seconds, 38) << stored.size() << " lines";
}

TEST_F(LiveInstrumentsRun, AisTargetsAreDrawnListedAndLeaveAfterTheirLife)
{
    if (!ToolExists("gpsdecode"))
        GTEST_SKIP() << "gpsdecode is not installed";
    // The harbour's targets as gpsdecode reads them: the last position of
    // each vessel, and every MMSI that makes a target.
    std::string vdm;
    for (const FeedLine& l : feed_)
        if (l.text.rfind("!AIVDM", 0) == 0)
            vdm += l.text;
    const std::optional<std::string> decoded = CommandOutputWithInput("gpsdecode -j", vdm);
    ASSERT_TRUE(decoded);
    std::map<long, Fix> positions;
    std::set<long> targets;
    for (const std::string& json : SplitLines(*decoded)) {
        const auto number = [&](const std::string& key) -> std::optional<double> {
            const std::size_t at = json.find("\"" + key + "\":");
            if (at == std::string::npos)
                return std::nullopt;
            return std::atof(json.c_str() + at + key.size() + 3);
        };
        const auto type = number("type"), mmsi = number("mmsi"), lat = number("lat"), lon = number("lon");
        if (!type || !mmsi)
            continue;
        const int t = int(*type);
        if (t == 1 || t == 2 || t == 3 || t == 4 || t == 5 || t == 9 || t == 18 || t == 19 || t == 21 || t == 24)
            targets.insert(long(*mmsi));
        if ((t <= 3 || t == 18) && lat && lon && std::fabs(*lat) <= 90)
            positions[long(*mmsi)] = {*lat, *lon};
    }
    ASSERT_GT(targets.size(), 100u);

    const View view = ViewAround(53.2, 5.35, 550, 600, 420);
    // Targets standing alone on the view: 40 DIPs clear of every other one.
    std::vector<std::pair<long, Fix>> alone;
    for (const auto& [mmsi, f] : positions) {
        const auto p = OnScreen(view, f.lat, f.lon);
        if (p.first < 100 + 60 || p.first > 100 + 1000 || p.second < 60 + 120 || p.second > 60 + 740)
            continue;
        bool clear = true;
        for (const auto& [other, g] : positions) {
            const auto q = OnScreen(view, g.lat, g.lon);
            clear = clear && (other == mmsi || std::hypot(p.first - q.first, p.second - q.second) > 40);
        }
        if (clear)
            alone.push_back({mmsi, f});
    }
    ASSERT_GE(alone.size(), 4u);
    // The first of them stays fed: its last report again with every block.
    const long kept = alone.front().first;
    std::string keptReport;
    for (const FeedLine& l : feed_) {
        if (l.text.rfind("!AIVDM,1,1", 0) != 0)
            continue;
        const std::optional<std::string> one = CommandOutputWithInput("gpsdecode -j", l.text);
        if (one && one->find("\"mmsi\":" + std::to_string(kept) + ",") != std::string::npos &&
            one->find("\"lat\":") != std::string::npos)
            keptReport = l.text;
        if (l.second > 20)
            break;
    }
    ASSERT_FALSE(keptReport.empty());

    int port = 0;
    const int server = loopbackfeed::ListenOnLoopback(port);
    ASSERT_GE(server, 0);
    ProvideBorderlessRun(view.zoom, view.transX, view.transY,
                         "[AIS]\nTimeLife=1\nSortColumn=2\n" + loopbackfeed::NetworkInputAt(port));
    const auto buttons = MainToolbarOnScreen(WindowKeys("Borderless=1\n"));
    pid_t pid = -1;
    const int peer = StartCalledBy(server, pid);
    ASSERT_GE(peer, 0);
    RealFeeder feeder(peer, feed_, Pace);
    feeder.SetExtra(20, keptReport);
    feeder.Start();
    const auto fed = std::chrono::steady_clock::now();
    const std::string& d = display_.Name();
    const auto scratch = home_.path();
    std::this_thread::sleep_for(4s);  // the harbour's 16 log seconds have gone out
    Press(buttons, MainBtnAis);        // the AIS display
    Press(buttons, MainBtnAis, "3");   // the AIS list
    const WindowBox listBox = FindWindow(d, "AIS targets.*", scratch);
    ASSERT_FALSE(listBox.id.empty()) << "no AIS list\n" << VisibleWindowNames(d, scratch);
    EXPECT_GE(listBox.width, 826) << "the list hides some of its ten columns";
    ASSERT_TRUE(XDoTool(d, {"windowmove", listBox.id, "100", "900"}));  // off the map
    std::string title;
    for (int i = 0; i < 30 && title.find("( " + std::to_string(targets.size()) + " )") == std::string::npos; ++i) {
        std::this_thread::sleep_for(500ms);
        title = TitleOf(d, "AIS targets", scratch);
    }
    EXPECT_NE(title.find("( " + std::to_string(targets.size()) + " )"), std::string::npos)
        << title << ", gpsdecode reads " << targets.size() << " targets";
    const Picture live = SettledScreenshot(d, scratch / "live.ppm");

    // A minute after the harbour's last report (TimeLife=1) only the kept
    // target is left, on the map and in the list.
    std::this_thread::sleep_until(fed + 50s);
    const Picture before = Screenshot(d, scratch / "before.ppm");
    EXPECT_NE(TitleOf(d, "AIS targets", scratch).find("( " + std::to_string(targets.size()) + " )"),
              std::string::npos)
        << "targets left before their life ended";
    std::this_thread::sleep_until(fed + 66s);
    for (int i = 0; i < 30 && title.find("( 1 )") == std::string::npos; ++i) {
        title = TitleOf(d, "AIS targets", scratch);
        std::this_thread::sleep_for(500ms);
    }
    EXPECT_NE(title.find("( 1 )"), std::string::npos) << title;
    const Picture after = Screenshot(d, scratch / "after.ppm");
    ASSERT_TRUE(live.Valid() && before.Valid() && after.Valid());
    feeder.Stop();
    ::close(peer);
    ASSERT_EQ(::kill(pid, SIGTERM), 0);
    EXPECT_EQ(WaitFor(pid, 20000ms), 0) << Output();
    Stop(pid);

    // Each lone target is drawn (its symbol differs from the map without
    // it), until its life ends; the kept one stays.
    for (const auto& [mmsi, f] : alone) {
        const auto p = OnScreen(view, f.lat, f.lon);
        const int x = int(std::lround(p.first)), y = int(std::lround(p.second));
        const int drawn = Differing(live, after, x - 15, y - 15, x + 15, y + 15);
        const int stayed = Differing(before, after, x - 15, y - 15, x + 15, y + 15);
        if (mmsi == kept) {
            EXPECT_LT(drawn, 30) << "the kept target " << mmsi << " went";
        } else {
            EXPECT_GT(drawn, 30) << mmsi << " not drawn at " << x << ", " << y;
            EXPECT_GT(stayed, 30) << mmsi << " gone before its life ended";
        }
    }
}

TEST_F(LiveInstrumentsRun, SerialInputOnAPseudoTerminalConnectsAtStartAfterACleanFinish)
{
    std::string slave;
    const int master = OpenPseudoTerminal(slave);
    ASSERT_GE(master, 0);
    ProvideLaterRun(WindowKeys("Borderless=1\n") + "[Serial]\nConnectAtStart=1\nBaudRate=38400\nDevice=" + slave +
                    "\n");
    RealFeeder feeder(master, feed_, Pace, false);
    feeder.Start();

    // The first run did not follow a clean finish: no connection.
    pid_t pid = StartToLoop();
    ASSERT_GT(pid, 0) << Output();
    std::this_thread::sleep_for(2s);
    ASSERT_EQ(::kill(pid, SIGTERM), 0);
    EXPECT_EQ(WaitFor(pid, 20000ms), 0) << Output();
    Stop(pid);
    const std::vector<std::string> first = LogEvents(log_);
    EXPECT_EQ(std::count(first.begin(), first.end(), "Serial connected"), 0);
    EXPECT_EQ(std::count(first.begin(), first.end(), "NMEA parser"), 1) << "the inputs' start is logged";
    EXPECT_EQ(IniValue(ReadFile(data_ / "Config" / "Config.ini"), "Windows", "CleanFinish"), "1");

    // The restart connects by itself and takes the boat's fixes.
    pid = StartToLoop();
    ASSERT_GT(pid, 0) << Output();
    ASSERT_TRUE(WaitForLogLine(log_, "Serial connected", pid)) << Output();
    ASSERT_TRUE(WaitForLogLine(log_, "Loop", pid)) << Output();
    {
        // The link first, then the parser, before the message loop.
        const std::vector<std::string> events = LogEvents(log_);
        const auto at = [&](const char* event, std::size_t from) {
            return std::size_t(std::find(events.begin() + std::ptrdiff_t(from), events.end(), event) - events.begin());
        };
        const std::size_t parser = at("NMEA parser", at("Serial connected", 0));
        EXPECT_LT(parser, events.size()) << "no parser line after the link's";
        EXPECT_LT(parser, at("Loop", parser));
    }
    std::this_thread::sleep_for(4s);
    // The feed holds before the end, so that no fix goes out after the count
    // (on a loaded machine the program reads on until SIGTERM is handled).
    feeder.Hold(true);
    std::this_thread::sleep_for(1s);
    const std::size_t sent = feeder.Sent();
    ASSERT_EQ(::kill(pid, SIGTERM), 0);
    EXPECT_EQ(WaitFor(pid, 20000ms), 0) << Output();
    Stop(pid);
    feeder.Stop();
    ::close(master);
    const std::vector<Fix> fixes = FixesIn(feed_, sent);
    ASSERT_FALSE(fixes.empty());
    const std::string config = ReadFile(data_ / "Config" / "Config.ini");
    // The position saved at the end (four decimals): one of the fixes sent.
    const double lat = std::atof(IniValue(config, "BoatData", "Lat").c_str());
    const double lon = std::atof(IniValue(config, "BoatData", "Lon").c_str());
    bool known = false;
    for (const Fix& f : fixes)
        known = known || (std::fabs(f.lat - lat) < 1.5e-4 && std::fabs(f.lon - lon) < 1.5e-4);
    EXPECT_TRUE(known) << "saved " << lat << ", " << lon << "; last fix sent " << fixes.back().lat << ", "
                       << fixes.back().lon << "\n"
                       << Output();
}

TEST_F(LiveInstrumentsRun, RepeatersFollowTheSerialInputWhileThePointerRests)
{
    if (!ToolExists("tesseract"))
        GTEST_SKIP() << "tesseract is not installed";
    std::string slave;
    const int master = OpenPseudoTerminal(slave);
    ASSERT_GE(master, 0);
    // The display left as it starts (not live): only the input redraws it.
    ProvideLaterRun(WindowKeys("Borderless=1\nCleanFinish=1\n") + "[Serial]\nConnectAtStart=1\nBaudRate=38400\nDevice=" +
                    slave + "\n[Repeaters]\nNbCol=1\nNbRow=2\n[RepeaterR0C0]\nType=BSP\n[RepeaterR1C0]\nType=SOG\n");
    const auto buttons = MainToolbarOnScreen(WindowKeys("Borderless=1\n"));
    RealFeeder feeder(master, feed_, Pace, false);
    feeder.Start();
    const pid_t pid = StartToLoop();
    ASSERT_GT(pid, 0) << Output();
    ASSERT_TRUE(WaitForLogLine(log_, "Serial connected", pid)) << Output();
    const std::string& d = display_.Name();
    const auto scratch = home_.path();
    std::this_thread::sleep_for(3s);
    Press(buttons, MainBtnRepeaters);
    // The pointer rests outside the window from here on.
    std::this_thread::sleep_for(4s);
    const std::size_t sent = feeder.Sent();
    const Picture cells = Screenshot(d, scratch / "cells.ppm");
    ASSERT_TRUE(cells.Valid());
    const int top = RepeaterGridTop(cells);
    ASSERT_LT(top, 60 + 300) << "no repeater grid";
    // Each cell shows one of the values the log sent, as the program prints it.
    const struct {
        int type;
        const char* code;
        int field;
    } shown[] = {{3, "VHW", 5}, {5, "VTG", 5}};
    for (int r = 0; r < 2; ++r) {
        const RepeaterType& t = RepeaterTypes[std::size_t(shown[r].type)];
        std::set<std::string> sentValues;
        for (std::size_t i = 0; i < sent && i < feed_.size(); ++i)
            if (feed_[i].text.compare(3, 3, shown[r].code) == 0 && !NmeaField(feed_[i].text, shown[r].field).empty())
                sentValues.insert(FormatRepeaterNumber(
                    t.id, t.digits, t.decimals, std::atof(NmeaField(feed_[i].text, shown[r].field).c_str())));
        ASSERT_FALSE(sentValues.empty());
        const std::string read = ReadCellValue(cells, 100 + 1080, top + 60 * r, scratch);
        EXPECT_TRUE(sentValues.count(read)) << shown[r].code << ": the cell reads '" << read << "'";
    }
    feeder.Stop();
    ASSERT_EQ(::kill(pid, SIGTERM), 0);
    EXPECT_EQ(WaitFor(pid, 20000ms), 0) << Output();
    Stop(pid);
    ::close(master);
}

} // namespace
