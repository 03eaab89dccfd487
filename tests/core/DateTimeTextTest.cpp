/*
 * Checks the text forms of DateTime: numbered display styles, weekday and month phrases, durations
 * and the wide-character variants. The fixture writes a small German language table to a temporary
 * folder and loads it, and the localized methods take their words from that table by line number.
 * Durations reuse DateTime itself, with the day field counting from 1, so day 1 stands for no
 * whole days.
 */
#include "core/DateTime.h"
#include "core/LanguageTable.h"

#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>

namespace {

// A language table whose date words sit at their line numbers.
class DateTimeText : public ::testing::Test {
protected:
    // Lines count from 0. After 305 filler lines come the short weekdays at 305-311, the full ones
    // at 312-318, the months at 319-330 and the units at 331-335. Adding or removing a word shifts
    // everything behind it.
    void SetUp() override
    {
        const char* weekdays1[] = {"Mo", "Di", "Mi", "Do", "Fr", "S\xc3\xa1", "So"};
        const char* weekdays2[] = {"Montag", "Dienstag", "Mittwoch", "Donnerstag",
                                   "Freitag", "Samstag", "Sonntag"};
        const char* months[] = {"Januar", "Februar", "M\xc3\xa4rz", "April", "Mai", "Juni",
                                "Juli", "August", "September", "Oktober", "November", "Dezember"};
        const char* units[] = {"Tag", "Tage", "Std", "Min", "Sek"};
        std::string text;
        for (int n = 0; n < 305; ++n)
            text += "line " + std::to_string(n) + "\n";
        for (const char* w : weekdays1)
            text += std::string(w) + "\n";
        for (const char* w : weekdays2)
            text += std::string(w) + "\n";
        for (const char* m : months)
            text += std::string(m) + "\n";
        for (const char* u : units)
            text += std::string(u) + "\n";
        const auto file = scratch_.path() / "German.txt";
        // The temporary stream closes at the end of this statement, so the whole text is on disk
        // before Load reads it.
        std::ofstream(file, std::ios::binary) << text;
        ASSERT_TRUE(language_.Load(file));
        ASSERT_EQ(language_.Text(335), "Sek");
    }

    // Sets the fields alone and leaves the day count untouched, so it suits only methods that work
    // from the fields, such as the duration texts.
    static DateTime Fields(int day, int hour, int minute, int second)
    {
        DateTime t;
        t.day = day;
        t.hour = hour;
        t.minute = minute;
        t.second = second;
        return t;
    }

    TempHome scratch_;
    LanguageStrings language_;
};

} // namespace

