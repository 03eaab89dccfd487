#pragma once

class wxWindow;

// The owner of a dialog of the main window, the mouse let go first: a
// dialog runs its own loop. Null without a main window.
wxWindow* DialogOwner();

// The mark, drawing-object, waypoint and tide windows, the two repeater
// windows and the Shortcuts window, put into Hooks.Dialogs (616, 626, 635,
// 631, 621, 627) with the repeater cell's opener and the double-click on
// drawing objects and marks.
void InstallToolDialogs();

// The double-click at a DIP point while marks are shown: the selected
// drawing object's window, then the list saved; else the mark's window.
void OnMainDoubleClick(int x, int y);
