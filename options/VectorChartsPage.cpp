/*
 * Builds the vector chart page and carries each choice into both the settings and the chart
 * library. The plain rows come from VectorChartsRows, whose onChange functions push the new value
 * into TheS52plib; the folder buttons, drop lists and object class list are made by hand in
 * MakeVectorChartsPage with their own handlers. A change ends by marking the charts or the view as
 * changed, through the row's effects, RunVectorTail or MainViewport. The controls are filled from
 * the library's current state before the handlers of the lists are bound.
 */
#include "options/VectorChartsPage.h"

#include "charts/S57Database.h"
#include "core/LanguageTable.h"
#include "core/Settings.h"
#include "core/SettingsFile.h"
#include "core/Viewport.h"
#include "dialogs/WindowTexts.h"
#include "mapview/ColourSettings.h"
#include "options/ChartRebuilds.h"
#include "options/OptionsPage.h"
#include "options/OptionsShell.h"
#include "options/PageColumns.h"
#include "render/DpiScale.h"
#include "s52/S52plib.h"
#include "shellstate/ShellState.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <cstring>

// Each row names only the fields it sets.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace {

// Ticks every class on the first click of the first header, clears them on
// the next; kept for the whole run.
bool AllClassesShown = false;
// The list's own ticks while it is filled are no clicks.
bool FillingObjectList = false;

// The language entries of the colour scheme list: its label, then day,
// dusk and night.
constexpr int kSchemeEntries[] = {1043, 1044, 1045, 1046};

// Null unless the library exists and has loaded. The page uses it to decide what to enable and
// fill, while the handlers test TheS52plib alone.
S52plib* Library() { return TheS52plib && TheS52plib->loaded ? TheS52plib.get() : nullptr; }

// A contour row: the setting, its mariner parameters, then tail (c).
PageRow ContourRow(int id, int spin, int label, int entry, const wchar_t* caption, const wchar_t* key, double min,
                   double max, std::vector<int> params)
{
    // The row's function keeps its own copy of params, since it runs long after this call has
    // returned.
    return {.kind = RowKind::Number, .id = id, .entry = entry, .caption = caption, .labelId = label,
            .setting = {L"S57", key, SettingGroup::S57}, .spinIds = {spin},
            .step = {.steps = {1}, .min = min, .max = max}, .form = {.suffix = L" m"},
            .effects = WriteKey | MarkChartsChanged | RedrawMap,
            .onChange = [params](OptionsPage&, const PageRow& row) {
                const Setting* s = RowSetting(row);
                // One setting can feed several parameters: the safety depth writes the same value
                // to 3 and 4, the shallow depth only to 5. A row without a setting writes 0.
                for (int p : params)
                    SetMarinerParam(p, s ? SettingNumber(*s) : 0.0);
                if (TheS52plib) {
                    // The parameters are set first, then synced, and the hash is renewed last so
                    // that it follows the new values.
                    TheS52plib->SyncStyleParams();
                    TheS52plib->UpdateStateHash();
                }
            }};
}

// A flag of the library mirrored from its setting, then tail (a) (the
// important-text flag also renews the hash).
PageRow LibraryFlagRow(int id, int entry, const wchar_t* caption, const wchar_t* key, bool S52plib::*flag, bool hash)
{
    // The flag is passed as a pointer to member, so one function serves each on/off switch of the
    // library. The setting is stored as a number, and anything but 0 turns the flag on.
    return {.kind = RowKind::Check, .id = id, .entry = entry, .caption = caption,
            .setting = {L"S57", key, SettingGroup::S57}, .effects = WriteKey | MarkChartsChanged | RedrawMap,
            .onChange = [flag, hash](OptionsPage&, const PageRow& row) {
                const Setting* s = RowSetting(row);
                if (!TheS52plib || !s)
                    return;
                (*TheS52plib).*flag = SettingNumber(*s) != 0.0;
                // Only the row built with hash true renews it; for the other one the row's effects
                // are all that follows.
                if (hash)
                    TheS52plib->UpdateStateHash();
            }};
}

