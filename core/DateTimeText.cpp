// Display texts of DateTime.
#include "core/DateTime.h"

#include "core/LanguageTable.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cwchar>
#include <vector>

namespace {

// DayOfWeek (0 to 6) is added to either weekday base. Only FormatWeekdayDayTimeW uses the first
// list; the other weekday texts use the second.
constexpr int kWeekdayNames1 = 305;
constexpr int kWeekdayNames2 = 312;
// The base is one below January because months count from 1. It is also the last entry of the
// second weekday list, so a month of 0 that skipped HasMonthName would print a weekday.
constexpr int kMonthNames = 318; // + month 1-12
constexpr int kOneDay = 331;
constexpr int kDays = 332;
constexpr int kHours = 333;
constexpr int kMinutes = 334;
constexpr int kSeconds = 335;

constexpr const char* kMonthAbbreviations[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                 "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// The attribute lets the compiler check the arguments against the format. Texts under 128
// characters need only the stack buffer; longer ones are printed a second time into a string of
// the measured size.
__attribute__((format(printf, 1, 2))) std::string Print(const char* format, ...)
{
    char small[128];
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(small, sizeof small, format, args);
    va_end(args);
    if (n < 0)
        return {};
    // vsnprintf returns the full length without the terminator, even when it cut the text. 127
    // characters therefore still fit, while 128 take the longer way.
    if (static_cast<std::size_t>(n) < sizeof small)
        return std::string(small, static_cast<std::size_t>(n));
    std::string text(static_cast<std::size_t>(n) + 1, '\0');
    // The first vsnprintf used up the argument list, so it has to be started again.
    va_start(args, format);
    std::vsnprintf(text.data(), text.size(), format, args);
    va_end(args);
    // Drops the extra character that was reserved for the terminator.
    text.resize(static_cast<std::size_t>(n));
    return text;
}

std::wstring PrintW(const wchar_t* format, ...)
{
    // swprintf cannot measure its output: grow until it fits.
    std::vector<wchar_t> buffer(128);
    for (;;) {
        // Each attempt consumes the argument list, so it is started afresh in every round.
        va_list args;
        va_start(args, format);
        const int n = std::vswprintf(buffer.data(), buffer.size(), format, args);
        va_end(args);
        if (n >= 0)
            return std::wstring(buffer.data(), static_cast<std::size_t>(n));
        // A negative result can also mean a character that cannot be converted, which no buffer
        // size cures. This limit ends the doubling, and the caller gets an empty text.
        if (buffer.size() > (1u << 20))
            return {};
        buffer.resize(buffer.size() * 2);
    }
}

// "0" before a number below 10, then the number: 7 gives 07, 123 gives 123.
std::string TwoDigit(int n)
{
    return n < 10 ? "0" + std::to_string(n) : std::to_string(n);
}

bool HasMonthName(int month)
{
    // Guards both the abbreviation array and the language table numbers; a cleared DateTime has
    // month 0 and fails here.
    return month >= 1 && month <= 12;
}

} // namespace

std::string DateTime::Format(int style) const
{
    // The fields are printed as they stand, without applying utcOffset. A cleared value is not
    // refused by the numeric styles: style 3 gives "00/00/0000".
    switch (style) {
    case 1: return Print("%02d/%02d/%04d %02d:%02d:%02d", day, month, year, hour, minute, second);
    case 2: return Print("%02d/%02d/%04d %02d:%02d", day, month, year, hour, minute);
    case 3: return Print("%02d/%02d/%04d", day, month, year);
    case 4: return Print("%02d:%02d:%02d", hour, minute, second);
    case 5: return Print("%02d:%02d", hour, minute);
    case 6: return Print("%02d/%02d %02d:%02d", day, month, hour, minute);
    case 7: return Print("%02d/%02d %02d:%02d:%02d", day, month, hour, minute, second);
    case 8:
        if (!HasMonthName(month))
            return {};
        return Print("%02d %s %02d:%02d", day, kMonthAbbreviations[month - 1], hour, minute);
    default: return {};
    }
}

std::string DateTime::FormatLocalized(int style, const LanguageStrings& language) const
{
    if (style >= 1 && style <= 7)
        return Format(style);
    // One test covers the three styles that name the month. Styles 11 and 12 print it as a number,
    // so they also accept a month of 0.
    if (style >= 8 && style <= 10 && !HasMonthName(month))
        return {};
    switch (style) {
    case 8:
        return Print("%02d %s %02d:%02d", day, language.Text(kMonthNames + month).c_str(), hour,
                     minute);
    case 9:
        return Print("%02d %s %02d - %02d:%02d", day, language.Text(kMonthNames + month).c_str(),
                     year, hour, minute);
    case 10:
        return Print("%02d %s %02d - %02d%02d", day, language.Text(kMonthNames + month).c_str(),
                     year, hour, minute);
    // The 02 is a minimum width, so the year 2024 prints in full, but the year 5 would print as
    // "05", where the %04d in Format gives "0005".
    case 11: return Print("%02d-%02d-%02d - %02d%02d", year, month, day, hour, minute);
    case 12: return Print("%02d-%02d-%02d", year, month, day);
    default: return {};
    }
}

std::string FormatDayFractionHms(double days)
{
    // Must precede the casts below, since converting a NaN or an infinity to an integer is
    // undefined.
    if (!std::isfinite(days) || std::fabs(days) > 1e6)
        return {};
    // Truncated, but a value a hair below a whole second (floating noise of
    // a difference of day counts) is that second.
    const double seconds = std::floor(days * 86400.0 + 1e-3);
    const auto total = static_cast<long long>(seconds);
    // Hours are not reduced to a day: 1.5 days are 129600 seconds and print as "36:00:00".
    const long long h = static_cast<long long>(std::floor(seconds / 3600.0));
    const long long rest = total - h * 3600;
    return Print("%02lld:%02lld:%02lld", h, rest / 60, rest % 60);
}

std::string DateTime::WeekdayDayText(const LanguageStrings& language) const
{
    // The weekday comes from dayCount but the number from the day field, so after a direct change
    // to the fields UpdateDayCount must run first or the two can disagree.
    return language.Text(kWeekdayNames2 + DayOfWeek()) + " " + std::to_string(day);
}

std::string DateTime::WeekdayDayMonthTimeText(const LanguageStrings& language) const
{
    std::string text = WeekdayDayText(language);
    if (HasMonthName(month))
        text += " " + language.Text(kMonthNames + month);
    return text + " - " + TwoDigit(hour) + ":" + TwoDigit(minute) + ":" + TwoDigit(second);
}

std::string DateTime::WeekdayDayMonthYearTimeText(const LanguageStrings& language) const
{
    std::string text = WeekdayDayText(language);
    if (HasMonthName(month))
        text += " " + language.Text(kMonthNames + month);
    return text + " " + std::to_string(year) + " - " + TwoDigit(hour) + ":" + TwoDigit(minute) +
           ":" + TwoDigit(second);
}

std::string DateTime::TimeTextHM() const
{
    return TwoDigit(hour) + ":" + TwoDigit(minute);
}

std::string DateTime::TimeWithUnitsText(const LanguageStrings& language) const
{
    return TwoDigit(hour) + " " + language.Text(kHours) + " " + TwoDigit(minute) + " " +
           language.Text(kMinutes) + " " + TwoDigit(second) + " " + language.Text(kSeconds) + " ";
}

std::string DateTime::DurationLongText(const LanguageStrings& language) const
{
    std::string text;
    // A duration of 0 falls on 1 January 1980, so the day field is one more than the whole days. A
    // value of 1.5 reads as 2 January 12:00 and gives one day and 12 hours.
    if (day > 1)
        text = std::to_string(day - 1) + " " + language.Text(day - 1 == 1 ? kOneDay : kDays) + " ";
    return text + TimeWithUnitsText(language);
}

std::string DateTime::DurationHoursMinutesText(const LanguageStrings& language) const
{
    // The test comes before the cast because converting a NaN or a count beyond the int range is
    // undefined; such a value shows no days.
    const int wholeDays =
        std::isfinite(dayCount) && std::fabs(dayCount) < 1e9 ? static_cast<int>(dayCount) : 0;
    std::string text;
    if (wholeDays > 0)
        text = std::to_string(wholeDays) + " " + language.Text(day - 1 <= 1 ? kOneDay : kDays) + " ";
    return text + TwoDigit(hour) + " " + language.Text(kHours) + " " + TwoDigit(minute) + " " +
           language.Text(kMinutes);
}

std::string DateTime::DurationText() const
{
    // For 2 days, 1 hour, 5 minutes and 7 seconds the day field is 3, which gives 1 + 24 * 2 = 49
    // hours. The day > 1 test keeps the day 0 of a cleared value from subtracting 24 hours.
    const int totalHours = day > 1 ? hour + 24 * (day - 1) : hour;
    std::string text;
    if (totalHours > 0)
        text += TwoDigit(totalHours) + ":";
    if (minute > 0)
        text += TwoDigit(minute) + ":";
    return text + TwoDigit(second);
}

std::wstring DateTime::FormatWeekdayDayTimeW(const LanguageStrings& language) const
{
    // %ls expects a wide string, which Buffer supplies here, while the narrow texts take theirs
    // from Text.
    return PrintW(L"%ls %02d - %02d:%02d", language.Buffer(kWeekdayNames1 + DayOfWeek()).c_str(),
                  day, hour, minute);
}

std::wstring DateTime::FormatDayMonthTimeW() const
{
    return PrintW(L"%02d/%02d - %02d:%02d", day, month, hour, minute);
}

std::wstring DateTime::FormatDayMonthTimeSecW() const
{
    return PrintW(L"%02d/%02d - %02d:%02d:%02d", day, month, hour, minute, second);
}

std::wstring DateTime::FormatWeekdayDayMonthTimeW(const LanguageStrings& language) const
{
    return PrintW(L"%ls %02d/%02d - %02d:%02d",
                  language.Buffer(kWeekdayNames2 + DayOfWeek()).c_str(), day, month, hour, minute);
}

std::wstring DateTime::FormatDayTimeW() const
{
    return PrintW(L"%02d-%02d:%02d", day, hour, minute);
}

std::wstring DateTime::FormatHourW() const
{
    return PrintW(L"%02d", hour);
}

std::wstring DateTime::FormatTtgW() const
{
    // As in DurationLongText, the day field is one ahead: 1 day 5 h 30 min is held as 2 January
    // 05:30 and prints "TTG : 01 - 05:30". Seconds are dropped, not rounded.
    return PrintW(L"TTG : %02d - %02d:%02d", day - 1, hour, minute);
}

std::wstring DateTime::FormatIsoW() const
{
    // With the largest unit first and fixed widths, texts for four-digit years sort in time order.
    // The text carries no zone mark, so the reader must know whether the fields are UTC.
    return PrintW(L"%04d-%02d-%02d %02d:%02d", year, month, day, hour, minute);
}
