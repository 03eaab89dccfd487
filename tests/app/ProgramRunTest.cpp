// The program itself, started from the repository root on a display of
// its own with a fresh HOME: the start-up order in its log, the map
// background where the frame must be, and a clean exit.
#include "LoopbackFeed.h"
#include "ProgramRunFixture.h"
#include "weather/CatalogueFixtures.h"

#include <iomanip>

#include "app/FirstRun.h"
#include "core/DateTime.h"
#include "core/LanguageTable.h"
#include "mapview/StatusStrip.h"
#include "render/RenderContext.h"
#include "weather/GribCatalog.h"
#include "weather/WaveGrib.h"
#include "weather/WindGrib.h"

namespace {

using namespace loopbackfeed;
using namespace programrun;
using namespace std::chrono_literals;


TEST_F(ProgramRun, AFirstRunMakesTheDataFolderAndStartsInOrder)
{
    const pid_t pid = Start();
    ASSERT_GT(pid, 0);
    const bool looping = WaitForLogLine(log_, "Loop", pid);
    Stop(pid);  // the disclaimer waits for an answer
    ASSERT_TRUE(looping) << ReadFile(home_.path() / "output.txt");

    for (const char* sub : {"Config/Config.ini", "Config/Define.ini", "Polars/First 31.7.pol", "Sails/First 31.7.sail",
                            "Gribs", "Routings", "Boats"})
        EXPECT_TRUE(std::filesystem::exists(data_ / sub)) << sub;

    // The build number the first run's Config.ini gives the program.
    const std::string keys = FirstRunVersionKeys();
    const std::size_t build = keys.find("Build=") + 6;
    const std::vector<std::string> order = {
        "First opening", "Default directories", "Init parameters", "Build: " + keys.substr(build, keys.find('\r', build) - build), "Parameters", "Language", "D2D",
        "Window", "Delete old gribs", "Gshhs rendering", "Gshhs routing", "TSS", "MarkMgr", "MarkUser", "Tides",
        "Route", "Barriers", "Colors", "Winds", "Waves", "Polar", "Sails", "Delete temp routings", "BSB no",
        "Plexa no", "Boat", "Initialise", "Show", "NMEA parser", "Synchronize", "Loop"};
    const std::vector<std::string> events = LogEvents(log_);
    std::size_t next = 0;
    for (const std::string& e : events)
        if (next < order.size() && e == order[next])
            ++next;
    EXPECT_EQ(next, order.size()) << "missing or out of order: " << (next < order.size() ? order[next] : "")
                                  << "\n" << ReadFile(log_);
    // No step of a first run is one the program does not have yet.
    for (const std::string& e : events)
        EXPECT_EQ(e.find(": skipped"), std::string::npos) << e;
}

// The colours are in Config.ini once the start is done, before any
// shut-down writes every setting; the wind zones' colour waits for it.
TEST_F(ProgramRun, AFirstStartWritesTheColourSettingsAtOnce)
{
    const pid_t pid = Start();
    ASSERT_GT(pid, 0);
    const bool looping = WaitForLogLine(log_, "Loop", pid);
    const std::string config = ReadFile(data_ / "Config" / "Config.ini");
    Stop(pid);  // the disclaimer waits for an answer
    ASSERT_TRUE(looping) << ReadFile(home_.path() / "output.txt");
    const struct {
        const char *section, *key, *value;
    } written[] = {
        {"Toolbars", "Background", "16777215"}, {"Toolbars", "Button", "15066880"},
        {"Toolbars", "Opacity", "200"},         {"Toolbars", "ColorTooltime2", "8388608"},
        {"Route", "Color", "2441436"},          {"Gshhs", "ColorSea", "16773343"},
        {"Currents", "ColorZones", "16711808"}, {"Waves", "ColorZones", "4227327"},
        {"BoatData", "ColorHdg", "0"},          {"BoatData", "ColorTrace", "33023"},
    };
    for (const auto& w : written)
        EXPECT_EQ(IniValue(config, w.section, w.key), w.value) << w.section << " " << w.key << "\n" << config;
    EXPECT_EQ(IniValue(config, "Winds", "ColorZones"), "") << config;
}

TEST_F(ProgramRun, ShowsTheSeaOverTheMainWindowAndExitsCleanly)
{
    // The window at 100, 60, 1200 x 800; a sea of 0x336699 (0x00BBGGRR).
    ProvideLaterRun(WindowKeys("[Gshhs]\nColorSea=3368601\n"));

    const pid_t pid = StartToLoop();
    ASSERT_GT(pid, 0) << Output();
    const Picture shot = Screenshot(display_.Name(), home_.path() / "screen.ppm");
    ASSERT_TRUE(shot.Valid());
    ASSERT_EQ(shot.width, 1600);
    ASSERT_EQ(shot.height, 1000);
    const uint32_t sea = 0x996633;  // 0xRRGGBB
    struct Probe { int x, y; bool inside; };
    // Inside: the map area of the window, right of the routing bar and
    // above the status strip.
    const Probe probes[] = {{160, 180, true}, {700, 460, true},   {1290, 820, true}, {155, 820, true},
                            {110, 70, false},  // the main bar over the top of the map
                            {1290, 850, false}, // the status strip along the bottom
                            {50, 30, false},   {1400, 460, false}, {700, 950, false}};
    for (const auto& p : probes)
        EXPECT_EQ(shot.At(p.x, p.y) == sea, p.inside) << p.x << "," << p.y << ": " << std::hex << shot.At(p.x, p.y);

    ASSERT_EQ(::kill(pid, SIGTERM), 0);  // the session ends: the window closes as the user would
    EXPECT_EQ(WaitFor(pid, 20000ms), 0) << ReadFile(home_.path() / "output.txt");
    Stop(pid);
    const std::string config = ReadFile(data_ / "Config" / "Config.ini");
    EXPECT_NE(config.find("CleanFinish=1"), std::string::npos) << config;
    for (const char* saved : {"Route.gpx", "Marks.xml"})
        EXPECT_TRUE(std::filesystem::exists(data_ / "Config" / saved)) << saved;
    const std::vector<std::string> events = LogEvents(log_);
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back(), "Close Corvane");
    EXPECT_NE(ReadFile(log_).find("-- END"), std::string::npos);
}

