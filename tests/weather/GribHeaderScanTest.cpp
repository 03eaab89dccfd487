// The header scan of the catalogues against ecCodes' reading of the same
// files: reference and valid times, grid size and corners, for both
// editions, the time units and time range indicators, row orders and grids
// across 0 and 180 degrees.
#include "CatalogueFixtures.h"

#include "core/FileNames.h"
#include "core/TextConversions.h"
#include "weather/GribGrid.h"
#include "weather/GribHeaderScan.h"
#include "weather/WaveGrib.h"
#include "weather/WindGrib.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace fixtures;

namespace {

// The order of the values shows in the expected corners below: columns, rows, first latitude and
// longitude, last latitude and longitude, the two increments, and 1 when rows run from the south.
// Here 16 columns 2 degrees apart span 0 to 30 east, and 31 rows climb from 0 to 60 north.
const GridKeys kRowsFromSouth{16, 31, 0, 0, 60, 30, 2, 2, 1};
// 720 columns of half a degree go round the whole globe, so the last one, at 359.5, is half a
// degree west of the first.
const GridKeys kGlobalHalfDegree{720, 3, 1, 0, 0, 359.5, 0.5, 0.5, 0};
// The last longitude is written as 190, past the date line: 170 plus 10 steps of 2 degrees.
const GridKeys kAcrossDateline{11, 3, 2, 170, 0, 190, 2, 1, 0};

// The returned entry carries what the scan changed in it, the file name included, and counted is
// overwritten on every call, so a flag reused between scans holds no old answer.
GribEntry Scan(const GribFolder& dir, const std::string& name, GribScanKind kind, bool& counted)
{
    GribEntry e;
    e.Name = name;
    // Set from the packed name before the scan; the unpacking test relies on this to see that the
    // scan itself brings the path into line with a new name.
    e.Path = Utf8ToWide(StripExtension(name));
    counted = ScanGribFile(e, dir.path(), kind);
    return e;
}

// What the scan must give for a one-message file, from ecCodes: the valid
// time in whole hours for weather and waves (the loaded steps drop minutes),
// to the minute for currents.
void ExpectAsEcCodes(const GribEntry& e, const std::string& path, int edition, GribScanKind kind)
{
    const auto rows = GribGet("dataDate,dataTime,validityDate,validityTime,Ni,Nj,"
                              "latitudeOfFirstGridPointInDegrees,longitudeOfFirstGridPointInDegrees,"
                              "latitudeOfLastGridPointInDegrees,longitudeOfLastGridPointInDegrees,"
                              "iDirectionIncrementInDegrees",
                              path);
    // A failed assertion here leaves only this helper; the calling test goes on to its next case.
    ASSERT_EQ(rows.size(), 1u);
    const auto& r = rows[0];
    ASSERT_EQ(r.size(), 11u);
    const double reference = DayCountOf(r[0], r[1]);
    double valid = DayCountOf(r[2], r[3]);
    // validityTime reads as HHMM, so the integer division by 100 drops the minutes: 1330 becomes
    // 13 and then 1300. This matches a forecast cut to whole hours as long as the reference time
    // itself lies on the hour.
    if (kind != GribScanKind::Current)
        valid = DayCountOf(r[2], std::to_string(std::stol(r[3]) / 100 * 100));
    EXPECT_EQ(e.Type, 4);
    EXPECT_EQ(e.Edition, edition);
    // Currents of either edition and waves of edition 2 leave the reference date at zero; the
    // other combinations must give ecCodes' reference time.
    if (kind == GribScanKind::Current || (kind == GribScanKind::Wave && edition == 2))
        EXPECT_EQ(e.Ref_date.dayCount, 0.0);
    else
        EXPECT_NEAR(e.Ref_date.dayCount, reference, 1e-9);
    // With a single message the first and last dates coincide, which is also why the duration must
    // be exactly zero.
    EXPECT_NEAR(e.First_date.dayCount, valid, 1e-9);
    EXPECT_NEAR(e.Last_date.dayCount, valid, 1e-9);
    EXPECT_EQ(e.Duration.dayCount, 0.0);
    EXPECT_EQ(e.Nx, std::stoi(r[4]));
    EXPECT_EQ(e.Ny, std::stoi(r[5]));
    const double la1 = std::stod(r[6]), lo1 = std::stod(r[7]), la2 = std::stod(r[8]), lo2 = std::stod(r[9]);
    // Latitudes are kept in ascending order whatever the row order of the file, so a grid scanned
    // from the north and one scanned from the south give the same pair.
    EXPECT_FLOAT_EQ(e.Lat_1, float(std::min(la1, la2)));
    EXPECT_FLOAT_EQ(e.Lat_2, float(std::max(la1, la2)));
    // Longitudes are folded but not sorted: Lon_1 stays the first column, and across the date line
    // it is greater than Lon_2, as in 170 and -170.
    EXPECT_FLOAT_EQ(e.Lon_1, float(FoldLongitude(lo1)));
    EXPECT_FLOAT_EQ(e.Lon_2, float(FoldLongitude(lo2)));
    EXPECT_NEAR(e.Dx, std::stod(r[10]), 1e-5);
}

// One row of the table below: the header keys for a one-message file and the kind of scan that
// must count it. Rows that name no grid use kSampleGrid.
struct TimeCase {
    const char* name;
    int edition;
    GribScanKind kind;
    std::string keys;
    GridKeys grid = kSampleGrid;
};

// Level type 105 is a height above ground in metres. P1 and P2 are one octet each, and the time
// range indicator decides how they are read: P1 alone, P2 as the end of a period, or both as one
// 16-bit number.
std::string Edition1(int parameter, int level, int indicator, int unit, int p1, int p2)
{
    return "set indicatorOfParameter=" + std::to_string(parameter) +
           "; set indicatorOfTypeOfLevel=105; set level=" + std::to_string(level) +
           "; set timeRangeIndicator=" + std::to_string(indicator) + "; set indicatorOfUnitOfTimeRange=" +
           std::to_string(unit) + "; set P1=" + std::to_string(p1) + "; set P2=" + std::to_string(p2) + ";";
}

// Surface type 103 is a height above ground; the scale factor of 0 with the value 10 makes it
// exactly 10 m, the form the wind loader accepts. A test further down writes the same height
// differently and expects a refusal.
std::string Edition2(int discipline, int category, int number, int unit, int value)
{
    return "set discipline=" + std::to_string(discipline) + "; set parameterCategory=" + std::to_string(category) +
           "; set parameterNumber=" + std::to_string(number) +
           "; set typeOfFirstFixedSurface=103; set scaleFactorOfFirstFixedSurface=0; "
           "set scaledValueOfFirstFixedSurface=10; set productDefinitionTemplateNumber=0; "
           "set indicatorOfUnitOfTimeRange=" + std::to_string(unit) + "; set forecastTime=" + std::to_string(value) + ";";
}

}  // namespace

