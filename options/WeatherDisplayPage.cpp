/*
 * Builds the page for wind, current and grib display, and adds the button for the weather account.
 * The rows write their settings through their effects; the account button is made by hand and
 * moved beside the wind group once the rows are laid out. When the account dialog returns,
 * ProviderAfterAccountDialog makes the provider setting agree with GribAccountValidity.
 */
#include "options/WeatherDisplayPage.h"

#include "core/LanguageTable.h"
#include "core/Settings.h"
#include "core/SettingsFile.h"
#include "dialogs/GribDialogs.h"
#include "downloads/GribAccount.h"
#include "options/OptionsPage.h"
#include "options/OptionsShell.h"
#include "options/PageColumns.h"

#include <wx/button.h>
#include <wx/sizer.h>

// Each row names only the fields it sets.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace {

PageDescription WeatherDisplayRows()
{
    const DisplayForm percent{.suffix = L" %"};
    // The number is cut to a whole and followed by one of two words: 1 takes entry 331, while 2
    // and above take 332.
    const DisplayForm days{.custom = [](double value) {
        return std::to_wstring(int(value)) + L" " + LanguageTable.Wide(value < 2 ? 331 : 332);
    }};
    // The same message follows either choice of atlas; without a showMessage function the choice
    // is still made, silently.
    const auto atlasMessage = [](OptionsPage&, const PageRow&) {
        if (OptionsShell.showMessage)
            OptionsShell.showMessage(L"Corvane", LanguageTable.Wide(926), 1);
    };
    // The last row ties the day count to the "Delete old gribs" box. Its targets name both the
    // field 1735 and its spin 2739, so a new id for either must be changed in both places.
    return {727,
            {
                {.kind = RowKind::Group, .id = 3133, .entry = 100, .caption = L"Wind"},
                {.kind = RowKind::Number, .id = 1883, .entry = 522, .caption = L"Defaut intensity:", .labelId = 3320,
                 .setting = {L"Winds", L"DefaultIntensity"}, .spinIds = {2821},
                 .step = {.steps = {5}, .min = 80, .max = 120}, .form = percent, .effects = WriteKey},
                {.kind = RowKind::Check, .id = 1247, .entry = 105, .caption = L"One color per knot on interpolated map",
                 .setting = {L"Winds", L"OneColorPerKnot"}, .effects = WriteKey | RedrawMap},
                {.kind = RowKind::Check, .id = 1317, .entry = 103, .caption = L"Show wind barbs",
                 .setting = {L"Winds", L"ShowWindBarbs"}, .effects = WriteKey | RedrawMap},
                {.kind = RowKind::Check, .id = 1211, .entry = 104, .caption = L"Center arrows",
                 .setting = {L"Winds", L"ArrowCentered"}, .effects = WriteKey | RedrawMap},
                {.kind = RowKind::Group, .id = 3132, .entry = 436, .caption = L"Current"},
                {.kind = RowKind::Number, .id = 1731, .entry = 522, .caption = L"Defaut intensity:", .labelId = 3085,
                 .setting = {L"Currents", L"DefaultIntensity"}, .spinIds = {2735},
                 .step = {.steps = {5}, .min = 80, .max = 200}, .form = percent, .effects = WriteKey},
                {.kind = RowKind::Check, .id = 1230, .entry = 623, .caption = L"Density of arrows is variable",
                 .setting = {L"Currents", L"DensityArrows"}, .effects = WriteKey | RedrawMap},
                {.kind = RowKind::Radio, .id = 2500, .setting = {L"Currents", L"AtlasType"},
                 .itemEntries = {1036, 1037}, .itemIds = {2500, 2501}, .effects = WriteKey, .onChange = atlasMessage},
                {.kind = RowKind::Slider, .id = 2608, .entry = 577, .caption = L"Opacity:", .labelId = 3190,
                 .setting = {L"Map", L"OpacityWeather"}, .effects = WriteKey | RedrawMap},
                {.kind = RowKind::Check, .id = 1231, .entry = 757, .caption = L"Display Gribs after selection",
                 .setting = {L"Gribs", L"DisplayAfterSelection"}, .effects = WriteKey},
                {.kind = RowKind::Check, .id = 1229, .entry = 580, .caption = L"Delete old gribs",
                 .setting = {L"Gribs", L"DeleteOldGribs"}, .effects = WriteKey},
                {.kind = RowKind::Number, .id = 1735, .setting = {L"Gribs", L"NbOfDays"}, .spinIds = {2739},
                 .step = {.steps = {1}, .min = 1, .max = 180}, .form = days, .effects = WriteKey},
                {.kind = RowKind::Enable, .setting = {L"Gribs", L"DeleteOldGribs"}, .targets = {1735, 2739}},
            }};
}

} // namespace

// Provider becomes 1 when the validity is anything but -1, and 0 when it is -1. With validity 3
// and provider 0, it turns to 1 and is written; with validity -1 and provider 1, it goes back to
// 0.
void ProviderAfterAccountDialog()
{
    // Nothing is written when the account is there and the provider is already 1.
    if (GribAccountValidity != -1 && Settings.GreatCircle.Provider == 1)
        return;
    Settings.GreatCircle.Provider = GribAccountValidity != -1 ? 1 : 0;
    WriteSetting(L"GreatCircle", L"Provider");
}

wxWindow* MakeWeatherDisplayPage(wxWindow* parent)
{
    auto* page = new OptionsPage(parent, WeatherDisplayRows());
    // An empty language entry falls back to the fixed caption, so the button has a text either
    // way.
    const std::wstring caption = LanguageTable.Wide(761);
    // Alt and the caption's first letter press it.
    auto* account =
        new wxButton(page, 1075, "&" + (caption.empty() ? wxString("Compte Great-Circle") : wxString(caption)));
    account->Bind(wxEVT_BUTTON, [](wxCommandEvent&) {
        // The provider is settled after the dialog call, because the dialog may change the
        // validity. With no owner function the dialog gets a null parent.
        RunWeatherAccountDialog(OptionsShell.owner ? OptionsShell.owner() : nullptr);
        ProviderAfterAccountDialog();
    });
    // The button beside the wind group: below the current group it would
    // leave the dialog's page area.
    wxSizer* root = page->GetSizer();
    // The id is that of the Wind group row in WeatherDisplayRows. If the group is not found, the
    // layout is left alone.
    wxSizer* wind = GroupSizer(page, 3133);
    wxSizerItem* item = root && wind ? root->GetItem(wind) : nullptr;
    if (item) {
        // Both values are read before Detach, which deletes the sizer item that holds them.
        const int flag = item->GetFlag(), border = item->GetBorder();
        std::size_t at = 0;
        // The loop has no end test of its own: it stops because item was just found directly in
        // root.
        while (root->GetItem(at) != item)
            ++at;
        // Detach takes the group out without destroying it, so it can be added to the new row.
        root->Detach(wind);
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        // The group keeps its old flag and border inside the row, so the row itself goes in with
        // none; otherwise the border would count twice. It takes the group's old index, which
        // keeps the order of the page.
        row->Add(wind, 0, flag, border);
        row->Add(account, 0, wxALL, 8);
        root->Insert(at, row, 0, 0);
    }
    // The row can be wider or taller than the group was, so the page's inner size is worked out
    // again.
    page->FitInside();
    return page;
}
