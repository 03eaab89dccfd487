#pragma once
#include <functional>

class LanguageStrings;
class wxDialog;
class wxListCtrl;
class wxWindow;

// The Shortcuts window (627): a modeless two-column list of the keyboard
// shortcuts, at the ShortcutsX, Y, W and H settings, or centred on the owner
// in the session of the first run. Closing it keeps its place and destroys
// it, so opening it again makes the one window anew.
extern wxDialog* ShortcutsDialog;

// Opens the window (raises it when open) with its columns and calls `fill`
// with the list, which the owner fills row by row; `closed` runs once the
// window is gone.
void OpenShortcutsDialog(wxWindow* owner, const LanguageStrings& language, bool centred,
                         const std::function<void(wxListCtrl& list)>& fill, std::function<void()> closed);
void CloseShortcutsDialog();