TEST(GribHeaderScan, TimesAndGridsAsEcCodesReadsThem)
{
    const auto W = GribScanKind::Wind, V = GribScanKind::Wave, C = GribScanKind::Current;
    // The forecast is the count times its unit, so 6 units of 3 hours are 18 h. With indicator 10,
    // P1 is the high octet and P2 the low one: 1 * 256 + 44 = 300 h. The 90-minute rows show the
    // difference between kinds: a wind scan gives 1 h, a current scan keeps the full 90 minutes.
    const TimeCase cases[] = {
        {"ed1 P1 hours", 1, W, Edition1(33, 10, 0, 1, 6, 0)},
        {"ed1 P1 in 3 hours", 1, W, Edition1(34, 10, 0, 10, 6, 0)},  // 18 h
        {"ed1 P1 in days", 1, W, Edition1(33, 10, 0, 2, 6, 0)},      // 144 h
        {"ed1 P1 in minutes", 1, W, Edition1(33, 10, 0, 0, 90, 0)},  // whole hours: 1 h
        {"ed1 period ends at P2", 1, W, Edition1(33, 10, 4, 1, 0, 12)},
        {"ed1 P1 and P2 one number", 1, W, Edition1(33, 10, 10, 1, 1, 44)},  // 300 h
        {"ed1 rows from the south", 1, W, Edition1(33, 10, 0, 1, 6, 0), kRowsFromSouth},
        {"ed1 0 to 359.5", 1, W, Edition1(33, 10, 0, 1, 0, 0), kGlobalHalfDegree},
        {"ed1 170 to 190", 1, W, Edition1(33, 10, 0, 1, 0, 0), kAcrossDateline},
        {"ed1 waves", 1, V, FieldKeys(1, "swh", 9)},
        {"ed1 current, minutes kept", 1, C, Edition1(49, 0, 0, 0, 90, 0)},
        {"ed1 current, P1 and P2 one number", 1, C, Edition1(50, 0, 10, 1, 1, 44)},
        {"ed2 hours", 2, W, Edition2(0, 2, 2, 1, 6)},
        {"ed2 minutes", 2, W, Edition2(0, 2, 3, 0, 90)},  // whole hours: 1 h
        {"ed2 days", 2, W, Edition2(0, 2, 2, 2, 2)},      // 48 h
        {"ed2 in 3 hours", 2, W, Edition2(0, 2, 2, 10, 3)},   // 9 h
        {"ed2 in 6 hours", 2, W, Edition2(0, 2, 3, 11, 2)},   // 12 h
        {"ed2 in 12 hours", 2, W, Edition2(0, 2, 2, 12, 5)},  // 60 h
        {"ed2 current in 3 hours", 2, C, Edition2(10, 1, 2, 10, 1)},
        {"ed2 rows from the south", 2, W, Edition2(0, 2, 2, 1, 3), kRowsFromSouth},
        {"ed2 0 to 359.5", 2, W, Edition2(0, 2, 2, 1, 0), kGlobalHalfDegree},
        {"ed2 170 to 190", 2, W, Edition2(0, 2, 2, 1, 0), kAcrossDateline},
        {"ed2 waves", 2, V, FieldKeys(2, "swdir", 12)},
        {"ed2 current in seconds", 2, C, Edition2(10, 1, 2, 13, 5400)},  // 90 min
        {"ed2 current in minutes", 2, C, Edition2(10, 1, 3, 0, 45)},
    };
    GribFolder dir;
    int n = 0;
    for (const TimeCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string name = "case" + std::to_string(n++) + ".grb";
        ASSERT_TRUE(MakeGribFile(dir, name, c.edition, {{c.keys, 1.0, c.grid}}));
        bool counted = false;
        const GribEntry e = Scan(dir, name, c.kind, counted);
        EXPECT_TRUE(counted);
        ExpectAsEcCodes(e, dir / name, c.edition, c.kind);
    }
}

