#pragma once
#include <functional>
#include <string>
#include <vector>

class wxDialog;
class wxListCtrl;
class wxWindow;

// The modeless routing results window (622): a list with the given column
// headings, filled by `fill`. Closing it destroys it; `closed` runs once it
// is gone. Opening it again while it is open makes it anew.
extern wxDialog* RoutingResultsWindow;

void OpenRoutingResultsDialog(wxWindow* owner, const std::vector<std::wstring>& columns,
                              const std::function<void(wxListCtrl& list)>& fill, std::function<void()> closed);
void CloseRoutingResultsDialog();
