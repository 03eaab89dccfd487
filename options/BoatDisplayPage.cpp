/*
 * Describes the whole boat display page as data: shared formats, step rules and effect sets are
 * defined once, then combined row by row, and OptionsPage does the rest. No row has a change
 * handler; what happens after a change follows from its effects alone. MetreStep supplies the
 * arithmetic for the lengths and offsets in metres, which a plain step with limits does not cover.
 */
#include "options/BoatDisplayPage.h"

#include "options/BoatPageRules.h"
#include "options/OptionsPage.h"

#include <cmath>

// Each row names only the fields it sets.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace {

// Metres step by 1 (inner) or 0.1 in single precision.
double MetreStep(double value, int delta, double step, bool atLeastOne)
{
    // A positive delta lowers the value. From 12 with delta -1 and step 0.1 the result is 12.1 to
    // float precision; from 1.5 with delta 1 and step 1 it is 0.5, which the lower limit below
    // raises to 1.
    float v = float(value) - float(delta) * float(step);
    // Needed as a separate test because a NaN compares false with 1 and would pass the limit
    // below. Infinite and NaN results become 1 m in both variants, even where no lower limit
    // applies.
    if (!std::isfinite(v))
        v = 1.0f;
    if (atLeastOne && v < 1.0f)
        v = 1.0f;
    // Widened back to double, the value keeps its float rounding (12.1 becomes about 12.1000004),
    // which the one-decimal display hides.
    return v;
}

