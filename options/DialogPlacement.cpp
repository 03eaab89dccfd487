/*
 * Converts dialog positions between stored DIP values and screen pixels, and keeps the resulting
 * window inside an area. Stored and centred places both end in KeepInsideArea, which handles the
 * two axes separately, while scaled and unscaled values pass through TruncatedInt.
 */
#include "options/DialogPlacement.h"

#include <cmath>

namespace {

int KeepInside(int v, int size, int start, int length)
{
    // The far edge is tested first and the near edge last, so an oversized window ends at start:
    // size 1200 in 0..1000 gives -200, then 0.
    if (v > start + length - size)
        v = start + length - size;
    if (v < start)
        v = start;
    return v;
}

// A product truncated into the int range (a stored position can be any int).
int TruncatedInt(double v)
{
    // NaN would pass both range tests below, and converting it to int is undefined.
    if (std::isnan(v))
        return 0;
    if (v <= -2147483648.0)
        return -2147483647 - 1;
    if (v >= 2147483647.0)
        return 2147483647;
    return int(v);
}

} // namespace

ScreenPlace KeepInsideArea(int x, int y, int width, int height, const ScreenArea& area)
{
    return {KeepInside(x, width, area.left, area.width), KeepInside(y, height, area.top, area.height)};
}

ScreenPlace ScaledDialogPlace(int controlX, int controlY, float dpiX, float dpiY)
{
    return {TruncatedInt(double(controlX) * dpiX), TruncatedInt(double(controlY) * dpiY)};
}

ScreenPlace StoredDialogPlace(int controlX, int controlY, float dpiX, float dpiY, int width, int height,
                              const ScreenArea& workArea)
{
    const ScreenPlace p = ScaledDialogPlace(controlX, controlY, dpiX, dpiY);
    return KeepInsideArea(p.x, p.y, width, height, workArea);
}

ScreenPlace CentredOnOwner(const ScreenArea& owner, int width, int height, const ScreenArea& workArea)
{
    const int x = owner.left + (owner.width - width) / 2;
    const int y = owner.top + (owner.height - height) / 2;
    return KeepInsideArea(x, y, width, height, workArea);
}

void StoredDialogPosition(int left, int top, float dpiX, float dpiY, int& controlX, int& controlY)
{
    // A factor of zero or less leaves the position undivided.
    controlX = TruncatedInt(dpiX > 0 ? left / double(dpiX) : left);
    controlY = TruncatedInt(dpiY > 0 ? top / double(dpiY) : top);
}
