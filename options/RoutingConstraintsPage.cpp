/*
 * Builds the options page for template 737 from a table of row descriptions: each row ties control
 * ids to a setting and says how a spin click steps the value, how it is shown and what follows a
 * change. Paired limits, such as wind minimum and maximum, read their partner from
 * CurrentRoutingConfig at the moment of the click, so neither works from a stale copy. The coast
 * level row is built by its own function because another page uses it with other control ids. The
 * finished table goes to OptionsPage, after which the groups are spread over two columns.
 */
#include "options/RoutingConstraintsPage.h"

#include "charts/CoastlineReader.h"
#include "core/LanguageTable.h"
#include "core/RoutingConfig.h"
#include "options/OptionsPage.h"
#include "options/PageColumns.h"
#include "options/WeatherLimits.h"

#include <algorithm>

// Each row names only the fields it sets.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace {

// Adapts a two-argument step function to the three-argument callback of StepRule; the third
// argument is dropped, so a rule that needs it can't be made this way. The function is moved into
// the closure and lives as long as the rule, hence whatever it captures by reference must live
// that long too.
StepRule Custom(std::function<double(double value, int delta)> step)
{
    StepRule rule;
    rule.custom = [step = std::move(step)](double value, int delta, double) { return step(value, delta); };
    return rule;
}

