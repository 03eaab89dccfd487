#include "app/TimeKeys.h"

namespace {

// The minute a step lands on, relative to the start of the time's hour
// (below 0 or 60 and above: the hour before or after).
int TargetMinute(int minute, bool forward, bool control, bool shift)
{
    if (control)
        return forward ? minute / 10 * 10 + 10 : (minute + 9) / 10 * 10 - 10;
    if (shift)
        return forward ? minute + 1 : minute - 1;
    if (forward)
        return 60;
    return minute == 0 ? -60 : 0;
}

DateTime WithMinute(const DateTime& t, int minute)
{
    DateTime out;
    out.Set(t.day, t.month, t.year, t.hour, minute, 0, t.utcOffset);
    return out;
}

} // namespace

DateTime StepDisplayedTime(const DateTime& t, bool forward, bool control, bool shift)
{
    return WithMinute(t, TargetMinute(t.minute, forward, control, shift));
}

DateTime StepDisplayedTimeWithin(const DateTime& t, bool forward, bool control, bool shift, double first, double last)
{
    const DateTime stepped = StepDisplayedTime(t, forward, control, shift);
    if (!forward && stepped.dayCount < first)
        return DateTime::FromDayCount(first);
    if (forward && stepped.dayCount > last)
        return DateTime::FromDayCount(last);
    return stepped;
}

double NextWeatherStep(double t, const std::vector<double>& steps, bool up)
{
    // A time within a second of a step stands on it: day counts rebuilt
    // from calendar fields may miss it in the last bits.
    constexpr double second = 1.0 / 86400;
    const std::size_t n = steps.size();
    if (up) {
        for (std::size_t i = 0; i + 1 < n; ++i)
            if (t <= steps[i] + second)
                return steps[i + 1];
        return t;
    }
    for (std::size_t i = 1; i < n; ++i)
        if (t <= steps[i] + second)
            return steps[i - 1];
    return t;
}

DateTime StepManualWindTime(const DateTime& t, bool up)
{
    DateTime out;
    out.Set(t.day, t.month, t.year, t.hour + (up ? 3 : -3), 0, 0, t.utcOffset);
    return out;
}
