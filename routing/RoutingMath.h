#pragma once
#include <cmath>

// Small helpers of the boat step and the router: units, angle folding and
// the speed vectors of the step.
namespace routing {

// The program's knot factors, used by every routing value (and the GRIB
// conversion), so that results agree with stored routings.
inline constexpr double KnotsToMs = 0.5145694444444444;
inline constexpr double MsToKnots = 1.9433722907500877;
inline constexpr double DegToRad = 0.017453292519943295;
inline constexpr double RadToDeg = 57.29577951308232;
inline constexpr double SecondsToDays = 1.1574074074074073e-05;

// Folded into [0, 360) by adding or subtracting 360; not a number stays so.
// A huge angle is first reduced by its exact remainder, which gives what the
// loops would.
inline double Normalize360(double a)
{
    if (!std::isfinite(a)) return a;
    if (std::fabs(a) > 720.0) a = std::fmod(a, 360.0) + 0.0;
    while (a < 0.0) a += 360.0;
    while (a >= 360.0) a -= 360.0;
    return a;
}

// A speed over a compass bearing, east and north components. Double
// precision: in single precision a steady 4 kt wind reads 3.99999 kt from
// many directions, under a polar's 4 kt column.
struct SpeedVector {
    double east = 0.0;
    double north = 0.0;

    static SpeedVector Over(double bearing, double speed)
    {
        const double a = (450.0 - bearing) * DegToRad;
        return {std::cos(a) * speed, std::sin(a) * speed};
    }
    double Length() const { return std::sqrt(east * east + north * north); }
    double Bearing() const { return Normalize360(std::atan2(east, north) * RadToDeg); }
    SpeedVector operator+(SpeedVector o) const { return {east + o.east, north + o.north}; }
    SpeedVector operator-(SpeedVector o) const { return {east - o.east, north - o.north}; }
};

}  // namespace routing
