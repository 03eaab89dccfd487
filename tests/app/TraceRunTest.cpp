// The trace buttons of the "Log NMEA" page in the running program: "Save
// Trace" proposes the day's name in the Traces folder (made when missing),
// then that name numbered; "Open Trace" reads the route of a GPX file of
// the folder, fits the map to it and draws it there in the trace colour;
// the points written back read as they were given.
#include "FileBoxRun.h"
#include "ProgramRunFixture.h"
#include "support/GpxTools.h"
#include "support/ShellCommand.h"

#include <cmath>
#include <ctime>
#include <fstream>
#include <numbers>

namespace {

using namespace programrun;

// ColorTrace 33023 (0x00BBGGRR): orange.
bool TraceOrange(uint32_t c)
{
    const int r = int(c >> 16 & 0xFF), g = int(c >> 8 & 0xFF), b = int(c & 0xFF);
    return r > 220 && g > 90 && g < 170 && b < 60;
}

double Number(const std::string& text) { return text.empty() ? std::nan("") : std::stod(text); }

// The data folder of a later run that has no Traces folder yet.
TEST_F(ProgramRun, TheTraceButtonsOpenTheTracesFolderDrawTheTraceAndWriteItBack)
{
    if (!ToolExists("xdotool") || !ToolExists("ogrinfo")) GTEST_SKIP() << "xdotool or ogrinfo is not installed";
    ProvideLaterRun(WindowKeys("Borderless=1\n"));
    const auto traces = data_ / "Traces";
    ASSERT_FALSE(std::filesystem::exists(traces));
    const pid_t pid = StartToLoop();
    ASSERT_GT(pid, 0) << Output();
    const std::string& d = display_.Name();
    const std::filesystem::path& scratch = home_.path();
    const auto onPage = [&] { return OnBoatPage(d, 700, 460, 4, {}, scratch); };
    // A trace button, then Return in its box once it is drawn, again only
    // when the box has not taken it after a while: a Return the box no
    // longer takes would press the button again. Without a window manager
    // nothing keeps the dialog above the map once a box over it has
    // closed: it is raised first.
    const auto press = [&](const WindowBox& options, int y, const std::string& box) {
        XDoTool(d, {"windowraise", options.id});
        std::this_thread::sleep_for(300ms);
        if (!XDoTool(d, {"mousemove", std::to_string(options.x + 173), std::to_string(options.y + y)}) ||
            !XDoTool(d, {"click", "1"}))
            return false;
        for (int i = 0; i < 25 && !WindowShown(d, box, scratch); ++i) std::this_thread::sleep_for(200ms);
        for (int tries = 0; tries < 3 && WindowShown(d, box, scratch); ++tries) {
            std::this_thread::sleep_for(1000ms);
            XDoTool(d, {"key", "Return"});
            for (int i = 0; i < 40 && WindowShown(d, box, scratch); ++i) std::this_thread::sleep_for(200ms);
        }
        return !WindowShown(d, box, scratch);
    };
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char day[16];
    std::strftime(day, sizeof day, "%Y-%m-%d", &utc);
    const std::string stem = day;

    // "Save Trace" proposes the day's name in the Traces folder.
    WindowBox options = onPage();
    ASSERT_FALSE(options.id.empty()) << Output();
    std::this_thread::sleep_for(500ms);
    ASSERT_TRUE(press(options, 361, "Load a file")) << VisibleWindowNames(d, scratch);
    const auto first = traces / (stem + ".gpx");
    for (int i = 0; i < 50 && !std::filesystem::exists(first); ++i) std::this_thread::sleep_for(100ms);
    EXPECT_TRUE(std::filesystem::exists(first)) << "the box did not open in the Traces folder";

    // "Open Trace" on a sailed route given meanwhile, the first file of the
    // folder; its waypoint is no part of the trace.
    const std::vector<LonLat> given = {{-4.0f, 47.0f}, {-3.6f, 47.2f}, {-3.2f, 47.1f}, {-3.0f, 47.4f}};
    {
        std::filesystem::create_directories(traces);
        std::ofstream in(traces / "0 sailed.gpx");
        in << "<?xml version=\"1.0\"?>\n<gpx version=\"1.1\" creator=\"other\"><wpt lat=\"10\" lon=\"10\"/>"
              "<rte><name>t</name>";
        for (const LonLat& p : given) in << "<rtept lat=\"" << p.lat << "\" lon=\"" << p.lon << "\"/>";
        in << "</rte></gpx>\n";
    }
    std::this_thread::sleep_for(500ms);
    ASSERT_TRUE(press(options, 400, "Open a file")) << VisibleWindowNames(d, scratch);
    std::this_thread::sleep_for(500ms);
    XDoTool(d, {"windowraise", options.id});
    ASSERT_TRUE(CloseOptionsDialog(d, options));
    ASSERT_TRUE(XDoTool(d, {"mousemove", "700", "880"}));
    const Picture map = SettledScreenshot(d, scratch / "trace.ppm");
    ASSERT_TRUE(map.Valid());

    // "Save Trace" again: the day's file is there, the next number is proposed.
    options = onPage();
    ASSERT_FALSE(options.id.empty()) << Output();
    std::this_thread::sleep_for(500ms);
    ASSERT_TRUE(press(options, 361, "Load a file")) << VisibleWindowNames(d, scratch);
    std::this_thread::sleep_for(500ms);
    XDoTool(d, {"windowraise", options.id});
    ASSERT_TRUE(CloseOptionsDialog(d, options));
    ASSERT_EQ(Terminate(pid), 0) << Output();

    // The view the program ended with (the one it fitted to the trace):
    // the trace in orange on each of its legs, where the view puts them.
    const std::string config = ReadFile(data_ / "Config" / "Config.ini");
    const View view{Number(IniValue(config, "Map", "Zoom")), Number(IniValue(config, "Map", "TransX")),
                    Number(IniValue(config, "Map", "TransY"))};
    ASSERT_FALSE(std::isnan(view.zoom + view.transX + view.transY)) << config;
    const auto x = [&](double lon) { return 100 + int(std::lround(lon * view.zoom + view.transX)); };
    const auto y = [&](double lat) {
        const double mercator = std::log(std::tan(std::numbers::pi / 4 + lat * std::numbers::pi / 360)) * 180 /
                                std::numbers::pi;
        return 60 + int(std::lround(view.transY - mercator * view.zoom));
    };
    EXPECT_GT(x(given[3].lon) - x(given[0].lon), 500) << "the view is not fitted to the trace";
    for (std::size_t i = 0; i + 1 < given.size(); ++i) {
        const int x0 = x(given[i].lon), y0 = y(given[i].lat), x1 = x(given[i + 1].lon), y1 = y(given[i + 1].lat);
        ASSERT_TRUE(x0 > 100 && x0 < 1300 && y0 > 60 && y0 < 860) << "point " << i << " off the map";
        int seen = 0;
        for (int k = 1; k < 10; ++k) {
            const int px = x0 + (x1 - x0) * k / 10, py = y0 + (y1 - y0) * k / 10;
            seen += Count(map, px - 3, py - 3, px + 4, py + 4, TraceOrange) > 0;
        }
        EXPECT_GE(seen, 7) << "leg " << i << " of the trace";
    }

    // The second file: the trace's points as read, its route named after it.
    const auto saved = traces / (stem + " - 1.gpx");
    ASSERT_TRUE(std::filesystem::exists(saved)) << Output();
    const auto points = gpxtools::OgrPoints(saved, "route_points");
    ASSERT_EQ(points.size(), given.size()) << ReadFile(saved);
    for (std::size_t i = 0; i < given.size(); ++i) {
        EXPECT_NEAR(points[i].lon, given[i].lon, 1e-6) << i;
        EXPECT_NEAR(points[i].lat, given[i].lat, 1e-6) << i;
    }
    const auto listing = gpxtools::RunTool("ogrinfo -ro -al -q " + gpxtools::Q(saved) + " routes").text;
    EXPECT_NE(listing.find("name (String) = " + stem + " - 1"), std::string::npos) << listing;
}

} // namespace