// Adds a label and a drop list as one line of a two-column grid, so the two Add calls must stay a
// pair. The items keep the order of entries, and the handlers turn an item's index into a code or
// number by that order.
wxChoice* AddChoice(wxWindow* page, wxSizer* grid, int labelId, int labelEntry, const wchar_t* caption, int id,
                    const std::vector<int>& entries)
{
    grid->Add(new wxStaticText(page, labelId, RowCaption(labelEntry, caption)), 0, wxALIGN_CENTER_VERTICAL);
    wxArrayString items;
    for (int e : entries)
        items.Add(LanguageTable.Wide(e));
    auto* choice = new wxChoice(page, id, wxDefaultPosition, wxDefaultSize, items);
    grid->Add(choice, 0, wxALIGN_CENTER_VERTICAL);
    return choice;
}

void FillObjectList(wxListCtrl* list)
{
    // Rebuilds the list from the library's classes. CheckItem raises the same events as a click,
    // so without the flag each ticked class would run the handler's tail while the list is filled.
    FillingObjectList = true;
    list->DeleteAllItems();
    // The loaded state is not asked for here: whatever classes the library holds are listed, and
    // with no library the list stays empty.
    const S52plib* lib = TheS52plib.get();
    for (std::size_t i = 0; lib && i < lib->ObjectClassList.size(); ++i) {
        const ObjectClassEntry& e = lib->ObjectClassList[i];
        // The descriptions may be fewer than the classes. With 200 classes and 180 descriptions,
        // rows 180 to 199 show the acronym, widened character by character up to its terminating
        // zero.
        const std::wstring name = i < lib->ObjectClassDescriptions.size()
                                      ? lib->ObjectClassDescriptions[i]
                                      : std::wstring(e.acronym.data(), e.acronym.data() + std::strlen(e.acronym.data()));
        // Row i must stay class i, because the tick handlers use the row number as an index into
        // ObjectClassList.
        const long row = list->InsertItem(long(i), "");
        list->SetItem(row, 1, wxString(name));
        list->CheckItem(row, e.visibility != 0);
    }
    FillingObjectList = false;
}

} // namespace

// The result can go straight to SetSelection: -1 is wxNOT_FOUND, which leaves the drop list blank.
// With the codes R and L, the code L gives item 1.
int VectorListItem(const int* codes, int count, int code)
{
    for (int i = 0; i < count; ++i)
        if (codes[i] == code)
            return i;
    return -1;
}

PageDescription VectorChartsRows()
{
    // MakeVectorChartsPage finds the rows 1301, 1302 and 1303 by these ids to enable or clear
    // them. It skips an id it cannot find, so a changed number here must be changed there too.
    return {716,
            {
                {.kind = RowKind::Slider, .id = 2607, .entry = 577, .caption = L"Opacité :", .labelId = 3189,
                 .setting = {L"Map", L"OpacityVector"}, .effects = WriteKey | MarkChartsChanged | RedrawMap},
                {.kind = RowKind::Check, .id = 1302, .entry = 874, .caption = L"Display outlines",
                 .setting = {L"Map", L"OutlinesVector"}, .effects = WriteKey | MarkChartsChanged | RedrawMap},
                LibraryFlagRow(1301, 871, L"Important text only", L"ShowS57ImportantTextOnly",
                               &S52plib::ShowS57ImportantTextOnly, true),
                LibraryFlagRow(1303, 873, L"Reduced detail at small scale", L"UseSCAMIN", &S52plib::UseSCAMIN, false),
                {.kind = RowKind::List, .id = 1531, .entry = 919, .caption = L"Style of presentation library",
                 .labelId = 3312, .setting = {L"S57", L"StyleOfPlib", SettingGroup::S57},
                 .items = {L"IHO S-52", L"Voskhav", L"SHOM", L"IMRAY", L"NOAA", L"C-MAP", L"C-MAP X", L"NAVIONICS",
                           L"SevenCs", L"TIMEZERO", L"Corvane"},
                 .effects = WriteKey | MarkChartsChanged | RedrawMap,
                 .onChange = [](OptionsPage&, const PageRow&) {
                     // The depth style is applied before the library syncs its parameters, and
                     // this step runs even when there is no library.
                     ApplyS52DepthStyle();
                     if (TheS52plib) {
                         TheS52plib->SyncStyleParams();
                         TheS52plib->UpdateStateHash();
                     }
                 }},
                ContourRow(1862, 2810, 3314, 862, L"Shallow depth :", L"ShallowContour", 0, 10, {5}),
                ContourRow(1861, 2809, 3313, 863, L"Safety depth :", L"SafetyContour", 0, 20, {3, 4}),
                ContourRow(1859, 2807, 3310, 864, L"Deep depth :", L"DeepContour", 10, 30, {6}),
                {.kind = RowKind::Number, .id = 1860, .entry = 922, .caption = L"Details CM93:", .labelId = 3311,
                 .setting = {L"Map", L"DetailsCM93"}, .spinIds = {2808}, .step = {.steps = {1}, .min = 0, .max = 5},
                 .effects = WriteKey | MarkChartsChanged | RedrawMap,
                 .onChange = [](OptionsPage&, const PageRow&) {
                     // The setting itself is not copied into the library here; only the hash is
                     // renewed.
                     if (TheS52plib)
                         TheS52plib->UpdateStateHash();
                 }},
            }};
}

