// Meteorological files of both editions, made with ecCodes, loaded and asked.
#include "EcCodesFixtures.h"
#include "GribLayout.h"

#include "weather/GribForecastTime.h"
#include "weather/WindGrib.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <sstream>

using namespace fixtures;

namespace {

// These 496 values must match the grid of the sample files, since MakeFile sets no dimensions of
// its own. File index 0 is the north-west corner, 60 N 0 E, and the index runs eastwards first.
constexpr int kPoints = 16 * 31;  // lat 60 to 0, lon 0 to 30, every 2 degrees

struct Message {
    const char* keys;  // the field's identification
    int forecastHours;
    double value;
    int missingPoint = -1;  // file index of one point without data (bitmap)
};

// Fields by name: "u", "v", "msl", "t2", and "rain" accumulated from the
// start of the run, or "rain:S" from S hours on.
std::string Keys(int edition, const std::string& field, int hours)
{
    // "rain:6" gives 6, while plain "rain" and the other fields give 0. The text after the colon
    // must be a number, or std::stoi throws.
    const int start = field.rfind("rain:", 0) == 0 ? std::stoi(field.substr(5)) : 0;
    // Edition 1 sets no time unit here, so P1 and P2 count in the unit the sample carries. Each is
    // a single octet, which keeps hours to 255 at most.
    if (edition == 1) {
        if (field == "u") return "set indicatorOfParameter=33; set indicatorOfTypeOfLevel=105; set level=10; set timeRangeIndicator=0; set P1=" + std::to_string(hours) + "; set P2=0;";
        if (field == "v") return "set indicatorOfParameter=34; set indicatorOfTypeOfLevel=105; set level=10; set timeRangeIndicator=0; set P1=" + std::to_string(hours) + "; set P2=0;";
        if (field == "msl") return "set indicatorOfParameter=2; set indicatorOfTypeOfLevel=102; set level=0; set timeRangeIndicator=0; set P1=" + std::to_string(hours) + "; set P2=0;";
        if (field == "t2") return "set indicatorOfParameter=11; set indicatorOfTypeOfLevel=105; set level=2; set timeRangeIndicator=0; set P1=" + std::to_string(hours) + "; set P2=0;";
        // Rain accumulated from P1 to P2.
        return "set indicatorOfParameter=61; set indicatorOfTypeOfLevel=1; set level=0; set timeRangeIndicator=4; set P1=" + std::to_string(start) + "; set P2=" + std::to_string(hours) + ";";
    }
    // The template is set back to 0 because settings carry over from one written message to the
    // next: a wind field after a rain field would otherwise stay a statistical one of template 8.
    const std::string time = "set productDefinitionTemplateNumber=0; set indicatorOfUnitOfTimeRange=1; set forecastTime=" + std::to_string(hours) + ";";
    if (field == "u") return "set discipline=0; set parameterCategory=2; set parameterNumber=2; set typeOfFirstFixedSurface=103; set scaleFactorOfFirstFixedSurface=0; set scaledValueOfFirstFixedSurface=10;" + time;
    if (field == "v") return "set discipline=0; set parameterCategory=2; set parameterNumber=3; set typeOfFirstFixedSurface=103; set scaleFactorOfFirstFixedSurface=0; set scaledValueOfFirstFixedSurface=10;" + time;
    if (field == "msl") return "set discipline=0; set parameterCategory=3; set parameterNumber=1; set typeOfFirstFixedSurface=101;" + time;
    if (field == "t2") return "set discipline=0; set parameterCategory=0; set parameterNumber=0; set typeOfFirstFixedSurface=103; set scaleFactorOfFirstFixedSurface=0; set scaledValueOfFirstFixedSurface=2;" + time;
    // Rain as a statistical field from its start to the step (template 4.8).
    return "set discipline=0; set productDefinitionTemplateNumber=8; set parameterCategory=1; set parameterNumber=8; set typeOfFirstFixedSurface=1; set indicatorOfUnitOfTimeRange=1; set forecastTime=" + std::to_string(start) + "; set indicatorOfUnitForTimeRange=1; set lengthOfTimeRange=" + std::to_string(hours - start) + ";";
}

// One message per line of the table, in order, into one file.
std::string MakeFile(const GribFolder& dir, int edition, const std::string& name,
                     const std::vector<std::tuple<std::string, int, double, int>>& messages)
{
    // The run starts on 5 March 2024 at 12:00, so a field at hour 0 is valid at Day(5, 12) and one
    // at hour 12 at Day(6, 0).
    std::string rules = "set dataDate=20240305; set dataTime=1200; set bitsPerValue=16;\n";
    const std::string path = dir / name;
    for (const auto& [field, hours, value, missing] : messages) {
        // Each field is constant over the grid, so interpolating between points cannot change the
        // answer and the tests need no tolerance for position.
        std::vector<double> values(kPoints, value);
        rules += Keys(edition, field, hours) + "\n";
        // The bitmap and the marker must be declared before the values are set, as that is when
        // they are packed. Without the bitmap 9999 would be stored as an ordinary reading. The
        // index must stay below kPoints.
        if (missing >= 0) {
            values[size_t(missing)] = 9999;
            rules += "set bitmapPresent=1; set missingValue=9999;\n";
        } else {
            // Turned off explicitly, because the bitmap of an earlier message in the same rules
            // would otherwise still be in force.
            rules += "set bitmapPresent=0;\n";
        }
        // All messages name the same path within one run of the rules, so they end up one after
        // the other in that file, in table order.
        rules += "set values=" + ValueList(values) + ";\nwrite \"" + path + "\";\n";
    }
    const std::string sample =
        kSamples + (edition == 1 ? "regular_ll_sfc_grib1.tmpl" : "regular_ll_sfc_grib2.tmpl");
    // EXPECT rather than ASSERT: a fatal assertion returns without a value and cannot be used in a
    // function that returns a string. After a failure the path is still returned and the caller
    // goes on to load it.
    EXPECT_TRUE(Filter(rules, sample, dir, name + ".rules")) << name;
    return path;
}

// Day counts are in days, so Day(5, 15) lies 0.125 after Day(5, 12). Month and year are fixed to
// those MakeFile writes.
double Day(int day, int hour) { return DayCountFromFields(day, 3, 2024, hour, 0, 0, 0); }

// A memory figure of this process, in bytes.
double StatusBytes(const char* key)
{
    // A line reads like "VmRSS:   1234 kB". The key is given with its colon, std::atof skips the
    // blanks and stops at the unit, and the factor 1024 turns kB into bytes.
    std::istringstream in(ReadText("/proc/self/status"));
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind(key, 0) == 0)
            return std::atof(line.c_str() + std::strlen(key)) * 1024.0;
    }
    // No line starts with the key.
    return 0;
}

}  // namespace

