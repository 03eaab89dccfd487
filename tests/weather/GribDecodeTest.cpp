// Every packing decodes to ecCodes' values, point by point.
#include "CatalogueFixtures.h"
#include "EcCodesFixtures.h"
#include "GribOracle.h"
#include "G2cFixtures.h"
#include "GribLayout.h"

#include "weather/Grib1Message.h"
#include "weather/Grib2Message.h"
#include "weather/GribGrid.h"
#include "weather/WindGrib.h"

#include <eccodes.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace fixtures;

namespace {

// The sample grid spans 30 degrees of longitude and 60 of latitude, so 16 by 31 points sit 2
// degrees apart. That makes 496 values, with k running from 0 to 495.
constexpr int kNi = 16, kNj = 31;  // the ecCodes regular_ll_sfc samples

// Values stay between 213 and 287 (250 ± 30 ± 7), so the missing marker 9999 cannot be mistaken
// for data.
std::vector<double> SmoothValues(bool withMissing)
{
    std::vector<double> v(kNi * kNj);
    for (size_t k = 0; k < v.size(); ++k)
        v[k] = 250.0 + 30.0 * std::sin(double(k) * 0.37) + 7.0 * std::cos(double(k) * 0.011);
    if (withMissing) {
        // Six distinct points: the first and last of the field, and the neighbours 17 and 18 among
        // them. Tests that count gaps rely on there being six, so change both together.
        for (size_t k : {0u, 5u, 17u, 18u, 200u, 495u})
            v[k] = 9999;
    }
    return v;
}

// An empty error is the sign of success. After a failure, grid and values may be empty or part
// filled, so check error before using them.
struct Decoded {
    GribGrid grid;
    GribValues values;
    std::string error;
};

// Octet 8 of a GRIB message holds its edition. A 1 takes the Grib1Message path and other values go
// to Grib2File. Both paths end with values in grid order, which is what ExpectSameAsOracle
// indexes.
Decoded DecodeFirst(const std::string& path)
{
    Decoded d;
    // unique_ptr does not run its deleter on a null pointer, so a failed fopen never reaches
    // fclose, and the early returns still close an open file.
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), std::fclose);
    unsigned char head[8] = {};
    if (!file || std::fread(head, 1, 8, file.get()) != 8) {
        d.error = "unreadable";
        return d;
    }
    // The peek at the edition consumed eight octets. Without going back, the edition 1 reader
    // would start after the "GRIB" marker.
    std::rewind(file.get());
    if (head[7] == 1) {
        Grib1Message m;
        if (ReadGrib1Message(file.get(), m) != kGrib1Decoded) {
            // The fallback text keeps the failure visible, because callers take an empty error as
            // success.
            d.error = m.error.empty() ? "not decoded" : m.error;
            return d;
        }
        // The grid comes first: PointCount sizes the value array, and nx and ny steer the
        // reordering below.
        if (!MakeGribGrid(m.ni, m.nj, m.la1, m.lo1, m.la2, m.lo2, m.scanningMode, d.grid, d.error))
            return d;
        d.values.resize(d.grid.PointCount());
        // Edition 1 values arrive in the order the scanning mode gives. They are moved here into
        // rows from the south, columns from the west. The target must already have its full size,
        // since a bare pointer is passed.
        ReorderToGrid(m.values.data(), d.values.data(), d.grid.nx, d.grid.ny, m.scanningMode,
                      kGrib1Missing);
        return d;
    }
    Grib2File g2;
    Grib2Field field;
    // Grib2File opens the path by itself and does not share the stream used for the peek. Next has
    // to deliver a message before its values can be decoded.
    if (!g2.Open(path) || g2.Next(field) != Grib2File::kMessage) {
        d.error = g2.Error();
        return d;
    }
    if (!MakeGribGrid(field.ni, field.nj, field.la1, field.lo1, field.la2, field.lo2,
                      field.scanningMode, d.grid, d.error))
        return d;
    // Unlike the edition 1 path there is no separate reordering: DecodeValues is given the grid
    // and fills the values in its order.
    if (!g2.DecodeValues(d.grid, d.values))
        d.error = g2.Error();
    return d;
}

