/*
 * Checks how a wind colour file becomes the shared WindColors, WindColorCount and
 * WindColorInterval. LoadWindColorScale returns true when the file gave a usable scale; otherwise
 * it fills in the built-in one and returns false. A load replaces what the previous one left, so
 * the cases can run one after another on the same file name.
 */
#include "core/WindColorScale.h"
#include "support/TempHome.h"

#include <fstream>
#include <gtest/gtest.h>

TEST(WindColorScale, FileLinesAndTheBuiltInScale)
{
    TempHome home;
    const auto file = home.path() / "Wind.txt";
    struct Case {
        const char* text;
        int count;
        int interval;
        int first;
        bool fromFile;
    };
    const int builtInFirst = 40 + 256 * 140 + 65536 * 255;
    // A line with two components adds no colour and the last INTERVAL counts, so the third row
    // gives one colour and 6.
    const Case cases[] = {
        {"INTERVAL/5\nRGB/255,0,0\n", 1, 5, 255, true},
        {"RGB/300,10,20\nINTERVAL/ 4\n", 1, 4, 44 + 256 * 10 + 65536 * 20, true},  // 300 modulo 256
        {"; a comment\r\nRGB/1,2\r\nRGB/ 1, 2, 3\r\nINTERVAL/2\r\nINTERVAL/6\r\n", 1, 6, 1 + 512 + 3 * 65536, true},
        {"RGB/1,2,3\nRGB/4,5,6\n", 26, 3, builtInFirst, false},  // no interval: no bands
        {"INTERVAL/0\nRGB/1,2,3\n", 26, 3, builtInFirst, false},  // a zero interval would divide by zero
        {"INTERVAL/5\n", 26, 3, builtInFirst, false},            // no colours
    };
    for (const auto& c : cases) {
        // Binary mode keeps the line endings as written; the temporary stream closes the file
        // before it is loaded.
        std::ofstream(file, std::ios::binary) << c.text;
        EXPECT_EQ(LoadWindColorScale(file), c.fromFile) << c.text;
        EXPECT_EQ(WindColorCount, c.count) << c.text;
        EXPECT_EQ(static_cast<int>(WindColors.size()), c.count) << c.text;
        EXPECT_EQ(WindColorInterval, c.interval) << c.text;
        EXPECT_EQ(WindColors.at(0), c.first) << c.text;
    }
    EXPECT_FALSE(LoadWindColorScale(home.path() / "missing.txt"));
    EXPECT_EQ(WindColorCount, 26);
    EXPECT_EQ(WindColors.back(), 130 + 256 * 60 + 65536 * 130);
}

// The shipped file holds the built-in scale, for the user to edit.
TEST(WindColorScale, TheShippedFileHoldsTheBuiltInScale)
{
    // ASSERT, since a failed load also leaves the built-in scale, and the comparisons below would
    // pass without the file.
    ASSERT_TRUE(LoadWindColorScale(std::filesystem::path(CORVANE_SOURCE_DIR) / "Data" / "Colors" / "Wind.txt"));
    EXPECT_EQ(WindColors, BuiltInWindColors());
    EXPECT_EQ(WindColorCount, 26);
    EXPECT_EQ(WindColorInterval, 3);
}
