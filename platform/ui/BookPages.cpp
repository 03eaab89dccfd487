#include "platform/ui/BookPages.h"

#include <wx/bookctrl.h>
#include <wx/listctrl.h>

namespace ui {

int ShowSelectedPage(wxBookCtrlBase& book)
{
    // The book shows its selected page alone; a page hidden by hand would
    // also lose its tab and could never be selected again (GTK).
    const int selected = book.GetSelection();
    if (selected == wxNOT_FOUND)
        return -1;
    if (wxWindow* page = book.GetPage(std::size_t(selected)))
        page->Show();
    return selected;
}

void InsertListRow(wxListCtrl& list, long row, const std::wstring& text)
{
    if (row < 0 || row > list.GetItemCount())
        return;
    list.InsertItem(row, wxString(text));
}

void SetListCell(wxListCtrl& list, long row, int column, const std::wstring& text)
{
    if (row < 0 || row >= list.GetItemCount() || column < 0 || column >= list.GetColumnCount())
        return;
    list.SetItem(row, column, wxString(text));
}

void SetListCheck(wxListCtrl& list, long row, bool checked)
{
    if (row < 0 || row >= list.GetItemCount() || !list.HasCheckBoxes())
        return;
    list.CheckItem(row, checked);
}

} // namespace ui
