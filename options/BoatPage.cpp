/*
 * Builds the boat page and carries out what its controls start: choosing a polar, sail set or boat
 * configuration, and opening their editors. MakeBoatPage lists the files, BoatRows ties settings
 * to handlers, and a handler runs when its setting already holds the new choice, so the names last
 * accepted are kept aside to undo a refused one. Settings of the Boat group are saved together by
 * WriteBoatSettings instead of key by key. Two of the editors run only after the options dialog
 * has closed and ask for it to be reopened.
 */
#include "options/BoatPage.h"

#include "core/Configuration.h"
#include "core/DataFolderFiles.h"
#include "core/LanguageTable.h"
#include "core/RoutingConfig.h"
#include "core/Settings.h"
#include "core/SettingsFile.h"
#include "core/TextConversions.h"
#include "options/BoatPageRules.h"
#include "options/BoatPagesShell.h"
#include "options/OptionsPage.h"
#include "options/OptionsShell.h"
#include "options/OptionsState.h"
#include "options/RunOptionsDialog.h"
#include "shellstate/ShellState.h"

#include <wx/choice.h>

#include <algorithm>
#include <memory>

// Each row names only the fields it sets.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace {

// Short name for the group that the boat's own rows and FindSetting calls must give.
constexpr SettingGroup Boat = SettingGroup::Boat;

void StatusBar()
{
    if (OptionsShell.updateStatusBar)
        OptionsShell.updateStatusBar();
}

void Redraw()
{
    if (OptionsShell.redrawMainWindow)
        OptionsShell.redrawMainWindow();
}

// Adapts WriteBoatSettings to the signature of a row handler. It serves the Boat rows that need
// nothing beyond saving.
void WriteBoat(OptionsPage&, const PageRow&) { WriteBoatSettings(); }

std::vector<std::wstring> BoatComments()
{
    // Position k belongs to boat k, so the list's index can serve directly as Routing/Number.
    return {BoatComment[0], BoatComment[1], BoatComment[2], BoatComment[3]};
}

void SelectFirstBeginningWith(wxChoice* list, const std::wstring& name)
{
    if (!list)
        return;
    std::vector<std::wstring> items;
    for (unsigned i = 0; i < list->GetCount(); ++i)
        items.push_back(list->GetString(i).ToStdWstring());
    // An empty name clears the selection without any search.
    list->SetSelection(name.empty() ? wxNOT_FOUND : FirstItemBeginningWith(items, name));
}

// The polar, sails and configuration lists, the hand-overs. A polar file
// that cannot be used is refused with its message, and the list shows the
// polar the boat keeps.
void PolarChosen(OptionsPage& page, const PageRow&, const std::string& kept)
{
    // The hook answers with a message, where an empty one means success. Without a hook the choice
    // is accepted as it is.
    if (BoatPages.loadPolar) {
        const std::wstring problem = BoatPages.loadPolar(Utf8ToWide(CurrentRoutingConfig.Polar));
        if (!problem.empty()) {
            // The name goes back before ShowSetting, which shows the setting's current value in
            // the list; the other way round, the refused polar would stay visible.
            CurrentRoutingConfig.Polar = kept;
            if (const Setting* s = FindSetting(L"Routing", L"Polar"))
                page.ShowSetting(*s);
            if (OptionsShell.showMessage)
                OptionsShell.showMessage(L"Corvane", problem, 0);
            // Leaves before the status bar and map updates, since the boat still has its former
            // polar.
            return;
        }
    }
    // The new polar may have switched the spline off.
    if (const Setting* s = FindSetting(L"Boat", L"SplineInterpolation", Boat))
        page.ShowSetting(*s);
    StatusBar();
    if (PolarViewMode)
        Redraw();
}

void BoatChosen(OptionsPage& page, const PageRow&)
{
    // The order matters: the boat is marked first, its settings are read next, and ShowAll comes
    // last because it copies those settings into the controls. The second status bar update picks
    // up the values just read.
    if (BoatPages.markSelectedBoat)
        BoatPages.markSelectedBoat();
    StatusBar();
    Redraw();
    ReadBoatSettings();
    StatusBar();
    page.ShowAll();
}

