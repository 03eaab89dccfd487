#pragma once
#include <string>

class wxListCtrl;

// The list views of the routing results dialog (622) and the Shortcuts
// dialog (627), set by those dialogs while they exist.
extern wxListCtrl* RoutingResultsListView;
extern wxListCtrl* ShortcutsListView;

// Each does nothing while its dialog's list does not exist.
void InsertRoutingResultRow(int row, const std::wstring& text);
void SetRoutingResultCell(int row, int column, const std::wstring& text);
void InsertShortcutRow(int row, const std::wstring& key, const std::wstring& description);
