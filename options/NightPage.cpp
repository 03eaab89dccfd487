/*
 * Builds the options page for the time offset, the tooltime colours, the busy cursor and the night
 * display. A table of rows describes the controls, and the change callbacks in it carry a new
 * value on to the toolbar, the time offset or the main window. The cursor list and the night check
 * box name no setting in their rows, so MakeNightPage fills and binds them by hand once the page
 * has made its controls. The hooks of OptionsShell may be unset, and each is tested before it is
 * called.
 */
#include "options/NightPage.h"


#include "core/Configuration.h"
#include "core/FileUtilities.h"
#include "core/LanguageTable.h"
#include "core/Settings.h"
#include "core/SettingsFile.h"
#include "core/Viewport.h"
#include "options/ChartRebuilds.h"
#include "options/DataFolderLists.h"
#include "options/OptionsPage.h"
#include "options/OptionsShell.h"
#include "options/PageColumns.h"
#include "platform/ui/BusyCursor.h"
#include "render/Toolbar.h"
#include "render/ToolbarSetup.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/sizer.h>

#include <algorithm>
#include <chrono>
#include <thread>

// Each row names only the fields it sets.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace {

// The night colour and opacity matter on screen only in night mode, so a change made by day costs
// no redraw.
void RedrawWhileNight(OptionsPage&, const PageRow&)
{
    if (MainViewport.NightMode && OptionsShell.redrawMainWindow)
        OptionsShell.redrawMainWindow();
}

void AfterTimeZone(OptionsPage&, const PageRow&)
{
    // Relies on the row having stored the new value in Settings before this callback runs.
    const int hours = Settings.Windows.TimeZoneDifference;
    // The whole text, however long the hour word.
    if (MainToolbar.Buttons.size() > std::size_t(MainBtnDateTime))
        MainToolbar.Buttons[MainBtnDateTime].Caption = L"UTC " + TimeZoneText(hours);
    // The offset is a fraction of a day: 6 hours give 0.25, -12 give -0.5. Dividing by 24.0
    // matters, as an integer division would give 0 for the whole range of -12 to 12.
    TimeZoneOffset = hours / 24.0;
    // The refresh is the fallback for a shell without its own handler, so the two do not both run
    // from here.
    if (OptionsShell.timeZoneChanged)
        OptionsShell.timeZoneChanged();
    else if (OptionsShell.refreshDisplay)
        OptionsShell.refreshDisplay(2);
}

PageDescription NightRows(const std::vector<std::wstring>& cursors)
{
    // Shared by the five tooltime swatches. The night colour does without RedrawMap because its
    // callback decides whether a redraw is needed.
    const unsigned colour = SaveColours | RedrawMap;
    return {730,
            {
                {.kind = RowKind::Group, .id = 3127, .entry = 699, .caption = L"Local Time"},
                {.kind = RowKind::Number, .id = 1753, .caption = L"UTC",
                 .setting = {L"Windows", L"TimeZoneDifference"}, .spinIds = {2747},
                 .step = {.steps = {1}, .min = -12, .max = 12},
                 .form = {.custom = [](double v) { return TimeZoneText(int(v)); }}, .effects = WriteKey,
                 .onChange = AfterTimeZone},
                {.kind = RowKind::Group, .id = 3148, .entry = 64, .caption = L"Tooltime"},
                {.kind = RowKind::Swatch, .id = 1439, .entry = 65, .caption = L"Color 1:", .labelId = 3053,
                 .setting = {L"Toolbars", L"ColorTooltime0"}, .effects = colour},
                {.kind = RowKind::Swatch, .id = 1440, .entry = 66, .caption = L"Color 2:", .labelId = 3054,
                 .setting = {L"Toolbars", L"ColorTooltime1"}, .effects = colour},
                {.kind = RowKind::Swatch, .id = 1441, .entry = 472, .caption = L"Grib current:", .labelId = 3103,
                 .setting = {L"Toolbars", L"ColorTooltime2"}, .effects = colour},
                {.kind = RowKind::Swatch, .id = 1442, .entry = 438, .caption = L"Week-ends:", .labelId = 3319,
                 .setting = {L"Toolbars", L"ColorTooltime3"}, .effects = colour},
                {.kind = RowKind::Swatch, .id = 1443, .entry = 732, .caption = L"Grib Wave:", .labelId = 3111,
                 .setting = {L"Toolbars", L"ColorTooltime4"}, .effects = colour},
                {.kind = RowKind::Group, .id = 3117, .entry = 1004, .caption = L"Busy cursor"},
                {.kind = RowKind::List, .id = 1502, .items = cursors},
                {.kind = RowKind::Group, .id = 3130, .entry = 31, .caption = L"Night"},
                {.kind = RowKind::Check, .id = 1244, .entry = 826, .caption = L"Night display"},
                {.kind = RowKind::Swatch, .id = 1426, .setting = {L"Windows", L"ColorNight"}, .effects = WriteKey,
                 .onChange = RedrawWhileNight},
                {.kind = RowKind::Slider, .id = 2604, .setting = {L"Windows", L"OpacityNight"}, .effects = WriteKey,
                 .onChange = RedrawWhileNight},
            }};
}

} // namespace

