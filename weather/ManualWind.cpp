/*
 * Works out the wind at a time from up to four winds entered by hand and the dates between them.
 * The interpolation leaves its result in WindForce and WindDirection of the settings passed in,
 * and ManualWindAt reads it from there, so each call overwrites the previous wind.
 */
#include "weather/ManualWind.h"

#include "core/Settings.h"
#include "weather/GribData.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kDegToRad = 0.017453292519943295;
constexpr double kRadToDeg = 57.29577951308232;

}  // namespace

ManualWindTimes ManualWindScheduleTimes(const RoutingConfig& s, double timeZoneOffset)
{
    ManualWindTimes times;
    const DateTime* dates[3] = {&s.WindDate0, &s.WindDate1, &s.WindDate2};
    for (int k = 0; k < 3; ++k)
        times.t[k] = dates[k]->dayCount - timeZoneOffset;
    return times;
}

void InterpolateManualWind(RoutingConfig& s, double time)
{
    InterpolateManualWind(s, time, ManualWindScheduleTimes(s, TimeZoneOffset));
}

void InterpolateManualWind(RoutingConfig& s, double x, const ManualWindTimes& times)
{
    const double force[4] = {s.WindForce0, s.WindForce1, s.WindForce2, s.WindForce3};
    const double from[4] = {double(s.WindDirection0), double(s.WindDirection1), double(s.WindDirection2),
                            double(s.WindDirection3)};
    const auto t = [&times](int k) { return times.t[k - 1]; };  // t1 to t3
    const int n = std::clamp(s.WindNbDates, 0, 3);
    int wind = 0;  // the wind that holds alone, or -1 between two
    // Wind 0 holds up to and including t(1) and is never blended; just after t(1) the wind starts
    // from wind 1.
    if (n == 0 || x <= t(1)) {
        wind = 0;
    } else if (x >= t(n)) {
        wind = n;
    } else {
        int k = 1;
        while (k < n - 1 && !(x <= t(k + 1)))
            ++k;
        const double span = t(k + 1) - t(k);
        if (!(span > 0)) {
            wind = k + 1;  // two dates at one time: the later wind
        } else {
            const double f = (x - t(k)) / span;
            const double a = force[k], b = force[k + 1];
            // Direction is blended as force-weighted components, so it turns the short way through
            // north: halfway from 350 to 10 degrees at equal force gives north, not 180. Force is
            // blended on its own, so two winds of 10 at right angles stay 10.
            const double east = (1 - f) * a * std::sin(from[k] * kDegToRad) + f * b * std::sin(from[k + 1] * kDegToRad);
            const double north = (1 - f) * a * std::cos(from[k] * kDegToRad) + f * b * std::cos(from[k + 1] * kDegToRad);
            s.WindForce = a + (b - a) * f;
            s.WindDirection = FoldDegrees360(std::atan2(east, north) * kRadToDeg);
            return;
        }
    }
    s.WindForce = force[wind];
    s.WindDirection = from[wind];
}

void ManualWindAt(RoutingConfig& s, double time, double& direction, double& speed)
{
    // Time counts in days, so a lag of 6 adds 0.25.
    InterpolateManualWind(s, time + s.WindLagInEffect / 24.0);
    // The factor is a percentage: force 20 at 110 gives 22.
    speed = s.WindForce * 0.01 * s.WindFactorInEffect;
    direction = s.WindDirection;
}
