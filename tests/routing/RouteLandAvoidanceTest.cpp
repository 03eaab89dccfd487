// Clearing a route of land across Brittany's western headland with the
// shipped coarse and low coastlines; every final leg checked against the
// GSHHG shore lines by GEOS (through Python's OGR), every point by GMT.
#include "charts/CoastlineReader.h"
#include "core/RoutingConfig.h"
#include "navobjects/Route.h"
#include "routing/RouteLandAvoidance.h"
#include "support/ShellCommand.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

bool Same(LonLat a, LonLat b) { return a.lon == b.lon && a.lat == b.lat; }

bool HaveTools() { return ToolExists("gmt") && ToolExists("/usr/bin/python3"); }

std::string PointsText(const std::vector<LonLat>& points)
{
    std::ostringstream out;
    out.precision(9);
    for (const LonLat& p : points) out << p.lon << "\t" << p.lat << "\n";
    return out.str();
}

// Points that GMT puts on land (level 1 of the resolution).
int PointsOnLand(const TempFolder& dir, char resolution, const std::vector<LonLat>& points)
{
    dir.Write("points.txt", PointsText(points));
    const std::string out = CommandOutput("cd '" + dir.path().string() + "' && gmt select points.txt -fg -D" +
                                          resolution + " -A0/1/1 -Ns/k 2>/dev/null");
    return int(SplitLines(out).size());
}

// Legs that cross the GSHHG shores of the region, by GEOS.
int LegsCrossingShore(const TempFolder& dir, char resolution, const std::vector<LonLat>& points)
{
    const std::string dump = "cd '" + dir.path().string() + "' && gmt coast -M -W -D" + resolution +
                             " -A0/1/1 -R-10/2/44/52 > shores.gmt 2>/dev/null";
    if (std::system(dump.c_str()) != 0) return -1;
    dir.Write("route.txt", PointsText(points));
    const std::string script =
        "from osgeo import ogr\n"
        "import sys\n"
        "shore = ogr.Geometry(ogr.wkbMultiLineString)\n"
        "line = None\n"
        "for text in open(sys.argv[1] + '/shores.gmt'):\n"
        "    if text.startswith('>') or text.startswith('#'):\n"
        "        if line is not None and line.GetPointCount() > 1: shore.AddGeometry(line)\n"
        "        line = ogr.Geometry(ogr.wkbLineString)\n"
        "        continue\n"
        "    x, y = map(float, text.split()[:2])\n"
        "    line.AddPoint_2D(x, y)\n"
        "if line is not None and line.GetPointCount() > 1: shore.AddGeometry(line)\n"
        "pts = [tuple(map(float, l.split())) for l in open(sys.argv[1] + '/route.txt')]\n"
        "n = 0\n"
        "for a, b in zip(pts, pts[1:]):\n"
        "    leg = ogr.Geometry(ogr.wkbLineString)\n"
        "    leg.AddPoint_2D(*a)\n"
        "    leg.AddPoint_2D(*b)\n"
        "    n += leg.Intersects(shore)\n"
        "print(n)\n";
    const auto out = CommandOutputWithInput("/usr/bin/python3 - '" + dir.path().string() + "'", script);
    return out && !out->empty() ? std::stoi(*out) : -1;
}

} // namespace

TEST(RouteLandAvoidance, ClearsARouteAcrossTheHeadland)
{
    if (!HaveTools()) GTEST_SKIP() << "gmt or python3 missing";
    const struct {
        int level;
        char letter;
    } levels[] = {{0, 'c'}, {1, 'l'}};
    for (const auto& l : levels) {
        CoastlineReader coast;
        coast.Init(std::filesystem::path(CORVANE_SOURCE_DIR) / "Data" / "Gshhs", {});
        coast.SetResolution(l.level);
        ASSERT_TRUE(coast.HasFile());
        RoutingConfig config;
        Route route;
        // From the Bay of Biscay to the Channel, straight over Finistère.
        const LonLat start{-4.3f, 47.3f}, end{-4.3f, 49.3f};
        route.Points = {start, end};
        route.ComputeLegs(config, coast);
        ASSERT_TRUE(coast.CrossesLeg(start, end));
        int redraws = 0;
        AvoidLandRunning = true;
        const bool cleared = AvoidLandOnRoute(route, config, coast, [&] { ++redraws; });
        EXPECT_TRUE(cleared) << l.letter;
        EXPECT_FALSE(AvoidLandRunning);
        EXPECT_GT(redraws, 0);
        ASSERT_GE(route.Points.size(), 3u);
        EXPECT_TRUE(Same(route.Points.front(), start));
        EXPECT_TRUE(Same(route.Points.back(), end));
        for (std::size_t j = 0; j + 1 < route.Points.size(); ++j)
            EXPECT_FALSE(coast.CrossesLeg(route.Points[j], route.Points[j + 1])) << l.letter << " leg " << j;
        TempFolder dir("avoid");
        // The oracles see the land the route started across.
        ASSERT_EQ(LegsCrossingShore(dir, l.letter, {start, end}), 1);
        ASSERT_EQ(PointsOnLand(dir, l.letter, {start, {-3.0f, 48.2f}, end}), 1);
        EXPECT_EQ(LegsCrossingShore(dir, l.letter, route.Points), 0) << PointsText(route.Points);
        EXPECT_EQ(PointsOnLand(dir, l.letter, route.Points), 0) << PointsText(route.Points);
        EXPECT_EQ(route.LegDistances.size(), route.Points.size() - 1);
    }
}

TEST(RouteLandAvoidance, AStopLeavesTheEndsAndWarnsWhileLandRemains)
{
    CoastlineReader coast;
    coast.Init(std::filesystem::path(CORVANE_SOURCE_DIR) / "Data" / "Gshhs", {});
    coast.SetResolution(0);
    RoutingConfig config;
    Route route;
    const LonLat start{-4.3f, 47.3f}, end{-4.3f, 49.3f};
    route.Points = {start, end};
    route.ComputeLegs(config, coast);
    // The watcher's Escape, at the first redraw: the detour search ends at
    // once and no further cycle starts.
    AvoidLandRunning = true;
    const bool cleared = AvoidLandOnRoute(route, config, coast, [] { AvoidLandRunning = false; });
    EXPECT_FALSE(AvoidLandRunning);
    EXPECT_TRUE(Same(route.Points.front(), start));
    EXPECT_TRUE(Same(route.Points.back(), end));
    bool land = false;
    for (std::size_t j = 0; j + 1 < route.Points.size(); ++j) land |= coast.CrossesLeg(route.Points[j], route.Points[j + 1]);
    EXPECT_EQ(cleared, !land);
    EXPECT_FALSE(cleared);

    // A route at sea keeps its ends, loses the points its neighbours see
    // past, and a single point is left alone.
    route.Points = {{-6, 46}, {-6.5f, 46.5f}, {-7, 47}};
    AvoidLandRunning = true;
    EXPECT_TRUE(AvoidLandOnRoute(route, config, coast, {}));
    ASSERT_EQ(route.Points.size(), 2u);
    EXPECT_TRUE(Same(route.Points[1], {-7, 47}));
    route.Points = {{-4, 48}};
    AvoidLandRunning = true;
    EXPECT_TRUE(AvoidLandOnRoute(route, config, coast, {}));
    EXPECT_EQ(route.Points.size(), 1u);
}
