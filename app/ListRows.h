#pragma once
#include <string>

class wxListCtrl;

// The list views of the routing results dialog (622), the Shortcuts
// dialog (627) and the shortcuts page of the options dialog, set by their
// owners while they exist.
extern wxListCtrl* RoutingResultsListView;
extern wxListCtrl* ShortcutsListView;
extern wxListCtrl* OptionsShortcutsListView;

// Each does nothing while its dialog's list does not exist.
void InsertRoutingResultRow(int row, const std::wstring& text);
void SetRoutingResultCell(int row, int column, const std::wstring& text);
void InsertShortcutRow(int row, const std::wstring& key, const std::wstring& description);
// A two-column row of the options page's list, each text at most 255
// characters.
void AddListRow(int row, const std::wstring& first, const std::wstring& second);
