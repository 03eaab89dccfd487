/*
 * Builds the bathymetry page in two parts: rows that OptionsPage turns into controls tied to
 * settings, and four extras added by hand below them or beside them (the safety depth box, portal
 * link, import button and their sizer). Contour rows limit each other through values read at every
 * step. The import ties the parts together: it stores the new grid's name, refills and reselects
 * the list, loads the grid and enables the safety depth controls. ChartPages hooks may be unset
 * and are tested before use.
 */
#include "options/BathymetryPage.h"

#include "core/Configuration.h"
#include "core/DataFolderFiles.h"
#include "core/Settings.h"
#include "core/TextConversions.h"
#include "core/Viewport.h"
#include "options/ChartPageHooks.h"
#include "options/OptionsPage.h"
#include "options/OptionsShell.h"
#include "options/PageColumns.h"
#include "render/Toolbar.h"
#include "shellstate/ShellState.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/hyperlink.h>
#include <wx/sizer.h>

#include <algorithm>
#include <cwctype>

// Each row names only the fields it sets.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace {

// Zero-based index into MainToolbar.Buttons.
constexpr int BathymetryButton = 19;
constexpr unsigned Change = WriteKey | MarkChartsChanged | RedrawMap;

// A contour bounded by the settings beside it: value - delta, then
// clamped to [low, high] of the moment.
StepRule Between(std::function<double()> low, std::function<double()> high)
{
    // The limits are functions, so each step uses the neighbours' current values. std::clamp
    // requires low() <= high(), which here means deep <= safety <= shallow. With a step of 1, -10
    // and delta 1 give -11, or stay at -10 if that is the low limit.
    return {.custom = [low, high](double value, int delta, double step) {
        return std::clamp(value - delta * step, low(), high());
    }};
}

PageRow DepthRow(int id, int spin, int label, int entry, const wchar_t* caption, const wchar_t* key, StepRule step)
{
    // The scale of -1 turns the stored elevation into a depth: -20 is shown as 20 m.
    return {.kind = RowKind::Number, .id = id, .entry = entry, .caption = caption, .labelId = label,
            .setting = {L"Bathymetry", key}, .spinIds = {spin}, .step = std::move(step),
            .form = {.scale = -1.0, .suffix = L" m"}, .effects = Change};
}

void SelectGrid(wxChoice* list)
{
    std::vector<std::wstring> names;
    for (unsigned i = 0; i < list->GetCount(); ++i)
        names.push_back(list->GetString(i).ToStdWstring());
    // The names are taken from the control itself, so the index found fits its items. A result of
    // -1 equals wxNOT_FOUND and clears the selection.
    list->SetSelection(FirstGridWithPrefix(names, Utf8ToWide(Settings.Bathymetry.File)));
}

} // namespace

std::vector<std::wstring> BathymetryGridNames()
{
    std::vector<std::wstring> names;
    // The folder is listed anew at each call, which is how an imported grid gets into the refilled
    // list.
    ListDtmFiles(BathyFolder, names);
    return names;
}

int FirstGridWithPrefix(const std::vector<std::wstring>& names, const std::wstring& prefix)
{
    for (std::size_t i = 0; i < names.size(); ++i) {
        // The length test keeps std::equal from reading past the end of a shorter name.
        if (names[i].size() < prefix.size())
            continue;
        // Among "Atlantic" and "Biscay_north", the prefix "bisc" gives 1. An empty prefix matches
        // the first name.
        if (std::equal(prefix.begin(), prefix.end(), names[i].begin(),
                       [](wchar_t a, wchar_t b) { return std::towlower(a) == std::towlower(b); }))
            return int(i);
    }
    return -1;
}

