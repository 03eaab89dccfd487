/*
 * Builds the manual wind page and keeps the dated wind steps, the shell's display and the routing
 * settings in step. The rows store their own settings and then call a handler, which refreshes
 * dates or controls as needed and has the wind at the current time interpolated again. Date
 * pickers and two extra buttons are not rows: they are inserted into the rows' sizers afterwards
 * and write to CurrentRoutingConfig directly. The drawing and enabling is done by ForecastShell
 * services, which may be empty.
 */
#include "core/LanguageTable.h"
#include "core/NavData.h"
#include "platform/ui/DateField.h"
#include "core/RoutingConfig.h"
#include "core/SettingsTable.h"
#include "options/ForecastPages.h"
#include "options/ForecastShell.h"
#include "options/OptionsPage.h"
#include "options/OptionsShell.h"
#include "options/ManualWindSteps.h"
#include "shellstate/ShellState.h"
#include "weather/WindLibrary.h"

#include <wx/button.h>
#include <wx/datectrl.h>
#include <wx/dateevt.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/timectrl.h>

#include <cmath>
#include <mutex>

// Each row names only the fields it sets.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace {

void InitPage(OptionsPage& page)
{
    if (ForecastShell.initManualWindPage)
        ForecastShell.initManualWindPage(page);
}

void UpdateDates(OptionsPage& page)
{
    if (ForecastShell.updateManualWindDates)
        ForecastShell.updateManualWindDates(page);
}

// The library's mutex is held only for this test, so the answer tells the state at that moment and
// not later.
bool WindCatalogueEmpty()
{
    std::lock_guard<LibraryMutex> lock(TheWindLibrary.Mutex());
    return TheWindLibrary.entries.empty();
}

void ForceTheWind(OptionsPage& page, const PageRow&)
{
    // Without weather files the manual wind cannot be switched off.
    if (!CurrentRoutingConfig.UniqueWind && WindCatalogueEmpty()) {
        // UniqueWind already holds the new value when this handler runs, so refusing the change
        // means setting it back; the display updates below are then skipped.
        CurrentRoutingConfig.UniqueWind = true;
        return;
    }
    CallService(OptionsShell.updateStatusBar);
    InitPage(page);
    CallService(ForecastShell.interpolateManualWind);
    CallService(ForecastShell.updateParameterToolbar);
    // The new mode is passed as isobarsOff, so turning the manual wind on also hides the isobars,
    // while turning it off leaves them alone.
    if (ForecastShell.showManualWindLayers)
        ForecastShell.showManualWindLayers(CurrentRoutingConfig.UniqueWind);
    CallService(ForecastShell.setGribTimeControls);
    CallService(OptionsShell.redrawMainWindow);
}

void Interpolate(OptionsPage&, const PageRow&) { CallService(ForecastShell.interpolateManualWind); }

// The dates follow from the hours between steps, so they are recomputed before the wind is
// interpolated from the schedule.
void GapChanged(OptionsPage& page, const PageRow&)
{
    UpdateDates(page);
    CallService(ForecastShell.interpolateManualWind);
}

// The number of dated steps decides which controls are enabled, so the page's controls are set up
// again first.
void StepsChanged(OptionsPage& page, const PageRow&)
{
    InitPage(page);
    CallService(ForecastShell.interpolateManualWind);
}

// The up arrow sends delta -1, which is subtracted: 12.3 becomes 12.4 kt, and 60 stays 60.
PageRow ForceRow(int id, int spin, const wchar_t* key, bool sameLine = false)
{
    return {.kind = RowKind::Number, .id = id, .setting = {L"Routing", key}, .spinIds = {spin},
            .step = {.custom = [](double v, int d, double) { return WindForceAfterSpin(v, d); }},
            .form = {.decimals = 1, .suffix = L" kt"}, .sameLine = sameLine, .effects = WriteKey | RedrawMap,
            .onChange = Interpolate};
}

// The direction wraps instead of stopping: 359 with delta -1 gives 0, and 0 with delta 1 gives
// 359. The casts are there because the row's step works in double and the rule in whole degrees.
PageRow DirectionRow(int id, int spin, const wchar_t* key)
{
    return {.kind = RowKind::Number, .id = id, .setting = {L"Routing", key}, .spinIds = {spin},
            .step = {.custom = [](double v, int d, double) { return double(WindDirectionAfterSpin(int(v), d)); }},
            .form = {.suffix = L" \u00B0"}, .sameLine = true, .effects = WriteKey | RedrawMap,
            .onChange = Interpolate};
}

