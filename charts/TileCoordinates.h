#pragma once

// Web-map tile numbers (spherical Mercator, 2^z columns and rows at zoom z).

// floor(2^z (lon + 180) / 360); 180 gives 2^z, the column that wraps to 0.
int LonToTileX(double longitude, int z);
// floor(2^z (1 - ln(tan(phi) + 1 / cos(phi)) / pi) / 2), phi in radians.
int LatToTileY(double latitude, int z);
