/*
 * Tests the turning of shoreline shapefiles into one-degree cells of closed land and lake rings.
 * The early tests feed hand-made records or pieces to single steps: cutting lines at cell borders,
 * joining pieces, closing them along the border and filling inland cells. The last two run the
 * whole build on small shapefiles and ask CoastlineReader whether chosen points are land, so
 * writer and reader are checked against each other. Inside the cells land lies to the right of a
 * line's direction, and the expected vertex orders depend on that.
 */
#include "charts/CoastlineBuilder.h"
#include "charts/CoastlineReader.h"
#include "CoastlineFixtures.h"
#include "support/ShellCommand.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>

namespace {

// Takes the builder's log text so that it stays off the console; no test reads it.
std::ostringstream quiet;

// Compares floats exactly and in order, so a ring that has the same shape but starts at another
// vertex counts as different.
bool Same(const CoastPolyline& a, const CoastPolyline& b)
{
    if (a.size() != b.size()) return false;
    for (std::size_t k = 0; k < a.size(); ++k)
        if (a[k].lon != b[k].lon || a[k].lat != b[k].lat) return false;
    return true;
}

std::string Show(const CoastPolyline& line)
{
    std::ostringstream out;
    for (const LonLat& v : line) out << "(" << v.lon << " " << v.lat << ")";
    return out.str();
}

}  // namespace

TEST(CoastlineBuilder, SwapBytes32) { EXPECT_EQ(SwapBytes32(0x01020304), 0x04030201); }

TEST(CoastlineBuilder, BorderPointsAndCutting)
{
    // The segment leaves cell (5, 43) through longitude 6, halfway along, so the latitude is 43.5
    // + 0.5 * 0.2 = 43.6. The second one leaves through the south border, also halfway, at
    // longitude 5.6.
    const LonLat east = CoastlineBuilder::CellBorderPoint({5.5f, 43.5f}, {6.5f, 43.7f});
    EXPECT_FLOAT_EQ(east.lon, 6.0f);
    EXPECT_FLOAT_EQ(east.lat, 43.6f);
    const LonLat south = CoastlineBuilder::CellBorderPoint({5.5f, 43.5f}, {5.7f, 42.5f});
    EXPECT_FLOAT_EQ(south.lat, 43.0f);
    EXPECT_FLOAT_EQ(south.lon, 5.6f);

    // The expected cut comes from the same function the builder's result is held against, because
    // the comparison below is exact and a typed-in decimal could differ in the last bit.
    const LonLat cut = CoastlineBuilder::CellBorderPoint({5.8f, 43.5f}, {6.5f, 43.7f});
    CoastlineBuilder b;
    // Read order is reversed for lines (land on their left), so these
    // records run east as written after the reversal.
    b.Records().push_back({{{5.5f, 43.5f}, {5.8f, 43.5f}, {6.5f, 43.7f}}, 5.5, 6.5, 43.5, 43.7});
    // After the points come the record's bounds in the order west, east, south, north.
    b.Records().push_back({{{1.2f, 1.2f}, {1.8f, 1.3f}}, 1.2, 1.8, 1.2, 1.3});
    // A segment skipping cells is cut at every border it crosses.
    b.Records().push_back({{{10.5f, 20.5f}, {13.5f, 20.5f}}, 10.5, 13.5, 20.5, 20.5});
    // Bounds at 22 E 61 N are kept like any other.
    b.Records().push_back({{{22.2f, 61.2f}, {22.4f, 61.3f}}, 22.2, 22.4, 61.2, 61.3});
    // Two pieces from the line crossing longitude 6, one inside cell (1, 1), four from 10.5 to
    // 13.5, and one at 22 E 61 N make 8.
    EXPECT_EQ(b.SetCellsFromShapes(quiet), 8);
    ASSERT_NE(b.Cell(5, 43), nullptr);
    ASSERT_NE(b.Cell(6, 43), nullptr);
    EXPECT_TRUE(Same((*b.Cell(5, 43))[0], {{5.5f, 43.5f}, {5.8f, 43.5f}, cut})) << Show((*b.Cell(5, 43))[0]);
    EXPECT_TRUE(Same((*b.Cell(6, 43))[0], {cut, {6.5f, 43.7f}})) << Show((*b.Cell(6, 43))[0]);
    EXPECT_TRUE(Same((*b.Cell(1, 1))[0], {{1.2f, 1.2f}, {1.8f, 1.3f}}));
    // Inner pieces run from border to border, for example 11 to 12 in cell 11; only the first
    // start and the last end keep the input's own longitudes.
    for (int i = 10; i <= 13; ++i) {
        ASSERT_NE(b.Cell(i, 20), nullptr) << i;
        const CoastPolyline& piece = (*b.Cell(i, 20))[0];
        EXPECT_EQ(piece.front().lon, i == 10 ? 10.5f : float(i)) << i;
        EXPECT_EQ(piece.back().lon, i == 13 ? 13.5f : float(i + 1)) << i;
    }
    ASSERT_NE(b.Cell(22, 61), nullptr);
}

