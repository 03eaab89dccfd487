/*
 * Pins down what a new chart reports about itself, how a file record is derived from a chart, and
 * the binary list file that stores such records. The fake chart supplies coverage, extent and
 * scale; FromChart turns these into an outline and, for several polygons, a polygon list. Writing
 * and reading back must give equal records, and the raw bytes are examined too, so the layout
 * cannot drift in step on both sides. The last test corrupts a good file one spot at a time and
 * expects the reader to refuse it.
 */
#include "FakeCharts.h"
#include "charts/ChartFileRecord.h"
#include "core/LittleEndian.h"
#include "support/FileBytes.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

// Vertices are latitude first, then longitude: this triangle spans latitudes 10 to 11 and
// longitudes 1 to 3.
const CoveragePolygon kTriangle = {{10, 1}, {11, 2}, {10.5f, 3}};
const CoveragePolygon kSquare = {{20, 1}, {20, 2}, {21, 2}, {21, 1}};
}  // namespace

TEST(ChartBase, FreshChartDefaults)
{
    FakeChart chart;
    ChartBase& base = chart;
    base.nativeScale = 10000;  // the fake S-57 class starts at 1, as the vector class does
    EXPECT_EQ(base.GetNativeScale(), 10000);
    EXPECT_EQ(base.GetProjection(), ProjectionMercator);
    const DateTime edition = base.GetEditionDate();
    // Only the day count is compared, so the default's time of day is not pinned here.
    EXPECT_EQ(edition.dayCount, DateTime(1, 1, 2000, 0, 0, 0, 0).dayCount);
    EXPECT_FALSE(base.IsReadyToRender());
    EXPECT_EQ(base.GetCoverageCount(), 0);
    EXPECT_EQ(base.GetNoCoverageCount(), 0);
    EXPECT_EQ(base.GetCoverageTable(0), nullptr);  // out of range: nothing, not a crash
    EXPECT_EQ(base.GetCoveragePointCount(-1), 0);
    ASSERT_NE(base.thumbnail, nullptr);
    EXPECT_EQ(base.thumbnail->bitmap, nullptr);
    // A bare subclass shows the base's own defaults, which the fake chart may replace; it supplies
    // just these three overrides and sets no field.
    struct Plain : ChartBase {
        double GetMinUsableScale(double, bool) override { return 0; }
        double GetMaxUsableScale(double, int) override { return 0; }
        bool GetChartExtent(ChartExtent&) override { return false; }
    } plain;
    EXPECT_EQ(plain.GetNativeScale(), 10000);
    EXPECT_EQ(plain.GetDepthUnits(), DepthUnknown);
    EXPECT_EQ(plain.GetPublicationYear(), L"");
}

TEST(ChartFileRecord, MadeFromAChart)
{
    struct Case { std::vector<CoveragePolygon> coverage; std::size_t outlinePoints, polygons; };
    const Case cases[] = {
        {{kTriangle}, 3, 0},            // one polygon is the outline
        {{kTriangle, kSquare}, 4, 2},   // several: the extent's corners, and the polygons
        {{}, 4, 0},                     // none: the extent's corners
    };
    for (const auto& c : cases) {
        FakeChart chart;
        chart.fullPath = L"/charts/Ålesund/NO5F1615.000";
        chart.nativeScale = 22000;
        chart.skew = 1.5;
        chart.projection = ProjectionPolyconic;
        // The order is south, west, north, east. The box encloses both sample polygons, and its
        // north value of 21 comes back below as box.maxLat.
        chart.extent = {10, 1, 21, 3};
        chart.haveExtent = true;
        chart.coverage = c.coverage;
        chart.noCoverage = {kSquare};
        const ChartFileRecord r = ChartFileRecord::FromChart(chart);
        // The wide path is stored as UTF-8, so the one letter Å becomes the two bytes C3 85.
        EXPECT_EQ(r.path, "/charts/\xC3\x85lesund/NO5F1615.000");
        EXPECT_EQ(r.nativeScale, 22000);
        EXPECT_EQ(r.projection, ProjectionPolyconic);
        EXPECT_EQ(r.skew, 1.5);
        EXPECT_EQ(r.outline.size(), c.outlinePoints);
        EXPECT_EQ(r.polygons.size(), c.polygons);
        EXPECT_EQ(r.noCoverage.size(), 1u);
        EXPECT_TRUE(r.box.valid);
        EXPECT_EQ(r.box.maxLat, 21);
        // The single-polygon case has three outline points and skips this; the other two must
        // start at the north-west corner and run clockwise.
        if (c.outlinePoints == 4) {
            EXPECT_EQ(r.outline, (CoveragePolygon{{21, 1}, {21, 3}, {10, 3}, {10, 1}}));  // NW, NE, SE, SW
        }
    }
}

