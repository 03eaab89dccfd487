/*
 * Formats numbers in two stages: ParsePrintfDirective turns a directive's text into a
 * PrintfDirective, and FormatPrintfInteger or FormatPrintfReal applies it to a value. Both
 * formatters split the value into a sign flag and the digits of its magnitude, so precision acts
 * on digits alone, and Pad then joins sign, fill and digits. No state is kept between calls.
 */
#include "core/PrintfNumber.h"

#include <charconv>
#include <cmath>

namespace {

// Clamping after each digit keeps the sum at 127 * 10 + 9 = 1279 or less, so a long run of digits
// cannot overflow. With no digit it returns 0 and leaves i alone, so "5." parses as precision 0.
int ReadCount(std::string_view text, size_t& i)
{
    int count = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
        count = std::min(count * 10 + (text[i] - '0'), kPrintfFieldLimit);
        ++i;
    }
    return count;
}

// Sign and digits laid out in the field as printf does.
std::string Pad(const PrintfDirective& d, bool negative, std::string digits, bool zeroPadAllowed)
{
    std::string sign;
    if (negative)
        sign = "-";
    else if (d.plusSign)
        sign = "+";
    else if (d.spaceSign)
        sign = " ";
    const size_t length = sign.size() + digits.size();
    const size_t width = static_cast<size_t>(d.width);
    std::string out;
    // Zeros go between sign and digits: -5 at width 4 gives "-005". Left alignment wins over zero
    // fill.
    if (length >= width)
        out = sign + digits;
    else if (d.leftAlign)
        out = sign + digits + std::string(width - length, ' ');
    else if (d.zeroPad && zeroPadAllowed)
        out = sign + std::string(width - length, '0') + digits;
    else
        out = std::string(width - length, ' ') + sign + digits;
    return out;
}

} // namespace

PrintfDirective ParsePrintfDirective(std::string_view text, size_t& length)
{
    PrintfDirective d;
    size_t i = 0;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '-') d.leftAlign = true;
        else if (c == '+') d.plusSign = true;
        else if (c == ' ') d.spaceSign = true;
        else if (c == '#') d.alternate = true;
        else if (c == '0') d.zeroPad = true;
        else break;
    }
    d.width = ReadCount(text, i);
    if (i < text.size() && text[i] == '.') {
        ++i;
        d.precision = ReadCount(text, i);
    }
    length = i;
    return d;
}

std::string FormatPrintfInteger(const PrintfDirective& d, long long value)
{
    const bool negative = value < 0;
    // Negating as unsigned also works for the lowest long long, whose magnitude no long long can
    // hold.
    const unsigned long long magnitude =
        negative ? 0ULL - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
    char buffer[32];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, magnitude).ptr;
    std::string digits(buffer, end);
    if (d.precision >= 0) {
        if (d.precision == 0 && magnitude == 0)
            digits.clear();
        else if (digits.size() < static_cast<size_t>(d.precision))
            digits.insert(0, static_cast<size_t>(d.precision) - digits.size(), '0');
    }
    // A given precision turns zero fill off: 5 under "06.3" is filled with three spaces before
    // "005".
    return Pad(d, negative, std::move(digits), d.precision < 0);
}

std::string FormatPrintfReal(const PrintfDirective& d, double value)
{
    // signbit also catches -0.0, which value < 0 would miss.
    const bool negative = std::signbit(value);
    const double magnitude = std::fabs(value);
    std::string digits;
    if (std::isnan(magnitude)) {
        digits = "nan";
    } else if (std::isinf(magnitude)) {
        digits = "inf";
    } else {
        const int precision = d.precision < 0 ? 6 : d.precision;
        // The largest double has 309 integer digits; with the point and 127 decimals that makes
        // 437 characters.
        char buffer[512];
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, magnitude,
                                          std::chars_format::fixed, precision);
        if (result.ec != std::errc())
            return std::string();
        digits.assign(buffer, result.ptr);
        if (precision == 0 && d.alternate)
            digits += '.';
    }
    return Pad(d, negative, std::move(digits), std::isfinite(magnitude));
}
