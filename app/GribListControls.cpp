/*
 * Copies the wave and wind catalogues into check-box lists, carries cell edits and moves back to
 * the libraries, and keeps the manual wind page in step with the routing settings. Both libraries
 * are shared state: catalogue reads here take the library's mutex just for the copy or the
 * compare. An edit changes the library and the cell, then renews the display if the entry is the
 * active one. A move empties the list and fills it again.
 */
#include "app/GribListControls.h"

#include "app/Redraw.h"
#include "platform/ui/DateField.h"
#include "app/RefreshDisplay.h"
#include "app/StatusTitle.h"
#include "core/Configuration.h"
#include "core/RoutingConfig.h"
#include "core/TextConversions.h"
#include "platform/ui/BookPages.h"
#include "weather/WaveLibrary.h"
#include "weather/WindLibrary.h"

#include <wx/datectrl.h>
#include <wx/listctrl.h>
#include <wx/settings.h>
#include <wx/timectrl.h>

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <string>

namespace {

std::wstring Number(int value) { return std::to_wstring(value); }

// A step of 0.25 reads "0.250"; snprintf stops at the buffer's size, so an outsized value is cut
// and cannot overrun it.
std::wstring Step(double dx)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.3f", dx);
    return std::wstring(text, text + std::char_traits<char>::length(text));
}

// The entries are copied under the lock and the list is filled after its release, so no control
// call runs while the mutex is held.
template <class Library>
void FillList(wxListCtrl& list, Library& library)
{
    std::vector<GribEntry> entries;
    {
        std::lock_guard<LibraryMutex> lock(library.Mutex());
        entries = library.entries;
    }
    FillGribEntryList(list, entries);
}

// The lock covers just this compare, so the answer may be out of date as soon as it is returned.
template <class Library>
bool IsActive(const Library& library, int n)
{
    std::lock_guard<LibraryMutex> lock(library.Mutex());
    return n == library.activeIndex;
}

// wxDateTime counts months from 0: March, 3 in DateTime, becomes 2. The seconds are set to 0.
wxDateTime ToolkitTime(const DateTime& t)
{
    return wxDateTime(wxDateTime::wxDateTime_t(t.day), wxDateTime::Month(t.month - 1), t.year,
                      wxDateTime::wxDateTime_t(t.hour), wxDateTime::wxDateTime_t(t.minute), 0);
}

// Null when the page has no control of that id or when it is of another type, so the result needs
// a test before use.
template <class Control>
Control* Find(wxWindow& page, int id)
{
    return dynamic_cast<Control*>(page.FindWindow(id));
}

} // namespace

// Rows are inserted from 0 up and nothing is cleared, so a refill has to empty the list first, as
// the move functions do.
void FillGribEntryList(wxListCtrl& list, const std::vector<GribEntry>& entries)
{
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const GribEntry& e = entries[i];
        const long row = long(i);
        // Files of one title ("gfs.grb", "gfs.grb2") are told apart by their whole names.
        const bool shared = std::count_if(entries.begin(), entries.end(),
                                          [&](const GribEntry& other) { return other.Path == e.Path; }) > 1;
        // The row has to exist before its check mark and cells can be set.
        ui::InsertListRow(list, row, L"");
        ui::SetListCheck(list, row, e.Selected);
        ui::SetListCell(list, row, 1, shared ? Utf8ToWide(e.Name) : e.Path);
        ui::SetListCell(list, row, 2, Step(e.Dx));
        // Days become whole hours, cut off and not rounded: 1.5 days give 36, while a product just
        // below 36 would show 35.
        ui::SetListCell(list, row, 3, Number(int(e.Duration.dayCount * 24)));
        ui::SetListCell(list, row, 4, Number(e.Intensity));
        ui::SetListCell(list, row, 5, Number(e.Lag));
        // The place at the time of filling; a move makes it stale, which the refill puts right.
        ui::SetListCell(list, row, 6, Number(int(i)));
    }
}

void FillWaveGribList(wxListCtrl& list) { FillList(list, TheWaveLibrary); }
void FillWindGribList(wxListCtrl& list) { FillList(list, TheWindLibrary); }

// The library gets the percentage before the redraw, so the map is drawn with the new value.
void SetWaveIntensityCell(wxListCtrl& list, int n, int percent)
{
    TheWaveLibrary.SetIntensity(n, percent);
    ui::SetListCell(list, n, 4, Number(percent));
    if (IsActive(TheWaveLibrary, n))
        RedrawMainWindow();
}

// One lock spans both writes, so nobody holding the mutex sees the catalogue and the loaded data
// disagree. Both vectors have their own bounds test, and a slot without an object is skipped. 80
// percent becomes a factor of 0.8.
void SetWindEntryIntensity(int n, int percent)
{
    std::lock_guard<LibraryMutex> lock(TheWindLibrary.Mutex());
    if (n >= 0 && std::size_t(n) < TheWindLibrary.entries.size())
        TheWindLibrary.entries[std::size_t(n)].Intensity = percent;
    if (n >= 0 && std::size_t(n) < TheWindLibrary.dataObjects.size() && TheWindLibrary.dataObjects[std::size_t(n)].object)
        TheWindLibrary.dataObjects[std::size_t(n)]->intensityFactor = percent * 0.01;
}

