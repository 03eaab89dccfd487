#pragma once
#include <functional>

// Running the options dialog. A handler of the dialog never ends it and
// opens a new one itself (the toolkit would destroy the window whose
// handler still runs): it asks for the dialog to end, and the opener's loop
// opens the next one once the handler has returned and the old window is
// gone.

// Runs the dialog modally over the main window on the remembered page, or
// with `category` 0..5 and its tab item preselected; opens it again as long
// as one of its handlers asks for that. Returns the last dialog's result:
// wxID_CANCEL for Close and cancel, wxID_OK for Start the routing, or what a
// page ended it with. Called while the dialog is open (a page switching to
// another page at once), the open one ends and the loop opens the new one.
int RunOptionsDialog(int category = -1, int item = 0);

// Ends the open dialog from one of its handlers with a result, keeping
// LiveMode as it is now.
void EndOptionsDialog(int result);

// ReadSettings' reopen flag (Load... and Default): the open dialog ends and
// is opened again at once on the remembered page; with none open, one is
// run now. The status bar is rebuilt when that dialog closes.
void ReopenOptionsDialog();

// Work for after the dialog has gone, before the loop opens the next one:
// the routing started, a hand-over dialog run.
void RunAfterOptionsDialog(std::function<void()> work);

// Fills ReopenOptionsHook.
void InstallOptionsDialog();
