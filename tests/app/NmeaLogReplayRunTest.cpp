// A recorded NMEA log opened in the running program: Tab, Boat, the "Log
// NMEA" page and its Open NMEA button, the log chosen in the file box; the
// map fits the log's track and replays the AIS targets it heard at the
// displayed step of the time bar, End moving the replay to the last step.
#include "FileBoxRun.h"
#include "RealNmeaFeed.h"
#include "ScreenText.h"
#include "nmea/AisEncoder.h"
#include "support/RealData.h"
#include "support/ShellCommand.h"

#include <cmath>
#include <cstdio>
#include <map>
#include <numbers>
#include <sstream>

namespace {

using namespace programrun;

struct Place {
    double lat, lon;
};

// Own track from south-west to north-east of its box; one target north-west
// of the box's middle heard in the first 41 seconds only, one south-east
// heard from second 100 on.
constexpr Place TrackStart{46.00, -6.10}, TrackEnd{46.10, -5.90};
constexpr Place Early{46.085, -6.07}, Late{46.015, -5.93};
constexpr int Seconds = 150;

std::string Rmc(int second, Place p)
{
    const auto dm = [](double degrees, int width) {
        const double a = std::fabs(degrees);
        const int d = int(a);
        char text[32];
        std::snprintf(text, sizeof text, "%0*d%06.3f", width, d, (a - d) * 60);
        return std::string(text);
    };
    const std::string body = "$GPRMC,12" + std::string(second / 60 < 10 ? "0" : "") + std::to_string(second / 60) +
                             (second % 60 < 10 ? "0" : "") + std::to_string(second % 60) + ",A," + dm(p.lat, 2) +
                             ",N," + dm(p.lon, 3) + ",W,6.0,45.0,050724,,";
    return WithChecksum(body);
}

// A class A position report of a target lying still.
std::string PositionReport(std::uint32_t mmsi, Place p)
{
    AisBits b;
    b.Put(1, 6).Put(0, 2).Put(mmsi, 30).Put(0, 4).Put(0, 8).Put(0, 10).Put(0, 1).Position(p.lon, 28)
        .Position(p.lat, 27).Put(0, 12).Put(511, 9).Put(10, 6).Put(0, 25);
    return VdmSentences(b)[0];
}

// One second of the log fills more than the reader's 256-byte piece, as
// an instrument feed does: one track point and one AIS step a second.
std::string LogText()
{
    const std::string depth = WithChecksum("$SDDBT,32.8,f,10.0,M,5.4,F");
    std::string log;
    for (int s = 0; s < Seconds; ++s) {
        const double f = double(s) / (Seconds - 1);
        for (int k = 0; k < 8; ++k)
            log += depth;
        log += Rmc(s, {TrackStart.lat + (TrackEnd.lat - TrackStart.lat) * f,
                       TrackStart.lon + (TrackEnd.lon - TrackStart.lon) * f});
        if (s <= 40)
            log += PositionReport(227000001, Early);
        if (s >= 100)
            log += PositionReport(227000002, Late);
    }
    return log;
}

class NmeaLogReplayRun : public ProgramRun {
protected:
    // Pixels of the box of 50 DIP around a place, on the view saved at the
    // end, that differ from the box's most common colour (the sea).
    int InkAround(const Picture& shot, Place p) const
    {
        const int x = 100 + int(std::lround(p.lon * zoom_ + transX_));
        const double m = std::log(std::tan(std::numbers::pi / 4 + p.lat * std::numbers::pi / 360)) * 180 /
                         std::numbers::pi;
        const int y = 60 + int(std::lround(transY_ - m * zoom_));
        std::map<uint32_t, int> colours;
        Count(shot, x - 25, y - 25, x + 25, y + 25, [&](uint32_t c) { return ++colours[c] > 0; });
        uint32_t sea = 0;
        int most = 0;
        for (const auto& [c, n] : colours)
            if (n > most)
                sea = c, most = n;
        return Count(shot, x - 25, y - 25, x + 25, y + 25, [sea](uint32_t c) { return c != sea; });
    }
    // The view saved at the end of the run.
    void ReadSavedView()
    {
        const std::string config = ReadFile(data_ / "Config" / "Config.ini");
        zoom_ = std::atof(IniValue(config, "Map", "Zoom").c_str());
        transX_ = std::atof(IniValue(config, "Map", "TransX").c_str());
        transY_ = std::atof(IniValue(config, "Map", "TransY").c_str());
    }
    double zoom_ = 0, transX_ = 0, transY_ = 0;
};

TEST_F(NmeaLogReplayRun, AStoredLogReplaysItsAisTargetsOnTheTimeBar)
{
    if (!ToolExists("xdotool"))
        GTEST_SKIP() << "xdotool is not installed";
    // A short AIS life: a step's window reaches one minute back.
    ProvideBorderlessRun(1000, 6000, 52000, "[BoatData]\nLon=-20\nLat=40\nNMEATimeStep=1\n[AIS]\nTimeLife=1\n");
    std::filesystem::create_directories(data_ / "Traces");
    std::ofstream(data_ / "Traces" / "Passage.txt", std::ios::binary) << LogText();
    const pid_t pid = StartToLoop();
    ASSERT_GT(pid, 0) << Output();
    const std::string& d = display_.Name();
    const auto scratch = home_.path();

    // The "Log NMEA" page; Tab from its tab into the page: Open NMEA.
    const WindowBox options = OnBoatPage(d, 700, 460, 4, {"Tab", "space"}, scratch);
    ASSERT_FALSE(options.id.empty()) << Output();
    ASSERT_FALSE(FindWindow(d, "NMEA log file", scratch).id.empty()) << "no open box\n" << Output();
    std::this_thread::sleep_for(1000ms);  // the box takes the keys once it is drawn
    ASSERT_TRUE(XDoTool(d, {"type", "--delay", "20", "Passage.txt"}));  // the box opens in Traces
    ASSERT_TRUE(ConfirmBox(d, "NMEA log file", scratch));
    for (int i = 0; i < 50 && !WindowShown(d, "Options", scratch); ++i)
        std::this_thread::sleep_for(100ms);
    std::this_thread::sleep_for(500ms);
    EXPECT_FALSE(WindowShown(d, "Options", scratch)) << "the options dialog stays open";
    ASSERT_TRUE(XDoTool(d, {"mousemove", "1250", "500"}));
    const Picture first = SettledScreenshot(d, scratch / "first.ppm");
    ASSERT_TRUE(XDoTool(d, {"key", "End"}));
    std::this_thread::sleep_for(500ms);
    const Picture last = SettledScreenshot(d, scratch / "last.ppm");
    ASSERT_TRUE(first.Valid() && last.Valid());

    ASSERT_EQ(::kill(pid, SIGTERM), 0);
    EXPECT_EQ(WaitFor(pid, 20000ms), 0) << Output();
    Stop(pid);
    bool opened = false;
    for (const auto& e : LogEvents(log_))
        opened = opened || (e.rfind("NMEA log opened: ", 0) == 0 && e.find(", 150 points, 2 AIS targets") != e.npos);
    EXPECT_TRUE(opened) << ReadFile(log_);
    // The view the log was fitted to, as saved at the end.
    ReadSavedView();
    ASSERT_GT(zoom_, 2000) << "the view was not fitted to the track";

    // The first step: the early target only; the last: the late one only.
    EXPECT_GT(InkAround(first, Early), 40) << "no early target at the first step";
    EXPECT_LT(InkAround(first, Late), 5) << "the late target before it was heard";
    EXPECT_LT(InkAround(last, Early), 5) << "the early target after its life";
    EXPECT_GT(InkAround(last, Late), 40) << "no late target at the last step";
}

// A real boat's log recorded at her berth in Harlingen: every RMC gives the
// same longitude, so there is no box to fit. The view comes to her berth
// all the same, and the AIS targets replayed around her are on the map.
TEST_F(NmeaLogReplayRun, ABoatsLogRecordedAtHerBerthIsShownWhereSheLies)
{
    if (!ToolExists("xdotool") || !ToolExists("gpsdecode"))
        GTEST_SKIP() << "xdotool or gpsdecode is not installed";
    SKIP_WITHOUT_REAL_DATA("nmea/signalk_nais400-merrimac.log");
    const std::string log = ReadFile(RealDataFile("nmea/signalk_nais400-merrimac.log"));
    // Her berth as the log's RMC sentences give it.
    Place berth{0, 0};
    int fixes = 0;
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("$GPRMC,", 0) == 0 && NmeaField(line, 2) == "A") {
            const std::string lat = NmeaField(line, 3), lon = NmeaField(line, 5);
            berth.lat += std::stod(lat.substr(0, 2)) + std::stod(lat.substr(2)) / 60;
            berth.lon += std::stod(lon.substr(0, 3)) + std::stod(lon.substr(3)) / 60;
            ++fixes;
        }
    ASSERT_GT(fixes, 10);
    berth = {berth.lat / fixes, berth.lon / fixes};