void SplineChanged(OptionsPage& page, const PageRow&)
{
    // Recomputing comes before both writes and before the box is shown again, so file and box take
    // the value that holds after it.
    if (BoatPages.recomputePolar)
        BoatPages.recomputePolar();
    WriteSetting(L"Boat", L"SplineInterpolation");
    WriteBoatSettings();
    if (const Setting* s = FindSetting(L"Boat", L"SplineInterpolation", Boat))
        page.ShowSetting(*s);
}

void EditConfigurations(OptionsPage& page, const PageRow&)
{
    // The code below relies on this call returning only when the dialog is done, as it then
    // rereads the comments.
    if (BoatPages.openDialog)
        BoatPages.openDialog(603);
    StatusBar();
    if (auto* list = dynamic_cast<wxChoice*>(page.Control(1505))) {
        list->Clear();
        for (const std::wstring& c : BoatComments())
            list->Append(c);
        // Clear() dropped the selection, so it is restored from the setting. A number outside 0 to
        // 3 selects nothing.
        list->SetSelection(Settings.Routing.Number >= 0 && Settings.Routing.Number < 4 ? Settings.Routing.Number
                                                                                       : wxNOT_FOUND);
        // Sized again for the new names, which would show cut otherwise.
        list->InvalidateBestSize();
        list->SetMinSize(list->GetBestSize());
        page.Layout();
    }
    page.Refresh();
    // All four comments are written, whether changed or not, except for a boat whose file has no
    // path.
    for (int k = 0; k < 4; ++k)
        if (!BoatIni[k].Path().empty())
            BoatIni[k].WriteString(L"Boat", L"Comment", BoatComment[k]);
}

void EditPolar(OptionsPage&, const PageRow&)
{
    // The boat's polar over the window while its editor is open (cleared
    // when the editor closes), not the sail-set view.
    PolarDiagramShown = true;
    // The dialog is ended first and the editor queued to run after it, so the two are not open
    // together. ReopenOptions asks for the options to return afterwards.
    EndOptionsDialog(wxID_OK);
    ReopenOptions = true;
    Redraw();
    // The function captures nothing, because the page may no longer exist when it runs.
    RunAfterOptionsDialog([] {
        if (BoatPages.openDialog)
            BoatPages.openDialog(619);
    });
}

void EditSails(OptionsPage&, const PageRow&)
{
    // Tested before the dialog is ended; otherwise the button would close the options with no view
    // to show.
    if (!BoatPages.showSailSetView)
        return;  // no sail-set view in the program
    EndOptionsDialog(wxID_OK);
    // A flag of its own, separate from the ReopenOptions of the polar editor.
    ReopenOptionsAfterSails = true;
    RunAfterOptionsDialog([] {
        if (BoatPages.showSailSetView)
            BoatPages.showSailSetView();
        Redraw();
    });
}

