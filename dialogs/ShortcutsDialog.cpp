/*
 * Keeps at most one modeless window, reached through the global ShortcutsDialog.
 * OpenShortcutsDialog makes, places and fills it, and the close button and Escape both lead to
 * CloseShortcutsDialog, which stores the rectangle in Settings, destroys the window and then tells
 * the caller.
 */
#include "dialogs/ShortcutsDialog.h"

#include "core/LanguageTable.h"
#include "core/Settings.h"
#include "platform/ui/DialogPlacement.h"
#include "render/DpiScale.h"

#include <wx/dialog.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>

wxDialog* ShortcutsDialog = nullptr;

namespace {

class ShortcutsWindow : public wxDialog {
public:
    ShortcutsWindow(wxWindow* owner, const LanguageStrings& language, std::function<void()> closed)
        : wxDialog(owner, 627, wxString(language.Wide(265)), wxDefaultPosition, wxDefaultSize,
                   wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
          closed_(std::move(closed))
    {
        list = new wxListCtrl(this, 2208, wxDefaultPosition, wxDefaultSize,
                              wxLC_REPORT | wxLC_SINGLE_SEL | wxLC_NO_SORT_HEADER);
        list->AppendColumn(wxString(language.Wide(300)), wxLIST_FORMAT_LEFT, int(90 * DpiScale.x));
        list->AppendColumn(wxString(language.Wide(301)), wxLIST_FORMAT_LEFT, int(210 * DpiScale.x));
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(list, 1, wxEXPAND);
        SetSizer(sizer);
        Bind(wxEVT_CLOSE_WINDOW, [](wxCloseEvent&) { CloseShortcutsDialog(); });
        // Escape closes it as the close button does, whichever part has the focus.
        Bind(wxEVT_CHAR_HOOK, [](wxKeyEvent& e) {
            // Other keys must be skipped on, or the list would not get them.
            if (e.GetKeyCode() == WXK_ESCAPE && !e.HasAnyModifiers())
                CloseShortcutsDialog();
            else
                e.Skip();
        });
    }
    // Clears the global also when the window goes another way, such as with its owner. KeepPlace
    // and the closed callback do not run then.
    ~ShortcutsWindow() override
    {
        if (ShortcutsDialog == this)
            ShortcutsDialog = nullptr;
    }
    void KeepPlace() const
    {
        auto& w = Settings.Windows;
        const wxRect r = GetRect();
        w.ShortcutsX = r.x;
        w.ShortcutsY = r.y;
        w.ShortcutsW = r.width;
        w.ShortcutsH = r.height;
    }

    wxListCtrl* list = nullptr;
    std::function<void()> closed_;
};

} // namespace

void OpenShortcutsDialog(wxWindow* owner, const LanguageStrings& language, bool centred,
                         const std::function<void(wxListCtrl& list)>& fill, std::function<void()> closed)
{
    // For a window already open, `fill` and `closed` of this call are dropped unused.
    if (ShortcutsDialog) {
        ShortcutsDialog->Raise();
        return;
    }
    auto* window = new ShortcutsWindow(owner, language, std::move(closed));
    ShortcutsDialog = window;
    const auto& w = Settings.Windows;
    // A stored width or height of 0 or less falls back to 342 or 652, each on its own.
    window->SetSize(w.ShortcutsW > 0 ? w.ShortcutsW : 342, w.ShortcutsH > 0 ? w.ShortcutsH : 652);
    if (centred)
        ui::CenterDialogOnOwner(window);
    else
        window->Move(w.ShortcutsX, w.ShortcutsY);
    if (fill)
        fill(*window->list);
    window->Show();
}

void CloseShortcutsDialog()
{
    if (!ShortcutsDialog)
        return;
    // The cast relies on the global pointing to nothing but a ShortcutsWindow.
    auto* window = static_cast<ShortcutsWindow*>(ShortcutsDialog);
    // Cleared first, so a nested close returns at once and the callback may open a new window.
    ShortcutsDialog = nullptr;
    window->KeepPlace();
    // Moved out of the window before Destroy, since the member dies with it.
    std::function<void()> closed = std::move(window->closed_);
    window->Destroy();
    if (closed)
        closed();
}
