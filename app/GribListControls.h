#pragma once
// The weather pages' lists and manual wind controls: the wave and wind
// catalogues as check-box list views (columns 1 to 6: name, grid step,
// hours, intensity, lag, place), their cell edits and moves, the selected
// row's colours, and the three dated manual wind steps.

#include "core/DateTime.h"

#include <array>
#include <vector>

class wxListCtrl;
class wxWindow;
struct GribEntry;

// One row per entry, in catalogue order.
void FillGribEntryList(wxListCtrl& list, const std::vector<GribEntry>& entries);
void FillWaveGribList(wxListCtrl& list);
void FillWindGribList(wxListCtrl& list);

// The catalogue's intensity (percent) or lag (hours) of entry n and its
// cell; the map follows when n is the active entry.
void SetWaveIntensityCell(wxListCtrl& list, int n, int percent);
void SetWindIntensityCell(wxListCtrl& list, int n, int percent);
// Entry n's intensity in the catalogue and in its loaded data at once.
void SetWindEntryIntensity(int n, int percent);
void SetWaveLagCell(wxListCtrl& list, int n, int hours);
void SetWindLagCell(wxListCtrl& list, int n, int hours);
// Kind 0 to the top, 1 up, 2 down, 3 to the bottom; the list filled again.
void MoveWaveEntry(wxListCtrl& list, int n, int kind);
void MoveWindEntry(wxListCtrl& list, int n, int kind);

// The selected row in the highlight colours, every other black on white.
void ListViewRowColor(wxListCtrl& list, long selectedRow);

// The manual wind page's controls by id and whether each is enabled for
// the manual wind mode and the number of dated steps (0..3).
struct ManualWindControl {
    int id;
    bool enabled;
};
std::vector<ManualWindControl> ManualWindControlStates(bool manualWind, int datedSteps);
void EnableManualWindControls(wxWindow& page);

// The second and third dated steps from the first: DeltaHrs2 hours later,
// then DeltaHrs3 hours after that (local times).
std::array<DateTime, 3> ManualWindDates(const DateTime& first, int deltaHours2, int deltaHours3);
// The three dates set, written to [Routing] of Config.ini and shown in
// their pickers.
void StoreManualWindDates(wxWindow& page);
