#pragma once
// Line drawing that records the pixels it touched, and the rounding of the
// projected-to-pixel conversion.
#include "platform/gfx/Canvas.h"

#include <cmath>
#include <cstdint>
#include <limits>

// The pixel box widened by every tracked drawing step. Callers reset it
// before a step and read it afterwards.
struct DrawnExtentBox {
    int32_t minX = std::numeric_limits<int32_t>::max();
    int32_t maxX = std::numeric_limits<int32_t>::min();
    int32_t minY = std::numeric_limits<int32_t>::max();
    int32_t maxY = std::numeric_limits<int32_t>::min();

    void Reset() { *this = DrawnExtentBox{}; }
    bool Empty() const { return minX > maxX || minY > maxY; }
    void Widen(int32_t x, int32_t y)
    {
        if (x < minX) minX = x;
        if (x > maxX) maxX = x;
        if (y < minY) minY = y;
        if (y > maxY) maxY = y;
    }
};
extern DrawnExtentBox DrawnExtent;

// A pixel of the chart renderers.
struct S52Pixel {
    int32_t x = 0, y = 0;
    friend bool operator==(const S52Pixel&, const S52Pixel&) = default;
};

// Nearest integer, halves away from zero (97.5 -> 98, -2.5 -> -3), held to
// the 32-bit range (a point far off the view stays far off on its side).
// Truncating v + 1/2 is its floor for v >= 0: no library call per vertex.
inline int32_t RoundHalfAway(double v)
{
    constexpr double limit = 2147483647.0;
    if (!(v > -limit)) return -2147483647;  // NaN too
    if (v > limit) return 2147483647;
    return int32_t(v < 0 ? -int64_t(-v + 0.5) : int64_t(v + 0.5));
}

class s57chart;
struct ObjRazRules;
// The chart of a CM93 object, which turns the object's cell units into
// pixels itself; null for every other object.
s57chart* ConvertingChart(const ObjRazRules& rules);

void DrawLineTracked(gfx::Canvas& target, int x1, int y1, int x2, int y2, const gfx::Brush& brush, float width,
                     const gfx::StrokeStyle& style = {});
// Segment by segment; fewer than two points draw nothing but still widen
// the extent by the first.
void DrawPolylineTracked(gfx::Canvas& target, int count, const S52Pixel* points, const gfx::Brush& brush,
                         float width, const gfx::StrokeStyle& style = {});