TEST(CoastlineBuilder, LinesOverTheAntimeridianAndTheShiftEastOf180)
{
    CoastlineBuilder b;
    // The bounds are the plain minimum and maximum, 359 degrees apart, although the line is only
    // one degree long. It must be cut at 180 and not be drawn back through longitude 0.
    b.Records().push_back({{{179.5f, 10.5f}, {-179.5f, 10.5f}}, -179.5, 179.5, 10.5, 10.5});
    b.SetCellsFromShapes(quiet);
    ASSERT_NE(b.Cell(179, 10), nullptr);
    ASSERT_NE(b.Cell(180, 10), nullptr);
    EXPECT_TRUE(Same((*b.Cell(179, 10))[0], {{179.5f, 10.5f}, {180.0f, 10.5f}})) << Show((*b.Cell(179, 10))[0]);
    // Cells east of 180 are indexed 180 to 359, and after this call their points match: -179.5 has
    // become 180.5.
    b.SetNegativeX(quiet);
    EXPECT_TRUE(Same((*b.Cell(180, 10))[0], {{180.0f, 10.5f}, {180.5f, 10.5f}})) << Show((*b.Cell(180, 10))[0]);
    EXPECT_EQ(b.Cell(0, 10), nullptr);
}

TEST(CoastlineBuilder, PiecesMeetingEndToStartBecomeOneLine)
{
    CoastlineBuilder b;
    // The pieces are listed out of order: the second leads to the third, which leads to the first.
    // Two joins drop two shared vertices, leaving four of the six.
    b.MakeCell(3, 3) = {{{3.5f, 3.5f}, {3.6f, 3.6f}}, {{3.2f, 3.2f}, {3.4f, 3.4f}}, {{3.4f, 3.4f}, {3.5f, 3.5f}}};
    EXPECT_EQ(b.PasteLines(quiet), 2);
    ASSERT_EQ(b.Cell(3, 3)->size(), 1u);
    EXPECT_TRUE(Same((*b.Cell(3, 3))[0], {{3.2f, 3.2f}, {3.4f, 3.4f}, {3.5f, 3.5f}, {3.6f, 3.6f}}))
        << Show((*b.Cell(3, 3))[0]);
}

