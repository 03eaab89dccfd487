#pragma once

class wxWindow;
struct Route;

// The routing parameters page (template 738): method, time step, fans of
// headings, ellipse, departure, rendering and the sensitivity test.
wxWindow* MakeRoutingParametersPage(wxWindow* parent);

// The user route as it was before "To active waypoint" replaced it.
extern Route RouteBackup;

// The page's commands without a toolkit event: "Start from the boat" and
// "To active waypoint" set or cleared, and the departure picked (local
// date and time, day counts).
void StartFromBoatChanged(bool on);
void ToActiveWaypointChanged(bool on);
void DeparturePicked(double localDayCount);
