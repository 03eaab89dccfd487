#pragma once
// The regular latitude/longitude grid of a decoded GRIB field, and the cell
// of a grid around a position.
//
// Values are kept in rows from the south, each row from west to east,
// whatever the file's scanning order. Longitudes are folded into
// [-180, 180]; a grid whose west bound lies east of its east bound crosses
// the 180th meridian. A grid whose columns go round the whole earth is
// closed across its seam: the cell east of its last column ends on column 0.

#include "weather/GribValues.h"

#include <cstddef>
#include <string>
#include <vector>

struct GribGrid {
    int nx = 0, ny = 0;
    double west = 0, east = 0;    // first and last column
    double south = 0, north = 0;  // first and last row
    double dx = 0, dy = 0;
    double invDx = 0, invDy = 0;  // 1 / dx and 1 / dy, for the cell lookups
    bool dateline = false;  // west > east
    bool wraps = false;     // nx columns of dx make the whole circle

    size_t PointCount() const { return size_t(nx) * size_t(ny); }
    double LongitudeOf(int column) const;  // folded into [-180, 180]
    double LatitudeOf(int row) const { return south + row * dy; }
};

bool SameGrid(const GribGrid& a, const GribGrid& b);

// Adds or subtracts 360 until the longitude lies in [-180, 180]; NaN for
// NaN and infinities.
double FoldLongitude(double longitude);

// The grid of a field from its size, its first and last points as the file
// gives them, and its scanning mode (edition 2 flags: 0x80 columns east to
// west, 0x40 rows south to north, 0x20 points column by column, 0x10 every
// other row reversed). False, with the reason, for a grid of one row or
// column, scanning flags not understood, or rows that the scanning mode says
// run one way and the corner latitudes the other.
bool MakeGribGrid(int ni, int nj, double la1, double lo1, double la2, double lo2,
                  int scanningMode, GribGrid& grid, std::string& error);

// Copies ni x nj values in the file's scanning order into rows from the
// south, west to east. With missingMarker set, values at or above it become
// NaN (no data).
void ReorderToGrid(const float* in, float* out, int nx, int ny, int scanningMode,
                   float missingMarker = 0.0f);

// The four points around a position and its weights along x and y.
struct GribCell {
    size_t sw = 0, se = 0, nw = 0, ne = 0;
    float tx = 0, ty = 0;
};

// False when the position lies outside the grid. A position on the east or
// north edge falls into the last cell, at its edge.
bool LocateCell(const GribGrid& grid, float lon, float lat, GribCell& cell);
bool GridContains(const GribGrid& grid, float lon, float lat);
