/*
 * Puts points, surroundings and legs to a CoastlineReader over tiny worlds of hand-made rings,
 * where the right answer can be worked out by eye. CellWorld writes its cells with
 * CoastlineBuilder into a scratch folder and then opens that folder with its reader, so these
 * tests also go through the cell file. The tables of points and legs are put to the indexed and
 * the plain methods, which must agree. The lake test needs no file and builds a CoastlineCell
 * directly.
 */
#include "charts/CoastlineBuilder.h"
#include "charts/CoastlineReader.h"
#include "core/RoutingPoint.h"
#include "CoastlineFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

namespace {

// A reader over a cell file made of the given cells (rings in the 0..360 frame).
struct CellWorld {
    // Declared before the reader, so it is made first and destroyed last.
    coastfix::Scratch dir;
    CoastlineReader reader;

    explicit CellWorld(const std::vector<std::tuple<int, int, CoastCellList>>& cells)
    {
        CoastlineBuilder builder;
        for (const auto& [i, j, list] : cells) builder.MakeCell(i, j) = list;
        std::ostringstream console;
        // EXPECT, because gtest's fatal ASSERT macros cannot be used in a constructor: after a
        // failed write the test still runs on.
        EXPECT_TRUE(builder.WriteGshhsFile(dir / "poly-i-1.dat", console));
        reader.Init(dir.path(), {});
        // 2 goes with the letter i of poly-i-1.dat, as 1 goes with l and 4 with f in the oracle
        // tests; change the name and the number together.
        reader.SetResolution(2);
    }
};

// The ring of a whole cell, clockwise from its north-east corner and without repeating the first
// point: Square(5, 43) is (6, 44), (6, 43), (5, 43), (5, 44).
CoastPolyline Square(int i, int j)
{
    const float W = float(i), E = float(i + 1), S = float(j), N = float(j + 1);
    return {{E, N}, {E, S}, {W, S}, {W, N}};
}

}  // namespace

TEST(CoastlineLand, PointsAgainstTheLandRingsOfTheirCell)
{
    // Cell (5, 43): the southern half is land, with an islet lake-free hole
    // made by a second land ring; cell 180 (-180..-179) holds a triangle.
    CellWorld world({
        {5, 43, {{{5.0f, 43.5f}, {6.0f, 43.5f}, {6.0f, 43.0f}, {5.0f, 43.0f}},
                 {{5.4f, 43.1f}, {5.6f, 43.1f}, {5.6f, 43.3f}, {5.4f, 43.3f}}}},
        {180, 10, {{{180.2f, 10.1f}, {180.8f, 10.1f}, {180.5f, 10.9f}}}},
        {20, 89, {Square(20, 89)}},
    });
    struct Case {
        float lon, lat;
        bool land;
    };
    // Longitudes are brought to the frame of the rings first: -354.8 + 360 = 5.2 is in cell 5, and
    // -179.9 + 360 = 180.1 is in cell 180 but west of the triangle, which starts at 180.2.
    const Case cases[] = {
        {5.2f, 43.2f, true},
        {5.2f, 43.7f, false},
        {5.5f, 43.2f, false},    // inside the second ring: a hole
        {-354.8f, 43.2f, true},  // the same place a turn to the west
        {-179.5f, 10.4f, true},  // cell 180, rings stored at 180..181
        {180.5f, 10.4f, true},
        {-179.9f, 10.4f, false},
        {20.5f, 89.5f, true},    // the last row of cells
        {20.5f, 90.0f, false},   // in no cell
        {20.5f, -90.5f, false},
        {6.5f, 43.2f, false},    // an empty cell
    };
    for (const Case& c : cases) {
        EXPECT_EQ(world.reader.IsLand({c.lon, c.lat}), c.land) << c.lon << " " << c.lat;
        EXPECT_EQ(world.reader.IsLandPlain({c.lon, c.lat}), c.land) << c.lon << " " << c.lat;
    }
}

