/*
 * Checks the bytes of the coastline files the builder writes and how the reader copes with them,
 * whole or damaged. The tests write a file into a scratch folder, sometimes overwrite bytes at
 * computed offsets, then open it with Init followed by SetResolution and query cells, land and leg
 * crossings. The later tests cover which folder and file a level is taken from, when loaded cells
 * are dropped, how a missing file is announced, and the import of a shapefile into the user's
 * folder.
 */
#include "charts/CoastlineBuilder.h"
#include "charts/CoastlineFile.h"
#include "charts/CoastlineReader.h"
#include "CoastlineFixtures.h"
#include "support/FileBytes.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// The vertex as the reader gives it back: stored as millionths in double,
// read to float, scaled in double, to float again.
float AsRead(float v)
{
    // Each rounding step is repeated so that the tests can compare floats exactly. Above 2^24 =
    // 16777216 a float cannot hold every whole number, so 43.123457 degrees, 43123457 millionths,
    // is rounded to a multiple of 4.
    const double stored = double(v) * 1000000.0;
    return float(double(float(stored)) * 0.000001);
}

std::int32_t Int32At(const std::string& bytes, std::size_t offset)
{
    std::int32_t v;
    // Copied rather than cast, so the offset needs no alignment. There is no bounds check: offset
    // + 4 must not pass the end of the string.
    std::memcpy(&v, bytes.data() + offset, 4);
    return v;
}

}  // namespace

TEST(CoastlineFile, EmptyBuildHasTheHeaderDirectoryAndTwoZeroCountsPerCell)
{
    coastfix::Scratch dir;
    coastfix::WriteShapefile(dir / "empty.shp", 3, {});
    CoastlineBuilder builder;
    std::ostringstream console;
    ASSERT_TRUE(builder.Build(dir / "empty.shp", dir / "poly-o-1.dat", console));
    const std::string bytes = ReadText(dir / "poly-o-1.dat");
    // 48 bytes are 12 header words, 259200 are 360 x 180 = 64800 directory entries of 4 bytes, and
    // each cell then takes two int32 counts.
    ASSERT_EQ(bytes.size(), 48u + 259200u + 64800u * 8u);
    const std::int32_t header[12] = {1000, 1, 1, 0, -90, 360, 90, 1, 2, 3, 4, 5};
    for (int k = 0; k < 12; ++k) EXPECT_EQ(Int32At(bytes, 4 * k), header[k]) << k;
    // Directory entries are positions from the start of the file. The first cell follows the
    // directory at 48 + 259200 = 259248, and an empty cell moves the next one on by 8.
    EXPECT_EQ(Int32At(bytes, 48), 259248);
    EXPECT_EQ(Int32At(bytes, 52), 259256);
    EXPECT_EQ(Int32At(bytes, 48 + 4 * 64799), 259248 + 8 * 64799);
    // The whole text is compared, so a change in the wording or order of the build steps shows up
    // here.
    EXPECT_EQ(console.str(),
              "ReadShp\nSortShapeRecords\nDeleteAllCells ... 0\nSetCellsFromShapes ... 0 cells\n"
              "PasteLines ... 0 lines\nSetNegativeX\nCloseCells\nRemoveEmptyContour ... 0\n"
              "FillVoidCells ... 0\nWriteGshhsFile ... 0\nDeleteAllCells ... 0\n");
}

