/*
 * Folds angles by whole turns, compares them and averages them. AngleDifference folds both of its
 * inputs through NormalizeAngle360, and AngleSector::Include builds on the two of them to widen a
 * sector. MeanBearing and WrapLon180 do their own folding.
 */
#include "core/Bearings.h"

#include <cmath>
#include <limits>

namespace {

// Beyond a few turns the remainder is taken first (exact), so that a huge
// angle, where subtracting 360 changes nothing, cannot loop forever.
constexpr double kManyTurns = 36000.0;

} // namespace

double NormalizeAngle360(double a)
{
    if (!std::isfinite(a))
        return std::numeric_limits<double>::quiet_NaN();
    if (std::fabs(a) > kManyTurns)
        a = std::fmod(a, 360.0);
    while (a >= 360.0)
        a -= 360.0;
    while (a < 0.0)
        a += 360.0;
    return a < 360.0 ? a : 0.0;
}

double AngleDifference(double a, double b)
{
    // Folded bearings differ by less than 360, so 350 and 10 give d = 340 and the result 360 - 340
    // = 20.
    const double d = std::fabs(NormalizeAngle360(a) - NormalizeAngle360(b));
    return d >= 180.0 ? NormalizeAngle360(std::fabs(360.0 - d)) : d;
}

double MeanBearing(double a, double b)
{
    constexpr double kRadians = 0.017453292519943295;
    constexpr double kDegrees = 57.29577951308232;
    a *= kRadians;
    b *= kRadians;
    double mean = std::atan2(std::sin(a) + std::sin(b), std::cos(a) + std::cos(b)) * kDegrees;
    while (mean >= 360.0)
        mean -= 360.0;
    while (mean < 0.0)
        mean += 360.0;
    return mean;
}

void AngleSector::Include(double& start, double& end, double bearing)
{
    start = NormalizeAngle360(start);
    end = NormalizeAngle360(end);
    bearing = NormalizeAngle360(bearing);
    const double c = AngleDifference(start, end);
    const double d = AngleDifference(bearing, start);
    const double r = AngleDifference(end, bearing);
    // With edges 10 and 50 and bearing 80, c = 40, d = 70 and r = 30, so the far edge 10 stays and
    // end becomes 80. A tie for the widest moves neither edge.
    if (d > c && d > r)
        end = bearing;
    else if (r > c && r > d)
        start = bearing;
}

float WrapLon180(float longitude)
{
    if (!std::isfinite(longitude))
        return std::numeric_limits<float>::quiet_NaN();
    if (std::fabs(longitude) > static_cast<float>(kManyTurns))
        longitude = std::fmod(longitude, 360.0f);
    while (longitude < -180.0f)
        longitude += 360.0f;
    while (longitude > 180.0f)
        longitude -= 360.0f;
    return longitude;
}
