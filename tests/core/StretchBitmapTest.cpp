/*
 * Checks StretchBitmap on small generated bitmaps whose blue bytes tell where a pixel came from.
 * Ramp builds the source and Blue reads one value back, so an expected number can be worked out
 * from source coordinates. The tests go from a plain copy through cropping to scaling. The
 * rectangle is passed by reference and rewritten, so a test that reuses it hands in the adjusted
 * one.
 */
#include "core/StretchBitmap.h"

#include <gtest/gtest.h>

namespace {

// Each pixel's blue byte is x + 10 y; the other bytes are fixed.
Bitmap32 Ramp(int width, int height)
{
    Bitmap32 b{width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height * 4)};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            std::uint8_t* p = &b.pixels[(static_cast<std::size_t>(y) * width + x) * 4];
            // The sum has to stay under 256: the largest ramp here, 13 by 13, peaks at 12 + 120 =
            // 132.
            p[0] = static_cast<std::uint8_t>(x + 10 * y);
            p[1] = 100;
            p[2] = 200;
            p[3] = 255;
        }
    return b;
}

int Blue(const Bitmap32& b, int x, int y)
{
    return b.pixels[(static_cast<std::size_t>(y) * b.width + x) * 4];
}

} // namespace

TEST(StretchBitmap, ZeroRectangleAndSizeCopyTheWholeBitmap)
{
    const Bitmap32 ramp = Ramp(13, 13);
    PixelRect rect;
    const Bitmap32 copy = StretchBitmap(ramp, rect, 0, 0);
    EXPECT_EQ(copy.width, 13);
    EXPECT_EQ(copy.height, 13);
    EXPECT_EQ(copy.pixels, ramp.pixels);
    EXPECT_EQ(rect.right, 13);
    EXPECT_EQ(rect.bottom, 13);
}

TEST(StretchBitmap, RectangleIsAdjustedAndClamped)
{
    const Bitmap32 ramp = Ramp(8, 6);
    struct Case { PixelRect rect; PixelRect adjusted; int width; int height; int firstBlue; };
    // In the second row the clamped width is 8 - 2 = 6; the third starts at source (1, 2), so its
    // first blue is 1 + 20 = 21.
    const Case cases[] = {
        {{-3, 0, 4, 3}, {0, 0, 4, 3}, 4, 3, 0},     // a negative left becomes 0
        {{2, -2, 20, 4}, {2, -2, 20, 4}, 6, 4, 2},  // top and right clamped for the copy only
        {{1, 2, 5, 6}, {1, 2, 5, 6}, 4, 4, 21},
    };
    for (const auto& c : cases) {
        PixelRect rect = c.rect;
        const Bitmap32 out = StretchBitmap(ramp, rect, 0, 0);
        EXPECT_EQ(rect.left, c.adjusted.left);
        EXPECT_EQ(rect.top, c.adjusted.top);
        EXPECT_EQ(rect.right, c.adjusted.right);
        EXPECT_EQ(out.width, c.width);
        EXPECT_EQ(out.height, c.height);
        ASSERT_FALSE(out.pixels.empty());
        EXPECT_EQ(Blue(out, 0, 0), c.firstBlue);
    }
    PixelRect outside{9, 0, 12, 3};
    EXPECT_TRUE(StretchBitmap(ramp, outside, 0, 0).pixels.empty());
}

TEST(StretchBitmap, StretchAveragesTheSourceUnderEachPixel)
{
    const Bitmap32 ramp = Ramp(4, 2);
    PixelRect rect;
    const Bitmap32 half = StretchBitmap(ramp, rect, 2, 1);
    // Target (0, 0) covers blues 0, 1, 10, 11; (1, 0) covers 2, 3, 12, 13.
    EXPECT_EQ(Blue(half, 0, 0), 6);
    // (2 + 3 + 12 + 13) / 4 is 7.5, so the expected 8 also fixes that halves round up.
    EXPECT_EQ(Blue(half, 1, 0), 8);
    EXPECT_EQ(half.pixels[1], 100);
    EXPECT_EQ(half.pixels[3], 255);

    const Bitmap32 twice = StretchBitmap(ramp, rect, 8, 4);  // 13 px menu pictures at 200 %
    // Doubling gives a source pixel a 2 x 2 block: target (1, 1) still shows source (0, 0), and
    // (7, 3) shows (3, 1).
    EXPECT_EQ(Blue(twice, 0, 0), 0);
    EXPECT_EQ(Blue(twice, 1, 1), 0);
    EXPECT_EQ(Blue(twice, 7, 3), 13);
}