// Writes the same fifteen messages in each edition and expects identical answers, so a difference
// between the two decoders shows up as a failure in one pass of the loop. The checks follow the
// loaded file from its step times through wind, weather, gust and time shift to rain.
TEST(WindGrib, LoadsAndAnswersInBothEditions)
{
    GribFolder dir;
    for (const int edition : {1, 2}) {
        // Adds the edition to the message of any check that fails in this pass.
        SCOPED_TRACE(edition);
        // Steps at 0, 6 and 12 h: wind from the south, then from the west.
        const std::string path = MakeFile(dir, edition, "wind" + std::to_string(edition) + ".grb", {
            {"u", 0, 0.0, -1}, {"v", 0, 5.0, -1}, {"msl", 0, 101325.0, 0},
            {"t2", 0, 288.15, -1}, {"rain", 0, 0.0, -1},
            {"u", 6, 5.0, -1}, {"v", 6, 0.0, -1}, {"msl", 6, 101325.0, -1},
            {"t2", 6, 288.15, -1}, {"rain", 6, 1.5, -1},
            {"u", 12, 5.0, -1}, {"v", 12, 0.0, -1}, {"msl", 12, 101325.0, -1},
            {"t2", 12, 288.15, -1}, {"rain", 12, 4.0, -1},
        });
        WindGrib grib;
        ASSERT_TRUE(grib.Load(path)) << grib.LastError();
        EXPECT_EQ(grib.edition, edition);
        // Five fields at each of three hours are gathered by valid time into three steps.
        ASSERT_EQ(grib.stepCount, 3u);
        EXPECT_TRUE(grib.sameGrid);
        EXPECT_DOUBLE_EQ(grib.firstStepTime, Day(5, 12));
        EXPECT_DOUBLE_EQ(grib.lastStepTime, Day(6, 0));
        EXPECT_TRUE(grib.flags[WindGrib::kWind] && grib.flags[WindGrib::kPressure] &&
                    grib.flags[WindGrib::kRain] && grib.flags[WindGrib::kTemperature]);
        EXPECT_FALSE(grib.flags[WindGrib::kGust]);

        double dir0 = 0, speed = 0;
        // Longitude comes before latitude. The point is the middle of a cell, between 14 and 16 E
        // and 30 and 32 N. With u = 0 and v = 5 the air moves north, so it comes from 180 degrees.
        ASSERT_TRUE(grib.WindAt(15.f, 31.f, Day(5, 12), dir0, speed, false));
        EXPECT_NEAR(dir0, 180.0, 1e-3);  // from the south
        EXPECT_NEAR(speed, 5.0 * kMsToKnots, 1e-4);
        ASSERT_TRUE(grib.WindAt(15.f, 31.f, Day(5, 15), dir0, speed, false));
        EXPECT_NEAR(dir0, 225.0, 1e-3);  // half way from 180 to 270
        // The last step's own time still answers. One second beyond either end, 1/86400 of a day,
        // is refused below: nothing is extrapolated in time, nor in space for 40 E on a grid that
        // ends at 30 E.
        ASSERT_TRUE(grib.WindAt(15.f, 31.f, Day(6, 0), dir0, speed, false));
        EXPECT_NEAR(dir0, 270.0, 1e-3);
        EXPECT_FALSE(grib.WindAt(15.f, 31.f, Day(6, 0) + 1.0 / 86400, dir0, speed, false));
        EXPECT_FALSE(grib.WindAt(15.f, 31.f, Day(5, 12) - 1.0 / 86400, dir0, speed, false));
        EXPECT_FALSE(grib.WindAt(40.f, 31.f, Day(5, 15), dir0, speed, false));

        WeatherSample s;
        ASSERT_TRUE(grib.WeatherAt(15.f, 31.f, Day(5, 15), s));
        EXPECT_TRUE(s.windValid);
        EXPECT_TRUE(s.pressureValid);
        // Stored in Pa and answered in hPa: 101325 / 100. Temperature likewise goes from kelvin to
        // Celsius, 288.15 - 273.15 = 15.
        EXPECT_NEAR(s.pressure, 1013.25, 1e-3);
        EXPECT_TRUE(s.temperatureValid);
        EXPECT_NEAR(s.temperature, 15.0, 1e-3);
        // The north-west corner has no pressure at 0 h: the cell answers the
        // wind, and no pressure rather than a marker averaged in.
        WeatherSample corner;
        // This point lies in the cell from 0 to 2 E and 58 to 60 N, one of whose four corners is
        // file index 0, the point left out of the first pressure message.
        ASSERT_TRUE(grib.WeatherAt(0.5f, 59.5f, Day(5, 12), corner));
        EXPECT_TRUE(corner.windValid);
        EXPECT_FALSE(corner.pressureValid);
        double p = 0;
        EXPECT_FALSE(grib.PressureAtStep(0.5f, 59.5f, 0, p));
        // The pressure at 6 h was written without a bitmap, so the same cell answers there: a gap
        // belongs to one step and not to the grid.
        EXPECT_TRUE(grib.PressureAtStep(0.5f, 59.5f, 1, p));

        // Without a gust field the gust is the mean wind.
        double gustDirection = 0, gust = 0;
        ASSERT_TRUE(grib.WindAt(15.f, 31.f, Day(5, 12), gustDirection, gust, true));
        EXPECT_NEAR(gust, 5.0 * kMsToKnots, 1e-4);

        // A time shift moves every step time earlier; restoring brings it back.
        grib.SetTimeShift(3);
        // The shift is in hours. The steps now stand at 9, 15 and 21 h, so 15 h falls exactly on
        // step 1. Restored to 12, 18 and 24 h, the same time belongs to step 0, the last one not
        // after it, and a time before the first step gives -1.
        EXPECT_DOUBLE_EQ(grib.firstStepTime, Day(5, 9));
        EXPECT_EQ(grib.TimeStepIndex(Day(5, 15)), 1);
        grib.RestoreTimeShift();
        EXPECT_DOUBLE_EQ(grib.firstStepTime, Day(5, 12));
        EXPECT_EQ(grib.TimeStepIndex(Day(5, 15)), 0);
        EXPECT_EQ(grib.TimeStepIndex(Day(4, 0)), -1);

        // Totals 0, 1.5 and 4 mm become amounts of 0, 1.5 and 2.5 mm per step.
        const double expected[] = {0.0, 1.5, 2.5};
        for (int k = 0; k < 3; ++k) {
            // Starts at a value no case expects, so that an output left unwritten fails even where
            // the expected amount is 0.
            double rain = -1;
            ASSERT_TRUE(grib.RainAtStep(15.f, 31.f, k, rain)) << k;
            EXPECT_NEAR(rain, expected[k], 1e-3) << k;
        }
    }
}

