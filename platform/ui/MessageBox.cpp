#include "platform/ui/MessageBox.h"

#include "platform/ui/BusyCursor.h"
#include "platform/ui/MainFrame.h"

#include <wx/app.h>
#include <wx/msgdlg.h>
#include <wx/utils.h>

namespace ui {
namespace {
std::function<int(const std::wstring&, const std::wstring&, BoxKind)> handler;
}

int ShowMessageBox(const std::wstring& caption, const std::wstring& text, BoxKind kind)
{
    if (handler)
        return handler(caption, text, kind);
    if (!wxTheApp)
        return kind == BoxKind::Question ? BoxNo : BoxOk;
    long style = wxOK | wxICON_ERROR;
    switch (kind) {
    case BoxKind::Error: style = wxOK | wxICON_ERROR; break;
    case BoxKind::Information: style = wxOK | wxICON_INFORMATION; break;
    case BoxKind::Question: style = wxYES_NO | wxICON_QUESTION; break;
    case BoxKind::Warning: style = wxOK | wxICON_WARNING; break;
    }
    wxMessageDialog box(MainFrameWindow(), wxString(text), wxString(caption), style);
    switch (box.ShowModal()) {
    case wxID_YES: return BoxYes;
    case wxID_NO: return BoxNo;
    case wxID_CANCEL: return BoxCancel;
    default: return BoxOk;
    }
}

void SetMessageBoxHandler(std::function<int(const std::wstring&, const std::wstring&, BoxKind)> h)
{
    handler = std::move(h);
}

void SetWaitCursor() { ShowBusyCursor(); }

void SetArrowCursor()
{
    if (wxTheApp)
        wxSetCursor(wxNullCursor);
}

} // namespace ui
