/*
 * Converts between a day count and calendar fields. DayCountFromFields is the one formula from
 * fields to count, and CalendarOfDay inverts it with the help of NewYearDayCount, which calls it,
 * so a change to the formula must keep both directions in step. Set, SetDayCount and the Add
 * methods fix the count first and derive the fields, while the clock setters and SetJulianDay
 * normally fill the fields first and derive the count. Code that writes fields directly must call
 * UpdateDayCount before using dayCount or DayOfWeek.
 */
#include "core/DateTime.h"

#include <cmath>
#include <ctime>

namespace {

constexpr double kSecondsPerDay = 86400.0;
// A day count this close to a whole second is that second (floating noise
// of the day-count formula and of additions is below a microsecond).
constexpr double kSnapSeconds = 1e-3;
// Beyond this the fields would not fit their ints; such day counts come
// only from bad data and read as the cleared fields.
constexpr double kMaxDayCount = 1e8;

// Days from 1 January to the end of each month.
constexpr int kMonthEnds[2][12] = {
    {31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365},
    {31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335, 366},
};

// C++ division rounds toward zero, which would put the last second before 1980 on day 0. Here -1 /
// 86400 gives 0 with a remainder of -1, the signs differ, and the result becomes day -1.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b)
{
    std::int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return q;
}

double NewYearDayCount(int year)
{
    return DayCountFromFields(1, 1, year, 0, 0, 0, 0);
}

// Day, month and year of whole day `days`.
void CalendarOfDay(std::int64_t days, int& day, int& month, int& year)
{
    const double d = static_cast<double>(days);
    // Years start at days 0, 366, 731 and 1096 of each 1461-day cycle, the first whole days at or
    // after the multiples of 365.25. Day 366 gives 1 and so 1981.
    year = static_cast<int>(std::floor(d / 365.25)) + 1980;
    double f = d - NewYearDayCount(year);
    if (f < 0) {
        --year;
        f = d - NewYearDayCount(year);
    }
    const int* ends = kMonthEnds[year % 4 == 0 ? 1 : 0];
    if (f >= ends[11]) {
        f -= ends[11];
        ++year;
        ends = kMonthEnds[year % 4 == 0 ? 1 : 0];
    }
    const int dayOfYear = static_cast<int>(f);
    int m = 0;
    // The loop relies on dayOfYear being below ends[11]. Day 59 is 29 February in a leap year (59
    // - 31 + 1) but 1 March in others, where 59 already reaches the end of February.
    while (dayOfYear >= ends[m])
        ++m;
    month = m + 1;
    day = dayOfYear - (m == 0 ? 0 : ends[m - 1]) + 1;
}

} // namespace

double DayCountFromFields(int day, int month, int year, int hour, int minute, int second,
                          int utcOffset)
{
    // h is 1 for January and February and 0 from March on, so those two count as months 13 and 14
    // of the year before and the leap day falls at the end of the counted year. For 1 January
    // 1980, l is 428, s is 429 and the year term is 722829 - 723258 = -429, which gives day 0.
    const double h = std::floor(1.0 / (month + 1.0) + 0.7);
    const double l = std::floor((12.0 * h + month + 1.0) * 30.6001);
    double s = l + day;
    s += (static_cast<double>(hour) - utcOffset) / 24.0;
    s += minute / 1440.0;
    s += second / kSecondsPerDay;
    return (std::floor((year - h) * 365.25) - 723258.0) + s;
}

DateTime::DateTime(int day, int month, int year, int hour, int minute, int second,
                   int utcOffset)
    : dayCount(DayCountFromFields(day, month, year, hour, minute, second, utcOffset)),
      day(day), month(month), year(year), hour(hour), minute(minute), second(second),
      utcOffset(utcOffset)
{
}

DateTime DateTime::FromDayCount(double dayCount)
{
    DateTime t;
    t.SetDayCount(dayCount);
    return t;
}

void DateTime::Clear()
{
    *this = DateTime();
}

void DateTime::AddHours(double hours)
{
    // UpdateFields resets the offset, so fields that were ahead of UTC read as UTC after an
    // addition.
    dayCount += hours / 24.0;
    UpdateFields();
}

void DateTime::AddMinutes(double minutes)
{
    dayCount += minutes / 1440.0;
    UpdateFields();
}

double DateTime::UpdateDayCount()
{
    // The fields are not normalised: an hour of 25 stays 25 while the count carries into the next
    // day. Set does both.
    dayCount = DayCountFromFields(day, month, year, hour, minute, second, utcOffset);
    return dayCount;
}

