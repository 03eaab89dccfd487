#pragma once
#include "platform/gfx/GfxTypes.h"

#include <vector>

// The wind barbs and current arrows drawn at the midpoints of routing
// segments, as lists of lines. Directions are bearings in degrees; the
// staff runs 2 x lengthArrow towards the direction, barbs are lengthBarb.

struct BarbLine {
    gfx::PointF from, to;
};

// The result track's barb of a surface wind in knots: nothing at 62.5 kt or
// more, a pennant drawn from the tip from 45 kt.
std::vector<BarbLine> ResultBarbLines(gfx::PointF mid, double direction, double knots, float lengthArrow,
                                      float lengthBarb);
// A stored track's barb of a surface wind in m/s: the staff always, a
// pennant of two lines from 45 kt on, whatever the strength.
std::vector<BarbLine> StoredBarbLines(gfx::PointF mid, double direction, double metresPerSecond, float lengthArrow,
                                      float lengthBarb);

// A current arrow: the two head lines, then the shaft.
struct CurrentArrow {
    BarbLine head1, head2, shaft;
};
CurrentArrow CurrentArrowLines(gfx::PointF mid, double direction, float lengthArrow);
