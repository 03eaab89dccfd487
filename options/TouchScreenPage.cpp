#include "options/TouchScreenPage.h"

#include "options/OptionsPage.h"
#include "options/OptionsShell.h"

// Each row names only the fields it sets.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

wxWindow* MakeTouchScreenPage(wxWindow* parent)
{
    // The bars are laid out with the size in force: the touch size counts
    // once the touch mode is next switched on.
    const auto relayout = [](OptionsPage&, const PageRow&) {
        if (OptionsShell.relayoutBars)
            OptionsShell.relayoutBars();
    };
    return new OptionsPage(
        parent, {731,
                 {
                     {.kind = RowKind::Check, .id = 1273, .entry = 1007, .caption = L"Activate the remote screen",
                      .setting = {L"TouchScreen", L"SwitchVisible"}, .effects = WriteKey | RedrawMap},
                     {.kind = RowKind::Number, .id = 1827, .entry = 697, .caption = L"Size of the buttons:",
                      .labelId = 3238, .setting = {L"TouchScreen", L"SizeButtons"}, .spinIds = {2798},
                      .step = {.steps = {1}, .min = 20, .max = 48}, .effects = WriteKey | RedrawMap,
                      .onChange = relayout},
                 }});
}
