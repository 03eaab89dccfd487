// A routing saved under one time zone and opened again after the zone was
// changed: the Result panel, the date field with its caption and the CSV
// export all give its times in the zone it was saved with, which the
// caption names; the file's own bytes, read by Python, say what they are.
#include "ResultPanelText.h"
#include "RoutingTableExport.h"
#include "ScreenText.h"
#include "support/PythonCsv.h"
#include "support/ShellCommand.h"


namespace {

using namespace programrun;
using namespace routingrun;

// The zone (hours) a .rtg file was saved with, then its departure and
// arrival in that zone as "dd/mm - hh:mm", then both with seconds.
const char* const RtgTimes = R"(import datetime, math, struct, sys
b = open(sys.argv[1], 'rb').read()
zone, = struct.unpack_from('<d', b, 0)
o = 8
n, = struct.unpack_from('<i', b, o)
o += 4 + 8 * n
n, = struct.unpack_from('<i', b, o)
o += 4
start, = struct.unpack_from('<d', b, o + 4)
end, = struct.unpack_from('<d', b, o + 346 * (n - 1) + 276)
def text(day, form):
    s = int(math.floor(day * 86400 + 0.5))
    return (datetime.datetime(1980, 1, 1) + datetime.timedelta(seconds=s)).strftime(form)
print(round(zone * 24))
for form in ('%d/%m - %H:%M', '%d/%m - %H:%M:%S'):
    print(text(start + zone, form))
    print(text(end + zone, form))
)";

std::string NoBlanks(std::string s)
{
    s.erase(std::remove_if(s.begin(), s.end(), [](char c) { return std::isspace(uint8_t(c)); }), s.end());
    return s;
}

