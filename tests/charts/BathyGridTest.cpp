// The bathymetry grid: ESRI ASCII grids read as GDAL's AAIGrid driver reads
// them, depths against gdallocationinfo (containing cells) and scipy
// (bilinear between cell centres), the .dtm cache byte by byte, and the
// files refused.
#include "charts/BathyGrid.h"
#include "platform/gfx/Canvas.h"
#include "support/FileBytes.h"
#include "support/ShellCommand.h"
#include "support/TempFolder.h"
#include "support/WriteLimit.h"
#include "FakeCharts.h"

#include <gdal_priv.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// The grid as the tests mean it, kept apart from BathyGrid so that expected values do not come
// from the reader under test. xll and yll are the south-west corner of the grid, not a cell's
// centre.
struct GridSpec {
    int ncols, nrows;
    double xll, yll, cellsize;
    std::vector<float> cells;  // north row first
};

// Ten values a line, as the grid files come.
std::string AsciiGrid(const GridSpec& g, std::size_t count = SIZE_MAX)
{
    std::ostringstream out;
    // Nine significant digits are enough to bring a float back exactly, which lets the cells be
    // compared without a tolerance.
    out.precision(9);
    out << "ncols " << g.ncols << "\nnrows " << g.nrows << "\nxllcorner " << g.xll << "\nyllcorner " << g.yll
        << "\ncellsize " << g.cellsize << "\nnodata_value -9999\n";
    // A count below the number of cells cuts the values short while the header still announces the
    // full size. That is how the short files are made.
    const std::size_t n = std::min(count, g.cells.size());
    // The line breaks follow the count of values and not the rows: with 37 columns the first row
    // ends seven values into the fourth line.
    for (std::size_t i = 0; i < n; ++i)
        out << g.cells[i] << ((i % 10 == 9) ? "\n" : " ");
    return out.str();
}

GridSpec RandomGrid(int ncols, int nrows, unsigned seed)
{
    GridSpec g{ncols, nrows, -4.75, 47.25, 0.05, {}};
    std::mt19937 rng(seed);
    // Hundredths from -250.00 to 30.00, so land occurs as well as sea and no value can equal the
    // -9999 that marks missing data.
    std::uniform_int_distribution<int> depth(-25000, 3000);
    for (int i = 0; i < ncols * nrows; ++i)
        g.cells.push_back(float(depth(rng)) / 100.0f);
    return g;
}

// The stream is a temporary and closes at the end of the statement, so the file is complete for
// whoever opens it next.
void WriteText(const fs::path& file, const std::string& text) { std::ofstream(file, std::ios::binary) << text; }

// Keeps spaces in a path together for the shell; the path must not hold a single quote itself.
std::string Quote(const fs::path& p) { return "'" + p.string() + "'"; }

}  // namespace

TEST(BathyGridOracle, AsciiGridReadsAsGdalReadsIt)
{
    TempFolder dir("bathy");
    const GridSpec spec = RandomGrid(37, 20, 5);  // rows of 37 over lines of 10
    WriteText(dir / "grid.asc", AsciiGrid(spec));

    BathyGrid grid;
    ASSERT_EQ(grid.ImportAsciiGrid(dir / "grid.asc"), BathyStatus::Ok);
    ASSERT_TRUE(grid.loaded);

    GDALAllRegister();
    GDALDataset* ds = static_cast<GDALDataset*>(GDALOpen((dir / "grid.asc").c_str(), GA_ReadOnly));
    ASSERT_NE(ds, nullptr);
    // Makes sure that the comparison is with the driver meant and not with another one that
    // accepted the file.
    EXPECT_STREQ(ds->GetDriver()->GetDescription(), "AAIGrid");
    ASSERT_EQ(ds->GetRasterXSize(), grid.ncols);
    ASSERT_EQ(ds->GetRasterYSize(), grid.nrows);
    double t[6];
    ASSERT_EQ(ds->GetGeoTransform(t), CE_None);
    EXPECT_DOUBLE_EQ(t[0], grid.xllcorner);
    // GDAL gives the north edge and the grid keeps the south one: 47.25 + 20 * 0.05 = 48.25.
    EXPECT_DOUBLE_EQ(t[3], grid.yllcorner + grid.nrows * grid.cellsize);
    EXPECT_DOUBLE_EQ(t[1], grid.cellsize);
    std::vector<float> gdal(std::size_t(grid.ncols) * grid.nrows);
    // Source and target have the same size, so GDAL copies the cells and does not resample them.
    ASSERT_EQ(ds->GetRasterBand(1)->RasterIO(GF_Read, 0, 0, grid.ncols, grid.nrows, gdal.data(), grid.ncols,
                                             grid.nrows, GDT_Float32, 0, 0),
              CE_None);
    GDALClose(ds);
    EXPECT_EQ(grid.cells, gdal);  // north row first, west to east, as GDAL's rows
}