// The session ends while the map menu is open: the menu goes, and the
// window closes and writes its settings as after the user's close.
TEST_F(ProgramRun, ASessionEndingOverAnOpenMenuClosesTheWindow)
{
    if (!ToolExists("xdotool"))
        GTEST_SKIP() << "xdotool is not installed";
    ProvideLaterRun(WindowKeys());
    const pid_t pid = StartToLoop();
    ASSERT_GT(pid, 0) << Output();
    const std::string& d = display_.Name();
    const Picture before = SettledScreenshot(d, home_.path() / "before.ppm");
    const ClientPointer pointer{d};
    ASSERT_TRUE(pointer.Click(600, 400, "3"));
    ASSERT_TRUE(XDoTool(d, {"mousemove", "1590", "5"}));
    const Picture menu = SettledScreenshot(d, home_.path() / "menu.ppm");
    ASSERT_TRUE(before.Valid() && menu.Valid());
    EXPECT_GT(Differing(before, menu, 700, 460, 1000, 700), 1000) << "no menu at the pointer";

    ASSERT_EQ(::kill(pid, SIGTERM), 0);
    EXPECT_EQ(WaitFor(pid, 10000ms), 0) << Output();
    Stop(pid);
    EXPECT_EQ(IniValue(ReadFile(data_ / "Config" / "Config.ini"), "Windows", "CleanFinish"), "1");
    const std::vector<std::string> events = LogEvents(log_);
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back(), "Close Corvane");
}

