/*
 * Finds which point or leg lies under a screen position. The hit tests work in screen units;
 * PickLeg then turns the foot of the perpendicular back into a geographic position to get a
 * bearing. Both searches stop at the first match in index order, not the nearest.
 */
#include "navobjects/ScreenPicking.h"

#include "core/NavMath.h"
#include "core/Viewport.h"

#include <cmath>

namespace {

// The position under a screen point, longitude folded into [-180, 180].
LonLat ScreenToPosition(const Viewport& view, ScreenPoint p)
{
    // Inverse Mercator. At p.y equal to TransY the exponential is 1, its arctangent a quarter of
    // Pi, and the latitude 0.
    const double lat = (2.0 * std::atan(std::exp(-((p.y - view.TransY) / view.Zoom) * nav::Pi / 180.0)) -
                        nav::Pi / 2.0) * 180.0 / nav::Pi;
    double lon = (p.x - view.TransX) / view.Zoom;
    if (std::isfinite(lon)) {
        // Infinity would keep the loops below running forever, and so would values so large that
        // 360 is lost in rounding. An example: 1000 becomes 280, then -80.
        if (std::fabs(lon) > 720.0) lon = std::fmod(lon, 360.0) + 0.0;  // exact (+0, as the loops give)
        while (lon < -180.0) lon += 360.0;
        while (lon > 180.0) lon -= 360.0;
    }
    return {float(lon), float(lat)};
}

} // namespace

int PointNear(const std::vector<LonLat>& points, float x, float y, float r, const Viewport& view)
{
    for (size_t i = 0; i < points.size(); ++i) {
        const float xs = view.LonToX(points[i].lon), ys = view.LatToY(points[i].lat);
        // The test area is a square: with r = 5, offsets of 4 and 4 hit although the distance is
        // about 5.7.
        if (x - r < xs && xs < x + r && y - r < ys && ys < y + r) return int(i);
    }
    return -1;
}

bool HitTestScreenLegs(const std::vector<std::vector<ScreenPoint>>& legs, size_t legCount, float x, float y,
                       float radius, int& leg, ScreenPoint& foot)
{
    const float r2 = radius * radius;
    for (size_t i = 0; i < legs.size() && i < legCount; ++i) {
        const auto& line = legs[i];
        for (size_t j = 0; j + 1 < line.size(); ++j) {
            const ScreenPoint p0 = line[j], p1 = line[j + 1];
            const float dx = p1.x - p0.x, dy = p1.y - p0.y;
            const float len2 = dx * dx + dy * dy;
            if (len2 == 0.0f) continue;  // a point, not a segment
            const float t = ((x - p0.x) * dx + (y - p0.y) * dy) / len2;
            // t is the foot's place along the segment, with both ends excluded. From (0, 0) to
            // (10, 0), a click at (4, 3) gives t = 0.4, foot (4, 0) and squared distance 9, a hit
            // for radius 5.
            if (!(t > 0.0f && t < 1.0f)) continue;
            const ScreenPoint f{p0.x + t * dx, p0.y + t * dy};
            if ((f.x - x) * (f.x - x) + (f.y - y) * (f.y - y) < r2) {
                leg = int(i);
                foot = f;
                return true;
            }
        }
    }
    return false;
}

bool PickLeg(const std::vector<LonLat>& points, const std::vector<std::vector<ScreenPoint>>& screenLegs, float x,
             float y, const Viewport& view, int& leg, int& insertIndex, float& bearing)
{
    // Keeps size() - 1 below from wrapping round. With one point the leg count is 0 and nothing is
    // hit, so hit + 1 is a valid index further down.
    if (points.empty()) return false;
    int hit = 0;
    ScreenPoint foot;
    if (!HitTestScreenLegs(screenLegs, points.size() - 1, x, y, float(view.PixelsForSelection), hit, foot))
        return false;
    const LonLat at = ScreenToPosition(view, foot);
    const LonLat end = points[size_t(hit) + 1];
    leg = hit;
    insertIndex = hit + 1;
    bearing = float(InitialBearing(at.lon, at.lat, end.lon, end.lat));
    return true;
}
