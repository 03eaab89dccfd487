#pragma once
// The colour tables of a meteorological GRIB file's layers: the wind colour
// scale, the same refined to one colour per knot, the colour of points
// without data and the fixed colours of the scalar weather layers. Colours
// are words 0xAARRGGBB, one pixel of a 32-bit BGRA bitmap in memory.

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

// The wind colour scale: colours as Windows RGB words 0x00BBGGRR (red in the
// low byte), colour c standing for c x interval up to (c + 1) x interval knots.
struct WindColorScale {
    std::vector<uint32_t> colours;
    int interval = 0;
};

// The built-in scale: 26 colours every 3 knots.
WindColorScale DefaultWindColorScale();

struct WeatherColorTables {
    int scaleInterval = 0;
    int scaleCount = 0;
    std::vector<uint32_t> scaleColors;
    int perKnotCount = 0;
    std::vector<uint32_t> PerKnotColorTable;
    uint32_t NoDataColor = 0;
    std::array<uint32_t, 117> WeatherColorTable{};

    // Fills every table from a scale. A scale without colours or with an
    // interval below 1 knot cannot colour anything: the built-in one is used.
    void Set(int count, const uint32_t* colours, int interval);
};