TEST(CoastlineLand, LakeRingsPlayNoPartInTheTests)
{
    CoastlineFileHeader header;
    // The land rings come first, then the lake rings. The point tested is in the middle of the
    // lake and still counts as land, and the leg passes both lake shores, at 5.4 and 5.6, without
    // a crossing.
    const CoastlineCell cell(5, 43, header, {Square(5, 43)},
                             {{{5.4f, 43.4f}, {5.6f, 43.4f}, {5.6f, 43.6f}, {5.4f, 43.6f}}});
    EXPECT_TRUE(cell.ContainsPoint(5.5f, 43.5f));
    EXPECT_FALSE(cell.LegCrossesLand({5.3f, 43.5f}, {5.7f, 43.5f}));
}

TEST(CoastlineLand, SeaAroundAPoint)
{
    CellWorld world({{5, 43, {{{5.0f, 43.5f}, {6.0f, 43.5f}, {6.0f, 43.0f}, {5.0f, 43.0f}}}}});
    // The coast runs along 43.5. A radius of 0.2 round 43.6 reaches down to 43.4 and so meets
    // land; round 43.8 it stops at 43.6.
    EXPECT_FALSE(world.reader.IsSeaAround({5.5f, 43.6f}, 0.2));  // land 0.2 to the south
    EXPECT_TRUE(world.reader.IsSeaAround({5.5f, 43.8f}, 0.2));
    EXPECT_FALSE(world.reader.IsSeaAround({5.5f, 43.2f}, 0.2));
    // With radius 0 only the point itself counts, on either side of the coast.
    EXPECT_TRUE(world.reader.IsSeaAround({5.5f, 43.6f}, 0.0));
    EXPECT_FALSE(world.reader.IsSeaAround({5.5f, 43.4f}, 0.0));
}

