#pragma once

// The steps of the routing pages' numbers that are not plain clamps, after
// one spin of their up-down (delta -1 is the up arrow). No window is needed.

// Minutes: 1 to 5 by 1 (6 jumps to 10), 10 to 55 by 5, 60 down to 55 and
// up to 90, then by 30; above 5 no more than timestepMax.
int TimestepAfterSpin(int value, int delta, int timestepMax);

// A fan of headings: the count by 2, at least 3; when count x step passes
// `limit` (360 for the first isochrone, 180 for the next ones) the count is
// cut to limit / step and kept odd.
int FanCountAfterSpin(int count, int step, int delta, int limit);
// The step between headings by 1, at least 1; when count x step passes
// `limit` the step becomes limit / count, but never less than 1.
int FanStepAfterSpin(int step, int count, int delta, int limit);

// The number of values min, min + step, ... up to max: 0 when max < min or
// the step is below 1.
int ScanIterations(int min, int max, int step);
// A scan's bounds by 1: the minimum within lower..max, the maximum within
// min..upper.
int ScanMinAfterSpin(int value, int delta, int lower, int max);
int ScanMaxAfterSpin(int value, int delta, int min, int upper);

// The lengths of the wind arrows of a routing, minutes.
inline constexpr double kArrowLengthLadder[] = {1, 2, 3, 4, 5, 10, 15, 30, 60, 120, 240};