TEST(BathyGridOracle, ContainingCellsAsGdallocationinfoAndBilinearAsScipy)
{
    if (!ToolExists("gdallocationinfo"))
        GTEST_SKIP() << "gdallocationinfo missing";
    TempFolder dir("bathy");
    const GridSpec spec = RandomGrid(40, 30, 11);
    WriteText(dir / "grid.asc", AsciiGrid(spec));
    BathyGrid grid;
    ASSERT_EQ(grid.ImportAsciiGrid(dir / "grid.asc"), BathyStatus::Ok);
    // The outer edges of the grid: -4.75 to -2.75 in longitude and 47.25 to 48.75 in latitude.
    const double W = spec.xll, S = spec.yll, s = spec.cellsize, E = W + 40 * s, N = S + 30 * s;

    // Points in the half-rows and half-columns along the edges, where there
    // is no centre on one side: the containing cell's value.
    std::mt19937 rng(3);
    // Half stays between 0.02 and 0.48 of a cell from the edge, so rounding to float can carry a
    // point neither out of the grid nor past the line of centres, where the bilinear rule would
    // begin.
    std::uniform_real_distribution<double> along(0.01, 0.99), half(0.02, 0.48);
    std::vector<std::pair<float, float>> edge;
    for (int i = 0; i < 40; ++i) {
        const double lon = W + along(rng) * (E - W), lat = S + along(rng) * (N - S);
        edge.push_back({float(lon), float(N - half(rng) * s)});   // northernmost half-row
        edge.push_back({float(lon), float(S + half(rng) * s)});   // southernmost half-row
        edge.push_back({float(E - half(rng) * s), float(lat)});   // easternmost half-column
    }
    // The points as the grid sees them (floats), written with all digits.
    std::string input;
    char line[96];
    for (auto [lon, lat] : edge) {
        // Nine digits name the float exactly, so the tool is asked about the very point the grid
        // is asked about. Longitude goes first, as -geoloc takes x before y.
        std::snprintf(line, sizeof line, "%.9g %.9g\n", double(lon), double(lat));
        input += line;
    }
    const auto located = CommandOutputWithInput("gdallocationinfo -valonly -geoloc " + Quote(dir / "grid.asc"), input);
    ASSERT_TRUE(located);
    const std::vector<std::string> values = SplitLines(*located);
    // One value for each point, or the comparison by index below would pair the wrong ones.
    ASSERT_EQ(values.size(), edge.size()) << *located;
    for (std::size_t i = 0; i < edge.size(); ++i) {
        float v = 0;
        ASSERT_TRUE(grid.GetDepthAt(edge[i].first, edge[i].second, v)) << i;
        EXPECT_FLOAT_EQ(v, std::stof(values[i])) << edge[i].first << " " << edge[i].second;
    }

    // Inside the centres: bilinear between the four around the point.
    std::vector<std::pair<float, float>> inner;
    // The outermost centres lie half a cell inside the edges. The extra 1e-4 degrees is more than
    // a float's step near 48 (about 4e-6), so rounding cannot push a point outside the
    // interpolator's range, where scipy raises an error.
    std::uniform_real_distribution<double> lonIn(W + s / 2 + 1e-4, E - s / 2 - 1e-4),
        latIn(S + s / 2 + 1e-4, N - s / 2 - 1e-4);
    for (int i = 0; i < 200; ++i)
        inner.push_back({float(lonIn(rng)), float(latIn(rng))});
    input.clear();
    for (auto [lon, lat] : inner) {
        std::snprintf(line, sizeof line, "%.9g %.9g\n", double(lon), double(lat));
        input += line;
    }
    // The cell centres are half a step in from GDAL's corner, hence + 0.5. GDAL's rows run from
    // north to south while the interpolator is given ascending axes, so latitudes and rows are
    // both reversed.
    const std::string script =
        "import sys, numpy as np\n"
        "from osgeo import gdal\n"
        "from scipy.interpolate import RegularGridInterpolator\n"
        "ds = gdal.Open(sys.argv[1]); a = ds.GetRasterBand(1).ReadAsArray().astype(float)\n"
        "x0, dx, _, y0, _, dy = ds.GetGeoTransform()\n"
        "lons = x0 + dx * (np.arange(a.shape[1]) + 0.5); lats = y0 + dy * (np.arange(a.shape[0]) + 0.5)\n"
        "f = RegularGridInterpolator((lats[::-1], lons), a[::-1, :], method='linear')\n"
        "for l in sys.stdin:\n"
        "    lon, lat = map(float, l.split())\n"
        "    print('%.9g' % f((lat, lon)))\n";
    WriteText(dir / "bilinear.py", script);
    const auto bilinear = CommandOutputWithInput("/usr/bin/python3 " + Quote(dir / "bilinear.py") + " " +
                                                     Quote(dir / "grid.asc"),
                                                 input);
    ASSERT_TRUE(bilinear);
    const std::vector<std::string> expected = SplitLines(*bilinear);
    ASSERT_EQ(expected.size(), inner.size()) << *bilinear;
    for (std::size_t i = 0; i < inner.size(); ++i) {
        float v = 0;
        ASSERT_TRUE(grid.GetDepthAt(inner[i].first, inner[i].second, v));
        // An absolute bound, the same for a depth of -250 as for a blend close to 0, where a
        // relative one would be too strict.
        EXPECT_NEAR(v, std::stod(expected[i]), 2e-4) << inner[i].first << " " << inner[i].second;
    }
}

