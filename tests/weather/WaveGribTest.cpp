// Wave files made with ecCodes, loaded and asked.
#include "EcCodesFixtures.h"

#include "weather/WaveGrib.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace fixtures;

namespace {

constexpr int kNi = 16, kNj = 31;  // lat 60 to 0, lon 0 to 30, every 2 degrees

double Day(int hour) { return DayCountFromFields(5, 3, 2024, 12 + hour, 0, 0, 0); }

}  // namespace

TEST(WaveGrib, LoadsAndAnswersWithMaskedPointsAsNoData)
{
    GribFolder dir;
    const std::string path = dir / "waves.grb2";
    std::string rules = "set dataDate=20240305; set dataTime=1200; set bitsPerValue=16;"
                        " set discipline=10; set parameterCategory=0; set typeOfFirstFixedSurface=1;\n";
    for (const int hours : {0, 6}) {
        // Height with a land point (the north-west corner), the wind-wave
        // direction alternating 350 and 10 degrees by column, swell from 90,
        // wind-wave period 8 s.
        std::vector<double> height(kNi * kNj, hours == 0 ? 2.0 : 3.0);
        height[0] = 9999;
        std::vector<double> direction(kNi * kNj), swell(kNi * kNj, 90.0), period(kNi * kNj, 8.0);
        for (size_t k = 0; k < direction.size(); ++k)
            direction[k] = (k % kNi) % 2 == 0 ? 350.0 : 10.0;
        const std::string time = "set forecastTime=" + std::to_string(hours) + ";";
        rules += time + "set parameterNumber=3; set bitmapPresent=1; set missingValue=9999; set values=" +
                 ValueList(height) + "; write \"" + path + "\";\n";
        rules += time + "set parameterNumber=4; set bitmapPresent=0; set values=" + ValueList(direction) +
                 "; write \"" + path + "\";\n";
        rules += time + "set parameterNumber=7; set values=" + ValueList(swell) + "; write \"" + path + "\";\n";
        rules += time + "set parameterNumber=6; set values=" + ValueList(period) + "; write \"" + path + "\";\n";
    }
    ASSERT_TRUE(Filter(rules, kSamples + "regular_ll_sfc_grib2.tmpl", dir));

    WaveGrib waves;
    waves.InitColourScale();
    ASSERT_TRUE(waves.Load(path)) << waves.LastError();
    ASSERT_EQ(waves.stepCount, 2u);
    EXPECT_TRUE(waves.flags[WaveGrib::kHTSGW] && waves.flags[WaveGrib::kWVDIR] &&
                waves.flags[WaveGrib::kSWDIR] && waves.flags[WaveGrib::kWVPER]);
    EXPECT_FALSE(waves.flags[WaveGrib::kSWPER]);
    EXPECT_EQ(waves.colourScale[0], 0xC00066FFu);
    EXPECT_EQ(waves.colourScale[19], 0xC0FF001Eu);

    WeatherSample s;
    ASSERT_TRUE(waves.WavesAt(15.f, 31.f, Day(3), s));
    EXPECT_TRUE(s.heightValid);
    EXPECT_NEAR(s.height, 2.5, 1e-3);
    EXPECT_TRUE(s.swellDirValid);
    EXPECT_NEAR(s.swellDir, 90.0, 1e-3);
    EXPECT_TRUE(s.windWavePeriodValid);
    EXPECT_NEAR(s.windWavePeriod, 8.0, 1e-3);
    EXPECT_FALSE(s.swellPeriodValid);

    // Half way between columns of 350 and 10 degrees: 0, not 180.
    WeatherSample between;
    ASSERT_TRUE(waves.WavesAt(1.f, 31.f, Day(0), between));
    ASSERT_TRUE(between.windWaveDirValid);
    EXPECT_NEAR(std::fmod(between.windWaveDir + 180.0, 360.0) - 180.0, 0.0, 1e-3);

    // A cell touching the land point has no height, rather than a marker
    // averaged in; its directions still answer.
    WeatherSample coast;
    ASSERT_TRUE(waves.WavesAt(0.5f, 59.5f, Day(3), coast));
    EXPECT_FALSE(coast.heightValid);
    EXPECT_TRUE(coast.swellDirValid);
    double height = 0, windWaveDir = 0, swellDir = 0;
    ASSERT_TRUE(waves.WaveValuesAt(0.5f, 59.5f, Day(3), height, windWaveDir, swellDir));
    EXPECT_EQ(height, -1.0);

    // The intensity scales heights, not periods; outside the steps nothing answers.
    waves.intensityFactor = 0.5;
    ASSERT_TRUE(waves.WavesAt(15.f, 31.f, Day(6), s));
    EXPECT_NEAR(s.height, 1.5, 1e-3);
    EXPECT_NEAR(s.windWavePeriod, 8.0, 1e-3);
    EXPECT_FALSE(waves.WavesAt(15.f, 31.f, Day(6) + 1.0 / 86400, s));
}