    ProvideBorderlessRun(1000, 6000, 52000, "[BoatData]\nLon=-20\nLat=40\nNMEATimeStep=1\n[AIS]\nTimeLife=5\n");
    std::filesystem::create_directories(data_ / "Traces");
    std::filesystem::copy_file(RealDataFile("nmea/signalk_nais400-merrimac.log"), data_ / "Traces" / "Berth.log");
    const pid_t pid = StartToLoop();
    ASSERT_GT(pid, 0) << Output();
    const std::string& d = display_.Name();
    const auto scratch = home_.path();
    const WindowBox options = OnBoatPage(d, 700, 460, 4, {"Tab", "space"}, scratch);
    ASSERT_FALSE(options.id.empty()) << Output();
    ASSERT_FALSE(FindWindow(d, "NMEA log file", scratch).id.empty()) << "no open box\n" << Output();
    std::this_thread::sleep_for(1000ms);
    ASSERT_TRUE(XDoTool(d, {"type", "--delay", "20", "Berth.log"}));
    ASSERT_TRUE(ConfirmBox(d, "NMEA log file", scratch));
    for (int i = 0; i < 50 && WindowShown(d, "Options", scratch); ++i)
        std::this_thread::sleep_for(100ms);
    std::this_thread::sleep_for(500ms);
    ASSERT_TRUE(XDoTool(d, {"mousemove", "1250", "500"}));
    const Picture shot = SettledScreenshot(d, scratch / "berth.ppm");
    ASSERT_TRUE(shot.Valid());
    ASSERT_EQ(::kill(pid, SIGTERM), 0);
    EXPECT_EQ(WaitFor(pid, 20000ms), 0) << Output();
    Stop(pid);
    bool opened = false;
    for (const auto& e : LogEvents(log_))
        opened = opened || e.rfind("NMEA log opened: ", 0) == 0;
    ASSERT_TRUE(opened) << ReadFile(log_);

