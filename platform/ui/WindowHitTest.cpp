/*
 * Sorts a screen point into outside, border band or client area.
 */
#include "platform/ui/WindowHitTest.h"

#include <cmath>

namespace ui {

int BorderBand(float dpiFactor)
{
    constexpr int kPaddedBorder = 4, kFrame = 4;
    // Factor 1.5 gives 12 pixels; a factor of 0 or less counts as 1 and gives 8.
    return int(std::lround((kPaddedBorder + kFrame) * (dpiFactor > 0 ? dpiFactor : 1.0f)));
}

int MainWindowHitTest(int x, int y, const std::optional<ScreenRect>& window, int bandX, int bandY)
{
    if (!window)
        return HitNowhere;
    const ScreenRect& r = *window;
    if (x < r.left || x >= r.right || y < r.top || y >= r.bottom)
        return HitNowhere;
    // With right at 100 and a band of 8, x from 92 to 99 is on the right edge. Where bands overlap
    // in a tiny window, top and left win.
    const bool left = x < r.left + bandX, right = x >= r.right - bandX;
    const bool top = y < r.top + bandY, bottom = y >= r.bottom - bandY;
    if (top)
        return left ? HitTopLeft : right ? HitTopRight : HitTop;
    if (bottom)
        return left ? HitBottomLeft : right ? HitBottomRight : HitBottom;
    if (left)
        return HitLeft;
    if (right)
        return HitRight;
    return HitClient;
}

} // namespace ui
