/*
 * Runs three small modal windows built from the same parts: a two-column grid of labels and text
 * fields, and a check of the input handed to FinishOkCancelDialog. In the gap and sail windows the
 * check itself applies the value, so nothing remains to be done once the window has closed. The
 * boat window only tests its fields there and copies them to the caller after ShowModal has
 * returned wxID_OK.
 */
#include "dialogs/BoatDialogs.h"

#include "core/NumberText.h"
#include "dialogs/BoatComments.h"
#include "dialogs/DialogButtons.h"
#include "dialogs/LateralGap.h"
#include "dialogs/SailNames.h"

#include <wx/dialog.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace {

// The dialog owns both controls, so the returned pointer is good only while the dialog exists.
wxTextCtrl* AddField(wxDialog& dialog, wxFlexGridSizer& grid, int id, const wxString& label, const wxString& value)
{
    grid.Add(new wxStaticText(&dialog, wxID_ANY, label), 0, wxALIGN_CENTER_VERTICAL);
    auto* field = new wxTextCtrl(&dialog, id, value, wxDefaultPosition, dialog.FromDIP(wxSize(260, -1)));
    grid.Add(field, 1, wxEXPAND);
    return field;
}

wxFlexGridSizer* FieldGrid(wxDialog& dialog)
{
    auto* grid = new wxFlexGridSizer(2, dialog.FromDIP(wxSize(8, 6)));
    // Column 1 holds the fields, which take up any spare width.
    grid->AddGrowableCol(1);
    return grid;
}

std::wstring Text(const wxTextCtrl* field) { return field->GetValue().ToStdWstring(); }

} // namespace

bool RunBoatConfigDialog(wxWindow* owner, std::wstring (&comments)[4])
{
    wxDialog dialog(owner, 603, "Boat configurations");
    auto* grid = FieldGrid(dialog);
    wxTextCtrl* fields[4];
    for (int i = 0; i < 4; ++i) {
        // The fields get the ids 1601 to 1604 and the labels Boat 1 to Boat 4.
        fields[i] = AddField(dialog, *grid, 1601 + i, wxString::Format("Boat %d", i + 1), wxString(comments[i]));
        fields[i]->SetMaxLength(BoatCommentMaxLength);
    }
    FinishOkCancelDialog(dialog, grid, [&] {
        for (wxTextCtrl* f : fields)
            if (!AcceptableBoatComment(Text(f)))
                return AcceptOrSayProblem(L"A comment is one line of at most 255 characters.");
        return true;
    });
    fields[0]->SetFocus();
    dialog.CentreOnParent();
    if (dialog.ShowModal() != wxID_OK)
        return false;
    bool changed = false;
    // The comparison comes before the copy, which would make both sides equal. Once one comment
    // differs the rest are no longer compared, but all four are still copied.
    for (int i = 0; i < 4; ++i) {
        changed = changed || comments[i] != Text(fields[i]);
        comments[i] = Text(fields[i]);
    }
    return changed;
}

bool RunLateralGapDialog(wxWindow* owner, double& gap, const IniFile& config)
{
    wxDialog dialog(owner, 614, "Lateral gap");
    auto* grid = FieldGrid(dialog);
    wxTextCtrl* field = AddField(dialog, *grid, 1601, "Lateral gap (M)", wxString::FromUTF8(DoubleToText(gap, 2)));
    FinishOkCancelDialog(dialog, grid, [&] {
        // An empty text reports success; otherwise the user is told the rule that was broken.
        return AcceptOrSayProblem(ApplyLateralGap(Text(field), gap, config)
                                      ? L""
                                      : L"The lateral gap is a distance in nautical miles, 0 or more.");
    });
    field->SetFocus();
    // Typing replaces the old value at once.
    field->SelectAll();
    dialog.CentreOnParent();
    return dialog.ShowModal() == wxID_OK;
}

bool RunAddSailDialog(wxWindow* owner, SailSet& set)
{
    wxDialog dialog(owner, 625, "Add a sail");
    auto* grid = FieldGrid(dialog);
    wxTextCtrl* field = AddField(dialog, *grid, 1601, "Sail configuration", "");
    FinishOkCancelDialog(dialog, grid, [&] {
        // The sail is added to the set during this check, while the window is still open.
        return AcceptOrSayProblem(AddSailNamed(set, Text(field))
                                      ? L""
                                      : L"A sail's name cannot be empty, hold a tab or a line break, or be one "
                                        L"the set already has.");
    });
    field->SetFocus();
    dialog.CentreOnParent();
    return dialog.ShowModal() == wxID_OK;
}
