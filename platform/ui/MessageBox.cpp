#include "platform/ui/MessageBox.h"

#include "platform/ui/BusyCursor.h"
#include "platform/ui/MainFrame.h"

#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/msgdlg.h>
#include <wx/toplevel.h>
#include <wx/utils.h>

#include <gtk/gtk.h>

#include <vector>

namespace ui {
namespace {
std::function<int(const std::wstring&, const std::wstring&, BoxKind)> handler;
std::vector<wxMessageDialog*> openBoxes;  // a box can open over another
bool ending = false;

// GTK 3 no longer draws a message box's icon by itself: a question gets
// the theme's question icon once the toolkit has made the box.
void GiveQuestionIcon(wxMessageDialog* box)
{
    GtkWidget* widget = box->GetHandle();
    if (!widget || !GTK_IS_MESSAGE_DIALOG(widget))
        return;
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    if (gtk_message_dialog_get_image(GTK_MESSAGE_DIALOG(widget)))
        return;
    GtkWidget* image = gtk_image_new_from_icon_name("dialog-question", GTK_ICON_SIZE_DIALOG);
    gtk_message_dialog_set_image(GTK_MESSAGE_DIALOG(widget), image);
    G_GNUC_END_IGNORE_DEPRECATIONS
    gtk_widget_show(image);
}
}

wxWindow* MessageOwner()
{
    if (!openBoxes.empty())
        return openBoxes.back();
    wxWindow* top = nullptr;
    for (wxWindow* window : wxTopLevelWindows)
        if (auto* dialog = dynamic_cast<wxDialog*>(window); dialog && dialog->IsModal() && dialog->IsShown())
            top = dialog;
    return top ? top : MainFrameWindow();
}

int ShowMessageBox(const std::wstring& caption, const std::wstring& text, BoxKind kind)
{
    if (handler)
        return handler(caption, text, kind);
    if (!wxTheApp)
        return kind == BoxKind::Question ? BoxNo : BoxOk;
    if (ending)
        return BoxCancel;
    long style = wxOK | wxICON_ERROR;
    switch (kind) {
    case BoxKind::Error: style = wxOK | wxICON_ERROR; break;
    case BoxKind::Information: style = wxOK | wxICON_INFORMATION; break;
    case BoxKind::Question: style = wxYES_NO | wxICON_QUESTION; break;
    case BoxKind::Warning: style = wxOK | wxICON_WARNING; break;
    }
    wxWindow* owner = MessageOwner();
    // The box or modal dialog it opens over: kept over the main window
    // while the new box shows, and on top again once it closes.
    GtkWidget* over = owner && owner != MainFrameWindow() ? owner->GetHandle() : nullptr;
    wxMessageDialog box(owner, wxString(text), wxString(caption), style);
    openBoxes.push_back(&box);
    // A GLib idle of its own, run by the box's loop once the box is made:
    // the program's pending events wait for the box to close as before.
    struct Request {
        wxMessageDialog* box;
        GtkWidget* over;
        bool question;
        bool done;
    } request{&box, over, kind == BoxKind::Question, false};
    const guint source = g_idle_add(
        [](gpointer data) -> gboolean {
            auto* r = static_cast<Request*>(data);
            if (r->question)
                GiveQuestionIcon(r->box);
            GtkWidget* widget = r->box->GetHandle();
            if (r->over && widget && GTK_IS_WINDOW(r->over) && GTK_IS_WINDOW(widget)) {
                gtk_window_set_transient_for(GTK_WINDOW(widget), GTK_WINDOW(r->over));
                if (GdkWindow* below = gtk_widget_get_window(r->over))
                    gdk_window_raise(below);
                if (GdkWindow* top = gtk_widget_get_window(widget))
                    gdk_window_raise(top);
            }
            r->done = true;
            return G_SOURCE_REMOVE;
        },
        &request);
    const int answer = box.ShowModal();  // the toolkit's own dialog loop
    if (!request.done)
        g_source_remove(source);
    openBoxes.pop_back();
    if (over && GTK_IS_WINDOW(over))
        gtk_window_present(GTK_WINDOW(over));
    switch (answer) {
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

bool EndMessageBoxes()
{
    ending = true;
    for (wxMessageDialog* box : openBoxes)
        if (GtkWidget* widget = box->GetHandle(); widget && GTK_IS_DIALOG(widget))
            gtk_dialog_response(GTK_DIALOG(widget), GTK_RESPONSE_DELETE_EVENT);
    return !openBoxes.empty();
}

void SetWaitCursor() { ShowBusyCursor(); }

void SetArrowCursor()
{
    if (wxTheApp)
        wxSetCursor(wxNullCursor);
}

} // namespace ui