namespace {

// 3 x 3 cells of 1 degree from (0, 0): rows north first.
BathyGrid SmallGrid(std::vector<float> cells)
{
    // Filled by hand, without a file. A query also needs what loading would set: halfCell as half
    // of cellsize, and loaded, without which GetDepthAt finds nothing.
    BathyGrid g;
    g.ncols = g.nrows = 3;
    g.xllcorner = g.yllcorner = 0;
    g.cellsize = 1;
    g.halfCell = 0.5;
    g.cells = std::move(cells);
    g.loaded = true;
    return g;
}

}  // namespace

TEST(BathyGrid, DepthQueryAtEdgesHolesAndNeighboursOfNoData)
{
    const float X = BathyNoData;
    struct Case {
        const char* what;
        std::vector<float> cells;
        float lon, lat;
        bool found;
        float value;
    };
    // As a map, the north row is -1 -2 -3 (latitude 2 to 3), the middle one -4 -5 -6 and the south
    // one -7 -8 -9 (latitude 0 to 1). The centres are at 0.5, 1.5 and 2.5 on both axes.
    const std::vector<float> plain = {-1, -2, -3, -4, -5, -6, -7, -8, -9};
    // The west and south edges themselves lie outside. At (1.25, 1.75) the four centres around the
    // point hold -4, -5, -1 and the missing value; one gap is enough to give up the blend, and the
    // containing cell answers with -5. Where that cell is missing too, there is no depth.
    const Case cases[] = {
        {"west edge", plain, 0.0f, 1.5f, false, 0},
        {"south edge", plain, 1.5f, 0.0f, false, 0},
        {"outside", plain, 3.5f, 1.5f, false, 0},
        {"a cell centre", plain, 1.5f, 1.5f, true, -5},
        {"midway between four centres", plain, 1.0f, 2.0f, true, -3},  // (-1 - 2 - 4 - 5) / 4
        {"northernmost half-row: the cell", plain, 1.25f, 2.75f, true, -2},
        {"southernmost half-row: the cell", plain, 1.25f, 0.25f, true, -8},
        {"easternmost half-column: the cell", plain, 2.75f, 1.25f, true, -6},
        {"a neighbour without data: the cell", {-1, X, -3, -4, -5, -6, -7, -8, -9}, 1.25f, 1.75f, true, -5},
        {"the cell without data too", {-1, X, -3, -4, X, -6, -7, -8, -9}, 1.25f, 1.75f, false, 0},
    };
    for (const Case& c : cases) {
        const BathyGrid g = SmallGrid(c.cells);
        float v = 12345;
        EXPECT_EQ(g.GetDepthAt(c.lon, c.lat, v), c.found) << c.what;
        // The value counts only when a depth was found; what v holds otherwise is left open.
        if (c.found) {
            EXPECT_FLOAT_EQ(v, c.value) << c.what;
        }
    }
    BathyGrid unloaded = SmallGrid(plain);
    // All cells are there and the point is a cell centre, so the flag alone makes the query fail.
    unloaded.loaded = false;
    float v = 0;
    EXPECT_FALSE(unloaded.GetDepthAt(1.5f, 1.5f, v));
}

TEST(BathyGrid, APointWithinRoundingOfTheSouthEastCornerStaysInTheGrid)
{
    // 4000 rows of 1/120 degree: the last float below the east and above the
    // south edge divides into the row and column counts themselves.
    BathyGrid g;
    g.ncols = g.nrows = 4000;
    g.xllcorner = 0;
    g.yllcorner = -40;
    g.cellsize = 1.0 / 120;
    g.halfCell = g.cellsize / 2;
    g.cells.assign(std::size_t(4000) * 4000, -3.0f);
    g.loaded = true;
    // The nearest floats inside the two edges. Valid rows and columns run from 0 to 3999, so an
    // index that comes out as 4000 has to be held back, or the lookup would leave the cells.
    const float east = std::nextafter(float(4000.0 / 120), 0.0f);
    const float south = std::nextafter(-40.0f, 0.0f);
    float v = 0;
    EXPECT_TRUE(g.GetDepthAt(east, south, v));
    EXPECT_FLOAT_EQ(v, -3.0f);
}

TEST(BathyGrid, TooShallowAtTheSafetyDepthAndOnLand)
{
    // The two land cells are in the south row: 0 in the first column and 5 in the second.
    const BathyGrid g = SmallGrid({-10, -10, -10, -10, -10, -10, 0, 5, -10});
    EXPECT_TRUE(g.IsTooShallow(1.5f, 1.5f, -10));   // exactly the safety depth
    // Depths are negative, so too shallow means a value at or above the safety depth: -10 >= -10
    // holds, -10 >= -9.5 does not.
    EXPECT_FALSE(g.IsTooShallow(1.5f, 1.5f, -9.5f));
    for (float safety : {-4000.0f, -10.0f, 0.0f}) {
        // A quarter of a cell from the south edge the containing cell answers, so the land value
        // is not blended with the -10 around it.
        EXPECT_TRUE(g.IsTooShallow(0.25f, 0.25f, safety)) << safety;  // land, 0
        EXPECT_TRUE(g.IsTooShallow(1.25f, 0.25f, safety)) << safety;  // land, 5
    }
    EXPECT_FALSE(g.IsTooShallow(5, 5, 0));  // no value outside
}

