// The texts of the status strip, the scale box and the tooltips.
#include "core/LanguageTable.h"
#include "core/Settings.h"
#include "mapview/ColourSettings.h"
#include "mapview/StatusStrip.h"
#include "mapview/TooltipTexts.h"
#include "mapview/WindowControls.h"
#include "nmea/AisTarget.h"
#include "routing/StoredRouting.h"

#include <gtest/gtest.h>

#include <map>

// Feeds fixed values to the functions that word the status strip, the scale box and the tooltips,
// and compares whole strings or telling parts of them. Battery icons and chart options are checked
// the same way, through tables of cases. Inputs are passed as arguments except in the depth style
// test, which goes through a global setting and a callback and resets both at its end.
TEST(StatusStripTexts, DirectionsHaveThreeDigitsBeforeThePoint)
{
    // Only the digits before the point count: "9.7" has one and gains two zeros, "99.9" gains one.
    const std::pair<const char*, const char*> cases[] = {
        {"9", "009"}, {"10", "010"}, {"99.9", "099.9"}, {"100.0", "100.0"}, {"9.7", "009.7"}, {"0", "000"}};
    for (auto [printed, padded] : cases)
        EXPECT_EQ(PadDirection(printed), padded) << printed;
}

TEST(StatusStripTexts, WindIsTruncatedCurrentRoundedWindChillOnlyWhenCold)
{
    const LanguageStrings none;  // entries empty
    WeatherSample w;
    w.windValid = true;
    w.windDirection = 9.7;
    w.windSpeed = 20;
    w.temperatureValid = true;
    w.temperature = 5;
    const std::string cold = WeatherFieldText(w, none);
    // Six bytes: a space, three digits and the two UTF-8 bytes of the degree sign. 9.7 is cut to
    // 009 here, while the current below rounds it to 010.
    EXPECT_EQ(cold.substr(0, 6), " 009\xC2\xB0");
    EXPECT_NE(cold.find("Wind Chill"), std::string::npos) << cold;
    w.temperature = 11;
    EXPECT_EQ(WeatherFieldText(w, none).find("Wind Chill"), std::string::npos);
    w.temperature = 5;
    // Cold alone is not enough: at the same 5 degrees, wind 20 shows the chill and wind 2 does
    // not.
    w.windSpeed = 2;
    EXPECT_EQ(WeatherFieldText(w, none).find("Wind Chill"), std::string::npos);
    EXPECT_EQ(CurrentFieldText(9.7, 1.25, none), " 010\xC2\xB0 1.2 kt");
}