void DateTime::UpdateFields()
{
    utcOffset = 0;
    // This must come before the integer casts, which are undefined for a NaN or a value out of
    // range. dayCount itself is kept.
    if (!std::isfinite(dayCount) || std::fabs(dayCount) > kMaxDayCount) {
        day = month = year = hour = minute = second = 0;
        return;
    }
    const double seconds = dayCount * kSecondsPerDay;
    const double nearest = std::floor(seconds + 0.5);
    const auto total = static_cast<std::int64_t>(nearest);
    // Splitting whole seconds lets rounding carry through every field: 23:59:59.7 becomes 00:00:00
    // of the next day. The floored day keeps secondOfDay within 0 to 86399 before 1980 too.
    const std::int64_t days = FloorDiv(total, 86400);
    const auto secondOfDay = static_cast<int>(total - days * 86400);

    CalendarOfDay(days, day, month, year);
    hour = secondOfDay / 3600;
    minute = secondOfDay / 60 % 60;
    second = secondOfDay % 60;

    // After such a carry the old count still lies in the previous day, and DayOfWeek, which floors
    // it, would contradict the date.
    const bool carriedIntoNextDay = days != static_cast<std::int64_t>(std::floor(dayCount));
    if (carriedIntoNextDay || std::fabs(seconds - nearest) < kSnapSeconds)
        dayCount = DayCountFromFields(day, month, year, hour, minute, second, 0);
}

void DateTime::Set(int day, int month, int year, int hour, int minute, int second,
                   int utcOffset)
{
    dayCount = DayCountFromFields(day, month, year, hour, minute, second, utcOffset);
    UpdateFields();
}

void DateTime::SetDayCount(double dayCount)
{
    this->dayCount = dayCount;
    UpdateFields();
}

double DateTime::SetJulianDay(double julianDay)
{
    if (!std::isfinite(julianDay) || std::fabs(julianDay) > kMaxDayCount + 2444239.5) {
        SetDayCount(julianDay - 2444239.5);
        return dayCount;
    }
    // The time of day to the nearest second first, so that a reading just
    // before midnight moves to the next day.
    const double shifted = julianDay + 0.5;
    // Julian days begin at noon; the added half day makes the floor fall on midnight.
    double z = std::floor(shifted);
    double secondOfDay = std::floor((shifted - z) * kSecondsPerDay + 0.5);
    if (secondOfDay >= kSecondsPerDay) {
        z += 1.0;
        secondOfDay -= kSecondsPerDay;
    }

    double a = z;
    // From 1582-10-15 on, the century leap days that the Gregorian calendar omits are put back.
    // For 1 January 1980, z is 2444240, alpha 15 and a 2444253; then c is 6695, e is 14, and the
    // results are day 1, month 1 and year 6695 - 4715 = 1980.
    if (z >= 2299161.0) {
        const double alpha = std::floor((z - 1867216.25) / 36524.25);
        a = z + 1.0 + alpha - std::floor(alpha / 4.0);
    }
    const double b = a + 1524.0;
    const double c = std::floor((b - 122.1) / 365.25);
    const double dd = std::floor(c * 365.25);
    const double e = std::floor((b - dd) / 30.6001);

    const auto s = static_cast<int>(secondOfDay);
    day = static_cast<int>(b - dd - std::floor(e * 30.6001));
    month = static_cast<int>(e < 14.0 ? e - 1.0 : e - 13.0);
    year = static_cast<int>(month > 2 ? c - 4716.0 : c - 4715.0);
    hour = s / 3600;
    minute = s / 60 % 60;
    second = s % 60;
    utcOffset = 0;
    return UpdateDayCount();
}

namespace {

double SetFromTm(DateTime& t, const std::tm& tm)
{
    t.day = tm.tm_mday;
    t.month = tm.tm_mon + 1;
    t.year = tm.tm_year + 1900;
    t.hour = tm.tm_hour;
    t.minute = tm.tm_min;
    t.second = tm.tm_sec;
    // With offset 0 a local clock reading is counted as if it were UTC, so the counts of
    // SetNowLocal and SetNowUtc differ by the zone's offset.
    t.utcOffset = 0;
    return t.UpdateDayCount();
}

} // namespace

double DateTime::SetNowLocal()
{
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    return SetFromTm(*this, tm);
}

double DateTime::SetNowUtc()
{
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&now, &tm);
    return SetFromTm(*this, tm);
}

std::int64_t DateTime::ToTimeT() const
{
    // Only the fields are used, not dayCount or utcOffset. mktime may normalise its argument,
    // which is why it works on a copy.
    std::tm tm{};
    tm.tm_mday = day;
    tm.tm_mon = month - 1;
    tm.tm_year = year - 1900;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    tm.tm_isdst = 0;
    return static_cast<std::int64_t>(std::mktime(&tm));
}

int DateTime::DayOfWeek() const
{
    if (!std::isfinite(dayCount) || std::fabs(dayCount) > kMaxDayCount)
        return 0;
    const auto w = static_cast<std::int64_t>(std::floor(dayCount)) - 4199;
    // The remainder is negative for days before 4199, so 7 is added. Day 0 gives -4199 % 7 = -6
    // and then 1, a Tuesday.
    return static_cast<int>(((w % 7) + 7) % 7);
}
