/*
 * Computes the sun's and moon's times for one UTC date. The Unix time is cut to midnight and
 * turned into a Julian day, from which libnova derives the events, phase and lit fraction; each
 * rise, transit and set result passes through SetTimes, which turns libnova's status and Julian
 * days into DateTime values.
 */
#include "core/SunMoonTimes.h"

#include <libnova/lunar.h>
#include <libnova/solar.h>

namespace {
void SetTimes(int status, const ln_rst_time& rst, DateTime& rise, DateTime& transit, DateTime& set)
{
    if (status != 0) {  // circumpolar, or never above the horizon
        rise.SetJulianDay(0.0);
        transit.SetJulianDay(0.0);
        set.SetJulianDay(0.0);
        return;
    }
    rise.SetJulianDay(rst.rise);
    transit.SetJulianDay(rst.transit);
    set.SetJulianDay(rst.set);
}
}  // namespace

SunMoonTimes& ComputeSunMoonTimes(SunMoonTimes& out, std::int64_t time, double longitude, double latitude)
{
    out.sunrise.Clear();
    out.sunTransit.Clear();
    out.sunset.Clear();
    out.moonrise.Clear();
    out.moonTransit.Clear();
    out.moonset.Clear();
    out.latitude = latitude;
    out.longitude = longitude;

    // 00:00 UTC of the date, whatever the time of day (floor, also before 1970).
    std::int64_t days = time / 86400;
    // Division truncates towards zero: -1 s gives day 0, remainder -1, so one day is taken off to
    // reach 1969-12-31.
    if (time % 86400 < 0) --days;
    const double jd = double(days) + 2440587.5;

    ln_lnlat_posn observer{longitude, latitude};  // east-positive
    ln_rst_time rst{};
    SetTimes(ln_get_solar_rst(jd, &observer, &rst), rst, out.sunrise, out.sunTransit, out.sunset);
    rst = {};
    SetTimes(ln_get_lunar_rst(jd, &observer, &rst), rst, out.moonrise, out.moonTransit, out.moonset);
    out.moonPhaseAngle = ln_get_lunar_phase(jd);
    out.moonIlluminatedFraction = ln_get_lunar_disk(jd);
    return out;
}
