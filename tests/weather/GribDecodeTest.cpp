// Every packing decodes to ecCodes' values, point by point.
#include "EcCodesFixtures.h"
#include "G2cFixtures.h"

#include "weather/Grib1Message.h"
#include "weather/Grib2Message.h"
#include "weather/GribGrid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace fixtures;

namespace {

constexpr int kNi = 16, kNj = 31;  // the ecCodes regular_ll_sfc samples

std::vector<double> SmoothValues(bool withMissing)
{
    std::vector<double> v(kNi * kNj);
    for (size_t k = 0; k < v.size(); ++k)
        v[k] = 250.0 + 30.0 * std::sin(double(k) * 0.37) + 7.0 * std::cos(double(k) * 0.011);
    if (withMissing) {
        for (size_t k : {0u, 5u, 17u, 18u, 200u, 495u})
            v[k] = 9999;
    }
    return v;
}

struct Decoded {
    GribGrid grid;
    GribValues values;
    std::string error;
};

Decoded DecodeFirst(const std::string& path)
{
    Decoded d;
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), std::fclose);
    unsigned char head[8] = {};
    if (!file || std::fread(head, 1, 8, file.get()) != 8) {
        d.error = "unreadable";
        return d;
    }
    std::rewind(file.get());
    if (head[7] == 1) {
        Grib1Message m;
        if (ReadGrib1Message(file.get(), m) != kGrib1Decoded) {
            d.error = m.error.empty() ? "not decoded" : m.error;
            return d;
        }
        if (!MakeGribGrid(m.ni, m.nj, m.la1, m.lo1, m.la2, m.lo2, m.scanningMode, d.grid, d.error))
            return d;
        d.values.resize(d.grid.PointCount());
        ReorderToGrid(m.values.data(), d.values.data(), d.grid.nx, d.grid.ny, m.scanningMode,
                      kGrib1Missing);
        return d;
    }
    Grib2File g2;
    Grib2Field field;
    if (!g2.Open(path) || g2.Next(field) != Grib2File::kMessage) {
        d.error = g2.Error();
        return d;
    }
    if (!MakeGribGrid(field.ni, field.nj, field.la1, field.lo1, field.la2, field.lo2,
                      field.scanningMode, d.grid, d.error))
        return d;
    if (!g2.DecodeValues(d.grid, d.values))
        d.error = g2.Error();
    return d;
}

// Compares our grid with ecCodes' list of points; returns the count compared.
size_t ExpectSameAsOracle(const std::string& path, const Decoded& d)
{
    const std::vector<OraclePoint> oracle = OracleValues(path);
    EXPECT_EQ(oracle.size(), d.grid.PointCount()) << path;
    size_t missing = 0;
    for (const OraclePoint& p : oracle) {
        double x = p.lon - d.grid.west;
        while (x < 0)
            x += 360;
        const int col = int(std::lround(x / d.grid.dx));
        const int row = int(std::lround((p.lat - d.grid.south) / d.grid.dy));
        if (col < 0 || col >= d.grid.nx || row < 0 || row >= d.grid.ny) {
            ADD_FAILURE() << "point off the grid: " << p.lat << " " << p.lon;
            continue;
        }
        const float ours = d.values[size_t(row) * size_t(d.grid.nx) + size_t(col)];
        if (std::isnan(p.value)) {
            EXPECT_TRUE(std::isnan(ours)) << path << " at " << p.lat << " " << p.lon;
            ++missing;
        } else {
            EXPECT_NEAR(ours, p.value, 1e-5 * std::max(1.0, std::fabs(p.value)))
                << path << " at " << p.lat << " " << p.lon;
        }
    }
    return missing;
}

struct Case {
    const char* name;
    int edition;
    const char* packing;
    bool southToNorth;
    bool eastToWest;
    bool bitmap;
};

const Case kCases[] = {
    {"simple_n2s.grb", 1, "grid_simple", false, false, false},
    {"simple_s2n_bitmap.grb", 1, "grid_simple", true, false, true},
    {"simple_e2w.grb", 1, "grid_simple", false, true, false},
    {"simple_n2s.grb2", 2, "grid_simple", false, false, false},
    {"simple_s2n_bitmap.grb2", 2, "grid_simple", true, false, true},
    {"simple_e2w_bitmap.grb2", 2, "grid_simple", false, true, true},
    {"complex.grb2", 2, "grid_complex", false, false, false},
    {"complex_bitmap_s2n.grb2", 2, "grid_complex", true, false, true},
    {"complex_sd.grb2", 2, "grid_complex_spatial_differencing", false, false, false},
    {"complex_sd_bitmap.grb2", 2, "grid_complex_spatial_differencing", true, false, true},
    {"jpeg.grb2", 2, "grid_jpeg", false, false, false},
    {"jpeg_bitmap_s2n.grb2", 2, "grid_jpeg", true, false, true},
};

}  // namespace

