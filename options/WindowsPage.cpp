/*
 * Builds the page from a table of rows tied to settings, and handles by hand what the rows leave
 * open: the language and theme lists, the outer border box and two buttons. Row callbacks carry a
 * changed setting into live state such as the toolbars, the hover timer and the icon folder, and
 * reach the main window through OptionsShell hooks that may be unset. A language change while the
 * dialog is open ends it and raises ReopenOptions so that it opens again. A change of window frame
 * goes to the ini alone and then ends the dialog.
 */
#include "options/WindowsPage.h"

#include "core/ColourTheme.h"
#include "core/Configuration.h"
#include "core/LanguageTable.h"
#include "core/Settings.h"
#include "core/SettingsFile.h"
#include "core/TextConversions.h"
#include "core/Viewport.h"
#include "dialogs/PanelLayout.h"
#include "options/DataFolderLists.h"
#include "options/OptionsPage.h"
#include "options/OptionsShell.h"
#include "options/OptionsState.h"
#include "options/PageColumns.h"
#include "options/RunOptionsDialog.h"
#include "platform/ui/UiTimers.h"
#include "render/LegendPanels.h"
#include "render/TimeScaleBar.h"
#include "render/Toolbar.h"
#include "render/VerticalToolbar.h"
#include "shellstate/ShellState.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/sizer.h>

#include <algorithm>
#include <cmath>

// Each row names only the fields it sets.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace {

// Runs a shell hook if one is set; calling an empty std::function would throw
// std::bad_function_call.
void Call(const std::function<void()>& f)
{
    if (f)
        f();
}

void Redraw() { Call(OptionsShell.redrawMainWindow); }

// Index 0 of the list means no theme, and a higher index loads the named one. LoadTheme gets no
// argument, so the name is put in the viewport before the call.
void ChooseTheme(int index, const std::wstring& name)
{
    Viewport& v = MainViewport;
    v.ThemeName = name;
    v.Theme = index > 0;
    if (index > 0)
        v.Theme = LoadTheme();  // a file that cannot be used: Theme 0, the name kept
    // The old background is released and the icons are loaded again before the redraw, so that the
    // repaint does not use what was made for the previous theme.
    MainToolbar.ReleaseBackground();
    Call(OptionsShell.loadParameterToolbarIcons);
    Redraw();
    // WriteSetting is given the section and key but no value, so both fields must be final by now.
    // After a failed load that means Theme 0 together with the chosen name.
    WriteSetting(L"Windows", L"Theme");
    WriteSetting(L"Windows", L"ThemeName");
}

// The outer-border box only counts while the window is borderless.
void ShowOuterBorder(OptionsPage& page)
{
    auto* box = static_cast<wxCheckBox*>(page.Control(1248));
    if (!box)
        return;
    box->Enable(MainViewport.Borderless);
    // Shows the two flags combined and leaves OuterBorder as it is, so the user's choice comes
    // back once the window is borderless again. SetValue sends no checkbox event, so the row's
    // onChange is not entered a second time.
    box->SetValue(MainViewport.Borderless && MainViewport.OuterBorder);
}