// The corners are written out as plain numbers here, whereas ExpectAsEcCodes passes its own
// through FoldLongitude. These rows therefore pin the folding without leaning on that function.
TEST(GribHeaderScan, GridEdgeCases)
{
    GribFolder dir;
    struct Case {
        int edition;
        GridKeys grid;
        float lon1, lon2, lat1, lat2;
        double dx;
    };
    // Folding takes 360 from the eastern values: 359.5 becomes -0.5 and 190 becomes -170. The
    // latitudes come out south first, though three of the four grids start in the north.
    const Case cases[] = {
        {2, kGlobalHalfDegree, 0.0f, -0.5f, 0.0f, 1.0f, 0.5},
        {2, kAcrossDateline, 170.0f, -170.0f, 0.0f, 2.0f, 2.0},
        {1, kAcrossDateline, 170.0f, -170.0f, 0.0f, 2.0f, 2.0},
        {1, kRowsFromSouth, 0.0f, 30.0f, 0.0f, 60.0f, 2.0},
    };
    int n = 0;
    for (const Case& c : cases) {
        const std::string name = "grid" + std::to_string(n++) + ".grb";
        ASSERT_TRUE(MakeGribFile(dir, name, c.edition, {{FieldKeys(c.edition, "u", 0), 1.0, c.grid}}));
        bool counted = false;
        const GribEntry e = Scan(dir, name, GribScanKind::Wind, counted);
        ASSERT_TRUE(counted) << name;
        // Exact comparison works because each expected corner and increment is a whole or half
        // number, which binary floating point holds without rounding.
        EXPECT_EQ(e.Lon_1, c.lon1) << name;
        EXPECT_EQ(e.Lon_2, c.lon2) << name;
        EXPECT_EQ(e.Lat_1, c.lat1) << name;
        EXPECT_EQ(e.Lat_2, c.lat2) << name;
        EXPECT_EQ(e.Dx, c.dx) << name;
    }
}

