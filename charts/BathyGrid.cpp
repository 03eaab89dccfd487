#include "charts/BathyGrid.h"

#include <algorithm>

// Cell centres sit half a cell in: column c is the centre at or west of the
// point, row r the centre south of it and row r - 1 the one north. A point
// within rounding of the south or east edge must not index one past the
// last row or column.
BathyGrid::AxisSample BathyGrid::SampleLongitude(float lon) const
{
    AxisSample a;
    const double x = lon, W = xllcorner, s = cellsize;
    a.inside = W < x && x < W + ncols * s;
    if (!a.inside)
        return a;
    const double u = (x - W - halfCell) / s;
    a.centre = int(u);
    a.fraction = u - a.centre;
    a.cell = std::min(int((x - W) / s), ncols - 1);
    return a;
}

BathyGrid::AxisSample BathyGrid::SampleLatitude(float lat) const
{
    AxisSample a;
    const double y = lat, S = yllcorner, s = cellsize;
    const int nr = nrows;
    a.inside = S < y && y < S + nr * s;
    if (!a.inside)
        return a;
    const double w = nr - (y - S - halfCell) / s;
    a.centre = int(w);
    a.fraction = w - a.centre;
    a.cell = std::min(int(nr - (y - S) / s), nr - 1);
    return a;
}

bool BathyGrid::DepthAt(const AxisSample& x, const AxisSample& y, float& value) const
{
    if (!x.inside || !y.inside || !loaded || cells.empty())
        return false;
    const std::size_t nc = std::size_t(ncols);
    const int c = x.centre, r = y.centre;
    const double dx = x.fraction, dy = y.fraction;
    if (c + 1 < ncols && r >= 1 && r < nrows) {
        const float* north = &cells[std::size_t(r - 1) * nc + std::size_t(c)];
        const float* south = north + nc;
        const float nw = north[0], ne = north[1], sw = south[0], se = south[1];
        if (nw != BathyNoData && ne != BathyNoData && sw != BathyNoData && se != BathyNoData) {
            value = float((1 - dx) * (1 - dy) * nw + dx * (1 - dy) * ne + (1 - dx) * dy * sw + dx * dy * se);
            return true;
        }
    }
    value = cells[std::size_t(y.cell) * nc + std::size_t(x.cell)];
    return value != BathyNoData;
}

bool BathyGrid::GetDepthAt(float lon, float lat, float& value) const
{
    if (!loaded || cells.empty())
        return false;
    return DepthAt(SampleLongitude(lon), SampleLatitude(lat), value);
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
