// The route and the measuring line in the running program: a route of three
// points read from Route.gpx, and a measuring line of three clicks after
// "Measure a distance" from the map's menu. With the pointer on the first leg
// of either, the box beside it gives the total, the leg's length and the
// bearing from the pointer to the leg's end, each as GeodSolve gives them on
// the sphere of 6378137 m.
#include "ProgramRunFixture.h"
#include "ScreenText.h"

#include "support/ShellCommand.h"

#include <array>
#include <regex>
#include <sstream>

namespace {

using namespace programrun;
using namespace std::chrono_literals;

struct Inverse {
    double azimuth = 0, metres = 0;
};

// GeodSolve's inverse problem on the sphere; the azimuth in 0 to 360.
std::optional<Inverse> SphereInverse(double lat1, double lon1, double lat2, double lon2)
{
    std::ostringstream in;
    in.precision(12);
    in << lat1 << " " << lon1 << " " << lat2 << " " << lon2 << "\n";
    const auto out = CommandOutputWithInput("GeodSolve -i -e 6378137 0 -p 6", in.str());
    if (!out)
        return std::nullopt;
    Inverse r;
    double back = 0;
    if (!(std::istringstream(*out) >> r.azimuth >> back >> r.metres))
        return std::nullopt;
    if (r.azimuth < 0)
        r.azimuth += 360;
    return r;
}

// Three points in client pixels.
using Line3 = std::array<std::array<int, 2>, 3>;

struct Hover {
    std::string total, segment;
    double totalPlaces, legPlaces;
};

// The box beside the pointer at (hx, hy) on the first leg of `line`, read
// against GeodSolve.
void ExpectLegBox(const Picture& shot, const std::filesystem::path& scratch, const View& view, const Line3& line,
                  int hx, int hy, const Hover& form)
{
    const std::string text =
        OneLine(ReadScreenText(shot, 100 + hx, 60 + hy + 10, 230, 50, scratch, "--psm 6", 3, true));
    const auto at = [&](int k) { return std::pair{view.Lat(line[k][1]), view.Lon(line[k][0])}; };
    const auto [lat0, lon0] = at(0);
    const auto [lat1, lon1] = at(1);
    const auto [lat2, lon2] = at(2);
    const auto leg1 = SphereInverse(lat0, lon0, lat1, lon1);
    const auto leg2 = SphereInverse(lat1, lon1, lat2, lon2);
    const auto ahead = SphereInverse(view.Lat(hy), view.Lon(hx), lat1, lon1);
    ASSERT_TRUE(leg1 && leg2 && ahead);
    std::smatch total, segment;
    ASSERT_TRUE(std::regex_search(text, total, std::regex(form.total + R"(:\s*([0-9]+\.[0-9]+))"))) << text;
    ASSERT_TRUE(std::regex_search(text, segment,
                                  std::regex(form.segment + R"(\s*1:\s*([0-9]+\.[0-9]+)\s*\S+\s*-\s*([0-9]+\.[0-9]))")))
        << text;
    EXPECT_NEAR(std::stod(total[1]), (leg1->metres + leg2->metres) / 1852, form.totalPlaces) << text;
    EXPECT_NEAR(std::stod(segment[1]), leg1->metres / 1852, form.legPlaces) << text;
    EXPECT_NEAR(std::stod(segment[2]), ahead->azimuth, 0.11) << text;
}

TEST_F(ProgramRun, TheRouteAndTheMeasuringLineGiveTheLengthsAndBearingsOfGeodSolve)
{
    if (!ToolExists("xdotool") || !ToolExists("tesseract") || !ToolExists("GeodSolve"))
        GTEST_SKIP() << "xdotool, tesseract or GeodSolve is not installed";
    const View view{2000, 8600, 110200};
    ProvideBorderlessRun(view.zoom, view.transX, view.transY, "[Toolbars]\nAlwaysVisible=0\n");
    const Line3 route = {{{200, 120}, {1000, 170}, {1000, 420}}};
    {
        std::ofstream gpx(data_ / "Config" / "Route.gpx");
        gpx.precision(10);
        gpx << "<?xml version=\"1.0\"?>\n<gpx version=\"1.1\" creator=\"test\"><rte>";
        for (const auto& p : route)
            gpx << "<rtept lat=\"" << view.Lat(p[1]) << "\" lon=\"" << view.Lon(p[0]) << "\"/>";
        gpx << "</rte></gpx>\n";
    }
    const pid_t pid = StartToLoop();
    ASSERT_GT(pid, 0) << Output();
    const std::string& d = display_.Name();
    const ClientPointer pointer{d};

    // "Measure a distance": the map menu's seventh line with a route.
    const Line3 measure = {{{300, 700}, {1100, 650}, {1100, 300}}};
    ASSERT_TRUE(pointer.Choose(300, 700, 7));
    for (const auto& p : measure) {
        ASSERT_TRUE(pointer.Click(p[0], p[1]));
    }
    ASSERT_TRUE(XDoTool(d, {"key", "Escape"}));
    std::this_thread::sleep_for(300ms);

    // Halfway along each first leg.
    ASSERT_TRUE(pointer.Move(700, 675));
    const Picture onMeasure = SettledScreenshot(d, home_.path() / "measure.ppm");
    ASSERT_TRUE(onMeasure.Valid());
    ExpectLegBox(onMeasure, home_.path(), view, measure, 700, 675, {"Distance", "Segment", 0.051, 0.0051});
    ASSERT_TRUE(pointer.Move(600, 145));
    const Picture onRoute = SettledScreenshot(d, home_.path() / "route.ppm");
    ASSERT_TRUE(onRoute.Valid());
    ExpectLegBox(onRoute, home_.path(), view, route, 600, 145, {"Route", "Segment", 0.051, 0.051});

    ASSERT_EQ(Terminate(pid), 0) << Output();
}

} // namespace
