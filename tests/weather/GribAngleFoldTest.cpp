/*
 * Exercises folding a longitude into -180 to 180 and interpolating between two directions in
 * radians. Each test goes through a table of exact results, with NaN expected for infinite or NaN
 * input, and then tries finite values so large that taking away one turn at a time would leave
 * them unchanged. For those only the range of the result is checked.
 */
#include "weather/GribData.h"
#include "weather/GribGrid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {
const double kNan = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();
}  // namespace

TEST(GribAngleFold, FoldLongitudeKeepsOrdinaryValuesAndNeverLoops)
{
    struct Case { double in, out; };
    const Case cases[] = {
        { 10.5, 10.5 },
        { 180.0, 180.0 },      // both ends stay
        { -180.0, -180.0 },
        { 190.0, -170.0 },
        { -190.0, 170.0 },
        { 359.9, 359.9 - 360.0 },
        { 540.0, 180.0 },
        { -1080.0, 0.0 },      // +0 as the loops give, not -0
        { 3600.25, 0.25 },
        { kInf, kNan },
        { -kInf, kNan },
        { kNan, kNan },
    };
    for (const auto& c : cases) {
        const double got = FoldLongitude(c.in);
        // NaN compares unequal to itself, so it needs a check of its own.
        if (std::isnan(c.out)) {
            EXPECT_TRUE(std::isnan(got)) << c.in;
        } else {
            EXPECT_EQ(got, c.out) << c.in;
            // 0.0 and -0.0 compare equal, so only the sign bit tells them apart.
            EXPECT_EQ(std::signbit(got), std::signbit(c.out)) << c.in;
        }
    }
    for (double huge : {1e30, -1e30, 1e300}) {
        const double got = FoldLongitude(huge);
        EXPECT_TRUE(got >= -180.0 && got <= 180.0) << huge << " gave " << got;
    }
}

TEST(GribAngleFold, InterpolateRadiansKeepsOrdinaryValuesAndNeverLoops)
{
    struct Case { double a, b, w, out; };
    // The shorter way round is taken: 6.2 is also 6.2 - 2 pi = -0.0832, so halfway from 0.1 lies
    // 0.0084.
    const Case cases[] = {
        { 0.1, 6.2, 0.5, 0.0084073464102072393 },  // across north
        { 6.2, 0.1, 0.25, 6.2457963267948973 },
        { 1.0, 2.0, 0.3, 1.2999999999999998 },
        { 0.0, 6.2831853071795862, 1.0, 6.2831853071795862 },
        { kInf, 1.0, 0.5, kNan },
        { 1.0, -kInf, 0.5, kNan },
        { kNan, 1.0, 0.5, kNan },
    };
    for (const auto& c : cases) {
        const double got = InterpolateRadians(c.a, c.b, c.w);
        if (std::isnan(c.out))
            EXPECT_TRUE(std::isnan(got)) << c.a << " " << c.b;
        else
            EXPECT_EQ(got, c.out) << c.a << " " << c.b;
    }
    for (double huge : {1e30, -1e30}) {
        const double got = InterpolateRadians(huge, huge, 0.5);
        EXPECT_TRUE(got >= 0.0 && got <= 2.0 * 3.141592653589793) << huge << " gave " << got;
    }
}
