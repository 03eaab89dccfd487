// The mouse's geometry against outside tools: the pointer's inverse
// Mercator against PROJ, the route edit limits against GeographicLib's
// GeodSolve on the sphere the program uses, and the tile counts of the
// request zone against EPSG:3857 coordinates from PROJ.
#include "MapMouseFixture.h"

#include "app/MapPicking.h"
#include "app/PointerPosition.h"
#include "core/NavMath.h"
#include "support/ShellCommand.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace {

std::vector<double> Numbers(const std::string& line)
{
    std::istringstream in(line);
    std::vector<double> values;
    for (double v; in >> v;)
        values.push_back(v);
    return values;
}

// One output line of numbers per input line; empty when the tool is missing.
std::vector<std::vector<double>> RunTool(const std::string& command, const std::string& input)
{
    std::vector<std::vector<double>> rows;
    const std::string tool = command.substr(0, command.find(' '));
    if (!ToolExists(tool))
        return rows;
    const auto out = CommandOutputWithInput(command, input);
    if (!out)
        return rows;
    for (const std::string& line : SplitLines(*out))
        if (!line.empty())
            rows.push_back(Numbers(line));
    return rows;
}

TEST_F(MapMouseTest, PointerPositionIsPROJsInverseMercator)
{
    DpiScale = {1.25f, 1.25f};
    struct View {
        double zoom, transX, transY;
    };
    struct Pointer {
        int x, y;
    };
    const View views[] = {{1000, 700, 5200}, {37.5, -6000, 2900.25}, {120000, -532100.5, 6400123.75}};
    const Pointer pointers[] = {{0, 0}, {997, 623}, {1499, 1}, {3, 1124}};
    std::string input;
    std::vector<MousePosition> ours;
    for (const View& v : views)
        for (const Pointer& p : pointers) {
            MainViewport.Zoom = v.zoom;
            MainViewport.TransX = v.transX;
            MainViewport.TransY = v.transY;
            ReadPointer(p.x, p.y);
            ours.push_back(MouseGeoPosition);
            EXPECT_EQ(MouseGeoPosition.x, int(p.x / 1.25)) << p.x;
            EXPECT_EQ(MouseGeoPosition.y, int(p.y / 1.25)) << p.y;
            // Mercator on the unit sphere: x = lon in radians, y = ln(tan(pi/4 + lat/2)).
            const double lonDegrees = (p.x / 1.25 - v.transX) / v.zoom;
            const double mercatorDegrees = -(p.y / 1.25 - v.transY) / v.zoom;
            char line[128];
            std::snprintf(line, sizeof line, "%.12f %.12f\n", lonDegrees * nav::Pi / 180.0,
                          mercatorDegrees * nav::Pi / 180.0);
            input += line;
        }
    const auto rows = RunTool("proj -I +proj=merc +R=1 -f %.9f", input);
    if (rows.empty())
        GTEST_SKIP() << "proj is not installed";
    ASSERT_EQ(rows.size(), ours.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        ASSERT_EQ(rows[i].size(), 2u) << i;
        EXPECT_NEAR(ours[i].lon, rows[i][0], 2e-4) << i;  // PROJ folds into -180..180 too
        EXPECT_NEAR(ours[i].lat, rows[i][1], 1e-4) << i;
        EXPECT_GE(ours[i].lon, -180.0f);
        EXPECT_LE(ours[i].lon, 180.0f);
    }
}

