#include "options/ManualWindSteps.h"

#include <algorithm>
#include <cmath>

double WindForceAfterSpin(double value, int delta)
{
    if (!std::isfinite(value))
        value = 0.0;
    // Tenths, so that no float residue builds up over many spins.
    return std::clamp(std::round((value - 0.1 * delta) * 10.0) / 10.0, 0.0, 60.0);
}

int WindDirectionAfterSpin(int value, int delta)
{
    const int v = value - delta;
    if (v < 0)
        return 359;
    if (v > 359)
        return 0;
    return v;
}

int WindGapAfterSpin(int value, int delta) { return std::clamp(value - delta, 1, 168); }