// GFS keeps rain in buckets of six hours: 0-3, 0-6, then 6-9, 6-12. Only an
// accumulation from the same start is taken off, so that each step holds
// what fell in it (1 mm an hour here); totals from the run's start and
// amounts that fall are read as before.
TEST(WindGrib, RainAccumulationsGiveWhatFellInEachStep)
{
    GribFolder dir;
    struct Case {
        const char* name;
        // The field name holds the start of the accumulation and the number its total. Entry k is
        // valid at 3 * (k + 1) hours.
        std::vector<std::pair<std::string, double>> rain;  // at 3, 6, 9, 12 h
        std::vector<double> perStep;
    };
    // In the buckets 0-6 less 0-3 gives 6 - 3 = 3, while 6-9 has a new start and stands as it is.
    // In the totals that fall, 9 h expects 3 and not 3 - 1 = 2: one drop makes the whole series
    // count as amounts per step.
    const Case cases[] = {
        {"six-hour buckets", {{"rain:0", 3}, {"rain:0", 6}, {"rain:6", 3}, {"rain:6", 6}}, {3, 3, 3, 3}},
        {"totals from the start", {{"rain:0", 1}, {"rain:0", 3}, {"rain:0", 4}, {"rain:0", 8}}, {1, 2, 1, 4}},
        {"three-hour amounts", {{"rain:0", 2}, {"rain:3", 1}, {"rain:6", 4}, {"rain:9", 0}}, {2, 1, 4, 0}},
        {"totals that fall", {{"rain:0", 2}, {"rain:0", 1}, {"rain:0", 3}, {"rain:0", 2}}, {2, 1, 3, 2}},
    };
    for (const int edition : {1, 2}) {
        for (const Case& c : cases) {
            std::vector<std::tuple<std::string, int, double, int>> messages;
            for (int k = 0; k < 4; ++k) {
                const int hours = 3 * (k + 1);
                // Wind goes with every step because a file without it is refused.
                messages.push_back({"u", hours, 3.0, -1});
                messages.push_back({"v", hours, 4.0, -1});
                messages.push_back({c.rain[size_t(k)].first, hours, c.rain[size_t(k)].second, -1});
            }
            // The cases of one edition share a file name, so each must load its file before the
            // next one writes.
            const std::string path = MakeFile(dir, edition, "rain" + std::to_string(edition) + ".grb", messages);
            WindGrib grib;
            ASSERT_TRUE(grib.Load(path)) << grib.LastError();
            ASSERT_EQ(grib.stepCount, 4u);
            for (int k = 0; k < 4; ++k) {
                double rain = -1;
                ASSERT_TRUE(grib.RainAtStep(15.f, 31.f, k, rain)) << c.name << " " << k;
                EXPECT_NEAR(rain, c.perStep[size_t(k)], 1e-3) << c.name << " edition " << edition << " step " << k;
            }
        }
    }
}