std::wstring TimeZoneText(int hours)
{
    // The sign is written apart from the digits, so a negative value is negated first: -5 gives "-
    // 5" and 0 gives "+ 0".
    const std::wstring number = hours >= 0 ? L"+ " + std::to_wstring(hours) : L"- " + std::to_wstring(-hours);
    return number + UnitSuffix3;
}

void ChooseBusyCursor(const std::wstring& name)
{
    const std::filesystem::path file = CursorFolder / (name + L".ani");
    if (!FileExists(file)) {
        ui::ClearBusyCursor();
        return;
    }
    if (!ui::LoadBusyCursor(file))
        return;
    // WriteSetting is given only the section and the key, so the new name has to be in Settings
    // before the call.
    Settings.Windows.BusyCursor = name;
    WriteSetting(L"Windows", L"BusyCursor");
}

wxWindow* MakeNightPage(wxWindow* parent)
{
    auto* page = new OptionsPage(parent, NightRows(CursorNames(CursorFolder)));

    // The cast is unchecked: it holds as long as row 1502 is of the List kind, and row 1244 below
    // of the Check kind.
    auto* cursors = static_cast<wxChoice*>(page->Control(1502));
    const std::wstring stored = ConfigIni.ReadString(L"Windows", L"BusyCursor", L"Corvane - 06", 512);
    // The comparison is case-sensitive. A stored name that is not in the list leaves nothing
    // selected, and SetSelection sends no event, so opening the page does not load a cursor again.
    cursors->SetSelection(cursors->FindString(wxString(stored), true));
    cursors->Bind(wxEVT_CHOICE, [cursors](wxCommandEvent&) {
        if (cursors->GetSelection() != wxNOT_FOUND)
            ChooseBusyCursor(cursors->GetStringSelection().ToStdWstring());
    });
    auto* test = new wxButton(page->Control(3117), 1004, wxString(RowCaption(1005, L"Test the cursor")));
    if (wxSizer* group = GroupSizer(page, 3117))
        group->Add(test, 0, wxALL, 4);
    test->Bind(wxEVT_BUTTON, [](wxCommandEvent&) {
        if (OptionsShell.setBusyCursor)
            OptionsShell.setBusyCursor();
        std::this_thread::sleep_for(std::chrono::seconds(3));  // so that the cursor can be seen
    });

    auto* night = static_cast<wxCheckBox*>(page->Control(1244));
    // SetValue sends no event either, so showing the current mode does not recolour the charts.
    night->SetValue(MainViewport.NightMode);
    // The night display also gives the vector charts their night colours,
    // for this run only: unticked, they go back to the chosen scheme.
    night->Bind(wxEVT_CHECKBOX, [night](wxCommandEvent&) {
        MainViewport.NightMode = night->GetValue();
        // The stored scheme is limited to 1 to 3, so a 0 counts as 1 and a 7 as 3.
        // Settings.S57.ColorScheme is only read here, which is why unticking finds the chosen
        // scheme again.
        ShowChartColours(night->GetValue() ? 3 : std::clamp(Settings.S57.ColorScheme, 1, 3));
    });
    // Root items: the loose rows, then the four groups.
    ArrangeInColumns(page, {0, 3});
    return page;
}
