// The tidal-current atlases: the table slots and coefficients, the SHOM
// port lines and positions, the grid atlas against its own nodes at the
// tide of the reference ports, and the mesh search against CGAL's locate
// on a Delaunay triangulation of synthetic nodes.
#include "fixtures/CurrentAtlasFixtures.h"
#include "support/TempFolder.h"

#include "core/Bearings.h"
#include "core/NavMath.h"
#include "tides/TideStationList.h"
#include "weather/CurrentAtlasFiles.h"
#include "weather/CurrentField.h"
#include "weather/CurrentSource.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <random>

namespace {

const TideStationList& Ports() { return fixtures::TimetabledPorts(); }

// Atlas files name their ports in text while nodes carry an index, and this map links the two. If
// two stations shared a name, the later one's index would win.
CurrentPortMap PortMap()
{
    CurrentPortMap map;
    for (const TideStation& s : Ports().Stations)
        map[s.Name] = s.Index;
    return map;
}

// Noon on 5 March 2027. It has to lie well inside the ports' timetable, since the atlases give no
// current near or beyond its ends.
const double kMarch2027 = DayCountFromFields(5, 3, 2027, 12, 0, 0, 0);

// Takes the tide at the node's own port and reads the node's tables with AtlasTableValue, which
// has its own test. The atlas tests that use it therefore check the choice and blending of nodes,
// not the table arithmetic. The node must have a valid port index.
CurrentVector Expected(const CurrentAtlasPoint& node, double time)
{
    const TideHour h = Ports().TideHourAt(node.PortIndex, time);
    return AtlasTableValue(node, float(h.HoursFromHighWater), float(h.Coefficient));
}

}  // namespace

TEST(CurrentAtlas, TableSlotsWrapFromSixHoursAfterToSixBefore)
{
    struct Case {
        float hours;
        int first, second;
        float fraction;
    };
    // Slot 6 is the hour of the tide itself, so the first slot is the hours cut towards zero plus
    // 6: 2.25 gives 8, then 9 with weight 0.25. Negative hours step downwards, so -0.25 gives 6,
    // then 5. Past either end the partner is the opposite end of the table, as 6.2 pairs 12 with
    // 0.
    const Case cases[] = {
        {2.25f, 8, 9, 0.25f}, {-0.25f, 6, 5, 0.25f}, {0.0f, 6, 5, 0.0f},
        {-6.5f, 0, 12, 0.5f}, {6.2f, 12, 0, 0.2f},   {6.4f, 12, 0, 0.4f},
    };
    for (const Case& c : cases) {
        const AtlasSlots s = AtlasTableSlots(c.hours);
        EXPECT_EQ(s.first, c.first) << c.hours;
        EXPECT_EQ(s.second, c.second) << c.hours;
        EXPECT_NEAR(s.fraction, c.fraction, 1e-6) << c.hours;
    }
}

TEST(CurrentAtlas, CoefficientsBetweenAndBeyondNeapAndSpring)
{
    CurrentAtlasPoint p;
    // All 13 slots are alike, so the hour passed below has no effect and the coefficient alone
    // decides.
    for (int s = 0; s < 13; ++s) {
        p.NeapTable[size_t(s)] = {1.0f, -1.0f};
        p.SpringTable[size_t(s)] = {3.0f, -2.0f};
    }
    // Neap is 45 and spring 95, and the line through them continues on both sides without
    // clamping. For 120 the weight is (120 - 45) / 50 = 1.5, giving 1 + 1.5 * 2 = 4 east; for 20
    // it is -0.5, giving 0.
    const struct {
        float coefficient, east, north;
    } cases[] = {{45, 1, -1}, {95, 3, -2}, {70, 2, -1.5f}, {120, 4, -2.5f}, {20, 0, -0.5f}};
    for (const auto& c : cases) {
        const CurrentVector v = AtlasTableValue(p, 1.5f, c.coefficient);
        EXPECT_FLOAT_EQ(v.east, c.east) << c.coefficient;
        EXPECT_FLOAT_EQ(v.north, c.north) << c.coefficient;
    }
    // At coefficient 45 the neap table counts alone, so the result is 10 + 0.4 * (20 - 10) = 14.
    p.NeapTable[12] = {10, 0};
    p.NeapTable[0] = {20, 0};
    EXPECT_FLOAT_EQ(AtlasTableValue(p, 6.4f, 45).east, 14.0f);  // +6 h on into -6 h
}

