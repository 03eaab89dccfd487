/*
 * Builds small CM93 cells in memory, encodes them through a byte table, writes them to a temporary
 * folder and checks what the reader makes of them: cell numbers and paths, geometry tables,
 * attributes, refusals and the Mercator inverse. The fixture installs the table that the reader
 * decodes with, so a file must be encoded with that same table. The reading tests start from
 * SampleCell, and their expected counts and byte offsets follow from its contents.
 * ReadCM93CellFile returns null on success and otherwise a text saying why it refused.
 */
#include "fixtures/CM93TreeWriter.h"
#include "vector/CM93CellFile.h"
#include "vector/CM93Dictionary.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <numbers>
#include <sstream>

namespace fs = std::filesystem;
using namespace cm93test;

namespace {

// The byte table is state outside the fixture, so it is put back to the identity after each test;
// otherwise later tests would decode with the test table.
class CM93CellFileTest : public ::testing::Test {
protected:
    void SetUp() override { SetCM93ByteTable(TestByteTable()); }
    void TearDown() override { SetCM93ByteTable(IdentityTable()); }
    static std::array<std::uint8_t, 256> IdentityTable()
    {
        std::array<std::uint8_t, 256> t{};
        for (int i = 0; i < 256; ++i) t[i] = std::uint8_t(i);
        return t;
    }
    TempFolder temp{"cells"};
    // Declared after temp because members are initialised in order of declaration and this one
    // reads temp's path.
    fs::path folder = temp.path();
};

// Attribute types by index: 0 B, 1 G, 2 W, 3 R, 4 S, 5 C, 6 L, 7 unknown.
CM93Dictionary TypesDictionary()
{
    // The letter at position i types attribute i, so the indices passed in SampleCell must pick
    // matching letters: Real(3) meets R, Word(2) meets W.
    CM93Dictionary d;
    d.max_attr_index = 7;
    d.attr_types = {'B', 'G', 'W', 'R', 'S', 'C', 'L', '?'};
    d.attr_names = {"ATTB01", "ATTG01", "ATTW01", "ATTR01", "ATTS01", "ATTC01", "ATTL01", "NULLNM"};
    return d;
}

// Two edges, two sounding records of 3 and 2 points, two 2-D points and
// objects of every kind.
Cell SampleCell()
{
    // Valid references are 0 and 1 into the vectors, 3-D records and 2-D points, and 0 to 3 into
    // the objects; the refusal tests use the first number past each. The line's second edge,
    // 0x8001, packs a vector number with flags in the high bits and reads back as vector 1 with
    // flags 4.
    Cell c;
    c.vectors = {{{0, 0}, {100, 0}, {100, 100}}, {{100, 100}, {0, 100}, {0, 0}}};
    c.records3d = {{{1, 2, 125}, {3, 4, 12035}, {5, 6, 7}}, {{7, 8, 9}, {10, 11, 12}}};
    c.points2d = {{10, 20}, {65535, 65535}};
    Object point;
    point.otype = 1, point.geotype = 1, point.point = 1;
    point.Byte(0, 7).Text(4, "Name").List(6, {1, 3, 4});
    Object line;
    line.otype = 2, line.geotype = 2, line.edges = {0, 0x8001}, line.related = {0};
    Object area;
    area.otype = 3, area.geotype = 4 | 0x20, area.edges = {0, 1};
    area.Real(3, 2.5f).Word(2, 125).Long(1, -5).Text(5, "cx", true);
    Object soundings;
    soundings.otype = 4, soundings.geotype = 8, soundings.point = 1;
    c.objects = {point, line, area, soundings};
    return c;
}

}  // namespace