// The dates and fields of a scan are those the loaders keep.
TEST(GribHeaderScan, DatesAndFieldsAreThoseOfTheLoadedFile)
{
    GribFolder dir;
    for (const int edition : {1, 2}) {
        SCOPED_TRACE(edition);
        const std::string wind = "wind" + std::to_string(edition) + ".grb";
        ASSERT_TRUE(MakeWindFile(dir, wind, edition));
        bool counted = false;
        const GribEntry e = Scan(dir, wind, GribScanKind::Wind, counted);
        ASSERT_TRUE(counted);
        WindGrib grib;
        ASSERT_TRUE(grib.Load(dir / wind)) << grib.LastError();
        EXPECT_DOUBLE_EQ(e.First_date.dayCount, grib.firstStepTime);
        EXPECT_DOUBLE_EQ(e.Last_date.dayCount, grib.lastStepTime);
        // Day counts are in days, so half a day is the 12 hours between the first and last
        // forecast.
        EXPECT_DOUBLE_EQ(e.Duration.dayCount, 0.5);
        EXPECT_DOUBLE_EQ(e.Ref_date.dayCount, DayCountFromFields(5, 3, 2024, 12, 0, 0, 0));
        EXPECT_TRUE(e.HasWIND);
        // Pressure is compared with the loader's own flag, so the test holds whether or not the
        // fixture carries that field.
        EXPECT_EQ(e.HasPRES, bool(grib.flags[WindGrib::kPressure]));
        EXPECT_FALSE(e.HasTEMP || e.HasGUST || e.HasTCDC || e.HasAPCP || e.HasCAPE || e.HasHUMID);
        EXPECT_FALSE(e.HasHTSGW);

        const std::string waves = "waves" + std::to_string(edition) + ".grb";
        ASSERT_TRUE(MakeWaveFile(dir, waves, edition));
        const GribEntry w = Scan(dir, waves, GribScanKind::Wave, counted);
        ASSERT_TRUE(counted);
        WaveGrib loaded;
        ASSERT_TRUE(loaded.Load(dir / waves)) << loaded.LastError();
        EXPECT_DOUBLE_EQ(w.First_date.dayCount, loaded.firstStepTime);
        EXPECT_DOUBLE_EQ(w.Last_date.dayCount, loaded.lastStepTime);
        EXPECT_TRUE(w.HasHTSGW && w.HasWVDIR && w.HasSWDIR);
        EXPECT_FALSE(w.HasWVPER || w.HasSWPER || w.HasWIND);
        // Waves of edition 2 carry no reference date.
        EXPECT_EQ(w.Ref_date.dayCount, edition == 1 ? e.Ref_date.dayCount : 0.0);

        // Each library refuses the other's files.
        Scan(dir, waves, GribScanKind::Wind, counted);
        EXPECT_FALSE(counted);
        const GribEntry other = Scan(dir, wind, GribScanKind::Wave, counted);
        EXPECT_FALSE(counted);
        // Type tells a readable GRIB file of the wrong kind, 4, from a file that is no GRIB at
        // all, -1.
        EXPECT_EQ(other.Type, 4);  // the edition was read
    }
}

// A scan that counted such records would list a file in the catalogue that the loader then finds
// empty of wind.
TEST(GribHeaderScan, RecordsTheLoaderSkipsAreNotCounted)
{
    GribFolder dir;
    struct Case {
        const char* name;
        int edition;
        std::string keys;
    };
    const Case cases[] = {
        // 10 m written as 100 with a scale factor of 1: not the loader's 10 m wind.
        {"scaled_ten_metres", 2,
         "set discipline=0; set parameterCategory=2; set parameterNumber=2; set typeOfFirstFixedSurface=103; "
         "set scaleFactorOfFirstFixedSurface=1; set scaledValueOfFirstFixedSurface=100; "
         "set indicatorOfUnitOfTimeRange=1; set forecastTime=6;"},
        // Units of years: the loaders know no time for them.
        {"year_units", 2, Edition2(0, 2, 2, 4, 2)},
        {"wind_at_2_m", 1, Edition1(33, 2, 0, 1, 6, 0)},
    };
    for (const Case& c : cases) {
        const std::string name = std::string(c.name) + ".grb";
        ASSERT_TRUE(MakeGribFile(dir, name, c.edition, {{c.keys, 1.0}})) << c.name;
        bool counted = true;
        const GribEntry e = Scan(dir, name, GribScanKind::Wind, counted);
        EXPECT_FALSE(counted) << c.name;
        // The edition and file date are filled in even for a refused file, while dates and grid
        // wait for a record that counts.
        EXPECT_EQ(e.Edition, c.edition) << c.name;
        EXPECT_EQ(e.First_date.dayCount, 0.0) << c.name;  // dates and grid untouched
        EXPECT_EQ(e.Nx, 0) << c.name;
        EXPECT_GT(e.DateCreation, 0.0) << c.name;
    }
    const std::string text = (dir / "text.grb");
    WriteText(text, "not a GRIB file at all");
    bool counted = true;
    const GribEntry e = Scan(dir, "text.grb", GribScanKind::Wind, counted);
    EXPECT_FALSE(counted);
    EXPECT_EQ(e.Type, -1);
    EXPECT_EQ(e.Edition, 0);
}

