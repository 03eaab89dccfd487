#pragma once

// Rise, transit and set of the sun and the moon and the moon's phase for a
// position and a UTC date, through libnova.

#include <cstdint>

#include "core/DateTime.h"

struct SunMoonTimes {
    DateTime sunrise, sunTransit, sunset;     // UTC
    DateTime moonrise, moonTransit, moonset;  // UTC
    double moonPhaseAngle = 0.0;              // degrees, as libnova gives it
    double moonIlluminatedFraction = 0.0;     // 0 to 1
    double latitude = 0.0, longitude = 0.0;   // degrees, the position asked for
};

// For the UTC date of `time` (seconds since 1970-01-01 UTC). A body that
// neither rises nor sets that day (above or below the horizon all day) gets
// the date of Julian day 0 in its three times.
SunMoonTimes& ComputeSunMoonTimes(SunMoonTimes& out, std::int64_t time, double longitude, double latitude);