wxWindow* MakeVectorChartsPage(wxWindow* parent)
{
    auto* page = new OptionsPage(parent, VectorChartsRows());
    // Asked once, while the page is made: the enabling and filling below do not follow a library
    // that loads later.
    S52plib* lib = Library();
    wxSizer* root = page->GetSizer();
    // The folders and their chart counts.
    auto* folders = new wxFlexGridSizer(2, wxSize(6, 4));
    auto* s57 = new wxButton(page, 1038, RowCaption(841, L"Folders of S57 charts..."));
    s57->SetToolTip(wxString(LanguageTable.Wide(897)));
    auto* s57Count = new wxTextCtrl(page, 3218, "", wxDefaultPosition, PageFieldSize(page, 120), wxTE_READONLY);
    auto* cm93 = new wxButton(page, 1032, RowCaption(920, L"Folders of CM93 charts..."));
    auto* cm93Count = new wxTextCtrl(page, 3079, "", wxDefaultPosition, PageFieldSize(page, 120), wxTE_READONLY);
    folders->Add(s57, 0, wxEXPAND);
    folders->Add(s57Count, 0, wxALIGN_CENTER_VERTICAL);
    folders->Add(cm93, 0, wxEXPAND);
    folders->Add(cm93Count, 0, wxALIGN_CENTER_VERTICAL);
    // Index 0 puts the folders above the rows that the OptionsPage constructor has already laid
    // out.
    root->Insert(0, folders, 0, wxALL, 4);
    // Without a loaded library both counts stay blank when the page opens.
    if (lib) {
        SetControlText(s57Count, ChartCountText(S57ChartCount));
        SetControlText(cm93Count, ChartCountText(Settings.Map.CM93nCharts));
    }
    s57->Bind(wxEVT_BUTTON, [s57Count](wxCommandEvent&) {
        // The count is read again only when the rebuild reports success; otherwise the field keeps
        // its text.
        if (RebuildS57Charts())
            SetControlText(s57Count, ChartCountText(S57ChartCount));
    });
    cm93->Bind(wxEVT_BUTTON, [cm93Count](wxCommandEvent&) {
        if (RebuildCm93Charts())
            SetControlText(cm93Count, ChartCountText(Settings.Map.CM93nCharts));
    });

    // The S-52 drop lists.
    auto* grid = new wxFlexGridSizer(2, wxSize(6, 4));
    wxChoice* symbols = AddChoice(page, grid, 3315, 875, L"Graphics style", 1532, {882, 883});
    wxChoice* boundaries = AddChoice(page, grid, 3307, 876, L"Boundaries", 1528, {884, 885});
    wxChoice* colours = AddChoice(page, grid, 3309, 877, L"Colors", 1530, {886, 887});
    wxChoice* category = AddChoice(page, grid, 3308, 861, L"Display category", 1529, {878, 879, 880, 881});
    wxChoice* scheme = AddChoice(page, grid, wxID_ANY, kSchemeEntries[0], L"Colour scheme", 1535,
                                 {kSchemeEntries[1], kSchemeEntries[2], kSchemeEntries[3]});
    // Schemes count from 1 and items from 0: scheme 2 selects item 1. The clamp keeps a value
    // outside the three schemes on a real item, so 0 shows the first and 7 the last.
    scheme->SetSelection(std::clamp(ChartColours(), 1, 3) - 1);
    // The chosen scheme is kept for the next start.
    scheme->Bind(wxEVT_CHOICE, [scheme](wxCommandEvent&) {
        if (scheme->GetSelection() == wxNOT_FOUND)
            return;
        // The way back adds the 1 again: item 2 is stored as scheme 3. The setting is changed
        // before WriteSetting, which is given only the section and key.
        Settings.S57.ColorScheme = scheme->GetSelection() + 1;
        WriteSetting(L"S57", L"ColorScheme");
        ShowChartColours(Settings.S57.ColorScheme);
    });
    // The grid and the class list must stay the last two items of root, since ArrangeInColumns
    // starts the second column at the item count less 2. With 14 items that is index 12, this
    // grid.
    root->Add(grid, 0, wxALL, 4);

    auto* objects = new wxListCtrl(page, 2210, wxDefaultPosition, page->FromDIP(wxSize(220, 200)),
                                   wxLC_REPORT | wxLC_SINGLE_SEL);
    objects->EnableCheckBoxes(true);
    // The widths are for a scale of 1: at 1.5 the tick column is 30 pixels and the name column
    // 225.
    objects->AppendColumn("", wxLIST_FORMAT_LEFT, int(20 * DpiScale.x));
    objects->AppendColumn(wxString(LanguageTable.Wide(4)), wxLIST_FORMAT_LEFT, int(150 * DpiScale.x));
    root->Add(objects, 0, wxALL, 4);
    FillObjectList(objects);
    // The ticks can be changed only in category O; in another category the list is shown but
    // disabled.
    objects->Enable(TheS52plib && TheS52plib->DisplayCategory == 'O');

    // Some of these controls may be missing, as Control can return null, hence the test in the
    // loop. The contour rows and the CM93 details are not in the list and keep their state.
    for (wxWindow* w : {page->Control(1302), page->Control(1301), page->Control(1303),
                        static_cast<wxWindow*>(symbols), static_cast<wxWindow*>(boundaries),
                        static_cast<wxWindow*>(colours), static_cast<wxWindow*>(category),
                        static_cast<wxWindow*>(scheme)})
        if (w)
            w->Enable(lib != nullptr);
    if (lib) {
        symbols->SetSelection(VectorListItem(SymbolStyleCodes, 2, lib->SymbolStyle));
        boundaries->SetSelection(VectorListItem(BoundaryStyleCodes, 2, lib->BoundaryStyle));
        // Comparing doubles exactly works because the handler below stores just 0 or 1 in this
        // parameter; another value leaves the list blank.
        const double shades = GetMarinerParam(2);
        colours->SetSelection(shades == 0.0 ? 0 : shades == 1.0 ? 1 : wxNOT_FOUND);
        // The start-up category 1 is none of the four: it draws every
        // category, as "All" does.
        const int shown = VectorListItem(DisplayCategoryCodes, 4, lib->DisplayCategory);
        category->SetSelection(shown >= 0 ? shown : VectorListItem(DisplayCategoryCodes, 4, 'O'));
    } else {
        // With no loaded library the boxes are cleared for show only: SetValue raises no click
        // event, so the stored settings stay as they are. The drop lists for symbols, boundaries,
        // colours and category stay blank.
        for (int id : {1302, 1301, 1303})
            if (auto* box = dynamic_cast<wxCheckBox*>(page->Control(id)))
                box->SetValue(false);
    }

    // A style list: the library's style and its setting become the code
    // of the item (two items), then tail (a).
    const auto bindStyle = [](wxChoice* list, const int* codes, int32_t S52plib::*style, int& setting,
                              const wchar_t* key) {
        // The pointers and the key are copied, but setting is held by reference so that the real
        // field in Settings changes. That field must outlive the page, as must the code array;
        // both are globals here.
        list->Bind(wxEVT_CHOICE, [=, &setting](wxCommandEvent&) {
            const int item = list->GetSelection();
            // An empty selection is -1 and must not index codes. Choosing item 1 of the boundaries
            // stores the code O in the library and the setting.
            if ((item == 0 || item == 1) && TheS52plib) {
                (*TheS52plib).*style = setting = codes[item];
                WriteSetting(L"S57", key);
            }
            RunVectorTail(VectorTail::Redraw);
        });
    };
    bindStyle(symbols, SymbolStyleCodes, &S52plib::SymbolStyle, Settings.S57.SymbolStyle, L"SymbolStyle");
    bindStyle(boundaries, BoundaryStyleCodes, &S52plib::BoundaryStyle, Settings.S57.BoundaryStyle, L"BoundaryStyle");
    colours->Bind(wxEVT_CHOICE, [colours](wxCommandEvent&) {
        const int item = colours->GetSelection();
        if (item == 0 || item == 1) {
            // The item number itself is the value, both for the parameter and for TwoShades, so
            // the order of the two entries in the drop list must not change.
            SetMarinerParam(2, item);
            Settings.S57.TwoShades = item;
            WriteSetting(L"S57", L"TwoShades");
        }
        RunVectorTail(VectorTail::Hash);
    });
    category->Bind(wxEVT_CHOICE, [category, objects](wxCommandEvent&) {
        const int item = category->GetSelection();
        if (item >= 0 && item < 4 && TheS52plib) {
            // The class list is enabled from the category the library reports after the call, not
            // from the item chosen.
            TheS52plib->SetDisplayCategory(DisplayCategoryCodes[item]);
            objects->Enable(TheS52plib->DisplayCategory == 'O');
            Settings.S57.DisplayCategory = DisplayCategoryCodes[item];
            WriteSetting(L"S57", L"DisplayCategory");
        }
        // The view is marked even when nothing was stored. In live mode no redraw is asked for
        // here.
        MainViewport.ViewChanged = true;
        if (!LiveMode && OptionsShell.redrawMainWindow)
            OptionsShell.redrawMainWindow();
    });

    const auto setVisibility = [](long row, bool shown) {
        // The row is checked against the current size, so an event for a row beyond the classes
        // changes nothing.
        if (!FillingObjectList && TheS52plib && row >= 0 && std::size_t(row) < TheS52plib->ObjectClassList.size())
            TheS52plib->ObjectClassList[std::size_t(row)].visibility = shown ? 1 : 0;
    };
    objects->Bind(wxEVT_LIST_ITEM_CHECKED, [setVisibility](wxListEvent& e) {
        if (FillingObjectList)
            return;
        setVisibility(e.GetIndex(), true);
        RunVectorTail(VectorTail::Hash);
    });
    objects->Bind(wxEVT_LIST_ITEM_UNCHECKED, [setVisibility](wxListEvent& e) {
        if (FillingObjectList)
            return;
        setVisibility(e.GetIndex(), false);
        RunVectorTail(VectorTail::Hash);
    });
    // Only the tick column's header switches the classes; a click on the name column is ignored.
    objects->Bind(wxEVT_LIST_COL_CLICK, [objects](wxListEvent& e) {
        if (e.GetColumn() != 0)
            return;
        AllClassesShown = !AllClassesShown;
        // The library is changed first and the list rebuilt from it, so the ticks show what the
        // library holds. The hash tail then runs once for the whole switch, not once per class.
        if (TheS52plib)
            for (ObjectClassEntry& c : TheS52plib->ObjectClassList)
                c.visibility = AllClassesShown ? 1 : 0;
        // Freezing holds back painting while the rows are removed and added again.
        objects->Freeze();
        FillObjectList(objects);
        objects->Thaw();
        RunVectorTail(VectorTail::Hash);
    });
    // The folders over the rows; the S-52 lists over the object classes.
    ArrangeInColumns(page, {0, root->GetItemCount() - 2});
    page->Layout();
    return page;
}