// A GRIB download in the Gribs folder is catalogued at start, unpacked, made
// active, and its wind, pressure and waves are what the status strip shows
// under the cursor at the displayed time (now).
TEST_F(ProgramRun, AGribDownloadIsCataloguedAndShownInTheStatusStrip)
{
    ProvideLaterRun(WindowKeys());

    // The whole globe, today from 00:00 UTC for two days: wind from the west
    // at 7 m/s, 1010 hPa, waves of 2.5 m.
    const std::time_t now = std::time(nullptr);
    char today[16];
    std::strftime(today, sizeof today, "%Y%m%d", std::gmtime(&now));
    const fixtures::GridKeys globe{36, 19, 90, 0, -90, 350, 10, 10, 0};
    std::vector<fixtures::FixtureMessage> wind, waves;
    for (int hours = 0; hours <= 48; hours += 6) {
        wind.push_back({fixtures::FieldKeys(2, "u", hours), 7.0, globe});
        wind.push_back({fixtures::FieldKeys(2, "v", hours), 0.0, globe});
        wind.push_back({fixtures::FieldKeys(2, "msl", hours), 101000.0, globe});
        waves.push_back({fixtures::FieldKeys(2, "swh", hours), 2.5, globe});
    }
    fixtures::GribFolder made;
    ASSERT_TRUE(fixtures::MakeGribFile(made, "wind.grb2", 2, wind, std::atol(today), 0));
    ASSERT_TRUE(fixtures::MakeGribFile(made, "waves.grb2", 2, waves, std::atol(today), 0));
    std::filesystem::create_directories(data_ / "Gribs");
    int status = -1;
    fixtures::Run("bzip2 -c " + made / "wind.grb2" + " > '" + (data_ / "Gribs" / "wind.grb2.bz2").string() +
                      "' && gzip -c " + made / "waves.grb2" + " > '" + (data_ / "Gribs" / "waves.grb2.gz").string() + "'",
                  &status);
    ASSERT_EQ(status, 0);

    // The texts the strip must show, from the files and the language's words.
    LanguageStrings english;
    ASSERT_TRUE(english.Load(std::filesystem::path(CORVANE_SOURCE_DIR) / "Data" / "Languages" / "English.txt"));
    WindGrib windGrib;
    WaveGrib waveGrib;
    ASSERT_TRUE(windGrib.Load(made / "wind.grb2") && waveGrib.Load(made / "waves.grb2"));
    const double dayCount = (double(now) - 315532800.0) / 86400.0;
    WeatherSample sample;
    ASSERT_TRUE(windGrib.WeatherAt(0, 0, dayCount, sample) && waveGrib.WavesAt(0, 0, dayCount, sample));
    const std::string windText = WeatherFieldText(sample, english), waveText = WaveFieldText(sample, english);
    ASSERT_NE(windText.find(" hPa"), std::string::npos) << windText;

    const pid_t pid = StartToLoop();
    ASSERT_GT(pid, 0) << Output();
    const Picture shot = Screenshot(display_.Name(), home_.path() / "screen.ppm");
    ASSERT_EQ(::kill(pid, SIGTERM), 0);
    EXPECT_EQ(WaitFor(pid, 20000ms), 0) << ReadFile(home_.path() / "output.txt");
    Stop(pid);

    // The strip: the last 23 rows of the window's client area (x from 100).
    ASSERT_TRUE(shot.Valid());
    const int top = 60 + 800 - 23, bottom = 60 + 800;
    const auto windField = DarkTextExtent(shot, 100 + 170, 100 + 770, top, bottom);
    const auto waveField = DarkTextExtent(shot, 100 + 900, 100 + 1130, top, bottom);
    const float windWidth = StripTextWidth(windText), waveWidth = StripTextWidth(waveText);
    ASSERT_GT(windWidth, 0.0f);
    EXPECT_NEAR(windField.second - (100 + 170), windWidth, 4.0) << windText;
    EXPECT_NEAR(waveField.second - (100 + 900), waveWidth, 4.0) << waveText;
    // The no-data texts are narrower (the wave one is grey besides).
    EXPECT_GT(windWidth - StripTextWidth(english.Text(221)), 20.0f);

    // Both catalogues hold the unpacked file, active and shown.
    EXPECT_TRUE(std::filesystem::exists(data_ / "Gribs" / "wind.grb2"));
    EXPECT_FALSE(std::filesystem::exists(data_ / "Gribs" / "wind.grb2.bz2"));
    const struct {
        const char* file;
        GribCatalogKind kind;
        const char* name;
    } catalogues[] = {{"Winds.xml", GribCatalogKind::Winds, "wind.grb2"},
                      {"Waves.xml", GribCatalogKind::Waves, "waves.grb2"}};
    for (const auto& c : catalogues) {
        const std::vector<GribEntry> entries = LoadGribCatalog(data_ / "Config" / c.file, c.kind);
        ASSERT_EQ(entries.size(), 1u) << ReadFile(data_ / "Config" / c.file);
        EXPECT_EQ(entries[0].Name, c.name);
        EXPECT_TRUE(entries[0].Selected && entries[0].Displayed) << c.file;
        EXPECT_EQ(entries[0].Edition, 2);
        EXPECT_LE(entries[0].First_date.dayCount, dayCount);
        EXPECT_GE(entries[0].Last_date.dayCount, dayCount);
    }
    EXPECT_TRUE(LoadGribCatalog(data_ / "Config" / "Winds.xml", GribCatalogKind::Winds)[0].HasPRES);
}