// A constant field decodes without values of its own; the steps are the one
// copy of its data, as the memory budget counts it (16384 x 16384 points
// once peaked at twice their size).
TEST(WindGrib, ConstantFieldsLoadNearTheirOwnSize)
{
    GribFolder dir;
    std::vector<unsigned char> file;
    // The two values become u = 3 and v = 4, which gives the speed of 5 m/s checked at the end.
    for (const double value : {3.0, 4.0}) {
        const std::string path = MakeFile(dir, 1, value == 3.0 ? "u.grb" : "v.grb",
                                          {{value == 3.0 ? "u" : "v", 0, value, -1}});
        std::vector<unsigned char> bytes = ReadBytes(path);
        const size_t gds = Grib1Section(bytes, 0, 2);
        // This octet holds the bits per value. It must be 0 for the enlargement below to work:
        // with packed values the section would hold data for 496 points and not for 4096 x 4096.
        ASSERT_EQ(bytes[Grib1Section(bytes, 0, 4) + 10], 0) << "a constant field has no values";
        // The two counts of points, two octets each, are overwritten in place. The message keeps
        // its length, so a tiny file stands for 16,777,216 points per field.
        PutBigEndian(bytes, gds + 6, 2, 4096);
        PutBigEndian(bytes, gds + 8, 2, 4096);
        file.insert(file.end(), bytes.begin(), bytes.end());
    }
    WriteBytes(dir / "constant_4096.grb", file);
    // About 134 MB for both fields. The limit of 1.25 times leaves some 34 MB to spare, less than
    // one field's 67 MB, so a temporary second copy of even one field fails the test.
    const double values = 4096.0 * 4096.0 * 2 * sizeof(float);
    WriteText("/proc/self/clear_refs", "5");  // the peak starts again from here
    // Read after the reset and before loading, so that memory held by earlier tests is taken off
    // the peak.
    const double before = StatusBytes("VmRSS:");
    WindGrib grib;
    ASSERT_TRUE(grib.Load(dir / "constant_4096.grb")) << grib.LastError();
    const double peak = StatusBytes("VmHWM:") - before;
    EXPECT_LT(peak, 1.25 * values) << "peak " << peak / 1e6 << " MB for " << values / 1e6 << " MB of values";
    double direction = 0, speed = 0;
    ASSERT_TRUE(grib.WindAtStep(15.f, 31.f, 0, direction, speed, false));
    EXPECT_NEAR(speed, 5.0 * kMsToKnots, 1e-4);
}

