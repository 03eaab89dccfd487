/*
 * Edits the selected mark in a small modal window. The fields are filled from the mark when the
 * window is built, and OK hands their raw texts to ApplyMarkEdit through Accept, whose result
 * decides whether the window closes.
 */
#include "dialogs/MarkDialog.h"

#include "dialogs/DialogButtons.h"
#include "navobjects/UserMarks.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

MarkDialog::MarkDialog(wxWindow* owner, UserMarks& marks, int formatLatLon)
    : wxDialog(owner, 616, "Mark"), marks_(marks)
{
    auto* grid = new wxFlexGridSizer(2, FromDIP(wxSize(8, 6)));
    grid->AddGrowableCol(1);
    grid->Add(new wxStaticText(this, wxID_ANY, "Name"), 0, wxALIGN_CENTER_VERTICAL);
    name = new wxTextCtrl(this, wxID_ANY, wxString(marks.GetSelectedName()), wxDefaultPosition,
                          FromDIP(wxSize(180, -1)));
    grid->Add(name, 1, wxEXPAND);
    position.Add(this, *grid, {marks.GetSelectedLon(), marks.GetSelectedLat()}, formatLatLon);

    // This call fits the dialog to the grid, so the name and position rows must already be in it.
    FinishOkCancelDialog(*this, grid, [this] { return AcceptOrSay(this, Accept()); });
    name->SetFocus();
    name->SelectAll();
}

PositionEdit MarkDialog::Accept()
{
    return ApplyMarkEdit(marks_, name->GetValue().ToStdWstring(), position.LongitudeText(), position.LatitudeText());
}

bool RunMarkDialog(wxWindow* owner, UserMarks& marks, int formatLatLon)
{
    // The constructor reads the selected mark at once, so an index below 0 or past the last mark
    // ends here without a window.
    if (marks.Selected < 0 || marks.Selected >= marks.Count())
        return false;
    MarkDialog dialog(owner, marks, formatLatLon);
    dialog.CentreOnParent();
    return dialog.ShowModal() == wxID_OK;
}
