#pragma once
#include <cstdint>
#include <string>

class LanguageStrings;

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
    // Julian before), read to the nearest second; the day count is that of
    // those fields, so it is the Julian day - 2444239.5 only from 1900-03-01
    // to 2100-02-28. Returns the day count.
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

    // Texts of the fields as they are (none changes the value). Names come
    // from the language table: weekdays at 305-311 and 312-318 (Monday
    // first), months at 319-330, unit words at 331-335 (one day, several
    // days, hours, minutes, seconds).

    // Numbered display styles; an unknown style, or a month outside 1-12 in
    // a style that names the month, gives an empty text.
    //   1 "05/03/2024 09:07:03"   2 "05/03/2024 09:07"   3 "05/03/2024"
    //   4 "09:07:03"   5 "09:07"   6 "05/03 09:07"   7 "05/03 09:07:03"
    //   8 "05 Mar 09:07" (English month abbreviations)
    std::string Format(int style) const;
    // Styles 1-7 as Format; 8 with the language's month name, and
    //   9 "05 <month> 2024 - 09:07"   10 "05 <month> 2024 - 0907"
    //   11 "2024-03-05 - 0907"   12 "2024-03-05"
    std::string FormatLocalized(int style, const LanguageStrings& language) const;

    // Builders. Hours, minutes and seconds are two-digit, days and years
    // plain; a month outside 1-12 drops the month name and its blank.
    std::string WeekdayDayText(const LanguageStrings& language) const;         // "Tue 5"
    std::string WeekdayDayMonthTimeText(const LanguageStrings& language) const; // "Tue 5 Mar - 09:07:03"
    std::string WeekdayDayMonthYearTimeText(const LanguageStrings& language) const;
    std::string TimeTextHM() const;                                             // "09:07"
    std::string TimeWithUnitsText(const LanguageStrings& language) const;       // "09 h 07 min 03 s "

    // Duration builders, for a value made from a duration in days with
    // FromDayCount: the day field is then 1 + the whole days (under 31 days).
    // "1 day 02 h 03 min 04 s "; days left out under one day.
    std::string DurationLongText(const LanguageStrings& language) const;
    // "1 day 02 h 03 min"; the day count is taken from the whole day count.
    std::string DurationHoursMinutesText(const LanguageStrings& language) const;
    // Total hours, minutes and seconds, "49:05:07"; an hour or minute part of
    // 0 is left out: 1 h 0 min 5 s gives "01:05".
    std::string DurationText() const;

    // Wide forms for map labels and exports.
    std::wstring FormatWeekdayDayTimeW(const LanguageStrings& language) const; // "Tue 05 - 09:07"
    std::wstring FormatDayMonthTimeW() const;                                  // "05/03 - 09:07"
    std::wstring FormatDayMonthTimeSecW() const;                               // "05/03 - 09:07:03"
    std::wstring FormatWeekdayDayMonthTimeW(const LanguageStrings& language) const; // "Tue 05/03 - 09:07"
    std::wstring FormatDayTimeW() const;                                       // "05-09:07"
    std::wstring FormatHourW() const;                                          // "09"
    std::wstring FormatTtgW() const; // "TTG : 01 - 05:30" for a time to go held as a duration
    std::wstring FormatIsoW() const; // "2024-03-05 09:07"
};

// A duration in days as "HH:MM:SS", truncated to the whole second (a value
// within a millisecond below a whole second counts as that second); one day
// or more gives hours of 24 and above. Empty for a value that is not finite.
std::string FormatDayFractionHms(double days);

// Day count of calendar fields read as local time `utcOffset` hours ahead
// of UTC. Months 0, 13 and 14 name December of the year before and January
// and February of the year after; days, hours, minutes and seconds out of
// range add linearly.
double DayCountFromFields(int day, int month, int year, int hour, int minute, int second,
                          int utcOffset);
