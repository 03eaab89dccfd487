/*
 * Computes the number that follows one spin, from plain integers and without shared state; delta
 * is subtracted throughout, so -1 raises the value.
 */
#include "options/RoutingSteps.h"

#include <algorithm>

int TimestepAfterSpin(int value, int delta, int timestepMax)
{
    if (value <= 5) {
        int n = std::max(value - delta, 1);
        return n == 6 ? 10 : n;
    }
    int n = 0;
    if (value <= 55)
        n = value - 5 * delta;
    else if (value == 60)
        n = delta > 0 ? 60 - 5 * delta : 60 - 30 * delta;
    else
        n = value - 30 * delta;
    return std::min(n, timestepMax);
}

int FanCountAfterSpin(int count, int step, int delta, int limit)
{
    int n = std::max(count - 2 * delta, 3);
    if (step > 0 && n * step > limit) {
        // Count 37 going up with step 5 and limit 180: 39 x 5 = 195 is too wide, 180 / 5 = 36 is
        // even, so 35.
        n = limit / step;
        if (n % 2 == 0)
            n -= 1;
    }
    // A step above the limit gives 0, then -1, and ends here as 1.
    return std::max(n, 1);
}

int FanStepAfterSpin(int step, int count, int delta, int limit)
{
    int n = std::max(step - delta, 1);
    if (count > 0 && count * n > limit)
        n = limit / count;
    return std::max(n, 1);  // a stored count above the limit gives 0
}

int ScanIterations(int min, int max, int step)
{
    if (step < 1 || max < min)
        return 0;
    // A last partial step is dropped: 10 to 200 by 20 gives 10 values, ending at 190.
    return (max - min) / step + 1;
}

int ScanMinAfterSpin(int value, int delta, int lower, int max)
{
    return std::min(std::max(value - delta, lower), max);
}

int ScanMaxAfterSpin(int value, int delta, int min, int upper)
{
    return std::min(std::max(value - delta, min), upper);
}