// Compares our grid with ecCodes' list of points; returns the count compared.
size_t ExpectSameAsOracle(const std::string& path, const Decoded& d)
{
    // Points are matched by latitude and longitude and not by their place in the list, so the
    // oracle's order does not matter, and a wrong reordering on our side shows up as wrong values.
    const std::vector<OraclePoint> oracle = OracleValues(path);
    EXPECT_EQ(oracle.size(), d.grid.PointCount()) << path;
    size_t missing = 0;
    for (const OraclePoint& p : oracle) {
        // Column offsets are counted eastward from the west edge. With west 350 and a point at
        // longitude 10, x is -340, then 20 after one turn, which at dx 2 is column 10.
        double x = p.lon - d.grid.west;
        while (x < 0)
            x += 360;
        // Rounding to the nearest index absorbs small coordinate errors: 5.9999 / 2 gives column
        // 3, where truncation would give 2. Row 0 is the southern edge, so latitude 58 at 2
        // degrees is row 29.
        const int col = int(std::lround(x / d.grid.dx));
        const int row = int(std::lround((p.lat - d.grid.south) / d.grid.dy));
        // Skipping the point after reporting it keeps the index below from running outside the
        // grid.
        if (col < 0 || col >= d.grid.nx || row < 0 || row >= d.grid.ny) {
            ADD_FAILURE() << "point off the grid: " << p.lat << " " << p.lon;
            continue;
        }
        // Row-major index: row 1, column 2 of a grid 16 wide is element 18.
        const float ours = d.values[size_t(row) * size_t(d.grid.nx) + size_t(col)];
        // NaN marks a missing point on both sides. It needs its own branch because NaN never
        // compares as near to anything, itself included.
        if (std::isnan(p.value)) {
            EXPECT_TRUE(std::isnan(ours)) << path << " at " << p.lat << " " << p.lon;
            ++missing;
        } else {
            // The tolerance is relative above magnitude 1 and absolute below it: 0.0025 for a
            // value of 250, 0.00001 for one near zero.
            EXPECT_NEAR(ours, p.value, 1e-5 * std::max(1.0, std::fabs(p.value)))
                << path << " at " << p.lat << " " << p.lon;
        }
    }
    return missing;
}

// One file to build and decode. The name serves both as the file name in the test folder and as
// the label in failure messages.
struct Case {
    const char* name;
    int edition;
    const char* packing;
    bool southToNorth;
    bool eastToWest;
    bool bitmap;
    // Rows of the table that stop after the bitmap flag get 16 bits and plain row-by-row scanning
    // from these defaults.
    int bits = 16;
    int scanning = 0;  // 0x10 every other row reversed, 0x20 points column by column
};

// Two tests walk this table, one with a single field and one with a four-field wind file, so a new
// row is exercised by both. Names should stay distinct because they become file names.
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
    // Octet-wide values, with the rows or columns read in more than one piece.
    {"simple8.grb", 1, "grid_simple", false, false, false, 8},
    {"simple8_columns.grb", 1, "grid_simple", false, false, true, 8, 0x20},
    {"simple8.grb2", 2, "grid_simple", false, false, false, 8},
    {"simple8_alternate.grb2", 2, "grid_simple", false, false, false, 8, 0x10},
    {"simple8_alternate_bitmap.grb2", 2, "grid_simple", true, false, true, 8, 0x10},
    {"simple8_columns.grb2", 2, "grid_simple", false, true, false, 8, 0x20},
    {"simple12_alternate.grb2", 2, "grid_simple", false, false, false, 12, 0x10},
    {"simple8_alternate_e2w_s2n.grb2", 2, "grid_simple", true, true, false, 8, 0x10},
    {"complex_alternate_bitmap.grb2", 2, "grid_complex", false, false, true, 16, 0x10},
    {"jpeg_columns_bitmap.grb2", 2, "grid_jpeg", true, false, true, 16, 0x20},
};