TEST(CurrentAtlas, ShomPortLinesAndPackedPositions)
{
    // A trailing BM clears the high-water flag and is cut from the name; without it the flag is 1.
    // Underscores become blanks, outer blanks go and letters are raised to capitals.
    const struct {
        const char* line;
        const char* name;
        int highWater;
    } lines[] = {
        {"\tBREST BM ", "BREST", 0},
        {"SAINT_MALO", "SAINT MALO", 1},
        {"  le havre\t", "LE HAVRE", 1},
        {"BM", "", 0},
    };
    for (const auto& c : lines) {
        // Starts at a value that is neither answer, so a flag left unwritten would show.
        std::uint8_t hw = 9;
        EXPECT_EQ(CleanShomPortLine(c.line, hw), c.name) << c.line;
        EXPECT_EQ(hw, c.highWater) << c.line;
    }
    // Degrees and minutes are packed as degrees * 100 + minutes: 4823.4 is 48 + 23.4 / 60 = 48.39.
    // The sign applies to the whole value, minutes included.
    EXPECT_NEAR(ShomDegrees(4823.4), 48.39, 1e-9);
    EXPECT_NEAR(ShomDegrees(-423.6), -(4 + 23.6 / 60), 1e-9);
    // The Default reader upper-cases its port line and keeps its blanks.
    const MeshAtlasFile f = ParseMeshAtlas("brest \r\n48.3 -4.5\r\n", false);
    EXPECT_EQ(f.PortName, "BREST ");
    EXPECT_TRUE(f.Nodes.empty());  // a position without its tables is dropped
}

// The zone colour: the C library generator's draws (seed 1 gives 41,
// 18467 and 6334) as blue, green and red; the seed from the zone's spans
// times 10 in single precision: 47.5 - 46.9 is 0.59999847, so 5 and not 6.
TEST(CurrentAtlas, ZoneColoursFollowTheSpansInSinglePrecision)
{
    const std::array<float, 4> one = FieldColour(1);
    EXPECT_FLOAT_EQ(one[0], 6334 / 32767.0f);
    EXPECT_FLOAT_EQ(one[1], 18467 / 32767.0f);
    EXPECT_FLOAT_EQ(one[2], 41 / 32767.0f);
    EXPECT_FLOAT_EQ(one[3], 1.0f);

    TempFolder folder("zone");
    // Thirteen values stand on each side of the bar, one for each table slot. The line is written
    // twice after a position, because a position without its tables would be dropped and the node
    // count would fall short.
    const std::string table = "1 2 3 4 5 6 7 8 9 10 11 12 13 | 1 2 3 4 5 6 7 8 9 10 11 12 13\r\n";
    std::ofstream file(folder / "zone.cur");
    file << "brest\r\n";
    for (const char* position : {"47 -5", "47 -4", "47.5 -4.5", "46.9 -4.5"})
        file << position << "\r\n" << table << table;
    // Closing flushes the text to disk before CurrentField reads it.
    file.close();
    bool ok = false;
    CurrentField field(folder / "zone.cur", 1, PortMap(), ok);
    ASSERT_TRUE(ok);
    ASSERT_EQ(field.Nodes.size(), 4u);
    // Longitudes -5 to -4 give 10 and the latitudes give 5, so the seed is 10 + 4 * 5 = 30.
    EXPECT_EQ(field.Colour, FieldColour(10 + 4 * 5));
}

