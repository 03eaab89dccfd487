#pragma once
// The trapezoids of a polygon with integer coordinates, those inside it
// marked: what lies left of the contours' direction.
#include "vector/SeidelTrapezoids.h"

#include <optional>
#include <span>
#include <vector>

struct TrapezoidTables {
    std::vector<SeidelTrapezoid<int>> trapezoids;  // 1 to count - 1 exist
    std::vector<SeidelSegment<int>> segments;      // from 1
    int count = 0;
};

// `counts` holds each contour's point count, its closing repeat of the
// first point included; `xy` holds (x, y) pairs indexed from 1 (pair 0 is
// not used), truncated to ints. No result when the polygon cannot be
// decomposed (degenerate, self-crossing, out of the int range).
std::optional<TrapezoidTables> TrapezoidatePolygon(std::span<const int> counts, std::span<const double> xy);