TEST(BathyGrid, DtmRoundTripIsLittleEndianFieldByField)
{
    TempFolder dir("bathy");
    BathyGrid g = SmallGrid({-1.5f, -2, -3, -4, -5, -6, -7, -8, 99});
    // These three numbers are exact in binary, so they can be compared for equality after the
    // round trip.
    g.xllcorner = -4.25;
    g.yllcorner = 47.5;
    g.cellsize = 0.125;
    g.nodata = -9999;
    std::vector<int> counts;
    ASSERT_EQ(g.SaveDtm(dir / "g.dtm", [&](int n) { counts.push_back(n); }), BathyStatus::Ok);
    EXPECT_EQ(counts, std::vector<int>{1});  // after cell 0

    const std::vector<uint8_t> bytes = ReadBytes(dir / "g.dtm");
    // The header is two 4-byte counts, three 8-byte doubles and the 4-byte missing-data value, 36
    // bytes in all. Nine floats follow, which makes 72.
    ASSERT_EQ(bytes.size(), 36u + 4 * 9);
    // Puts the bytes together low one first, so the check does not depend on the byte order of the
    // machine. The top byte is made unsigned before the shift, as its highest bit would not fit an
    // int.
    auto i32 = [&](std::size_t at) { return int32_t(bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | uint32_t(bytes[at + 3]) << 24); };
    auto f64 = [&](std::size_t at) {
        uint64_t b = 0;
        // Starts at the highest byte, at + 7, and shifts it up as the lower ones follow.
        for (int k = 7; k >= 0; --k)
            b = b << 8 | bytes[at + std::size_t(k)];
        double d;
        std::memcpy(&d, &b, 8);
        return d;
    };
    EXPECT_EQ(i32(0), 3);
    EXPECT_EQ(i32(4), 3);
    EXPECT_EQ(f64(8), -4.25);
    EXPECT_EQ(f64(16), 47.5);
    EXPECT_EQ(f64(24), 0.125);
    // The missing-data value is kept as a 32-bit integer, not as a float like the cells.
    EXPECT_EQ(i32(32), -9999);
    EXPECT_EQ(uint32_t(i32(36)), 0xBFC00000u);  // -1.5f

    BathyGrid back;
    counts.clear();
    ASSERT_EQ(back.LoadDtm(dir / "g.dtm", [&](int n) { counts.push_back(n); }), BathyStatus::Ok);
    EXPECT_EQ(counts, std::vector<int>{1});
    EXPECT_TRUE(back.loaded);
    EXPECT_EQ(back.ncols, 3);
    EXPECT_EQ(back.nrows, 3);
    EXPECT_EQ(back.xllcorner, -4.25);
    EXPECT_EQ(back.yllcorner, 47.5);
    EXPECT_EQ(back.cellsize, 0.125);
    // Not in the file: worked out from cellsize on loading, 0.125 / 2.
    EXPECT_EQ(back.halfCell, 0.0625);
    EXPECT_EQ(back.nodata, -9999);
    EXPECT_EQ(back.cells, g.cells);
}

TEST(BathyGrid, ImportWritesTheDtmOfTheAsciiGrid)
{
    TempFolder dir("bathy");
    const GridSpec spec = RandomGrid(12, 7, 2);
    WriteText(dir / "emodnet.asc", AsciiGrid(spec));
    BathyGrid g;
    ASSERT_EQ(g.ImportToDtm(dir / "emodnet.asc", dir / "emodnet.dtm"), BathyStatus::Ok);
    BathyGrid back;
    ASSERT_EQ(back.LoadDtm(dir / "emodnet.dtm"), BathyStatus::Ok);
    // The import fills the grid in memory as well as the file, so the two can be compared.
    EXPECT_EQ(back.cells, g.cells);
    // 36 bytes of header and 84 cells of 4 bytes: 372.
    EXPECT_EQ(fs::file_size(dir / "emodnet.dtm"), 36u + 4u * 12 * 7);
}

