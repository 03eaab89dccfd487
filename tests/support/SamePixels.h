#pragma once
#include "charts/VOSKRegion.h"

// True when the two regions hold the same pixels (two empty ones do).
inline bool SamePixels(const VOSKRegion& a, const VOSKRegion& b)
{
    if (a.IsEmpty() || b.IsEmpty()) return a.IsEmpty() && b.IsEmpty();
    VOSKRegion ab = a, ba = b;
    ab.ODoSubtract(b);
    ba.ODoSubtract(a);
    return ab.IsEmpty() && ba.IsEmpty();
}
