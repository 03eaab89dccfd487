#pragma once
#include <functional>
#include <string>

class wxDialog;
class wxSizer;

// The content over an OK and Cancel row, the dialog fitted to it, OK the
// default button (Enter in a field presses it). OK runs `accept` and ends
// the dialog when it answers true.
void FinishOkCancelDialog(wxDialog& dialog, wxSizer* content, std::function<bool()> accept);

// True for an empty problem; otherwise the problem in an error box
// ("Corvane") and false.
bool AcceptOrSayProblem(const std::wstring& problem);