// grib_filter rules of a case's layout.
std::string LayoutRules(const Case& c)
{
    std::string rules = "set bitsPerValue=" + std::to_string(c.bits) + ";\n";
    // The scanning flag and the corner latitudes change together. The sample runs from 60 down to
    // 0, so with the flag alone the first and last points would contradict the direction.
    if (c.southToNorth)
        rules += "set jScansPositively=1; set latitudeOfFirstGridPointInDegrees=0;"
                 " set latitudeOfLastGridPointInDegrees=60;\n";
    // Same pairing for longitude: the first point moves to 30 and the last to 0. The area stays
    // the same, only the order of points within a row turns round.
    if (c.eastToWest)
        rules += "set iScansNegatively=1; set longitudeOfFirstGridPointInDegrees=30;"
                 " set longitudeOfLastGridPointInDegrees=0;\n";
    // The scanning bits are tested one by one, so a case may combine 0x10 and 0x20 with either
    // direction flag.
    if (c.scanning & 0x10)
        rules += "set alternativeRowScanning=1;\n";
    if (c.scanning & 0x20)
        rules += "set jPointsAreConsecutive=1;\n";
    return rules;
}

}  // namespace

// Each case is made in two steps: grib_filter writes the values and layout to base.grb, then
// Repack turns that into the case's packing. The result is decoded by our reader and by ecCodes
// and compared.
TEST(GribDecode, EveryPackingMatchesEcCodes)
{
    GribFolder dir;
    for (const Case& c : kCases) {
        std::string rules = LayoutRules(c);
        // These keys must precede the values: ecCodes packs when "values" is set, and only then
        // turns each 9999 into a gap in the bit map.
        if (c.bitmap)
            rules += "set bitmapPresent=1; set missingValue=9999;\n";
        rules += "set values=" + ValueList(SmoothValues(c.bitmap)) + ";\n";
        // The / binds tighter than +, so the folder and file name are joined first and the result
        // is spliced into the rule.
        rules += "write \"" + dir / "base.grb" + "\";\n";
        const std::string sample =
            kSamples + (c.edition == 1 ? "regular_ll_sfc_grib1.tmpl" : "regular_ll_sfc_grib2.tmpl");
        ASSERT_TRUE(Filter(rules, sample, dir)) << c.name;
        const std::string path = dir / c.name;
        ASSERT_TRUE(Repack(dir / "base.grb", path, c.packing)) << c.name;

        const Decoded d = DecodeFirst(path);
        ASSERT_TRUE(d.error.empty()) << c.name << ": " << d.error;
        // Whatever the scanning order, the grid must come out the same: south 0, north 60, west 0
        // and a step of 30 / 15 = 2 degrees.
        EXPECT_EQ(d.grid.nx, kNi);
        EXPECT_EQ(d.grid.ny, kNj);
        EXPECT_DOUBLE_EQ(d.grid.south, 0.0);
        EXPECT_DOUBLE_EQ(d.grid.north, 60.0);
        EXPECT_DOUBLE_EQ(d.grid.west, 0.0);
        EXPECT_NEAR(d.grid.dx, 2.0, 1e-9);
        const size_t missing = ExpectSameAsOracle(path, d);
        // The comparison alone would pass if the bit map were lost before both readers saw it.
        // Requiring the six gaps of SmoothValues rules that out.
        EXPECT_EQ(missing, c.bitmap ? 6u : 0u) << c.name;
    }
}