PageDescription BoatRows(const std::vector<std::wstring>& polars, const std::vector<std::wstring>& sails,
                         std::shared_ptr<std::string> sailName)
{
    const DisplayForm percent{.suffix = L" %"};
    const DisplayForm degrees{.suffix = L" \u00b0"};
    const DisplayForm knots{.decimals = 1, .suffix = L" kt"};
    const DisplayForm litres{.decimals = 1, .suffix = L" L/h"};
    const DisplayForm seconds{.unit = UnitText::Seconds};
    // Day and night effectiveness share this range, 10 to 200%, so a boat can be set faster than
    // its polar.
    const StepRule power{.steps = {1}, .min = 10, .max = 200};
    const StepRule angle{.steps = {1}, .min = 0, .max = 15};
    // Steps of 0.1 from 0 up to the given maximum: 50 for the two speeds in knots, 500 for the
    // consumption in litres per hour.
    const auto engine = [](double max) { return StepRule{.steps = {0.1}, .min = 0, .max = max}; };
    // The day value also updates the status bar, which the night value does not.
    const auto powerStep = [](OptionsPage& page, const PageRow& row) {
        WriteBoat(page, row);
        StatusBar();
    };
    // A set that cannot be read stays current, but the setting keeps its name.
    const auto sailsChosen = [sailName](OptionsPage& page, const PageRow&) {
        // A reference to the setting itself, so assigning to it further down changes the
        // configuration.
        std::string& name = CurrentRoutingConfig.SetOfSails;
        if (name.empty()) {
            if (BoatPages.emptySailSet)
                BoatPages.emptySailSet();
            WriteSetting(L"Routing", L"SetOfSails");
            *sailName = name;
            return;
        }
        // A missing hook counts as a failure here, unlike for polars: the name is put back and the
        // message shown.
        if (BoatPages.loadSailSet && BoatPages.loadSailSet(Utf8ToWide(name))) {
            *sailName = name;
            return;
        }
        name = *sailName;
        if (OptionsShell.showMessage)
            OptionsShell.showMessage(L"Corvane", LanguageTable.Wide(988), 0);
        (void)page;
    };
    // The last accepted polar lives behind a shared_ptr because a lambda's captures are const when
    // it runs and the handler may be copied; all copies then see one string. With A kept and B
    // refused, PolarChosen restores A and the string stays A; if B loads, it becomes B.
    const auto polarChosen = [polarName = std::make_shared<std::string>(CurrentRoutingConfig.Polar)](
                                 OptionsPage& page, const PageRow& row) {
        PolarChosen(page, row, *polarName);
        *polarName = CurrentRoutingConfig.Polar;
    };
    // One item stands in front of the files, so file i is at index i + 1.
    std::vector<std::wstring> sailItems{L""};
    sailItems.insert(sailItems.end(), sails.begin(), sails.end());
    // Polar and sail lists store the chosen text, the configuration list its index. The Enable
    // rows at the end make controls follow a check box, and their targets name both the field and
    // its spin button: Night governs 1794 and 2769. A field added under one of these boxes needs
    // both ids there, or it stays usable with the box off.
    return {702,
            {
                {.kind = RowKind::List, .id = 1520, .setting = {L"Routing", L"Polar"}, .items = polars,
                 .byText = true, .onChange = polarChosen},
                {.kind = RowKind::Button, .id = 1029, .entry = 174, .caption = L"Edit", .onChange = EditPolar},
                {.kind = RowKind::Check, .id = 1239, .entry = 302, .caption = L"Interpolation bicubique",
                 .setting = {L"Boat", L"SplineInterpolation", Boat}, .onChange = SplineChanged},
                {.kind = RowKind::Group, .id = 3114, .entry = 808, .caption = L"Configuration"},
                {.kind = RowKind::List, .id = 1505, .setting = {L"Routing", L"Number"}, .items = BoatComments(),
                 .effects = WriteKey, .onChange = BoatChosen},
                {.kind = RowKind::Button, .id = 1028, .entry = 174, .caption = L"Edit",
                 .onChange = EditConfigurations},
                {.kind = RowKind::Check, .id = 1224, .entry = 567, .caption = L"Selector of boats",
                 .setting = {L"Routing", L"Selector"}, .effects = WriteKey | RedrawMap},
                {.kind = RowKind::Group, .id = 3115, .entry = 700, .caption = L"Performance"},
                {.kind = RowKind::Number, .id = 1793, .entry = 175, .caption = L"Effectiveness:", .labelId = 3093,
                 .setting = {L"Boat", L"Power", Boat}, .spinIds = {2768}, .step = power, .form = percent,
                 .onChange = powerStep},
                {.kind = RowKind::Check, .id = 1243, .entry = 176, .caption = L"Night effectiveness:",
                 .setting = {L"Boat", L"Night", Boat}, .onChange = WriteBoat},
                {.kind = RowKind::Number, .id = 1794, .setting = {L"Boat", L"PowerNight", Boat}, .spinIds = {2769},
                 .step = power, .form = percent, .onChange = WriteBoat},
                {.kind = RowKind::Check, .id = 1228, .entry = 626, .caption = L"Degradation VMG Upwind",
                 .setting = {L"Boat", L"DegradationVMGUp", Boat}, .onChange = WriteBoat},
                {.kind = RowKind::Number, .id = 1734, .setting = {L"Boat", L"AngleDegradationVMGUp", Boat},
                 .spinIds = {2738}, .step = angle, .form = degrees, .onChange = WriteBoat},
                {.kind = RowKind::Check, .id = 1227, .entry = 663, .caption = L"Degradation VMG Downwind",
                 .setting = {L"Boat", L"DegradationVMGDn", Boat}, .onChange = WriteBoat},
                {.kind = RowKind::Number, .id = 1733, .setting = {L"Boat", L"AngleDegradationVMGDn", Boat},
                 .spinIds = {2737}, .step = angle, .form = degrees, .onChange = WriteBoat},
                {.kind = RowKind::Group, .id = 3120, .entry = 387, .caption = L"Engine"},
                {.kind = RowKind::Check, .id = 1236, .entry = 182,
                 .caption = L"Engine when boat speed (BSP) is lower than:", .setting = {L"Boat", L"Engine", Boat},
                 .onChange = WriteBoat},
                {.kind = RowKind::Number, .id = 1738, .setting = {L"Boat", L"LowSpeed", Boat}, .spinIds = {2742},
                 .step = engine(50), .form = knots, .onChange = WriteBoat},
                {.kind = RowKind::Number, .id = 1836, .entry = 184, .caption = L"Speed with engine:", .labelId = 3249,
                 .setting = {L"Boat", L"EngineSpeed", Boat}, .spinIds = {2799}, .step = engine(50), .form = knots,
                 .onChange = WriteBoat},
                {.kind = RowKind::Number, .id = 1730, .entry = 185, .caption = L"Fuel consumption:", .labelId = 3100,
                 .setting = {L"Boat", L"EngineConsumption", Boat}, .spinIds = {2734}, .step = engine(500),
                 .form = litres, .onChange = WriteBoat},
                {.kind = RowKind::Group, .id = 3146, .entry = 177, .caption = L"Tack"},
                {.kind = RowKind::Number, .id = 1846, .entry = 178, .caption = L"Loss of speed:", .labelId = 3248,
                 .setting = {L"Boat", L"TackLossSpeed", Boat}, .spinIds = {2802},
                 .step = {.steps = {10}, .min = 10, .max = 90}, .form = percent, .onChange = WriteBoat},
                {.kind = RowKind::Number, .id = 1845, .entry = 180, .caption = L"Duration:", .labelId = 3092,
                 .setting = {L"Boat", L"TackDuration", Boat}, .spinIds = {2801},
                 .step = {.steps = {5}, .min = 5, .max = 600}, .form = seconds, .onChange = WriteBoat},
                {.kind = RowKind::Group, .id = 3141, .entry = 794, .caption = L"Set of Sails"},
                {.kind = RowKind::List, .id = 1522, .setting = {L"Routing", L"SetOfSails"}, .items = sailItems,
                 .byText = true, .onChange = sailsChosen},
                {.kind = RowKind::Button, .id = 1030, .entry = 174, .caption = L"Edit", .onChange = EditSails},
                {.kind = RowKind::Enable, .setting = {L"Boat", L"Night", Boat}, .targets = {1794, 2769}},
                {.kind = RowKind::Enable, .setting = {L"Boat", L"DegradationVMGUp", Boat}, .targets = {1734, 2738}},
                {.kind = RowKind::Enable, .setting = {L"Boat", L"DegradationVMGDn", Boat}, .targets = {1733, 2737}},
                {.kind = RowKind::Enable, .setting = {L"Boat", L"Engine", Boat},
                 .targets = {1738, 2742, 1836, 2799, 1730, 2734}},
            }};
}

