/*
 * Checks which part of a window a screen point falls on, using pixels close to where the answer
 * changes. The left and top sides belong to the window, the right and bottom do not; a corner
 * needs the point to lie in two bands at once.
 */
#include "platform/ui/WindowHitTest.h"

#include <gtest/gtest.h>

namespace {

TEST(WindowHitTest, TheBorderBandGivesEdgesAndCornersAndTheRestIsClient)
{
    using namespace ui;
    const ScreenRect window{100, 60, 1300, 860};
    const int band = BorderBand(1.0f);
    EXPECT_EQ(band, 8);
    EXPECT_EQ(BorderBand(1.5f), 12);
    struct Case {
        int x, y, code;
    };
    // With a band of 8 the right edge begins at 1300 - 8 = 1292, so 1291 is client and 1292 an
    // edge.
    const Case cases[] = {
        {100, 60, HitTopLeft},     {107, 67, HitTopLeft},     {108, 67, HitTop},        {700, 60, HitTop},
        {1299, 60, HitTopRight},   {1292, 67, HitTopRight},   {1291, 68, HitClient},    {100, 400, HitLeft},
        {107, 400, HitLeft},       {108, 400, HitClient},     {1292, 400, HitRight},    {1299, 400, HitRight},
        {100, 859, HitBottomLeft}, {700, 852, HitBottom},     {1299, 859, HitBottomRight},
        {700, 400, HitClient},     {1300, 400, HitNowhere},   {99, 400, HitNowhere},    {700, 860, HitNowhere},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MainWindowHitTest(c.x, c.y, window, band, band), c.code) << c.x << ", " << c.y;
    EXPECT_EQ(MainWindowHitTest(700, 400, std::nullopt, band, band), HitNowhere) << "no rectangle";
}

} // namespace