TEST(CurrentAtlas, GridAtlasFilesWhoseCountsTheBytesDoNotHoldAreRefused)
{
    // Three columns by two rows from 5 W, 47 N, with node 4 written without a port. The last
    // column lies at -5 + 2 * 0.5 = -4.
    const std::vector<std::uint8_t> good = fixtures::GridAtlasBytes(3, 2, 0.5, 0.25, -5, 47, 1, {4});
    GridAtlasFile atlas;
    std::string why;
    ASSERT_TRUE(ParseGridAtlas(good, atlas, why)) << why;
    EXPECT_EQ(atlas.Nodes.size(), 6u);
    EXPECT_EQ(atlas.Nodes[4].PortIndex, -1);  // a 12-byte record
    EXPECT_FLOAT_EQ(atlas.Nodes.back().Lon, -4.0f);

    // Overwrites a copy at a byte offset. The argument's type sets how many bytes change, so the
    // casts in the table below matter.
    const auto patched = [&](size_t at, auto value) {
        std::vector<std::uint8_t> b = good;
        LittleEndianWriter(std::span<std::uint8_t>(b).subspan(at)).Put(value);
        return b;
    };
    // The large counts are chosen to defeat careless arithmetic: 2^30 columns by 2 rows overflows
    // a signed 32-bit product, and 2^62 times 4 wraps to 0 in 64 bits, so a size check that
    // multiplies first could pass.
    const struct {
        const char* what;
        std::vector<std::uint8_t> bytes;
    } bad[] = {
        {"short header", std::vector<std::uint8_t>(good.begin(), good.begin() + 30)},
        {"last node cut", std::vector<std::uint8_t>(good.begin(), good.end() - 1)},
        {"huge Nx", patched(0, std::int32_t(1 << 30))},
        {"negative Ny", patched(4, std::int32_t(-2))},
        {"zero Dx", patched(8, 0.0)},
        {"NaN Dy", patched(16, std::nan(""))},
        {"port count past the end", patched(32, std::uint64_t(1) << 62)},
    };
    for (const auto& c : bad)
        EXPECT_FALSE(ParseGridAtlas(c.bytes, atlas, why)) << c.what;
}

TEST(CurrentAtlas, GridAtlasAnswersFromItsNodesAtTheTideOfTheirPort)
{
    TempFolder dir("atlas");
    const std::int32_t brest = 1;
    fixtures::WriteGridAtlas(dir.path(), "Atlas-low.cur",
                         fixtures::GridAtlasBytes(4, 3, 0.5, 0.25, -5, 47, brest, {11}));
    bool ok = false;
    // The last argument selects the file: 0 opens the low atlas here and 1 the high one below.
    CurrentSource source(dir.path(), 3, PortMap(), ok, 0);
    ASSERT_TRUE(ok);
    EXPECT_EQ(source.FileNames, std::vector<std::string>{"Atlas-low"});
    float w, s, e, n;
    source.GetBounds(w, s, e, n);
    EXPECT_EQ((std::array<float, 4>{w, s, e, n}), (std::array<float, 4>{-5, 47, -3.5, 47.5}));

    // At a node of the grid: that node's tables at Brest's tide.
    const CurrentField& field = *source.Fields[0];
    double direction = 0, speed = 0;
    ASSERT_TRUE(source.GridAtlasCurrentAt(-4.5f, 47.25f, kMarch2027, Ports(), direction, speed));
    // Nodes run row by row from the south-west: row 1, column 1 of four columns is index 5, at 47
    // + 0.25 and -5 + 0.5.
    const CurrentVector v = Expected(field.Nodes[1 * 4 + 1], kMarch2027);
    EXPECT_NEAR(speed, std::hypot(v.east, v.north), 1e-5);
    // East comes first in atan2, which makes the angle a bearing clockwise from north.
    EXPECT_NEAR(direction, NormalizeAngle360(std::atan2(v.east, v.north) * 57.29577951308232), 1e-4);
    // Half way between two nodes of a row: their mean.
    ASSERT_TRUE(source.GridAtlasCurrentAt(-4.75f, 47.0f, kMarch2027, Ports(), direction, speed));
    // The components are averaged before the speed is taken; averaging the two speeds would differ
    // wherever the directions do.
    const CurrentVector a = Expected(field.Nodes[0], kMarch2027), b = Expected(field.Nodes[1], kMarch2027);
    EXPECT_NEAR(speed, std::hypot((a.east + b.east) / 2, (a.north + b.north) / 2), 1e-5);

    // No current: a cell using the node without port, the top row, outside
    // the zone, outside the timetable, another kind of source.
    EXPECT_FALSE(source.GridAtlasCurrentAt(-3.75f, 47.3f, kMarch2027, Ports(), direction, speed));
    // 47.5 is the top row itself, which has no row above it to complete a cell.
    EXPECT_FALSE(source.GridAtlasCurrentAt(-4.5f, 47.5f, kMarch2027, Ports(), direction, speed));
    EXPECT_FALSE(source.GridAtlasCurrentAt(-5.1f, 47.2f, kMarch2027, Ports(), direction, speed));
    // Both times lie half a day inside the timetable and are still refused.
    EXPECT_FALSE(source.GridAtlasCurrentAt(-4.5f, 47.25f, Ports().LastDate.dayCount - 0.5, Ports(), direction, speed));
    EXPECT_FALSE(source.GridAtlasCurrentAt(-4.5f, 47.25f, Ports().FirstDate.dayCount + 0.5, Ports(), direction, speed));
    // A port outside the reference ports: no tide, no current.
    fixtures::WriteGridAtlas(dir.path(), "Atlas-high.cur",
                         fixtures::GridAtlasBytes(4, 3, 0.5, 0.25, -5, 47, 99));
    CurrentSource high(dir.path(), 3, PortMap(), ok, 1);
    ASSERT_TRUE(ok);
    EXPECT_FALSE(high.GridAtlasCurrentAt(-4.5f, 47.25f, kMarch2027, Ports(), direction, speed));
}

