// The lines of wind symbols and wave arrows against the geometry's tables.
#include "weather/WindSymbols.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

struct Line {
    float x1, y1, x2, y2;
};

constexpr float kF = 9.2388f, kG = 3.8268f;  // B cos 22.5 and B sin 22.5 degrees, B = 10

struct Case {
    const char* what;
    bool manual;
    double direction, speed;
    bool centred, barbs;
    std::vector<Line> lines;  // empty: the calm circle
};

// Anchor (100, 100), L = 15, B = 10. A north wind's symbol from the point
// has its tip at (100, 70), stations 3 (GRIB) or 3.75 (manual) apart
// downwards, feathers (9.24, -3.83) to its right; an east wind's centred
// symbol runs from (85, 100) to its tip (115, 100), feathers (3.83, 9.24).
const Case kCases[] = {
    {"2.49 kn is calm", false, 0, 2.49, false, true, {}},
    {"2.5 kn: a half feather one station in", false, 0, 2.5, false, true,
     {{100, 100, 100, 70}, {100, 73, 100 + kF / 2, 73 - kG / 2}}},
    {"44 kn: four full feathers and a half", false, 0, 44, false, true,
     {{100, 100, 100, 70}, {100, 70, 100 + kF, 70 - kG}, {100, 73, 100 + kF, 73 - kG},
      {100, 76, 100 + kF, 76 - kG}, {100, 79, 100 + kF, 79 - kG}, {100, 82, 100 + kF / 2, 82 - kG / 2}}},
    {"manual 44 kn: four full feathers", true, 0, 44, false, true,
     {{100, 100, 100, 70}, {100, 70, 100 + kF, 70 - kG}, {100, 73.75f, 100 + kF, 73.75f - kG},
      {100, 77.5f, 100 + kF, 77.5f - kG}, {100, 81.25f, 100 + kF, 81.25f - kG}}},
    {"97.5 kn east, centred: two pennants", false, 90, 97.5, true, true,
     {{85, 100, 115, 100}, {115, 100, 115 + kG, 100 + kF}, {112, 100, 115 + kG, 100 + kF},
      {112, 100, 112 + kG, 100 + kF}, {109, 100, 112 + kG, 100 + kF}}},
    {"manual 97.5 kn: one pennant", true, 0, 97.5, false, true,
     {{100, 100, 100, 70}, {100, 70, 105, 73.75f}, {100, 77.5f, 105, 73.75f}}},
    {"55 kn east, centred: pennant and a half at station 2", false, 90, 55, true, true,
     {{85, 100, 115, 100}, {115, 100, 115 + kG, 100 + kF}, {112, 100, 115 + kG, 100 + kF},
      {109, 100, 109 + kG / 2, 100 + kF / 2}}},
    {"barbs off: 60 kn is the plain arrow", false, 0, 60, false, false,
     {{100, 100, 100, 70}, {100, 70, 100 + kF, 70 - kG}}},
    {"barbs off: calm is the plain arrow too", false, 90, 0, true, false,
     {{85, 100, 115, 100}, {115, 100, 115 + kG, 100 + kF}}},
};

}  // namespace

TEST(WindSymbols, LinesFollowTheSpeedClassesAndTheDirection)
{
    for (const Case& c : kCases) {
        const WindSymbol s = c.manual ? ManualWindSymbol({100, 100}, c.direction, c.speed, {15, 10}, c.centred, c.barbs)
                                      : GribWindSymbol({100, 100}, c.direction, c.speed, {15, 10}, c.centred, c.barbs);
        EXPECT_EQ(s.calm, c.lines.empty()) << c.what;
        EXPECT_EQ(s.anchor, (ScreenPoint{100, 100})) << c.what;
        ASSERT_EQ(s.lines.size(), c.lines.size()) << c.what;
        for (size_t k = 0; k < c.lines.size(); ++k) {
            const SymbolLine& l = s.lines[k];
            const Line& e = c.lines[k];
            EXPECT_NEAR(l.from.x, e.x1, 1e-3) << c.what << " line " << k;
            EXPECT_NEAR(l.from.y, e.y1, 1e-3) << c.what << " line " << k;
            EXPECT_NEAR(l.to.x, e.x2, 1e-3) << c.what << " line " << k;
            EXPECT_NEAR(l.to.y, e.y2, 1e-3) << c.what << " line " << k;
        }
    }
}

