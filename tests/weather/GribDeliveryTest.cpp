// Files as distribution services deliver them, written with ecCodes: bulletin
// headings between messages, both editions in one file, PNG images as
// ecCodes packs them, forecast times in units of 3, 6 and 12 hours. What the
// wind library keeps equals ecCodes point by point, and the catalogue's scan
// gives the loaded dates.
#include "FieldFixtures.h"
#include "GribOracle.h"

#include "support/FileBytes.h"
#include "weather/GribHeaderScan.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

using namespace fixtures;

namespace {

std::vector<FieldMessage> VaryingWind(const std::vector<int>& hours)
{
    std::vector<FieldMessage> m;
    for (int h : hours) {
        m.push_back({"u", h, [h](double lon, double lat) { return 3.0 + 0.2 * lon - 0.1 * lat + h; }});
        m.push_back({"v", h, [h](double lon, double lat) { return -4.0 + 0.05 * lon * lat / 10.0 - h; }});
        m.push_back({"msl", h, [](double lon, double lat) { return 100000.0 + 20.0 * lon + 35.0 * lat; }});
    }
    return m;
}

// Each message of a file between the heading and trailer of a WMO bulletin.
std::vector<uint8_t> WithBulletinHeadings(const std::string& path)
{
    const std::vector<uint8_t> bytes = ReadBytes(path);
    std::vector<uint8_t> out;
    int n = 0;
    for (const auto& row : GribGet("offset,totalLength", path)) {
        const size_t offset = std::stoul(row[0]), length = std::stoul(row[1]);
        const std::string heading = "\x01\r\r\n" + std::to_string(100 + n++) + "\r\r\nYUXA98 KWBC 051200\r\r\n";
        out.insert(out.end(), heading.begin(), heading.end());
        out.insert(out.end(), bytes.begin() + long(offset), bytes.begin() + long(offset + length));
        const std::string trailer = "\r\r\n\x03";
        out.insert(out.end(), trailer.begin(), trailer.end());
    }
    return out;
}

}  // namespace

TEST(GribDelivery, FilesAsServicesDeliverThemEqualEcCodes)
{
    GribFolder dir;
    ASSERT_TRUE(MakeFieldFile(dir, "ed2.grb2", kSampleGrid, VaryingWind({0, 6})));
    ASSERT_TRUE(MakeFieldFile(dir, "ed1.grb", kSampleGrid, VaryingWind({12, 18}), 1));
    ASSERT_TRUE(MakeFieldFile(dir, "units.grb2", kSampleGrid, VaryingWind({3, 6, 12})));
    // Mixed editions, either first.
    const std::vector<uint8_t> one = ReadBytes(dir / "ed1.grb"), two = ReadBytes(dir / "ed2.grb2");
    std::vector<uint8_t> mixed = one;
    mixed.insert(mixed.end(), two.begin(), two.end());
    WriteBytes(dir / "mixed_1_2.grb", mixed);
    mixed = two;
    mixed.insert(mixed.end(), one.begin(), one.end());
    WriteBytes(dir / "mixed_2_1.grb", mixed);
    WriteBytes(dir / "bulletins.grb2", WithBulletinHeadings(dir / "mixed_2_1.grb"));
    // ecCodes' PNG: 10-bit values in a 16-bit image, 20 bits in an RGB one.
    for (const int bits : {10, 20}) {
        int status = 0;
        fixtures::Run("grib_set -r -s packingType=grid_png,bitsPerValue=" + std::to_string(bits) + " " + (dir / "ed2.grb2") +
                " " + (dir / ("png" + std::to_string(bits) + ".grb2")),
            &status);
        ASSERT_EQ(status, 0);
    }
    // Forecast times of 1 unit of 3, 6 and 12 hours.
    const char* units[][2] = {{"3", "10"}, {"6", "11"}, {"12", "12"}};
    for (const auto& u : units) {
        int status = 0;
        fixtures::Run(std::string("grib_set -w forecastTime=") + u[0] + " -s indicatorOfUnitOfTimeRange=" + u[1] +
                ",forecastTime=1 " + (dir / "units.grb2") + " " + (dir / "units.tmp") + " && mv " +
                (dir / "units.tmp") + " " + (dir / "units.grb2"),
            &status);
        ASSERT_EQ(status, 0);
    }

    struct Case {
        const char* file;
        int steps;
        int edition;  // of the first message: the catalogue's
    };
    const Case cases[] = {
        {"mixed_1_2.grb", 4, 1}, {"mixed_2_1.grb", 4, 2}, {"bulletins.grb2", 4, 2},
        {"png10.grb2", 2, 2},    {"png20.grb2", 2, 2},    {"units.grb2", 3, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        WindGrib grib;
        ASSERT_TRUE(grib.Load(dir / c.file)) << grib.LastError();
        EXPECT_EQ(grib.stepCount, size_t(c.steps));
        EXPECT_EQ(CompareWind(grib, dir / c.file), 3 * c.steps);

        GribEntry e;
        e.Name = c.file;
        ASSERT_TRUE(ScanGribFile(e, dir.path(), GribScanKind::Wind));
        EXPECT_EQ(e.Edition, c.edition);
        EXPECT_DOUBLE_EQ(e.First_date.dayCount, grib.firstStepTime);
        EXPECT_DOUBLE_EQ(e.Last_date.dayCount, grib.lastStepTime);
    }
}
