/*
 * Turns coordinates into text by printf-like patterns and text back into coordinates. A CoordText
 * holds a value, a kind and a text; the kind decides which hemisphere letters are written and can
 * be changed by a letter found while parsing. Tables check the two directions separately, then a
 * round trip feeds the output of one object into a fresh one. The remaining tests cover odd
 * patterns, the scanning steps on their own, and how an object behaves once it has become invalid.
 */
#include "core/CoordText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// The value is assigned directly, so neither parsing nor SetValue takes part in what the
// formatting tests see.
std::string Formatted(int kind, double value, const char* pattern)
{
    CoordText c(kind);
    c.value = value;
    return c.FormatToString(pattern);
}

} // namespace

TEST(CoordText, FormatsEveryCode)
{
    struct Case { int kind; double value; const char* pattern; const char* text; };
    // Capital codes print whole units and small ones decimals; c keeps the sign while d drops it.
    // For -123.4567 the fraction gives 27.402 minutes, and .402 of a minute gives 24.12 seconds,
    // hence "-123|123|27|24". Minutes are cut but seconds are rounded, which is how 0.9999999
    // becomes 59 minutes and 60 seconds.
    const Case cases[] = {
        { CoordKindLatitude, 45.5041667, "", "N45 30.250003" },   // the default pattern
        { CoordKindLongitude, -5.5, "%H %03D %02.3m", "W 005 30.000" },
        { CoordKindLatitude, -12.2576, "%H %02D %02M %02S", "S 12 15 27" },
        { CoordKindLongitude, -3.7, "%3.8c", "-3.70000000" },
        { CoordKindLatitude, 0.9999999, "%H %02D %02M %02S", "N 00 59 60" }, // no carry
        { CoordKindLatitude, -0.5, "%C", "0" },                     // truncation drops the sign
        { CoordKindLatitude, -0.5, "%c", "-0.500000" },
        { CoordKindLatitude, 48, "%D%%", "48%" },
        { CoordKindLatitude, 48, "no codes at all", "no codes at all" },
        { CoordKindLatitude, 48, "%5.1x", "%5.1x" },                // no code follows
        { CoordKindLatitude, 48, "%D deg %", "48 deg %" },          // a final "%"
        { CoordKindLatitude, -48.25, "%h%d", "S48.250000" },
        { CoordKindUnknown, 10, "%H", "E" },                        // not a latitude: E/W
        { CoordKindUnknown, -10, "%h", "W" },
        { CoordKindLatitude, 0, "%H", "N" },
        { CoordKindLongitude, -123.4567, "%C|%D|%M|%S", "-123|123|27|24" },
        { CoordKindLongitude, -123.4567, "%.2d|%.4m|%.3s", "123.46|27.4020|24.120" },
        { CoordKindLongitude, 12.5, "%+06.1c|%-5D|% 4M|%#.0d", "+012.5|12   |  30|12." }, // printf rounds half to even,
        { CoordKindLongitude, 180, "%H%03D %02M", "E180 00" },
        { CoordKindLongitude, -180, "%H%03D %02M", "W180 00" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(Formatted(c.kind, c.value, c.pattern), c.text) << c.pattern << " of " << c.value;
}

TEST(CoordText, HostilePatternsAreLiteralTextOrBoundedNumbers)
{
    struct Case { const char* pattern; const char* text; };
    // A directive that is not one of the known codes is copied as it stands. In "%%%" the first
    // two signs make one and the last stays, which gives "%%".
    const Case cases[] = {
        { "%n", "%n" },
        { "%n%n%n%n", "%n%n%n%n" },
        { "%s", "30.000000" },           // a code: decimal seconds, not a string
        { "%ls %p %x %*D %1$D %lld", "%ls %p %x %*D %1$D %lld" },
        { "%%%", "%%" },
        { "%", "%" },
        { "%%%%", "%%" },
        { "%-+ #0", "%-+ #0" },
        { "%.D", "12" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(Formatted(CoordKindLatitude, 12.5083333333, c.pattern), c.text) << c.pattern;

    // Huge widths and precisions are held to 127 characters per directive.
    const char* wide[] = { "%2147483648D", "%99999999999999999999m", "%.99999999999999999999c",
                           "%0999999999.999999999s" };
    // The numbers in these patterns go past the range of an int, so the limit has to hold while
    // the digits are being read.
    for (const char* pattern : wide) {
        const std::string text = Formatted(CoordKindLatitude, -12.5, pattern);
        EXPECT_EQ(text.size(), 127u) << pattern;
    }
    EXPECT_EQ(Formatted(CoordKindLatitude, 12.5, "%127D").size(), 127u);
    // The directive is cut to 127 characters and the two brackets are added outside it, which
    // makes 129.
    EXPECT_EQ(Formatted(CoordKindLatitude, 12.5, "[%300D]").size(), 129u);

    // A long pattern of directives is simply long.
    std::string many;
    // The limit applies to one directive, not to the whole result, so 5000 of them give 5000
    // digits.
    for (int i = 0; i < 5000; ++i)
        many += "%D";
    EXPECT_EQ(Formatted(CoordKindLatitude, 7, many.c_str()), std::string(5000, '7'));
}

TEST(CoordText, PositionsRoundTripThroughEveryCode)
{
    struct Pattern { const char* pattern; double tolerance; bool keepsSignBelowOne; };
    // The tolerance is half of the last printed digit, turned into degrees: "%02.3m" shows
    // thousandths of a minute, so 0.5e-3 / 60. "%H %c" prints both a letter and a minus for
    // negative values, and the two must not cancel out when read back.
    const Pattern patterns[] = {
        { "", 0.5e-6 / 60, true },                      // %H%D %m
        { "%H %03D %02.3m", 0.5e-3 / 60, true },
        { "%h %02D %02M %02S", 0.5 / 3600, true },
        { "%H %D %M %.4s", 0.5e-4 / 3600, true },
        { "%h %.9d", 0.5e-9, true },
        { "%H %c", 0.5e-6, true },
        { "%3.8c", 0.5e-8, true },
        { "%C %M %s", 0.5e-6 / 3600, false },            // "%C" of -0.5 is "0"
        { "%D%% %m", 0.5e-6 / 60, true },                 // no sign at all: compared unsigned
    };
    const double values[] = { 0.0, 45.5041667, -12.2576, 0.9999999, -0.5, 179.9999999,
                              -180.0, 180.0, 59.9999999, -89.99, 1e-7, -0.0000001, 12.0 };
    for (const auto& p : patterns) {
        // A pattern is signless when it has no letter code and no signed degrees. The empty
        // pattern has to be excluded by hand, because it stands for the default, which prints a
        // letter.
        const bool signless = std::string(p.pattern).find_first_of("Hhc") == std::string::npos &&
                              std::string(p.pattern).find("%C") == std::string::npos &&
                              *p.pattern != '\0';
        for (const int kind : { CoordKindLatitude, CoordKindLongitude }) {
            for (const double v : values) {
                if (kind == CoordKindLatitude && std::fabs(v) > 90)
                    continue;
                // -0.5 comes out of "%C %M %s" with degrees "0", so its sign is not in the text
                // and cannot come back.
                if (!p.keepsSignBelowOne && v < 0 && v > -1)
                    continue;
                CoordText out(kind);
                out.value = v;
                const std::string text = out.FormatToString(p.pattern);
                // The reader starts with the same kind, since patterns without a letter leave the
                // kind as it was.
                CoordText in(kind);
                in.SetText(text);
                ASSERT_FALSE(in.IsInvalid()) << p.pattern << " " << text;
                EXPECT_EQ(in.kind, kind) << text;
                const double expected = signless ? std::fabs(v) : v;
                // The added 1e-8 matters for the finest patterns: 0.5e-6 / 3600 is only about
                // 1.4e-10 degrees.
                EXPECT_NEAR(in.GetValue(), expected, p.tolerance + 1e-8)
                    << p.pattern << " gave " << text;
            }
        }
    }
}

TEST(CoordText, ParsesTypedText)
{
    struct Case { int kindBefore; const char* text; double value; int kind; };
    // Numbers are read in the order degrees, minutes, seconds, and a fourth is ignored. A comma
    // separates, so "12,5" is 12 degrees 5 minutes, about 12.083, while a second point stays in
    // its run and "12.5.3" reads as 12.5. A kind that was set before survives when the text has no
    // letter.
    const Case cases[] = {
        { CoordKindUnknown, "N 45 30.5", 45.5083333, CoordKindLatitude },
        { CoordKindUnknown, "W 005 30.000", -5.5, CoordKindLongitude },
        { CoordKindLatitude, "-12 15 27.4", -12.2576111, CoordKindLatitude },
        { CoordKindLongitude, "  \t-12 15 27.4", -12.2576111, CoordKindLongitude },
        { CoordKindUnknown, "12,5", 12 + 5 / 60.0, CoordKindUnknown },
        { CoordKindUnknown, "N 45 61", 0, CoordKindInvalid },       // minutes above 60
        { CoordKindLatitude, "", 0, CoordKindInvalid },
        { CoordKindLatitude, "abc", 0, CoordKindLatitude },
        { CoordKindUnknown, "-S 12 30", -12.5, CoordKindLatitude }, // the letter alone signs
        { CoordKindUnknown, "12 30 E", 12.5, CoordKindLongitude },
        { CoordKindLatitude, "N 91", 91, CoordKindLatitude },      // latitudes are not held to 90
        { CoordKindUnknown, "181", 0, CoordKindInvalid },
        { CoordKindUnknown, "12 30 60.5", 0, CoordKindInvalid },
        { CoordKindUnknown, "12.5.3", 12.5, CoordKindUnknown },          // one run
        { CoordKindUnknown, ". . .", 0, CoordKindUnknown },
        { CoordKindUnknown, "48\xC2\xB0" "51'23\"N", 48 + 51 / 60.0 + 23 / 3600.0, CoordKindLatitude },
        { CoordKindUnknown, "10 20 30 40", 10 + 20 / 60.0 + 30 / 3600.0, CoordKindUnknown },
    };
    for (const auto& c : cases) {
        CoordText t(c.kindBefore);
        t.SetText(c.text);
        EXPECT_NEAR(t.GetValue(), c.value, 1e-7) << c.text;
        EXPECT_EQ(t.kind, c.kind) << c.text;
        EXPECT_EQ(t.IsInvalid(), c.kind == CoordKindInvalid) << c.text;
        if (t.IsInvalid()) {
            EXPECT_EQ(t.text, "") << c.text;
        }
    }

    // Runs of hundreds of digits: too large is invalid, too small is 0.
    CoordText big(CoordKindLatitude);
    // 400 nines exceed the largest double, about 1.8e308.
    big.SetText("N " + std::string(400, '9'));
    EXPECT_TRUE(big.IsInvalid());
    CoordText small(CoordKindLatitude);
    // The degrees are too small for a double and become 0, so the 30 minutes alone give 0.5.
    small.SetText("N 0." + std::string(400, '0') + "1 30");
    EXPECT_FALSE(small.IsInvalid());
    EXPECT_NEAR(small.GetValue(), 0.5, 1e-12);
}

TEST(CoordText, ScanNumberAndHemisphereSign)
{
    CoordText t(CoordKindUnknown);
    t.text = "a12.5b 7";
    size_t p = 0;
    // The scan skips the "a", reads indexes 1 to 4 and leaves the position on the "b" at 5, where
    // the next call goes on.
    EXPECT_DOUBLE_EQ(t.ScanNumber(p), 12.5);
    EXPECT_EQ(p, 5u);
    EXPECT_DOUBLE_EQ(t.ScanNumber(p), 7);
    EXPECT_GE(p, t.text.size());
    EXPECT_DOUBLE_EQ(t.ScanNumber(p), 0);
    // A position beyond the end must give 0 and stay where it is.
    p = 100;
    EXPECT_DOUBLE_EQ(t.ScanNumber(p), 0);
    EXPECT_EQ(p, 100u);

    struct Case { char letter; int sign; int kind; };
    // Letters count in capitals only: "n" gives the sign 1 like an unknown letter and leaves the
    // kind alone.
    const Case cases[] = { { 'E', 1, CoordKindLongitude }, { 'N', 1, CoordKindLatitude },
                           { 'S', -1, CoordKindLatitude }, { 'W', -1, CoordKindLongitude },
                           { 'x', 1, CoordKindUnknown }, { 'n', 1, CoordKindUnknown } };
    for (const auto& c : cases) {
        CoordText h(CoordKindUnknown);
        EXPECT_EQ(h.HemisphereSign(c.letter), c.sign) << c.letter;
        EXPECT_EQ(h.kind, c.kind) << c.letter;
    }
}

TEST(CoordText, InvalidStaysInvalid)
{
    CoordText t(CoordKindLatitude);
    // 200 is beyond 180, the limit that holds for latitudes as well.
    t.SetValue(200);
    EXPECT_TRUE(t.IsInvalid());
    EXPECT_EQ(t.text, "");
    EXPECT_EQ(t.GetValue(), 0);

    CoordText n(CoordKindLatitude);
    // Comparisons with NaN are false, so a plain "greater than 180" test would let it through.
    n.SetValue(std::numeric_limits<double>::quiet_NaN());
    EXPECT_TRUE(n.IsInvalid());
    EXPECT_EQ(n.GetValue(), 0);

    // Parsing without a letter keeps the kind, so it stays invalid; SetValue
    // then stores the value but leaves the parsed text.
    CoordText k(CoordKindLatitude);
    k.SetText("N 45 61");
    k.SetText("12 30");
    EXPECT_TRUE(k.IsInvalid());
    EXPECT_EQ(k.text, "12 30");
    k.SetValue(3);
    EXPECT_EQ(k.GetValue(), 3);
    EXPECT_EQ(k.text, "12 30");
    // While the kind is invalid the pattern is not applied: the stored text comes back instead of
    // "3".
    EXPECT_EQ(k.FormatToString("%D"), "12 30");
    // A hemisphere letter makes it valid again.
    k.SetText("S 1 30");
    EXPECT_FALSE(k.IsInvalid());
    EXPECT_DOUBLE_EQ(k.GetValue(), -1.5);
}
