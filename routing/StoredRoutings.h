#pragma once
// Keeping routing results: every run ends as an entry of StoredRoutingList
// (routing/RoutingState.h), which the user can show, compare and make the
// current result again.

#include "core/LonLat.h"
#include "core/RoutingPoint.h"
#include "routing/RoutingRunInfo.h"

#include <functional>
#include <string>
#include <vector>

class CoastlineReader;

// What adding and restoring ask of the main window.
struct StoredRoutingServices {
    // The routings panel rebuilt from the list (and scrolled so that the
    // last entry shows).
    std::function<void()> rebuildPanel;
    // A message box: caption, text (error icon).
    std::function<void(const std::wstring& caption, const std::wstring& text)> showError;
    // The user route written to its file after a restore.
    std::function<void()> saveUserRoute;
    // The land test of the route's legs on a restore.
    CoastlineReader* coastlines = nullptr;
};
extern StoredRoutingServices StoredRoutingShell;

// Appends the current result (nothing with an empty track): named "07 - "
// and its duration, coloured by run number, shown and selected.
void AddStoredRouting(const RoutingRunInfo& runInfo, bool fromSweep);
// The track of the current result into variant 0..5 of the last entry.
void StoreSensitivityTrack(int variant);
// Makes the selected entry current: route, result and configuration. False
// (with nothing changed) when no entry is selected; on a failure the
// message of line 490 is shown, the results cleared and the route and
// configuration kept.
bool RestoreStoredRouting();
// The stored routing of a run (not of a sweep or a log) with this route
// and this very track, or -1: a file opened again finds its entry.
int FindStoredRouting(const std::vector<LonLat>& routePoints, const std::vector<RoutingPoint>& track);
// Hides the selected entry and clears the selection.
void DeselectStoredRouting();
// The current track as a locked polyline drawing object named after the
// selected entry in its colour; nothing without a track or a selection.
// True when a figure was added (the caller shows the marks and redraws).
bool ConvertRoutingToFigure();

// The entry name: the run number with at least two digits, " - " and the
// duration (days) in hours and minutes of the current language.
std::string StoredRoutingName(std::int32_t runNumber, double durationDays);