void SetWindIntensityCell(wxListCtrl& list, int n, int percent)
{
    SetWindEntryIntensity(n, percent);
    ui::SetListCell(list, n, 4, Number(percent));
    if (IsActive(TheWindLibrary, n)) {
        RedrawMainWindow();
        UpdateStatusBar();
    }
}

// The lag has to be in the library before RefreshDisplay runs.
void SetWaveLagCell(wxListCtrl& list, int n, int hours)
{
    ui::SetListCell(list, n, 5, Number(hours));
    TheWaveLibrary.SetLag(n, hours);
    if (IsActive(TheWaveLibrary, n))
        RefreshDisplay(2);
}

void SetWindLagCell(wxListCtrl& list, int n, int hours)
{
    ui::SetListCell(list, n, 5, Number(hours));
    TheWindLibrary.SetLag(n, hours);
    if (IsActive(TheWindLibrary, n))
        RefreshDisplay(2);
}

// The refill builds new rows, so colours set by ListViewRowColor are gone afterwards and have to
// be applied again.
void MoveWaveEntry(wxListCtrl& list, int n, int kind)
{
    TheWaveLibrary.MoveEntry(n, kind);
    list.DeleteAllItems();
    FillWaveGribList(list);
}

void MoveWindEntry(wxListCtrl& list, int n, int kind)
{
    TheWindLibrary.MoveEntry(n, kind);
    list.DeleteAllItems();
    FillWindGribList(list);
}

// With -1 no row matches and the whole list turns black on white.
void ListViewRowColor(wxListCtrl& list, long selectedRow)
{
    const wxColour highlight = wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT);
    const wxColour highlightText = wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHTTEXT);
    for (long row = 0; row < list.GetItemCount(); ++row) {
        const bool selected = row == selectedRow;
        list.SetItemBackgroundColour(row, selected ? highlight : *wxWHITE);
        list.SetItemTextColour(row, selected ? highlightText : *wxBLACK);
    }
}

// The thresholds add up: with 2 dated steps the rows needing more than 0 and more than 1 are on,
// while the undated row and the last one are off. Without manual wind all are off.
std::vector<ManualWindControl> ManualWindControlStates(bool manualWind, int datedSteps)
{
    struct Row {
        int needs;  // -1: no dated step; else more than this many
        std::vector<int> ids;
    };
    static const Row rows[] = {
        {-1, {1879, 2817, 1875, 2813}},
        {0, {1069, 1603, 1606, 1880, 2818, 1876, 2814}},
        {1, {1778, 2754, 1881, 2819, 1877, 2815}},
        {2, {1779, 2755, 1882, 2820, 1878, 2816}},
    };
    std::vector<ManualWindControl> states;
    for (const Row& row : rows) {
        const bool on = manualWind && (row.needs < 0 ? datedSteps == 0 : datedSteps > row.needs);
        for (int id : row.ids)
            states.push_back({id, on});
    }
    // The later dates follow from the first and the hours.
    for (int id : {1604, 1607, 1605, 1608})
        states.push_back({id, false});
    return states;
}

// Ids that have no control on this page are passed over.
void EnableManualWindControls(wxWindow& page)
{
    for (const ManualWindControl& c :
         ManualWindControlStates(CurrentRoutingConfig.UniqueWind, CurrentRoutingConfig.WindNbDates))
        if (wxWindow* control = page.FindWindow(c.id))
            control->Enable(c.enabled);
}

// The third date builds on the second: from 08:00, deltas of 6 and 12 hours give 14:00 and then
// 02:00 the next day. Day counts are in days, hence the division by 24.
std::array<DateTime, 3> ManualWindDates(const DateTime& first, int deltaHours2, int deltaHours3)
{
    std::array<DateTime, 3> dates{first, first, first};
    dates[1].SetDayCount(first.dayCount + deltaHours2 / 24.0);
    dates[2].SetDayCount(dates[1].dayCount + deltaHours3 / 24.0);
    return dates;
}

// All three dates are written, the first included, even if the page lacks their pickers. Date
// fields have the ids 1603 to 1605 and time fields 1606 to 1608, in step with k.
void StoreManualWindDates(wxWindow& page)
{
    RoutingConfig& r = CurrentRoutingConfig;
    const std::array<DateTime, 3> dates = ManualWindDates(r.WindDate0, r.DeltaHrs2, r.DeltaHrs3);
    r.WindDate1 = dates[1];
    r.WindDate2 = dates[2];
    for (int k = 0; k < 3; ++k) {
        const std::wstring prefix = L"WindDate" + std::to_wstring(k) + L"_";
        const DateTime& d = dates[std::size_t(k)];
        ConfigIni.WriteInt(L"Routing", prefix + L"Year", d.year);
        ConfigIni.WriteInt(L"Routing", prefix + L"Month", d.month);
        ConfigIni.WriteInt(L"Routing", prefix + L"Day", d.day);
        ConfigIni.WriteInt(L"Routing", prefix + L"Hour", d.hour);
        ConfigIni.WriteInt(L"Routing", prefix + L"Min", d.minute);
        if (auto* date = Find<ui::DateField>(page, 1603 + k))
            date->SetDate(ToolkitTime(d));
        if (auto* time = Find<wxTimePickerCtrl>(page, 1606 + k))
            time->SetValue(ToolkitTime(d));
    }
}