// The lists come from the caller, which needs the same theme vector again to work out the
// selection. Rows 1514 and 1526 have no setting: MakeWindowsPage selects their entry and binds
// their events. The order of the groups matters too, since the columns are split by position.
PageDescription WindowsRows(const std::vector<std::wstring>& languages, const std::vector<std::wstring>& icons,
                            const std::vector<std::wstring>& themes)
{
    const unsigned colour = SaveColours | RedrawMap;
    const auto afterIcons = [](OptionsPage&, const PageRow&) {
        // The folder is derived from the setting, so it has to be rebuilt before the hook loads
        // the icons again.
        IconFolder = ProgramFolder / "Data" / "Icons" / Settings.Toolbars.MainIcons;
        Call(OptionsShell.loadParameterToolbarIcons);
    };
    const auto afterAlwaysVisible = [](OptionsPage&, const PageRow&) {
        if (!Settings.Toolbars.AlwaysVisible)
            return;  // nothing is hidden at once
        // Ticking the box brings back all three bars at once. The hover timer and its state are
        // cleared with them, so that no hover begun earlier is left running.
        MainToolbar.Shown = TimeBar.visible = SecondTimeBar.visible = true;
        ui::KillTimer(ui::TimerBarsHover);
        BarsHoverState = false;
    };
    const auto afterTooltips = [](OptionsPage&, const PageRow&) {
        const bool on = Settings.Toolbars.ShowTooltips;
        MainToolbar.TooltipsOn = RoutingToolbar.TooltipsOn = on;
        // The slot may hold no panel, hence the test; the two toolbars are objects and need none.
        if (ItemPanel* result = LegendPanels[PanelResult])
            result->tooltips = on;
    };
    const auto afterSize = [](OptionsPage&, const PageRow&) { Call(OptionsShell.relayoutBars); };
    // Hundredths, so that steps of 0.05 do not drift.
    const StepRule zoom{.custom = [](double value, int delta, double) {
        // Up from 1.50 is delta -1: 1.55 * 100 rounds to 155 and gives 1.55. The clamp comes last,
        // so up from 2.00 makes 2.05 and then 2.00 again.
        return std::clamp(std::round((value - delta * 0.05) * 100.0) / 100.0, 1.1, 2.0);
    }};
    return {728,
            {
                {.kind = RowKind::Group, .id = 3147, .entry = 55, .caption = L"Toolbar"},
                {.kind = RowKind::List, .id = 1512, .entry = 851, .caption = L"Icons:", .labelId = 3161,
                 .setting = {L"Toolbars", L"MainIcons"}, .items = icons, .byText = true, .effects = WriteKey,
                 .onChange = afterIcons},
                {.kind = RowKind::List, .id = 1526, .entry = 958, .caption = L"Theme:", .labelId = 3254,
                 .items = themes},
                {.kind = RowKind::Number, .id = 1780, .entry = 57, .caption = L"Opacity:", .labelId = 3197,
                 .setting = {L"Toolbars", L"Opacity"}, .spinIds = {2756}, .step = {.steps = {1}, .min = 0, .max = 255},
                 .effects = SaveColours | WriteKey | RedrawMap},
                {.kind = RowKind::Label, .caption = L"[0 - 255]"},
                {.kind = RowKind::Swatch, .id = 1437, .entry = 809, .caption = L"Bar:", .labelId = 3300,
                 .setting = {L"Toolbars", L"Background"}, .effects = colour},
                {.kind = RowKind::Swatch, .id = 1438, .entry = 850, .caption = L"Button:", .labelId = 3299,
                 .setting = {L"Toolbars", L"Button"}, .effects = colour},
                {.kind = RowKind::Check, .id = 1295, .entry = 59, .caption = L"Sounds",
                 .setting = {L"Toolbars", L"Sounds"}, .effects = WriteKey},
                {.kind = RowKind::Group, .id = 3160, .caption = L"Zoom"},
                {.kind = RowKind::Number, .id = 1888, .setting = {L"Map", L"ZoomFactor"}, .spinIds = {2826},
                 .step = zoom, .form = {.decimals = 2}, .effects = WriteKey},
                {.kind = RowKind::Label, .id = 3325, .caption = L"[ 1.1 - 2.0 ]"},
                {.kind = RowKind::Check, .id = 1319, .entry = 970, .caption = L"Smoothing",
                 .setting = {L"Map", L"ZoomSmooth"}, .effects = WriteKey},
                // The toolbar's rows go on in a second box of the same name; the
                // check boxes stand where they keep the label columns narrow.
                {.kind = RowKind::Group, .entry = 55, .caption = L"Toolbar"},
                {.kind = RowKind::Check, .id = 1297, .entry = 56, .caption = L"Toolbar always visible",
                 .setting = {L"Toolbars", L"AlwaysVisible"}, .effects = WriteKey | RedrawMap,
                 .onChange = afterAlwaysVisible},
                {.kind = RowKind::Number, .id = 1826, .entry = 697, .caption = L"Size of the buttons:", .labelId = 3237,
                 .setting = {L"Toolbars", L"SizeButtons"}, .spinIds = {2797},
                 .step = {.steps = {1}, .min = 20, .max = 48}, .effects = WriteKey | RedrawMap, .onChange = afterSize},
                {.kind = RowKind::Swatch, .id = 1444, .entry = 63, .caption = L"Tooltip:", .labelId = 3301,
                 .setting = {L"Toolbars", L"ColorTooltipBckgrd"}, .effects = colour},
                {.kind = RowKind::Check, .id = 1290, .entry = 62, .caption = L"Visible",
                 .setting = {L"Toolbars", L"ShowTooltips"}, .effects = WriteKey | RedrawMap, .onChange = afterTooltips},
                {.kind = RowKind::Swatch, .id = 1445, .entry = 213, .caption = L"Tooltip:", .labelId = 3302,
                 .setting = {L"Toolbars", L"ColorTooltipText"}, .effects = colour},
                {.kind = RowKind::Group, .id = 3157, .entry = 1003, .caption = L"Format"},
                {.kind = RowKind::Check, .id = 1318, .entry = 466, .caption = L"Windows centered",
                 .setting = {L"Windows", L"WindowsCentered"}, .effects = WriteKey},
                {.kind = RowKind::Check, .id = 1248, .entry = 554, .caption = L"Outer border",
                 .setting = {L"Windows", L"OuterBorder"}, .effects = WriteKey | RedrawMap,
                 .onChange = [](OptionsPage& page, const PageRow&) { ShowOuterBorder(page); }},
                {.kind = RowKind::Check, .id = 1242, .entry = 924, .caption = L"Display memory",
                 .setting = {L"Windows", L"ShowMemory"}, .effects = WriteKey | RedrawMap},
                {.kind = RowKind::Check, .id = 1232, .entry = 258, .caption = L"Display Scale",
                 .setting = {L"Map", L"ShowScale"}, .effects = WriteKey | RedrawMap},
                {.kind = RowKind::Radio, .id = 2522, .setting = {L"Map", L"TypeOfScale"}, .itemEntries = {1041, 1042},
                 .itemIds = {2522, 2523}, .effects = WriteKey | RedrawMap},
                {.kind = RowKind::Group, .id = 3126, .entry = 60, .caption = L"Language"},
                {.kind = RowKind::List, .id = 1514, .items = languages},
                {.kind = RowKind::Group, .id = 3137, .entry = 123, .caption = L"Panels"},
                {.kind = RowKind::Swatch, .id = 1427, .entry = 67, .caption = L"Background:", .labelId = 3198,
                 .setting = {L"Toolbars", L"ColorPanels"}, .effects = colour},
                {.kind = RowKind::Group, .id = 3122, .entry = 744, .caption = L"Format"},
                {.kind = RowKind::Radio, .id = 2502, .setting = {L"Map", L"FormatLatLon"},
                 .items = {L"45\u00B0N 06' 123", L"45\u00B0N 06' 07\"", L"45.102"}, .itemIds = {2502, 2503, 2504},
                 .effects = WriteKey | RedrawMap},
            }};
}