TEST_F(ProgramRun, ATcpFeedOnLoopbackMovesTheBoat)
{
    if (!ToolExists("xdotool"))
        GTEST_SKIP() << "xdotool is not installed";
    int port = 0;
    const int server = ListenOnLoopback(port);
    ASSERT_GE(server, 0);

    ProvideLaterRun(WindowKeys(NetworkInputAt(port)));

    pid_t pid = -1;
    const int peer = StartCalledBy(server, pid);
    ASSERT_GE(peer, 0);

    // A fix at 48 30 N, 4 15 W and an AIS position report, a few times over.
    const std::string feed = FixAt4830N00415W("084.4") + Sentence("!AIVDM,1,1,,B,177KQJ5000G?tO`K>RA1wUbN0TKH,0");
    for (int i = 0; i < 5; ++i) {
        ASSERT_EQ(::send(peer, feed.data(), feed.size(), MSG_NOSIGNAL), ssize_t(feed.size()));
        std::this_thread::sleep_for(200ms);
    }
    ASSERT_TRUE(WaitForLogLine(log_, "Loop", pid)) << ReadFile(log_);
    std::this_thread::sleep_for(300ms);

    ASSERT_EQ(::kill(pid, SIGTERM), 0);
    EXPECT_EQ(WaitFor(pid, 20000ms), 0) << ReadFile(home_.path() / "output.txt");
    Stop(pid);
    ::close(peer);
    const std::string config = ReadFile(data_ / "Config" / "Config.ini");
    const std::string lat = IniValue(config, "BoatData", "Lat"), lon = IniValue(config, "BoatData", "Lon");
    ASSERT_FALSE(lat.empty() || lon.empty()) << config;
    EXPECT_NEAR(std::stod(lat), 48.5, 1e-4) << config;
    EXPECT_NEAR(std::stod(lon), -4.25, 1e-4) << config;
}

// Config.ini keys of a borderless window at 100, 60 whose view puts
// 48 30 N, 4 15 W at client (600, 400), the boat shown with the [BoatData]
// keys `boat`, the program calling the server at `port`.
std::string BoatViewKeys(const std::string& boat, int port)
{
    const double zoom = 2000, lat = 48.5, lon = -4.25;
    const double mercator = std::log(std::tan(M_PI / 4 + lat * M_PI / 360)) * 180 / M_PI;
    std::ostringstream config;
    config << std::setprecision(12) << WindowKeys("Borderless=1\n") << "[Map]\nZoom=" << zoom
           << "\nTransX=" << 600 - lon * zoom << "\nTransY=" << 400 + mercator * zoom << "\n[BoatData]\n"
           << boat << "ShowBoat=1\nSchemaDisplay=0\n" << NetworkInputAt(port);
    return config.str();
}

// The feed sent eight times, 250 ms apart, then the screen after a live
// tick redrew it; an invalid picture when a send failed.
Picture ShotAfterFeed(int peer, const std::string& feed, const std::string& display, const std::filesystem::path& file)
{
    for (int i = 0; i < 8; ++i) {
        if (::send(peer, feed.data(), feed.size(), MSG_NOSIGNAL) != ssize_t(feed.size()))
            return {};
        std::this_thread::sleep_for(250ms);
    }
    std::this_thread::sleep_for(1200ms);
    return Screenshot(display, file);
}

