#pragma once
#include <cstdint>

// The one date/time value of the program: a day count (days since
// 1980-01-01 00:00 as a double, the fraction being the time of day) with its
// calendar reading. Day counts are UTC unless a caller says otherwise; an
// hour is 1/24 and a minute 1/1440 of a day.
//
// The calendar is the one the 365.25-day formula gives: every year divisible
// by 4 is a leap year, with no century rule. It agrees with the Gregorian
// calendar from 1900-03-01 to 2100-02-28; 2100-02-29 exists here.
// Day count 4199 (1991-07-01) is a Monday.
struct DateTime {
    double dayCount = 0.0;
    int day = 0;       // 1 to 31
    int month = 0;     // 1 to 12
    int year = 0;      // full year
    int hour = 0;      // 0 to 23
    int minute = 0;    // 0 to 59
    int second = 0;    // 0 to 59
    int utcOffset = 0; // hours the fields are ahead of UTC; dayCount stays UTC

    // The cleared state: every field 0, which is not a calendar date.
    DateTime() = default;
    // Fields and offset kept as given; only the day count is derived.
    DateTime(int day, int month, int year, int hour, int minute, int second, int utcOffset);

    static DateTime FromDayCount(double dayCount);

    void Clear();
    void AddHours(double hours);
    void AddMinutes(double minutes);
    // Day count from the current fields and offset; stored and returned.
    double UpdateDayCount();
    // Fields from the day count, read to the nearest second (a reading just
    // before midnight carries into the next day); offset set to 0. A day
    // count within a millisecond of the second it reads, or one whose
    // reading carried into the next day, is replaced by the day count of
    // the fields so that value and fields agree exactly.
    void UpdateFields();
    // Day count from the arguments, then the fields from it: out-of-range
    // values carry and a non-zero offset leaves UTC fields.
    void Set(int day, int month, int year, int hour, int minute, int second, int utcOffset);
    void SetDayCount(double dayCount);
    // From an astronomical Julian day (Gregorian calendar from 1582-10-15,
    // Julian before), read to the nearest second; returns the day count.
    double SetJulianDay(double julianDay);
    // The clock now, whole seconds, as fields with offset 0; returns the
    // day count.
    double SetNowLocal();
    double SetNowUtc();
    // The fields read as local standard time (no daylight saving), through
    // mktime; -1 when it cannot be represented.
    std::int64_t ToTimeT() const;
    // 0 = Monday ... 6 = Sunday, of the day count.
    int DayOfWeek() const;
};

// Day count of calendar fields read as local time `utcOffset` hours ahead
// of UTC. Months 0, 13 and 14 name December of the year before and January
// and February of the year after; days, hours, minutes and seconds out of
// range add linearly.
double DayCountFromFields(int day, int month, int year, int hour, int minute, int second,
                          int utcOffset);
