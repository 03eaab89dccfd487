#pragma once
#include <string>

class wxBookCtrlBase;
class wxListCtrl;

// The tab pages of a dialog's tab control and the rows of its list views.
namespace ui {

// Shows the selected page of the book alone and returns its index (-1 when
// none is selected).
int ShowSelectedPage(wxBookCtrlBase& book);

// Inserts item `row` with its text (nothing for a row past the end + 1).
void InsertListRow(wxListCtrl& list, long row, const std::wstring& text);
// Sets the text of one column of an existing row.
void SetListCell(wxListCtrl& list, long row, int column, const std::wstring& text);
// Ticks or clears the check box of an existing row (a list with check boxes).
void SetListCheck(wxListCtrl& list, long row, bool checked);

} // namespace ui
