/*
 * Gives dialogs a common OK and Cancel row and a common way to refuse input with a message.
 */
#include "dialogs/DialogButtons.h"

#include "platform/ui/MessageBox.h"

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/sizer.h>

void FinishOkCancelDialog(wxDialog& dialog, wxSizer* content, std::function<bool()> accept)
{
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(content, 1, wxALL | wxEXPAND, dialog.FromDIP(10));
    column->Add(dialog.CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxALL | wxEXPAND, dialog.FromDIP(8));
    dialog.SetSizerAndFit(column);
    if (auto* ok = dialog.FindWindow(wxID_OK))
        static_cast<wxButton*>(ok)->SetDefault();
    // The event is not skipped, so wxDialog's own OK handling does not run and a false answer
    // keeps the dialog open. An empty accept counts as agreement.
    dialog.Bind(wxEVT_BUTTON, [&dialog, accept = std::move(accept)](wxCommandEvent&) {
        if (!accept || accept())
            dialog.EndModal(wxID_OK);
    }, wxID_OK);
}

bool AcceptOrSayProblem(const std::wstring& problem)
{
    if (problem.empty())
        return true;
    ui::ShowMessageBox(L"Corvane", problem, ui::BoxKind::Error);
    return false;
}
