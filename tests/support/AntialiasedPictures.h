#pragma once
// Two drawings of one picture that may differ only where edges are
// antialiased: a line stroked on its own and the same line stroked in one
// path with its neighbours shade their shared ends differently, but no
// line may go missing, move or change colour.
#include "platform/gfx/Bitmap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

inline testing::AssertionResult SameButForAntialiasing(const gfx::Bitmap& expected, const gfx::Bitmap& actual)
{
    const gfx::SizeU size = expected.PixelSize();
    if (size.width != actual.PixelSize().width || size.height != actual.PixelSize().height)
        return testing::AssertionFailure() << "the pictures differ in size";
    // A pixel differs when a channel moves by more than a quarter of its
    // range; edge pixels do that at the ends of lines, so a share of the
    // inked pixels may, but not a run of them along a line.
    std::size_t inked = 0, differing = 0;
    const uint32_t background = expected.PixelAt(0, 0);
    for (uint32_t y = 0; y < size.height; ++y)
        for (uint32_t x = 0; x < size.width; ++x) {
            const uint32_t a = expected.PixelAt(x, y), b = actual.PixelAt(x, y);
            if (a != background || b != background)
                ++inked;
            int worst = 0;
            for (int shift : {0, 8, 16, 24})
                worst = std::max(worst, std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)));
            if (worst > 64)
                ++differing;
        }
    if (inked == 0)
        return testing::AssertionFailure() << "neither picture holds a drawing";
    if (differing * 50 > inked)
        return testing::AssertionFailure() << differing << " of " << inked << " inked pixels differ";
    return testing::AssertionSuccess() << differing << " of " << inked << " inked pixels differ at edges";
}

// Two drawings that may differ in how edges are shaded, down to an edge
// drawn without antialiasing (a hairline on one pixel row where the other
// shades the two beside it by half): seen through a 3 x 3 blur, which
// spreads each line's ink over its neighbourhood, the pictures match,
// while a line that goes missing, moves by two pixels or changes colour
// shows.
inline testing::AssertionResult SameInkWithinAPixel(const gfx::Bitmap& expected, const gfx::Bitmap& actual)
{
    const gfx::SizeU size = expected.PixelSize();
    if (size.width != actual.PixelSize().width || size.height != actual.PixelSize().height)
        return testing::AssertionFailure() << "the pictures differ in size";
    const auto blurred = [&](const gfx::Bitmap& b, uint32_t x, uint32_t y, int shift) {
        int sum = 0, n = 0;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                const long long px = (long long)x + dx, py = (long long)y + dy;
                if (px < 0 || py < 0 || px >= size.width || py >= size.height)
                    continue;
                sum += int((b.PixelAt(uint32_t(px), uint32_t(py)) >> shift) & 0xFF);
                ++n;
            }
        return sum / n;
    };
    std::size_t inked = 0, differing = 0;
    const uint32_t background = expected.PixelAt(0, 0);
    for (uint32_t y = 0; y < size.height; ++y)
        for (uint32_t x = 0; x < size.width; ++x) {
            if (expected.PixelAt(x, y) == background && actual.PixelAt(x, y) == background)
                continue;
            ++inked;
            int worst = 0;
            for (int shift : {0, 8, 16, 24})
                worst = std::max(worst, std::abs(blurred(expected, x, y, shift) - blurred(actual, x, y, shift)));
            if (worst > 64)  // a quarter of the range, as above
                ++differing;
        }
    if (inked == 0)
        return testing::AssertionFailure() << "neither picture holds a drawing";
    if (differing * 50 > inked)
        return testing::AssertionFailure() << differing << " of " << inked << " inked pixels differ once blurred";
    return testing::AssertionSuccess() << differing << " of " << inked << " inked pixels differ once blurred";
}