TEST_F(CM93CellFileTest, CellIndexAndFileNames)
{
    struct Case {
        double lat, lon;
        int scale, index;
    };
    // Cells are numbered in thirds of a degree: latitude from the south pole times 10000, plus
    // longitude eastward. For 50.1, -1.2 that is 140.1 * 3 = 420.3 and 358.8 * 3 = 1076.4; at
    // 1:100000 a cell is 3 units wide, so they drop to 420 and 1074, giving 4201074.
    const Case cases[] = {
        {50.1, -1.2, 100000, 4201074},
        {0.0, 0.0, 20000000, 2700000},
        {10.0, 180.0, 50000, 3000540},
        {10.0, -180.0, 50000, 3000540},  // both meridians give lon part 540
        {10.0, 0.0, 50000, 3000000},     // L = 1080 wraps to 0
    };
    for (const Case& c : cases) EXPECT_EQ(GetCM93CellIndex(c.lat, c.lon, c.scale), c.index) << c.lat << " " << c.lon;

    // The folder name is a coarser cell number: 420 and 1074 fall to 390 and 1020. A sub-cell
    // letter takes the place of the leading 0 in the eight-character file name.
    EXPECT_EQ(CM93CellPath("/t/", 4201074, 'D', '0'), fs::path("/t/03901020/D/04201074.D"));
    EXPECT_EQ(CM93CellPath("/t/", 4201074, 'D', 'A'), fs::path("/t/03901020/D/A4201074.D"));
    EXPECT_EQ(CM93CellPath("/t/", 2700000, 'Z', '0'), fs::path("/t/02700000/Z/02700000.Z"));

    // An unknown letter such as 'x' falls back to the scale of 'Z'.
    const std::pair<char, int> scales[] = {{'Z', 20000000}, {'A', 3000000}, {'D', 100000}, {'G', 7500}, {'x', 20000000}};
    for (auto [letter, scale] : scales) EXPECT_EQ(CM93NativeScale(letter), scale) << letter;
    EXPECT_EQ(CM93CellSize(100000), 3);
    EXPECT_EQ(CM93CellSize(7500), 1);
}

TEST_F(CM93CellFileTest, FilesAreFoundInEitherLetterCase)
{
    // Joining with an empty name ends the prefix in a separator, like the "/t/" prefix of the path
    // checks.
    const fs::path prefix = folder / "";
    // Main cell in lower case only, its sub-cell A in upper case.
    WriteBytes(prefix / "03901020/d/04201074.d", {1});
    // The two folders are distinct only where the file system tells d from D, and the lookups must
    // return the spelling found on disk.
    WriteBytes(prefix / "03901020/D/A4201074.D", {1});
    EXPECT_EQ(FindCM93CellFile(prefix, 4201074, 'D', '0'), prefix / "03901020/d/04201074.d");
    EXPECT_EQ(FindCM93CellFile(prefix, 4201074, 'D', 'A'), prefix / "03901020/D/A4201074.D");
    EXPECT_TRUE(FindCM93CellFile(prefix, 4201074, 'D', 'B').empty());

    // Scale number 4 selects the D files and 3, further down, the C files. Two degrees further
    // north is another cell, 4261074, for which no file was written.
    EXPECT_TRUE(IsCM93CellPresent(prefix, 50.5, -1.5, 4));
    EXPECT_FALSE(IsCM93CellPresent(prefix, 52.5, -1.5, 4));
    // Only a sub-cell: the cell is present.
    WriteBytes(prefix / "03901020/C/B4141068.C", {1});
    EXPECT_TRUE(IsCM93CellPresent(prefix, 50.5, -3.5, 3));
}

