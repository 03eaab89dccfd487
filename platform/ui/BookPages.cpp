#include "platform/ui/BookPages.h"

#include <wx/bookctrl.h>
#include <wx/listctrl.h>

namespace ui {

int ShowSelectedPage(wxBookCtrlBase& book)
{
    const int selected = book.GetSelection();
    for (size_t i = 0; i < book.GetPageCount(); ++i)
        if (wxWindow* page = book.GetPage(i))
            page->Show(int(i) == selected);
    return selected == wxNOT_FOUND ? -1 : selected;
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

} // namespace ui