PageDescription RoutingConstraintsRows()
{
    // The step functions capture this by reference and run long after this function has returned.
    // That holds because r names the global configuration, not a local; making it a copy would
    // leave them with a dangling reference.
    const RoutingConfig& r = CurrentRoutingConfig;
    const DisplayForm knots{.suffix = L" kt"};
    const DisplayForm percent{.suffix = L" %"};
    const DisplayForm seconds{.unit = UnitText::Seconds};
    const DisplayForm degrees{.suffix = L" °"};
    // The order of the Group rows matters, as the page's column split counts groups. An Enable row
    // repeats the setting of its check box and lists both the field and its spin, so a new
    // dependent number needs both ids there. The safety depth is kept as zero or a negative
    // number, from -4000 to 0, and its form carries scale -1: a stored -5 reads as 5 m.
    return {737,
            {
                {.kind = RowKind::Group, .id = 3155, .entry = 842, .caption = L"Wind"},
                {.kind = RowKind::Number, .id = 1887, .entry = 189, .caption = L"Minimum:", .labelId = 3324,
                 .setting = {L"Routing", L"WindMin"}, .spinIds = {2825},
                 .step = Custom([&r](double v, int d) { return WindMinAfterSpin(int(v), d, int(r.WindMax)); }),
                 .form = knots, .effects = WriteKey},
                {.kind = RowKind::Number, .id = 1885, .entry = 190, .caption = L"Maximum:", .labelId = 3322,
                 .setting = {L"Routing", L"WindMax"}, .spinIds = {2823},
                 .step = Custom([&r](double v, int d) { return WindMaxAfterSpin(int(v), d, r.WindMin); }),
                 .form = knots, .effects = WriteKey},
                {.kind = RowKind::Check, .id = 1246, .entry = 146, .caption = L"No routing outside the grib",
                 .setting = {L"Routing", L"NoRoutingOutside"}, .effects = WriteKey},
                {.kind = RowKind::Check, .id = 1260, .entry = 256, .caption = L"Integrate gusts",
                 .setting = {L"Routing", L"IntegrateGusts"}, .effects = WriteKey},
                {.kind = RowKind::Check, .id = 1217, .entry = 739, .caption = L"Avoid storms",
                 .setting = {L"Routing", L"AvoidStorms"}, .effects = WriteKey},
                {.kind = RowKind::Number, .id = 1727, .setting = {L"Routing", L"CAPEMax"}, .spinIds = {2731},
                 .step = Custom([](double v, int d) { return CapeMaxAfterSpin(int(v), d); }),
                 .form = {.suffix = L" J/kg"}, .effects = WriteKey},
                {.kind = RowKind::Enable, .setting = {L"Routing", L"AvoidStorms"}, .targets = {1727, 2731}},
                {.kind = RowKind::Group, .id = 3142, .entry = 197, .caption = L"Sea"},
                {.kind = RowKind::Check, .id = 1275, .entry = 197, .caption = L"Sea state",
                 .setting = {L"Routing", L"SeaState"}, .effects = WriteKey},
                {.kind = RowKind::Number, .id = 1820, .entry = 198, .caption = L"Up wind:", .labelId = 3306,
                 .setting = {L"Routing", L"SeaStateUp"}, .spinIds = {2795},
                 .step = Custom([](double v, int d) { return SeaStateUpAfterSpin(int(v), d); }), .form = percent,
                 .effects = WriteKey},
                {.kind = RowKind::Number, .id = 1818, .entry = 200, .caption = L"Down wind:", .labelId = 3091,
                 .setting = {L"Routing", L"SeaStateDown"}, .spinIds = {2793},
                 .step = Custom([](double v, int d) { return SeaStateDownAfterSpin(int(v), d); }), .form = percent,
                 .effects = WriteKey},
                {.kind = RowKind::Enable, .setting = {L"Routing", L"SeaState"}, .targets = {1820, 2795, 1818, 2793}},
                {.kind = RowKind::Group, .id = 3125, .entry = 742, .caption = L"Hauteur"},
                {.kind = RowKind::Number, .id = 1868, .caption = L"Maximum:", .labelId = 3318,
                 .setting = {L"Routing", L"WaveHeightMax"}, .spinIds = {2812},
                 .step = Custom([](double v, int d) { return WaveHeightMaxAfterSpin(v, d); }),
                 .form = {.decimals = 1, .suffix = L" m"}, .effects = WriteKey},
                {.kind = RowKind::Group, .id = 3154, .entry = 1016, .caption = L"Période"},
                {.kind = RowKind::Check, .id = 1314, .entry = 1017, .caption = L"Pas de période entre :",
                 .setting = {L"Routing", L"WaveNoPeriod"}, .effects = WriteKey},
                {.kind = RowKind::Number, .id = 1872, .setting = {L"Routing", L"WavePeriodMin"}, .spinIds = {2766},
                 .step = Custom([&r](double v, int d) { return WavePeriodMinAfterSpin(v, d, r.WavePeriodMax); }),
                 .form = seconds, .sameLine = true, .effects = WriteKey},
                {.kind = RowKind::Number, .id = 1870, .entry = 1020, .caption = L"et", .labelId = 3026,
                 .setting = {L"Routing", L"WavePeriodMax"}, .spinIds = {2764},
                 .step = Custom([&r](double v, int d) { return WavePeriodMaxAfterSpin(v, d, r.WavePeriodMin); }),
                 .form = seconds, .effects = WriteKey},
                {.kind = RowKind::Group, .id = 3152, .entry = 1018, .caption = L"Angle"},
                {.kind = RowKind::Check, .id = 1312, .entry = 1019, .caption = L"Pas d'angle entre :",
                 .setting = {L"Routing", L"WaveNoAngle"}, .effects = WriteKey},
                {.kind = RowKind::Number, .id = 1866, .setting = {L"Routing", L"WaveAngleMin"}, .spinIds = {2704},
                 .step = Custom([&r](double v, int d) { return WaveAngleMinAfterSpin(v, d, r.WaveAngleMax); }),
                 .form = degrees, .sameLine = true, .effects = WriteKey},
                {.kind = RowKind::Number, .id = 1864, .entry = 1020, .caption = L"et", .labelId = 3028,
                 .setting = {L"Routing", L"WaveAngleMax"}, .spinIds = {2702},
                 .step = Custom([&r](double v, int d) { return WaveAngleMaxAfterSpin(v, d, r.WaveAngleMin); }),
                 .form = degrees, .effects = WriteKey},
                {.kind = RowKind::Group, .id = 3131, .entry = 1026, .caption = L"Obstacles"},
                {.kind = RowKind::Check, .id = 1215, .entry = 202, .caption = L"Avoid coasts",
                 .setting = {L"Routing", L"AvoidCoasts"}, .effects = WriteKey},
                CoastLevelRow(1729, 3081, 2733),
                {.kind = RowKind::Check, .id = 1213, .entry = 204, .caption = L"Avoid barriers",
                 .setting = {L"Routing", L"AvoidBarriers"}, .effects = WriteKey},
                {.kind = RowKind::Group, .id = 3140, .entry = 832, .caption = L"Profondeur de sécurité"},
                {.kind = RowKind::Check, .id = 1235, .entry = 832, .caption = L"Intégrer la profondeur de sécurité",
                 .setting = {L"Bathymetry", L"CheckDepth"}, .effects = WriteKey},
                {.kind = RowKind::Number, .id = 1705, .entry = 863, .caption = L"Profondeur de sécurité :",
                 .labelId = 3219, .setting = {L"Bathymetry", L"SafetyDepth"}, .spinIds = {2708},
                 .step = {.steps = {1}, .min = -4000, .max = 0}, .form = {.scale = -1, .suffix = L" m"},
                 // The bathymetry's safety mask lies in the chart layer.
                 .effects = WriteKey | MarkChartsChanged | RedrawMap},
            }};
}

} // namespace

