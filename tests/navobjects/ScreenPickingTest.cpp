#include "core/Viewport.h"
#include "navobjects/ScreenPicking.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

// The picked position's longitude is folded into [-180, 180]: as always for
// ordinary views, and without looping for a view far off any real position.
TEST(ScreenPicking, PickLegFoldsThePickedLongitude)
{
    const std::vector<LonLat> points = {{0.0f, 0.0f}, {10.0f, 0.0f}};
    const std::vector<std::vector<ScreenPoint>> legs = {{{0.0f, 0.0f}, {100.0f, 0.0f}}};
    const double inf = std::numeric_limits<double>::infinity();
    struct Case { double transX; float bearing; };  // the click at x 50 is lon 50 - transX
    const Case cases[] = {
        { 0.0, 270.0f },      // lon 50, west to the leg's end
        { -310.0, 90.0f },    // lon 360 folds to 0, east to it
        { 1e30, -1.0f },      // any bearing
        { -1e30, -1.0f },
        { inf, -2.0f },       // no position: nothing to fold
        { -inf, -2.0f },
        { std::numeric_limits<double>::quiet_NaN(), -2.0f },
    };
    for (const auto& c : cases) {
        Viewport view;
        view.Zoom = 1.0;
        view.TransX = c.transX;
        view.PixelsForSelection = 5;
        int leg = -1, insertIndex = -1;
        float bearing = -100.0f;
        ASSERT_TRUE(PickLeg(points, legs, 50.0f, 0.0f, view, leg, insertIndex, bearing)) << c.transX;
        EXPECT_EQ(leg, 0);
        EXPECT_EQ(insertIndex, 1);
        if (c.bearing >= 0.0f) {
            EXPECT_EQ(bearing, c.bearing) << c.transX;
        } else if (c.bearing == -1.0f) {
            EXPECT_TRUE(bearing >= 0.0f && bearing < 360.0f) << c.transX << " gave " << bearing;
        }
    }
}
