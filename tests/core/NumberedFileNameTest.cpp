#include "core/NumberedFileName.h"

#include <gtest/gtest.h>

TEST(NumberedFileName, HighestNumberOfTheBasesFiles)
{
    const std::string base = "Corvane 2026-06-01 - 1200";
    struct Case {
        std::vector<std::string> names;
        int highest;
    };
    const Case cases[] = {
        {{}, 0},
        {{base + " - 1.png", base + " - 2.png"}, 2},
        {{base + " - 3b.png"}, 3},                         // digits then text read as their number
        {{base + ".png", base + " -.png", base + " - .png"}, 0},  // too short for " - " and a number
        {{base + " - 2.PNG", base + " - 5.png.bak"}, 0},   // the extension exactly
        {{base + " - 99999999999.png", base + " - 4.png"}, 4},  // beyond int: skipped
        {{base + "x - 7.png", "Other - 9.png"}, 0},        // another base
        {{base + " - -3.png", base + " - 0007.png"}, 7},
        {{base + " - 2147483647.png", base + " - 2147483648.png"}, 2147483647},  // the largest int counts
    };
    for (const Case& c : cases)
        EXPECT_EQ(HighestFileNumber(c.names, base, "png"), c.highest) << (c.names.empty() ? "" : c.names[0]);
}