TEST(CoastlineBuilder, ClosingCellsAlongTheirBorders)
{
    struct Case {
        const char* what;
        CoastCellList pieces;
        // The closing vertex is not repeated; the last point connects back to the first.
        std::vector<CoastPolyline> rings;
    };
    // From a piece's end the closing walks clockwise along the cell border, adding each corner
    // passed, until it meets a start. In the first case it leaves (6, 43.5) on the east side,
    // passes (6, 43) and (5, 43), and reaches the start on the west side. In the last case each
    // piece meets its own start first, so two rings result.
    const Case cases[] = {
        {"west to east: the southern half",
         {{{5.0f, 43.5f}, {6.0f, 43.5f}}},
         {{{5.0f, 43.5f}, {6.0f, 43.5f}, {6.0f, 43.0f}, {5.0f, 43.0f}}}},
        {"north to south: the western part",
         {{{5.5f, 44.0f}, {5.5f, 43.0f}}},
         {{{5.5f, 44.0f}, {5.5f, 43.0f}, {5.0f, 43.0f}, {5.0f, 44.0f}}}},
        {"end and start next on the north border: closed by the border",
         {{{5.6f, 44.0f}, {5.5f, 43.5f}, {5.4f, 44.0f}}},
         {{{5.6f, 44.0f}, {5.5f, 43.5f}, {5.4f, 44.0f}}}},
        {"an end 0.0004 south of the north border is on it",
         {{{5.0f, 43.5f}, {5.5f, 43.9996f}}},
         {{{5.0f, 43.5f}, {5.5f, 43.9996f}, {6.0f, 44.0f}, {6.0f, 43.0f}, {5.0f, 43.0f}}}},
        {"an end 0.0006 south of it is on no border",
         {{{5.0f, 43.5f}, {5.5f, 43.9994f}}},
         {{{5.0f, 43.5f}, {5.5f, 43.9994f}}}},
        {"a ring closed inside loses its repeated vertex",
         {{{5.2f, 43.2f}, {5.4f, 43.2f}, {5.3f, 43.4f}, {5.2f, 43.2f}}},
         {{{5.2f, 43.2f}, {5.4f, 43.2f}, {5.3f, 43.4f}}}},
        {"two pieces joined through the border",
         {{{5.0f, 43.2f}, {5.3f, 43.0f}}, {{5.7f, 43.0f}, {6.0f, 43.3f}}},
         {{{5.0f, 43.2f}, {5.3f, 43.0f}, {5.0f, 43.0f}}, {{5.7f, 43.0f}, {6.0f, 43.3f}, {6.0f, 43.0f}}}},
    };
    for (const Case& c : cases) {
        CoastlineBuilder b;
        b.MakeCell(5, 43) = c.pieces;
        b.CloseCell(5, 43);
        b.RemoveEmptyContour(quiet);
        const CoastCellList& got = *b.Cell(5, 43);
        ASSERT_EQ(got.size(), c.rings.size()) << c.what;
        for (std::size_t r = 0; r < got.size(); ++r)
            EXPECT_TRUE(Same(got[r], c.rings[r])) << c.what << ": " << Show(got[r]);
    }
}

TEST(CoastlineBuilder, InlandCellsAreFilledEastwardUpToTheNextCoast)
{
    CoastlineBuilder b;
    // Land here covers the cell's whole east border, which marks the neighbour to the east as
    // inland. The next coast, in cell 14, has land on its whole west border, so 11, 12 and 13 are
    // filled.
    b.MakeCell(10, 5) = {{{10.5f, 6.0f}, {11.0f, 6.0f}, {11.0f, 5.0f}, {10.5f, 5.0f}}};
    b.MakeCell(14, 5) = {{{14.0f, 5.0f}, {14.0f, 6.0f}, {14.5f, 6.0f}, {14.5f, 5.0f}}};
    // This pair does the same across the end of the index range: filling goes on from 359 to cells
    // 0 and 1, which brings the total to 5.
    b.MakeCell(359, 7) = {{{359.5f, 8.0f}, {360.0f, 8.0f}, {360.0f, 7.0f}, {359.5f, 7.0f}}};
    b.MakeCell(2, 7) = {{{2.0f, 7.0f}, {2.0f, 8.0f}, {2.5f, 8.0f}}};
    EXPECT_EQ(b.FillVoidCells(quiet), 5);
    for (int i : {11, 12, 13, 0, 1}) {
        const int j = i < 10 ? 7 : 5;
        ASSERT_NE(b.Cell(i, j), nullptr) << i;
        // A filled cell is one clockwise square that starts at its north-east corner.
        EXPECT_TRUE(Same((*b.Cell(i, j))[0], {{float(i + 1), float(j + 1)},
                                               {float(i + 1), float(j)},
                                               {float(i), float(j)},
                                               {float(i), float(j + 1)}}));
    }
    // Land in cell 14 stops at 14.5, short of the east border, so nothing is filled beyond it.
    EXPECT_EQ(b.Cell(15, 5), nullptr);
}

