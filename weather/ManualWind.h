#pragma once
// The manual wind: a wind the user sets that replaces the GRIB wind,
// constant or following a schedule of up to three dated steps. Wind 0 holds
// until the first date; wind k (1 to 3) belongs to date k - 1 of the
// settings (WindDate0 to WindDate2, local time), between two dates the wind
// is the time-weighted mean of their wind vectors.

#include "core/RoutingConfig.h"

// The schedule's times t1 to t3 as UTC day counts: the dates minus the
// display time-zone offset (days).
struct ManualWindTimes {
    double t[3] = {0, 0, 0};
};
ManualWindTimes ManualWindScheduleTimes(const RoutingConfig& settings, double timeZoneOffset);

// Sets WindForce (knots) and WindDirection (degrees, from) to the
// schedule's wind at a UTC day count, the schedule's times taken with the
// display time-zone offset of the settings (TimeZoneOffset).
void InterpolateManualWind(RoutingConfig& settings, double time);
void InterpolateManualWind(RoutingConfig& settings, double time, const ManualWindTimes& times);

// The manual wind as the wind queries give it: the schedule asked
// WindLagInEffect hours later, the speed times WindFactorInEffect percent.
void ManualWindAt(RoutingConfig& settings, double time, double& direction, double& speed);