// A push button at the end of a group box.
wxButton* AddButton(OptionsPage& page, int group, int id, const std::wstring& caption)
{
    // Without the group's box the button becomes a child of the page, so it has a parent in either
    // case and is destroyed with it. The pointer returned is for binding events, not for deleting.
    wxWindow* box = page.Control(group);
    auto* button = new wxButton(box ? box : &page, id, wxString(caption));
    if (wxSizer* sizer = GroupSizer(&page, group))
        sizer->Add(button, 0, wxALL, 4);
    return button;
}

std::wstring SelectedText(wxWindow* control)
{
    // The cast gives null for a null control as well as for one that is not a wxChoice. Both
    // cases, and a list with nothing selected, end in empty text.
    auto* list = dynamic_cast<wxChoice*>(control);
    if (!list || list->GetSelection() == wxNOT_FOUND)
        return {};
    return list->GetStringSelection().ToStdWstring();
}

} // namespace

bool ChooseLanguage(const std::wstring& name)
{
    // LanguageName is kept in UTF-8 while the list holds wide text, so the name is converted
    // before it is compared, loaded or stored.
    const std::string chosen = WideToUtf8(name);
    if (chosen == LanguageName)
        return true;
    if (!LoadLanguage(ProgramFolder, chosen))
        return false;  // the old name stays, so the next start finds its file
    // Set only after the table has loaded, and before WriteSetting, which is not handed the value.
    LanguageName = chosen;
    WriteSetting(L"Windows", L"Language");
    // Runs at once when no dialog is open, otherwise after the dialog has ended. It captures
    // nothing, so it can outlive this call. ReopenOptions is cleared only after the shell has
    // taken the new texts.
    const auto shellTexts = [] {
        Call(OptionsShell.applyLanguageChange);
        ReopenOptions = false;
    };
    if (!OptionsWindow) {
        shellTexts();
        return true;
    }
    // This dialog ends; the shell takes the new texts, then the opener's
    // loop opens the next dialog on the same page.
    ReopenOptions = true;
    // Queued before the next call, so that the step is already waiting when the dialog ends.
    RunAfterOptionsDialog(shellTexts);
    RunOptionsDialog(-1, 0);
    return true;
}