TEST(CoastlineBuilder, LandStaysOnTheLandSideOfTheInput)
{
    // A PolyLine coast running east with land on its left (north) through
    // two cells, a multi-part record whose parts are two separate islands,
    // and a Polygon ring running clockwise round land.
    coastfix::Scratch dir;
    // Shape type 3 is PolyLine and 5 is Polygon. Lines have land on their left and must be
    // reversed to suit the cells, while the clockwise polygon ring already has land on its right.
    coastfix::WriteShapefile(dir / "lines.shp", 3,
                             {{{{4.0, 43.5}, {5.5, 43.4}, {6.0, 43.6}}},
                              {{{8.2, 40.2}, {8.4, 40.2}, {8.3, 40.4}, {8.2, 40.2}},
                               {{8.6, 40.6}, {8.8, 40.6}, {8.7, 40.8}, {8.6, 40.6}}}});
    coastfix::WriteShapefile(dir / "rings.shp", 5, {{{{20.5, 30.5}, {20.5, 32.5}, {22.5, 32.5}, {22.5, 30.5}, {20.5, 30.5}}}});
    CoastlineBuilder builder;
    // The output names matter: the reader is given only the folder, and finds the lines' file at
    // resolution 4 and the rings' file at resolution 3.
    ASSERT_TRUE(builder.Build(dir / "lines.shp", dir / "poly-f-1.dat", quiet));
    ASSERT_TRUE(builder.Build(dir / "rings.shp", dir / "poly-h-1.dat", quiet));
    CoastlineReader reader;
    reader.Init(dir.path(), {});
    reader.SetResolution(4);
    struct Case {
        float lon, lat;
        bool land;
    };
    for (const Case& c : std::vector<Case>{{4.5f, 43.8f, true},
                                           {4.5f, 43.2f, false},
                                           {5.7f, 43.9f, true},
                                           {5.7f, 43.3f, false},
                                           {8.3f, 40.3f, true},
                                           {8.7f, 40.7f, true},
                                           {8.5f, 40.5f, false}})
        EXPECT_EQ(reader.IsLand({c.lon, c.lat}), c.land) << c.lon << " " << c.lat;
    // Longitude 8.5 runs through the gap between the islands, which end at 8.4 and begin at 8.6.
    // The next leg starts south of the first island and crosses its shore at 40.2.
    EXPECT_TRUE(reader.CrossesLeg({8.5f, 40.3f}, {8.5f, 40.7f}) == false);
    EXPECT_TRUE(reader.CrossesLeg({8.3f, 40.1f}, {8.3f, 40.3f}));

    reader.SetResolution(3);
    for (const Case& c : std::vector<Case>{{20.7f, 30.7f, true},
                                           {21.5f, 31.5f, true},  // the inland cell, filled
                                           {22.2f, 32.2f, true},
                                           {20.2f, 31.5f, false},
                                           {22.7f, 31.5f, false}})
        EXPECT_EQ(reader.IsLand({c.lon, c.lat}), c.land) << c.lon << " " << c.lat;
}

