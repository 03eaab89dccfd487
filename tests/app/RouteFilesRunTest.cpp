// The route menu of the running program, driven by xdotool: "Avoid land"
// clears a route drawn across Finistère of land, and "Export the route"
// writes it as GPX through the file box; and "Load..." of the route page
// imports a route that ogr2ogr wrote.
#include "FileBoxRun.h"
#include "ProgramRunFixture.h"
#include "support/GpxTools.h"
#include "support/ShellCommand.h"

#include <cmath>
#include <numbers>
#include <regex>

namespace {

using namespace programrun;

// The view: 300 pixels a degree, longitude -4.3 at x = 510, latitude 48.3
// at y = 400 (client DIPs of the 1200 x 800 window at 100, 60).
constexpr double Zoom = 300, TransX = 1800, TransY = 16992.539217033456;

double Y(double lat)
{
    return TransY - Zoom * std::log(std::tan(std::numbers::pi / 4 + lat * std::numbers::pi / 360)) * 180 / std::numbers::pi;
}

std::vector<std::pair<double, double>> RoutePoints(const std::string& gpx)
{
    std::vector<std::pair<double, double>> found;
    const std::regex re(R"re(lat="([-0-9.]+)" lon="([-0-9.]+)")re");
    for (auto it = std::sregex_iterator(gpx.begin(), gpx.end(), re); it != std::sregex_iterator(); ++it)
        found.emplace_back(std::stod((*it)[2]), std::stod((*it)[1]));  // lon, lat
    return found;
}

} // namespace

TEST_F(ProgramRun, TheRouteMenuAvoidsLandAndExportsTheRoute)
{
    if (!ToolExists("xdotool"))
        GTEST_SKIP() << "xdotool is not installed";
    ProvideBorderlessRun(Zoom, TransX, TransY);
    std::ofstream(data_ / "Config" / "Route.gpx")
        << "<?xml version=\"1.0\"?>\n<gpx version=\"1.1\" creator=\"test\"><rte>"
        << "<rtept lat=\"47.6\" lon=\"-4.3\"/><rtept lat=\"49.0\" lon=\"-4.3\"/></rte></gpx>\n";
    const pid_t pid = StartToLoop();
    ASSERT_GT(pid, 0) << Output();
    const std::string& d = display_.Name();
    const ClientPointer pointer{d};
    // The leg's menu: its title, "Insert a point", then (past the
    // separator) "Reverse the route" and "Avoid land".
    const int legY = int((Y(47.6) + Y(49.0)) / 2);
    ASSERT_TRUE(pointer.Move(600, 600));
    const Picture before = SettledScreenshot(d, home_.path() / "before.ppm");
    ASSERT_TRUE(pointer.Choose(510, legY, 4));
    std::this_thread::sleep_for(1000ms);
    ASSERT_TRUE(pointer.Move(600, 600));
    const Picture after = SettledScreenshot(d, home_.path() / "after.ppm");
    ASSERT_TRUE(before.Valid() && after.Valid());
    // The straight leg over the land is gone, a detour at sea drawn.
    EXPECT_GT(Differing(before, after, 100 + 200, 60 + int(Y(48.9)), 100 + 800, 60 + int(Y(47.7))), 200);

    // "Export the route", the tenth item of the first point's menu, into a
    // file box answered by typing a name without extension.
    const std::filesystem::path exported = home_.path() / "passage";
    ASSERT_TRUE(pointer.Choose(510, int(Y(47.6)), 10));
    const WindowBox box = FindWindow(d, "Export the route", home_.path());
    const std::filesystem::path file = exported.string() + ".gpx";
    if (!box.id.empty()) {
        std::this_thread::sleep_for(1000ms);
        XDoTool(d, {"windowfocus", "--sync", box.id});
        ASSERT_TRUE(XDoTool(d, {"key", "ctrl+a"}));
        ASSERT_TRUE(XDoTool(d, {"type", "--delay", "20", exported.string()}));
        std::this_thread::sleep_for(500ms);
        ASSERT_TRUE(XDoTool(d, {"key", "Return"}));
        for (int i = 0; i < 100 && !std::filesystem::exists(file); ++i)
            std::this_thread::sleep_for(100ms);
        std::this_thread::sleep_for(500ms);
    }

    ASSERT_TRUE(pointer.Click(1180, 13));  // the close button
    const int code = WaitFor(pid, 20000ms);
    Stop(pid);
    ASSERT_EQ(code, 0) << ReadFile(home_.path() / "output.txt");

    const auto route = RoutePoints(ReadFile(data_ / "Config" / "Route.gpx"));
    ASSERT_GE(route.size(), 3u) << ReadFile(data_ / "Config" / "Route.gpx");
    EXPECT_NEAR(route.front().first, -4.3, 1e-5);
    EXPECT_NEAR(route.front().second, 47.6, 1e-5);
    EXPECT_NEAR(route.back().second, 49.0, 1e-5);
    // Round the headland to the west.
    double west = 0;
    for (const auto& p : route) west = std::min(west, p.first);
    EXPECT_LT(west, -4.8);

    ASSERT_FALSE(box.id.empty()) << "no file box";
    ASSERT_TRUE(std::filesystem::exists(file)) << ReadFile(home_.path() / "output.txt");
    const auto babel = gpxtools::BabelPoints("gpx", file, "-x transform,wpt=rte");
    ASSERT_EQ(babel.size(), route.size());
    EXPECT_NEAR(babel[1].lon, route[1].first, 1e-5);
    EXPECT_NE(ReadFile(file).find("<name>passage</name>"), std::string::npos);
}

