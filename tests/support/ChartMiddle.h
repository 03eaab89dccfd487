#pragma once
// The middle raster pixel of a BSB/KAP chart, for views centred on it.
#include "charts/Bsb.h"

#include <cmath>

struct ChartMiddle {
    double lat = 0.0, lon = 0.0;
    double pixelsPerDegree = 0.0;  // raster pixels a degree of longitude there
};

// By Newton steps from the extent's middle.
inline ChartMiddle FindChartMiddle(const Bsb& chart)
{
    ChartMiddle m;
    m.lat = (chart.extentNorth + chart.extentSouth) / 2.0;
    m.lon = (chart.extentEast + chart.extentWest) / 2.0;
    const double tx = chart.rasterWidth / 2.0, ty = chart.rasterHeight / 2.0, d = 1e-5;
    for (int i = 0; i < 8; ++i) {
        double x, y, xl, yl, xp, yp;
        chart.LatLonToRasterPixel(m.lat, m.lon, x, y);
        chart.LatLonToRasterPixel(m.lat, m.lon + d, xl, yl);
        chart.LatLonToRasterPixel(m.lat + d, m.lon, xp, yp);
        // d(x, y) / d(lon, lat)
        const double a = (xl - x) / d, b = (xp - x) / d, c = (yl - y) / d, e = (yp - y) / d, det = a * e - b * c;
        m.lon += (e * (tx - x) - b * (ty - y)) / det;
        m.lat += (-c * (tx - x) + a * (ty - y)) / det;
        m.pixelsPerDegree = std::hypot(a, c);
    }
    return m;
}

// A view of width x height centred there at f raster pixels a view pixel.
inline ChartViewPort MiddleView(const Bsb& chart, const ChartMiddle& m, double f, int width, int height)
{
    ChartViewPort vp;
    vp.centreLat = m.lat;
    vp.centreLon = m.lon;
    vp.viewScalePpm = chart.rasterPixelsPerMetre / f;
    vp.pixWidth = width;
    vp.pixHeight = height;
    vp.valid = true;
    return vp;
}