// The wind library's load of every layout and packing: u and v at 10 m,
// mean sea level pressure and 2 m temperature (with the case's bit map),
// each point as ecCodes reads it.
TEST(GribDecode, EveryLayoutLoadsAsEcCodesReadsIt)
{
    GribFolder dir;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        const bool one = c.edition == 1;
        const std::string temperature =
            one ? "set indicatorOfParameter=11; set indicatorOfTypeOfLevel=105; set level=2;"
                : "set discipline=0; set parameterCategory=0; set parameterNumber=0; set typeOfFirstFixedSurface=103;"
                  " set scaleFactorOfFirstFixedSurface=0; set scaledValueOfFirstFixedSurface=2;";
        // Keys and values of the four fields. The first three value lists are placeholders of the
        // right size, and their real contents are computed below. The temperature is set for 6
        // hours ahead, in the terms of each edition.
        const std::pair<std::string, std::vector<double>> fields[] = {
            {FieldKeys(c.edition, "u", 6), std::vector<double>(kNi * kNj)},
            {FieldKeys(c.edition, "v", 6), std::vector<double>(kNi * kNj)},
            {FieldKeys(c.edition, "msl", 6), std::vector<double>(kNi * kNj)},
            {temperature + (one ? " set timeRangeIndicator=0; set indicatorOfUnitOfTimeRange=1; set P1=6; set P2=0;"
                                : " set productDefinitionTemplateNumber=0; set indicatorOfUnitOfTimeRange=1;"
                                  " set forecastTime=6;"),
             SmoothValues(c.bitmap)},
        };
        // The copies just give v and msl their size; the loop overwrites all three.
        std::vector<double> u = fields[0].second, v = u, msl = u;
        for (size_t k = 0; k < u.size(); ++k) {
            u[k] = 5.0 + 3.0 * std::sin(double(k) * 0.37);
            v[k] = -4.0 + 2.0 * std::cos(double(k) * 0.21);
            msl[k] = 101300.0 + 900.0 * std::sin(double(k) * 0.05);
        }
        // Layout rules are given once. Keys set on a message stay set through the later rules, so
        // all four writes share the layout.
        std::string rules = LayoutRules(c);
        for (size_t f = 0; f < 4; ++f) {
            const std::vector<double>& values = f == 0 ? u : f == 1 ? v : f == 2 ? msl : fields[3].second;
            rules += fields[f].first + "\n";
            // The bit map is switched off explicitly for u, v and pressure, and on for the
            // temperature of a bitmap case. As above, this has to come before the values are set.
            rules += f == 3 && c.bitmap ? "set bitmapPresent=1; set missingValue=9999;\n" : "set bitmapPresent=0;\n";
            rules += "set values=" + ValueList(values) + ";\nwrite \"" + dir / "base.grb" + "\";\n";
        }
        // After this, a base.grb that exists was written by the current case. In the first case
        // there is nothing to delete, which remove reports by returning false, not by throwing.
        std::filesystem::remove(dir / "base.grb");
        ASSERT_TRUE(Filter(rules, kSamples + (one ? "regular_ll_sfc_grib1.tmpl" : "regular_ll_sfc_grib2.tmpl"), dir));
        const std::string path = dir / c.name;
        ASSERT_TRUE(Repack(dir / "base.grb", path, c.packing));
        WindGrib grib;
        ASSERT_TRUE(grib.Load(path)) << grib.LastError();
        // The expected 4 matches the four fields written above.
        EXPECT_EQ(CompareWind(grib, path), 4);
    }
}