TEST_F(CM93CellFileTest, GeneratedCellReadsBackThroughTheByteTable)
{
    const Cell cell = SampleCell();
    const fs::path file = folder / "04201074.D";
    WriteBytes(file, Encode(cell.Plain(), TestByteTable()));

    CM93CellBlock b;
    ASSERT_EQ(ReadCM93CellFile(file, b), nullptr);
    ASSERT_EQ(b.vectors.size(), 2u);
    EXPECT_EQ(b.vectors[1].index, 1);
    // The points of all vectors lie in one array and first tells where a vector starts, so this is
    // the second point of the second vector, {0, 100}.
    EXPECT_EQ(b.vector_points[b.vectors[1].first + 1].x, 0);
    EXPECT_EQ(b.vector_points[b.vectors[1].first + 1].y, 100);
    ASSERT_EQ(b.records3d.size(), 2u);
    EXPECT_EQ(b.records3d[1].first, 3u);  // the second record starts at the fourth point
    EXPECT_EQ(b.points3d[3].z, 9);
    EXPECT_EQ(b.points2d[1].x, 65535);
    ASSERT_EQ(b.objects.size(), 4u);
    EXPECT_EQ(b.objects[1].n_elements, 2);
    EXPECT_EQ(b.edge_refs[b.objects[1].geometry + 1].vector, 1);
    EXPECT_EQ(b.edge_refs[b.objects[1].geometry + 1].flags, 4);
    // A sounding object's geometry is the number of its 3-D record, not of a point: record 1,
    // whose points start at 3.
    EXPECT_EQ(b.objects[3].geometry, 1u);

    // Negative easting minimum: the origin moves east by a full circle.
    const double circle = 2 * std::numbers::pi * CM93SphereRadius;
    EXPECT_DOUBLE_EQ(b.x_origin, cell.eastMin + circle);
    // Raw coordinates run from 0 to 65535, so 65535 steps span the extent and the last one lands
    // on the maximum. Moving the origin leaves the rate alone.
    EXPECT_DOUBLE_EQ(b.x_rate, (cell.eastMax - cell.eastMin) / 65535.0);
    EXPECT_DOUBLE_EQ(b.y_rate, (cell.northMax - cell.northMin) / 65535.0);

    const CM93Dictionary dict = TypesDictionary();
    CM93AttrCursor area(b.AttributeBytes(b.objects[2]), dict);
    CM93Attribute a;
    std::string types;
    for (int i = 0; i < b.objects[2].n_attributes && area.Next(a); ++i) {
        types += a.type;
        EXPECT_TRUE(a.complete);
    }
    EXPECT_EQ(types, "RWGC");
    // Nothing may be left over: a value sized wrongly would shift the index bytes behind it and
    // the cursor would not end with the record.
    EXPECT_FALSE(area.Next(a));
}

TEST_F(CM93CellFileTest, AttributeValuesAreSizedByTheirLetters)
{
    const CM93Dictionary dict = TypesDictionary();
    struct Case {
        std::vector<std::uint8_t> bytes;
        std::size_t valueSize;
        bool complete;
    };
    // A row is an index byte, its value and, where complete, a closing 0xEE that serves as the
    // next index. Type C has three bytes before its text, so 1, 2, 3, 'a', 0 makes 5; a list
    // includes its count byte, so 2, 5, 6 makes 3. The cut list {6, 9, 1} promises nine entries
    // and holds one, which leaves a value of 2 bytes.
    const Case cases[] = {
        {{0, 9, 0xEE}, 1, true},
        {{1, 1, 2, 3, 4, 0xEE}, 4, true},
        {{2, 1, 2, 0xEE}, 2, true},
        {{3, 1, 2, 3, 4, 0xEE}, 4, true},
        {{4, 'a', 'b', 0, 0xEE}, 3, true},
        {{5, 1, 2, 3, 'a', 0, 0xEE}, 5, true},
        {{6, 0, 0xEE}, 1, true},           // an empty list: the count byte alone
        {{6, 2, 5, 6, 0xEE}, 3, true},
        {{7, 0xEE}, 0, true},              // an unknown type: the index byte alone
        {{200, 0xEE}, 0, true},            // beyond the dictionary: likewise
        {{1, 1, 2}, 2, false},             // runs past the record: stops at its end
        {{4, 'a', 'b'}, 2, false},
        {{6, 9, 1}, 2, false},
    };
    for (const Case& c : cases) {
        CM93AttrCursor cursor(c.bytes, dict);
        CM93Attribute a;
        ASSERT_TRUE(cursor.Next(a));
        EXPECT_EQ(a.value.size(), c.valueSize) << int(c.bytes[0]);
        EXPECT_EQ(a.complete, c.complete) << int(c.bytes[0]);
        // The 1 is the index byte. Finding 0xEE next proves that the cursor moved on by exactly
        // the value's size; after a cut value nothing remains to read.
        if (c.complete && c.bytes.size() > 1 + c.valueSize) {
            ASSERT_TRUE(cursor.Next(a));
            EXPECT_EQ(a.index, 0xEE);
        } else {
            EXPECT_FALSE(cursor.Next(a));
        }
    }
}

