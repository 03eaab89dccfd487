/*
 * Compares a hand-written parser and formatter for printf number directives with the C library's
 * own output, then pins down where the parser stops. ParsePrintfDirective turns the text between
 * the percent sign and the conversion letter into a PrintfDirective, and the two Format functions
 * apply that to a value.
 */
#include "core/PrintfNumber.h"

#include <gtest/gtest.h>

#include <cstdio>

// The C library's printf is the oracle for every flags/width/precision text.
TEST(PrintfNumber, MatchesTheCLibrary)
{
    const char* directives[] = {
        "", "0", "-", "+", " ", "#", "5", "05", "-5", "+05", " 5", "-+8", "+ 6", "#8",
        "3", "03", "02", ".0", ".1", ".3", ".8", "2.3", "02.3", "3.8", "-08.2", "+.0",
        "#.0", "#5.0", "010.4", "0-6", ".", "5.", "12.10",
    };
    const long long integers[] = { 0, 5, -5, 7, 59, 60, 180, -180, 1234567, -2147483648LL };
    // Negative zero has to keep its sign, and 0.5, 2.5 and 3.5 are exact ties when the precision
    // is 0.
    const double reals[] = { 0.0, -0.0, 0.5, -0.5, 30.250002603, 59.99999999, 179.99999999,
                             -3.7, 0.0000004, 12.345, 0.125, 2.5, 3.5, -12.2576111 };
    for (const char* text : directives) {
        // Starts at a wrong value, so a parser that never sets the length fails even for the empty
        // text.
        size_t length = 99;
        const PrintfDirective d = ParsePrintfDirective(text, length);
        ASSERT_EQ(length, std::char_traits<char>::length(text)) << text;
        char format[32], expected[256];
        // The doubled percent sign leaves one in the result: "05" becomes "%05d".
        std::snprintf(format, sizeof format, "%%%sd", text);
        for (const long long v : integers) {
            // The %d conversion takes an int, hence the cast; the table's lowest value is exactly
            // the smallest 32-bit int.
            std::snprintf(expected, sizeof expected, format, static_cast<int>(v));
            EXPECT_EQ(FormatPrintfInteger(d, v), expected) << format << " of " << v;
        }
        std::snprintf(format, sizeof format, "%%%sf", text);
        for (const double v : reals) {
            std::snprintf(expected, sizeof expected, format, v);
            EXPECT_EQ(FormatPrintfReal(d, v), expected) << format << " of " << v;
        }
    }
}

TEST(PrintfNumber, ParsingStopsAtTheFirstCharacterThatIsNotPartOfADirective)
{
    struct Case { const char* text; size_t length; int width; int precision; };
    // A precision of -1 means none was given. Length modifiers such as "ll" are not consumed, and
    // "1$d" stops at the dollar sign with 1 read as a width. Overlong digit runs are consumed
    // whole while the value is held at kPrintfFieldLimit.
    const Case cases[] = {
        { "D", 0, 0, -1 },
        { "03D", 2, 3, -1 },
        { "02.3m", 4, 2, 3 },
        { "*d", 0, 0, -1 },
        { "1$d", 1, 1, -1 },
        { "lld", 0, 0, -1 },
        { "99999999999999999999D", 20, kPrintfFieldLimit, -1 },   // no overflow
        { ".99999999999999999999f", 21, 0, kPrintfFieldLimit },
    };
    for (const auto& c : cases) {
        size_t length = 99;
        const PrintfDirective d = ParsePrintfDirective(c.text, length);
        EXPECT_EQ(length, c.length) << c.text;
        EXPECT_EQ(d.width, c.width) << c.text;
        EXPECT_EQ(d.precision, c.precision) << c.text;
    }
}
