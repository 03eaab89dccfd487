#pragma once
// One sector of a light, as the map's light-sector layer draws it.
#include <cstdint>

struct LightSector {
    double lon = 0, lat = 0;       // degrees
    double start = 0, end = 0;     // SECTR1, SECTR2: bearings from seaward, degrees; both 0: all round
    double range = 0;              // VALNMR, nautical miles
    std::uint8_t red = 0, green = 0, blue = 0;
};
