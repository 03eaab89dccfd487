#pragma once
#include <cmath>

#include "core/LonLat.h"
#include "core/NavMath.h"

// Rhumb lines in double precision: the boat step moves along them (a
// constant course over the ground), and they are straight in Mercator
// coordinates, where two of them cross like straight lines.
namespace routing {

inline double MercatorOrdinate(double latRadians) { return std::log(std::tan(nav::Pi / 4.0 + latRadians / 2.0)); }

// Longitude difference b - a in radians, the short way round.
inline double LongitudeStep(float a, float b)
{
    double d = (double(b) - double(a)) * nav::DegToRad;
    if (d > nav::Pi) d -= nav::TwoPi;
    if (d < -nav::Pi) d += nav::TwoPi;
    return d;
}

// Length (metres) of the rhumb line from a on `course` (radians) to the
// latitude lat2; along a parallel, the length of dLon radians of it.
inline double RhumbLength(double lat1, double lat2, double course, double dLon)
{
    const double c = std::cos(course);
    if (std::fabs(c) > 1e-12) return nav::EarthRadius * (lat2 - lat1) / c;
    return nav::EarthRadius * std::cos(lat1) * std::fabs(dLon);
}

// The position `distance` metres along the rhumb line of `course`
// (degrees) from `from`, worked in double precision and rounded once: the
// single-precision latitude in radians of RhumbDestination moves every
// step by up to 0.4 m at mid-latitudes, which a front of many candidates
// turns into a gain its track cannot sail. `fromOrdinate` is
// MercatorOrdinateOf(from), given by a caller that makes many steps from
// one start.
inline double MercatorOrdinateOf(LonLat p) { return MercatorOrdinate(p.lat * nav::DegToRad); }
inline LonLat RhumbStep(LonLat from, double fromOrdinate, double course, double distance)
{
    const double c = course * nav::DegToRad, d = distance / nav::EarthRadius;
    const double lat1 = from.lat * nav::DegToRad, lat2 = lat1 + d * std::cos(c);
    const double dy = MercatorOrdinate(lat2) - fromOrdinate;
    const double q = std::fabs(lat2 - lat1) > 1e-12 ? (lat2 - lat1) / dy : std::cos(lat1);
    double lon = from.lon + d * std::sin(c) / q * nav::RadToDeg;
    if (!(std::fabs(lon) <= 720.0)) lon = std::fmod(lon, 360.0) + 0.0;  // never looping on a NaN
    while (lon < -180.0) lon += 360.0;
    while (lon > 180.0) lon -= 360.0;
    return {float(lon), float(lat2 * nav::RadToDeg)};
}

inline LonLat RhumbStep(LonLat from, double course, double distance)
{
    return RhumbStep(from, MercatorOrdinateOf(from), course, distance);
}

// Course (degrees, [0, 360)) and length (metres) of the rhumb line from a to b.
inline void RhumbCourse(LonLat a, LonLat b, double& course, double& length)
{
    const double lat1 = a.lat * nav::DegToRad, lat2 = b.lat * nav::DegToRad;
    const double dLon = LongitudeStep(a.lon, b.lon);
    const double c = std::atan2(dLon, MercatorOrdinate(lat2) - MercatorOrdinate(lat1));
    length = RhumbLength(lat1, lat2, c, dLon);
    course = c * nav::RadToDeg;
    if (course < 0.0) course += 360.0;
    if (course >= 360.0) course -= 360.0;
}

// Where the rhumb line leaving a on courseA meets the rhumb line that
// reaches b on courseB (degrees), and the length from a to there. False
// when they are parallel or meet behind a or beyond b.
inline bool RhumbCrossing(LonLat a, double courseA, LonLat b, double courseB, LonLat& crossing, double& lengthA)
{
    const double ca = courseA * nav::DegToRad, cb = courseB * nav::DegToRad;
    const double ax = std::sin(ca), ay = std::cos(ca), bx = std::sin(cb), by = std::cos(cb);
    const double lat1 = a.lat * nav::DegToRad, y1 = MercatorOrdinate(lat1);
    const double dx = LongitudeStep(a.lon, b.lon), dy = MercatorOrdinate(b.lat * nav::DegToRad) - y1;
    // a + s (ax, ay) = b - t (bx, by)
    const double den = ax * by - ay * bx;
    if (std::fabs(den) < 1e-12) return false;
    const double s = (dx * by - dy * bx) / den, t = (ax * dy - ay * dx) / den;
    if (!(s > 0.0 && t > 0.0)) return false;
    const double lat = 2.0 * std::atan(std::exp(y1 + s * ay)) - nav::Pi / 2.0;
    double lon = a.lon + s * ax * nav::RadToDeg;
    if (lon > 180.0) lon -= 360.0;
    if (lon < -180.0) lon += 360.0;
    crossing = {float(lon), float(lat * nav::RadToDeg)};
    lengthA = RhumbLength(lat1, lat, ca, s * ax);
    return true;
}

}  // namespace routing
