/*
 * Compares the fixed-width texts for latitudes and longitudes with digits known in advance. Single
 * values go through a table of formatter, value and text; pairs and values that cannot be shown
 * have tests of their own. The inputs are floats, and several expected digits depend on the float
 * lying just beside the decimal number written here.
 */
#include "core/FixedPositionText.h"

#include <gtest/gtest.h>

#include <limits>

// The expected digits below were worked out in float32 arithmetic.
TEST(FixedPositionText, SingleValueForms)
{
    using Form = std::string (*)(float);
    // The name is there for the failure message, since a function pointer prints as nothing
    // readable.
    struct Case { Form form; const char* name; float value; const char* text; };
    // Seconds and thousandths are cut off, not rounded: 45.51f lies just below 45.51, so its
    // seconds are 35.99 and appear as 35. The degree-only forms do not round to the nearest
    // degree: 12.9f stays 12 and 59.999f stays 59, but 12.99999f reaches 13. The degree sign is
    // the single byte B0. Before an E the literal is split, because E would be read as another hex
    // digit.
    const Case cases[] = {
        { FormatLatDms, "LatDms", 0.0f, "00\xB0S 00'00\"" },            // 0 is south
        { FormatLatDms, "LatDms", -12.5f, "12\xB0S 30'00\"" },
        { FormatLatDms, "LatDms", 12.9f, "12\xB0N 53'59\"" },           // float just below 12.9
        { FormatLatDms, "LatDms", 48.8566f, "48\xB0N 51'23\"" },
        { FormatLatDms, "LatDms", -0.0001f, "00\xB0S 00'00\"" },
        { FormatLatDmThousandths, "LatDmT", -12.5f, "12\xB0S 30' 000" },
        { FormatLatDmThousandths, "LatDmT", 48.8566f, "48\xB0N 51' 396" },
        { FormatLatDmThousandths, "LatDmT", -0.0001f, "00\xB0S 00' 006" },
        { FormatLatDegMin, "LatDegMin", 12.9f, "12\xB0N 54'" },          // minute rounding
        { FormatLatDegMin, "LatDegMin", 12.99999f, "13\xB0N 00'" },      // carried into degrees
        { FormatLatDegMin, "LatDegMin", -12.99999f, "13\xB0S 00'" },
        { FormatLatDegMin, "LatDegMin", 12.5f, "12\xB0N 30'" },
        { FormatLatDegMin, "LatDegMin", 2.3456f, "2\xB0N 20'" },
        { FormatLatDeg, "LatDeg", 12.9f, "12\xB0N" },
        { FormatLatDeg, "LatDeg", 12.99999f, "13\xB0N" },
        { FormatLatDeg, "LatDeg", -12.99999f, "13\xB0S" },
        { FormatLatCompact, "LatCompact", 45.0f, "45\xB0N" },
        { FormatLatCompact, "LatCompact", 45.5f, "45\xB0N 30'" },
        { FormatLatCompact, "LatCompact", 45.01f, "45\xB0N" },          // seconds alone are dropped
        { FormatLatCompact, "LatCompact", 45.51f, "45\xB0N 30'35\"" },
        { FormatLatCompact, "LatCompact", -2.3456f, "02\xB0S 20'44\"" },
        { FormatLonDms, "LonDms", -3.25f, "003\xB0W 15' 00\"" },
        { FormatLonDms, "LonDms", 0.0f, "000\xB0" "E 00' 00\"" },       // 0 is east
        { FormatLonDms, "LonDms", -123.4567f, "123\xB0W 27' 24\"" },
        { FormatLonDmThousandths, "LonDmT", -123.4567f, "123\xB0W 27' 402" },
        { FormatLonDegMin, "LonDegMin", -123.4567f, "123\xB0W 27'" },
        { FormatLonDegMin, "LonDegMin", 12.99999f, "13\xB0" "E 00'" },
        { FormatLonDeg, "LonDeg", 59.999f, "59\xB0" "E" },
        { FormatLonDeg, "LonDeg", -12.99999f, "13\xB0W" },
        { FormatLonCompact, "LonCompact", 45.0f, "045\xB0" "E" },
        { FormatLonCompact, "LonCompact", -3.25f, "003\xB0W 15'" },
        { FormatLonCompact, "LonCompact", -123.4567f, "123\xB0W 27' 24\"" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.form(c.value), c.text) << c.name << " " << c.value;
}

TEST(FixedPositionText, PositionForms)
{
    // In a pair the latitude has a blank between minutes and seconds, which the single form leaves
    // out.
    EXPECT_EQ(FormatLatLonDms(-12.5f, -3.25f), "12\xB0S 30' 00\" - 003\xB0W 15' 00\"");
    EXPECT_EQ(FormatLatLonDms(48.8566f, 2.3456f), "48\xB0N 51' 23\" - 002\xB0" "E 20' 44\"");
    // Longitudes are brought into [-180, 180) first.
    EXPECT_EQ(FormatLatLonDms(0.0f, 190.0f), "00\xB0S 00' 00\" - 170\xB0W 00' 00\"");
    // The range includes -180 but not 180, so both ends of the date line read as 180 west.
    EXPECT_EQ(FormatLatLonDms(0.0f, -180.0f), "00\xB0S 00' 00\" - 180\xB0W 00' 00\"");
    EXPECT_EQ(FormatLatLonDms(0.0f, 180.0f), "00\xB0S 00' 00\" - 180\xB0W 00' 00\"");
    EXPECT_EQ(FormatLatLonDms(1.0f, -350.0f), "01\xB0N 00' 00\" - 010\xB0" "E 00' 00\"");
    // 3600010 is 10000 turns plus 10 degrees, and a float still holds it exactly, so the answer is
    // precisely 10 east.
    EXPECT_EQ(FormatLatLonDms(1.0f, 3600010.0f), "01\xB0N 00' 00\" - 010\xB0" "E 00' 00\"");
    EXPECT_EQ(FormatLatLonDmThousandths(48.8566f, -123.4567f),
              "48\xB0N 51' 396 - 123\xB0W 27' 402");
    EXPECT_EQ(FormatLatLonDmThousandths(-12.5f, 370.0f), "12\xB0S 30' 000 - 010\xB0" "E 00' 000");
    EXPECT_EQ(FormatLatLonDecimal(-33.5f, 151.25f), "-33.500000   151.250000");
    EXPECT_EQ(FormatLatLonDecimal(0.0f, 190.0f), "0.000000   190.000000"); // not normalised
}

TEST(FixedPositionText, ValuesWithoutDegreesGiveAnEmptyText)
{
    // 1.0e30 is finite, but neighbouring floats there lie much further apart than 360. Taking off
    // one turn leaves it unchanged, and a loop doing so would not end.
    const float bad[] = { std::numeric_limits<float>::quiet_NaN(),
                          std::numeric_limits<float>::infinity(),
                          -std::numeric_limits<float>::infinity(), 1.0e30f };
    for (const float v : bad) {
        EXPECT_EQ(FormatLatDms(v), "");
        EXPECT_EQ(FormatLonDegMin(v), "");
        EXPECT_EQ(FormatLatCompact(v), "");
        EXPECT_EQ(FormatLatLonDms(10.0f, v), "");           // and no endless normalising
        EXPECT_EQ(FormatLatLonDmThousandths(v, 10.0f), "");
    }
    EXPECT_EQ(FormatLatLonDecimal(std::numeric_limits<float>::quiet_NaN(), 1.0f), "");
}