void AskForWindowFrameChange()
{
    // With no message hook the question cannot be put, and nothing changes. An answer other than
    // 6, which is Yes, also leaves the frame and the dialog alone.
    if (!OptionsShell.showMessage || OptionsShell.showMessage(L"Corvane", LanguageTable.Wide(540), 2) != 6)
        return;
    // The value is inverted from the frame in memory, which is not touched here. Pressing the
    // button again in the same run therefore writes the same value, not the opposite one.
    ConfigIni.WriteBool(L"Windows", L"Borderless", !MainViewport.Borderless);
    // Puts LiveMode back to the value kept in OptionsSavedLiveMode before the dialog is ended.
    LiveMode = OptionsSavedLiveMode;
    EndOptionsDialog(0);
}

wxWindow* MakeWindowsPage(wxWindow* parent)
{
    const std::vector<std::wstring> themes = ThemeListItems(ProgramFolder);
    // The parent window owns the page and destroys it, so there is no matching delete. The themes
    // vector is kept in a local because the selection below is worked out from the same list.
    auto* page = new OptionsPage(parent, WindowsRows(LanguageNames(ProgramFolder), IconSetNames(ProgramFolder), themes));

    auto* languages = static_cast<wxChoice*>(page->Control(1514));
    // The search is case-sensitive. A name that is not in the list gives wxNOT_FOUND, which leaves
    // the list without a selection.
    languages->SetSelection(languages->FindString(wxString(Utf8ToWide(LanguageName)), true));
    languages->Bind(wxEVT_CHOICE, [languages](wxCommandEvent&) {
        // After a failed load LanguageName still holds the old name, and the list is put back on
        // it so that it does not show a language that is not in use.
        if (!ChooseLanguage(SelectedText(languages)))
            languages->SetSelection(languages->FindString(wxString(Utf8ToWide(LanguageName)), true));
    });

    auto* theme = static_cast<wxChoice*>(page->Control(1526));
    theme->SetSelection(ThemeListSelection(themes, MainViewport.Theme, MainViewport.ThemeName));
    theme->Bind(wxEVT_CHOICE, [theme](wxCommandEvent&) {
        // The index decides whether there is a theme at all and the text says which one, so both
        // are passed on.
        if (theme->GetSelection() != wxNOT_FOUND)
            ChooseTheme(theme->GetSelection(), SelectedText(theme));
    });

    // The row itself knows nothing of Borderless, so the box is brought into line once here, as it
    // is after each click.
    ShowOuterBorder(*page);

    // The caption depends on the present frame: entry 542 while borderless, 538 otherwise.
    const int frameEntry = MainViewport.Borderless ? 542 : 538;
    AddButton(*page, 3157, 1005, RowCaption(frameEntry, L"Without title"))->Bind(wxEVT_BUTTON, [](wxCommandEvent&) {
        AskForWindowFrameChange();
    });
    AddButton(*page, 3137, 1086, RowCaption(91, L"Reset"))->Bind(wxEVT_BUTTON, [](wxCommandEvent&) {
        // The redraw follows the reset, so that the panels are painted with the layout just
        // restored.
        ResetPanelLayout();
        Redraw();
    });
    // The panels' bar is shorter than the others so that the third column
    // (language, panels, format) stays inside the page.
    page->NarrowSwatch(1427, 30);
    // Root items: the loose rows, then the seven boxes in the order above.
    ArrangeInColumns(page, {0, 3, 5});
    return page;
}
