#pragma once

// Spherical and ellipsoidal navigation maths. Positions are degrees,
// longitude first, east-positive, as 32-bit floats at the interface and
// 64-bit inside, except where a function says otherwise. The sphere has
// the WGS 84 semi-major axis as radius. All functions are stateless,
// allocation-free and inline: the routing calls them millions of times.

#include <cmath>
#include <vector>

#include "core/LonLat.h"

namespace nav {
inline constexpr double EarthRadius = 6378137.0;  // metres
inline constexpr double DegToRad = 0.017453292519943295;
inline constexpr double RadToDeg = 57.29577951308232;
inline constexpr double NauticalMile = 1852.0;  // metres
inline constexpr double Pi = 3.141592653589793;
inline constexpr double TwoPi = 6.283185307179586;
inline constexpr double HalfPi = 1.5707963267948966;
// WGS 84 for EllipsoidDestination
inline constexpr double Wgs84A = 6378137.0;
inline constexpr double Wgs84OneMinusE2 = 0.9933056200098587;

// acos and asin of a value that rounding may push just past +-1.
inline double SafeAcos(double x) { return std::acos(x > 1.0 ? 1.0 : (x < -1.0 ? -1.0 : x)); }
}  // namespace nav

// x brought into [-pi, pi]; values within pi (to eleven decimals) pass as they are.
inline double WrapRadiansPi(double x)
{
    if (std::fabs(x) <= 3.14159265359) return x;
    const double y = x + nav::Pi;
    return y - std::floor(y / nav::TwoPi) * nav::TwoPi - nav::Pi;
}

// Initial great-circle course from point 1 to point 2, degrees in [0, 360).
inline double InitialBearing(float lon1, float lat1, float lon2, float lat2)
{
    const double p1 = lat1 * nav::DegToRad;
    const double p2 = lat2 * nav::DegToRad;
    const double dl = (double(lon2) - double(lon1)) * nav::DegToRad;  // not wrapped
    const double cp2 = std::cos(p2);
    double course = std::atan2(std::sin(dl) * cp2,
                               std::cos(p1) * std::sin(p2) - std::sin(p1) * cp2 * std::cos(dl)) *
                    nav::RadToDeg;
    // Adding first: a tiny negative course rounds to 360 and is then folded to 0.
    while (course < 0.0) course += 360.0;
    while (course >= 360.0) course -= 360.0;
    return course;
}

// Great-circle distance in metres; 0 for equal points (never NaN).
inline double GreatCircleDistance(float lon1, float lat1, float lon2, float lat2)
{
    const double p1 = lat1 * nav::DegToRad;
    const double p2 = lat2 * nav::DegToRad;
    const double dl = (double(lon2) - double(lon1)) * nav::DegToRad;
    const double d = nav::EarthRadius *
                     std::acos(std::cos(dl) * std::cos(p1) * std::cos(p2) + std::sin(p1) * std::sin(p2));
    return std::isnan(d) ? 0.0 : d;
}

// A fixed end of many great-circle distances and initial bearings, with
// the sine and cosine of its latitude taken once; the results are those of
// GreatCircleDistance and InitialBearing from the other end to it.
struct GreatCircleTarget {
    float lon = 0.0f, lat = 0.0f;
    double sinLat = 0.0, cosLat = 1.0;

    GreatCircleTarget() = default;
    explicit GreatCircleTarget(LonLat p) : lon(p.lon), lat(p.lat)
    {
        const double r = lat * nav::DegToRad;
        sinLat = std::sin(r);
        cosLat = std::cos(r);
    }
    // From a point whose latitude's sine and cosine are given.
    double DistanceFrom(float fromLon, double sinFrom, double cosFrom) const
    {
        const double dl = (double(lon) - double(fromLon)) * nav::DegToRad;
        const double d = nav::EarthRadius * std::acos(std::cos(dl) * cosFrom * cosLat + sinFrom * sinLat);
        return std::isnan(d) ? 0.0 : d;
    }
    void DistanceAndBearingFrom(float fromLon, float fromLat, double& distance, double& bearing) const
    {
        const double p1 = fromLat * nav::DegToRad;
        const double s1 = std::sin(p1), c1 = std::cos(p1);
        const double dl = (double(lon) - double(fromLon)) * nav::DegToRad;
        const double sdl = std::sin(dl), cdl = std::cos(dl);
        const double d = nav::EarthRadius * std::acos(cdl * c1 * cosLat + s1 * sinLat);
        distance = std::isnan(d) ? 0.0 : d;
        double course = std::atan2(sdl * cosLat, c1 * sinLat - s1 * cosLat * cdl) * nav::RadToDeg;
        while (course < 0.0) course += 360.0;
        while (course >= 360.0) course -= 360.0;
        bearing = course;
    }
};