// Each refused file goes to the same WindGrib, so the later loads also run on an object whose
// previous load failed.
TEST(WindGrib, FilesWithoutWindOrOfOtherGridsAreRefused)
{
    GribFolder dir;
    const std::string noWind = MakeFile(dir, 1, "nowind.grb", {{"msl", 0, 101325.0, -1}, {"t2", 0, 288.0, -1}});
    WindGrib grib;
    EXPECT_FALSE(grib.Load(noWind));
    EXPECT_FALSE(grib.LastError().empty());

    // A Gaussian grid is refused by name rather than read as latitude/longitude.
    const std::string gaussian = dir / "gaussian.grb2";
    // Keys is used without MakeFile, as kPoints does not fit this grid; the sample's own values
    // stay in the message.
    ASSERT_TRUE(Filter(Keys(2, "u", 0) + " write \"" + gaussian + "\";",
                       kSamples + "regular_gg_sfc_grib2.tmpl", dir));
    EXPECT_FALSE(grib.Load(gaussian));
    // A bare false would prove little, since the file also lacks v and could be refused for want
    // of wind. The text shows that the grid was the reason.
    EXPECT_NE(grib.LastError().find("grid template 3.40"), std::string::npos) << grib.LastError();
    EXPECT_FALSE(grib.Load(dir / "absent.grb"));
}