// Files here come from the g2c encoder, not from grib_filter and Repack. Template 41 is PNG and 3
// is complex packing with spatial differencing; with masks and scanning orders this makes 2 x 2 x
// 3 = 12 files.
TEST(GribDecode, PngAndSecondOrderDifferencingMatchEcCodes)
{
    GribFolder dir;
    std::vector<float> field(kNi * kNj);
    for (size_t k = 0; k < field.size(); ++k)
        field[k] = float(280.0 + 10.0 * std::sin(double(k) * 0.21));
    // In a g2c bit map 1 means a value is present and 0 a gap, so the three zeros below are the 3
    // missing points expected later.
    std::vector<g2int> bitmap(field.size(), 1);
    for (size_t k : {3u, 4u, 100u})
        bitmap[k] = 0;
    // Rows as they come, every other row reversed, points column by column.
    for (const int packing : {41, 3}) {
        for (const bool masked : {false, true}) {
            for (const g2int scanning : {0x00, 0x10, 0x20}) {
                // The name carries all three loop variables, scanning in decimal: PNG, masked,
                // 0x10 becomes g2c_41_bitmap_16.grb2.
                const std::string path = dir / ("g2c_" + std::to_string(packing) + (masked ? "_bitmap_" : "_") +
                                                std::to_string(scanning) + ".grb2");
                WriteBytes(path, G2cMessage(packing, field, masked ? &bitmap : nullptr, {}, scanning));
                const Decoded d = DecodeFirst(path);
                ASSERT_TRUE(d.error.empty()) << path << ": " << d.error;
                EXPECT_EQ(ExpectSameAsOracle(path, d), masked ? 3u : 0u) << path;
            }
        }
    }
}

// A field whose bit map is the one of the field before it in its message
// (indicator 254, as NCEP writes the V of a wind message) is masked where
// that one is, in every packing: u and v, pressure and temperature.
TEST(GribDecode, TheBitMapOfTheFieldBeforeMasksTheSamePoints)
{
    GribFolder dir;
    std::vector<g2int> bitmap(kNi * kNj, 1);
    size_t masked = 0;
    // Masks points 3, 10, 17 and so on up to 493, counting them on the way: 71 gaps.
    for (size_t k = 3; k < bitmap.size(); k += 7, ++masked)
        bitmap[k] = 0;
    std::vector<float> u(kNi * kNj), v(u.size()), msl(u.size()), t(u.size());
    for (size_t k = 0; k < u.size(); ++k) {
        u[k] = float(5.0 + 3.0 * std::sin(double(k) * 0.37));
        v[k] = float(-4.0 + 2.0 * std::cos(double(k) * 0.21));
        msl[k] = float(101300.0 + 900.0 * std::sin(double(k) * 0.05));
        t[k] = float(280.0 + 10.0 * std::sin(double(k) * 0.21) + 2.0 * std::sin(double(k) * 1.3));
    }
    // GRIB2 data templates: simple, complex, complex with spatial differencing, JPEG 2000 and PNG.
    for (const int packing : {0, 2, 3, 40, 41}) {
        SCOPED_TRACE(packing);
        // A field the library leaves first: ecCodes numbers the fields of a
        // file's first message wrong when it holds several.
        std::vector<unsigned char> file = G2cMessage(packing, t, nullptr, G2cProduct{0, 0, 1, 0, 0});
        // Two messages of two fields. Indicator 0 says the bit map is stored with the field, 254
        // that the one defined earlier in the same message applies. The second field of each
        // message is therefore the one under test.
        for (const auto& message : {G2cMessageOf(packing, {{kG2cWindU, u, 0, bitmap}, {kG2cWindV, v, 254, bitmap}}),
                                    G2cMessageOf(packing, {{kG2cMeanSeaLevel, msl, 0, bitmap},
                                                           {kG2cTemperature, t, 254, bitmap}})})
            file.insert(file.end(), message.begin(), message.end());
        const std::string path = dir / ("earlier_bitmap_" + std::to_string(packing) + ".grb2");
        WriteBytes(path, file);
        // Counting through the file: the leading field is 1, u and v are 2 and 3, pressure and
        // temperature 4 and 5. Fields 3 and 5 are those with indicator 254.
        for (const int field : {3, 5}) {
            size_t missing = 0;
            for (const OraclePoint& p : OracleValues(path, field))
                missing += std::isnan(p.value);
            // This checks the oracle before it is used: if ecCodes missed the earlier bit map,
            // agreement with it would prove nothing.
            ASSERT_EQ(missing, masked) << "ecCodes' reading of field " << field;
        }
        WindGrib grib;
        ASSERT_TRUE(grib.Load(path)) << grib.LastError();
        // A load that returns true is not enough here; it must also leave no error text behind.
        EXPECT_EQ(grib.LastError(), "");
        EXPECT_EQ(CompareWind(grib, path), 4);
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
        // The same stream is read on, so this shows that the first call consumed the message to
        // its end and that nothing behind it is taken for another.
        EXPECT_EQ(ReadGrib1Message(file.get(), m), kGrib1End) << prefix;
    }
}

