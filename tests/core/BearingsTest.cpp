/*
 * Runs tables of angles in degrees through the bearing helpers and compares them with expected
 * results. Inputs may lie outside one turn, so the tables cover negative angles, several turns and
 * values around north. Huge inputs are checked for range, and infinite ones must give NaN. The
 * mean test uses AngleDifference as its measure, so a fault there shows in both tests.
 */
#include "core/Bearings.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

TEST(Bearings, AngleDifference)
{
    struct Case {
        double a, b, difference;
    };
    const Case cases[] = {
        {350, 10, 20}, {10, 350, 20}, {-90, 90, 180}, {720, 0, 0},   {0, 180, 180},
        {179, -179, 2}, {359.5, 0.5, 1}, {-1e-20, 0, 0}, {1e300, 1e300, 0},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(AngleDifference(c.a, c.b), c.difference) << c.a << " " << c.b;
    const double huge = AngleDifference(1e300, 0);
    EXPECT_TRUE(huge >= 0 && huge <= 180);
    EXPECT_TRUE(std::isnan(AngleDifference(std::numeric_limits<double>::infinity(), 0)));
}

TEST(Bearings, MeanBearing)
{
    const double north = MeanBearing(350, 10);
    EXPECT_TRUE(north >= 0 && north <= 360) << north;
    // The mean may land just above 0 or just below 360, so closeness to north is measured around
    // the circle.
    EXPECT_LT(AngleDifference(north, 0), 1e-9) << north;
    EXPECT_NEAR(MeanBearing(10, 30), 20, 1e-12);
    EXPECT_DOUBLE_EQ(MeanBearing(90, 90), 90);
    EXPECT_NEAR(MeanBearing(270, 0), 315, 1e-12);
    // -100 folds to 260 and 460 folds to 100, whose middle is 180.
    EXPECT_NEAR(MeanBearing(-100, 460), 180, 1e-12);
}

TEST(Bearings, SectorKeepsTheWidestPair)
{
    struct Case {
        double start, end, bearing;
        double newStart, newEnd;
    };
    // The edge nearer to the bearing moves: 40 is 30 from 10 and 20 from 20, so the end becomes
    // 40.
    const Case cases[] = {
        {10, 20, 15, 10, 20},
        {10, 20, 40, 10, 40},
        {10, 20, 350, 350, 20},
        {0, 0, 180, 0, 0},        // equal distances to both edges: nothing moves
        {-10, 370, 5, 350, 10},   // edges written back folded
        {354, 356, 0, 354, 0},    // a sector growing across north
        {354, 0, 5, 354, 5},
    };
    for (const auto& c : cases) {
        double start = c.start, end = c.end;
        AngleSector::Include(start, end, c.bearing);
        EXPECT_DOUBLE_EQ(start, c.newStart) << c.start << " " << c.end << " " << c.bearing;
        EXPECT_DOUBLE_EQ(end, c.newEnd) << c.start << " " << c.end << " " << c.bearing;
    }
}

TEST(Bearings, WrapLon180)
{
    struct Case {
        float in, out;
    };
    const Case cases[] = {
        {190, -170}, {-540, -180}, {540, 180}, {180, 180}, {-180, -180}, {-190.5f, 169.5f}, {0, 0}, {-0.25f, -0.25f},
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(WrapLon180(c.in), c.out) << c.in;
    const float huge = WrapLon180(1e30f);
    EXPECT_TRUE(huge >= -180 && huge <= 180) << huge;
    EXPECT_TRUE(std::isnan(WrapLon180(-std::numeric_limits<float>::infinity())));
}

TEST(Bearings, NormalizeAngle360)
{
    struct Case {
        double angle, folded;
    };
    // -1e-20 + 360 rounds to exactly 360 in a double, which lies outside the half-open range, so 0
    // is expected.
    const Case cases[] = {
        {-30, 330}, {720, 0}, {359.5, 359.5}, {360, 0}, {0, 0}, {-360, 0}, {-1e-20, 0}, {1080.25, 0.25},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(NormalizeAngle360(c.angle), c.folded) << c.angle;
    const double huge = NormalizeAngle360(-1e300);
    EXPECT_TRUE(huge >= 0 && huge < 360) << huge;
    EXPECT_TRUE(std::isnan(NormalizeAngle360(-std::numeric_limits<double>::infinity())));
}
