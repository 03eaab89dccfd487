#pragma once
#include <string>

class wxWindow;

// The program's own message box (dialog 617): the caption and text with two
// buttons, Yes and No for kind 2, else OK and Cancel. Returns 6 for the
// first button, 7 (kind 2) or 2 for the second or a close.
int RunMessageDialog(wxWindow* owner, const std::wstring& caption, const std::wstring& text, int kind);

// The first-run disclaimer (dialog 630): Yes 6, No (or a close) 7.
int RunDisclaimerDialog(wxWindow* owner, const std::wstring& caption, const std::wstring& text);

// The About box (dialog 600): the program picture, name, version and the
// memory the program uses.
void RunAboutDialog(wxWindow* owner);