TEST(CoastlineFile, CellsRoundTripThroughWriteGshhsFile)
{
    coastfix::Scratch dir;
    CoastlineBuilder builder;
    const CoastPolyline island{{5.25f, 43.5f}, {5.75f, 43.5f}, {5.5f, 43.123457f}};
    const CoastPolyline square{{6.0f, 44.0f}, {6.0f, 43.0f}, {5.0f, 43.0f}, {5.0f, 44.0f}};
    builder.MakeCell(5, 43) = {island, square};
    // East of 180 a longitude of 0 or less is written plus 360.
    builder.MakeCell(200, -10) = {{{-159.5f, -9.5f}, {200.25f, -9.75f}, {-159.75f, -9.25f}}};
    // Made but left without rings; it still counts among the 3 in the console line.
    builder.MakeCell(359, 89) = {};
    std::ostringstream console;
    ASSERT_TRUE(builder.WriteGshhsFile(dir / "poly-c-1.dat", console));
    EXPECT_EQ(console.str(), "WriteGshhsFile ... 3\n");

    CoastlineReader reader;
    reader.Init(dir.path(), dir / "none");
    reader.SetResolution(0);
    ASSERT_TRUE(reader.HasFile());
    EXPECT_EQ(reader.Header().lonStep, 1);
    EXPECT_EQ(reader.Header().latStep, 1);

    struct Case {
        int i, j;
        std::vector<CoastPolyline> rings;
    };
    // The last two rows read alike: a cell made without rings and a cell never made both come back
    // as a cell with no land.
    const Case cases[] = {
        {5, 43, {island, square}},
        {200, -10, {{{200.5f, -9.5f}, {200.25f, -9.75f}, {200.25f, -9.25f}}}},
        {359, 89, {}},
        {0, -90, {}},
    };
    for (const Case& c : cases) {
        const CoastlineCell* cell = reader.GetCell(c.i, c.j);
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->LonIndex(), c.i);
        EXPECT_EQ(cell->LatIndex(), c.j);
        EXPECT_TRUE(cell->LakeRings().empty());
        ASSERT_EQ(cell->LandRings().size(), c.rings.size()) << c.i << " " << c.j;
        for (std::size_t r = 0; r < c.rings.size(); ++r) {
            ASSERT_EQ(cell->LandRings()[r].size(), c.rings[r].size());
            for (std::size_t k = 0; k < c.rings[r].size(); ++k) {
                EXPECT_EQ(cell->LandRings()[r][k].lon, AsRead(c.rings[r][k].lon)) << c.i << " " << r << " " << k;
                EXPECT_EQ(cell->LandRings()[r][k].lat, AsRead(c.rings[r][k].lat)) << c.i << " " << r << " " << k;
            }
        }
    }
    // Indices run from 0 to 359 and from -90 to 89. Just past them there is no cell, whereas an
    // empty cell inside the range is not null.
    EXPECT_EQ(reader.GetCell(360, 0), nullptr);
    EXPECT_EQ(reader.GetCell(0, 90), nullptr);
}

TEST(CoastlineFile, DamagedCellsLoadAsFarAsTheyAreWhole)
{
    coastfix::Scratch dir;
    CoastlineBuilder builder;
    builder.MakeCell(10, 10) = {{{10.5f, 10.5f}, {10.75f, 10.5f}, {10.6f, 10.8f}}};
    std::ostringstream console;
    ASSERT_TRUE(builder.WriteGshhsFile(dir / "poly-l-1.dat", console));
    std::string bytes = ReadText(dir / "poly-l-1.dat");
    // The directory index is i * 180 + (j + 90), so cell (10, 10) is entry 1900, stored at byte 48
    // + 4 * 1900 = 7648.
    const std::size_t cell = std::size_t(Int32At(bytes, 48 + 4 * (10 * 180 + 100)));
    // The ring claims a million points; another cell's offset points past the end.
    std::string damaged = bytes;
    const std::int32_t huge = 1000000, beyond = std::int32_t(bytes.size() + 100), negative = -3;
    // Byte 8 of the cell is the ring's point count, after the cell's ring count and the ring's
    // first word.
    std::memcpy(damaged.data() + cell + 8, &huge, 4);
    std::memcpy(damaged.data() + 48 + 4 * (11 * 180 + 100), &beyond, 4);
    // Cell (12, 10) is empty, and this replaces its ring count of 0 with -3.
    std::memcpy(damaged.data() + Int32At(bytes, 48 + 4 * (12 * 180 + 100)), &negative, 4);
    // The temporary stream is destroyed at the end of the statement, so the bytes are on file
    // before the reader opens it.
    std::ofstream(dir / "poly-l-1.dat", std::ios::binary | std::ios::trunc) << damaged;

    CoastlineReader reader;
    reader.Init(dir.path(), {});
    reader.SetResolution(1);
    ASSERT_TRUE(reader.HasFile());
    for (int i : {10, 11, 12}) {
        const CoastlineCell* c = reader.GetCell(i, 10);
        ASSERT_NE(c, nullptr);
        EXPECT_TRUE(c->LandRings().empty()) << i;
        // For cell 10 this point lies inside the undamaged triangle, so the answer shows that the
        // ring was dropped whole.
        EXPECT_FALSE(reader.IsLand({float(i) + 0.6f, 10.6f}));
    }
    // A directory offset at the top of the int32 range: no cell, read in
    // 64 bits against the file size.
    const std::int32_t top = 2147483647;
    std::memcpy(damaged.data() + 48 + 4 * (13 * 180 + 100), &top, 4);
    std::ofstream(dir / "poly-l-1.dat", std::ios::binary | std::ios::trunc) << damaged;
    // Init resets the level. Without it, SetResolution(1) would find the same level open and keep
    // the cells already loaded.
    reader.Init(dir.path(), {});
    reader.SetResolution(1);
    ASSERT_NE(reader.GetCell(13, 10), nullptr);
    EXPECT_TRUE(reader.GetCell(13, 10)->LandRings().empty());
    EXPECT_FALSE(reader.IsLand({13.6f, 10.6f}));

    // A file shorter than its header.
    std::ofstream(dir / "poly-i-1.dat", std::ios::binary) << std::string(20, '\1');
    reader.SetResolution(2);
    EXPECT_FALSE(reader.IsLand({10.6f, 10.6f}));
    EXPECT_FALSE(reader.CrossesLeg({10.1f, 10.1f}, {10.9f, 10.9f}));
}

