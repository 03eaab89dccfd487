#include "charts/BathyGrid.h"

#include <algorithm>

bool BathyGrid::GetDepthAt(float lon, float lat, float& value) const
{
    if (!loaded || cells.empty())
        return false;
    const double W = xllcorner, S = yllcorner, s = cellsize, h = halfCell;
    const int nc = ncols, nr = nrows;
    const double x = lon, y = lat;
    if (!(W < x && x < W + nc * s && S < y && y < S + nr * s))
        return false;

    // Cell centres sit half a cell in: column c is the centre at or west of
    // the point, row r the centre south of it, row r - 1 the one north.
    const double u = (x - W - h) / s, w = nr - (y - S - h) / s;
    const int c = int(u), r = int(w);
    const double dx = u - c, dy = w - r;
    auto at = [&](int row, int col) { return cells[std::size_t(row) * std::size_t(nc) + std::size_t(col)]; };
    if (c + 1 < nc && r >= 1 && r < nr) {
        const float nw = at(r - 1, c), ne = at(r - 1, c + 1), sw = at(r, c), se = at(r, c + 1);
        if (nw != BathyNoData && ne != BathyNoData && sw != BathyNoData && se != BathyNoData) {
            value = float((1 - dx) * (1 - dy) * nw + dx * (1 - dy) * ne + (1 - dx) * dy * sw + dx * dy * se);
            return true;
        }
    }
    // The containing cell. A point within rounding of the south or east
    // edge must not index one past the last row or column.
    const int row = std::min(int(nr - (y - S) / s), nr - 1);
    const int column = std::min(int((x - W) / s), nc - 1);
    value = at(row, column);
    return value != BathyNoData;
}

bool BathyGrid::IsTooShallow(float lon, float lat, float safetyDepth) const
{
    float value = 0;
    return GetDepthAt(lon, lat, value) && value >= safetyDepth;
}

uint32_t BathyBandPixel(float v, int shallowContour, int safetyContour, int deepContour)
{
    if (v >= 0)
        return 0xFF7D6D60;  // land
    if (float(shallowContour) < v)
        return 0xFF6699FF;
    if (float(safetyContour) < v)
        return 0xFFCCEBFF;
    if (float(deepContour) < v)
        return 0xFFEBEBEB;
    if (v <= float(deepContour))
        return 0xFFFFFFFF;  // deep water
    return 0;
}

uint32_t BathySafetyPixel(float v, float safetyDepth)
{
    // Red at alpha 0x80, premultiplied: the red byte is 0x80 too.
    return v >= safetyDepth ? 0x80800000 : 0;
}
