/*
 * Describes a regular latitude/longitude grid from a file's corner points, brings decoded values
 * into its row order and finds the cell around a position. MakeGribGrid derives the spacings,
 * their inverses and the wrap flag that LocateCell reads, so a grid must have come through it with
 * success before a lookup. GridContains runs the same lookup and drops the cell, so that
 * containment and sampling agree at the edges.
 */
#include "weather/GribGrid.h"

#include "weather/GribScanRows.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

constexpr double kEdge = 1e-5;  // degrees a position may lie past an edge and still be on it

}  // namespace

double FoldLongitude(double longitude)
{
    // Exact, so the loops give what they would have; NaN and infinities give NaN.
    if (!(std::fabs(longitude) <= 720.0))
        longitude = std::fmod(longitude, 360.0) + 0.0;
    // Both bounds stay as they are, so -180 and 180 remain distinct; 190 becomes -170.
    while (longitude < -180.0)
        longitude += 360.0;
    while (longitude > 180.0)
        longitude -= 360.0;
    return longitude;
}

double GribGrid::LongitudeOf(int column) const
{
    return FoldLongitude(west + column * dx);
}

bool SameGrid(const GribGrid& a, const GribGrid& b)
{
    // The east and north bounds need no test: they follow from origin, spacing and counts.
    const auto near = [](double x, double y) { return std::fabs(x - y) < 1e-6; };
    return a.nx == b.nx && a.ny == b.ny && near(a.west, b.west) && near(a.south, b.south) &&
           near(a.dx, b.dx) && near(a.dy, b.dy);
}

bool MakeGribGrid(int ni, int nj, double la1, double lo1, double la2, double lo2,
                  int scanningMode, GribGrid& grid, std::string& error)
{
    // Two points each way also keep the divisions by ni - 1 and nj - 1 below from dividing by
    // zero.
    if (ni < 2 || nj < 2) {
        error = "a grid of " + std::to_string(ni) + " x " + std::to_string(nj) +
                " points has no cells";
        return false;
    }
    if (scanningMode & 0x0F) {
        error = "scanning mode " + std::to_string(scanningMode) + " is not supported";
        return false;
    }
    const bool rowsNorthToSouth = (scanningMode & 0x40) == 0;
    // Equal latitudes pass here and are refused by the dy test at the end.
    if (la1 != la2 && (la2 < la1) != rowsNorthToSouth) {
        error = "scanning mode " + std::to_string(scanningMode) +
                " disagrees with the latitudes of the first and last points";
        return false;
    }
    const bool columnsEastToWest = (scanningMode & 0x80) != 0;
    grid.nx = ni;
    grid.ny = nj;
    grid.west = FoldLongitude(columnsEastToWest ? lo2 : lo1);
    grid.east = FoldLongitude(columnsEastToWest ? lo1 : lo2);
    grid.south = std::min(la1, la2);
    grid.north = std::max(la1, la2);
    // An east bound not above the west one is taken a turn further: west 170, east -170 and 21
    // columns give (190 - 170) / 20 = 1 degree.
    grid.dx = ((grid.east > grid.west ? grid.east : grid.east + 360.0) - grid.west) / (ni - 1);
    grid.dy = (grid.north - grid.south) / (nj - 1);
    grid.invDx = 1.0 / grid.dx;
    grid.invDy = 1.0 / grid.dy;
    grid.dateline = grid.west > grid.east;
    // 360 columns from 0 to 359 have dx = 1 and close the circle. With a 361st column at 360, dx *
    // ni is a whole step too long and the flag stays false.
    grid.wraps = std::fabs(grid.dx * ni - 360.0) < grid.dx * 0.01;
    // Negated so that a NaN spacing is refused too. The grid is already filled by now, so its
    // content means nothing after a false return.
    if (!(grid.dy > 0.0)) {
        error = "the grid's rows do not span any latitude";
        return false;
    }
    return true;
}

void ReorderToGrid(const float* in, float* out, int nx, int ny, int scanningMode, float missingMarker)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const bool mark = missingMarker > 0.0f;
    GribGridSink sink(out, nx);
    GribScanRows rows(nx, ny, scanningMode, sink);
    const size_t length = rows.LineLength();
    for (size_t line = 0; line < rows.Lines(); ++line, in += length) {
        float* dst = rows.Line();
        for (size_t k = 0; k < length; ++k)
            dst[k] = (mark && in[k] >= missingMarker) ? nan : in[k];
        rows.EndLine();
    }
    rows.Finish();
}

bool LocateCell(const GribGrid& grid, float lon, float lat, GribCell& cell)
{
    const double y = double(lat) - grid.south;
    if (y < -kEdge || double(lat) > grid.north + kEdge)
        return false;
    double x = double(lon) - grid.west;
    // x becomes the distance east of the first column: west 170 and longitude -175 give -345, then
    // 15.
    if (x < 0.0)
        x += 360.0;
    if (x >= 360.0)
        x -= 360.0;
    const double span = grid.dx * (grid.nx - 1);
    double fx = x * grid.invDx;
    size_t i = 0, i1 = 0;
    if (x > span + kEdge) {
        if (!grid.wraps || fx >= grid.nx) {
            // Just west of the first column counts as on it.
            if (360.0 - x > kEdge)
                return false;
            // x still lies past the span, so it is fx = 0 that keeps the seam branch below from
            // being taken.
            fx = 0.0;
        }
    }
    // The seam cell: with 360 columns of 1 degree, x = 359.5 falls between column 359 and column 0
    // with tx = 0.5.
    if (fx >= grid.nx - 1 && grid.wraps && x > span + kEdge) {
        i = size_t(grid.nx - 1);
        i1 = 0;
    } else {
        // Stays just short of the last column so that i + 1 is still a column: with nx = 5, fx
        // becomes 3.99999, i is 3 and i1 is 4.
        if (fx >= grid.nx - 1)
            fx = grid.nx - 1 - 0.00001;
        if (fx < 0.0)
            fx = 0.0;
        i = size_t(fx);
        i1 = i + 1;
    }
    double fy = y * grid.invDy;
    if (fy >= grid.ny - 1)
        fy = grid.ny - 1 - 0.00001;
    // The edge tolerance lets y be slightly negative, which must not reach the unsigned
    // conversion.
    if (fy < 0.0)
        fy = 0.0;
    const size_t j = size_t(fy);
    const size_t nx = size_t(grid.nx);
    // Rows run from the south, so the northern neighbours lie nx values further on.
    cell.sw = j * nx + i;
    cell.se = j * nx + i1;
    cell.nw = cell.sw + nx;
    cell.ne = cell.se + nx;
    cell.tx = float(fx - double(i));
    cell.ty = float(fy - double(j));
    return true;
}

bool GridContains(const GribGrid& grid, float lon, float lat)
{
    GribCell cell;
    return LocateCell(grid, lon, lat, cell);
}