// Builds each grid by rewriting the sample's dimensions and corners, then asks for one longitude
// given in the range -180 to 180, though the files count eastwards past 180.
TEST(WindGrib, GlobalGridIsClosedAcrossItsSeamAndDatelineGridsAreFound)
{
    GribFolder dir;
    struct Case {
        const char* corners;
        float lon;
        bool found;
    };
    const Case cases[] = {
        // 0 to 359 by 1: between 359 (-1) and 360 the grid closes onto column 0.
        {"set Ni=360; set Nj=5; set longitudeOfFirstGridPointInDegrees=0; set longitudeOfLastGridPointInDegrees=359; set iDirectionIncrementInDegrees=1;", -0.5f, true},
        {"set Ni=360; set Nj=5; set longitudeOfFirstGridPointInDegrees=0; set longitudeOfLastGridPointInDegrees=359; set iDirectionIncrementInDegrees=1;", 180.0f, true},
        // 170 to 190 (-170): across the 180th meridian.
        {"set Ni=21; set Nj=5; set longitudeOfFirstGridPointInDegrees=170; set longitudeOfLastGridPointInDegrees=190; set iDirectionIncrementInDegrees=1;", -175.0f, true},
        {"set Ni=21; set Nj=5; set longitudeOfFirstGridPointInDegrees=170; set longitudeOfLastGridPointInDegrees=190; set iDirectionIncrementInDegrees=1;", 175.0f, true},
        {"set Ni=21; set Nj=5; set longitudeOfFirstGridPointInDegrees=170; set longitudeOfLastGridPointInDegrees=190; set iDirectionIncrementInDegrees=1;", 0.0f, false},
    };
    int n = 0;
    for (const Case& c : cases) {
        const std::string path = dir / ("grid" + std::to_string(n++) + ".grb2");
        // The dimensions come first in the rules because the number of values set later must agree
        // with Ni * Nj.
        std::string rules = c.corners;
        // Five rows from 4 N to 0 match Nj=5 of every case, and the latitude 2 asked below is the
        // middle row.
        rules += " set latitudeOfFirstGridPointInDegrees=4; set latitudeOfLastGridPointInDegrees=0; set jDirectionIncrementInDegrees=1;";
        for (const char* f : {"u", "v"}) {
            // The count is told from the text of the case: 1800 values for Ni=360, otherwise 105.
            // A case with a third size needs its own count here.
            const int points = std::string(c.corners).find("Ni=360") != std::string::npos ? 360 * 5 : 21 * 5;
            rules += Keys(2, f, 0) + " set bitsPerValue=16; set values=" +
                     ValueList(std::vector<double>(size_t(points), f[0] == 'u' ? 3.0 : 4.0)) + "; write \"" + path + "\";\n";
        }
        ASSERT_TRUE(Filter(rules, kSamples + "regular_ll_sfc_grib2.tmpl", dir));
        WindGrib grib;
        ASSERT_TRUE(grib.Load(path)) << grib.LastError();
        double direction = 0, speed = 0;
        // -0.5 is 359.5, between the last column and column 0. -175 is 185, column 15 of the grid
        // that starts at 170, and 0 lies outside 170 to 190.
        EXPECT_EQ(grib.WindAtStep(c.lon, 2.f, 0, direction, speed, false), c.found) << c.corners << " " << c.lon;
        if (c.found) {
            EXPECT_NEAR(speed, 5.0 * kMsToKnots, 1e-3);
        }
    }
}