TEST_F(DateTimeText, DisplayStyles)
{
    const DateTime t(5, 3, 2024, 9, 7, 3, 0);
    struct Case {
        int style;
        const char* plain;     // Format
        const char* localized; // FormatLocalized
    };
    // Format knows styles 1 to 8 and returns "" from 9 on, while FormatLocalized goes up to 12.
    // Style 8 shows the other difference: a built-in "Mar" against the full month name from the
    // table.
    const Case cases[] = {
        {1, "05/03/2024 09:07:03", "05/03/2024 09:07:03"},
        {2, "05/03/2024 09:07", "05/03/2024 09:07"},
        {3, "05/03/2024", "05/03/2024"},
        {4, "09:07:03", "09:07:03"},
        {5, "09:07", "09:07"},
        {6, "05/03 09:07", "05/03 09:07"},
        {7, "05/03 09:07:03", "05/03 09:07:03"},
        {8, "05 Mar 09:07", "05 M\xc3\xa4rz 09:07"},
        {9, "", "05 M\xc3\xa4rz 2024 - 09:07"},
        {10, "", "05 M\xc3\xa4rz 2024 - 0907"},
        {11, "", "2024-03-05 - 0907"},
        {12, "", "2024-03-05"},
        {0, "", ""},
        {13, "", ""},
        {-1, "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(t.Format(c.style), c.plain) << c.style;
        EXPECT_EQ(t.FormatLocalized(c.style, language_), c.localized) << c.style;
    }

    const DateTime december(31, 12, 2024, 23, 5, 0, 0);
    EXPECT_EQ(december.Format(8), "31 Dec 23:05");
    EXPECT_EQ(december.FormatLocalized(8, language_), "31 Dezember 23:05");

    // Styles that name the month give nothing for a month outside 1-12.
    const DateTime cleared;
    const DateTime thirteen(5, 13, 2024, 9, 7, 3, 0); // fields kept as given
    for (const DateTime& bad : {cleared, thirteen})
        for (int style : {8, 9, 10}) {
            // The month picks a line of the table or an entry of the built-in names, so 0 or 13
            // must be caught before the lookup.
            EXPECT_EQ(bad.FormatLocalized(style, language_), "") << style;
            EXPECT_EQ(bad.Format(style), "") << style;
        }
    // Style 11 prints the month as a number and looks nothing up, so 13 appears as it stands.
    EXPECT_EQ(thirteen.FormatLocalized(11, language_), "2024-13-05 - 0907");
}

TEST_F(DateTimeText, DayFractionAsHoursMinutesSeconds)
{
    struct Case {
        double days;
        const char* text;
    };
    // Hours do not wrap at 24, so 1.25 days are 30 hours. 0.999999 day is 86399.91 s and still
    // prints 23:59:59. A negative span gets one sign in front of the whole text.
    const Case cases[] = {
        {0.5, "12:00:00"},
        {1.25, "30:00:00"},
        {0.999999, "23:59:59"},         // truncated, not rounded up
        {3661.0 / 86400, "01:01:01"},
        {0.0, "00:00:00"},
        {-0.5, "-12:00:00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatDayFractionHms(c.days), c.text) << c.days;
    EXPECT_EQ(FormatDayFractionHms(std::nan("")), "");

    // Every whole second of a day, as a plain fraction and as the
    // difference of two day counts, prints that second.
    const double start = DayCountFromFields(5, 3, 2024, 0, 0, 0, 0);
    char expected[16];
    for (int s = 0; s < 86400; ++s) {
        std::snprintf(expected, sizeof expected, "%02d:%02d:%02d", s / 3600, s / 60 % 60, s % 60);
        // A difference of two day counts carries a rounding error and may lie a hair below the
        // whole second. Bare truncation would then print the second before, so this loop guards
        // the small allowance the function needs.
        const double end = DayCountFromFields(5, 3, 2024, s / 3600, s / 60 % 60, s % 60, 0);
        ASSERT_EQ(FormatDayFractionHms(s / 86400.0), expected);
        ASSERT_EQ(FormatDayFractionHms(end - start), expected);
    }
}

TEST_F(DateTimeText, Builders)
{
    const DateTime t(5, 3, 2024, 9, 7, 3, 0); // a Tuesday
    // The day has no leading zero here, unlike in the numbered styles and the wide forms.
    EXPECT_EQ(t.WeekdayDayText(language_), "Dienstag 5");
    EXPECT_EQ(t.WeekdayDayMonthTimeText(language_), "Dienstag 5 M\xc3\xa4rz - 09:07:03");
    EXPECT_EQ(t.WeekdayDayMonthYearTimeText(language_), "Dienstag 5 M\xc3\xa4rz 2024 - 09:07:03");
    EXPECT_EQ(t.TimeTextHM(), "09:07");
    // The trailing blank is part of the result, as it is in DurationLongText.
    EXPECT_EQ(t.TimeWithUnitsText(language_), "09 Std 07 Min 03 Sek ");

    // Weekdays before the weekday rule's reference Monday are right too.
    EXPECT_EQ(DateTime(1, 1, 1980, 0, 0, 0, 0).WeekdayDayText(language_), "Dienstag 1");
    EXPECT_EQ(DateTime(30, 6, 1991, 0, 0, 0, 0).WeekdayDayText(language_), "Sonntag 30");

    // A month without a name drops the name and its blank.
    const DateTime thirteen(5, 13, 2023, 9, 7, 3, 0);
    // The weekday comes from the day count, where 5 of month 13 in 2023 is 5 January 2024, a
    // Friday. The day and year shown still come from the fields as given.
    EXPECT_EQ(thirteen.WeekdayDayMonthTimeText(language_), "Freitag 5 - 09:07:03");
    EXPECT_EQ(thirteen.WeekdayDayMonthYearTimeText(language_), "Freitag 5 2023 - 09:07:03");

    // A table without the date lines gives empty names, never a bad read.
    const LanguageStrings none;
    // Month 3 is valid and merely has an empty name, so its blank stays and two blanks precede the
    // dash; month 13 above drops the blank too.
    EXPECT_EQ(t.WeekdayDayMonthTimeText(none), " 5  - 09:07:03");
    EXPECT_EQ(t.FormatWeekdayDayTimeW(none), L" 05 - 09:07");
}

TEST_F(DateTimeText, Durations)
{
    struct Case {
        DateTime value;
        const char* shortText; // DurationText
        const char* longText;  // DurationLongText
    };
    // Whole days are the day field minus 1, so {3, 1, 0, 5} is 2 * 24 + 1 = 49 hours. The short
    // text leaves out hours or minutes that are zero but keeps the seconds: "49:05" is 49 hours
    // and 5 seconds, "03:07" is 3 minutes and 7 seconds. The long text leaves out only zero days
    // and uses the singular for one.
    const Case cases[] = {
        {Fields(1, 0, 3, 7), "03:07", "00 Std 03 Min 07 Sek "},
        {Fields(1, 0, 0, 7), "07", "00 Std 00 Min 07 Sek "},
        {Fields(3, 1, 0, 5), "49:05", "2 Tage 01 Std 00 Min 05 Sek "},
        {Fields(2, 2, 3, 4), "26:03:04", "1 Tag 02 Std 03 Min 04 Sek "},
        {Fields(4, 2, 3, 4), "74:03:04", "3 Tage 02 Std 03 Min 04 Sek "},
        {Fields(1, 2, 3, 4), "02:03:04", "02 Std 03 Min 04 Sek "},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.value.DurationText(), c.shortText) << c.shortText;
        EXPECT_EQ(c.value.DurationLongText(language_), c.longText) << c.shortText;
    }

    // Durations made from differences of day counts.
    const double from = DayCountFromFields(5, 3, 2024, 8, 58, 59, 0);
    struct Span {
        int day, hour, minute, second; // the end time, in March 2024
        const char* hoursMinutes;       // DurationHoursMinutesText
        const char* shortText;
    };
    const Span spans[] = {
        {5, 10, 0, 0, "01 Std 01 Min", "01:01:01"},
        {6, 8, 58, 59, "1 Tag 00 Std 00 Min", "24:00"},
        {7, 14, 28, 59, "2 Tage 05 Std 30 Min", "53:30:00"},
    };
    for (const auto& s : spans) {
        // A difference read as a date counts from 1 January 1980: exactly one day reads as 2
        // January, so day minus 1 gives the whole days. This is why the duration methods subtract
        // 1.
        const DateTime d =
            DateTime::FromDayCount(DayCountFromFields(s.day, 3, 2024, s.hour, s.minute, s.second, 0) - from);
        // The seconds are dropped, not rounded: 1 h 1 min 1 s gives "01 Std 01 Min".
        EXPECT_EQ(d.DurationHoursMinutesText(language_), s.hoursMinutes);
        EXPECT_EQ(d.DurationText(), s.shortText);
    }
}

TEST_F(DateTimeText, WideForms)
{
    const DateTime t(9, 3, 2024, 9, 7, 3, 0); // a Saturday
    // The table holds this letter as two UTF-8 bytes, and the wide text must have it as one
    // character. This form takes the short weekday name, the next one the full name.
    EXPECT_EQ(t.FormatWeekdayDayTimeW(language_), L"S\u00e1 09 - 09:07");
    EXPECT_EQ(t.FormatWeekdayDayMonthTimeW(language_), L"Samstag 09/03 - 09:07");
    EXPECT_EQ(t.FormatDayMonthTimeW(), L"09/03 - 09:07");
    EXPECT_EQ(t.FormatDayMonthTimeSecW(), L"09/03 - 09:07:03");
    EXPECT_EQ(t.FormatDayTimeW(), L"09-09:07");
    EXPECT_EQ(t.FormatHourW(), L"09");
    EXPECT_EQ(t.FormatIsoW(), L"2024-03-09 09:07");
    // The days to go follow the duration rule, so day 2 shows as 01.
    EXPECT_EQ(Fields(2, 5, 30, 0).FormatTtgW(), L"TTG : 01 - 05:30");
}
