#include "app/ListRows.h"

#include "platform/ui/BookPages.h"

wxListCtrl* RoutingResultsListView = nullptr;
wxListCtrl* ShortcutsListView = nullptr;

void InsertRoutingResultRow(int row, const std::wstring& text)
{
    if (RoutingResultsListView)
        ui::InsertListRow(*RoutingResultsListView, row, text);
}

void SetRoutingResultCell(int row, int column, const std::wstring& text)
{
    if (RoutingResultsListView)
        ui::SetListCell(*RoutingResultsListView, row, column, text);
}

void InsertShortcutRow(int row, const std::wstring& key, const std::wstring& description)
{
    if (!ShortcutsListView)
        return;
    ui::InsertListRow(*ShortcutsListView, row, key);
    ui::SetListCell(*ShortcutsListView, row, 1, description);
}
