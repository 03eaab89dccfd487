// Files as the weather centres write them, loaded by the wind and wave
// libraries and compared with ecCodes point by point.
#include "GribOracle.h"

#include "support/RealData.h"
#include "weather/GribHeaderScan.h"
#include "weather/WindLibrary.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

using namespace fixtures;

namespace {

struct ProducerCase {
    const char* file;
    const char* windRefusal;  // empty when the wind library loads it
    const char* waveRefusal;
};

// Every real file: what each library keeps equals ecCodes; the others are
// refused for the reason a sailor can act on.
const ProducerCase kProducers[] = {
    {"gfs.t12z.pgrbf120.2p5deg.grib2", "", "no field of this kind"},
    {"gfswave.t18z.atlocn.0p16.f001.grib2", "no field of this kind", ""},
    {"multi_1.at_10m.t12z.f147.grib2", "no field of this kind", ""},
    {"regular_ll_msl.grib", "no 10 m wind", "no field of this kind"},
    {"CMC_glb_TMP_ISBL_1_latlon.24x.24_2021051800_P000.grib2", "no field of this kind", "no field of this kind"},
    {"meteofrance.arome-TCDC.grib2", "template 5.42 is not supported", "no field of this kind"},
    {"20240101000000-0h-oper-fc.grib2.0-10", "no field of this kind", "no field of this kind"},
};

}  // namespace

TEST(GribProducers, EveryKeptFieldEqualsEcCodes)
{
    SKIP_WITHOUT_REAL_DATA("grib");
    for (const ProducerCase& c : kProducers) {
        SCOPED_TRACE(c.file);
        const std::string path = RealDataFile(std::string("grib/") + c.file).string();
        WindGrib wind;
        if (*c.windRefusal) {
            EXPECT_FALSE(wind.Load(path));
            EXPECT_NE(wind.LastError().find(c.windRefusal), std::string::npos) << wind.LastError();
        } else {
            ASSERT_TRUE(wind.Load(path)) << wind.LastError();
            // u, v, pressure, gust, cloud, temperature, CAPE, humidity and rain
            EXPECT_EQ(CompareWind(wind, path), 9);
        }
        WaveGrib waves;
        if (*c.waveRefusal) {
            EXPECT_FALSE(waves.Load(path));
            EXPECT_NE(waves.LastError().find(c.waveRefusal), std::string::npos) << waves.LastError();
        } else {
            ASSERT_TRUE(waves.Load(path)) << waves.LastError();
            EXPECT_EQ(CompareWaves(waves, path), 5);
        }
    }
}

TEST(GribProducers, HeaderScanCountsTheFieldsTheLoaderKeeps)
{
    SKIP_WITHOUT_REAL_DATA("grib");
    TempFolder dir("scan");
    for (const ProducerCase& c : kProducers) {
        SCOPED_TRACE(c.file);
        std::filesystem::copy_file(RealDataFile(std::string("grib/") + c.file), dir.path() / c.file);
        for (const GribScanKind kind : {GribScanKind::Wind, GribScanKind::Wave}) {
            GribEntry e;
            e.Name = c.file;
            const bool loads = !*(kind == GribScanKind::Wind ? c.windRefusal : c.waveRefusal);
            const bool counted = ScanGribFile(e, dir.path(), kind);
            // A file whose fields are refused for their packing is still counted: the load tells why.
            if (std::string(c.windRefusal).find("5.42") == std::string::npos || kind != GribScanKind::Wind)
                EXPECT_EQ(counted, loads) << int(kind);
            if (loads) {
                EXPECT_EQ(e.Edition, 2);
                EXPECT_GT(e.Nx, 1);
            }
        }
    }
}