// The ids come from the caller so that each page can use its own controls, while all such rows
// work on the one setting Routing/CoastsQuality.
PageRow CoastLevelRow(int field, int label, int spin)
{
    StepRule rule;
    rule.custom = [](double value, int delta, double) {
        // Asked at each click, not when the page is made, so level 5 becomes reachable as soon as
        // the imported level is there.
        const int top = RenderingCoastlines.ImportedLevel() ? 5 : 4;
        // The delta is subtracted, so a positive one goes to a lower level number: 3 with delta 1
        // gives 2, and 0 stays 0. A 5 left in the setting when only 4 is allowed comes down to 4
        // at the next click, whichever way it goes.
        return double(std::clamp(int(value) - delta, 0, top));
    };
    const DisplayForm level{.custom = [](double value) -> std::wstring {
        const int n = int(value);
        // A value that is no whole level gives an empty text instead of a wrong name: 2.5
        // truncates to 2, which differs from 2.5. The range check also keeps the entry number
        // below within the level names.
        if (n < 0 || n > 5 || double(n) != value)
            return {};
        // Levels 0 to 4 are the consecutive language entries 205 to 209; level 5 lies apart at
        // 216, hence the separate case.
        return LanguageTable.Wide(n == 5 ? 216 : 205 + n);
    }};
    return {.kind = RowKind::Number, .id = field, .entry = 203, .caption = L"Level of details of the coasts:",
            .labelId = label, .setting = {L"Routing", L"CoastsQuality"}, .spinIds = {spin}, .step = rule,
            .form = level, .fieldWidth = 62, .effects = WriteKey,  // the names of levels 0 to 4 whole
            .onChange = [](OptionsPage&, const PageRow&) {
                // Storing the setting alone doesn't reach the coastline reader, which is told its
                // resolution here. This relies on the configuration already holding the new value
                // when onChange runs.
                RoutingCoastlines.SetResolution(CurrentRoutingConfig.CoastsQuality);
            }};
}

// The parent window owns the page and deletes it. In the column starts, 4 is the sizer item of the
// period group, after the ungrouped rows, wind, sea and height; a group added before it means
// raising that number.
wxWindow* MakeRoutingConstraintsPage(wxWindow* parent)
{
    auto* page = new OptionsPage(parent, RoutingConstraintsRows());
    // The rows before any group, wind, sea state, height; period, angle,
    // obstacles, safety depth.
    ArrangeInColumns(page, {0, 4});
    // Comes after the columns are arranged, since the scrollable size is taken from the final
    // layout.
    page->FitInside();
    return page;
}