// Swell in three partitions, as WaveWatch III writes it: at each point the
// step keeps the last partition with a value there, a missing one or a
// value of 1000 or more leaving the one before in place.
TEST(WaveGrib, PartitionsOfAFieldKeepTheLastValueAtEachPoint)
{
    GribFolder dir;
    const std::string path = dir / "partitions.grb2";
    constexpr double kNone = 9999;
    // Columns: 0-3 the first partition only; 4-7 the first two; 8-11 all
    // three; 12 a third of 1000; 13 a third direction of 400 degrees; 14-15
    // the second alone.
    const auto partition = [&](int n, int column, bool period) -> double {
        const double value = period ? 9.0 + n : 100.0 * n;
        if (n == 1)
            return column < 14 ? value : kNone;
        if (n == 2)
            return column >= 4 ? value : kNone;
        if (column == 12)
            return 1000;
        if (column == 13)
            return period ? value : 400;
        return column >= 8 && column < 12 ? value : kNone;
    };
    // With the height first, or the swell directions alone (each partition
    // then a step of its own, the first of them taking the later ones too).
    const auto make = [&](const std::string& path, bool height) {
        std::string rules = "set dataDate=20240305; set dataTime=1200; set bitsPerValue=16;"
                            " set discipline=10; set parameterCategory=0; set forecastTime=0;"
                            " set bitmapPresent=1; set missingValue=9999;\n";
        if (height)
            rules += "set typeOfFirstFixedSurface=1; set parameterNumber=3; set values=" +
                     ValueList(std::vector<double>(kNi * kNj, 2.0)) + "; write \"" + path + "\";\n";
        for (const bool period : {false, true}) {
            for (int n = 1; n <= 3; ++n) {
                std::vector<double> values(kNi * kNj);
                for (size_t k = 0; k < values.size(); ++k)
                    values[k] = partition(n, int(k % kNi), period);
                rules += "set typeOfFirstFixedSurface=241; set scaledValueOfFirstFixedSurface=" +
                         std::to_string(n) + "; set parameterNumber=" + (period ? "9" : "7") +
                         "; set values=" + ValueList(values) + "; write \"" + path + "\";\n";
            }
        }
        return Filter(rules, kSamples + "regular_ll_sfc_grib2.tmpl", dir);
    };
    ASSERT_TRUE(make(path, true));
    ASSERT_TRUE(make(dir / "swell.grb2", false));

    struct Case {
        int column;
        double direction, period;  // NaN: none
    };
    const double none = std::nan("");
    const std::vector<Case> merged = {{0, 100, 10}, {3, 100, 10}, {4, 200, 11}, {8, 300, 12}, {11, 300, 12},
                                      {12, 200, 11}, {13, none, 12}, {14, 200, 11}, {15, 200, 11}};
    const auto check = [&](const WaveGrib& waves, int step, const std::vector<Case>& cases, bool periods) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::to_string(step) + " " + std::to_string(c.column));
            const float* point = waves.PointRecord(step, size_t(10 * kNi + c.column));
            const double direction = point[waves.Slot(WaveGrib::kFieldSwellDir)];
            const double period = point[waves.Slot(WaveGrib::kFieldSwellPeriod)];
            if (std::isnan(c.direction))
                EXPECT_TRUE(std::isnan(direction)) << direction;
            else
                EXPECT_NEAR(direction, c.direction, 0.01);
            if (periods)
                EXPECT_NEAR(period, c.period, 0.01);
            else
                EXPECT_TRUE(std::isnan(period)) << period;
        }
    };
    WaveGrib alone;
    ASSERT_TRUE(alone.Load(dir / "swell.grb2")) << alone.LastError();
    ASSERT_EQ(alone.stepCount, 3u);
    EXPECT_FALSE(alone.flags[WaveGrib::kHTSGW]);
    check(alone, 0, merged, true);
    check(alone, 1, {{0, none, 0}, {4, 200, 0}, {14, 200, 0}}, false);
    check(alone, 2, {{4, none, 0}, {8, 300, 0}, {12, none, 0}, {13, none, 0}}, false);

    WaveGrib waves;
    ASSERT_TRUE(waves.Load(path)) << waves.LastError();
    ASSERT_EQ(waves.stepCount, 1u);
    check(waves, 0, merged, true);
    // The query between points of the first partition alone answers with it.
    WeatherSample s;
    ASSERT_TRUE(waves.WavesAt(3.f, 31.f, Day(0), s));
    EXPECT_TRUE(s.swellDirValid && s.swellPeriodValid);
    EXPECT_NEAR(s.swellDir, 100.0, 0.01);
    EXPECT_NEAR(s.swellPeriod, 10.0, 0.01);
}
