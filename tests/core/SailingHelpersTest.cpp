/*
 * Checks the knots to Beaufort conversion and the distance lost in a tack against tables of worked
 * values. A failing row names itself through the input streamed into the message.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/Beaufort.h"
#include "core/TackLoss.h"

TEST(Beaufort, ThresholdsAreInclusive)
{
    struct Case { double knots; int force; };
    // Negative speeds and NaN are expected to land in force 1, the lowest one given here.
    const Case cases[] = {
        {0.0, 1},   {3.99, 1},  {4.0, 2},   {6.99, 2}, {7.0, 3},  {11.0, 4},  {17.0, 5},  {21.9, 5},
        {22.0, 6},  {28.0, 7},  {34.0, 8},  {41.0, 9}, {48.0, 10}, {56.0, 11}, {63.9, 11}, {64.0, 12},
        {200.0, 12}, {-5.0, 1}, {std::numeric_limits<double>::quiet_NaN(), 1},
    };
    for (const Case& c : cases) EXPECT_EQ(KnotsToBeaufort(c.knots), c.force) << c.knots;
}

TEST(TackLoss, HalfCosineLoss)
{
    struct Case { double v; int duration, lossPercent; double expected; };
    const Case cases[] = {
        {6.0, 30, 70, 60.9},  // 0.7 x 6 x 29 / 2
        {6.0, 1, 70, 0.0},    // one step: the speed is still v
        {8.0, 2, 50, 2.0},
        {5.0, 0, 70, 0.0},    // empty sum: N v
        {5.0, -2, 70, -10.0},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(TackLossDistance(c.v, c.duration, c.lossPercent), c.expected, 1e-9) << c.duration;

    // The closed form equals the step-by-step sum.
    const int n = 37, p = 40;
    const double v = 7.3, a = (1.0 - p / 100.0) * v;
    double sum = 0.0;
    // The cosines for i = 0 to n - 1 add up to 1, because i and n - i cancel, so the loss shrinks
    // to (v - a)(n - 1) / 2.
    for (int i = 0; i < n; ++i) sum += a + (v - a) * (1.0 + std::cos(i * 3.141592653589793 / n)) / 2.0;
    EXPECT_NEAR(TackLossDistance(v, n, p), n * v - sum, 1e-9);
}
