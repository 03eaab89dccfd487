/*
 * Shows a list window whose headings and contents come from the caller. The global handle marks
 * the open window; opening closes any earlier one first, then builds, places, fills and shows the
 * new one.
 */
#include "dialogs/RoutingResultsDialog.h"

#include "platform/ui/DialogPlacement.h"
#include "render/DpiScale.h"

#include <wx/dialog.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>

wxDialog* RoutingResultsWindow = nullptr;

namespace {

class RoutingResultsFrame : public wxDialog {
public:
    RoutingResultsFrame(wxWindow* owner, const std::vector<std::wstring>& columns, std::function<void()> closed)
        : wxDialog(owner, 622, "Routing results", wxDefaultPosition, wxDefaultSize,
                   wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
          closed_(std::move(closed))
    {
        list = new wxListCtrl(this, 2209, wxDefaultPosition, wxDefaultSize, wxLC_REPORT | wxLC_SINGLE_SEL);
        // The first three columns are wider: at a scale of 1.5 they get 187 pixels and the others
        // 135.
        for (std::size_t c = 0; c < columns.size(); ++c)
            list->AppendColumn(wxString(columns[c]), wxLIST_FORMAT_LEFT, int((c < 3 ? 125 : 90) * DpiScale.x));
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(list, 1, wxEXPAND);
        SetSizer(sizer);
        SetSize(FromDIP(wxSize(900, 500)));
        Bind(wxEVT_CLOSE_WINDOW, [](wxCloseEvent&) { CloseRoutingResultsDialog(); });
    }
    ~RoutingResultsFrame() override
    {
        // Clears the handle when the window is deleted without CloseRoutingResultsDialog, for
        // instance with its owner.
        if (RoutingResultsWindow == this)
            RoutingResultsWindow = nullptr;
    }

    wxListCtrl* list = nullptr;
    std::function<void()> closed_;
};

} // namespace

void OpenRoutingResultsDialog(wxWindow* owner, const std::vector<std::wstring>& columns,
                              const std::function<void(wxListCtrl& list)>& fill, std::function<void()> closed)
{
    CloseRoutingResultsDialog();
    auto* window = new RoutingResultsFrame(owner, columns, std::move(closed));
    RoutingResultsWindow = window;
    ui::CenterDialogOnOwner(window);
    // Filled while still hidden, so the user does not see the rows arrive.
    if (fill)
        fill(*window->list);
    window->Show();
}

void CloseRoutingResultsDialog()
{
    if (!RoutingResultsWindow)
        return;
    auto* window = static_cast<RoutingResultsFrame*>(RoutingResultsWindow);
    // The handle is cleared first and the callback moved out before Destroy, so closed no longer
    // depends on the window and may open a new one.
    RoutingResultsWindow = nullptr;
    std::function<void()> closed = std::move(window->closed_);
    window->Destroy();
    if (closed)
        closed();
}