TEST(CurrentAtlas, MeshSearchFindsTheTrianglesCgalLocates)
{
    TempFolder dir("atlas");
    std::vector<CurrentAtlasPoint> nodes = fixtures::JitteredNodes(-5.0f, 47.0f, -3.0f, 48.5f, 0.1f);
    // Hands back the triangulation, whose vertices carry their index in nodes, so CGAL can be
    // asked about the same points.
    fixtures::AtlasDelaunay dt;
    fixtures::WriteDefaultAtlas(dir.path(), nodes, {"BREST", "CONCARNEAU", "LE HAVRE"}, &dt);
    bool ok = false;
    CurrentSource source(dir.path(), 1, PortMap(), ok);
    ASSERT_TRUE(ok);
    ASSERT_EQ(source.Nodes.size(), nodes.size());
    EXPECT_EQ(source.Nodes[0].PortName, "BREST");
    EXPECT_EQ(source.Nodes[0].PortIndex, 1);

    // A fixed seed repeats the same points on each run.
    std::mt19937 random(11);
    std::uniform_real_distribution<double> lon(-4.9, -3.1), lat(47.1, 48.4);
    int found = 0, tried = 0;
    for (int k = 0; k < 2000; ++k) {
        const float x = float(lon(random)), y = float(lat(random));
        const auto face = dt.locate(fixtures::AtlasKernel::Point_2(x, y));
        // An infinite face means the point is outside the hull of the nodes, where there is no
        // triangle to compare.
        if (dt.is_infinite(face))
            continue;
        ++tried;
        std::array<CurrentAtlasPoint, 3> corners;
        if (!source.FindMeshTriangle(x, y, corners))
            continue;
        ++found;
        // The two sides may list the corners in a different order, so they are compared as
        // unordered sets of positions.
        std::multiset<std::pair<float, float>> ours, cgal;
        for (const CurrentAtlasPoint& c : corners)
            ours.insert({c.Lon, c.Lat});
        for (int v = 0; v < 3; ++v)
            cgal.insert({nodes[size_t(face->vertex(v)->info())].Lon, nodes[size_t(face->vertex(v)->info())].Lat});
        EXPECT_EQ(ours, cgal) << x << " " << y;
    }
    // Up to one per cent of the points may go unfound, but each triangle that is found must match.
    EXPECT_GT(found, tried * 99 / 100);
}

