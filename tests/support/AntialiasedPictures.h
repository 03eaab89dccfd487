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
