/*
 * Checks DateTime and DayCountFromFields against two independent references, the <chrono> civil
 * calendar and libnova, and against fixed tables. A day count is a double holding days since 1
 * January 1980, with the time of day as its fraction. Most tests turn fields into a day count,
 * read it back through FromDayCount and compare the fields. Others cover rounding, offsets, adding
 * steps, unusable input and the system clock, the last under a time zone that is set for that test
 * and then restored.
 */
#include "core/DateTime.h"

#include <gtest/gtest.h>
#include <libnova/julian_day.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <string>

namespace {

using namespace std::chrono;

// Day count 0, midnight at the start of this day; the expected counts from <chrono> are
// differences from it.
constexpr sys_days kEpoch = year{1980} / January / 1;

// The order is day, month, year, so {5, 3, 2024, ...} is 5 March.
struct Fields {
    int day, month, year, hour, minute, second;
};

// Uses EXPECT, so a mismatch is recorded and the caller goes on; loops that should stop must check
// for failure themselves. It also requires offset 0, so it does not fit a DateTime built with
// another offset.
void ExpectFields(const DateTime& t, const Fields& f, const std::string& what)
{
    EXPECT_EQ(t.year, f.year) << what;
    EXPECT_EQ(t.month, f.month) << what;
    EXPECT_EQ(t.day, f.day) << what;
    EXPECT_EQ(t.hour, f.hour) << what;
    EXPECT_EQ(t.minute, f.minute) << what;
    EXPECT_EQ(t.second, f.second) << what;
    EXPECT_EQ(t.utcOffset, 0) << what;
}

Fields FieldsOf(sys_days d, int secondOfDay)
{
    const year_month_day ymd{d};
    // The <chrono> day and month convert explicitly to unsigned only, hence the double casts. For
    // second 3661 the time comes out as 1, 3661 / 60 % 60 = 1 and 3661 % 60 = 1.
    return {static_cast<int>(static_cast<unsigned>(ymd.day())),
            static_cast<int>(static_cast<unsigned>(ymd.month())), static_cast<int>(ymd.year()),
            secondOfDay / 3600, secondOfDay / 60 % 60, secondOfDay % 60};
}

std::string Text(const Fields& f)
{
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", f.year, f.month, f.day,
                  f.hour, f.minute, f.second);
    return text;
}

} // namespace

// Every day from 1901 to 2099 against the civil calendar of <chrono>, which
// has the century rule: in this span the two calendars agree.
TEST(DateTime, EveryDayOf1901To2099MatchesTheCivilCalendar)
{
    const sys_days first = year{1901} / January / 1;
    const sys_days last = year{2099} / December / 31;
    // ASSERT ends the test at the first bad day; otherwise one calendar error could be reported
    // for tens of thousands of days.
    for (sys_days d = first; d <= last; d += days{1}) {
        // A whole number of days is exact in a double, so the comparisons below need no tolerance.
        const double n = (d - kEpoch).count();
        const Fields f = FieldsOf(d, 0);
        ASSERT_EQ(DayCountFromFields(f.day, f.month, f.year, 0, 0, 0, 0), n) << Text(f);
        const DateTime t = DateTime::FromDayCount(n);
        ASSERT_EQ(t.year, f.year) << Text(f);
        ASSERT_EQ(t.month, f.month) << Text(f);
        ASSERT_EQ(t.day, f.day) << Text(f);
        ASSERT_EQ(t.hour, 0) << Text(f);
        // ISO weekday: Monday 1 ... Sunday 7.
        ASSERT_EQ(t.DayOfWeek(), static_cast<int>(weekday{d}.iso_encoding()) - 1) << Text(f);
    }
}