TEST(WindGrib, ForecastHoursFollowOneRule)
{
    struct Case {
        int timeRange, unit, p1, p2, hours;
    };
    // The unit code scales the count: 10 is 3 hours, so 6 gives 18; 2 is days, 6 * 24 = 144; 0 is
    // minutes, and 90 is cut down to 1 hour. Time range 10 joins P1 and P2 into one number of two
    // octets, 1 * 256 + 44 = 300.
    const Case cases[] = {
        {0, 1, 6, 0, 6},     {0, 10, 6, 0, 18},  {0, 2, 6, 0, 144}, {0, 0, 90, 0, 1},
        {4, 1, 0, 6, 6},     {4, 1, 3, 6, 6},    // an accumulation ends at P2
        {10, 1, 1, 44, 300}, {0, 11, 2, 0, 12},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Grib1ForecastHours(c.timeRange, c.unit, c.p1, c.p2), c.hours)
            << c.timeRange << " " << c.unit << " " << c.p1 << " " << c.p2;
    // Edition 2 takes the unit first and then the count, with the same codes: 12 is 12 hours, 5 *
    // 12 = 60. Asked in minutes, one unit of 3 hours is 180.
    EXPECT_EQ(Grib2ForecastHours(0, 90), 1);
    EXPECT_EQ(Grib2ForecastHours(2, 2), 48);
    EXPECT_EQ(Grib2ForecastHours(10, 3), 9);
    EXPECT_EQ(Grib2ForecastHours(11, 2), 12);
    EXPECT_EQ(Grib2ForecastHours(12, 5), 60);
    EXPECT_EQ(Grib2ForecastMinutes(10, 1), 180);
    // A unit with no fixed number of hours yields an empty optional instead of a guessed length.
    EXPECT_FALSE(Grib2ForecastHours(4, 1).has_value());  // years
}

TEST(WeatherColorTables, ScaleAndPerKnotColours)
{
    WeatherColorTables t;
    // Input colours keep red in the lowest byte. The tables hold alpha in the highest byte and
    // then red, green and blue, so 0x000000FF comes out as 0xFFFF0000.
    const uint32_t two[] = {0x000000FF, 0x00000000};  // pure red, then black
    t.Set(2, two, 3);
    EXPECT_EQ(t.scaleColors[0], 0xFFFF0000u);
    // One interval of 3 knots between two colours gives 3 entries: 255, 255 * 2/3 = 170 and 255 /
    // 3 = 85 of red. The closing black has no entry of its own.
    ASSERT_EQ(t.perKnotCount, 3);
    EXPECT_EQ(t.PerKnotColorTable[0], 0xFFFF0000u);
    EXPECT_EQ(t.PerKnotColorTable[1], 0xFFAA0000u);  // 170: truncated towards zero
    EXPECT_EQ(t.PerKnotColorTable[2], 0xFF550000u);
    EXPECT_EQ(t.WeatherColorTable[30], 0u);
    EXPECT_EQ(t.WeatherColorTable[1], 0xA01C1CFFu);
    EXPECT_EQ(t.WeatherColorTable[101], 0xC0FFFFFFu);  // 1012-1014 hPa

    const WindColorScale builtIn = DefaultWindColorScale();
    t.Set(int(builtIn.colours.size()), builtIn.colours.data(), builtIn.interval);
    // By the same rule 26 colours leave 25 intervals of 3 knots, 75 entries.
    EXPECT_EQ(t.perKnotCount, 75);
    t.Set(0, nullptr, 0);  // an empty scale falls back on the built-in one
    EXPECT_EQ(t.scaleCount, 26);
}