PageDescription BathymetryRows()
{
    // The limit functions run after this function has returned; they can hold b by reference
    // because it names data of MainViewport, not a local.
    const auto& b = MainViewport.Bathymetry;
    // The contours stay ordered: with deep -30, safety -10 and shallow -5, safety may move from
    // -30 to -5, deep from -100 to -10 and shallow from -10 to 0. SafetyDepth has fixed limits and
    // does not depend on them.
    return {711,
            {
                {.kind = RowKind::List, .id = 1501, .setting = {L"Bathymetry", L"File"}, .items = BathymetryGridNames(),
                 .byText = true, .onChange = [](OptionsPage&, const PageRow&) {
                     if (ChartPages.loadBathymetryFile)
                         ChartPages.loadBathymetryFile();
                 }},
                // Only assigned: the shut-down writes it.
                {.kind = RowKind::Check, .id = 1218, .entry = 557, .caption = L"Load at startup",
                 .setting = {L"Bathymetry", L"LoadAtStartup"}},
                {.kind = RowKind::Slider, .id = 2600, .entry = 577, .caption = L"Opacité :", .labelId = 3031,
                 .setting = {L"Bathymetry", L"Opacity"}, .effects = Change},
                {.kind = RowKind::Group, .id = 3113, .entry = 187, .caption = L"Contours"},
                DepthRow(1703, 2709, 3034, 856, L"Shallow:", L"ShallowContour",
                         Between([&b] { return double(b.SafetyContour); }, [] { return 0.0; })),
                DepthRow(1702, 2706, 3032, 857, L"Safety:", L"SafetyContour",
                         Between([&b] { return double(b.DeepContour); }, [&b] { return double(b.ShallowContour); })),
                DepthRow(1701, 2705, 3030, 858, L"Deep:", L"DeepContour",
                         Between([] { return -100.0; }, [&b] { return double(b.SafetyContour); })),
                {.kind = RowKind::Group, .id = 3033, .entry = 832, .caption = L"Safety Depth"},
                DepthRow(1704, 2707, 0, -1, L"", L"SafetyDepth", {.steps = {1}, .min = -4000, .max = 0}),
                {.kind = RowKind::Check, .id = 1234, .entry = 837,
                 .caption = L"Intégrer la profondeur de sécurité dans le routage",
                 .setting = {L"Bathymetry", L"CheckDepth"}, .effects = WriteKey},
            }};
}

wxWindow* MakeBathymetryPage(wxWindow* parent)
{
    auto* page = new OptionsPage(parent, BathymetryRows());
    auto* list = dynamic_cast<wxChoice*>(page->Control(1501));
    if (list)
        SelectGrid(list);

    auto* safety = new wxCheckBox(page, 1219, RowCaption(832, L"Show safety depth"));
    safety->SetValue(ChartPages.showSafetyDepth && ChartPages.showSafetyDepth());
    safety->Bind(wxEVT_CHECKBOX, [safety](wxCommandEvent&) {
        if (ChartPages.setShowSafetyDepth)
            ChartPages.setShowSafetyDepth(safety->GetValue());
        // Set before the redraw, so that the redraw already finds the view marked as changed.
        MainViewport.ViewChanged = true;
        if (OptionsShell.redrawMainWindow)
            OptionsShell.redrawMainWindow();
    });
    auto* link = new wxHyperlinkCtrl(page, 2900, "European Marine Observation and Data Network", EmodnetPortalAddress);
    // Handling the event without Skip() replaces the control's default of launching the browser
    // itself.
    link->Bind(wxEVT_HYPERLINK, [](wxHyperlinkEvent&) {
        if (ChartPages.openWebPage)
            ChartPages.openWebPage(EmodnetPortalAddress);
    });
    auto* import =
        new wxButton(page, 1008, RowCaption(834, L"Convert EMODnet Bathymetry file to Corvane Bathymetry file"));
    import->SetToolTip(wxString(RowCaption(910, L"")));
    import->Bind(wxEVT_BUTTON, [page, list, safety](wxCommandEvent&) {
        // The layer is switched off before the import starts; an empty name from the import leaves
        // it off.
        BathymetryShown = false;
        // The size test keeps the index valid for a toolbar with 19 buttons or fewer.
        if (MainToolbar.Buttons.size() > std::size_t(BathymetryButton))
            MainToolbar.Buttons[BathymetryButton].Checked = false;
        const std::string name = ChartPages.importBathymetryGrid ? ChartPages.importBathymetryGrid() : std::string();
        if (name.empty())
            return;
        // Must come before SelectGrid, which looks this name up in the refilled list. Selecting in
        // code sends no choice event, so the grid is loaded by an explicit call afterwards.
        Settings.Bathymetry.File = name;
        if (list) {
            list->Clear();
            for (const std::wstring& grid : BathymetryGridNames())
                list->Append(wxString(grid));
            SelectGrid(list);
        }
        // The new grid drawn, with button 19 pressed and enabled.
        if (ChartPages.loadBathymetryFile)
            ChartPages.loadBathymetryFile();
        // Control() results are tested for null. The cast gives the braced list one common element
        // type.
        for (wxWindow* w : {static_cast<wxWindow*>(safety), page->Control(1704), page->Control(2707)})
            if (w)
                w->Enable();
    });
    auto* extra = new wxBoxSizer(wxVERTICAL);
    extra->Add(safety, 0, wxALL, 6);
    extra->Add(link, 0, wxALL, 6);
    extra->Add(import, 0, wxALL, 6);
    wxSizer* root = page->GetSizer();
    root->Add(extra, 0, wxALL, 4);
    // The extras were added last, so count - 1 is their index: with 12 items it is 11. The call
    // therefore has to follow root->Add.
    ArrangeInColumns(page, {0, root->GetItemCount() - 1});
    page->Layout();
    return page;
}