TEST(GribDecode, Grib1BitsAndIbmFloats)
{
    // Two IBM floats as raw octets. The first bit is the sign, the next seven the power of 16 plus
    // 64, and the other 24 the fraction.
    const unsigned char bytes[] = {0xC1, 0x10, 0x00, 0x00, 0x42, 0x64, 0x00, 0x00, 0, 0, 0, 0};
    // A start value other than 0 makes it visible whether GetBits wrote to the target.
    uint32_t out = 7;
    GetBits(bytes, out, 0, 0);
    EXPECT_EQ(out, 7u);  // a count of 0 leaves the target
    GetBits(bytes, out, 0, 4);
    EXPECT_EQ(out, 0xCu);
    // Starts in the middle of an octet and crosses into the next: the low half of 0xC1 followed by
    // 0x10 gives 0x110.
    GetBits(bytes, out, 4, 12);
    EXPECT_EQ(out, 0x110u);
    // Exponent 0x41 is 65 - 64 = 1 and the fraction 0x100000 / 2^24 is 1/16, so 16 x 1/16 = 1,
    // negative by the sign bit.
    EXPECT_DOUBLE_EQ(IbmFloatToDouble(bytes, 0), -1.0);    // 0xC1100000
    // The second argument counts bits, so 32 is the fifth octet. The exponent is 66 - 64 = 2 and
    // the fraction 100/256, giving 256 x 100/256 = 100.
    EXPECT_DOUBLE_EQ(IbmFloatToDouble(bytes, 32), 100.0);  // 0x42640000
}

// A constant field in complex packing has no bits per value and no groups
// (g2c writes it so); g2c and ecCodes read it as the reference value.
TEST(GribDecode, ConstantComplexFieldsAreTheirReferenceValue)
{
    GribFolder dir;
    std::vector<g2int> bitmap(kNi * kNj, 1);
    bitmap[9] = 0;
    // A decimal scale of 0 multiplies by 10^0 = 1, so ecCodes and g2c agree on the reference value
    // and the oracle can be used in this part.
    G2cProduct unscaled;
    unscaled.decimalScale = 0;
    for (const int packing : {2, 3}) {
        for (const float constant : {0.0f, 287.5f}) {
            for (const bool masked : {false, true}) {
                const std::vector<unsigned char> message = G2cMessage(
                    packing, std::vector<float>(kNi * kNj, constant), masked ? &bitmap : nullptr, unscaled);
                const size_t s5 = Grib2Section(message, 0, 5);
                // These two checks make sure the encoder really wrote the empty form. Otherwise
                // the decode below could pass through ordinary groups without touching the case
                // under test.
                ASSERT_EQ(message[s5 + 19], 0);                // bits per value
                ASSERT_EQ(BigEndian(message, s5 + 31, 4), 0u);  // groups
                // The name holds just the packing, so the four variants of constant and mask
                // overwrite one another, each being decoded before the next is written.
                const std::string path = dir / ("constant_complex_" + std::to_string(packing) + ".grb2");
                WriteBytes(path, message);
                const Decoded d = DecodeFirst(path);
                ASSERT_TRUE(d.error.empty()) << path << ": " << d.error;
                EXPECT_EQ(ExpectSameAsOracle(path, d), masked ? 1u : 0u) << path;
            }
        }
    }
    // With a decimal scale the two differ for complex packing (ecCodes
    // divides the reference by it): read as g2c, whose encoder writes them.
    for (const int packing : {0, 2, 3, 41}) {
        const std::string path = dir / ("constant_scaled_" + std::to_string(packing) + ".grb2");
        WriteBytes(path, G2cMessage(packing, std::vector<float>(kNi * kNj, 287.5f), nullptr));
        const Decoded d = DecodeFirst(path);
        ASSERT_TRUE(d.error.empty()) << path << ": " << d.error;
        // Compared with the constant itself, not the oracle, which differs here. Exact equality is
        // reasonable because 287.5 has an exact binary form.
        EXPECT_EQ(d.values[100], 287.5f) << path;
    }
    // A file whose V is all zero in this packing loads.
    std::vector<unsigned char> file = G2cMessage(2, std::vector<float>(kNi * kNj, 5.0f), nullptr, kG2cWindU);
    const std::vector<unsigned char> v = G2cMessage(2, std::vector<float>(kNi * kNj, 0.0f), nullptr, kG2cWindV);
    file.insert(file.end(), v.begin(), v.end());
    WriteBytes(dir / "calm_v.grb2", file);
    WindGrib grib;
    ASSERT_TRUE(grib.Load(dir / "calm_v.grb2")) << grib.LastError();
    double direction = 0, speed = 0;
    // With u = 5 and v = 0 everywhere, the place asked for does not affect the answer. Air moving
    // east comes from the west, hence 270 degrees, and the speed is the square root of 25 + 0,
    // that is 5 m/s.
    ASSERT_TRUE(grib.WindAtStep(15.f, 31.f, 0, direction, speed, false));
    EXPECT_NEAR(direction, 270.0, 1e-3);
    EXPECT_NEAR(speed, 5.0 * kMsToKnots, 1e-4);
}