// Whole-second times read back as the second they were built from: every
// second of a leap day and of a year's last day, and one second of each
// day of 1901-2099 sweeping through the clock.
TEST(DateTime, WholeSecondsReadBackExactly)
{
    // The last sample lies before the epoch, so its day counts are negative, from -1 up to just
    // below 0.
    const sys_days sample[] = {year{2000} / February / 29, year{2023} / December / 31,
                               year{1979} / December / 31};
    for (sys_days d : sample) {
        for (int s = 0; s < 86400; ++s) {
            const Fields f = FieldsOf(d, s);
            const double n = DayCountFromFields(f.day, f.month, f.year, f.hour, f.minute,
                                                f.second, 0);
            const DateTime t = DateTime::FromDayCount(n);
            // The first mismatch is reported in full and ends the test, so one fault does not fill
            // the log with up to 259200 entries.
            if (t.second != f.second || t.minute != f.minute || t.hour != f.hour ||
                t.day != f.day) {
                ExpectFields(t, f, Text(f));
                return;
            }
        }
    }
    int s = 0;
    for (sys_days d = year{1901} / January / 1; d <= sys_days{year{2099} / December / 31};
         d += days{1}) {
        // 7919 shares no factor with 86400, so the second of the day does not repeat until 86400
        // steps have passed, more than the 72684 days of the loop. It starts 7919, 15838, 23757.
        s = (s + 7919) % 86400;
        const Fields f = FieldsOf(d, s);
        const double n = DayCountFromFields(f.day, f.month, f.year, f.hour, f.minute, f.second, 0);
        // The tolerance of 1e-9 day is about 0.09 ms: the two sides add up the fraction
        // differently and may differ in the last bits.
        ASSERT_NEAR(n, (d - kEpoch).count() + s / 86400.0, 1e-9) << Text(f);
        DateTime t = DateTime::FromDayCount(n);
        ASSERT_EQ(t.second, f.second) << Text(f);
        ASSERT_EQ(t.minute, f.minute) << Text(f);
        ASSERT_EQ(t.hour, f.hour) << Text(f);
        ASSERT_EQ(t.day, f.day) << Text(f);
        // Reading a whole second must leave the day count bit for bit as it was, hence no
        // tolerance.
        ASSERT_EQ(t.dayCount, n) << Text(f);
    }
}

