#pragma once

// Distance lost in a tack or gybe, in the unit of v times one step: over
// `tackDuration` steps the speed falls from v along half a cosine towards
// (1 - tackLossSpeed/100) v (the Boat/TackDuration and Boat/TackLossSpeed
// settings). The cosine sum has the closed form (P/100) v (N - 1) / 2.
inline double TackLossDistance(double v, int tackDuration, int tackLossSpeed)
{
    const int n = tackDuration;
    if (n <= 0) return n * v;  // empty sum
    return tackLossSpeed / 100.0 * v * (n - 1) / 2.0;
}