namespace {

// ASSERT works only in functions returning void, so LargeGrib1Message cannot use it directly. A
// failure here returns from this helper alone: the caller carries on and the test is marked
// failed.
void CheckCodes(int err, const char* what)
{
    ASSERT_EQ(err, 0) << what << ": " << codes_get_error_message(err);
}

// One edition 1 message of ni x nj values of `bits` bits, written with
// ecCodes' C API (the tools cannot hold millions of values).
std::vector<unsigned char> LargeGrib1Message(long ni, long nj, long bits, std::vector<double>& values)
{
    // Without the sample an empty vector is returned, which the calling test's size assertion then
    // stops on.
    codes_handle* h = codes_grib_handle_new_from_samples(nullptr, "regular_ll_sfc_grib1");
    std::vector<unsigned char> bytes;
    if (!h) {
        ADD_FAILURE() << "no ecCodes sample";
        return bytes;
    }
    CheckCodes(codes_set_long(h, "Ni", ni), "Ni");
    CheckCodes(codes_set_long(h, "Nj", nj), "Nj");
    // Steps of 0.05 degrees are 50 of edition 1's thousandths, so they are stored exactly. For
    // 3000 x 1500 points the corners are at latitude 74.95 and longitude 149.95, within the globe.
    CheckCodes(codes_set_double(h, "latitudeOfFirstGridPointInDegrees", (nj - 1) * 0.05), "la1");
    CheckCodes(codes_set_double(h, "latitudeOfLastGridPointInDegrees", 0.0), "la2");
    CheckCodes(codes_set_double(h, "longitudeOfFirstGridPointInDegrees", 0.0), "lo1");
    CheckCodes(codes_set_double(h, "longitudeOfLastGridPointInDegrees", (ni - 1) * 0.05), "lo2");
    CheckCodes(codes_set_double(h, "iDirectionIncrementInDegrees", 0.05), "di");
    CheckCodes(codes_set_double(h, "jDirectionIncrementInDegrees", 0.05), "dj");
    CheckCodes(codes_set_long(h, "bitsPerValue", bits), "bits");
    values.resize(size_t(ni * nj));
    for (size_t k = 0; k < values.size(); ++k)
        values[k] = 10.0 * std::sin(double(k) * 0.001) + double(k % 7);
    // Comes after the dimensions and the bit width, because setting the values is what packs them.
    CheckCodes(codes_set_double_array(h, "values", values.data(), values.size()), "values");
    // ecCodes' own reading of what it wrote is the oracle.
    size_t size = values.size();
    // This replaces the computed numbers with the packed ones, so the caller compares decoders
    // without counting the encoder's rounding as an error.
    CheckCodes(codes_get_double_array(h, "values", values.data(), &size), "values back");
    const void* message = nullptr;
    size_t length = 0;
    CheckCodes(codes_get_message(h, &message, &length), "message");
    // The message pointer refers to memory owned by the handle, so the octets are copied out
    // before the handle is deleted.
    bytes.assign(static_cast<const unsigned char*>(message), static_cast<const unsigned char*>(message) + length);
    codes_handle_delete(h);
    return bytes;
}

}  // namespace