// Fixtures named after the fault each shows.
TEST(BathyGrid, RefusesBadHeadersAndShortFilesAndLeavesTheGridAsItWas)
{
    TempFolder dir("bathy");
    const std::string tail = "xllcorner 0\nyllcorner 0\ncellsize 1\nnodata_value -9999\n";
    const std::string ten = "1 2 3 4 5 6 7 8 9 10\n";
    struct Case {
        const char* file;
        std::string text;
        BathyStatus status;
    };
    // A count that is zero, negative or beyond an int is a bad header. Counts that are good by
    // themselves but promise too many cells are too large: 100000 x 100000 is 10^10, and 1000 x
    // 1000 needs a million values where the file has ten.
    const Case cases[] = {
        {"header_ncols_zero.asc", "ncols 0\nnrows 5\n" + tail + ten, BathyStatus::BadHeader},
        {"header_nrows_negative.asc", "ncols 5\nnrows -2\n" + tail + ten, BathyStatus::BadHeader},
        {"header_counts_overflow.asc", "ncols 100000\nnrows 100000\n" + tail + ten, BathyStatus::TooLarge},
        {"header_count_beyond_int.asc", "ncols 99999999999\nnrows 1\n" + tail + ten, BathyStatus::BadHeader},
        {"header_more_cells_than_bytes.asc", "ncols 1000\nnrows 1000\n" + tail + ten, BathyStatus::TooLarge},
        {"header_cellsize_zero.asc", "ncols 5\nnrows 2\nxllcorner 0\nyllcorner 0\ncellsize 0\nnodata_value 1\n" + ten,
         BathyStatus::BadHeader},
        {"header_missing_nodata.asc", "ncols 5\nnrows 2\nxllcorner 0\nyllcorner 0\ncellsize 1\n", BathyStatus::BadHeader},
    };
    for (const Case& c : cases) {
        WriteText(dir / c.file, c.text);
        // Starts as a loaded 3 x 3 grid, so a refused import that had already overwritten the size
        // or the cells would show.
        BathyGrid g = SmallGrid({-1, -2, -3, -4, -5, -6, -7, -8, -9});
        EXPECT_EQ(g.ImportAsciiGrid(dir / c.file), c.status) << c.file;
        EXPECT_EQ(g.ncols, 3) << c.file;
        EXPECT_EQ(g.cells.size(), 9u) << c.file;
    }

    // Keywords in upper or mixed case, as GDAL and EMODnet write them, are read.
    WriteText(dir / "mixed_case.asc",
              "NCOLS 5\nnrows 2\nXLLCORNER 0\nyllcorner 0\nCellSize 1\nNODATA_value -9999\n" + ten);
    BathyGrid mixed;
    // The keywords count in any mix of cases, with all six lines still required.
    EXPECT_EQ(mixed.ImportAsciiGrid(dir / "mixed_case.asc"), BathyStatus::Ok);
    EXPECT_EQ(mixed.ncols, 5);
    // One grid row a line, twelve values each: every value kept, in order.
    WriteText(dir / "rows.asc", "ncols 12\nnrows 2\n" + tail + "1 2 3 4 5 6 7 8 9 10 11 12\n13 14 15 16 17 18 19 20 21 22 23 24\n");
    BathyGrid rows;
    ASSERT_EQ(rows.ImportAsciiGrid(dir / "rows.asc"), BathyStatus::Ok);
    ASSERT_EQ(rows.cells.size(), 24u);
    // The values are 1 to 24 in file order, so a lost, doubled or swapped one shows at its index.
    for (int i = 0; i < 24; ++i) EXPECT_EQ(rows.cells[std::size_t(i)], float(i + 1)) << i;

    // A .dtm whose cells stop short of its header.
    BathyGrid g = SmallGrid({-1, -2, -3, -4, -5, -6, -7, -8, -9});
    ASSERT_EQ(g.SaveDtm(dir / "whole.dtm"), BathyStatus::Ok);
    std::vector<uint8_t> bytes = ReadBytes(dir / "whole.dtm");
    // 20 bytes end inside the 36-byte header, 71 end one byte short of the last cell.
    for (std::size_t size : {std::size_t(20), bytes.size() - 1}) {
        std::ofstream(dir / "dtm_short_body.dtm", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(size));
        BathyGrid short_ = SmallGrid({-7, -7, -7, -7, -7, -7, -7, -7, -7});
        EXPECT_EQ(short_.LoadDtm(dir / "dtm_short_body.dtm"), BathyStatus::ShortFile) << size;
        // The cells from before the failed load are still there, not partly replaced.
        EXPECT_EQ(short_.cells[0], -7) << size;
    }
    // A header announcing a billion cells in a tiny file.
    bytes[0] = 0x00, bytes[1] = 0x00, bytes[2] = 0x01, bytes[3] = 0x00;  // 65536 columns
    bytes[4] = 0x00, bytes[5] = 0x00, bytes[6] = 0x01, bytes[7] = 0x00;  // 65536 rows
    std::ofstream(dir / "dtm_huge_header.dtm", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    // 65536 x 65536 is 2^32, which wraps to 0 in 32-bit arithmetic. The product has to be formed
    // in a wider type to be seen as too large.
    BathyGrid huge;
    EXPECT_EQ(huge.LoadDtm(dir / "dtm_huge_header.dtm"), BathyStatus::TooLarge);
    EXPECT_FALSE(huge.loaded);
}

TEST(BathyGrid, ShortAsciiFilesLeaveTheirMissingCellsWithoutData)
{
    TempFolder dir("bathy");
    GridSpec spec = RandomGrid(5, 5, 9);  // 25 cells
    // Two whole lines, then a line of three values and a line that is no
    // data: the three are kept, the last two cells stay without data.
    std::string text = AsciiGrid(spec, 20) + "1 2 3\n" + "end 4 5\n";
    WriteText(dir / "three_values_line.asc", text);
    BathyGrid g;
    ASSERT_EQ(g.ImportAsciiGrid(dir / "three_values_line.asc"), BathyStatus::Ok);
    ASSERT_EQ(g.cells.size(), 25u);
    // Cells 0 to 19 come from the whole lines, 20 to 22 are the 1, 2 and 3 of the short one (i -
    // 19), and 23 and 24 are missing. The 4 and 5 after the word are not picked up.
    for (int i = 0; i < 25; ++i)
        EXPECT_EQ(g.cells[std::size_t(i)], i < 20 ? spec.cells[std::size_t(i)] : i < 23 ? float(i - 19) : BathyNoData)
            << i;
    // The centre of the south-east cell, index 24, which got no value.
    float v = 0;
    EXPECT_FALSE(g.GetDepthAt(float(spec.xll + 4.5 * spec.cellsize), float(spec.yll + 0.5 * spec.cellsize), v));

    // Values that are no number ("nan", "inf") are no depth either.
    WriteText(dir / "nan_values.asc", "ncols 10\nnrows 1\n" + std::string("xllcorner 0\nyllcorner 0\ncellsize 1\n") +
                                          "nodata_value -9999\nnan 1 2 inf 4 5 6 7 8 9\n");
    // The same grid is imported into again; its 25 cells give way to the 10 of this file.
    ASSERT_EQ(g.ImportAsciiGrid(dir / "nan_values.asc"), BathyStatus::Ok);
    EXPECT_EQ(g.cells[0], BathyNoData);
    EXPECT_EQ(g.cells[3], BathyNoData);
    EXPECT_EQ(g.cells[1], 1.0f);
}

TEST(BathyGrid, AnUnreadableFileLoadsNothingAndAnEmptyGridWritesNothing)
{
    TempFolder dir("bathy");
    BathyGrid g;
    EXPECT_EQ(g.ImportAsciiGrid(dir / "missing.asc"), BathyStatus::NotFound);
    EXPECT_FALSE(g.loaded);
    EXPECT_EQ(g.SaveDtm(dir / "empty.dtm"), BathyStatus::NoCells);
    EXPECT_FALSE(fs::exists(dir / "empty.dtm"));
    // The import fails before the output is touched, so not even an empty .dtm appears.
    EXPECT_EQ(g.ImportToDtm(dir / "missing.asc", dir / "missing.dtm"), BathyStatus::NotFound);
    EXPECT_FALSE(fs::exists(dir / "missing.dtm"));

    // A write that fails part-way (a full disk) keeps the old file.
    const BathyGrid one = SmallGrid({-1, -2, -3, -4, -5, -6, -7, -8, -9});
    ASSERT_EQ(one.SaveDtm(dir / "kept.dtm"), BathyStatus::Ok);
    const auto before = ReadBytes(dir / "kept.dtm");
    // loaded stays unset here, and the result is still WriteFailed and not NoCells: saving goes by
    // the cells, not by the flag.
    BathyGrid big;
    big.ncols = 1000;
    big.nrows = 100;
    big.cellsize = 0.01;
    big.cells.assign(100000, -5.0f);
    {
        // The file would need 400036 bytes, so the limit stops it part-way. The inner block lifts
        // the limit again before the checks below.
        WriteLimit limit(4096);
        EXPECT_EQ(big.SaveDtm(dir / "kept.dtm"), BathyStatus::WriteFailed);
    }
    EXPECT_EQ(ReadBytes(dir / "kept.dtm"), before);
    std::size_t files = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(dir.path()))
        ++files;
    // Just kept.dtm: the earlier calls that failed in this test made no file either.
    EXPECT_EQ(files, 1u);  // no temporary file left behind
}

