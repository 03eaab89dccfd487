#include "core/SunAlmanac.h"

#include <cmath>

SunCalc SunAlmanac;

namespace {
constexpr double Pi = 3.141592653589793;
constexpr double TwoPi = 2.0 * Pi;
constexpr double Rad = Pi / 180.0;

// Brought into [0, 2pi).
double Normalise(double angle)
{
    const double turns = angle / TwoPi;
    double v = TwoPi * (turns - std::trunc(turns));
    if (v < 0.0) v += TwoPi;
    return v;
}

// Hour angle at which the sun's centre stands at `altitude` degrees:
// cos H = (sin h - sin phi sin delta) / (cos phi cos delta).
double HourAngleAtAltitude(double altitude, double latitude, double declination)
{
    const double phi = latitude * Rad;
    const double x = (std::sin(altitude * Rad) - std::sin(phi) * std::sin(declination)) /
                     (std::cos(phi) * std::cos(declination));
    if (!(x < 1.0)) return x >= 1.0 ? 0.0 : Pi;  // never that high; NaN counts as always above
    if (x <= -1.0) return Pi;                      // above it all day
    return std::acos(x);
}
}  // namespace

double SunCalc::EclipticLongitude(double d)
{
    meanLongitude = Normalise(0.017202792393721557 * d + 4.894967873435816);
    meanAnomaly = Normalise(0.017201970343643867 * d + 6.240040768070287);
    return Normalise(meanLongitude + 0.03342305517569141 * std::sin(meanAnomaly) +
                     0.00034906585039886593 * std::sin(2.0 * meanAnomaly));
}

double SunCalc::RiseSetHourAngle(double lat, double declination) const
{
    return HourAngleAtAltitude(-(solarDiameter / 2.0 + refraction), lat, declination);
}

double SunCalc::TwilightHourAngle(double lat, double declination) const
{
    return HourAngleAtAltitude(-twilightAngle, lat, declination);
}

bool SunCalc::IsDark(double lon, double lat, int y, int m, int dd, int hour, int minute)
{
    year = y;
    month = m;
    day = dd;
    latitude = lat;
    longitude = lon;

    const double D = 367.0 * y + std::trunc(275.0 * m / 9.0 - 7.0 * (y + (m + 9.0) / 12.0) / 4.0 + dd) - 730531.0;
    const double lambda = EclipticLongitude(D);
    const double eps = 0.4090877233749509 - 6.981317007977318e-9 * D;
    const double delta = std::asin(std::sin(eps) * std::sin(lambda));
    const double alpha = std::atan2(std::cos(eps) * std::sin(lambda), std::cos(lambda));
    double t = meanLongitude - alpha;
    if (meanLongitude < Pi) t += TwoPi;

    const double H = RiseSetHourAngle(lat, delta);
    const double Ht = TwilightHourAngle(lat, delta);
    const double half = 12.0 * H / Pi;
    const double shift = (1.0 - t / TwoPi) * 24.0;
    const double twilight = 12.0 * (Ht - H) / Pi;

    // The time is measured from the solar noon nearest to it, so that a UTC
    // day that is not the local day (far from the prime meridian) still
    // compares with the right sunrise and sunset.
    const double noon = 12.0 + timeZoneOffset - lon / 15.0 + shift;
    double fromNoon = std::fmod(hour + minute / 60.0 - noon, 24.0);
    if (fromNoon < -12.0) fromNoon += 24.0;
    if (fromNoon >= 12.0) fromNoon -= 24.0;
    return fromNoon < -(half + twilight) || fromNoon > half + twilight;
}