TEST(DateTime, DayCountFromFieldsKnownValues)
{
    struct Case {
        int day, month, year, hour, minute, second, offset;
        double dayCount;
    };
    // 1 January 2000 is day 20 * 365 + 5 leap days = 7305, and 1 March adds 31 + 29 to give 7365.
    // The offset is subtracted: 14:00 at offset 2 is 12:00 UTC, the same 7305.5 as the row above
    // it.
    const Case cases[] = {
        {1, 1, 1980, 0, 0, 0, 0, 0.0},
        {1, 3, 2000, 0, 0, 0, 0, 7365.0},
        {29, 2, 2000, 0, 0, 0, 0, 7364.0},
        {1, 7, 1991, 0, 0, 0, 0, 4199.0},
        {1, 1, 2000, 12, 0, 0, 0, 7305.5},
        {1, 1, 2000, 14, 0, 0, 2, 7305.5},       // local time 2 h ahead of UTC
        {1, 13, 2023, 0, 0, 0, 0, 16071.0},      // month 13 is January of the next year
        {1, 0, 2024, 0, 0, 0, 0, 16040.0},       // month 0 is December of the year before
        {32, 1, 2024, 0, 0, 0, 0, 16102.0},      // days carry linearly
        {1, 1, 2024, 48, 0, 0, 0, 16073.0},      // and so do hours
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(DayCountFromFields(c.day, c.month, c.year, c.hour, c.minute, c.second,
                                            c.offset),
                         c.dayCount)
            << c.year << "-" << c.month << "-" << c.day;
    EXPECT_DOUBLE_EQ(DayCountFromFields(1, 13, 2023, 0, 0, 0, 0),
                     DayCountFromFields(1, 1, 2024, 0, 0, 0, 0));
    EXPECT_DOUBLE_EQ(DayCountFromFields(1, 0, 2024, 0, 0, 0, 0),
                     DayCountFromFields(1, 12, 2023, 0, 0, 0, 0));
}

// Readings round to the nearest second; one that rounds into the next day
// carries into it, and the day count then names that day too.
TEST(DateTime, FieldsRoundToTheNearestSecond)
{
    struct Case {
        Fields built;
        double extraSeconds;
        Fields read;
        bool snapped; // day count replaced by that of the fields read
    };
    // The day count is replaced in two situations: when rounding carries into the next day, and
    // when the value is a tiny distance from the second read. 10:29:59 + 0.9995 s is 0.5 ms short
    // and snaps; 10:59:59 + 0.99 s is 10 ms short, reads as 11:00:00 and keeps its own count.
    // Without the first rule the fields would name one day and the count the day before.
    const Case cases[] = {
        {{5, 3, 2024, 23, 59, 59}, 0.7, {6, 3, 2024, 0, 0, 0}, true},
        {{5, 3, 2024, 23, 59, 59}, 0.99, {6, 3, 2024, 0, 0, 0}, true},
        {{28, 2, 2024, 23, 59, 59}, 0.6, {29, 2, 2024, 0, 0, 0}, true},
        {{29, 2, 2024, 23, 59, 59}, 0.9, {1, 3, 2024, 0, 0, 0}, true},
        {{31, 12, 2023, 23, 59, 59}, 0.5, {1, 1, 2024, 0, 0, 0}, true},
        {{31, 12, 2023, 23, 59, 59}, 0.0, {31, 12, 2023, 23, 59, 59}, true},
        {{31, 12, 2023, 23, 59, 59}, 0.4, {31, 12, 2023, 23, 59, 59}, false},
        {{5, 3, 2024, 10, 59, 59}, 0.99, {5, 3, 2024, 11, 0, 0}, false},
        {{5, 3, 2024, 10, 29, 59}, 0.9995, {5, 3, 2024, 10, 30, 0}, true},
        {{5, 3, 2024, 10, 29, 59}, 0.49, {5, 3, 2024, 10, 29, 59}, false},
        {{5, 3, 2024, 10, 29, 59}, 0.51, {5, 3, 2024, 10, 30, 0}, false},
        {{31, 12, 1979, 23, 59, 59}, 0.8, {1, 1, 1980, 0, 0, 0}, true},
    };
    for (const auto& c : cases) {
        const Fields& b = c.built;
        // The extra part is added as a fraction of a day, since the fields of the table hold whole
        // seconds only.
        const double n = DayCountFromFields(b.day, b.month, b.year, b.hour, b.minute, b.second, 0) +
                         c.extraSeconds / 86400.0;
        const DateTime t = DateTime::FromDayCount(n);
        const std::string what = Text(b) + " + " + std::to_string(c.extraSeconds) + " s";
        ExpectFields(t, c.read, what);
        const Fields& r = c.read;
        const double exact = DayCountFromFields(r.day, r.month, r.year, r.hour, r.minute, r.second, 0);
        if (c.snapped)
            EXPECT_EQ(t.dayCount, exact) << what;
        else
            EXPECT_EQ(t.dayCount, n) << what;
        // The weekday must belong to the day read, not the day built: 29 February 2024,
        // 23:59:59.9, a Thursday, reads as 1 March and must give Friday.
        EXPECT_EQ(t.DayOfWeek(), DateTime::FromDayCount(std::floor(exact)).DayOfWeek()) << what;
    }
}

TEST(DateTime, DayCountsBeforeTheEpochAndAfter2100)
{
    ExpectFields(DateTime::FromDayCount(7364.5), {29, 2, 2000, 12, 0, 0}, "7364.5");
    ExpectFields(DateTime::FromDayCount(-1.0), {31, 12, 1979, 0, 0, 0}, "-1");
    // A negative count splits into the whole day below it and a positive fraction: -0.25 is day -1
    // plus 0.75, so 18:00 on 31 December. Cutting toward zero would name the wrong day.
    ExpectFields(DateTime::FromDayCount(-0.25), {31, 12, 1979, 18, 0, 0}, "-0.25");

    // No century rule: 2100 is a leap year here, unlike the Gregorian calendar.
    DateTime t(28, 2, 2100, 12, 0, 0, 0);
    t.AddHours(24);
    ExpectFields(t, {29, 2, 2100, 12, 0, 0}, "day after 2100-02-28");
    t.AddHours(24);
    ExpectFields(t, {1, 3, 2100, 12, 0, 0}, "day after 2100-02-29");
}

TEST(DateTime, ConstructorKeepsTheOffsetAndSetNormalises)
{
    // The fields stay as given, in local time, while the day count is already UTC. With an offset
    // other than 0 the two therefore describe the same instant by different clocks.
    const DateTime kept(1, 1, 2024, 12, 0, 0, 2);
    EXPECT_EQ(kept.hour, 12);
    EXPECT_EQ(kept.utcOffset, 2);
    EXPECT_DOUBLE_EQ(kept.dayCount, DayCountFromFields(1, 1, 2024, 10, 0, 0, 0));

    DateTime set;
    // Set reads the fields back from the day count, so 12:00 at offset 2 becomes 10:00 at offset
    // 0.
    set.Set(1, 1, 2024, 12, 0, 0, 2);
    ExpectFields(set, {1, 1, 2024, 10, 0, 0}, "Set with offset 2");
    EXPECT_DOUBLE_EQ(set.dayCount, kept.dayCount);

    set.Set(31, 12, 2023, 23, 75, 0, 0); // 75 minutes carry into the next year
    ExpectFields(set, {1, 1, 2024, 0, 15, 0}, "Set with 75 minutes");

    DateTime cleared = set;
    cleared.Clear();
    ExpectFields(cleared, {0, 0, 0, 0, 0, 0}, "cleared");
    // 0.0 is also the day count of 1 January 1980, so a cleared value can be told from that day
    // only by its zero fields.
    EXPECT_EQ(cleared.dayCount, 0.0);
}

TEST(DateTime, AddingStepsCrossesDaysExactly)
{
    DateTime t(5, 3, 2024, 18, 0, 0, 0);
    const Fields expected[] = {
        {6, 3, 2024, 0, 0, 0}, {6, 3, 2024, 6, 0, 0}, {6, 3, 2024, 12, 0, 0}, {6, 3, 2024, 18, 0, 0}};
    for (const auto& f : expected) {
        t.AddHours(6);
        ExpectFields(t, f, Text(f));
        // Six hours are a quarter of a day, which a double holds exactly, so equality is fair
        // here.
        EXPECT_EQ(t.dayCount, DayCountFromFields(f.day, f.month, f.year, f.hour, f.minute, f.second, 0));
    }
    // A thousand one-minute steps land on the minute, with no drift.
    DateTime m(31, 12, 2023, 12, 0, 0, 0);
    // One minute is 1/1440 of a day, which a double cannot hold exactly, so a thousand plain
    // additions could gather an error. 12:00 plus 16 h 40 min is 04:40 the next day.
    for (int i = 0; i < 1000; ++i)
        m.AddMinutes(1);
    ExpectFields(m, {1, 1, 2024, 4, 40, 0}, "1000 minutes");
    m.AddMinutes(-1000);
    ExpectFields(m, {31, 12, 2023, 12, 0, 0}, "back 1000 minutes");
    // Steps below a second accumulate rather than being rounded away.
    DateTime s(1, 1, 2024, 0, 0, 0, 0);
    // Each step is 0.1 s given in minutes. If every step were rounded to a whole second, the clock
    // would stay at 00:00:00 and not reach 3 s.
    for (int i = 0; i < 30; ++i)
        s.AddMinutes(0.1 / 60);
    ExpectFields(s, {1, 1, 2024, 0, 0, 3}, "30 steps of 0.1 s");
}

TEST(DateTime, DayOfWeek)
{
    struct Case {
        Fields f;
        int weekday;
    };
    // Monday is 0 and Sunday is 6. 29 February 2100 exists only in this calendar and simply
    // follows Sunday the 28th, so it is a Monday.
    const Case cases[] = {
        {{1, 7, 1991, 0, 0, 0}, 0},  {{1, 1, 2024, 23, 0, 0}, 0}, {{30, 6, 1991, 0, 0, 0}, 6},
        {{1, 1, 1980, 0, 0, 0}, 1},  {{31, 12, 1979, 12, 0, 0}, 0}, {{5, 3, 2024, 9, 7, 3}, 1},
        {{29, 2, 2100, 0, 0, 0}, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DateTime(c.f.day, c.f.month, c.f.year, c.f.hour, c.f.minute, c.f.second, 0)
                      .DayOfWeek(),
                  c.weekday)
            << Text(c.f);
}

// Julian days against libnova, over 1901-2099 and before the Gregorian reform.
TEST(DateTime, JulianDaysMatchLibnova)
{
    int s = 0;
    for (sys_days d = year{1901} / January / 1; d <= sys_days{year{2099} / December / 31};
         d += days{37}) {
        // A changing second of the day gives each sampled date another time, so the fraction of
        // the Julian day is tested along with the date.
        s = (s + 4243) % 86400;
        const Fields f = FieldsOf(d, s);
        // ln_date starts with the year, the reverse of Fields.
        ln_date date{f.year, f.month, f.day, f.hour, f.minute, static_cast<double>(f.second)};
        const double jd = ln_get_julian_day(&date);
        DateTime t;
        const double n = t.SetJulianDay(jd);
        ExpectFields(t, f, Text(f));
        // 2444239.5 is the Julian day of 1 January 1980, 00:00; the half is there because Julian
        // days begin at noon. A double near 2.4 million resolves only some 0.04 ms as days, so the
        // tolerance is wider than for day counts, about 0.9 ms.
        EXPECT_NEAR(n, jd - 2444239.5, 1e-8) << Text(f);
        if (::testing::Test::HasFailure())
            return;
    }

    // 4 and 15 October 1582 are neighbouring days at the change from the Julian to the Gregorian
    // calendar. Here SetJulianDay has to follow libnova across the change and in 1900, a year
    // without a leap day.
    const Fields early[] = {
        {1, 1, 1000, 6, 30, 15}, {4, 10, 1582, 12, 0, 0}, {15, 10, 1582, 12, 0, 0},
        {29, 2, 1900, 0, 0, 0}, {1, 3, 1900, 23, 59, 59},
    };
    for (const auto& f : early) {
        ln_date date{f.year, f.month, f.day, f.hour, f.minute, static_cast<double>(f.second)};
        const double jd = ln_get_julian_day(&date);
        // The date is compared with what libnova reads back and not with the input, because 29
        // February 1900 does not exist in the Gregorian calendar and comes back as 1 March. The
        // time of day is not affected, so it is compared with the input.
        ln_date back{};
        ln_get_date(jd, &back);
        DateTime t;
        t.SetJulianDay(jd);
        EXPECT_EQ(t.year, back.years) << Text(f);
        EXPECT_EQ(t.month, back.months) << Text(f);
        EXPECT_EQ(t.day, back.days) << Text(f);
        EXPECT_EQ(t.hour, f.hour) << Text(f);
        EXPECT_EQ(t.minute, f.minute) << Text(f);
        EXPECT_EQ(t.second, f.second) << Text(f);
    }

    DateTime t;
    // A whole Julian day is noon, so 2451545.0 gives a day count ending in .5.
    EXPECT_DOUBLE_EQ(t.SetJulianDay(2451545.0), 7305.5);
    ExpectFields(t, {1, 1, 2000, 12, 0, 0}, "JD 2451545.0");
    t.SetJulianDay(2460000.25);
    ExpectFields(t, {24, 2, 2023, 18, 0, 0}, "JD 2460000.25");
    // Half a second before midnight reads as the next day.
    t.SetJulianDay(2460000.5 - 0.4 / 86400);
    ExpectFields(t, {25, 2, 2023, 0, 0, 0}, "just before midnight");
}

TEST(DateTime, BadDayCountsReadAsClearedFields)
{
    // 1e300 is finite but far beyond what an int year can hold, so a check for NaN and infinity
    // alone would not catch it.
    for (double bad : {std::nan(""), HUGE_VAL, -HUGE_VAL, 1e300}) {
        DateTime t = DateTime::FromDayCount(bad);
        ExpectFields(t, {0, 0, 0, 0, 0, 0}, std::to_string(bad));
        // 0 also means Monday, so the weekday does not reveal a bad value; the zero fields do.
        EXPECT_EQ(t.DayOfWeek(), 0);
        t.SetJulianDay(bad);
        EXPECT_EQ(t.year, 0);
    }
}

namespace {

// Sets TZ for one test and restores it.
class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const char* tz)
    {
        // The text is copied into old_ before setenv runs, because the pointer from getenv may
        // become invalid once the environment changes.
        const char* old = std::getenv("TZ");
        hadOld_ = old != nullptr;
        if (old)
            old_ = old;
        ::setenv("TZ", tz, 1);
        ::tzset();
    }
    // TZ belongs to the whole process, so leaving it changed would affect later tests. tzset is
    // needed after the change for the C library to pick up the restored zone.
    ~ScopedTimeZone()
    {
        if (hadOld_)
            ::setenv("TZ", old_.c_str(), 1);
        else
            ::unsetenv("TZ");
        ::tzset();
    }

private:
    std::string old_;
    // Tells an unset TZ from an empty one: the first must be removed again, the second set back to
    // "".
    bool hadOld_ = false;
};

} // namespace