// Position reached along the rhumb line of `course` (RADIANS) after
// `distance` metres. The latitude is not folded at the poles; a longitude
// that comes out infinite or NaN is given as NaN.
inline void RhumbDestination(float lon, float lat, double course, double distance, float& outLon,
                             float& outLat)
{
    const float lat1 = float(lat * nav::DegToRad);
    const double lon1 = lon * nav::DegToRad;
    const double d = distance / nav::EarthRadius;
    const float lat2 = float(lat1 + d * std::cos(course));
    double q;
    if (std::fabs(double(lat2) - double(lat1)) < 1e-10)
        q = std::cos(double(lat1));  // east-west course
    else
        q = (double(lat2) - double(lat1)) /
            std::log(std::tan(lat2 / 2.0 + nav::Pi / 4.0) / std::tan(lat1 / 2.0 + nav::Pi / 4.0));
    double lon2 = (lon1 + d * std::sin(course) / q) * nav::RadToDeg;
    // Exact, so the loops below give what they would have; an infinite or
    // NaN longitude becomes NaN instead of looping for ever.
    if (!(std::fabs(lon2) <= 720.0)) lon2 = std::fmod(lon2, 360.0) + 0.0;
    while (lon2 < -180.0) lon2 += 360.0;
    while (lon2 > 180.0) lon2 -= 360.0;
    outLon = float(lon2);
    outLat = float(lat2 * nav::RadToDeg);
}

// Intersection of the great circles leaving point 1 on course1 and point 2
// on course2 (degrees). False when the points coincide, the courses run on
// one great circle, or they diverge.
inline bool GreatCircleIntersection(float lon1, float lat1, double course1, float lon2, float lat2,
                                    double course2, float& outLon, float& outLat)
{
    const double p1 = lat1 * nav::DegToRad, l1 = lon1 * nav::DegToRad;
    const double p2 = lat2 * nav::DegToRad, l2 = lon2 * nav::DegToRad;
    const double c13 = course1 * nav::DegToRad, c23 = course2 * nav::DegToRad;
    const double sh = std::sin((p2 - p1) / 2.0), sg = std::sin((l2 - l1) / 2.0);
    const double dist12 = 2.0 * std::asin(std::sqrt(sh * sh + std::cos(p1) * std::cos(p2) * sg * sg));
    if (dist12 == 0.0) return false;
    // Clamped: on one meridian the quotients are 1 up to rounding.
    const double cA = nav::SafeAcos((std::sin(p2) - std::sin(p1) * std::cos(dist12)) /
                                    (std::sin(dist12) * std::cos(p1)));
    const double cB = nav::SafeAcos((std::sin(p1) - std::sin(p2) * std::cos(dist12)) /
                                    (std::sin(dist12) * std::cos(p2)));
    double crs12, crs21;
    if (std::sin(l2 - l1) > 0.0) {
        crs12 = cA;
        crs21 = nav::TwoPi - cB;
    } else {
        crs12 = nav::TwoPi - cA;
        crs21 = cB;
    }
    const double ang1 = std::fmod(c13 - crs12 + nav::Pi, nav::TwoPi) - nav::Pi;
    const double ang2 = std::fmod(crs21 - c23 + nav::Pi, nav::TwoPi) - nav::Pi;
    const double s1 = std::sin(ang1), s2 = std::sin(ang2);
    // One great circle; the tolerance absorbs the rounding of the course sums,
    // which never give an exact zero there.
    if (std::fabs(s1) < 1e-10 && std::fabs(s2) < 1e-10) return false;
    if (s1 * s2 < 0.0) return false;            // diverging
    const double ang3 = nav::SafeAcos(s1 * s2 * std::cos(dist12) - std::cos(ang1) * std::cos(ang2));
    const double dist13 = std::atan2(std::sin(dist12) * s1 * s2, std::cos(ang2) + std::cos(ang1) * std::cos(ang3));
    const double p3 = std::asin(std::sin(p1) * std::cos(dist13) + std::cos(p1) * std::sin(dist13) * std::cos(c13));
    const double dl = std::atan2(std::sin(c13) * std::sin(dist13) * std::cos(p1),
                                 std::cos(dist13) - std::sin(p1) * std::sin(p3));
    const double l3 = std::fmod(l1 + dl + 3.0 * nav::Pi, nav::TwoPi) - nav::Pi;
    outLon = float(l3 * nav::RadToDeg);
    outLat = float(p3 * nav::RadToDeg);
    return true;
}

// Moves `fraction` of the way from point 1 towards point 2 along the rhumb
// line of the initial great-circle course (not along the great circle).
inline void RhumbTowards(float lon1, float lat1, float lon2, float lat2, double fraction, float& outLon,
                         float& outLat)
{
    const double d = GreatCircleDistance(lon1, lat1, lon2, lat2);
    const double course = InitialBearing(lon1, lat1, lon2, lat2) * nav::DegToRad;
    RhumbDestination(lon1, lat1, course, d * fraction, outLon, outLat);
}

