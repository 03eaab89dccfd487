// The colour classes of the weather fields and the wind colours.
#include "weather/WeatherColorClasses.h"

#include <gtest/gtest.h>

TEST(WeatherColorClasses, ValuesTakeTheirClasses)
{
    struct Case {
        const char* field;
        int (*classOf)(double);
        double value;
        int expected;
    };
    // These two classes are asked with whole numbers; the lambdas capture nothing, so they convert
    // to the plain function pointer in Case.
    const auto cloud = [](double v) { return CloudClass(int(v)); };
    const auto humidity = [](double v) { return HumidityClass(int(v)); };
    // The values sit on both sides of class limits, and a limit belongs to the class above it.
    // Pressure classes are 2 hPa wide from 984: 1013.9 is 29.9 above, 14 whole classes, plus one
    // gives 15. From 1042 up the class stays 30. For rain, 0.1f widened to double is slightly more
    // than 0.1, which is enough to reach class 1.
    const Case cases[] = {
        {"cloud", cloud, 100, 9},           {"cloud", cloud, -5, 0},          {"cloud", cloud, 39, 3},
        {"rain", RainClass, 0.0999, 0},     {"rain", RainClass, 0.1, 0},      // double 0.1 stays transparent
        {"rain", RainClass, double(0.1f), 1}, {"rain", RainClass, 50, 15},    {"rain", RainClass, 49.99, 14},
        {"humidity", humidity, 49, 0},      {"humidity", humidity, 50, 1},    {"humidity", humidity, 97, 17},
        {"humidity", humidity, 98, 18},     {"humidity", humidity, 100, 18},
        {"pressure", PressureClass, 983.9, 0}, {"pressure", PressureClass, 984, 1},
        {"pressure", PressureClass, 1013.9, 15}, {"pressure", PressureClass, 1041.9, 29},
        {"pressure", PressureClass, 1042, 30}, {"pressure", PressureClass, 1080, 30},
        {"temperature", TemperatureClass, -4.01, 0}, {"temperature", TemperatureClass, -4, 1},
        {"temperature", TemperatureClass, 31.9, 18}, {"temperature", TemperatureClass, 32, 19},
        {"cape", CapeClass, 9.9, 0},        {"cape", CapeClass, 10, 1},       {"cape", CapeClass, 1250, 14},
        {"cape", CapeClass, 2500, 19},      {"cape", CapeClass, 9000, 19},
        {"waves", WaveHeightClass, 0.01, 0}, {"waves", WaveHeightClass, 0.25, 1},
        {"waves", WaveHeightClass, 14.99, 18}, {"waves", WaveHeightClass, 15, 19},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.classOf(c.value), c.expected) << c.field << " " << c.value;

    WeatherColorTables t;
    // No wind scale is given here, yet the weather colours must still be filled in.
    t.Set(0, nullptr, 0);
    // The fields share one table, each from its own offset, so a class is added to its field's
    // first index.
    EXPECT_EQ(t.WeatherColorTable[size_t(kPressureColors + PressureClass(1013.9))], 0xC0FFFFFFu);
    EXPECT_EQ(t.WeatherColorTable[size_t(kRainColors + RainClass(0.05))], 0u);
}

TEST(WeatherColorClasses, WindSpeedsTakeTheirScaleOrKnotColour)
{
    WeatherColorTables t;
    const WindColorScale scale = DefaultWindColorScale();  // 26 colours, 3 knots
    // The 25 gaps between 26 colours, at 3 knots each, give 75 knot colours, so 74 is the last
    // index.
    t.Set(int(scale.colours.size()), scale.colours.data(), scale.interval);
    struct Case {
        double knots;
        bool perKnot;
        uint32_t expected;
    };
    // Fractions are cut: 10.9 knots is knot colour 10, and scale colour 10 / 3 = 3. Speeds beyond
    // either end take the first or last colour.
    const Case cases[] = {
        {10.9, true, t.PerKnotColorTable[10]}, {80, true, t.PerKnotColorTable[74]}, {-1, true, t.PerKnotColorTable[0]},
        {10.9, false, t.scaleColors[3]},       {80, false, t.scaleColors[25]},      {-1, false, t.scaleColors[0]},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WindSpeedColor(t, c.knots, c.perKnot), c.expected) << c.knots << " " << c.perKnot;
    // The symbols' and the manual tint's brush: 8.9 knots (whole 8) is colour 2.
    EXPECT_EQ(WindScaleIndex(26, 3, 8), 2);
    // 100 / 3 is 33, held to the last index, 25.
    EXPECT_EQ(WindScaleIndex(26, 3, 100), 25);
}

// A scale of red (0x000000FF in Windows order) and blue, 3 knots a colour:
// three knot colours from red towards blue, each channel cut towards zero.
TEST(WeatherColorClasses, KnotColoursStepFromEachScaleColourTowardsTheNext)
{
    const uint32_t scale[2] = {0x000000FFu, 0x00FF0000u};
    WeatherColorTables t;
    t.Set(2, scale, 3);
    EXPECT_EQ(t.scaleColors, (std::vector<uint32_t>{0xFFFF0000u, 0xFF0000FFu}));
    // Each knot moves a third of the way, 85 of 255: red goes FF, AA, 55 as blue goes 00, 55, AA.
    // Blue itself is the next scale colour and isn't in this table.
    EXPECT_EQ(t.PerKnotColorTable, (std::vector<uint32_t>{0xFFFF0000u, 0xFFAA0055u, 0xFF5500AAu}));
    EXPECT_EQ(t.perKnotCount, 3);
    // 7 knots is past both tables: the knot colours end at index 2, short of full blue, while the
    // scale ends on blue itself.
    EXPECT_EQ(WindSpeedColor(t, 7, true), 0xFF5500AAu);
    EXPECT_EQ(WindSpeedColor(t, 7, false), 0xFF0000FFu);
}

TEST(WeatherColorClasses, PremultiplyScalesTheChannelsByAlpha)
{
    EXPECT_EQ(Premultiply(0xFF123456u), 0xFF123456u);
    EXPECT_EQ(Premultiply(0u), 0u);
    // Full channels become the alpha itself: 255 * 0xC0 / 255 = 0xC0.
    EXPECT_EQ(Premultiply(0xC0FFFFFFu), 0xC0C0C0C0u);
    const uint32_t p = Premultiply(0xA01C1CFFu);  // cloud class 1
    EXPECT_EQ(p >> 24, 0xA0u);
    // Adding 127 before the division rounds to nearest: 28 * 160 = 4480, and 4607 / 255 gives 18.
    EXPECT_EQ((p >> 16) & 0xFF, (0x1Cu * 0xA0 + 127) / 255);
    EXPECT_EQ(p & 0xFF, 0xA0u);
}