// The local formats and rules are copied into the rows, so the description stays valid after this
// returns.
PageDescription BoatDisplayRows()
{
    const DisplayForm percent{.suffix = L" %"};
    // One decimal matches the finer step of 0.1; with whole metres shown, a fine step would often
    // seem to do nothing.
    const DisplayForm metres{.decimals = 1, .suffix = L" m"};
    const DisplayForm minutes{.unit = UnitText::Minutes};
    // The custom text takes a whole number, so the cast drops any fraction. The ladder of the row
    // that uses it holds whole values from 1 to 3600.
    const DisplayForm trace{.custom = [](double v) { return TraceTimestepText(int(v)); }};
    // Shared by the five hull widths, given at 0, 25, 50, 75 and 100% of the length. Each is a
    // percentage in steps of 1, so a pointed end is 0.
    const StepRule width{.steps = {1}, .min = 0, .max = 100};
    // Used for both "if scale is under" rows. The minimum equals the step, so stepping down from
    // 2000 gives 1000 and stays there; no maximum is set here.
    const StepRule scaleLimit{.steps = {1000}, .min = 1000};
    // Two steps go with the two spin ids that the rows using this rule list. The limits lie in
    // MetreStep, which the custom function calls with its lower limit switched on: length, width
    // and the GPS distance from the bow stay at 1 m or more.
    const StepRule atLeastOne{.steps = {1, 0.1},
                              .custom = [](double v, int d, double s) { return MetreStep(v, d, s, true); }};
    // The offset from midship may be zero or negative, so it has no lower limit: 0.5 with delta 1
    // and step 1 gives -0.5.
    const StepRule free{.steps = {1, 0.1}, .custom = [](double v, int d, double s) { return MetreStep(v, d, s, false); }};
    const unsigned draw = WriteKey | RedrawMap;
    // For the nine rows that change the hull's shape or the GPS position in it: length, width, the
    // five partial widths and the two offsets. A new row of this kind needs RebuildHull too; draw
    // alone only writes the key and redraws the map.
    const unsigned hull = WriteKey | RebuildHull | RedrawMap;
    // The four swatches use SaveColours in place of WriteKey; the other rows with a setting write
    // their key.
    const unsigned colour = SaveColours | RedrawMap;
    // Ladder rows move along a list of uneven values instead of by a fixed step: the arrow length
    // goes from 5 to 10 and from 30 to 60 minutes. The distance unit is a list without byText, so
    // the order of its items matters: inserting one before "km" would shift the positions of those
    // after it.
    return {704,
            {
                {.kind = RowKind::Check, .id = 1281, .entry = 116, .caption = L"Show the boat",
                 .setting = {L"BoatData", L"ShowBoat"}, .effects = draw},
                {.kind = RowKind::Swatch, .id = 1410, .entry = 440, .caption = L"Color of the boat:", .labelId = 3082,
                 .setting = {L"BoatData", L"ColorBoat"}, .effects = colour},
                {.kind = RowKind::Swatch, .id = 1412, .caption = L"HDG", .labelId = 3084,
                 .setting = {L"BoatData", L"ColorHdg"}, .effects = colour},
                {.kind = RowKind::Swatch, .id = 1411, .caption = L"COG", .labelId = 3083,
                 .setting = {L"BoatData", L"ColorCog"}, .effects = colour},
                {.kind = RowKind::Number, .id = 1716, .entry = 673, .caption = L"Length of arrows:", .labelId = 3042,
                 .setting = {L"BoatData", L"LengthArrow"}, .spinIds = {2719},
                 .step = {.kind = StepKind::Ladder, .ladder = {1, 2, 3, 4, 5, 10, 15, 30, 60, 90, 120}},
                 .form = minutes, .effects = draw},
                {.kind = RowKind::Check, .id = 1223, .entry = 660,
                 .caption = L"Show the graduation of the COG/SOG vector", .setting = {L"BoatData", L"Graduation"},
                 .effects = draw},
                {.kind = RowKind::Group, .id = 3149, .caption = L"Trace"},
                {.kind = RowKind::Number, .id = 1719, .entry = 893, .caption = L"Pas de temps :", .labelId = 3045,
                 .setting = {L"BoatData", L"TraceTimestep"}, .spinIds = {2722},
                 .step = {.kind = StepKind::Ladder, .ladder = {1, 5, 10, 30, 60, 300, 600, 1800, 3600}},
                 .form = trace, .effects = draw},
                {.kind = RowKind::Swatch, .id = 1413, .setting = {L"BoatData", L"ColorTrace"}, .effects = colour},
                {.kind = RowKind::Number, .id = 1848, .setting = {L"BoatData", L"ThicknessTrace"}, .spinIds = {2805},
                 .step = {.steps = {1}, .min = 1, .max = 10}, .effects = draw},
                {.kind = RowKind::Group, .id = 3118, .entry = 911, .caption = L"Circles"},
                {.kind = RowKind::Check, .id = 1222, .entry = 912, .caption = L"Show circles",
                 .setting = {L"BoatData", L"ShowCircles"}, .effects = draw},
                {.kind = RowKind::Number, .id = 1707, .entry = 828, .caption = L"if scale is under:", .labelId = 3036,
                 .setting = {L"BoatData", L"CirclesIfScale"}, .spinIds = {2711}, .step = scaleLimit, .effects = draw},
                {.kind = RowKind::Number, .id = 1717, .entry = 913, .caption = L"Number of circles:", .labelId = 3043,
                 .setting = {L"BoatData", L"NumberOfCircles"}, .spinIds = {2720},
                 .step = {.steps = {1}, .min = 1, .max = 10}, .effects = draw},
                {.kind = RowKind::Number, .id = 1712, .entry = 915, .caption = L"Distance between circles:",
                 .labelId = 3038, .setting = {L"BoatData", L"DistBetweenCircles"}, .spinIds = {2712},
                 .step = {.steps = {1}, .min = 1, .max = 1000}, .effects = draw},
                {.kind = RowKind::List, .id = 1503, .entry = 914, .caption = L"Distance unit:", .labelId = 3037,
                 .setting = {L"BoatData", L"Unit"}, .items = {L"m", L"km", L"NM"}, .effects = draw},
                {.kind = RowKind::Group, .id = 3119, .entry = 898, .caption = L"Dimensions"},
                {.kind = RowKind::Check, .id = 1221, .entry = 899, .caption = L"Real dimensions",
                 .setting = {L"BoatData", L"UseRealDimensions"}, .effects = draw},
                {.kind = RowKind::Number, .id = 1718, .entry = 909, .caption = L"if scale is under:", .labelId = 3044,
                 .setting = {L"BoatData", L"RealIfScale"}, .spinIds = {2721}, .step = scaleLimit, .effects = draw},
                {.kind = RowKind::Number, .id = 1715, .entry = 900, .caption = L"Longueur : ", .labelId = 3041,
                 .setting = {L"BoatData", L"Length"}, .spinIds = {2717, 2718}, .step = atLeastOne, .form = metres,
                 .effects = hull},
                {.kind = RowKind::Number, .id = 1720, .entry = 901, .caption = L"Largeur : ", .labelId = 3046,
                 .setting = {L"BoatData", L"Width"}, .spinIds = {2724, 2726}, .step = atLeastOne, .form = metres,
                 .effects = hull},
                {.kind = RowKind::Number, .id = 1721, .entry = 902, .caption = L"Width at 0% of length :",
                 .labelId = 3047, .setting = {L"BoatData", L"Width0"}, .spinIds = {2723}, .step = width,
                 .form = percent, .effects = hull},
                {.kind = RowKind::Number, .id = 1723, .entry = 903, .caption = L"Width at 25% of length :",
                 .labelId = 3049, .setting = {L"BoatData", L"Width25"}, .spinIds = {2727}, .step = width,
                 .form = percent, .effects = hull},
                {.kind = RowKind::Number, .id = 1724, .entry = 904, .caption = L"Width at 50% of length :",
                 .labelId = 3050, .setting = {L"BoatData", L"Width50"}, .spinIds = {2728}, .step = width,
                 .form = percent, .effects = hull},
                {.kind = RowKind::Number, .id = 1725, .entry = 905, .caption = L"Width at 75% of length :",
                 .labelId = 3051, .setting = {L"BoatData", L"Width75"}, .spinIds = {2729}, .step = width,
                 .form = percent, .effects = hull},
                {.kind = RowKind::Number, .id = 1722, .entry = 906, .caption = L"Width at 100% of length :",
                 .labelId = 3048, .setting = {L"BoatData", L"Width100"}, .spinIds = {2725}, .step = width,
                 .form = percent, .effects = hull},
                {.kind = RowKind::Number, .id = 1713, .entry = 907, .caption = L"GPS offset from bow: ",
                 .labelId = 3039, .setting = {L"BoatData", L"GPSFromBow"}, .spinIds = {2713, 2714},
                 .step = atLeastOne, .form = metres, .effects = hull},
                {.kind = RowKind::Number, .id = 1714, .entry = 908, .caption = L"GPS offset from midship:",
                 .labelId = 3040, .setting = {L"BoatData", L"GPSFromMidship"}, .spinIds = {2715, 2716},
                 .step = free, .form = metres, .effects = hull},
            }};
}

} // namespace

// Nothing is filled in by hand afterwards, as every row other than a group heading is bound to a
// setting. As a child window, the page is destroyed with its parent.
wxWindow* MakeBoatDisplayPage(wxWindow* parent) { return new OptionsPage(parent, BoatDisplayRows()); }