    // Her berth on the map window (1200 x 800 at (100, 60)), well inside it.
    ReadSavedView();
    const double m = std::log(std::tan(std::numbers::pi / 4 + berth.lat * std::numbers::pi / 360)) * 180 /
                     std::numbers::pi;
    const double x = berth.lon * zoom_ + transX_, y = transY_ - m * zoom_;
    EXPECT_GT(x, 300);
    EXPECT_LT(x, 1100);
    EXPECT_GT(y, 150);
    EXPECT_LT(y, 750) << "the view stays away from her berth at " << berth.lat << ", " << berth.lon;

    // A vessel moored near her, heard in the log's first minutes (gpsdecode),
    // is drawn at the first step.
    std::string vdm;
    std::istringstream again(log);
    for (std::string line; std::getline(again, line);)
        if (line.rfind("!AIVDM", 0) == 0)
            vdm += line + "\n";
    const std::optional<std::string> decoded = CommandOutputWithInput("gpsdecode -j", vdm);
    ASSERT_TRUE(decoded);
    int drawn = 0, near = 0;
    std::istringstream json(*decoded);
    for (std::string j; std::getline(json, j) && near < 40;) {
        const auto number = [&](const std::string& key) {
            const std::size_t at = j.find("\"" + key + "\":");
            return at == std::string::npos ? NAN : std::atof(j.c_str() + at + key.size() + 3);
        };
        const double type = number("type"), lat = number("lat"), lon = number("lon"), speed = number("speed");
        if (!(type >= 1 && type <= 3) || !(speed == 0) || !(std::fabs(lat - berth.lat) < 0.01) ||
            !(std::fabs(lon - berth.lon) < 0.02))
            continue;
        ++near;
        drawn += InkAround(shot, {lat, lon}) > 20;
    }
    ASSERT_GT(near, 0);
    EXPECT_GT(drawn, 0) << near << " vessels moored near her, none drawn";
}

// A log of depths and AIS reports only, no RMC: the user is told in a box
// naming the log, and no track is made.
TEST_F(NmeaLogReplayRun, ALogWithoutAnyRmcIsToldInABox)
{
    if (!ToolExists("xdotool") || !ToolExists("tesseract"))
        GTEST_SKIP() << "xdotool or tesseract is not installed";
    ProvideBorderlessRun(1000, 6000, 52000, "[BoatData]\nLon=-20\nLat=40\nNMEATimeStep=1\n");
    std::filesystem::create_directories(data_ / "Traces");
    {
        std::ofstream out(data_ / "Traces" / "NoFix.txt", std::ios::binary);
        for (int s = 0; s < 60; ++s)
            out << WithChecksum("$SDDBT,32.8,f,10.0,M,5.4,F") << PositionReport(227000001, Early);
    }
    const pid_t pid = StartToLoop();
    ASSERT_GT(pid, 0) << Output();
    const std::string& d = display_.Name();
    const auto scratch = home_.path();
    const std::vector<std::string> before = WindowIds(d, "^Corvane$", scratch);

    const WindowBox options = OnBoatPage(d, 700, 460, 4, {"Tab", "space"}, scratch);
    ASSERT_FALSE(options.id.empty()) << Output();
    ASSERT_FALSE(FindWindow(d, "NMEA log file", scratch).id.empty()) << "no open box\n" << Output();
    std::this_thread::sleep_for(1000ms);
    ASSERT_TRUE(XDoTool(d, {"type", "--delay", "20", "NoFix.txt"}));
    ASSERT_TRUE(ConfirmBox(d, "NMEA log file", scratch));

    WindowBox box;
    const std::string text = NewMessageBoxText(d, scratch, before, box);
    ASSERT_FALSE(box.id.empty()) << "nothing told\n" << VisibleWindowNames(d, scratch) << Output();
    EXPECT_NE(text.find("nodatedposition"), std::string::npos) << text;
    EXPECT_NE(text.find("nofix.txt"), std::string::npos) << text;
    XDoTool(d, {"windowfocus", "--sync", box.id});
    XDoTool(d, {"key", "Return"});
    std::this_thread::sleep_for(500ms);

    ASSERT_EQ(::kill(pid, SIGTERM), 0);
    EXPECT_EQ(WaitFor(pid, 20000ms), 0) << Output();
    Stop(pid);
    for (const auto& e : LogEvents(log_))
        EXPECT_NE(e.rfind("NMEA log opened: ", 0), 0u) << e;
}

} // namespace
