// The page framework's rules without a window: the steps of the number
// fields, their texts, captions and sliders.
#include "options/PageRows.h"

#include "OptionsFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

// Each row names only the fields it sets.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace {

// A negative delta raises the value, as the up arrow of a spin button sends -1: the result is
// value - delta * step, so 80 with delta -2 and step 5 gives 90.
TEST(PageSteps, ClampedStepsTheUpArrowRaises)
{
    StepRule percent;  // the sea-state upwind percentage
    percent.steps = {5};
    percent.min = 50;
    percent.max = 100;
    StepRule scale;  // a scale limit with a lower bound only
    scale.steps = {1000};
    scale.min = 1000;
    StepRule free;  // the GPS offset from the centre line: no bounds
    // With several steps, the index of the spin button picks one: 0 takes the 1, 1 takes the 0.1.
    free.steps = {1, 0.1};
    StepRule metres;  // a length: steps 1 and 0.1, at least 1
    metres.steps = {1, 0.1};
    metres.min = 1;
    struct Case {
        const char* what;
        const StepRule* rule;
        double value;
        int delta;
        std::size_t spin;
        double result;
    };
    // NaN compares false with both bounds, so a plain clamp would let it through; the lower bound
    // is expected instead, or 0 where there is none.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The step is taken before the clamp: 140 stepped down is 135, which comes in to 100. Clamping
    // first would give 95.
    const Case cases[] = {
        {"up", &percent, 80, -1, 0, 85},
        {"down", &percent, 80, 1, 0, 75},
        {"at the top", &percent, 100, -1, 0, 100},
        {"at the bottom", &percent, 50, 1, 0, 50},
        {"a loaded value off the range comes in", &percent, 140, 1, 0, 100},
        {"two arrows at once", &percent, 80, -2, 0, 90},
        {"no upper bound", &scale, 20000, -1, 0, 21000},
        {"the lower bound", &scale, 1000, 1, 0, 1000},
        {"no bounds", &free, 0.5, 1, 0, -0.5},
        {"no bounds, outer step", &free, 0.5, 1, 1, 0.4},
        {"outer step at the bound", &metres, 1.0, 1, 1, 1.0},
        {"inner step", &metres, 9.85, -1, 0, 10.85},
        {"a spin button past the steps takes the last", &metres, 2.0, -1, 5, 2.1},
        {"not a number goes to the lower bound", &percent, nan, -1, 0, 50},
        {"not a number without bounds", &free, nan, -1, 0, 0},
    };
    // Sums such as 0.5 - 0.1 are not exact in binary, hence the tolerance.
    for (const Case& c : cases)
        EXPECT_NEAR(StepValue(*c.rule, c.value, c.delta, c.spin), c.result, 1e-9) << c.what;
}

// On a ladder, delta counts rungs, not units: 5 on the trace ladder with delta 4 would pass the
// first rung and stops there, at 1.
TEST(PageSteps, LaddersStopAtTheirEndsAndLeaveAValueOffTheLadder)
{
    StepRule arrow;  // the vector length, minutes
    arrow.kind = StepKind::Ladder;
    arrow.ladder = {1, 2, 3, 4, 5, 10, 15, 30, 60, 90, 120};
    StepRule trace;  // the trace period, seconds
    trace.kind = StepKind::Ladder;
    trace.ladder = {1, 5, 10, 30, 60, 300, 600, 1800, 3600};
    struct Case {
        const StepRule* rule;
        double value;
        int delta;
        double result;
    };
    const Case cases[] = {
        {&arrow, 5, -1, 10},   {&arrow, 90, -1, 120}, {&arrow, 120, -1, 120}, {&arrow, 1, 1, 1},
        {&arrow, 10, 1, 5},    {&arrow, 7, -1, 7},    {&arrow, 7, 1, 7},      // off the ladder: unchanged
        {&trace, 30, -1, 60},  {&trace, 1800, -1, 3600}, {&trace, 60, 1, 30}, {&trace, 3600, -3, 3600},
        {&trace, 5, 4, 1},     // several rungs at once, stopping at the end
    };
    // Exact comparison works here because a result is a rung itself or the untouched value.
    for (const Case& c : cases)
        EXPECT_EQ(StepValue(*c.rule, c.value, c.delta), c.result) << c.value << " by " << c.delta;
}

TEST(PageSteps, APagesOwnRuleReplacesTheGenericOne)
{
    StepRule cape;  // CAPEMax: onto a multiple of 500, then 500 to 5000
    cape.steps = {500};
    // The custom function gets the value, the delta and the step of 500, and does its own
    // clamping, since the rule sets neither min nor max.
    cape.custom = [](double v, int delta, double step) {
        int n = int(v - delta * step);
        // The remainder decides the direction: 2740 raised by 500 is 3240, whose remainder 240 is
        // under 250, so it falls to 3000.
        const int r = n % 500;
        n += r >= 250 ? 500 - r : -r;
        return double(std::clamp(n, 500, 5000));
    };
    EXPECT_EQ(StepValue(cape, 3000, -1), 3500);
    EXPECT_EQ(StepValue(cape, 5000, -1), 5000);
    EXPECT_EQ(StepValue(cape, 2740, -1), 3000);
}