// The hours stop at 1 and 168, and 24 is shown as "+  24" followed by the unit suffix. Unlike the
// force and direction rows, this one needs GapChanged, because a new gap moves the dates.
PageRow GapRow(int id, int spin, const wchar_t* key)
{
    return {.kind = RowKind::Number, .id = id, .setting = {L"Routing", key}, .spinIds = {spin},
            .step = {.custom = [](double v, int d, double) { return double(WindGapAfterSpin(int(v), d)); }},
            .form = {.custom = [](double v) { return L"+  " + std::to_wstring(int(v)) + UnitSuffix3; }},
            .effects = WriteKey | RedrawMap, .onChange = GapChanged};
}

// AddDatePickers looks up fields 1880, 1778, 1779 and 1875 of these rows by id, so an id changed
// here must be changed there too.
PageDescription ManualWindRows()
{
    return {722,
            {
                {.kind = RowKind::Check, .id = 1299, .entry = 192, .caption = L"Force the wind",
                 .setting = {L"Routing", L"UniqueWind"}, .onChange = ForceTheWind},
                {.kind = RowKind::List, .id = 1516, .setting = {L"Routing", L"WindNbDates"},
                 .itemEntries = {159, 160, 161, 162}, .sameLine = true, .effects = WriteKey | RedrawMap, .onChange = StepsChanged},
                {.kind = RowKind::Enable, .setting = {L"Routing", L"UniqueWind"}, .targets = {1516}},
                {.kind = RowKind::Group, .id = 3158, .entry = 159, .caption = L"Constant"},
                ForceRow(1879, 2817, L"WindForce0"),
                DirectionRow(1875, 2813, L"WindDirection0"),
                {.kind = RowKind::Group, .id = 3159, .entry = 163, .caption = L"Variable"},
                ForceRow(1880, 2818, L"WindForce1"),
                DirectionRow(1876, 2814, L"WindDirection1"),
                GapRow(1778, 2754, L"DeltaHrs2"),
                ForceRow(1881, 2819, L"WindForce2", true),
                DirectionRow(1877, 2815, L"WindDirection2"),
                GapRow(1779, 2755, L"DeltaHrs3"),
                ForceRow(1882, 2820, L"WindForce3", true),
                DirectionRow(1878, 2816, L"WindDirection3"),
            }};
}

// Announces a value that was written straight into the config and so did not pass through a page
// row. An unknown key is ignored.
void Notify(const wchar_t* key)
{
    if (const Setting* s = FindSetting(L"Routing", key, SettingGroup::Main))
        NotifySettingChanged(*s);
}

// "As navigation data": the true wind the NMEA input computed, when there
// is one; the constant wind is left as it is otherwise.
void TakeNavigationWind()
{
    if (!NmeaReceiving[0] && !NmeaReceiving[1])
        return;
    const NavData* nav = MapSources.ownBoat ? MapSources.ownBoat() : nullptr;
    // Both values must be valid and finite before either is stored, so force and direction are
    // taken together or not at all. Converting NaN or infinity to int would also be undefined.
    if (!nav || !nav->cTWS.valid || !nav->cTWD.valid || !std::isfinite(nav->cTWS.value) ||
        !std::isfinite(nav->cTWD.value))
        return;
    CurrentRoutingConfig.WindForce0 = float(nav->cTWS.value);
    // The direction loses its fraction, so 271.8 becomes 271, while the force keeps its decimals.
    CurrentRoutingConfig.WindDirection0 = int(nav->cTWD.value);
    Notify(L"WindForce0");
    Notify(L"WindDirection0");
    CallService(OptionsShell.redrawMainWindow);
}

// Returns a reference, so an assignment writes into the routing config itself. A k other than 0 or
// 1 gives the third date.
DateTime& ManualWindDate(int k)
{
    RoutingConfig& r = CurrentRoutingConfig;
    return k == 0 ? r.WindDate0 : k == 1 ? r.WindDate1 : r.WindDate2;
}

// The date and time pickers of date k (1603 + k, 1606 + k) into the date.
void PickerChanged(OptionsPage& page, int k)
{
    auto* date = dynamic_cast<ui::DateField*>(page.FindWindow(1603 + k));
    auto* time = dynamic_cast<wxTimePickerCtrl*>(page.FindWindow(1606 + k));
    if (!date || !time)
        return;
    const wxDateTime d = date->Date();
    int hour = 0, minute = 0, second = 0;
    time->GetTime(&hour, &minute, &second);
    if (!d.IsValid())
        return;
    // wxDateTime counts months from 0, so March arrives as 2 and is stored as 3. The seconds read
    // from the picker are dropped, which makes a step start on a full minute.
    ManualWindDate(k) = DateTime(d.GetDay(), int(d.GetMonth()) + 1, d.GetYear(), hour, minute, 0, 0);
    // Comes after the new date is stored, because the shell recomputes the dates from the config.
    UpdateDates(page);
    CallService(ForecastShell.interpolateManualWind);
    CallService(OptionsShell.redrawMainWindow);
}

