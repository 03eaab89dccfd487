// Where the options dialog opens: the stored place at the DPI factors kept
// inside the work area on every side, and the centring on its owner.
#include "options/DialogPlacement.h"

#include <gtest/gtest.h>

namespace {

TEST(DialogPlacement, TheStoredPlaceIsScaledAndKeptInsideTheWorkAreaOnEverySide)
{
    const ScreenArea screen{0, 0, 1920, 1040};
    const ScreenArea right{1920, 0, 1280, 1024};  // a second monitor right of the first
    struct Case {
        int controlX, controlY;
        float dpiX, dpiY;
        ScreenArea area;
        int x, y;
    };
    const Case cases[] = {
        {540, 317, 1.0f, 1.0f, screen, 540, 317},
        {540, 317, 1.25f, 1.25f, screen, 675, 396},   // 396.25 truncated
        {540, 317, 1.5f, 1.25f, screen, 810, 396},
        {3000, 317, 1.0f, 1.0f, screen, 1420, 317},   // past the right edge: ends at it
        {540, 2000, 1.0f, 1.0f, screen, 540, 740},    // past the bottom edge
        {-900, 317, 1.0f, 1.0f, screen, 0, 317},      // left of the screen (a monitor removed)
        {540, -400, 1.0f, 1.0f, screen, 540, 0},      // above it
        {-900, -400, 1.25f, 1.25f, screen, 0, 0},
        {2100, 100, 1.0f, 1.0f, right, 2100, 100},    // on the second monitor
        {1000, 100, 1.0f, 1.0f, right, 1920, 100},    // left of it
        {2147483647, -2147483647 - 1, 2.0f, 2.0f, screen, 1420, 0},  // no overflow at the ends of int
    };
    for (const Case& c : cases) {
        const ScreenPlace p = StoredDialogPlace(c.controlX, c.controlY, c.dpiX, c.dpiY, 500, 300, c.area);
        EXPECT_EQ(p.x, c.x) << c.controlX << "," << c.controlY << " at " << c.dpiX;
        EXPECT_EQ(p.y, c.y) << c.controlX << "," << c.controlY << " at " << c.dpiY;
    }
}

TEST(DialogPlacement, ADialogLargerThanTheAreaSitsAtItsLeftAndTopEdges)
{
    const ScreenPlace p = KeepInsideArea(300, 200, 2000, 1200, {0, 0, 1920, 1040});
    EXPECT_EQ(p.x, 0);
    EXPECT_EQ(p.y, 0);
}

TEST(DialogPlacement, CentredOnTheOwnerInsideTheOwnersWorkArea)
{
    const ScreenArea work{0, 0, 1920, 1040};
    struct Case {
        ScreenArea owner;
        int x, y;
    };
    const Case cases[] = {
        {{100, 100, 400, 200}, 50, 50},
        {{1600, 100, 400, 200}, 1420, 50},  // pushed left to end at the right edge
        {{10, 10, 300, 100}, 0, 0},
        {{0, 0, 1921, 1041}, 710, 370},     // halves truncated
    };
    for (const Case& c : cases) {
        const ScreenPlace p = CentredOnOwner(c.owner, 500, 300, work);
        EXPECT_EQ(p.x, c.x) << c.owner.left;
        EXPECT_EQ(p.y, c.y) << c.owner.left;
    }
}

TEST(DialogPlacement, TheStoredPositionIsThePlaceOverTheFactorsTruncated)
{
    struct Case {
        int left, top;
        float dpiX, dpiY;
        int controlX, controlY;
    };
    const Case cases[] = {{540, 317, 1.0f, 1.0f, 540, 317},
                          {675, 396, 1.25f, 1.25f, 540, 316},
                          {-5, 7, 1.5f, 1.5f, -3, 4},  // towards zero
                          {300, 300, 2.0f, 1.0f, 150, 300}};
    for (const Case& c : cases) {
        int x = 0, y = 0;
        StoredDialogPosition(c.left, c.top, c.dpiX, c.dpiY, x, y);
        EXPECT_EQ(x, c.controlX) << c.left;
        EXPECT_EQ(y, c.controlY) << c.top;
    }
    // Stored once from its place, the dialog opens there again.
    int x = 0, y = 0;
    StoredDialogPosition(675, 395, 1.25f, 1.25f, x, y);
    const ScreenPlace p = StoredDialogPlace(x, y, 1.25f, 1.25f, 500, 300, {0, 0, 1920, 1040});
    EXPECT_EQ(p.x, 675);
    EXPECT_EQ(p.y, 395);
}

} // namespace
