#pragma once
// References computed apart from the router. In a wind and a current that
// are the same everywhere (same compass bearing, same speed), the boat's
// velocities over the ground form one set: the convex hull of its polar in
// the wind over the water, moved by the current. The fastest passage sails
// the hull's point in the target's direction, or, where that direction
// meets a flat edge of the hull (a beat, a run, a current across), the two
// corners of that edge. On the sphere, boards of constant heading are rhumb
// lines, straight in Mercator coordinates; two boards take the least time
// when they reach as far from the equator as the corners let them.

#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/convex_hull_2.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <vector>

#include "core/LonLat.h"
#include "core/NavMath.h"
#include "core/RoutingPoint.h"
#include "routing/Polar.h"

namespace hull {

using Kernel = CGAL::Exact_predicates_inexact_constructions_kernel;
using Point = Kernel::Point_2;
constexpr double Pi = 3.141592653589793;
constexpr double Knots = 0.5145694444444444;  // the program's knot factor, m/s
constexpr double Radius = nav::EarthRadius;

// East and north components of a speed over a compass bearing (degrees).
inline Point Over(double bearing, double speed)
{
    return {speed * std::sin(bearing * Pi / 180), speed * std::cos(bearing * Pi / 180)};
}

// Velocity hull (m/s, x east, y north) of the polar at one wind, sampled
// every 0.05 degrees on both tacks.
inline std::vector<Point> PolarHull(const Polar& polar, double windFrom, double windKnots)
{
    std::vector<Point> samples;
    for (int n = -3600; n <= 3600; ++n) {
        const double twa = std::fabs(n * 0.05);
        samples.push_back(Over(windFrom + n * 0.05, polar.GetSpeed(twa, windKnots) * Knots));
    }
    std::vector<Point> hull;
    CGAL::convex_hull_2(samples.begin(), samples.end(), std::back_inserter(hull));
    return hull;
}

// The wind over water moving with the current: direction it comes from and knots.
inline void WaterWind(double windFrom, double windKnots, double currentTo, double currentKnots, double& from,
                      double& knots)
{
    const Point w = Over(windFrom + 180, windKnots), c = Over(currentTo, currentKnots);
    const double x = w.x() - c.x(), y = w.y() - c.y();
    knots = std::hypot(x, y);
    from = std::fmod(std::atan2(-x, -y) * 180 / Pi + 360, 360);
}

// Velocities over the ground: the hull in the wind over the water, plus the current.
inline std::vector<Point> GroundHull(const Polar& polar, double windFrom, double windKnots, double currentTo,
                                     double currentKnots)
{
    double from, knots;
    WaterWind(windFrom, windKnots, currentTo, currentKnots, from, knots);
    const Point c = Over(currentTo, currentKnots * Knots);
    std::vector<Point> hull = PolarHull(polar, from, knots);
    for (Point& p : hull) p = {p.x() + c.x(), p.y() + c.y()};
    return hull;
}

// Where a ray from the origin along a unit direction leaves the hull: the
// speed along it (0 when it misses the hull) and the corners of the edge it
// leaves through.
struct RayExit {
    double speed = 0;
    Point a, b;
};

inline RayExit LeaveHull(const std::vector<Point>& hull, double ux, double uy)
{
    RayExit exit;
    for (size_t i = 0; i < hull.size(); ++i) {
        const Point& a = hull[i];
        const Point& b = hull[(i + 1) % hull.size()];
        // a + s (b - a) = t u
        const double ex = b.x() - a.x(), ey = b.y() - a.y();
        const double den = ux * ey - uy * ex;
        if (den == 0.0) continue;
        const double t = (a.x() * ey - a.y() * ex) / den;
        const double s = (a.x() * uy - a.y() * ux) / den;
        if (s >= -1e-12 && s <= 1 + 1e-12 && t > exit.speed) exit = {t, a, b};
    }
    return exit;
}

inline double RadialSpeed(const std::vector<Point>& hull, double ux, double uy)
{
    return LeaveHull(hull, ux, uy).speed;
}

inline double SupportValue(const std::vector<Point>& hull, double ux, double uy)
{
    double best = -1e300;
    for (const auto& p : hull) best = std::max(best, p.x() * ux + p.y() * uy);
    return best;
}

// Local east and north metres of b seen from a, along the great circle.
inline void EastNorth(LonLat a, LonLat b, double& east, double& north)
{
    const double d = GreatCircleDistance(a.lon, a.lat, b.lon, b.lat);
    const double bearing = InitialBearing(a.lon, a.lat, b.lon, b.lat) * Pi / 180;
    east = d * std::sin(bearing);
    north = d * std::cos(bearing);
}

// ---- rhumb lines in double precision (radians) ----

inline double MercatorY(double lat) { return std::log(std::tan(Pi / 4 + lat / 2)); }

// Length of the rhumb line from (lon1, lat1) to (lon2, lat2) and its bearing (radians).
inline void Rhumb(double lon1, double lat1, double lon2, double lat2, double& length, double& bearing)
{
    const double dy = MercatorY(lat2) - MercatorY(lat1), dx = lon2 - lon1;
    bearing = std::atan2(dx, dy);
    const double c = std::cos(bearing);
    length = std::fabs(c) > 1e-12 ? Radius * (lat2 - lat1) / c : Radius * std::cos(lat1) * std::fabs(dx);
}

inline void RhumbStep(double& lon, double& lat, double bearing, double distance)
{
    const double lat2 = lat + distance * std::cos(bearing) / Radius;
    const double dy = MercatorY(lat2) - MercatorY(lat);
    const double q = std::fabs(dy) > 1e-12 ? (lat2 - lat) / dy : std::cos(lat);
    lon += distance * std::sin(bearing) / (Radius * q);
    lat = lat2;
}

// Seconds of the fastest passage from a to b over the ground hull: one
// rhumb line at the hull's speed in its direction, or two boards on the
// corners of the flat edge that direction meets, whichever is quicker.
// Infinity when the hull does not reach the target's direction.
inline double FastestPassage(const std::vector<Point>& ground, LonLat a, LonLat b)
{
    const double lon1 = a.lon * Pi / 180, lat1 = a.lat * Pi / 180, lon2 = b.lon * Pi / 180, lat2 = b.lat * Pi / 180;
    double length, bearing;
    Rhumb(lon1, lat1, lon2, lat2, length, bearing);
    const RayExit exit = LeaveHull(ground, std::sin(bearing), std::cos(bearing));
    if (!(exit.speed > 0)) return std::numeric_limits<double>::infinity();
    double best = length / exit.speed;

    // Two boards: in Mercator coordinates b - a = s1 d1 + s2 d2, each d the
    // direction of a corner's course.
    const double b1 = std::atan2(exit.a.x(), exit.a.y()), b2 = std::atan2(exit.b.x(), exit.b.y());
    const double v1 = std::hypot(exit.a.x(), exit.a.y()), v2 = std::hypot(exit.b.x(), exit.b.y());
    const double dx = lon2 - lon1, dy = MercatorY(lat2) - MercatorY(lat1);
    const double x1 = std::sin(b1), y1 = std::cos(b1), x2 = std::sin(b2), y2 = std::cos(b2);
    const double den = x1 * y2 - y1 * x2;
    if (std::fabs(den) < 1e-9) return best;
    const double s1 = (dx * y2 - dy * x2) / den, s2 = (x1 * dy - y1 * dx) / den;
    if (s1 < 0 || s2 < 0) return best;
    auto boardsThrough = [&](double bx, double by) {  // the corner in Mercator coordinates
        const double latCorner = 2 * std::atan(std::exp(by)) - Pi / 2;
        double l1, l2, c1, c2;
        Rhumb(lon1, lat1, bx, latCorner, l1, c1);
        Rhumb(bx, latCorner, lon2, lat2, l2, c2);
        return std::make_pair(l1, l2);
    };
    const double y0 = MercatorY(lat1);
    const auto [l1a, l2a] = boardsThrough(lon1 + s1 * x1, y0 + s1 * y1);  // corner a first
    const auto [l2b, l1b] = boardsThrough(lon1 + s2 * x2, y0 + s2 * y2);  // corner b first
    best = std::min(best, std::min(l1a / v1 + l2a / v2, l1b / v1 + l2b / v2));
    return best;
}

// A track sailed again from its first point with the router's headings and
// time steps through the polar and the same uniform wind and current.
struct Replay {
    double seconds = 0;      // the time steps summed
    double missMetres = 0;   // from where the replay ends to the target
    double aheadMetres = 0;  // the target's distance ahead along the last course (behind: negative)
    double lastSpeed = 0;    // over the ground, m/s
    // The time the replay takes to reach the target along its last course.
    double Arrival() const { return seconds + (lastSpeed > 0 ? aheadMetres / lastSpeed : 0); }
};

inline Replay ReplayTrack(const std::vector<RoutingPoint>& track, const Polar& polar, LonLat from, LonLat to,
                          double windFrom, double windKnots, double currentTo, double currentKnots)
{
    double waterFrom, waterKnots;
    WaterWind(windFrom, windKnots, currentTo, currentKnots, waterFrom, waterKnots);
    const Point c = Over(currentTo, currentKnots * Knots);
    Replay r;
    double lon = from.lon * Pi / 180, lat = from.lat * Pi / 180, course = 0;
    for (const RoutingPoint& p : track) {
        if (!(p.timeStep > 0)) continue;
        double twa = std::fabs(std::fmod(p.heading - waterFrom + 720, 360));
        if (twa > 180) twa = 360 - twa;
        const Point boat = Over(p.heading, polar.GetSpeed(twa, waterKnots) * Knots);
        const double gx = boat.x() + c.x(), gy = boat.y() + c.y();
        r.lastSpeed = std::hypot(gx, gy);
        course = std::atan2(gx, gy);
        RhumbStep(lon, lat, course, r.lastSpeed * p.timeStep);
        r.seconds += p.timeStep;
    }
    double length, bearing;
    Rhumb(lon, lat, to.lon * Pi / 180, to.lat * Pi / 180, length, bearing);
    r.missMetres = length;
    r.aheadMetres = length * std::cos(bearing - course);
    return r;
}

}  // namespace hull