// A route ogr2ogr wrote, imported through the route page's "Load..." and its
// file box: Route.gpx then holds its points, as ogrinfo reads both files.
TEST_F(ProgramRun, ARouteThatOgr2ogrWroteIsImportedIntoTheRouteFile)
{
    if (!ToolExists("xdotool") || !ToolExists("ogr2ogr"))
        GTEST_SKIP() << "xdotool or ogr2ogr is not installed";
    ProvideBorderlessRun(2000, 8600, 110200);
    std::filesystem::create_directories(data_ / "Routes");
    const std::filesystem::path csv = home_.path() / "leg.csv", file = data_ / "Routes" / "Passage.gpx";
    std::ofstream(csv) << "name,WKT\nLeg,\"LINESTRING (-4.2 48.05,-3.9 48.0,-3.8 47.9)\"\n";
    ASSERT_EQ(gpxtools::RunTool("ogr2ogr -f GPX -nlt LINESTRING -lco FORCE_GPX_ROUTE=YES -oo GEOM_POSSIBLE_NAMES=WKT " +
                                gpxtools::Q(file) + " " + gpxtools::Q(csv))
                  .status,
              0);
    const auto written = gpxtools::OgrPoints(file, "route_points");
    ASSERT_EQ(written.size(), 3u);
    const pid_t pid = StartToLoop();
    ASSERT_GT(pid, 0) << Output();
    const std::string& d = display_.Name();

    const WindowBox options = OptionsFromMap(d, home_.path());
    ASSERT_FALSE(options.id.empty()) << "no options dialog\n" << Output();
    ASSERT_TRUE(XDoTool(d, OptionsDialogPoint(options, 39, 120)));  // the Route picture
    ASSERT_TRUE(XDoTool(d, {"click", "1"}));
    std::this_thread::sleep_for(800ms);
    ASSERT_TRUE(XDoTool(d, OptionsDialogPoint(options, 112, 41)));  // "Load..."
    ASSERT_TRUE(XDoTool(d, {"click", "1"}));
    const WindowBox box = FindWindow(d, "Import a route", home_.path());
    ASSERT_FALSE(box.id.empty()) << "no file box\n" << Output();
    std::this_thread::sleep_for(1000ms);  // the box takes the keys once it is drawn
    ASSERT_TRUE(XDoTool(d, {"type", "--delay", "20", "Passage.gpx"}));  // the box opens in Routes
    ASSERT_TRUE(ConfirmBox(d, "Import a route", home_.path()));
    std::this_thread::sleep_for(800ms);

    const auto route = gpxtools::OgrPoints(data_ / "Config" / "Route.gpx", "route_points");
    ASSERT_EQ(route.size(), written.size()) << ReadFile(data_ / "Config" / "Route.gpx");
    for (size_t i = 0; i < route.size(); ++i) {
        EXPECT_NEAR(route[i].lon, written[i].lon, 1e-6) << i;
        EXPECT_NEAR(route[i].lat, written[i].lat, 1e-6) << i;
    }
    ASSERT_TRUE(XDoTool(d, OptionsDialogPoint(options, 534, 294)));  // Close
    ASSERT_TRUE(XDoTool(d, {"click", "1"}));
    std::this_thread::sleep_for(300ms);
    ASSERT_EQ(Terminate(pid), 0) << Output();
}