TEST_F(CM93CellFileTest, DamagedFilesAreRejectedWithoutCrashing)
{
    const std::vector<std::uint8_t> plain = SampleCell().Plain();
    const fs::path file = folder / "cut.D";
    CM93CellBlock b;
    // Tries each proper prefix, from the empty file to one byte short. The cut is made before
    // encoding, so the bytes that remain still decode correctly and only the length is wrong.
    for (std::size_t n = 0; n < plain.size(); ++n) {
        WriteBytes(file, Encode(std::vector<std::uint8_t>(plain.begin(), plain.begin() + n), TestByteTable()));
        b.Clear();
        EXPECT_NE(ReadCM93CellFile(file, b), nullptr) << n;
    }
    std::vector<std::uint8_t> longer = plain;
    // The size must match exactly, so a single extra byte is refused as well.
    longer.push_back(0);
    WriteBytes(file, Encode(longer, TestByteTable()));
    EXPECT_NE(ReadCM93CellFile(file, b), nullptr);

    // Header fields set huge, the prologue still matching the size.
    auto patched = [&](std::size_t headerOffset, std::vector<std::uint8_t> value) {
        // Overwrites bytes in a copy, so the size stays the same. The 10 skips the prologue and
        // makes the offsets count from the header's start.
        std::vector<std::uint8_t> p = plain;
        std::copy(value.begin(), value.end(), p.begin() + 10 + headerOffset);
        return p;
    };
    // Stored low byte first: huge32 is 2147483647, the largest signed 32-bit value, and huge16 is
    // 65535. The list also patches in zeros, a 5 and a 4, because a small value must be refused
    // too when it does not fit the rest of the file.
    const std::vector<std::uint8_t> huge32 = {0xff, 0xff, 0xff, 0x7f}, huge16 = {0xff, 0xff};
    const std::vector<std::vector<std::uint8_t>> damaged = {
        patched(64, huge16), patched(66, huge32), patched(70, huge32), patched(74, huge32), patched(78, huge16),
        patched(80, huge32), patched(88, huge16), patched(94, huge16), patched(110, {0, 0, 0, 0}),
        patched(120, huge32), patched(120, {0, 0, 0, 0}), patched(66, {5, 0, 0, 0}),
        patched(80, {4, 0, 0, 0}), patched(120, {0xff, 0xff, 0xff, 0xff}),
    };
    for (std::size_t i = 0; i < damaged.size(); ++i) {
        WriteBytes(file, Encode(damaged[i], TestByteTable()));
        b.Clear();
        EXPECT_NE(ReadCM93CellFile(file, b), nullptr) << i;
    }
}

