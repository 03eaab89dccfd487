#pragma once
#include <string>

// The main window's commands (popup menus), keys and right button, and the
// steps they share. InstallMapCommands puts the three handlers (and the
// boat selector's choice) into Hooks for MainWndProc.

// A command id of the map's and the panels' menus; an unknown id does
// nothing. The modes a command sets are ended by the mouse, Escape or a
// right click (app/EditCancel.h).
void OnMainCommand(int command, int notification);
// A key of the map window (virtual-key number) with the record's key bits;
// false for a key the map does not use.
bool OnMainKeyDown(int key, unsigned keys);
// The right button at a client point (device pixels): a cancel, a claim of
// what is drawn over the map, or the menu of what lies under the pointer.
void OnMainRightButtonDown(int x, int y, unsigned keys);
void InstallMapCommands();

// [Marks] Show on, the marks button checked and enabled, a redraw.
void ShowMarks();
// The route's legs from the current routing configuration, then
// Config/Route.gpx written.
void SaveUserRoute();
// The routing results emptied (through the routing's hook).
void ClearRoutingResultsViaHook();
// Boat n (0..3): the selector's items, [Routing] Number, the boat file's
// settings, the routing display, the results cleared and a redraw.
void SelectBoat(int boat);

// The sail configuration a right click on a sail box of the polar view
// captured for command 170; empty when none.
extern std::wstring SailToRemove;
