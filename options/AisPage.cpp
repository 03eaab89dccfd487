/*
 * Turns a table of target classes into the rows of a page: AisRows describes the controls,
 * OptionsPage creates them, and MakeAisPage then fills the one check box that has no setting
 * behind it. Rows with a setting carry their own save and redraw effects. "Show AIS" instead reads
 * and writes its state through BoatPages hooks, which may be unset and are tested before each
 * call.
 */
#include "options/AisPage.h"

#include "options/BoatPagesShell.h"
#include "options/OptionsPage.h"
#include "options/OptionsShell.h"

#include <wx/checkbox.h>

// Each row names only the fields it sets.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace {

// One class yields two rows: a check box for visibility and a colour swatch. Both keys belong to
// the AIS group; for cargo, check 1201 goes with ShowCargoTargets and swatch 1400 with
// ColorAisCargo.
struct AisClass {
    int check, entry;
    const wchar_t* caption;
    const wchar_t* showKey;
    int swatch;
    const wchar_t* colourKey;
};

// In the page's order.
constexpr AisClass Classes[] = {
    {1201, 1027, L"Cargo Vessels", L"ShowCargoTargets", 1400, L"ColorAisCargo"},
    {1208, 1028, L"Tankers", L"ShowTankerTargets", 1406, L"ColorAisTanker"},
    {1206, 1029, L"Passenger Vessels", L"ShowPassengerTargets", 1404, L"ColorAisPassenger"},
    {1203, 1030, L"High Speed Craft", L"ShowHighSpeedTargets", 1402, L"ColorAisHighSpeed"},
    {1209, 1031, L"Tugs and Special Craft", L"ShowTugsTargets", 1407, L"ColorAisTugs"},
    {1202, 1032, L"Fishing", L"ShowFishingTargets", 1401, L"ColorAisFishing"},
    {1207, 1033, L"Pleasure Craft", L"ShowPleasureTargets", 1405, L"ColorAisPleasure"},
    {1205, 1034, L"Navigation Aids", L"ShowNavigationTargets", 1403, L"ColorAisNavigationAids"},
    {1210, 1035, L"Unspecified Ships", L"ShowUnspecifiedTargets", 1408, L"ColorAisUnspecified"},
};

void ShowAisChanged(OptionsPage& page, const PageRow&)
{
    auto* show = dynamic_cast<wxCheckBox*>(page.Control(1200));
    // The cast gives null when the control is absent or of another type; then neither the state
    // nor the map is touched.
    if (!show)
        return;
    // The state is set before the redraw, so the map is drawn with the new one.
    if (BoatPages.setAisShown)
        BoatPages.setAisShown(show->GetValue());
    if (OptionsShell.redrawMainWindow)
        OptionsShell.redrawMainWindow();
}

PageDescription AisRows()
{
    // The swatch rows share this handler: it refreshes the colours of all classes at once, so it
    // needs neither the page nor the row.
    const auto recolour = [](OptionsPage&, const PageRow&) {
        if (BoatPages.refreshAisTargetColors)
            BoatPages.refreshAisTargetColors();
    };
    PageDescription page{701,
                         {
                             {.kind = RowKind::Check, .id = 1200, .entry = 671, .caption = L"Show AIS",
                              .onChange = ShowAisChanged},
                             {.kind = RowKind::Group, .id = 3112, .entry = 1025, .caption = L"Targets"},
                         }};
    for (const AisClass& c : Classes) {
        // Check and swatch are pushed in pairs, so each colour directly follows its class.
        page.rows.push_back({.kind = RowKind::Check, .id = c.check, .entry = c.entry, .caption = c.caption,
                             .setting = {L"AIS", c.showKey}, .effects = WriteKey | RedrawMap});
        page.rows.push_back({.kind = RowKind::Swatch, .id = c.swatch, .setting = {L"AIS", c.colourKey},
                             .effects = WriteKey | RedrawMap, .onChange = recolour});
    }
    page.rows.push_back({.kind = RowKind::Check, .id = 1204, .entry = 703, .caption = L"Show Names",
                         .setting = {L"AIS", L"ShowNames"}, .effects = WriteKey | RedrawMap});
    // A whole number of minutes from 1 to 60. Unlike the rows above, a change is only written and
    // asks for no redraw.
    page.rows.push_back({.kind = RowKind::Number, .id = 1700, .entry = 672,
                         .caption = L"Inactive targets disappear after:", .labelId = 3022,
                         .setting = {L"AIS", L"TimeLife"}, .spinIds = {2700},
                         .step = {.steps = {1}, .min = 1, .max = 60}, .form = {.unit = UnitText::Minutes},
                         .effects = WriteKey});
    return page;
}

} // namespace

wxWindow* MakeAisPage(wxWindow* parent)
{
    auto* page = new OptionsPage(parent, AisRows());
    // "Show AIS" is the AIS button's state, not a setting; it can change only
    // once a target came in.
    if (auto* show = dynamic_cast<wxCheckBox*>(page->Control(1200))) {
        show->SetValue(BoatPages.aisShown && BoatPages.aisShown());
        // Without the hook, or with a count of 0, the box is disabled. The count is read once,
        // while the page is built.
        show->Enable(BoatPages.aisTargetCount && BoatPages.aisTargetCount() > 0);
    }
    return page;
}