TEST_F(CM93CellFileTest, ReferencesOutsideTheirTablesFailTheRead)
{
    // What is wrong, and what the refusal says for the log.
    struct Case {
        // Lambdas without captures convert to this plain function pointer; each one changes a
        // fresh sample cell.
        void (*damage)(Cell&);
        const char* says;
    };
    const Case cases[] = {
        {[](Cell& c) { c.objects[1].edges[0] = 2; }, "an edge reference points beyond its vector records"},
        {[](Cell& c) { c.objects[0].point = 2; }, "an object points beyond its point tables"},
        {[](Cell& c) { c.objects[3].point = 2; }, "an object points beyond its point tables"},
        {[](Cell& c) { c.objects[1].related = {4}; }, "a related object points beyond its object records"},
        {[](Cell& c) { c.edgeRefExtra = -1; }, "its tables run past its header's totals"},
        {[](Cell& c) { c.northMax = std::nan(""); }, "its header's extent is not a number"},
        {[](Cell& c) { c.eastMin = -HUGE_VAL; }, "its header's extent is not a number"},
    };
    const fs::path file = folder / "refs.D";
    for (const Case& c : cases) {
        Cell cell = SampleCell();
        c.damage(cell);
        WriteBytes(file, Encode(cell.Plain(), TestByteTable()));
        CM93CellBlock b;
        const char* says = ReadCM93CellFile(file, b);
        // A read that wrongly succeeds shows up as "read" in the failure message.
        EXPECT_STREQ(says ? says : "read", c.says);
    }

    // A record length below its parts.
    Cell cell = SampleCell();
    std::vector<std::uint8_t> plain = cell.Plain();
    // The 138 covers the 10-byte prologue and the header. Two vectors of 3 points take 2 * (2 + 3
    // * 4) = 28 bytes, the 3-D records (2 + 3 * 6) + (2 + 2 * 6) = 34 and the 2-D points 2 * 4 =
    // 8, so the first object starts at 208.
    const std::size_t at = 138 + 28 + 34 + 8;  // behind the vector, 3-D and 2-D tables
    ASSERT_EQ(plain[at], 1);                  // the point object's class code
    // The record's length is two bytes, low byte first; 5 is less than this object needs with its
    // three attributes.
    plain[at + 2] = 5;
    plain[at + 3] = 0;
    WriteBytes(file, Encode(plain, TestByteTable()));
    CM93CellBlock b;
    const char* says = ReadCM93CellFile(file, b);
    EXPECT_STREQ(says ? says : "read", "an object record is shorter than its parts");
}

TEST_F(CM93CellFileTest, TransformAgreesWithProj)
{
    // No file is read, as the transform needs only origins and rates. The points lie between about
    // 53.9 and 55.9 degrees east, far from where longitudes wrap.
    CM93CellBlock b;
    b.x_origin = 6000000.0;
    b.x_rate = 3.4;
    b.y_origin = 5000000.0;
    b.y_rate = 2.7;
    const std::pair<int, int> points[] = {{0, 0}, {65535, 65535}, {32767, 100}, {1234, 54321}};
    std::ostringstream input;
    // 17 significant digits carry a double through text unchanged, so proj starts from the same
    // values.
    for (auto [x, y] : points) input.precision(17), input << x * b.x_rate + b.x_origin << ' ' << y * b.y_rate + b.y_origin << '\n';
    const fs::path in = folder / "proj.in";
    WriteText(in, input.str());
    const std::string command = "proj -I -f %.12f +proj=merc +R=6378388 " + in.string();
    FILE* pipe = ::popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    for (auto [x, y] : points) {
        double lon = 0, lat = 0;
        // popen succeeds even when the shell cannot find proj, so a missing program shows up here.
        // proj prints longitude first, while ToLatLon gives latitude first.
        ASSERT_EQ(std::fscanf(pipe, "%lf %lf", &lon, &lat), 2);
        double myLat, myLon;
        b.ToLatLon(x, y, 0, 0, myLat, myLon);
        EXPECT_NEAR(myLat, lat, 1e-9) << x << " " << y;
        EXPECT_NEAR(myLon, lon, 1e-9) << x << " " << y;
    }
    ::pclose(pipe);

    // A box centre is cut toward zero before the transform.
    double lat1, lon1, lat2, lon2;
    b.ToLatLon(32767.5, 10.9, 0, 0, lat1, lon1);
    b.ToLatLon(32767, 10, 0, 0, lat2, lon2);
    // Exact equality holds because both calls transform the same whole numbers; half a step kept
    // in x would add 1.7 to the easting.
    EXPECT_EQ(lat1, lat2);
    EXPECT_EQ(lon1, lon2);
}
