/*
 * Lays out four plain records in a fixed 64-bit binary form, which the asserts at the end hold to
 * exact sizes.
 */
#pragma once
// Records that cross between the chart library and the program, byte for byte.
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
    // Fills the gap up to latOffset: the doubles and three ints end at 28, and a double must start
    // at 32.
    std::int32_t unused;
    double latOffset;
    double lonOffset;
};

struct PlexaTileInfo {
    double t0, t1, t2, t3, t4, t5;
    std::int32_t width, height;
    void* bitmapInfo;
    void* pixels;
};

struct PlexaRefPoint {
    double lon, lat, x, y;
};

} // extern "C"

// Five pointers, two floats and six ints: 40 + 8 + 24 = 72.
static_assert(sizeof(PlexaChartInfo) == 72);
static_assert(sizeof(PlexaDatumInfo) == 48);
static_assert(sizeof(PlexaTileInfo) == 72);
static_assert(sizeof(PlexaRefPoint) == 32);
static_assert(sizeof(void*) == 8);
