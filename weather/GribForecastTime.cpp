/*
 * Turns the time fields of GRIB messages into whole hours or minutes after the reference time. For
 * edition 1 the range indicator picks the number out of P1 and P2 and the unit scales it to
 * minutes; the hour forms divide that by 60, so both rest on one reading. Edition 2 brings its
 * number ready and goes straight to the unit.
 */
#include "weather/GribForecastTime.h"

#include "weather/Grib1Message.h"

namespace {

// An edition 1 time of the unit in whole minutes.
int Grib1Minutes(int value, int timeUnit)
{
    switch (timeUnit) {
    case 0: return value;
    case 2: return value * 24 * 60;
    case 10: return value * 3 * 60;
    case 11: return value * 6 * 60;
    case 12: return value * 12 * 60;
    default: return value * 60;
    }
}

}  // namespace

int Grib1ForecastHours(int timeRangeIndicator, int timeUnit, int p1, int p2)
{
    // The division drops a part hour: unit 0 with P1 = 90 is 90 minutes and gives 1 hour.
    return Grib1ForecastMinutes(timeRangeIndicator, timeUnit, p1, p2) / 60;
}

int Grib1ForecastMinutes(int timeRangeIndicator, int timeUnit, int p1, int p2)
{
    int value = 0;
    switch (timeRangeIndicator) {
    // P1 is the high byte: 1 and 44 give 300.
    case 10: value = p1 * 256 + p2; break;
    case 2: case 3: case 4: case 5: value = p2; break;
    case 0: case 1: value = p1; break;
    default: value = p2 != 0 ? p2 : p1; break;
    }
    return Grib1Minutes(value, timeUnit);
}

int Grib1ForecastHours(const Grib1Message& message)
{
    return Grib1ForecastHours(message.timeRangeIndicator, message.timeUnit, message.p1, message.p2);
}

int Grib1ForecastMinutes(const Grib1Message& message)
{
    return Grib1ForecastMinutes(message.timeRangeIndicator, message.timeUnit, message.p1, message.p2);
}

int Grib1PeriodStartHours(int timeRangeIndicator, int timeUnit, int p1)
{
    const bool period = timeRangeIndicator >= 2 && timeRangeIndicator <= 5;
    // An indicator outside 2 to 5 has no separate start, so the period counts from the reference
    // time.
    return period ? Grib1Minutes(p1, timeUnit) / 60 : 0;
}

int Grib1PeriodStartHours(const Grib1Message& message)
{
    return Grib1PeriodStartHours(message.timeRangeIndicator, message.timeUnit, message.p1);
}

std::optional<int> Grib2ForecastHours(int unit, long long value)
{
    switch (unit) {
    case 0: return int(value / 60);
    case 1: return int(value);
    case 2: return int(value * 24);
    case 10: return int(value * 3);
    case 11: return int(value * 6);
    case 12: return int(value * 12);
    // No fallback to hours here, unlike edition 1: the caller has to test the result.
    default: return std::nullopt;
    }
}

std::optional<int> Grib2ForecastMinutes(int unit, long long value)
{
    switch (unit) {
    case 0: return int(value);
    case 1: return int(value * 60);
    case 2: return int(value * 24 * 60);
    case 10: return int(value * 3 * 60);
    case 11: return int(value * 6 * 60);
    case 12: return int(value * 12 * 60);
    case 13: return int(value / 60);
    default: return std::nullopt;
    }
}