TEST(StatusStripTexts, BearingDistanceAndDepth)
{
    struct Case {
        bool live;
        double bearing, metres;
        bool depth;
        double value;
        const char* text;
    };
    // The live flag governs bearing and distance, the depth flag the bracketed part. 99.97 must be
    // rounded before it is padded, or "100.0" would gain a zero. 927 m is 0.5005 NM and already
    // shows miles, where 900 m stays in metres. A negative depth value loses its sign; a positive
    // one gets a plus.
    const Case cases[] = {
        {true, 9.7, 900, false, 0, "-> 009.7\xC2\xB0 - 900 m"},
        {true, 99.97, 927, false, 0, "-> 100.0\xC2\xB0 - 0.5 NM"},
        {true, 45, 100, true, -12.3, "-> 045.0\xC2\xB0 - 100 m (12.3 m)"},
        {false, 45, 100, true, 2, "(+2.0 m)"},
        {false, 45, 100, false, 0, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BearingFieldText(c.live, c.bearing, c.metres, c.depth, c.value), c.text) << c.text;
}

// The bar stands for width * 65 / viewPixels metres. 5200 m is 2.81 NM and keeps one decimal;
// 30000 m is 16.2 NM and keeps none.
TEST(ScaleBox, GraphicScaleUnits)
{
    // 65 DIP of a view 1400 pixels wide.
    const std::pair<double, const char*> cases[] = {
        {700.0 * 1400 / 65, "700 m"}, {5200.0 * 1400 / 65, "2.8 NM"}, {30000.0 * 1400 / 65, "16 NM"}};
    for (auto [width, text] : cases)
        EXPECT_EQ(ScaleBarText(width, 1400), text);
    EXPECT_EQ(ScaleBarText(1000, 0), "") << "a window of no width divides by nothing";
}

TEST(TooltipTexts, MeasureLineRouteAndFilmButtons)
{
    EXPECT_EQ(MeasureLineTooltipText(1, 0, 850, 850, 45), L"Distance: 850.0 m - 45.0 \u00B0");
    // The segment index counts from 0 but is shown from 1. The segment follows the total's unit:
    // 850 m reads in metres when it is the whole line, but as 0.46 NM within a total of 1700 m.
    EXPECT_EQ(MeasureLineTooltipText(2, 1, 850, 1700, 45), L"Distance: 0.9 NM\nSegment 2: 0.46 NM - 45.0 \u00B0");
    EXPECT_EQ(MeasureLineTooltipText(2, 0, 500, 900, 10), L"Distance: 900.0 m\nSegment 1: 500.0 m - 10.0 \u00B0");
    EXPECT_EQ(RouteTooltipText(1, 0, 1852, 1852, 270), L"Route: 1.0 M - 270.0 \u00B0");

    struct Case {
        int hovered, points, selected;
        bool running;
        const wchar_t* text;
    };
    // Without track points, buttons 1 and 2 offer the film step of 5 minutes less or plus one.
    // Button 3 reads Play or Stop only while the selected point lies within the track; 7 of 5
    // falls back to the film text.
    const Case cases[] = {
        {1, 0, 0, false, L"4 min"},  {2, 0, 0, false, L"6 min"}, {3, 0, 0, false, L"Film (1 image / 5 min)"},
        {3, 5, 2, true, L"Stop"},    {3, 5, 2, false, L"Play"},  {3, 5, 7, false, L"Film (1 image / 5 min)"},
        {1, 5, 2, false, L""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FilmButtonTooltipText(c.hovered, 5, c.points, c.selected, c.running), c.text) << c.hovered;
}

TEST(S52DepthStyle, SetsTheSevenColoursOfTheChosenStyle)
{
    std::map<std::string, Rgb8> table;
    SetS52DepthColour = [&](std::string_view token, Rgb8 c) { table[std::string(token)] = c; };
    Settings.S57.StyleOfPlib = 2;
    EXPECT_TRUE(ApplyS52DepthStyle());
    // The map is keyed by token, so this counts distinct colours, not calls.
    ASSERT_EQ(table.size(), 7u);
    EXPECT_EQ(table["CHBRN"].r, 212);
    EXPECT_EQ(table["DEPDW"].b, 255);
    table.clear();
    // Styles out of range must be refused without calling the callback, which the cleared table
    // shows.
    for (int style : {11, -1}) {
        Settings.S57.StyleOfPlib = style;
        EXPECT_FALSE(ApplyS52DepthStyle());
    }
    EXPECT_TRUE(table.empty());
    // The callback holds a reference to the local table, so it must not outlive this test.
    SetS52DepthColour = nullptr;
    Settings.S57.StyleOfPlib = 0;
}

TEST(StatusStripTexts, BatteryIconsFallBackToTheNextLowerLevel)
{
    const bool all[5] = {true, true, true, true, true};
    const bool noHalf[5] = {true, true, false, true, true};
    const bool none[5] = {false, false, false, false, false};
    struct Case {
        int percent;
        bool known, mains;
        const bool* available;
        int icon;
    };
    // Icon 0 is for mains whatever the charge, and 1 to 4 run from full to low. 60 % wants icon 2
    // and takes 3 when 2 is missing; -1 means no icon.
    const Case cases[] = {
        {60, true, false, all, 2},    {60, true, false, noHalf, 3}, {75, true, false, all, 1},
        {24, true, false, all, 4},    {60, true, true, all, 0},     {60, false, false, all, -1},
        {60, true, false, none, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BatteryIconIndex(c.percent, c.known, c.mains, c.available), c.icon) << c.percent;
}

TEST(TooltipTexts, AisTargetNamesStatusesAndSpeeds)
{
    auto vessel = [](std::string name, int status, const char* statusText, float sog) {
        AisTarget t = AisTarget::ForMmsi(227006760);
        t.name = std::move(name);
        t.navigationalStatus = status;
        t.navigationalStatusText = statusText;
        t.speedOverGround = sog;
        return t;
    };
    AisTarget station = AisTarget::ForMmsi(992271234);
    station.fixedStation = true;
    station.aidName = "PENMARCH";
    station.aidNameExtension = " EST";
    // Status 0 shows the speed and status 5 its status text instead. The station's extension
    // brings its own leading space, so the names are simply joined.
    const std::pair<AisTarget, const char*> cases[] = {
        {vessel("BELLE ILE", 0, "Under way", 6.25f), "BELLE ILE\rSOG: 6.2 kn"},
        {vessel("", 0, "Under way", 0), "227006760\rSOG: 0.0 kn"},  // no name: the MMSI
        {vessel("ARMOR", 5, "Moored", 3), "ARMOR\rMoored"},
        {station, "PENMARCH EST\rAid to navigation"},
    };
    for (const auto& [target, text] : cases)
        EXPECT_EQ(AisTargetTooltipText(target), text);
}

TEST(TooltipTexts, StoredRoutingNumbersTakeTwoDigits)
{
    const LanguageStrings none;
    for (auto [number, shown] : {std::pair{7, " 07 - "}, std::pair{12, " 12 - "}}) {
        StoredRouting r;
        r.number = number;
        const std::string text = StoredRoutingTooltipText(r, 0, false, none);
        EXPECT_EQ(text.substr(0, text.find('\n')), shown);
        EXPECT_NE(text.find("\n 100 %"), std::string::npos) << "a plain run shows 100 %: " << text;
    }
}

TEST(VectorChartOptions, FollowTheDisplayCategory)
{
    struct Case {
        char category;
        bool text, anchoringEnabled, anchoringChecked;
    };
    const Case cases[] = {{'D', false, false, false}, {'S', true, false, false}, {'O', true, true, true}};
    for (const Case& c : cases) {
        const VectorChartOptionStates s = VectorChartOptionsFor(c.category);
        EXPECT_EQ(s.textControlsEnabled, c.text) << c.category;
        EXPECT_EQ(s.anchoringEnabled, c.anchoringEnabled) << c.category;
        EXPECT_EQ(s.anchoringChecked, c.anchoringChecked) << c.category;
    }
}