TEST(CoastlineFile, VerticesOffTheGlobeEndTheCellThere)
{
    // Cell (20, 10): a whole triangle, then one whose second vertex is
    // damaged. The damaged ring and what follows it are not kept.
    const CoastPolyline good{{20.5f, 10.5f}, {20.75f, 10.5f}, {20.6f, 10.8f}};
    const CoastPolyline next{{20.1f, 10.1f}, {20.3f, 10.1f}, {20.2f, 10.3f}};
    const double nan = std::nan(""), inf = INFINITY;
    struct Case {
        double lon, lat;
    };
    // One coordinate is bad in each case. 1e30 is stored as 1e36, which is finite even as a float,
    // so testing for infinity alone would not catch it; the last three lie just outside the range
    // of degrees.
    const Case cases[] = {{20.2, nan}, {nan, 10.2}, {20.2, inf}, {-inf, 10.2}, {20.2, 1e30}, {20.2, -90.5},
                          {360.5, 10.2}, {-180.5, 10.2}};
    for (const Case& c : cases) {
        coastfix::Scratch dir;
        CoastlineBuilder builder;
        // The third ring repeats the second, so if reading went on after the damage, the point and
        // the leg tested below would hit it.
        builder.MakeCell(20, 10) = {good, next, next};
        std::ostringstream console;
        ASSERT_TRUE(builder.WriteGshhsFile(dir / "poly-c-1.dat", console));
        std::string bytes = ReadText(dir / "poly-c-1.dat");
        const std::size_t cell = std::size_t(Int32At(bytes, 48 + 4 * (20 * 180 + 100)));
        // count, then ring 1 (word, points, 3 x 16 bytes), then ring 2's word and count.
        const std::size_t vertex = cell + 4 + (8 + 3 * 16) + 8 + 16;
        const double stored[2] = {c.lon * 1000000.0, c.lat * 1000000.0};
        std::memcpy(bytes.data() + vertex, stored, 16);
        std::ofstream(dir / "poly-c-1.dat", std::ios::binary | std::ios::trunc) << bytes;

        CoastlineReader reader;
        reader.Init(dir.path(), {});
        reader.SetResolution(0);
        const CoastlineCell* loaded = reader.GetCell(20, 10);
        ASSERT_NE(loaded, nullptr);
        ASSERT_EQ(loaded->LandRings().size(), 1u) << c.lon << " " << c.lat;
        EXPECT_TRUE(reader.IsLand({20.6f, 10.6f}));
        EXPECT_FALSE(reader.IsLand({20.2f, 10.15f}));
        // This leg runs straight through the dropped triangle and stays clear of the good one,
        // which starts at 20.5.
        EXPECT_FALSE(reader.CrossesLeg({20.2f, 10.0f}, {20.2f, 10.4f}));
    }
}

