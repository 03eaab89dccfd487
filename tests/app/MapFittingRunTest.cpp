// F3 in the running program fits the user's route into the window: a route
// whose points lie on both sides of 180 degrees is shown whole, across it.
#include "ProgramRunFixture.h"
#include "support/ShellCommand.h"

#include "core/Viewport.h"

#include <fstream>

namespace {

using namespace programrun;
using namespace std::chrono_literals;

// Writes a four-point route into the data folder, starts the program, presses F3 once the picture
// has settled, and ends the program so that it saves its view. The fit is judged from the saved
// Zoom and TransX; the screenshots serve to tell when the view has changed.
TEST_F(ProgramRun, F3ShowsARouteAcross180Whole)
{
    if (!ToolExists("xdotool"))
        GTEST_SKIP() << "xdotool is not installed";
    ProvideLaterRun(ToolbarRunKeys(40, 600 + 3.0 * 40, 400 + MercatorY(48.0) * 40));
    const std::pair<double, double> points[] = {{0.0, 170.0}, {1.0, 175.0}, {2.0, -175.0}, {3.0, -170.0}};
    {
        // The braces close the stream, so the whole file is on disk before the program starts and
        // reads it.
        std::ofstream gpx(data_ / "Config" / "Route.gpx");
        gpx << "<?xml version=\"1.0\"?>\n<gpx version=\"1.1\" creator=\"test\" "
               "xmlns=\"http://www.topografix.com/GPX/1/1\"><rte><name>r</name>";
        for (const auto& [lat, lon] : points)
            gpx << "<rtept lat=\"" << lat << "\" lon=\"" << lon << "\"/>";
        gpx << "</rte></gpx>\n";
    }
    const pid_t pid = StartToLoop();
    ASSERT_GT(pid, 0) << Output();
    const std::string& d = display_.Name();
    ASSERT_TRUE(XDoTool(d, {"mousemove", std::to_string(100 + 700), std::to_string(60 + 450)}));
    const Picture before = SettledScreenshot(d, home_.path() / "before.ppm");
    ASSERT_TRUE(XDoTool(d, {"key", "F3"}));
    SettledScreenshotWhen(d, home_.path() / "after.ppm", [&](const Picture& shot) { return shot.rgb != before.rgb; }, 15);
    ASSERT_EQ(Terminate(pid), 0) << Output();

    // Every point within the window's 1200 DIPs, the route some 20 degrees
    // across.
    const std::string saved = ReadFile(data_ / "Config" / "Config.ini");
    const double zoom = std::stod(IniValue(saved, "Map", "Zoom")), transX = std::stod(IniValue(saved, "Map", "TransX"));
    double least = 1e9, most = -1e9;
    for (const auto& [lat, lon] : points) {
        double x = lon * zoom + transX;
        // A longitude recurs every 360 * zoom, so each x is shifted to its copy inside the window.
        // With zoom 50 and TransX -8400, longitude 170 gives 100, while -170 gives -16900, then
        // 1100 after one turn: 1000 / 50 is 20 degrees. A point with no copy in the window ends
        // below zero.
        while (x < 0)
            x += 360 * zoom;
        while (x > 1200)
            x -= 360 * zoom;
        EXPECT_GE(x, 0) << lon;
        least = std::min(least, x);
        most = std::max(most, x);
    }
    EXPECT_NEAR((most - least) / zoom, 20, 1e-3) << "the route is drawn the long way round";
    EXPECT_GT(least, 0);
    EXPECT_LT(most, 1200);
}

} // namespace