namespace {

// The old rule of a time between two steps: each step's whole sample, then
// their weighted mean, a value missing at a step counting as 0.
WeatherSample BetweenSteps(const WindGrib& grib, float lon, float lat, double time, bool& answered)
{
    GribTimeBracket b;
    WeatherSample s, l, u;
    answered = grib.BracketTime(time, b) && grib.WeatherAtStep(lon, lat, b.lower, l);
    if (!answered || !b.between)
        return l;
    answered = grib.WeatherAtStep(lon, lat, b.upper, u);
    const double w = b.weight;
    s.windValid = true;
    s.windSpeed = l.windSpeed + (u.windSpeed - l.windSpeed) * w;
    s.windDirection = InterpolateDegrees(l.windDirection, u.windDirection, w);
    const auto mix = [w](bool lv, double a, bool uv, double c, bool& valid, double& value) {
        valid = lv && uv;
        value = a + (c - a) * w;
    };
    mix(l.pressureValid, l.pressure, u.pressureValid, u.pressure, s.pressureValid, s.pressure);
    mix(l.gustValid, l.gust, u.gustValid, u.gust, s.gustValid, s.gust);
    mix(l.cloudValid, l.cloud, u.cloudValid, u.cloud, s.cloudValid, s.cloud);
    s.cloud = std::trunc(s.cloud);
    mix(l.rainValid, l.rain, u.rainValid, u.rain, s.rainValid, s.rain);
    mix(l.temperatureValid, l.temperature, u.temperatureValid, u.temperature, s.temperatureValid, s.temperature);
    mix(l.capeValid, l.cape, u.capeValid, u.cape, s.capeValid, s.cape);
    mix(l.humidityValid, l.humidity, u.humidityValid, u.humidity, s.humidityValid, s.humidity);
    return s;
}

void ExpectSameWeather(const WeatherSample& a, const WeatherSample& b)
{
    EXPECT_EQ(a.windValid, b.windValid);
    EXPECT_EQ(a.windSpeed, b.windSpeed);
    EXPECT_EQ(a.windDirection, b.windDirection);
    const std::pair<bool, double> fa[] = {{a.pressureValid, a.pressure}, {a.gustValid, a.gust},
                                          {a.cloudValid, a.cloud},       {a.rainValid, a.rain},
                                          {a.temperatureValid, a.temperature}, {a.capeValid, a.cape},
                                          {a.humidityValid, a.humidity}};
    const std::pair<bool, double> fb[] = {{b.pressureValid, b.pressure}, {b.gustValid, b.gust},
                                          {b.cloudValid, b.cloud},       {b.rainValid, b.rain},
                                          {b.temperatureValid, b.temperature}, {b.capeValid, b.cape},
                                          {b.humidityValid, b.humidity}};
    for (size_t k = 0; k < std::size(fa); ++k) {
        EXPECT_EQ(fa[k].first, fb[k].first) << k;
        EXPECT_EQ(fa[k].second, fb[k].second) << k;
    }
}

}  // namespace

// The GFS file and a copy of it six hours later with every value scaled by
// ecCodes: the library's answers, asked as the routing walks (points close
// together, then jumps, times through both steps), are bit for bit the
// file's own, and those the old rule gives from the two steps.
TEST(GribProducers, TheLibraryAnswersARealFileAsTheFileDoes)
{
    SKIP_WITHOUT_REAL_DATA("grib/gfs.t12z.pgrbf120.2p5deg.grib2");
    TempFolder dir("walk");
    std::filesystem::create_directories(dir.path() / "Gribs");
    const std::string real = RealDataFile("grib/gfs.t12z.pgrbf120.2p5deg.grib2").string();
    const std::string later = (dir.path() / "later.grb2").string();
    int status = -1;
    fixtures::Run("grib_set -s forecastTime=126,scaleValuesBy=0.7 " + real + " " + later, &status);
    ASSERT_EQ(status, 0);
    fixtures::Run("cat " + real + " " + later + " > " + (dir.path() / "Gribs" / "gfs.grb2").string(), &status);
    ASSERT_EQ(status, 0);

    WindLibrary library;
    ASSERT_TRUE(library.Init(dir.path() / "Gribs", dir.path() / "Winds.xml", 0, nullptr, 0, 100));
    const WindGrib& grib = *library.dataObjects[0];
    ASSERT_EQ(grib.stepTimes.size(), 2u);
    RoutingConfig settings;
    const double first = grib.firstStepTime, last = grib.lastStepTime;
    uint32_t seed = 7;
    const auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return double(seed >> 8) / double(1u << 24);
    };
    int asked = 0, between = 0, outside = 0;
    double lon = 0, lat = 0, time = first;
    for (int k = 0; k < 4000; ++k) {
        if (k % 200 == 0) {  // a jump: anywhere on the globe, at a step or beyond the file
            lon = float(360 * next() - 180);
            lat = float(180 * next() - 90);
            const double times[] = {first, last, first - 0.01, last + 0.01, first + (last - first) * next()};
            time = times[(k / 200) % 5];
        } else {
            lon += 1.5 * (next() - 0.5);
            lat = std::clamp(lat + 1.5 * (next() - 0.5), -90.0, 90.0);
            time += (last - first) * 0.01 * next();
        }
        WeatherSample fromLibrary, fromFile;
        const int n = library.WeatherAt(float(lon), float(lat), time, settings, fromLibrary);
        const bool answered = grib.WeatherAt(float(lon), float(lat), time, fromFile);
        ASSERT_EQ(n, answered ? 0 : -2) << lon << " " << lat << " " << time;
        bool oldAnswered = false;
        const WeatherSample old = BetweenSteps(grib, float(lon), float(lat), time, oldAnswered);
        ASSERT_EQ(answered, oldAnswered) << lon << " " << lat << " " << time;
        if (!answered) {
            ++outside;
            continue;
        }
        ++asked;
        between += time > first && time < last;
        ExpectSameWeather(fromLibrary, fromFile);
        ExpectSameWeather(fromFile, old);
        if (::testing::Test::HasFailure())
            FAIL() << "at " << lon << " " << lat << " " << time;
    }
    EXPECT_GT(between, 1000);
    EXPECT_GT(outside, 0);
}