// Every class of 5 knots: the shaft, then full and half feathers and
// pennants as the speed asks (GRIB: pennants of two lines, the last class
// two pennants; manual: one pennant of two lines from 45 knots).
TEST(WindSymbols, EachClassHasItsLineCount)
{
    struct Count {
        double speed;
        size_t grib, manual;
    };
    const Count counts[] = {{2.5, 2, 2},   {7.49, 2, 2},  {7.5, 2, 2},  {12.5, 3, 3}, {22.5, 4, 4},
                            {42.5, 6, 5},  {44.99, 6, 5}, {45, 6, 3},   {47.5, 3, 3}, {52.5, 4, 3},
                            {62.5, 5, 3},  {87.5, 7, 3},  {92.5, 8, 3},  {97.49, 8, 3}, {97.5, 5, 3}, {150, 5, 3}};
    for (const Count& c : counts) {
        EXPECT_EQ(GribWindSymbol({0, 0}, 200, c.speed, {15, 10}, true, true).lines.size(), c.grib) << c.speed;
        EXPECT_EQ(ManualWindSymbol({0, 0}, 200, c.speed, {15, 10}, true, true).lines.size(), c.manual) << c.speed;
    }
}

TEST(WindSymbols, CentredSymbolsHaveTheAnchorMidShaftAndPointIntoTheWind)
{
    for (double direction : {0.0, 45.0, 200.0, 315.0}) {
        const WindSymbol s = GribWindSymbol({50, 60}, direction, 20, {15, 10}, true, true);
        const SymbolLine shaft = s.lines[0];
        EXPECT_NEAR((shaft.from.x + shaft.to.x) / 2, 50, 1e-3);
        EXPECT_NEAR((shaft.from.y + shaft.to.y) / 2, 60, 1e-3);
        EXPECT_NEAR(std::hypot(shaft.to.x - shaft.from.x, shaft.to.y - shaft.from.y), 30, 1e-3);
        // The tip lies towards where the wind comes from: north is up.
        const double a = direction * M_PI / 180;
        EXPECT_NEAR(shaft.to.x - 50, 15 * std::sin(a), 1e-3) << direction;
        EXPECT_NEAR(shaft.to.y - 60, -15 * std::cos(a), 1e-3) << direction;
    }
}

TEST(WaveArrows, PointWhereTheWavesGoWithTheirHead)
{
    // Waves from the north: straight down the screen, the head's lines
    // 0.3 L long, pi/8 off the shaft on either side, back towards the start.
    const WaveArrow a = WaveArrowLines({10, 20}, 0, 22.5f);
    EXPECT_NEAR(a.shaft.to.x, 10, 1e-4);
    EXPECT_NEAR(a.shaft.to.y, 42.5, 1e-4);
    const double head = 0.3 * 22.5;
    for (const SymbolLine& l : {a.head1, a.head2}) {
        EXPECT_EQ(l.from, a.shaft.to);
        EXPECT_NEAR(std::hypot(l.to.x - l.from.x, l.to.y - l.from.y), head, 1e-4);
        EXPECT_NEAR(l.to.y - l.from.y, -head * std::cos(M_PI / 8), 1e-4);
    }
    EXPECT_NEAR(a.head1.to.x - 10, -(a.head2.to.x - 10), 1e-4);
    // From the west: to the right.
    const WaveArrow east = WaveArrowLines({0, 0}, 270, 10);
    EXPECT_NEAR(east.shaft.to.x, 10, 1e-4);
    EXPECT_NEAR(east.shaft.to.y, 0, 1e-4);
}