// Great-circle distance in nautical miles; LATITUDE FIRST. Below 10 NM the
// flat estimate (longitude difference not wrapped) is the result.
inline double DistGreatCircleNm(double lat1, double lon1, double lat2, double lon2)
{
    const double ex = std::cos((lat1 + lat2) / 2.0 * nav::DegToRad) * (lon1 - lon2);
    const double ey = lat1 - lat2;
    const double flat = 60.0 * std::sqrt(ex * ex + ey * ey);
    if (flat < 10.0) return flat;
    const double mean = (lat1 + lat2) / 2.0 * nav::DegToRad;
    const double half = (lat2 - lat1) / 2.0 * nav::DegToRad;
    const double dlon = WrapRadiansPi((lon2 - lon1) * nav::DegToRad);
    if (std::fabs(dlon) < 1e-12 && std::fabs(half) < 1e-12) return 0.0;
    const double ch = std::cos(half), sm = std::sin(mean), sd = std::sin(dlon / 2.0), shf = std::sin(half);
    const double h = (ch * ch - sm * sm) * sd * sd + shf * shf;
    return nav::SafeAcos(1.0 - 2.0 * h) * nav::EarthRadius / nav::NauticalMile;
}

// Direct problem on the WGS 84 ellipsoid; LATITUDE FIRST, course in degrees,
// distance in nautical miles.
inline void EllipsoidDestination(double lat, double lon, double course, double distance, double& outLat,
                                 double& outLon)
{
    const double onef = std::sqrt(nav::Wgs84OneMinusE2);
    const double f = 1.0 - onef;
    const double f4 = f / 4.0;
    const double a = nav::Wgs84A;

    const double alpha = WrapRadiansPi(course * nav::DegToRad);
    const double lat1 = lat * nav::DegToRad, lon1 = lon * nav::DegToRad;
    const double S = distance * nav::NauticalMile;
    const bool backward = std::fabs(alpha) > nav::HalfPi;

    const double th = std::atan(onef * std::tan(lat1));
    const double ct = std::cos(th), st = std::sin(th);
    double sa = std::sin(alpha);
    const bool meridian = std::fabs(sa) < 1e-9;
    double ca, M, N, c1, c2, D, P, s1;
    if (meridian) {
        sa = 0.0;
        ca = std::fabs(alpha) < nav::HalfPi ? 1.0 : -1.0;
        M = 0.0;
        N = ct * ca;
        c1 = 0.0;
        c2 = f4;
        D = (1.0 - c2) * (1.0 - c2);
        P = c2 / D;
        s1 = nav::HalfPi - th;
    } else {
        ca = std::cos(alpha);
        M = ct * sa;
        N = ct * ca;
        c1 = f * M;
        c2 = f4 * (1.0 - M * M);
        D = (1.0 - c2) * (1.0 - c2 - c1 * M);
        P = (1.0 + c1 * M / 2.0) * c2 / D;
        s1 = std::fabs(M) < 1.0 ? std::acos(M) : 0.0;
        s1 = st / std::sin(s1);
        s1 = std::fabs(s1) < 1.0 ? std::acos(s1) : 0.0;
    }

    double d = S / (D * a);
    if (backward) d = -d;
    const double u = 2.0 * (s1 - d);
    const double V = std::cos(u + d);
    const double sd = std::sin(d), cd = std::cos(d);
    const double X = c2 * c2 * sd * cd * (2.0 * V * V - 1.0);
    const double ds = d + X - 2.0 * P * V * (1.0 - 2.0 * P * std::cos(u)) * sd;
    const double ss = 2.0 * s1 - ds;

    const double cds = std::cos(ds);
    double sds = std::sin(ds);
    if (backward) sds = -sds;
    double b21 = N * cds - st * sds;

    double lat2, dlon;
    if (meridian) {
        lat2 = std::atan(std::tan(nav::HalfPi + s1 - ds) / onef);
        if ((b21 <= 0.0 && !backward) || (b21 > 0.0 && backward)) {
            dlon = nav::Pi;
        } else {
            lat2 = -lat2;
            dlon = 0.0;
        }
    } else {
        b21 = std::atan(M / b21);
        if (b21 > 0.0) b21 += nav::Pi;
        if (alpha < 0.0) b21 -= nav::Pi;
        b21 = WrapRadiansPi(b21);
        lat2 = std::atan(-(st * cds + N * sds) * std::sin(b21) / (onef * M));
        dlon = std::atan2(sds * sa, ct * cds - st * sds * ca);
        if (backward)
            dlon += c1 * ((1.0 - c2) * ds + c2 * sds * std::cos(ss));
        else
            dlon -= c1 * ((1.0 - c2) * ds - c2 * sds * std::cos(ss));
    }
    outLat = lat2 * nav::RadToDeg;
    outLon = WrapRadiansPi(lon1 + dlon) * nav::RadToDeg;
}

// Cuts the last segment of a polyline into equal pieces of at least
// `straitSegmentNm` nautical miles (the Route/StraitSegment setting).
void DensifyLastSegment(std::vector<LonLat>& polyline, int straitSegmentNm);