TEST(GribDecode, EveryPackingMatchesEcCodes)
{
    GribFolder dir;
    for (const Case& c : kCases) {
        std::string rules = "set bitsPerValue=16;\n";
        if (c.southToNorth)
            rules += "set jScansPositively=1; set latitudeOfFirstGridPointInDegrees=0;"
                     " set latitudeOfLastGridPointInDegrees=60;\n";
        if (c.eastToWest)
            rules += "set iScansNegatively=1; set longitudeOfFirstGridPointInDegrees=30;"
                     " set longitudeOfLastGridPointInDegrees=0;\n";
        if (c.bitmap)
            rules += "set bitmapPresent=1; set missingValue=9999;\n";
        rules += "set values=" + ValueList(SmoothValues(c.bitmap)) + ";\n";
        rules += "write \"" + dir / "base.grb" + "\";\n";
        const std::string sample =
            kSamples + (c.edition == 1 ? "regular_ll_sfc_grib1.tmpl" : "regular_ll_sfc_grib2.tmpl");
        ASSERT_TRUE(Filter(rules, sample, dir)) << c.name;
        const std::string path = dir / c.name;
        ASSERT_TRUE(Repack(dir / "base.grb", path, c.packing)) << c.name;

        const Decoded d = DecodeFirst(path);
        ASSERT_TRUE(d.error.empty()) << c.name << ": " << d.error;
        EXPECT_EQ(d.grid.nx, kNi);
        EXPECT_EQ(d.grid.ny, kNj);
        EXPECT_DOUBLE_EQ(d.grid.south, 0.0);
        EXPECT_DOUBLE_EQ(d.grid.north, 60.0);
        EXPECT_DOUBLE_EQ(d.grid.west, 0.0);
        EXPECT_NEAR(d.grid.dx, 2.0, 1e-9);
        const size_t missing = ExpectSameAsOracle(path, d);
        EXPECT_EQ(missing, c.bitmap ? 6u : 0u) << c.name;
    }
}

namespace {

}  // namespace

TEST(GribDecode, PngAndSecondOrderDifferencingMatchEcCodes)
{
    GribFolder dir;
    std::vector<float> field(kNi * kNj);
    for (size_t k = 0; k < field.size(); ++k)
        field[k] = float(280.0 + 10.0 * std::sin(double(k) * 0.21));
    std::vector<g2int> bitmap(field.size(), 1);
    for (size_t k : {3u, 4u, 100u})
        bitmap[k] = 0;
    for (const int packing : {41, 3}) {
        for (const bool masked : {false, true}) {
            const std::string path = dir / ("g2c_" + std::to_string(packing) + (masked ? "_bitmap" : "") + ".grb2");
            WriteBytes(path, G2cMessage(packing, field, masked ? &bitmap : nullptr));
            const Decoded d = DecodeFirst(path);
            ASSERT_TRUE(d.error.empty()) << path << ": " << d.error;
            EXPECT_EQ(ExpectSameAsOracle(path, d), masked ? 3u : 0u) << path;
        }
    }
}

TEST(GribDecode, Grib1SearchSkipsLeadingRubbish)
{
    GribFolder dir;
    ASSERT_TRUE(Filter("set values=" + ValueList(SmoothValues(false)) + "; write \"" +
                           dir / "plain.grb" + "\";",
                       kSamples + "regular_ll_sfc_grib1.tmpl", dir));
    const std::vector<unsigned char> message = ReadBytes(dir / "plain.grb");
    // Rubbish before the message's own "GRIB": GRGRIB, GGRIB, GRIGRIB...
    for (const std::string prefix : {"GR", "G", "GRI", "header\nG\x01"}) {
        std::vector<unsigned char> bytes(prefix.begin(), prefix.end());
        bytes.insert(bytes.end(), message.begin(), message.end());
        WriteBytes(dir / "rubbish.grb", bytes);
        std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(
            std::fopen((dir / "rubbish.grb").c_str(), "rb"), std::fclose);
        Grib1Message m;
        EXPECT_EQ(ReadGrib1Message(file.get(), m), kGrib1Decoded) << prefix;
        EXPECT_EQ(m.ni, kNi) << prefix;
        EXPECT_EQ(ReadGrib1Message(file.get(), m), kGrib1End) << prefix;
    }
}

TEST(GribDecode, Grib1BitsAndIbmFloats)
{
    const unsigned char bytes[] = {0xC1, 0x10, 0x00, 0x00, 0x42, 0x64, 0x00, 0x00, 0, 0, 0, 0};
    uint32_t out = 7;
    GetBits(bytes, out, 0, 0);
    EXPECT_EQ(out, 7u);  // a count of 0 leaves the target
    GetBits(bytes, out, 0, 4);
    EXPECT_EQ(out, 0xCu);
    GetBits(bytes, out, 4, 12);
    EXPECT_EQ(out, 0x110u);
    EXPECT_DOUBLE_EQ(IbmFloatToDouble(bytes, 0), -1.0);    // 0xC1100000
    EXPECT_DOUBLE_EQ(IbmFloatToDouble(bytes, 32), 100.0);  // 0x42640000
}
