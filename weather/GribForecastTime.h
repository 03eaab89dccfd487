#pragma once
// The forecast time of a GRIB field in whole hours after its reference time.
// The loaders and the catalogue's header scan both take it from here, so that
// the dates a catalogue shows are the dates of the steps a file loads.

#include <optional>

struct Grib1Message;

// Edition 1, from the time range indicator, P1, P2 and the time unit:
// indicator 10 makes P1 and P2 one 16-bit number; 2 to 5 (a period) give its
// end, P2; 0 and 1 give P1; any other gives P2, or P1 when P2 is 0. Units:
// minute (integer hours), hour, day, 3, 6 and 12 hours; any other unit is
// taken as hours.
int Grib1ForecastHours(int timeRangeIndicator, int timeUnit, int p1, int p2);
int Grib1ForecastHours(const Grib1Message& message);
// The same time in whole minutes: a time in minutes is kept whole (the
// current fields step by the quarter hour).
int Grib1ForecastMinutes(int timeRangeIndicator, int timeUnit, int p1, int p2);
int Grib1ForecastMinutes(const Grib1Message& message);
// The start of the period of indicators 2 to 5 (P1), in the same hours; 0
// for the others.
int Grib1PeriodStartHours(int timeRangeIndicator, int timeUnit, int p1);
int Grib1PeriodStartHours(const Grib1Message& message);

// Edition 2, a time of the unit indicator (code table 4.4): minute (integer
// hours), hour, day, or 3, 6 and 12 hours (units 10 to 12); any other unit
// has no usable time.
std::optional<int> Grib2ForecastHours(int unit, long long value);
// In whole minutes: the same units, or second (unit 13, truncated to the
// minute); any other unit has no usable time.
std::optional<int> Grib2ForecastMinutes(int unit, long long value);