TEST(DateTime, ClockAndTimeT)
{
    // A POSIX zone string counts hours west of UTC, so -2 means east, or UTC+2.
    ScopedTimeZone zone("CVT-2"); // two hours ahead of UTC, no daylight saving
    const DateTime t(5, 3, 2024, 9, 7, 3, 0);
    const auto utc = sys_seconds{sys_days{year{2024} / March / 5}} + hours{9} + minutes{7} +
                     seconds{3};
    // ToTimeT takes the fields as local time: 09:07:03 in this zone is 07:07:03 UTC, hence the
    // 7200 seconds subtracted.
    EXPECT_EQ(t.ToTimeT(), utc.time_since_epoch().count() - 2 * 3600);

    DateTime utcNow, localNow;
    // time() reads a coarse clock that can lag the precise one by a tick, so
    // allow it to read the second before.
    const double before =
        (floor<seconds>(system_clock::now()) - seconds{1} - sys_seconds{kEpoch}).count() / 86400.0;
    // Both readings must come after the lower bound was taken; the 5 seconds in the checks below
    // leave room for a slow run.
    utcNow.SetNowUtc();
    localNow.SetNowLocal();
    EXPECT_GE(utcNow.dayCount, before - 1e-9);
    EXPECT_LT(utcNow.dayCount, before + 5.0 / 86400);
    EXPECT_NEAR(localNow.dayCount - utcNow.dayCount, 2.0 / 24, 5.0 / 86400);
    // SetNowLocal stores local time as if it were UTC: the day count itself is two hours ahead and
    // the offset stays 0, so nothing in the object marks it as local.
    EXPECT_EQ(localNow.utcOffset, 0);
}