TEST(BathyGrid, ProgressCountsOnePerMillionCells)
{
    TempFolder dir("bathy");
    BathyGrid g;
    g.ncols = 1500;
    g.nrows = 1000;  // 1.5 million cells: cells 0 and 1,000,000
    g.xllcorner = g.yllcorner = 0;
    g.cellsize = 0.001;
    g.cells.assign(1500000, -2.0f);
    g.loaded = true;
    std::vector<int> counts;
    ASSERT_EQ(g.SaveDtm(dir / "big.dtm", [&](int n) { counts.push_back(n); }), BathyStatus::Ok);
    EXPECT_EQ(counts, (std::vector<int>{1, 2}));
    // Loading has to report the same steps as saving, so the list starts empty again.
    counts.clear();
    ASSERT_EQ(BathyGrid().LoadDtm(dir / "big.dtm", [&](int n) { counts.push_back(n); }), BathyStatus::Ok);
    EXPECT_EQ(counts, (std::vector<int>{1, 2}));
}

TEST(BathyGrid, BandColoursAndThePremultipliedSafetyMask)
{
    struct Case {
        float value;
        uint32_t pixel;
    };
    // Pixels are alpha, red, green, blue from the top byte down. A depth equal to a contour
    // belongs to the deeper band: -9.99 is still in the first colour, -10 is in the second. From 0
    // up it is land, and a value that is no number gives a fully transparent pixel.
    const Case cases[] = {{-5, 0xFF6699FF},  {-10, 0xFFCCEBFF}, {-20, 0xFFEBEBEB}, {-50, 0xFFFFFFFF},
                          {0, 0xFF7D6D60},   {12, 0xFF7D6D60},  {-9.99f, 0xFF6699FF}, {-19.5f, 0xFFCCEBFF},
                          {-3000, 0xFFFFFFFF}, {NAN, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(BathyBandPixel(c.value, -10, -20, -50), c.pixel) << c.value;
    // Alpha 0x80 over red: the premultiplied red byte is 0x80 too.
    EXPECT_EQ(BathySafetyPixel(-10, -10), 0x80800000u);
    // Land, at 3, is masked like water at the safety depth; only what is deeper, such as -10.5,
    // stays clear.
    EXPECT_EQ(BathySafetyPixel(3, -10), 0x80800000u);
    EXPECT_EQ(BathySafetyPixel(-10.5f, -10), 0u);
}

namespace {

// The default depth bands over a view of width x height DIPs.
Viewport ViewAt(double west, double north, int width, int height, double zoom)
{
    Viewport v = MakeView(west, north, zoom, width, height);
    // Above the zooms used here, so a view samples 2 x 2 blocks unless a test lowers the value.
    v.Factor4 = 1948;
    v.Bathymetry = {-10, -10, -20, -50, 1};  // safety depth, the three contours, opacity 1
    return v;
}

// West of longitude 1: -5 (shallow), east of it: -30; no data north of 43.5.
BathyGrid TwoBands()
{
    BathyGrid g;
    g.ncols = 40;
    g.nrows = 20;
    g.xllcorner = -1;
    g.yllcorner = 42;
    g.cellsize = 0.1;
    g.halfCell = 0.05;
    // Rows run from latitude 44 down, so the first five reach 43.5. Columns start at longitude -1,
    // so the first twenty reach 1.
    for (int r = 0; r < 20; ++r)
        for (int c = 0; c < 40; ++c)
            g.cells.push_back(r < 5 ? BathyNoData : c < 20 ? -5.0f : -30.0f);
    g.loaded = true;
    return g;
}

gfx::Bitmap DrawGrid(BathyGrid& g, const Viewport& view, bool safety)
{
    // Takes the grid by reference because Draw leaves the layer's own bitmap in g.bitmap, which
    // the tests read besides the returned target.
    gfx::Bitmap target = gfx::Bitmap::Create({uint32_t(view.ClientWidth), uint32_t(view.ClientHeight)});
    gfx::Canvas canvas(target);
    canvas.BeginDraw();
    // Transparent to begin with, so a pixel the layer does not cover reads as 0.
    canvas.Clear({0, 0, 0, 0});
    g.Draw(canvas, view, safety);
    canvas.EndDraw();
    return target;
}

uint32_t At(const gfx::Bitmap& b, const Viewport& v, double lon, double lat)
{
    // The place must lie inside the view: the conversion cuts off fractions and has no room for a
    // negative position.
    return b.PixelAt(uint32_t(v.LonToX(float(lon))), uint32_t(v.LatToY(float(lat))));
}

}  // namespace

TEST(BathyGridDrawing, BandsWhereTheGridHasValuesAndNothingElsewhere)
{
    BathyGrid g = TwoBands();
    // Zoom is pixels per degree of longitude, so 256 pixels at 128 span two degrees, from -0.5 to
    // 1.5, with the change of bands at longitude 1 inside.
    Viewport view = ViewAt(-0.5, 43.75, 256, 128, 128);
    view.Factor4 = 100;  // at and above Factor4 every pixel is sampled
    const gfx::Bitmap b = DrawGrid(g, view, false);
    EXPECT_EQ(At(b, view, -0.45, 43.2), 0xFF6699FFu);  // shallow, west
    EXPECT_EQ(At(b, view, 1.3, 43.2), 0xFFEBEBEBu);    // east
    EXPECT_EQ(At(b, view, 0.0, 43.6), 0u);             // no data
    ASSERT_TRUE(g.bitmap);
    EXPECT_EQ(g.bitmap.PixelSize().width, 256u);

    // Below Factor4 one sample a 2 x 2 block; an odd last column or row stays empty.
    const Viewport wide = ViewAt(-0.5, 43.75, 257, 129, 128);
    // ViewAt's Factor4 is above the zoom of 128, so this view takes the block path. Its 257
    // columns make 128 blocks with column 256 left over.
    const gfx::Bitmap w = DrawGrid(g, wide, false);
    EXPECT_EQ(At(w, wide, -0.45, 43.2), 0xFF6699FFu);
    EXPECT_EQ(At(w, wide, 1.3, 43.2), 0xFFEBEBEBu);
    ASSERT_TRUE(g.bitmap);
    const gfx::SizeU size = g.bitmap.PixelSize();
    ASSERT_EQ(size.width, 257u);
    for (uint32_t y = 0; y < size.height; ++y)
        EXPECT_EQ(g.bitmap.PixelAt(256, y), 0u) << y;
    // Whether the bitmap's height is odd is read from the bitmap and not assumed; with an even
    // height no row is left over.
    if (size.height % 2) {
        for (uint32_t x = 0; x < size.width; ++x)
            EXPECT_EQ(g.bitmap.PixelAt(x, size.height - 1), 0u) << x;
    }
    int blocks = 0, filled = 0;
    for (uint32_t y = 0; y + 1 < size.height; y += 2)
        for (uint32_t x = 0; x + 1 < size.width; x += 2) {
            const uint32_t p = g.bitmap.PixelAt(x, y);
            // Counts blocks whose four pixels agree. An empty block agrees with itself too, so the
            // count of filled ones has to show that something was drawn.
            blocks += p == g.bitmap.PixelAt(x + 1, y) && p == g.bitmap.PixelAt(x, y + 1) &&
                      p == g.bitmap.PixelAt(x + 1, y + 1);
            filled += p != 0;
        }
    EXPECT_EQ(blocks, int(size.height / 2) * 128);
    EXPECT_GT(filled, 0);
}

TEST(BathyGridDrawing, TheSafetyMaskIsPremultipliedRed)
{
    BathyGrid g = TwoBands();
    const Viewport view = ViewAt(-0.5, 43.75, 256, 128, 128);
    // The last argument picks the mask in place of the bands, over the same grid and places as in
    // the test before.
    const gfx::Bitmap b = DrawGrid(g, view, true);
    EXPECT_EQ(At(b, view, -0.45, 43.2), 0x80800000u);  // -5: shallower than -10
    EXPECT_EQ(At(b, view, 1.3, 43.2), 0u);             // -30: deep enough
    EXPECT_EQ(At(b, view, 0.0, 43.6), 0u);             // no data
}

// The layer samples its rows on several threads: every pixel is the one
// the grid gives at its place (or at its 2 x 2 block's), across the bands'
// joins and in an odd last row and column.
TEST(BathyGridDrawing, EveryRowIsTheGridsSampleWhateverThreadDrewIt)
{
    BathyGrid g;
    g.ncols = 300;
    g.nrows = 200;
    g.xllcorner = -1;
    g.yllcorner = 42;
    g.cellsize = 0.01;
    g.halfCell = 0.005;
    // Depths swing between about -130 and 10, through all the bands and onto land. Rows 5, 42, 79,
    // 116, 153 and 190 have no data, which also exercises the fallback next to a gap.
    for (int r = 0; r < 200; ++r)
        for (int c = 0; c < 300; ++c)
            g.cells.push_back(r % 37 == 5 ? BathyNoData : float(-60 + 70 * std::sin(r * 0.05) * std::cos(c * 0.04)));
    g.loaded = true;
    for (double factor4 : {100.0, 1e9}) {  // every pixel, then 2 x 2 blocks
        // Both sizes are odd, so the block pass has a column and a row left over.
        Viewport view = ViewAt(0.5, 43.0, 301, 203, 180);
        view.Factor4 = factor4;
        DrawGrid(g, view, false);
        ASSERT_TRUE(g.bitmap);
        const gfx::SizeU size = g.bitmap.PixelSize();
        // The same choice as the layer makes: at a zoom of 180, a Factor4 of 100 gives single
        // pixels and 1e9 gives blocks.
        const int step = view.Zoom < view.Factor4 ? 2 : 1;
        // The layer's bitmap starts where the view's north-west corner falls in the window. Bitmap
        // positions need this offset before they become coordinates.
        const float left = std::clamp(view.LonToX(view.West), 0.0f, float(view.WidthDips()));
        const float top = std::clamp(view.LatToY(view.North), 0.0f, float(view.HeightDips()));
        int compared = 0;
        for (uint32_t y = 0; y < size.height; ++y)
            for (uint32_t x = 0; x < size.width; ++x) {
                // The top-left pixel of the block, whose sample stands for the whole block: with
                // step 2, y = 7 goes back to 6.
                const int p = int(y) - int(y) % step, q = int(x) - int(x) % step;
                uint32_t expected = 0;
                // A block that would reach past the bitmap is not drawn, so 0 is expected there:
                // at width 301, column 300 would need 302.
                if (p + step <= int(size.height) && q + step <= int(size.width)) {
                    // The Mercator latitude in degrees; the minus is there because y grows
                    // downwards. The next line turns it into a true latitude: m = 0 gives 2 *
                    // atan(1) - 90 degrees, the equator.
                    const double m = -((p + top - view.TransY) / view.Zoom);
                    const float lat = float((2 * std::atan(std::exp(m * M_PI / 180)) - M_PI / 2) * 180 / M_PI);
                    float value = 0;
                    // The grid's own sampling is the reference here; its values are checked in the
                    // tests above. This test is about each pixel getting the right place.
                    const BathyGrid::AxisSample row = g.SampleLatitude(lat);
                    if (row.inside && g.DepthAt(g.SampleLongitude(float((q + left - view.TransX) / view.Zoom)), row, value))
                        expected = BathyBandPixel(value, -10, -20, -50);
                }
                ASSERT_EQ(g.bitmap.PixelAt(x, y), expected) << x << "," << y << " step " << step;
                compared += expected != 0;
            }
        // Of 61103 pixels at this size, enough must have a colour, or a bitmap left empty could
        // agree with an expectation that is empty as well.
        EXPECT_GT(compared, 20000);
    }
}
