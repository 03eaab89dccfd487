// The routing pages' steps without a window: the time-step ladder, the fans
// of headings, the scans' ranges and iterations, and the weather limits.
#include "options/RoutingSteps.h"
#include "options/WeatherLimits.h"

#include <gtest/gtest.h>

namespace {

// A negative delta raises the value and a positive one lowers it. The rungs are 1 to 5, then every
// 5 up to 60, then every 30 up to 360.
TEST(RoutingSteps, TimeStepLadder)
{
    struct Case {
        int value, delta, max, result;
    };
    // The third number caps a climb: from 50 the next rung is 55, but a maximum of 52 gives 52.
    // Below 6 the sum stands as it is, so 3 and a delta of -2 give 5 even with a maximum of 4.
    const Case cases[] = {
        {1, -1, 360, 2},    {5, -1, 360, 10},  {10, 1, 360, 5},   {1, 1, 360, 1},     {55, -1, 360, 60},
        {60, 1, 360, 55},   {60, -1, 360, 90}, {90, 1, 360, 60},  {90, -1, 360, 120}, {360, -1, 360, 360},
        {330, -1, 360, 360}, {50, -1, 52, 52}, {60, -1, 75, 75},  {3, -2, 4, 5},      // below 6 no cap
        {4, -2, 360, 10},   // 6 jumps to 10
    };
    for (const Case& c : cases)
        EXPECT_EQ(TimestepAfterSpin(c.value, c.delta, c.max), c.result) << c.value << " " << c.delta;
    // Up from 1 and back down retrace one ladder.
    std::vector<int> up{1};
    // The loop ends only at 360, so each call has to climb.
    while (up.back() < 360)
        up.push_back(TimestepAfterSpin(up.back(), -1, 360));
    const std::vector<int> expected = {1,  2,  3,  4,  5,  10, 15, 20,  25,  30,  35,  40,  45,  50,
                                       55, 60, 90, 120, 150, 180, 210, 240, 270, 300, 330, 360};
    EXPECT_EQ(up, expected);
    std::vector<int> down{360};
    while (down.back() > 1)
        down.push_back(TimestepAfterSpin(down.back(), 1, 360));
    EXPECT_EQ(std::vector<int>(down.rbegin(), down.rend()), expected);
}

TEST(RoutingSteps, FansKeepTheirProductAndOddCounts)
{
    // The flag picks the function under test; value is what the spin changes, other the partner it
    // is multiplied with, and limit the bound on that product.
    struct Case {
        const char* what;
        bool count;
        int value, other, delta, limit, result;
    };
    // A count moves by 2 to stay odd: 181 becomes 183, but with a step of 2 the product 366 passes
    // 360, so 360 / 2 = 180 is taken down to 179. A step moves by 1: 2 * 181 = 362 is too much,
    // and 360 / 181 leaves 1.
    const Case cases[] = {
        {"count up", true, 181, 1, -1, 360, 183},
        {"count cut to an odd 179", true, 181, 2, -1, 360, 179},
        {"count at least 3", true, 3, 1, 1, 360, 3},
        {"further count cut", true, 61, 3, -1, 180, 59},
        {"odd cut kept", true, 71, 5, -1, 180, 35},
        {"step up", false, 1, 51, -1, 180, 2},
        {"step cut to 360 / count", false, 1, 181, -1, 360, 1},
        {"step at least 1", false, 1, 181, 1, 360, 1},
        {"a stored count above the limit keeps a step of 1", false, 1, 400, -1, 360, 1},
        {"further step cut", false, 3, 51, -1, 180, 3},
    };
    for (const Case& c : cases) {
        const int got = c.count ? FanCountAfterSpin(c.value, c.other, c.delta, c.limit)
                                : FanStepAfterSpin(c.value, c.other, c.delta, c.limit);
        EXPECT_EQ(got, c.result) << c.what;
    }
}

TEST(RoutingSteps, ScanRangesAndIterations)
{
    // Both ends count, so the result is the range over the step plus one: (100 - 80) / 5 + 1 = 5.
    EXPECT_EQ(ScanIterations(80, 100, 5), 5);
    EXPECT_EQ(ScanIterations(80, 100, 20), 2);
    EXPECT_EQ(ScanIterations(80, 80, 5), 1);
    EXPECT_EQ(ScanIterations(-6, 6, 1), 13);
    EXPECT_EQ(ScanIterations(100, 80, 5), 0);  // maximum below the minimum
    EXPECT_EQ(ScanIterations(80, 100, 0), 0);  // a step of 0 from the file counts nothing
    EXPECT_EQ(ScanIterations(80, 100, -5), 0);

    // For the minimum the last two arguments are the lower bound and the current maximum; for the
    // maximum they are the current minimum and the upper bound.
    EXPECT_EQ(ScanMinAfterSpin(100, -1, 10, 100), 100);  // never past the maximum
    EXPECT_EQ(ScanMinAfterSpin(-24, 1, -24, 3), -24);
    EXPECT_EQ(ScanMinAfterSpin(5, 1, 10, 100), 10);      // a loaded value comes up to the bound
    EXPECT_EQ(ScanMaxAfterSpin(168, -1, -3, 168), 168);
    EXPECT_EQ(ScanMaxAfterSpin(80, 1, 80, 200), 80);     // never under the minimum
}

TEST(WeatherLimits, WindCapeWavesAndSeaState)
{
    // The last argument is the other limit, and the two winds stay at least 5 apart: a minimum of
    // 30 below a maximum of 35 cannot rise.
    EXPECT_EQ(WindMinAfterSpin(30, -1, 35), 30);  // 31 is not under 35 - 5
    EXPECT_EQ(WindMinAfterSpin(10, -1, 35), 11);
    EXPECT_EQ(WindMinAfterSpin(0, 1, 35), 0);
    EXPECT_EQ(WindMaxAfterSpin(35, 1, 30), 35);   // 34 is not over 30 + 5
    EXPECT_EQ(WindMaxAfterSpin(60, -1, 0), 60);
    EXPECT_EQ(WindMaxAfterSpin(20, 1, 0), 19);

    struct Cape {
        int value, delta, result;
    };
    // Steps are 500, rounded to a multiple of 500: 2740 + 500 = 3240 gives 3000. A delta of 0
    // still rounds, and the halfway 2750 goes up.
    for (const Cape& c : {Cape{3000, -1, 3500}, Cape{5000, -1, 5000}, Cape{2740, -1, 3000}, Cape{500, 1, 500},
                          Cape{2760, 1, 2500}, Cape{2750, 0, 3000}})
        EXPECT_EQ(CapeMaxAfterSpin(c.value, c.delta), c.result) << c.value;

    EXPECT_DOUBLE_EQ(WaveHeightMaxAfterSpin(19.95, -1), 20.0);
    EXPECT_DOUBLE_EQ(WaveHeightMaxAfterSpin(0.0, 1), 0.0);
    EXPECT_DOUBLE_EQ(WaveHeightMaxAfterSpin(4.5, -1), 4.6);
    double h = 4.5;  // ten tenths up and down come back to the same value
    for (int i = 0; i < 10; ++i)
        h = WaveHeightMaxAfterSpin(h, -1);
    for (int i = 0; i < 10; ++i)
        h = WaveHeightMaxAfterSpin(h, 1);
    // A tenth has no exact binary form, so twenty plain additions and subtractions could drift;
    // the comparison allows only a few units in the last place.
    EXPECT_DOUBLE_EQ(h, 4.5);

    // Periods move by whole units, so 0.5 - 1 would be negative and stops at 0.
    EXPECT_DOUBLE_EQ(WavePeriodMinAfterSpin(4.5, -1, 4.5), 4.5);  // never past the maximum
    EXPECT_DOUBLE_EQ(WavePeriodMinAfterSpin(4.5, 1, 10), 3.5);
    EXPECT_DOUBLE_EQ(WavePeriodMinAfterSpin(0.5, 1, 10), 0.0);
    EXPECT_DOUBLE_EQ(WavePeriodMaxAfterSpin(180, -1, 4.5), 180.0);
    EXPECT_DOUBLE_EQ(WavePeriodMaxAfterSpin(4.5, 1, 4.5), 4.5);
    EXPECT_DOUBLE_EQ(WaveAngleMinAfterSpin(10, -1, 12), 12.0);
    EXPECT_DOUBLE_EQ(WaveAngleMinAfterSpin(3, 1, 12), 0.0);
    EXPECT_DOUBLE_EQ(WaveAngleMaxAfterSpin(178, -1, 0), 180.0);
    EXPECT_DOUBLE_EQ(WaveAngleMaxAfterSpin(20, 1, 18), 18.0);

    // The first function stays within 50 to 100 and the second within 100 to 150; 80 to 85 shows a
    // step of 5.
    EXPECT_EQ(SeaStateUpAfterSpin(80, -1), 85);
    EXPECT_EQ(SeaStateUpAfterSpin(100, -1), 100);
    EXPECT_EQ(SeaStateUpAfterSpin(50, 1), 50);
    EXPECT_EQ(SeaStateDownAfterSpin(150, -1), 150);
    EXPECT_EQ(SeaStateDownAfterSpin(100, 1), 100);
}

} // namespace