TEST(CoastlineLand, LegsAgainstCoastlineEdges)
{
    CellWorld world({
        // Land south of 43.5 (the border edges of the closing are not coast).
        {5, 43, {{{5.0f, 43.5f}, {6.0f, 43.5f}, {6.0f, 43.0f}, {5.0f, 43.0f}}}},
        {6, 43, {Square(6, 43)}},
        {7, 43, {{{7.5f, 42.8f}, {7.5f, 43.2f}, {7.6f, 43.2f}}}},
        {179, 10, {{{179.8f, 10.0f}, {179.8f, 11.0f}, {179.9f, 11.0f}}}},
        {180, 10, {{{180.2f, 10.1f}, {180.3f, 10.9f}, {180.4f, 10.1f}}}},
        {0, 0, {{{0.2f, 0.3f}, {0.2f, 0.7f}, {0.25f, 0.7f}}}},
    });
    struct Case {
        LonLat from, to;
        bool crosses;
        const char* what;
    };
    // The leg inside cell 179 starts east of the edge at 179.8 and meets only the edge that closes
    // the ring, at 179.85, so the closing edge is coast too unless it lies on the cell border. The
    // leg of almost half a turn spans 179.9 degrees and goes east to the edge at 0.2; at latitude
    // 0.8 it passes above that edge, which ends at 0.7.
    const Case cases[] = {
        {{5.5f, 43.7f}, {5.5f, 43.3f}, true, "across the coast"},
        {{5.5f, 43.7f}, {5.5f, 43.5f}, true, "ending on the coast"},
        {{5.2f, 43.5f}, {5.8f, 43.5f}, false, "along a coast edge: parallel"},
        {{5.5f, 43.2f}, {6.5f, 43.2f}, false, "over the border edges of land"},
        {{6.2f, 43.1f}, {6.8f, 43.9f}, false, "inside a whole-cell square"},
        {{7.2f, 43.0f}, {7.8f, 43.0f}, true, "exactly along a whole parallel"},
        {{179.5f, 10.2f}, {-179.5f, 10.4f}, true, "over the 180th meridian, into cell 180"},
        {{-179.5f, 10.4f}, {179.5f, 10.2f}, true, "the same leg backwards"},
        {{179.82f, 10.5f}, {179.95f, 10.5f}, true, "inside cell 179"},
        {{-179.9f, 10.5f}, {-179.85f, 10.5f}, false, "between the two"},
        {{5.5f, 44.2f}, {5.5f, 44.8f}, false, "an empty cell"},
        // Its start more than half a turn from the cell it reaches.
        {{-179.6f, 0.5f}, {0.3f, 0.5f}, true, "a leg of almost half a turn"},
        {{0.3f, 0.5f}, {-179.6f, 0.5f}, true, "the same leg backwards"},
        {{-179.6f, 0.8f}, {0.3f, 0.8f}, false, "the same leg north of the land"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(world.reader.CrossesLeg(c.from, c.to), c.crosses) << c.what;
        EXPECT_EQ(world.reader.CrossesLegPlain(c.from, c.to), c.crosses) << c.what;
        EXPECT_EQ(world.reader.SegmentCrossesLand(c.from.lon, c.from.lat, c.to.lon, c.to.lat), c.crosses) << c.what;
        // CrossesLand takes its leg from the point: from previousPosition to position.
        RoutingPoint point;
        point.previousPosition = c.from;
        point.position = c.to;
        EXPECT_EQ(world.reader.CrossesLand(point), c.crosses) << c.what;
    }
}

TEST(CoastlineLand, ALegInsideOneCellLoadsThatCellOnly)
{
    CellWorld world({{5, 43, {Square(5, 43)}}});
    EXPECT_FALSE(world.reader.CrossesLeg({5.2f, 43.2f}, {5.4f, 43.6f}));
    EXPECT_EQ(world.reader.LoadedCellCount(), 1);
    // The leg passes through three cells only, but the count covers the whole block of columns 5
    // to 6 and rows 43 to 44. Cells that the file has no rings for count as loaded, and the one
    // loaded before is not counted twice.
    EXPECT_FALSE(world.reader.CrossesLeg({5.2f, 43.2f}, {6.4f, 44.6f}));
    EXPECT_EQ(world.reader.LoadedCellCount(), 4);
}

TEST(CoastlineLand, PositionsThatAreNoPlaceAreNeverLand)
{
    CellWorld world({{5, 43, {Square(5, 43)}}});
    const float nan = std::nanf(""), inf = INFINITY;
    const LonLat bad[] = {{nan, 43.5f}, {5.5f, nan}, {inf, 43.5f}, {1e10f, 43.5f}, {-1e10f, 43.5f}};
    for (const LonLat& p : bad) {
        EXPECT_FALSE(world.reader.IsLand(p)) << p.lon << " " << p.lat;
        EXPECT_FALSE(world.reader.CrossesLeg(p, {5.5f, 43.5f})) << p.lon << " " << p.lat;
        EXPECT_FALSE(world.reader.CrossesLeg({5.5f, 43.5f}, p)) << p.lon << " " << p.lat;
    }
    // Latitudes beyond a pole: the leg's span stops at the pole, whose
    // cells are tried and loaded, never an index past them.
    const float far[] = {1e30f, -1e30f, inf, -inf, 91.0f};
    for (float lat : far) {
        EXPECT_FALSE(world.reader.IsLand({5.5f, lat})) << lat;
        // Towards the south the leg runs through cell (5, 43), but a whole-cell square has nothing
        // but border edges, so there is no coast to cross.
        EXPECT_FALSE(world.reader.CrossesLeg({5.5f, 80.5f}, {5.5f, lat})) << lat;
        EXPECT_FALSE(world.reader.CrossesLeg({5.5f, lat}, {5.7f, lat})) << lat;
    }
    // The legs of the last loop stay in column 5, which has 180 rows. The bound leaves room for
    // one more column, but not for a run of cells loaded on account of a broken longitude.
    EXPECT_LE(world.reader.LoadedCellCount(), 2 * 180);
}