TEST(GribHeaderScan, DownloadsAreUnpackedInPlace)
{
    GribFolder dir;
    ASSERT_TRUE(MakeWindFile(dir, "plain.grb2", 2));
    struct Case {
        const char* packed;    // the download's name
        const char* command;   // how it was packed, from plain.grb2
        GribScanKind kind;
        const char* unpacked;  // the name after the scan
        bool counted;
    };
    // The two gfs rows unpack to one name, and the two twice rows share one download, so each row
    // depends on the clean-up at the end of the loop.
    const Case cases[] = {
        {"gfs.grb2.gz", "gzip -c", GribScanKind::Wind, "gfs.grb2", true},
        {"gfs.grb2.bz2", "bzip2 -c", GribScanKind::Wind, "gfs.grb2", true},
        // Packed twice: the wind and wave scans unpack both, the current scan one.
        {"twice.grb2.bz2.gz", "(bzip2 -c | gzip -c)", GribScanKind::Wind, "twice.grb2", true},
        {"twice.grb2.bz2.gz", "(bzip2 -c | gzip -c)", GribScanKind::Current, "twice.grb2.bz2", false},
        // Only the exact lower-case extension is unpacked.
        {"upper.grb2.GZ", "gzip -c", GribScanKind::Wind, "upper.grb2.GZ", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.packed);
        int status = 0;
        // The division binds tighter than the plus signs, so each path is joined first. The
        // parentheses round the double packing make both redirections apply to the whole pipeline;
        // without them the input would go to gzip alone.
        fixtures::Run(std::string(c.command) + " < " + dir / "plain.grb2" + " > " + dir / c.packed, &status);
        ASSERT_EQ(status, 0);
        bool counted = false;
        const GribEntry e = Scan(dir, c.packed, c.kind, counted);
        EXPECT_EQ(counted, c.counted);
        EXPECT_EQ(e.Name, c.unpacked);
        EXPECT_EQ(e.Path, Utf8ToWide(StripExtension(c.unpacked)));
        EXPECT_TRUE(std::filesystem::exists(dir.path() / c.unpacked));
        // The upper-case row keeps its name, so there the packed file is the one that must still
        // exist.
        if (std::string(c.packed) != c.unpacked) {
            EXPECT_FALSE(std::filesystem::exists(dir.path() / c.packed));
        }
        std::error_code ec;
        // Without this, a gfs.grb2 left by the first row would satisfy the existence check of the
        // second. The error code keeps a failed removal from throwing.
        std::filesystem::remove(dir.path() / c.unpacked, ec);
    }
}

// A download that cannot be unpacked is refused, even when an older file of
// the unpacked name lies in the folder.
TEST(GribHeaderScan, AFailedUnpackingRegistersNoStaleFile)
{
    GribFolder dir;
    // The older file is a complete wind file, so a scan that fell back on it would count it and
    // show up below.
    ASSERT_TRUE(MakeWindFile(dir, "gfs.grb2", 2));
    int status = 0;
    fixtures::Run("gzip -c < " + dir / "gfs.grb2" + " > " + dir / "gfs.grb2.gz", &status);
    ASSERT_EQ(status, 0);
    // A gzip file ends in 8 octets of checksum and length. Cutting 12 removes these and the last 4
    // of the compressed data, while the start still looks like a proper gzip file.
    std::filesystem::resize_file(dir.path() / "gfs.grb2.gz", std::filesystem::file_size(dir.path() / "gfs.grb2.gz") - 12);
    bool counted = true;
    const GribEntry e = Scan(dir, "gfs.grb2.gz", GribScanKind::Wind, counted);
    EXPECT_FALSE(counted);
    // The entry keeps the packed name, and the edition of 0 shows that no header was read, not
    // even that of the older file.
    EXPECT_EQ(e.Name, "gfs.grb2.gz");
    EXPECT_EQ(e.Edition, 0);
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "gfs.grb2.gz"));  // kept for another try
}
