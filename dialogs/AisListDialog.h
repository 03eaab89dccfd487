#pragma once
#include "nmea/AisTarget.h"

#include <cstdint>
#include <functional>
#include <vector>

class wxDialog;
class wxListCtrl;
class wxWindow;

// The AIS list (dialog 602): a modeless window with one row per copy of the
// AIS targets it is given (AisListTargets), refilled on request.

// What the list shows and whom it tells about a choice.
struct AisListSource {
    std::vector<AisTarget>* targets = nullptr;      // AisListTargets; must outlive the window
    std::function<std::uint32_t()> selectedMmsi;     // SelectedAisMmsi, 0 none
    // A row was chosen: the shell sets SelectedAisMmsi and refreshes the AIS dialogs.
    std::function<void(std::uint32_t mmsi)> select;
};

// The window while it is open, else null: the NMEA input refills the list
// copies only while it is open.
extern wxDialog* AisListWindow;

// Opens the list over the owner at its saved place ([Windows] AisListX, Y,
// W, H and the column widths AisListCol0 to 9), sorted and filled; when it is
// open already, it is given the source and raised.
void OpenAisListDialog(wxWindow* owner, AisListSource source);
// Sorts the targets by [AIS] SortColumn and refills the rows. Returns the
// row of the selected MMSI (the selected list index), -1 when none or when
// the list is closed.
int RefillAisListDialog();
// The title: language entry 670, " ( ", the count and " )".
void SetAisListTitle(int targetCount);
// Keeps its place and column widths in the settings, then destroys it.
void CloseAisListDialog();
// The list control of the open window, else null.
wxListCtrl* AisListView();

// Empties the list view and adds one row per target in vector order (item
// data: the index), the row of the selected MMSI selected. Returns that
// row, -1 when no target has the MMSI (0 selects none).
int FillAisListView(wxListCtrl& view, const std::vector<AisTarget>& targets, std::uint32_t selectedMmsi);

// The sort state after a click on a column header: the column's number plus
// 1, negated when that column is the key already.
int AisListSortAfterClick(int sortState, int column);
