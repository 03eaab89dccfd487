// The raster rows of a BSB/KAP chart: runs, row ends, tiles, the row-offset
// tables and the rectangles around the raster.
#include "BsbFixtures.h"

#include <gtest/gtest.h>

namespace {

kap::Header HeaderOf(int width, int height, int colours)
{
    bsbfix::MercatorGrid g;
    g.width = width;
    g.height = height;
    return bsbfix::MercatorHeader(g, colours);
}

struct ChartFile {
    TempFolder folder{"bsb"};
    std::filesystem::path file;
    Bsb chart;
    explicit ChartFile(const std::string& bytes)
    {
        file = folder / "chart.kap";
        kap::Save(file, bytes);
    }
    bool Open() { return chart.Open(file.string()); }
};

std::string RowBytes(std::uint32_t number, std::initializer_list<int> bytes)
{
    std::string out;
    kap::PutRowNumber(out, number);
    for (int b : bytes) out += char(b);
    return out;
}

TEST(BsbRows, RunBytesCarryIndexAndCountAndAZeroByteEndsTheRow)
{
    // 4 bits: 0b1_0011_101, 0b0_0000_010 is index 3 for (5 << 7) + 2 + 1 =
    // 643 pixels; then index 2 for 7 pixels; the row ends at 650 of 700.
    const std::vector<std::string> rows = {
        RowBytes(1, {0x9D, 0x02, 0x16, 0x00}),
        RowBytes(2, {0x08, 0x00}),  // one pixel of index 1, the rest colour 0
        RowBytes(3, {0x00}),        // no run at all
        RowBytes(4, {0x9D, 0x82}),  // ends inside a run's count: colour 0
    };
    ChartFile f(kap::FileFromRows(HeaderOf(700, 4, 12).Text(), rows, 4));
    ASSERT_TRUE(f.Open());
    ASSERT_TRUE(f.chart.BuildRowIndex());
    std::vector<std::uint32_t> px(700 * 4, 0xDEADBEEF);
    f.chart.DecodeRect({0, 0, 700, 4}, px.data(), 1);
    auto at = [&](int x, int y) { return px[std::size_t(y) * 700 + x]; };
    const std::uint32_t black = f.chart.palette[0];
    EXPECT_EQ(black, 0u);
    EXPECT_EQ(at(0, 0), bsbfix::PaletteColour(3));
    EXPECT_EQ(at(642, 0), bsbfix::PaletteColour(3));
    EXPECT_EQ(at(643, 0), bsbfix::PaletteColour(2));
    EXPECT_EQ(at(649, 0), bsbfix::PaletteColour(2));
    EXPECT_EQ(at(650, 0), black);
    EXPECT_EQ(at(699, 0), black);
    EXPECT_EQ(at(0, 1), bsbfix::PaletteColour(1));
    EXPECT_EQ(at(1, 1), black);
    EXPECT_EQ(at(0, 2), black);
    for (int x : {0, 300, 699}) EXPECT_EQ(at(x, 3), black) << x;
    // A window inside the long run.
    std::uint32_t window[3];
    ASSERT_TRUE(f.chart.DecodeRow(window, 0, 641, 644));
    EXPECT_EQ(window[0], bsbfix::PaletteColour(3));
    EXPECT_EQ(window[1], bsbfix::PaletteColour(3));
    EXPECT_EQ(window[2], bsbfix::PaletteColour(2));
}

TEST(BsbRows, ANarrowWindowOfAWideRowStartsAtItsTileAndWritesOnlyItsColumns)
{
    const kap::Image image = bsbfix::Pattern(3000, 3, 12);
    ChartFile f(kap::File(HeaderOf(3000, 3, 12).Text(), image, 4));
    ASSERT_TRUE(f.Open());
    ASSERT_TRUE(f.chart.BuildRowIndex());
    std::vector<std::uint32_t> out(102, 0xDEADBEEF);
    ASSERT_TRUE(f.chart.DecodeRow(out.data() + 1, 1, 1000, 1100));
    EXPECT_EQ(out[0], 0xDEADBEEFu);
    EXPECT_EQ(out[101], 0xDEADBEEFu);
    for (int x = 1000; x < 1100; ++x) EXPECT_EQ(out[std::size_t(x - 999)], bsbfix::PaletteColour(image.At(x, 1))) << x;
    // Each tile starts at the run that covers its first column: columns
    // 1000 .. 1099 from the run over column 512.
    const RowCacheEntry& entry = f.chart.rowCache[1];
    ASSERT_TRUE(entry.valid);
    EXPECT_EQ(entry.TileFor(1000).tile, 1);
    for (int k = 0; k <= 3000 / 512; ++k) {
        const int column = entry.TileFor(512 * k).column;
        EXPECT_LE(column, 512 * k) << k;
        EXPECT_GT(column, 512 * k - 40) << k;  // the pattern's runs are shorter
        for (int x = column; x <= 512 * k; ++x) EXPECT_EQ(image.At(x, 1), image.At(column, 1)) << k;
    }
    // The last column alone, and a window reaching past the width.
    std::uint32_t last[4] = {0, 0, 0, 0xDEADBEEF};
    ASSERT_TRUE(f.chart.DecodeRow(last, 2, 2997, 4000));
    for (int i = 0; i < 3; ++i) EXPECT_EQ(last[i], bsbfix::PaletteColour(image.At(2997 + i, 2)));
    EXPECT_EQ(last[3], 0xDEADBEEFu);
}

TEST(BsbRows, AVeryWideChartOfShortRowsCostsOnlyItsRuns)
{
    // Two billion columns, each row 8 pixels of runs and colour 0 after.
    std::string text = HeaderOf(8, 4, 12).Text();
    text.replace(text.find("RA=8,4"), 6, "RA=2000000000,4");
    ChartFile f(kap::File(text, bsbfix::Pattern(8, 4, 12), 4));
    ASSERT_TRUE(f.Open());
    ASSERT_TRUE(f.chart.BuildRowIndex());
    std::uint32_t far[10];
    ASSERT_TRUE(f.chart.DecodeRow(far, 3, 1999999990, 2000000000));
    for (std::uint32_t p : far) EXPECT_EQ(p, 0u);
    EXPECT_LE(f.chart.rowCache[3].tiles.size(), 2u);
    std::uint32_t near[10];
    ASSERT_TRUE(f.chart.DecodeRow(near, 3, 0, 10));
    EXPECT_EQ(near[7], bsbfix::PaletteColour(bsbfix::Pattern(8, 4, 12).At(7, 3)));
    EXPECT_EQ(near[8], 0u);
    // Sampled at scattered columns (a reduced view): from the runs, no row
    // of two billion colour indexes.
    const std::int64_t columns[] = {1, 3, 7, 8, 1000000000, 1999999999};
    std::uint32_t sampled[6];
    ASSERT_TRUE(f.chart.SampleRow(sampled, 2, columns, 6));
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(sampled[i], columns[i] < 8 ? bsbfix::PaletteColour(bsbfix::Pattern(8, 4, 12).At(int(columns[i]), 2)) : 0u)
            << columns[i];
    EXPECT_EQ(f.chart.RowIndexes(2), nullptr);
    EXPECT_TRUE(f.chart.rowCache[2].indexes.empty());
}

TEST(BsbRows, RectanglesOverTheRasterEdgesAreZeroOutside)
{
    const kap::Image image = bsbfix::Pattern(40, 6, 12);
    ChartFile f(kap::File(HeaderOf(40, 6, 12).Text(), image, 4));
    ASSERT_TRUE(f.Open());
    ASSERT_TRUE(f.chart.BuildRowIndex());
    struct Case { RegionRect rect; };
    const Case cases[] = {
        {{-10, 0, 30, 2}},   // 10 pixels over the left edge
        {{30, 4, 20, 4}},    // over the right edge and the bottom
        {{-5, -2, 60, 10}},  // over every edge at once
        {{-50, 0, 20, 1}},   // wholly left
        {{45, 0, 5, 1}},     // wholly right
    };
    for (const Case& c : cases) {
        std::vector<std::uint32_t> px(std::size_t(c.rect.width) * c.rect.height, 0xDEADBEEF);
        f.chart.DecodeRect(c.rect, px.data(), 1);
        for (int y = 0; y < c.rect.height; ++y)
            for (int x = 0; x < c.rect.width; ++x) {
                const int rx = c.rect.x + x, ry = c.rect.y + y;
                const bool inside = rx >= 0 && rx < 40 && ry >= 0 && ry < 6;
                EXPECT_EQ(px[std::size_t(y) * c.rect.width + x], inside ? bsbfix::PaletteColour(image.At(rx, ry)) : 0u)
                    << c.rect.x << "," << c.rect.y << " at " << x << "," << y;
            }
    }
}

// The rows, a good table (where the last four bytes point), then a table
// that does not fit the rows, just before those four bytes.
std::string WithMisplacedTable(const std::string& good, int height, bool goodTableToo)
{
    std::string out = good.substr(0, good.size() - 4);
    const std::uint32_t goodTable = std::uint32_t(out.size() - std::size_t(height) * 4);
    const std::string junk(std::size_t(height) * 4, char(0x11));
    out += junk;
    kap::PutBigEndian(out, goodTableToo ? goodTable : 0xFFFFFF00u);
    return out;
}

TEST(BsbRows, RowOffsetTablesAreCheckedBeforeAnyRowIsRead)
{
    const kap::Image image = bsbfix::Pattern(50, 5, 12);
    const std::string text = HeaderOf(50, 5, 12).Text();
    const std::string good = kap::File(text, image, 4);

    {  // The table before the end does not fit: the one the last bytes name.
        ChartFile f(WithMisplacedTable(good, 5, true));
        ASSERT_TRUE(f.Open());
        ASSERT_TRUE(f.chart.BuildRowIndex());
        std::vector<std::uint32_t> px(50 * 5);
        f.chart.DecodeRect({0, 0, 50, 5}, px.data(), 1);
        for (int y = 0; y < 5; ++y) EXPECT_EQ(px[std::size_t(y) * 50 + 7], bsbfix::PaletteColour(image.At(7, y))) << y;
    }

    // Neither table fits: the chart is not ready and draws nothing.
    const std::size_t tableAt = good.size() - 4 - 5 * 4;
    auto patchOffset = [&](int row, std::uint32_t value) {
        std::string bytes = good;
        std::string be;
        kap::PutBigEndian(be, value);
        bytes.replace(tableAt + std::size_t(row) * 4, 4, be);
        // The named table is the same one.
        return bytes;
    };
    struct Case { const char* label; std::string bytes; };
    const Case cases[] = {
        {"both tables unusable", WithMisplacedTable(good, 5, false)},
        {"a row before the rows start", patchOffset(0, 3)},
        {"offsets going back", patchOffset(3, std::uint32_t(tableAt / 2))},
        {"a row past the end of the file", patchOffset(4, 0x7FFFFFF0u)},
        {"a row longer than four bytes a pixel", patchOffset(1, std::uint32_t(text.size() + 3))},
    };
    for (const Case& c : cases) {
        ChartFile f(c.bytes);
        ASSERT_TRUE(f.Open()) << c.label;
        EXPECT_FALSE(f.chart.BuildRowIndex()) << c.label;
        EXPECT_FALSE(f.chart.IsReadyToRender()) << c.label;
        std::uint32_t px[4] = {1, 2, 3, 4};
        EXPECT_FALSE(f.chart.DecodeRow(px, 0, 0, 4)) << c.label;  // nothing is read
        EXPECT_EQ(px[0], 1u) << c.label;
    }
}

TEST(BsbRows, AReleaseKeepsTheOffsetsAndTheNextBuildReadsRowsAgain)
{
    const kap::Image image = bsbfix::Pattern(60, 8, 12);
    ChartFile f(kap::File(HeaderOf(60, 8, 12).Text(), image, 4, 0));  // rows numbered from 0
    ASSERT_TRUE(f.Open());
    ASSERT_TRUE(f.chart.BuildRowIndex());
    EXPECT_EQ(f.chart.firstRowNumber, 0);
    std::vector<std::uint32_t> before(60 * 8), after(60 * 8);
    f.chart.DecodeRect({0, 0, 60, 8}, before.data(), 1);
    f.chart.ReleaseRasterData();
    EXPECT_FALSE(f.chart.IsReadyToRender());
    EXPECT_TRUE(f.chart.rowCache.empty());
    EXPECT_TRUE(f.chart.rowIndexBuilt);

    // The table in the file is spoiled: the kept offsets still serve.
    std::string bytes;
    {
        std::ifstream in(f.file, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    std::fill(bytes.end() - 4 - 8 * 4, bytes.end(), char(0x7F));
    kap::Save(f.file, bytes);
    ASSERT_TRUE(f.chart.BuildRowIndex());
    f.chart.DecodeRect({0, 0, 60, 8}, after.data(), 1);
    EXPECT_EQ(before, after);
    EXPECT_EQ(before[5 * 60 + 11], bsbfix::PaletteColour(image.At(11, 5)));
}

}  // namespace
