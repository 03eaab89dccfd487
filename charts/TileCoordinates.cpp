/*
 * Scales degrees to a fraction of the map, then by 2^z to a tile number.
 */
#include "charts/TileCoordinates.h"

#include <cmath>
#include <numbers>

int LonToTileX(double longitude, int z)
{
    return int(std::floor(std::ldexp(1.0, z) * (longitude + 180.0) / 360.0));
}

int LatToTileY(double latitude, int z)
{
    const double phi = latitude * std::numbers::pi / 180.0;
    // Latitude 0 has logarithm 0: at z 3, row 8 / 2 = 4.
    return int(std::floor(std::ldexp(1.0, z) * (1.0 - std::log(std::tan(phi) + 1.0 / std::cos(phi)) / std::numbers::pi) /
                          2.0));
}