TEST(CoastlineFile, TheCheckFindsAFileCutShortAnywhere)
{
    coastfix::Scratch dir;
    CoastlineBuilder builder;
    builder.MakeCell(5, 43) = {{{5.25f, 43.5f}, {5.75f, 43.5f}, {5.5f, 43.1f}}};
    // Cell (359, 89) is the last directory entry, 359 * 180 + 179 = 64799, so losing the final
    // byte of the file damages its data.
    builder.MakeCell(359, 89) = {{{359.25f, 89.5f}, {359.75f, 89.5f}, {359.5f, 89.1f}}};
    std::ostringstream console;
    ASSERT_TRUE(builder.WriteGshhsFile(dir / "poly-c-1.dat", console));
    const std::string whole = ReadText(dir / "poly-c-1.dat");
    std::string problem;
    EXPECT_TRUE(CheckCoastlineFile(dir / "poly-c-1.dat", problem)) << problem;
    // Cut in the header, in the directory, in the first cells, in the last one.
    for (std::size_t size : {std::size_t(20), std::size_t(1000), std::size_t(CoastlineFirstCellOffset) + 100,
                             whole.size() - 1}) {
        std::ofstream(dir / "cut.dat", std::ios::binary | std::ios::trunc) << whole.substr(0, size);
        EXPECT_FALSE(CheckCoastlineFile(dir / "cut.dat", problem)) << size;
        EXPECT_FALSE(problem.empty());
    }
    std::string coarse = whole;
    // Overwrites the second header word, which is 1 in a written file. The length stays right, so
    // the check has to look at the header's values too.
    const std::int32_t two = 2;
    std::memcpy(coarse.data() + 4, &two, 4);
    std::ofstream(dir / "coarse.dat", std::ios::binary | std::ios::trunc) << coarse;
    EXPECT_FALSE(CheckCoastlineFile(dir / "coarse.dat", problem));
    EXPECT_FALSE(CheckCoastlineFile(dir / "missing.dat", problem));
}

TEST(CoastlineReader, LevelsFoldersAndTheCellCache)
{
    TempHome home;
    coastfix::Scratch shipped;
    const fs::path user = home.path() / "Documents" / "Corvane" / "Gshhs";
    fs::create_directories(user);
    CoastlineBuilder builder;
    std::ostringstream console;
    // The shipped files hold a real triangle, the user's file a ring of one repeated point that
    // encloses nothing. IsLand at (1.5, 1.3) therefore tells which of them was read.
    builder.MakeCell(1, 1) = {{{1.1f, 1.1f}, {1.9f, 1.1f}, {1.5f, 1.9f}}};
    for (const char* name : {"poly-c-1.dat", "poly-f-1.dat"}) ASSERT_TRUE(builder.WriteGshhsFile(shipped / name, console));
    builder.MakeCell(1, 1) = {{{1.0f, 1.0f}, {1.0f, 1.0f}, {1.0f, 1.0f}}};
    ASSERT_TRUE(builder.WriteGshhsFile(user / "poly-c-1.dat", console));

    CoastlineReader reader;
    EXPECT_EQ(reader.Level(), 0);
    EXPECT_FALSE(reader.IsLand({1.5f, 1.3f}));  // no file yet
    reader.Init(shipped.path());                // the user's folder from HOME
    // After Init no level is chosen, so SetResolution(0) below opens a file instead of taking
    // level 0 as current.
    EXPECT_EQ(reader.Level(), -1);
    EXPECT_FALSE(reader.ImportedLevel());

    // The user's copy of a level comes first.
    reader.SetResolution(0);
    EXPECT_EQ(reader.FilePath(), user / "poly-c-1.dat");
    EXPECT_FALSE(reader.IsLand({1.5f, 1.3f}));
    // The cell was loaded by the IsLand call; opening the level loads none, as the 0 after the
    // switch to level 5 shows.
    EXPECT_EQ(reader.LoadedCellCount(), 1);
    reader.SetResolution(0);  // same level, file open: the cache stays
    EXPECT_EQ(reader.LoadedCellCount(), 1);

    // Level 5 without the imported level is the f file.
    reader.SetResolution(5);
    EXPECT_EQ(reader.FilePath(), shipped / "poly-f-1.dat");
    EXPECT_EQ(reader.LoadedCellCount(), 0);
    EXPECT_TRUE(reader.IsLand({1.5f, 1.3f}));

    // An imported level in the user's folder sets the flag at Init.
    ASSERT_TRUE(builder.WriteGshhsFile(user / "poly-o-1.dat", console));
    reader.Init(shipped.path());
    EXPECT_TRUE(reader.ImportedLevel());
    reader.SetResolution(5);
    EXPECT_EQ(reader.FilePath(), user / "poly-o-1.dat");
    // With the file gone, only the flag kept from the earlier Init can make the last check true.
    fs::remove(user / "poly-o-1.dat");
    reader.Init(shipped.path());
    EXPECT_TRUE(reader.ImportedLevel());  // never cleared by Init
}

