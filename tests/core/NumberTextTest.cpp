#include "core/NumberText.h"

#include <climits>
#include <cstring>
#include <gtest/gtest.h>

TEST(NumberText, FixedNotationWithGivenDecimals)
{
    struct Case {
        double value;
        int decimals;
        const char* text;
    };
    const Case cases[] = {
        {2.346, 2, "2.35"},
        {-0.001, 2, "-0.00"}, // the sign stays on a value that rounds to zero
        {12, 0, "12"},
        {0.5, 3, "0.500"},
        {-12.75, 1, "-12.8"},
        {1e20, 2, "100000000000000000000.00"},
        {0.000123456, 8, "0.00012346"},
        {2.6, -1, "3"}, // negative decimals count as none
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DoubleToText(c.value, c.decimals), c.text) << c.value;
        EXPECT_EQ(LongDoubleToText(c.value, c.decimals), c.text) << c.value;
        EXPECT_EQ(DoubleToWText(c.value, c.decimals), std::wstring(c.text, c.text + std::strlen(c.text)));
    }
    // Floats are widened first: their binary error shows with many decimals.
    EXPECT_EQ(FloatToText(0.1f, 2), "0.10");
    EXPECT_EQ(FloatToText(0.1f, 10), "0.1000000015");
    EXPECT_EQ(FloatToWText(-3.26f, 1), L"-3.3");
    // Long doubles are formatted at double width.
    EXPECT_EQ(LongDoubleToText(1.0L / 3.0L, 20), "0.33333333333333331483");
}

TEST(NumberText, IntegersIgnoreTheDecimals)
{
    EXPECT_EQ(IntToText(-7, 3), "-7");
    EXPECT_EQ(IntToText(INT_MIN), "-2147483648");
    EXPECT_EQ(IntToWText(1400, 2), L"1400");
    EXPECT_EQ(LongToWText(-2147483647L - 1, 5), L"-2147483648");
    EXPECT_EQ(DoubleToWText(3.14159, 1) + L" kt", L"3.1 kt");
}