TEST_F(MapMouseTest, RouteLimitsDecideAsGeodSolveMeasuresNearThem)
{
    // Points along the meridian 5 E, metres north of 45 N on the sphere of radius 6378137.
    auto north = [](double metres) { return LonLat{5.0f, float(45.0 + metres / nav::EarthRadius * 180.0 / nav::Pi)}; };
    struct Case {
        double before, dragged, after;  // positions of points s - 1, s (p) and s + 1, metres
        float minNm, maxNm;
    };
    const Case cases[] = {
        {0, 924, 5000, 0.5f, 5000}, {0, 928, 5000, 0.5f, 5000},   // the leg before at MinLength (926 m)
        {0, 3000, 3924, 0.5f, 5000}, {0, 3000, 3928, 0.5f, 5000}, // the leg after
        {0, 1850, 3000, 0.5f, 1.0f}, {0, 1854, 3000, 0.5f, 1.0f}, // MaxLength 1 NM
        {0, 2000, 3851, 0.5f, 1.0f}, {0, 2000, 3855, 0.5f, 1.0f},
    };
    std::string input;
    for (const Case& c : cases)
        for (auto [a, b] : {std::pair{c.before, c.dragged}, std::pair{c.dragged, c.after}}) {
            const LonLat p = north(a), q = north(b);
            char line[128];
            std::snprintf(line, sizeof line, "%.10f %.10f %.10f %.10f\n", p.lat, p.lon, q.lat, q.lon);
            input += line;
        }
    const auto rows = RunTool("GeodSolve -i -e 6378137 0 -p 6", input);
    if (rows.empty())
        GTEST_SKIP() << "GeodSolve is not installed";
    ASSERT_EQ(rows.size(), 2 * std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        const double lo = c.minNm * 1852.0, hi = c.maxNm * 1852.0;
        const double legBefore = rows[2 * i][2], legAfter = rows[2 * i + 1][2];
        const bool oracle = lo < legBefore && legBefore < hi && lo < legAfter && legAfter < hi;
        const std::vector<LonLat> points = {north(c.before), north(c.before + 100), north(c.after)};
        EXPECT_EQ(RouteDragAllowed(points, 1, north(c.dragged), c.minNm, c.maxNm), oracle)
            << i << ": " << legBefore << " " << legAfter;
        // A click of route drawing after point s - 1 uses the first of them.
        EXPECT_EQ(RouteAppendAllowed({north(c.before)}, north(c.dragged), c.minNm), legBefore > lo) << i;
    }
    // A one-point route stands at 3704 m (2 NM) from its missing neighbour.
    const std::vector<LonLat> one = {north(0)};
    EXPECT_TRUE(RouteDragAllowed(one, 0, north(10), 1.99f, 2.01f));
    EXPECT_FALSE(RouteDragAllowed(one, 0, north(10), 2.01f, 3.0f));
    EXPECT_FALSE(RouteDragAllowed(one, 0, north(10), 1.0f, 1.99f));
}

TEST_F(MapMouseTest, TileCountsMatchEpsg3857CoordinatesFromPROJ)
{
    struct Zone {
        LonLat northWest, southEast;
    };
    const Zone zones[] = {
        {{-6.3f, 51.2f}, {2.9f, 43.1f}},     // the Bay of Biscay
        {{170.4f, 12.3f}, {-168.7f, -9.8f}}, // across 180 degrees
        {{-179.6f, 60.5f}, {179.2f, 55.1f}}, // nearly the whole way round
    };
    std::string input;
    for (const Zone& z : zones)
        for (LonLat p : {z.northWest, z.southEast}) {
            char line[96];
            std::snprintf(line, sizeof line, "%.6f %.6f\n", p.lat, p.lon);
            input += line;
        }
    const auto rows = RunTool("cs2cs -f %.6f EPSG:4326 EPSG:3857", input);
    if (rows.empty())
        GTEST_SKIP() << "cs2cs is not installed";
    ASSERT_EQ(rows.size(), 2 * std::size(zones));
    const double half = 20037508.342789244;  // pi R of the web Mercator sphere
    for (std::size_t i = 0; i < std::size(zones); ++i) {
        AreaBox[0] = zones[i].northWest;
        AreaBox[1] = zones[i].southEast;
        for (int z : {3, 8, 12}) {
            auto column = [&](double x) { return long(std::floor((x + half) / (2 * half) * std::ldexp(1.0, z))); };
            auto row = [&](double y) { return long(std::floor((half - y) / (2 * half) * std::ldexp(1.0, z))); };
            const long x1 = column(rows[2 * i][0]), x2 = column(rows[2 * i + 1][0]);
            const long y1 = row(rows[2 * i][1]), y2 = row(rows[2 * i + 1][1]);
            const long columns = x2 >= x1 ? x2 - x1 + 1 : (std::lround(std::ldexp(1.0, z)) - x1) + (x2 + 1);
            TileZoomFrom = TileZoomTo = z;
            int tiles = 0;
            std::string text;
            EstimateTileDownloadSize(tiles, text);
            EXPECT_EQ(tiles, (y2 - y1 + 1) * columns) << "zone " << i << " level " << z;
        }
    }
    TileZoomFrom = 3;
    TileZoomTo = 17;
}

} // namespace

namespace {

// The shipped clicks are what their generator writes.
TEST(ClickSound, TheShippedWavesAreTheGeneratorsOutput)
{
    TempHome home;
    const std::filesystem::path source = CORVANE_SOURCE_DIR;
    const std::string command = "/usr/bin/python3 '" + (source / "scripts" / "sounds" / "make_sounds.py").string() + "' '" +
                                home.path().string() + "'";
    int status = -1;
    CommandOutput(command, &status);
    ASSERT_EQ(status, 0);
    auto bytes = [](const std::filesystem::path& p) {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    for (const char* name : {"Wave500.wav", "Wave503.wav"}) {
        const std::string made = bytes(home.path() / name);
        ASSERT_GT(made.size(), 44u) << name;
        EXPECT_EQ(made.substr(0, 4), "RIFF");
        EXPECT_EQ(made, bytes(source / "Data" / "Sounds" / name)) << name;
    }
}

} // namespace
