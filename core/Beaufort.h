#pragma once

// Beaufort force 1 to 12 of a wind speed in knots; force 0 is never given.
inline int KnotsToBeaufort(double knots)
{
    struct Row { double atLeast; int force; };
    static constexpr Row rows[] = {
        {64, 12}, {56, 11}, {48, 10}, {41, 9}, {34, 8}, {28, 7},
        {22, 6},  {17, 5},  {11, 4},  {7, 3},  {4, 2},
    };
    for (const Row& r : rows)
        if (knots >= r.atLeast) return r.force;
    return 1;  // below 4 kn, and NaN
}
