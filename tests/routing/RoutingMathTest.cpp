#include "routing/RoutingMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

TEST(RoutingMath, Normalize360KeepsOrdinaryValuesAndNeverLoops)
{
    const double inf = std::numeric_limits<double>::infinity();
    struct Case { double in, out; };
    const Case cases[] = {
        { 45.5, 45.5 },
        { 360.0, 0.0 },
        { -90.0, 270.0 },
        { -1e-20, 0.0 },       // rounds to 360 on the way, then folds to 0
        { 719.5, 359.5 },
        { -1080.0, 0.0 },      // +0, as the loops give
        { 3600.25, 0.25 },
        { -3599.75, 0.25 },
        { inf, inf },          // not a number to fold: passes as it is
        { -inf, -inf },
    };
    for (const auto& c : cases) {
        const double got = routing::Normalize360(c.in);
        EXPECT_EQ(got, c.out) << c.in;
        EXPECT_EQ(std::signbit(got), std::signbit(c.out)) << c.in;
    }
    EXPECT_TRUE(std::isnan(routing::Normalize360(std::numeric_limits<double>::quiet_NaN())));
    for (double huge : {1e30, -1e30, 1e300}) {
        const double got = routing::Normalize360(huge);
        EXPECT_TRUE(got >= 0.0 && got < 360.0) << huge << " gave " << got;
    }
}