TEST_F(ProgramRun, ARoutingOpenedUnderAnotherZoneShowsItsTimesInItsOwnZoneEverywhere)
{
    if (!ToolExists("xdotool") || !ToolExists("tesseract"))
        GTEST_SKIP() << "xdotool or tesseract is not installed";
    const std::filesystem::path& scratch = home_.path();
    const auto shot = scratch / "shot.ppm";
    const std::string& d = display_.Name();
    const auto config = [](int zoneHours, const std::string& more) {
        std::string wind;
        for (const char* n : {"0", "1", "2", "3"})
            wind += std::string("WindForce") + n + "=14\nWindDirection" + n + "=315\n";
        std::ostringstream keys;
        keys.precision(17);
        keys << WindowKeys("Borderless=1\nTimeZoneDifference=" + std::to_string(zoneHours) + "\n") << "[Map]\nZoom="
             << Zoom << "\nTransX=" << TransX << "\nTransY=" << TransY << "\n"
             << RoutingRunKeys(wind, "ShowIsochrones=0\n") << more;
        return keys.str();
    };

    // At UTC + 2: a routing, saved from its menu in the stored-routings panel.
    ProvideLaterRun(config(2, ""));
    ProvideRoutingRoute();
    pid_t pid = StartToLoop();
    ASSERT_GT(pid, 0) << Output();
    ASSERT_TRUE(XDoTool(d, {"key", "space"}));
    const auto limit = std::chrono::steady_clock::now() + 120s;
    while (!RoutingEnded(log_) && std::chrono::steady_clock::now() < limit)
        std::this_thread::sleep_for(200ms);
    ASSERT_TRUE(RoutingEnded(log_)) << Output();
    ASSERT_TRUE(QuickSaveFromRoutingsPanel(d));
    const auto saved = data_ / "Routings" / "Routing-1.rtg";
    for (int i = 0; i < 50 && !std::filesystem::exists(saved); ++i)
        std::this_thread::sleep_for(100ms);
    ASSERT_TRUE(std::filesystem::exists(saved)) << Output();
    std::this_thread::sleep_for(300ms);
    Stop(pid);
    const auto kept = scratch / "kept.rtg";
    std::filesystem::copy_file(saved, kept);

    const auto times = CommandOutputWithInput("/usr/bin/python3 - '" + kept.string() + "'", RtgTimes);
    ASSERT_TRUE(times);
    const std::vector<std::string> t = SplitLines(*times);
    ASSERT_EQ(t.size(), 5u) << *times;
    ASSERT_EQ(t[0], "2") << "the zone the file was saved with";
    const std::string& start = t[1], & arrival = t[2], & startSeconds = t[3], & arrivalSeconds = t[4];

    // Later, at UTC + 0: the file opened from the Routings tab of the options.
    const auto csv = scratch / "Out" / "Opened.csv";
    std::filesystem::create_directories(csv.parent_path());
    WriteRunConfig(config(0, "[Folders]\nDownload=" + csv.parent_path().string() + "\n"));
    ProvideRoutingRoute();
    std::filesystem::remove(log_);  // this run's log alone
    pid = StartToLoop();
    ASSERT_GT(pid, 0) << Output();
    const WindowBox options = OptionsFromMap(d, scratch);
    ASSERT_FALSE(options.id.empty()) << "no options dialog\n" << Output();
    ASSERT_TRUE(XDoTool(d, OptionsDialogPoint(options, 39, 74)));  // the Routing picture
    ASSERT_TRUE(XDoTool(d, {"click", "1"}));
    std::this_thread::sleep_for(500ms);
    // The Routings tab, then the file's line of its list.
    const std::vector<ScreenWord> tabs =
        WordsOnScreen(SettledScreenshot(d, shot), options.x, options.y, options.width, options.height / 6, scratch);
    const ScreenWord* routings = FindWord(tabs, "Routings");
    ASSERT_NE(routings, nullptr) << "no Routings tab";
    ASSERT_TRUE(XDoTool(d, {"mousemove", std::to_string(routings->x), std::to_string(routings->y)}));
    ASSERT_TRUE(XDoTool(d, {"click", "1"}));
    std::this_thread::sleep_for(700ms);
    bool opened = false;
    for (int y = 40; y < 200 && !opened; y += 6) {
        ASSERT_TRUE(XDoTool(d, OptionsDialogPoint(options, 140, y)));
        ASSERT_TRUE(XDoTool(d, {"click", "1"}));
        for (int i = 0; i < 5 && !opened; ++i) {
            std::this_thread::sleep_for(100ms);
            for (const auto& e : LogEvents(log_))
                opened = opened || e.rfind("Routing loaded: ", 0) == 0;
        }
    }
    ASSERT_TRUE(opened) << "the file not opened from the list\n" << Output();
    ASSERT_TRUE(XDoTool(d, OptionsDialogPoint(options, 534, 294)));  // Close
    ASSERT_TRUE(XDoTool(d, {"click", "1"}));
    ASSERT_TRUE(XDoTool(d, {"mousemove", "700", "600"}));
    std::this_thread::sleep_for(700ms);
    const Picture shown = SettledScreenshot(d, shot);
    ASSERT_TRUE(shown.Valid());

    // The Result panel: the departure and the arrival, in red.
    for (const std::string& time : {start, arrival})
        EXPECT_TRUE(ShowsText(shown, PanelTextMasks(time), Left + 40, Top + 40, Left + 200, Top + 170, Inked))
            << time << " not in the Result panel";
    // The date field shows the departure's point, its caption the zone.
    const std::string clock = NoBlanks(ReadScreenText(shown, Left + 500, Top + 2, 200, 48, scratch, "--psm 6", 3));
    EXPECT_NE(clock.find(NoBlanks(start.substr(start.size() - 5))), std::string::npos) << clock << " (" << start << ")";
    EXPECT_NE(clock.find("UTC+2"), std::string::npos) << clock;

    // The CSV of the opened routing.
    ASSERT_TRUE(ExportRoutingTable(d, scratch, csv)) << Output();
    Stop(pid);
    const std::vector<std::string> rows = PythonCsvRows(csv);
    ASSERT_GE(rows.size(), 3u);
    EXPECT_EQ(rows[1].substr(0, rows[1].find('|')), startSeconds) << rows[1];
    EXPECT_EQ(rows.back().substr(0, rows.back().find('|')), arrivalSeconds) << rows.back();
}

} // namespace