TEST(ChartFileRecord, ListFileRoundTrip)
{
    TempFolder dir("charts");
    const auto file = dir.path() / "DatabaseS57";
    std::vector<ChartFileRecord> records(3);
    records[0].path = "/a/CELL1.000";
    records[0].northLat = 60.25f;
    records[0].southLat = 59.5f;
    records[0].eastLon = -1.75f;
    records[0].westLon = -3.125f;
    records[0].nativeScale = 45000;
    records[0].skew = -0.25;
    records[0].projection = 2;
    records[0].outline = kTriangle;
    records[1].path = "";  // written with length 0 and no bytes
    records[1].outline = {{1, 1}, {1, 2}, {2, 2}, {2, 1}};
    // The empty third polygon checks that a polygon of no points keeps its place in the list.
    records[1].polygons = {kTriangle, kSquare, {}};
    records[1].noCoverage = {kSquare};
    records[2].path = "/b/c.000";
    // Only this record gets a box. The box is not read back, yet the records must compare equal
    // below, so equality has to leave it out.
    records[2].box.Set(1, 2, 3, 4);
    ASSERT_TRUE(WriteChartListFile(file, records));
    // Writing numbers the caller's own records by position, which is why the vector passed in is
    // not const.
    EXPECT_EQ(records[2].entryNumber, 2);

    const auto bytes = ReadBytes(file);
    // Decodes the start by hand: record count, version, then the first path's length, 12 for
    // "/a/CELL1.000", with no terminator counted.
    LittleEndianReader in(bytes);
    std::int32_t count = 0, version = 0, pathLength = -1;
    in.Get(count);
    in.Get(version);
    in.Get(pathLength);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(version, 1);
    EXPECT_EQ(pathLength, 12);
    // The header is two 32-bit integers, 8 bytes; the records follow without padding, so their
    // encoded sizes must account for the rest.
    std::size_t expectedSize = 8;
    for (const auto& r : records) expectedSize += r.EncodedSize();
    EXPECT_EQ(bytes.size(), expectedSize);
    // The second record's path length sits right after the first record.
    LittleEndianReader second(std::span<const std::uint8_t>(bytes).subspan(8 + records[0].EncodedSize()));
    second.Get(pathLength);
    EXPECT_EQ(pathLength, 0);

    std::vector<ChartFileRecord> back;
    ASSERT_EQ(ReadChartListFile(file, back), ChartListStatus::Read);
    ASSERT_EQ(back.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(back[i] == records[i]) << i;
        EXPECT_FALSE(back[i].box.valid);  // the box is not stored
    }
    EXPECT_EQ(ReadChartListFile(dir.path() / "none", back), ChartListStatus::Missing);
}

TEST(ChartFileRecord, DamagedListFilesAreRefused)
{
    TempFolder dir("charts");
    const auto file = dir.path() / "DatabaseS57";
    std::vector<ChartFileRecord> records(2);
    records[0].path = "/x.000";
    records[0].polygons = {kTriangle, kSquare};
    records[1].outline = kSquare;
    ASSERT_TRUE(WriteChartListFile(file, records));
    const auto good = ReadBytes(file);

    // Returns a copy of the good bytes with one 32-bit value overwritten, lowest byte first:
    // 1000000 (0x000F4240) becomes 40 42 0F 00. The unsigned cast gives negative values their
    // two's complement bytes.
    auto withInt = [&](std::size_t offset, std::int32_t value) {
        auto b = good;
        for (int i = 0; i < 4; ++i) b[offset + i] = std::uint8_t(std::uint32_t(value) >> (8 * i));
        return b;
    };
    // Offsets: header 0..7; record 0: path length at 8, then 6 path bytes,
    // so the outline/polygon/no-coverage counts start at 8 + 4 + 6 + 60.
    const std::size_t counts = 8 + 4 + 6 + 4 * 5 + 4 * 4 + 8 + 4 + 4;
    struct Case { const char* name; std::vector<std::uint8_t> bytes; };
    const Case cases[] = {
        {"header only half", {good.begin(), good.begin() + 6}},
        {"negative record count", withInt(0, -1)},
        {"record count past the end", withInt(0, 1000000)},
        {"truncated last record", {good.begin(), good.end() - 3}},
        {"negative path length", withInt(8, -5)},
        {"path past the end", withInt(8, 1 << 30)},
        {"negative polygon count", withInt(counts + 4, -2)},
        {"huge outline", withInt(counts, 0x7fffffff)},
        {"bytes left over", [&] { auto b = good; b.push_back(0); return b; }()},
    };
    for (const auto& c : cases) {
        WriteBytes(file, c.bytes);
        // Starts with five records so that the check for an empty result proves a refused file
        // clears the caller's vector.
        std::vector<ChartFileRecord> back(5);
        EXPECT_EQ(ReadChartListFile(file, back), ChartListStatus::Damaged) << c.name;
        EXPECT_TRUE(back.empty()) << c.name;
    }
    WriteBytes(file, {0, 0, 0, 0, 1, 0, 0, 0});  // a list of no charts is fine
    std::vector<ChartFileRecord> none;
    EXPECT_EQ(ReadChartListFile(file, none), ChartListStatus::Read);
    EXPECT_TRUE(none.empty());
}
