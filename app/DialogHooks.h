#pragma once

// The dialogs of the main window by template id, through Hooks.Dialogs.
// A dialog whose hook is not filled is written to the log and the caller
// goes on with the rest of its work.

// Runs the dialog: a modal one returns once it is closed, a modeless one
// once it is shown.
void OpenDialog(int id);
// A modeless dialog is open now (false without a hook).
bool DialogIsOpen(int id);
void CloseDialog(int id);
