#pragma once
// The moving weather field of the routing benches: a depression drifting
// east over a westerly flow, sampled on a 0.5-degree grid over 30-55 N,
// 25 W-5 E every 3 hours for 5 days.

#include <cmath>

struct DriftingLowGrid {
    static constexpr double Lon0 = -25, Lat0 = 30, Step = 0.5;
    static constexpr int Columns = 61, Rows = 51, Times = 40;
};

// The wind (u, v in knots toward east and north) `hours` after the first step.
inline void DriftingLowWind(double hours, double lon, double lat, double& u, double& v)
{
    constexpr double Pi = 3.141592653589793;
    const double lowLon = -20 + hours * 0.15, lowLat = 47 + std::sin(hours / 30) * 2;  // the low drifts east
    u = 12, v = 2 * std::sin(lon / 7 + hours / 20);  // westerly flow
    const double dx = (lon - lowLon) * std::cos(lat * Pi / 180), dy = lat - lowLat;
    const double d2 = dx * dx + dy * dy;
    const double swirl = 25 * std::exp(-d2 / 40);  // anticlockwise round the low
    u += -dy / std::sqrt(d2 + 0.5) * swirl;
    v += dx / std::sqrt(d2 + 0.5) * swirl;
}