TEST(CoastlineReader, AMissingFileIsLoggedAndToldOnce)
{
    TempHome home;
    coastfix::Scratch shipped;
    std::vector<fs::path> told;
    CoastlineReader reader;
    reader.Init(shipped.path(), {});
    // Two calls for one missing file leave a single message waiting, and it is delivered as soon
    // as a notice is set.
    reader.SetResolution(3);  // before the shell set its notice: kept
    reader.SetResolution(3);
    SetCoastlineMissingNotice([&](const fs::path& missing) { told.push_back(missing); });
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0], shipped / "poly-h-1.dat");
    reader.SetResolution(2);
    reader.SetResolution(3);
    CoastlineReader other;
    other.Init(shipped.path(), {});
    // A second reader meeting the same missing file adds no message, so the record of what was
    // told is shared between readers.
    other.SetResolution(2);
    ASSERT_EQ(told.size(), 2u);
    EXPECT_EQ(told[1], shipped / "poly-i-1.dat");
    EXPECT_FALSE(reader.HasFile());
    EXPECT_FALSE(reader.IsLand({0.5f, 0.5f}));
    // The lambda refers to the local list, so it is taken out before that list goes away.
    SetCoastlineMissingNotice(nullptr);
}

TEST(CoastlineReader, StartUpKeepsTheImportedLevelOnlyWhenEnabled)
{
    TempHome home;
    coastfix::Scratch shipped;
    const fs::path user = home.path() / "Documents" / "Corvane" / "Gshhs";
    fs::create_directories(user);
    CoastlineBuilder builder;
    std::ostringstream console;
    ASSERT_TRUE(builder.WriteGshhsFile(shipped / "poly-f-1.dat", console));
    ASSERT_TRUE(builder.WriteGshhsFile(user / "poly-o-1.dat", console));

    CoastlineReader rendering, routing;
    // The last argument is the level opened for the routing reader; the rendering reader gets its
    // level from the separate call below.
    InitCoastlineReaders(rendering, routing, shipped.path(), false, 5);
    EXPECT_EQ(routing.FilePath(), user / "poly-o-1.dat");  // its flag was cleared only afterwards
    EXPECT_FALSE(routing.ImportedLevel());
    EXPECT_FALSE(rendering.ImportedLevel());
    rendering.SetResolution(5);
    EXPECT_EQ(rendering.FilePath(), shipped / "poly-f-1.dat");
    // Asking for level 5 again would keep the open file. Going through level 4 forces a new
    // choice, now with the flag cleared.
    routing.SetResolution(4);
    routing.SetResolution(5);
    EXPECT_EQ(routing.FilePath(), shipped / "poly-f-1.dat");

    InitCoastlineReaders(rendering, routing, shipped.path(), true, 2);
    EXPECT_TRUE(rendering.ImportedLevel());
    EXPECT_TRUE(routing.ImportedLevel());
}

TEST(CoastlineBuilder, ImportWritesTheImportedLevelIntoTheUsersFolder)
{
    TempHome home;
    coastfix::Scratch dir;
    // The line runs from west to east and the test expects land to its left: at 4.5 E the coast is
    // near 43.47, so 43.8 is land and 43.2 is sea.
    coastfix::WriteShapefile(dir / "coast.shp", 3, {{{{4.0, 43.5}, {5.5, 43.4}, {6.0, 43.6}}}});
    std::ostringstream console;
    EXPECT_TRUE(ImportCoastlineShapefile(dir / "coast.shp", console).empty());  // no data folder yet

    // Only the data folder is made here; the import creates the Gshhs folder below it by itself.
    fs::create_directories(home.path() / "Documents" / "Corvane");
    const fs::path written = ImportCoastlineShapefile(dir / "coast.shp", console);
    EXPECT_EQ(written, home.path() / "Documents" / "Corvane" / "Gshhs" / "poly-o-1.dat");
    CoastlineReader reader;
    // With one argument Init looks for the user's folder under HOME, where the import has just
    // written.
    reader.Init(dir.path());
    EXPECT_TRUE(reader.ImportedLevel());
    reader.SetResolution(5);
    EXPECT_EQ(reader.FilePath(), written);
    EXPECT_TRUE(reader.IsLand({4.5f, 43.8f}));
    EXPECT_FALSE(reader.IsLand({4.5f, 43.2f}));

    // An output that cannot be written is reported, and nothing is left.
    std::ofstream(dir / "plain-file") << "x";
    CoastlineBuilder builder;
    EXPECT_FALSE(builder.Build(dir / "coast.shp", dir / "plain-file" / "poly-o-1.dat", console));
    EXPECT_NE(console.str().find("not written"), std::string::npos);
}
