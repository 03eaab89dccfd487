#pragma once
// The lines of one wind symbol (barbs, the plain arrow, the calm circle)
// and of one wave arrow, for a direction, a speed and an anchor on the
// screen. Pure geometry: the layers stroke what these return.
//
// Directions are degrees from which the wind or the waves come, clockwise
// from north; the screen's y grows downwards. L is half the shaft length of
// a centred wind symbol, B the length of a full feather.

#include "core/ScreenPoint.h"

#include <vector>

struct SymbolLine {
    ScreenPoint from, to;
};

struct WindSymbol {
    std::vector<SymbolLine> lines;
    bool calm = false;     // a circle of kCalmRadius around the anchor, no lines
    ScreenPoint anchor;
};

inline constexpr float kCalmRadius = 4.0f;

struct WindSymbolSize {
    float L = 15;  // half the shaft
    float B = 10;  // a full feather
};

// The symbol of a GRIB wind: stations 0.2 L apart from the tip, classes of
// 5 knots from 2.5 to 97.5, two pennants from 97.5. Centred: the anchor is
// the middle of the shaft; otherwise the shaft starts at it. Without barbs:
// the shaft and one full feather at the tip, whatever the speed.
WindSymbol GribWindSymbol(ScreenPoint anchor, double direction, double speed, WindSymbolSize size,
                          bool centred, bool barbs);
// The manual wind's symbol: stations 0.25 L apart, one pennant from 45 knots.
WindSymbol ManualWindSymbol(ScreenPoint anchor, double direction, double speed, WindSymbolSize size,
                            bool centred, bool barbs);

// A wave arrow of `length` from the anchor towards where the waves travel:
// the shaft, then the two lines of its head (0.3 length, pi/8 off the shaft).
struct WaveArrow {
    SymbolLine shaft, head1, head2;
};
WaveArrow WaveArrowLines(ScreenPoint anchor, double direction, float length);
