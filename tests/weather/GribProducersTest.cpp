// Files as the weather centres write them, loaded by the wind and wave
// libraries and compared with ecCodes point by point.
#include "GribOracle.h"

#include "support/RealData.h"
#include "weather/GribHeaderScan.h"

#include <gtest/gtest.h>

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
