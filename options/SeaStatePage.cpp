/*
 * Describes the sea state page as a table of rows and hands it to OptionsPage, which turns it into
 * controls. Nothing else is kept here: the rows name the settings, and the rules for the two
 * percentages come from the weather limits.
 */
#include "options/ForecastPages.h"
#include "options/OptionsPage.h"
#include "options/WeatherLimits.h"

// Each row names only the fields it sets.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace {

// The values only matter to the next routing: no redraw.
PageDescription SeaStateRows()
{
    // One form for both number rows, so that they show their unit alike.
    const DisplayForm percent{.suffix = L" %"};
    // The lambdas cut the value to an int and ignore their third argument. The Enable row names
    // the same setting as the check box, so a new number row must add its field and up-down ids to
    // those targets to follow the switch.
    return {719,
            {
                {.kind = RowKind::Check, .id = 1274, .entry = 197, .caption = L"Sea state",
                 .setting = {L"Routing", L"SeaState"}, .effects = WriteKey},
                {.kind = RowKind::Number, .id = 1819, .entry = 198, .caption = L"Up wind:", .labelId = 3305,
                 .setting = {L"Routing", L"SeaStateUp"}, .spinIds = {2794},
                 .step = {.custom = [](double v, int d, double) { return double(SeaStateUpAfterSpin(int(v), d)); }},
                 .form = percent, .effects = WriteKey},
                {.kind = RowKind::Label, .id = 3253, .entry = 199, .caption = L"(% of normal speed = lesser speed)",
                 .sameLine = true},
                {.kind = RowKind::Number, .id = 1817, .entry = 200, .caption = L"Down wind:", .labelId = 3090,
                 .setting = {L"Routing", L"SeaStateDown"}, .spinIds = {2792},
                 .step = {.custom = [](double v, int d, double) { return double(SeaStateDownAfterSpin(int(v), d)); }},
                 .form = percent, .effects = WriteKey},
                {.kind = RowKind::Label, .id = 3252, .entry = 201, .caption = L"(% of normal speed = better speed)",
                 .sameLine = true},
                {.kind = RowKind::Enable, .setting = {L"Routing", L"SeaState"}, .targets = {1819, 2794, 1817, 2792}},
            }};
}

} // namespace

wxWindow* MakeSeaStatePage(wxWindow* parent) { return new OptionsPage(parent, SeaStateRows()); }