// Edition 1 keeps message lengths in 24 bits. Over 8 MB the top bit is set:
// up to 16 MB by the plain length, beyond that in 120-octet units with the
// data section's length as the excess (ecCodes' large-message form).
TEST(GribDecode, Grib1MessagesOver8MegabytesAreRead)
{
    GribFolder dir;
    struct Case {
        const char* name;
        long bits;
        bool largeForm;
    };
    // 4,500,000 points take 9,000,000 octets at 16 bits, above 8,388,608 but below 16,777,216. At
    // 32 bits they take 18,000,000, too many for 24 bits but about 150,000 units of 120.
    const Case cases[] = {
        {"9 MB, plain length with the top bit", 16, false},
        {"18 MB, large-message form", 32, true},
    };
    for (const Case& c : cases) {
        std::vector<double> expected;
        const std::vector<unsigned char> message = LargeGrib1Message(3000, 1500, c.bits, expected);
        ASSERT_GT(message.size(), 8u << 20) << c.name;
        ASSERT_TRUE(BigEndian(message, 4, 3) & 0x800000) << c.name;
        const size_t bds = Grib1Section(message, 0, 4);
        // A data section length under 120 is what marks the large form, as a real section of this
        // size has millions of octets. This confirms ecCodes wrote the form the case is meant to
        // cover.
        ASSERT_EQ(BigEndian(message, bds, 3) < 120, c.largeForm) << c.name;
        // Behind it, a second message: the first one's end must be found.
        std::vector<unsigned char> file = message;
        const std::vector<unsigned char> small = ReadBytes(kSamples + "regular_ll_sfc_grib1.tmpl");
        file.insert(file.end(), small.begin(), small.end());
        const std::string path = dir / "large.grb";
        WriteBytes(path, file);

        std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(std::fopen(path.c_str(), "rb"), std::fclose);
        Grib1Message m;
        ASSERT_EQ(ReadGrib1Message(in.get(), m), kGrib1Decoded) << c.name << ": " << m.error;
        EXPECT_EQ(size_t(m.messageLength), message.size()) << c.name;
        ASSERT_EQ(m.values.size(), expected.size()) << c.name;
        // Mismatches are counted and checked once, since an expectation per point could print
        // millions of failures. Both arrays are in message order, so they are compared index by
        // index without a grid.
        size_t wrong = 0;
        for (size_t k = 0; k < expected.size(); ++k)
            wrong += std::fabs(m.values[k] - expected[k]) > 1e-4 * std::max(1.0, std::fabs(expected[k]));
        EXPECT_EQ(wrong, 0u) << c.name;
        // The same Grib1Message is reused, so its 3000 columns must give way to the small sample's
        // 16. A wrongly computed length would leave the stream in the wrong place for this read.
        EXPECT_EQ(ReadGrib1Message(in.get(), m), kGrib1Decoded) << c.name << ": " << m.error;
        EXPECT_EQ(m.ni, kNi) << c.name;
        EXPECT_EQ(ReadGrib1Message(in.get(), m), kGrib1End) << c.name;
    }
}