TEST(CurrentAtlas, MeshCurrentAtNodesAndWithinReachOfTheNearestNode)
{
    TempFolder dir("atlas");
    std::vector<CurrentAtlasPoint> nodes = fixtures::JitteredNodes(-5.0f, 47.0f, -4.0f, 47.5f, 0.1f);
    fixtures::WriteDefaultAtlas(dir.path(), nodes, {"BREST"});
    bool ok = false;
    const CurrentSource source(dir.path(), 1, PortMap(), ok);
    ASSERT_TRUE(ok);
    double direction = 0, speed = 0, coefficient = 0;
    const CurrentAtlasPoint& node = source.Nodes[17];
    ASSERT_TRUE(source.MeshCurrentAt(node.Lon, node.Lat, kMarch2027, Ports(), 100, 1.0, direction, speed, coefficient));
    const CurrentVector v = Expected(node, kMarch2027);
    EXPECT_NEAR(speed, std::hypot(v.east, v.north), 1e-4);
    EXPECT_EQ(coefficient, Ports().TideHourAt(1, kMarch2027).Coefficient);
    // 50 with a factor of 2 comes to the same effective coefficient as 100 with 1, so the speed
    // must not change.
    ASSERT_TRUE(source.MeshCurrentAt(node.Lon, node.Lat, kMarch2027, Ports(), 50, 2.0, direction, speed, coefficient));
    EXPECT_NEAR(speed, std::hypot(v.east, v.north), 1e-4);

    // South of the mesh, straight below its southernmost node: within 9260 m
    // that node's current, beyond it none.
    const auto south = std::min_element(source.Nodes.begin(), source.Nodes.end(),
                                        [](const auto& a, const auto& b) { return a.Lat < b.Lat; });
    // Degrees of latitude in one metre, the inverse of the Earth's radius times one degree in
    // radians.
    const float metre = float(1.0 / (nav::EarthRadius * nav::DegToRad));
    const auto at = [&](float metres) {
        return source.MeshCurrentAt(south->Lon, south->Lat - metres * metre, kMarch2027, Ports(), 100, 1.0, direction,
                                    speed, coefficient);
    };
    // The distances straddle the 9260 m limit by some tens of metres, well above the rounding of a
    // float latitude.
    ASSERT_TRUE(at(9200));
    EXPECT_NEAR(speed, std::hypot(Expected(*south, kMarch2027).east, Expected(*south, kMarch2027).north), 1e-4);
    EXPECT_FALSE(at(9300));
    EXPECT_FALSE(source.MeshCurrentAt(node.Lon, node.Lat, Ports().FirstDate.dayCount + 0.9, Ports(), 100, 1.0,
                                      direction, speed, coefficient));
}

TEST(CurrentAtlas, MeshListsWithBadIndicesAreCutToTheNodes)
{
    // Vertex lists refer to triangles by line number in the text, so the unreadable second line
    // must keep its place until the mesh is cleaned. The fourth line goes because node 9 does not
    // exist among four.
    std::vector<MeshTriangle> triangles = ParseTriangleList("0 1 2\nnot three\n1 2 3\n0 1 9\n2 3 0\n");
    std::vector<std::vector<std::int32_t>> lists = ParseVertexList("0 4 2 x 1\n0 2 77 -1\n");
    SanitizeMesh(4, triangles, lists);
    ASSERT_EQ(triangles.size(), 3u);  // lines 1, 3 and 5, renumbered 0, 1, 2
    EXPECT_EQ(triangles[2].a, 2);
    // Padded with empty lists up to the number of nodes.
    ASSERT_EQ(lists.size(), 4u);
    // From 0 4 2 x 1: old triangle 4 is now 2 and old 2 is now 1, while x and the dropped triangle
    // 1 disappear.
    EXPECT_EQ(lists[0], (std::vector<std::int32_t>{0, 2, 1}));
    EXPECT_EQ(lists[1], (std::vector<std::int32_t>{0, 1}));
    EXPECT_TRUE(lists[2].empty() && lists[3].empty());
}

TEST(CurrentAtlas, ShomAtlasNeedsAllNineFoldersAndReadsLowWaterTables)
{
    TempFolder dir("atlas");
    const std::vector<CurrentAtlasPoint> nodes = fixtures::JitteredNodes(-5.0f, 47.0f, -4.0f, 47.5f, 0.1f);
    fixtures::WriteShomAtlas(dir.path(), nodes, "\tBREST BM ");
    bool ok = false;
    const CurrentSource shom(dir.path(), 2, PortMap(), ok);
    ASSERT_TRUE(ok);
    ASSERT_EQ(shom.Nodes.size(), nodes.size());
    EXPECT_EQ(shom.Nodes[3].HighWaterBased, 0);
    // Positions pass through the packed degree and minute form, so they match closely rather than
    // exactly.
    EXPECT_NEAR(shom.Nodes[3].Lat, nodes[3].Lat, 1e-5);
    EXPECT_NEAR(shom.Nodes[3].Lon, nodes[3].Lon, 1e-5);
    std::filesystem::remove_all(dir.path() / "Shom" / "561");
    // The folder is put back empty, so it exists but has no data, and that must be enough to
    // refuse the atlas.
    std::filesystem::create_directories(dir.path() / "Shom" / "561");
    // ok is still true from the first source, so the constructor has to write false itself.
    const CurrentSource broken(dir.path(), 2, PortMap(), ok);
    EXPECT_FALSE(ok);
}