// An island and a lake on it written by OGR as shore lines with land on
// their left (as GMT dumps the land's and the lakes' shores): the written
// cells hold the island as land rings and the lake as lake rings, the whole
// cells inside either filled, each point where OGR places it.
TEST(CoastlineBuilder, LakeShoresWrittenByOgrBecomeTheCellsLakeRings)
{
    // Error output is captured too, so a mere warning from the import also skips the test.
    if (CommandOutput("/usr/bin/python3 -c 'import osgeo.ogr' 2>&1") != "") GTEST_SKIP() << "no osgeo.ogr";
    coastfix::Scratch dir;
    // The script writes both shores, then prints a grid of points as x, y and kind: 2 for lake, 1
    // for land, 0 for sea. The island runs counter-clockwise and the lake clockwise, which puts
    // land on the left of both.
    const std::string script = R"(
import sys
from osgeo import ogr
folder = sys.argv[1]
island = [(3.5, 41.5), (9.5, 41.3), (9.7, 47.5), (3.3, 47.2), (3.5, 41.5)]
lake = [(4.5, 42.5), (4.4, 46.6), (8.6, 46.4), (8.5, 42.6), (4.5, 42.5)]
def write(name, points):
    ds = ogr.GetDriverByName('ESRI Shapefile').CreateDataSource(folder + '/' + name + '.shp')
    layer = ds.CreateLayer(name, geom_type=ogr.wkbLineString)
    line = ogr.Geometry(ogr.wkbLineString)
    for x, y in points: line.AddPoint_2D(x, y)
    feature = ogr.Feature(layer.GetLayerDefn())
    feature.SetGeometry(line)
    layer.CreateFeature(feature)
    ds = None
def polygon(points):
    ring = ogr.Geometry(ogr.wkbLinearRing)
    for x, y in points: ring.AddPoint_2D(x, y)
    p = ogr.Geometry(ogr.wkbPolygon)
    p.AddGeometry(ring)
    return p
write('coast', island)
write('lakes', lake)
land, water = polygon(island), polygon(lake)
for k in range(0, 70):
    for m in range(0, 76):
        x, y = 3.05 + k * 0.1, 41.05 + m * 0.09
        p = ogr.CreateGeometryFromWkt('POINT (%r %r)' % (x, y))
        # away from the shores, where float rounding could go either way
        if land.Boundary().Distance(p) < 0.01 or water.Boundary().Distance(p) < 0.01: continue
        print(x, y, 2 if water.Contains(p) else 1 if land.Contains(p) else 0)
)";
    std::ofstream(dir / "write.py") << script;
    int status = 0;
    const std::string points =
        CommandOutput("/usr/bin/python3 '" + (dir / "write.py").string() + "' '" + dir.path().string() + "'", &status);
    ASSERT_EQ(status, 0) << points;

    CoastlineBuilder builder;
    ASSERT_TRUE(builder.Build(dir / "coast.shp", dir / "lakes.shp", dir / "poly-h-1.dat", quiet));
    CoastlineReader reader;
    reader.Init(dir.path(), {});
    reader.SetResolution(3);
    ASSERT_TRUE(reader.HasFile());
    // Even-odd test: each ring edge met by a ray going east flips the answer. Index m trails k and
    // starts at the last vertex, so the closing edge is included. The strict latitude comparison
    // skips level edges, which would divide by zero, and counts a shared vertex once. For (6.5,
    // 44.5) in a square from 6 to 7 only the edge at 7 lies east, so one flip means inside.
    auto inLake = [&](float x, float y) {
        const CoastlineCell* cell = reader.GetCell(int(std::floor(x)), int(std::floor(y)));
        bool inside = false;
        for (const CoastlineRing& ring : cell->LakeRings())
            for (std::size_t k = 0, m = ring.size() - 1; k < ring.size(); m = k++)
                if ((ring[m].lat > y) != (ring[k].lat > y) &&
                    (y - ring[k].lat) * (ring[m].lon - ring[k].lon) / (ring[m].lat - ring[k].lat) + ring[k].lon > x)
                    inside = !inside;
        return inside;
    };
    std::istringstream in(points);
    int compared = 0, lakePoints = 0;
    for (float x, y; in >> x >> y;) {
        int kind = -1;
        in >> kind;
        ++compared;
        lakePoints += kind == 2;
        // Lakes lie in the land: its test takes no account of them.
        EXPECT_EQ(reader.IsLand({x, y}), kind != 0) << x << " " << y;
        EXPECT_EQ(inLake(x, y), kind == 2) << x << " " << y;
    }
    // The grid has 70 * 76 = 5320 points before those near a shore are dropped. These minimums
    // stop the test from passing on little or no output.
    EXPECT_GT(compared, 4000);
    EXPECT_GT(lakePoints, 1500);
    // The lake's inner whole cells got squares of their own.
    ASSERT_EQ(reader.GetCell(6, 44)->LakeRings().size(), 1u);
    // Cell (6, 44) lies wholly within the lake and no shore crosses it, so its ring can only come
    // from filling: a square of four corners.
    EXPECT_EQ(reader.GetCell(6, 44)->LakeRings()[0].size(), 4u);
    EXPECT_TRUE(reader.GetCell(2, 44)->LakeRings().empty());
}