void SortNoCase(std::vector<std::wstring>& names)
{
    std::sort(names.begin(), names.end(), [](const std::wstring& a, const std::wstring& b) {
        // Names that differ only in case compare as equal, and std::sort leaves their order open.
        return wxString(a).CmpNoCase(wxString(b)) < 0;
    });
}

} // namespace

wxWindow* MakeBoatPage(wxWindow* parent)
{
    std::vector<std::wstring> polars, sails;
    ListPolarFiles(PolarsFolder, polars);
    ListSailFiles(SailsFolder, sails);
    // Sorted lists, as the page shows them.
    SortNoCase(polars);
    SortNoCase(sails);
    auto sailName = std::make_shared<std::string>(CurrentRoutingConfig.SetOfSails);
    // Lists are sorted before this call because the rows copy them.
    auto* page = new OptionsPage(parent, BoatRows(polars, sails, sailName));
    // The lists are matched by beginning, so a stored name may be shorter than the item it
    // selects. Selecting in code sends no event, so opening the page loads nothing.
    SelectFirstBeginningWith(dynamic_cast<wxChoice*>(page->Control(1520)), Utf8ToWide(CurrentRoutingConfig.Polar));
    // Selects nothing while no sail set is loaded, even if the configuration names one.
    SelectFirstBeginningWith(dynamic_cast<wxChoice*>(page->Control(1522)),
                             SailSetLoaded ? Utf8ToWide(CurrentRoutingConfig.SetOfSails) : std::wstring());
    return page;
}