// RMC, HDG and MWV over the feed: the hull is drawn where the fix is and
// points along the heading (east), not along the course (north).
TEST_F(ProgramRun, ATcpFeedDrawsTheBoatAtItsFixAlongItsHeading)
{
    if (!ToolExists("xdotool"))
        GTEST_SKIP() << "xdotool is not installed";
    int port = 0;
    const int server = ListenOnLoopback(port);
    ASSERT_GE(server, 0);
    // The boat red, the course vector blue.
    ProvideLaterRun(BoatViewKeys("ColorBoat=255\nColorCog=16711680\nColorHdg=0\n", port));

    pid_t pid = -1;
    const int peer = StartCalledBy(server, pid);
    ASSERT_GE(peer, 0);
    const std::string feed =
        FixAt4830N00415W("000.0") + Sentence("$HCHDG,90.0,,,,") + Sentence("$WIMWV,045.0,R,12.0,N,A");
    ASSERT_TRUE(WaitForLogLine(log_, "Loop", pid)) << ReadFile(log_);
    const Picture shot = ShotAfterFeed(peer, feed, display_.Name(), home_.path() / "screen.ppm");
    ASSERT_TRUE(shot.Valid());
    ASSERT_EQ(::kill(pid, SIGTERM), 0);
    EXPECT_EQ(WaitFor(pid, 20000ms), 0) << ReadFile(home_.path() / "output.txt");
    Stop(pid);
    ::close(peer);

    // The red hull near screen (700, 460).
    int left = 10000, right = -1, top = 10000, bottom = -1;
    long sumX = 0, sumY = 0, count = 0;
    for (int y = 420; y < 500; ++y)
        for (int x = 660; x < 740; ++x) {
            const uint32_t c = shot.At(x, y);
            if (((c >> 16) & 0xFF) > 0xC0 && ((c >> 8) & 0xFF) < 0x50 && (c & 0xFF) < 0x50) {
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
                sumX += x, sumY += y, ++count;
            }
        }
    ASSERT_GT(count, 50) << "no hull at the fix\n" << ReadFile(log_);
    EXPECT_NEAR(double(sumX) / count, 700, 6);
    EXPECT_NEAR(double(sumY) / count, 460, 4);
    EXPECT_GT(right - left, 30) << "the hull lies east-west";
    EXPECT_LT(bottom - top, 24);
}

// A boat moving east through the water with no heading received (empty
// heading fields): the course vector shows, no heading vector at all.
TEST_F(ProgramRun, AMovingBoatWithoutAHeadingShowsNoHeadingVector)
{
    int port = 0;
    const int server = ListenOnLoopback(port);
    ASSERT_GE(server, 0);
    // Boat red, course vector blue, heading vector green.
    ProvideLaterRun(BoatViewKeys("ColorBoat=255\nColorCog=16711680\nColorHdg=65280\n", port));

    pid_t pid = -1;
    const int peer = StartCalledBy(server, pid);
    ASSERT_GE(peer, 0);
    const std::string feed = FixAt4830N00415W("090.0") + Sentence("$HCHDG,,,,,") +
                             Sentence("$IIVHW,,T,,M,5.0,N,9.3,K");
    ASSERT_TRUE(WaitForLogLine(log_, "Loop", pid)) << ReadFile(log_);
    const Picture shot = ShotAfterFeed(peer, feed, display_.Name(), home_.path() / "screen.ppm");
    ASSERT_TRUE(shot.Valid());
    ASSERT_EQ(::kill(pid, SIGTERM), 0);
    EXPECT_EQ(WaitFor(pid, 20000ms), 0) << ReadFile(home_.path() / "output.txt");
    Stop(pid);
    ::close(peer);

    // The boat at screen (700, 460): count the vectors' pixels around it.
    int blue = 0, green = 0, blueEast = 0;
    for (int y = 160; y < 760; ++y)
        for (int x = 400; x < 1000; ++x) {
            const uint32_t c = shot.At(x, y);
            const int r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, b = c & 0xFF;
            if (b > 0xC0 && r < 0x50 && g < 0x50) {
                ++blue;
                blueEast += x > 720 && std::abs(y - 460) < 6;
            }
            green += g > 0xC0 && r < 0x50 && b < 0x50;
        }
    EXPECT_GT(blueEast, 20) << "no course vector east of the boat\n" << ReadFile(log_);
    EXPECT_EQ(green, 0) << "a heading vector without a heading";
}

} // namespace

namespace {

TEST(ProgramStart, WithoutADisplayTheProgramEndsWithExitCodeZero)
{
    TempHome home;
    const std::filesystem::path output = home.path() / "output.txt";
    const pid_t pid = Spawn({CORVANE_BINARY}, {"HOME=" + home.path().string(), "DISPLAY=:9876", "PATH=/usr/bin:/bin"},
                            CORVANE_SOURCE_DIR, output.c_str());
    ASSERT_GT(pid, 0);
    EXPECT_EQ(WaitFor(pid, 20000ms), 0);
    Stop(pid);
    EXPECT_NE(ReadFile(output).find("display cannot be opened"), std::string::npos) << ReadFile(output);
}

} // namespace
