#pragma once
// Records that cross between the chart library and the program, byte for
// byte. The library is built from chartlib/ and loaded at run time; both
// sides include this header. Narrow paths are UTF-8.
#include <cstddef>
#include <cstdint>

extern "C" {

typedef void* PlexaChartHandle;

struct PlexaChartInfo {
    const char* path;
    const char* mapName;
    const char* comment;
    const char* scanDate;
    const char* revisionDate;
    float scanRes[2];
    std::int32_t origScale;
    std::int32_t reserved;
    std::int32_t readable;
    std::int32_t georefValid;
    std::int32_t snd;
    std::int32_t haut;
};

struct PlexaDatumInfo {
    double semiMajorAxis;
    double inverseFlattening;
    std::int32_t dx, dy, dz;
    std::int32_t unused;
    double latOffset;
    double lonOffset;
};

// t4 is the tile's left column and t5 its top row, in chart pixels.
struct PlexaTileInfo {
    double t0, t1, t2, t3, t4, t5;
    std::int32_t width, height;
    void* bitmapInfo;
    void* pixels;
};

// A chart pixel: column, and row counted downward.
struct PlexaOutlinePoint {
    std::int32_t x, y;
};

struct PlexaRefPoint {
    double lon, lat, x, y;
};

} // extern "C"

static_assert(sizeof(void*) == 8);
static_assert(sizeof(PlexaChartInfo) == 72);
static_assert(offsetof(PlexaChartInfo, scanRes) == 40);
static_assert(offsetof(PlexaChartInfo, origScale) == 48);
static_assert(offsetof(PlexaChartInfo, georefValid) == 60);
static_assert(offsetof(PlexaChartInfo, haut) == 68);
static_assert(sizeof(PlexaDatumInfo) == 48);
static_assert(offsetof(PlexaDatumInfo, dx) == 16);
static_assert(offsetof(PlexaDatumInfo, latOffset) == 32);
static_assert(sizeof(PlexaTileInfo) == 72);
static_assert(offsetof(PlexaTileInfo, t4) == 32);
static_assert(offsetof(PlexaTileInfo, width) == 48);
static_assert(offsetof(PlexaTileInfo, bitmapInfo) == 56);
static_assert(offsetof(PlexaTileInfo, pixels) == 64);
static_assert(sizeof(PlexaOutlinePoint) == 8);
static_assert(sizeof(PlexaRefPoint) == 32);
