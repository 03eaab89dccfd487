/*
 * Fills rows and cells of three list views through the pointers defined here, which start out
 * null; while a pointer is null, calls for its list do nothing.
 */
#include "app/ListRows.h"

#include "platform/ui/BookPages.h"

wxListCtrl* RoutingResultsListView = nullptr;
wxListCtrl* ShortcutsListView = nullptr;
wxListCtrl* OptionsShortcutsListView = nullptr;

namespace {

void InsertTwoColumnRow(wxListCtrl* list, int row, const std::wstring& first, const std::wstring& second)
{
    if (!list)
        return;
    ui::InsertListRow(*list, row, first);
    // Inserting the row has already filled column 0, so the second text goes into column 1 of that
    // row, which must exist first.
    ui::SetListCell(*list, row, 1, second);
}

} // namespace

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
    InsertTwoColumnRow(ShortcutsListView, row, key, description);
}

void AddListRow(int row, const std::wstring& first, const std::wstring& second)
{
    constexpr std::size_t kTextLength = 255;  // the row's text buffers
    // A text shorter than the limit, even an empty one, passes whole; only the excess is cut.
    InsertTwoColumnRow(OptionsShortcutsListView, row, first.substr(0, kTextLength), second.substr(0, kTextLength));
}