// The line of a number field: its field and spin buttons.
wxSizer* FieldLine(OptionsPage& page, int id)
{
    wxWindow* field = page.Control(id);
    return field ? field->GetContainingSizer() : nullptr;
}

// The pickers of each date beside the step it starts: date 0 before wind 1
// (after Now), dates 1 and 2 under the hours that lead to them; "As
// navigation data" after the constant wind.
void AddDatePickers(OptionsPage& page)
{
    // The fields whose lines take the pickers: WindForce1 for date 0, then DeltaHrs2 and DeltaHrs3
    // for dates 1 and 2.
    static const int lines[3] = {1880, 1778, 1779};
    for (int k = 0; k < 3; ++k) {
        wxSizer* line = FieldLine(page, lines[k]);
        if (!line)
            continue;
        // The new controls share the field's parent, as a sizer must lay out windows of one
        // parent.
        wxWindow* parent = page.Control(lines[k])->GetParent();
        auto* date = new ui::DateField(parent, 1603 + k);
        auto* time = new wxTimePickerCtrl(parent, 1606 + k);
        // k is copied, because the loop variable is gone when the handlers run.
        date->Bind(wxEVT_DATE_CHANGED, [&page, k](wxDateEvent&) { PickerChanged(page, k); });
        time->Bind(wxEVT_TIME_CHANGED, [&page, k](wxDateEvent&) { PickerChanged(page, k); });
        if (k == 0) {
            auto* now = new wxButton(parent, 1069, wxString(RowCaption(437, L"Now")));
            now->Bind(wxEVT_BUTTON, [&page](wxCommandEvent&) {
                CurrentRoutingConfig.WindDate0.SetNowLocal();
                UpdateDates(page);
                CallService(ForecastShell.interpolateManualWind);
                CallService(OptionsShell.redrawMainWindow);
            });
            // Indexes 0, 1 and 2 put the button, date and time ahead of the force field already on
            // the line.
            line->Insert(0, now, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
            line->Insert(1, date, 0, wxALIGN_CENTER_VERTICAL);
            line->Insert(2, time, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 8);
        } else if (auto* box = dynamic_cast<wxBoxSizer*>(line)) {
            // Under the hours, so that the step's wind still fits the page.
            auto* hours = new wxBoxSizer(wxHORIZONTAL);
            // Moves the line's windows into a new row. The window pointer is fetched before
            // Detach, which removes the sizer item but does not destroy the window. The loop
            // counts on the line holding windows only, since GetWindow gives null for a spacer.
            while (!box->IsEmpty()) {
                wxWindow* w = box->GetItem(std::size_t(0))->GetWindow();
                box->Detach(0);
                hours->Add(w, 0, wxALIGN_CENTER_VERTICAL);
            }
            auto* pickers = new wxBoxSizer(wxHORIZONTAL);
            pickers->Add(date, 0, wxALIGN_CENTER_VERTICAL);
            pickers->Add(time, 0, wxALIGN_CENTER_VERTICAL);
            // The emptied sizer is turned vertical and used again, so its place in the page's
            // layout is kept: hours above, pickers below.
            box->SetOrientation(wxVERTICAL);
            box->Add(hours);
            box->Add(pickers, 0, wxTOP, 2);
        }
    }
    // The constant wind's direction shares the line of its force, so the button lands after both.
    if (wxSizer* line = FieldLine(page, 1875)) {
        auto* navigation = new wxButton(page.Control(1875)->GetParent(), 1120, "As navigation data");
        navigation->Bind(wxEVT_BUTTON, [](wxCommandEvent&) { TakeNavigationWind(); });
        line->Add(navigation, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 12);
    }
}

} // namespace

wxWindow* MakeManualWindPage(wxWindow* parent)
{
    auto* page = new OptionsPage(parent, ManualWindRows());
    // The pickers must exist before the next two calls, which fill in the dates and enable the
    // controls. Layout comes last because the sizers have changed by then.
    AddDatePickers(*page);
    UpdateDates(*page);
    InitPage(*page);
    page->Layout();
    return page;
}