class PageTexts : public OptionsFixture {};

TEST_F(PageTexts, NumbersShowWithTheirDecimalsUnitsOrEntries)
{
    DisplayForm metres{.decimals = 1, .suffix = L" m"};
    DisplayForm minutes{.unit = UnitText::Minutes};
    DisplayForm seconds{.unit = UnitText::Seconds};
    // Zero times -1 is negative zero, which would print with a minus sign unless the formatter
    // removes it.
    DisplayForm depth{.scale = -1, .suffix = L" m"};  // a depth below the surface shown positive
    // Here the value is an index into the list of language entries: 5 picks entry 216. An index
    // outside the list gives an empty text.
    DisplayForm coast{.entries = {205, 206, 207, 208, 209, 216}};
    // The hour is tested first, or 3600 would reach the last branch and read as 60 with the
    // minutes suffix.
    DisplayForm period{.custom = [](double s) {
        return s == 3600 ? L"1" + UnitSuffix3 : s <= 30 ? std::to_wstring(int(s)) + UnitSuffix1
                                                       : std::to_wstring(int(s) / 60) + UnitSuffix2;
    }};
    struct Case {
        const DisplayForm* form;
        double value;
        const wchar_t* text;
    };
    const Case cases[] = {
        {&metres, 3.23, L"3.2 m"}, {&metres, -0.5, L"-0.5 m"}, {&minutes, 60, L"60 min"},
        {&seconds, 30, L"30 s"},   {&depth, -10, L"10 m"},    {&depth, 0, L"0 m"},  // never "-0 m"
        {&coast, 0, L"Crude"},     {&coast, 5, L"OSM high definition"}, {&coast, 6, L""}, {&coast, -1, L""},
        {&period, 60, L"1 min"},   {&period, 3600, L"1 h"},  {&period, 30, L"30 s"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatValue(*c.form, c.value), c.text) << c.value;
}

TEST_F(PageTexts, CaptionsItemsAndSliders)
{
    // A language entry takes precedence over the template text; -1 stands for no entry.
    EXPECT_EQ(RowCaption(197, L"Sea state template"), L"Sea state");
    EXPECT_EQ(RowCaption(-1, L"Maximum:"), L"Maximum:");  // kept from the template
    // The items are either fixed texts or, as in the radio row below, numbers of language entries.
    PageRow unit{.kind = RowKind::List, .items = {L"m", L"km", L"NM"}};
    EXPECT_EQ(RowItems(unit), (std::vector<std::wstring>{L"m", L"km", L"NM"}));
    PageRow levels{.kind = RowKind::Radio, .itemEntries = {205, 206}};
    EXPECT_EQ(RowItems(levels), (std::vector<std::wstring>{L"Crude", L"Low"}));

    // The float nearest 0.35 lies just below it, so 100 times it, truncated, would give 34. The
    // conversion has to absorb that error and still keep 0.5999 at 59.
    EXPECT_EQ(SliderPosition(0.35), 35);
    EXPECT_EQ(SliderPosition(0.599), 59);  // truncated, not rounded
    EXPECT_EQ(SliderPosition(0.599f), 59);
    EXPECT_EQ(SliderPosition(0.5999), 59);
    // Every position comes back from the float it is stored as.
    for (int position = 0; position <= 100; ++position)
        EXPECT_EQ(SliderPosition(float(SliderValue(position))), position) << position;
    EXPECT_FLOAT_EQ(float(SliderValue(35)), 0.35f);
    // Both directions are held to the range, and NaN lands on position 0.
    EXPECT_EQ(SliderPosition(1.7), 100);
    EXPECT_EQ(SliderPosition(-3), 0);
    EXPECT_EQ(SliderPosition(std::numeric_limits<double>::quiet_NaN()), 0);
    EXPECT_EQ(SliderValue(140), 1.0);
}

TEST_F(PageTexts, ARowFindsItsSettingInTheTable)
{
    // The lookup goes by section and key together. An unknown pair and a row without a setting
    // both give null, so a caller must check before use.
    const PageRow row{.kind = RowKind::Number, .setting = {L"Routing", L"SeaStateUp"}};
    const Setting* s = RowSetting(row);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(SettingNumber(*s), 80);  // the default
    EXPECT_EQ(RowSetting(PageRow{.setting = {L"Routing", L"NoSuchKey"}}), nullptr);
    EXPECT_EQ(RowSetting(PageRow{}), nullptr);
    const Setting* language = RowSetting(PageRow{.setting = {L"Windows", L"Language"}});
    ASSERT_NE(language, nullptr);
    EXPECT_EQ(SettingText(*language), L"English");
}

} // namespace
