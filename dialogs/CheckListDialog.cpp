/*
 * Shows a CheckList in a modal report list and keeps the two in step. User ticks arrive as list
 * events, go through Toggled into the model and then to the caller's callback. The window edits
 * the list held by RunCheckListDialog through a reference, so that function can return it once the
 * window ends with OK. The filling_ flag separates changes made by code from those made by the
 * user.
 */
#include "dialogs/CheckListDialog.h"

#include "render/DpiScale.h"

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>

namespace {

class CheckListWindow : public wxDialog {
public:
    CheckListWindow(wxWindow* owner, int id, CheckList& model, const std::wstring& keyHeading, bool headerChecksAll,
                    std::function<void(std::size_t, bool)> toggled)
        : wxDialog(owner, id, "Select parameters to export", wxDefaultPosition, wxDefaultSize,
                   wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
          model_(model), toggled_(std::move(toggled))
    {
        list_ = new wxListCtrl(this, 2210, wxDefaultPosition, FromDIP(wxSize(460, 420)),
                               wxLC_REPORT | wxLC_SINGLE_SEL);
        list_->EnableCheckBoxes(true);
        list_->AppendColumn("", wxLIST_FORMAT_LEFT, int(30 * DpiScale.x));
        list_->AppendColumn(wxString(keyHeading), wxLIST_FORMAT_LEFT, int(80 * DpiScale.x));
        list_->AppendColumn("Description", wxLIST_FORMAT_LEFT, int(320 * DpiScale.x));
        for (std::size_t i = 0; i < model.Rows().size(); ++i) {
            const CheckRow& r = model.Rows()[i];
            const long row = list_->InsertItem(long(i), "");
            list_->SetItem(row, 1, wxString(r.key));
            list_->SetItem(row, 2, wxString(r.description));
            list_->CheckItem(row, r.checked);
        }
        // The rows now match the model, so from here on check events count as the user's.
        filling_ = false;
        list_->Bind(wxEVT_LIST_ITEM_CHECKED, [this](wxListEvent& e) { Toggled(e.GetIndex()); });
        list_->Bind(wxEVT_LIST_ITEM_UNCHECKED, [this](wxListEvent& e) { Toggled(e.GetIndex()); });
        // Space ticks the row that has the focus, as a check box does.
        list_->Bind(wxEVT_LIST_KEY_DOWN, [this](wxListEvent& e) {
            const long row = list_->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_FOCUSED);
            if (e.GetKeyCode() != WXK_SPACE || row < 0) {
                e.Skip();
                return;
            }
            // Changing the box raises the same checked or unchecked event as a mouse click, so
            // Toggled does the rest and nothing is stored here.
            list_->CheckItem(row, !list_->IsItemChecked(row));
        });
        if (headerChecksAll)
            list_->Bind(wxEVT_LIST_COL_CLICK, [this](wxListEvent& e) {
                // Column 0 is the check box column; clicks on the other headings do nothing.
                if (e.GetColumn() == 0)
                    CheckAllOrNone();
            });
        auto* column = new wxBoxSizer(wxVERTICAL);
        column->Add(list_, 1, wxALL | wxEXPAND, FromDIP(8));
        column->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxALL | wxEXPAND, FromDIP(8));
        SetSizerAndFit(column);
    }

private:
    void Toggled(long row)
    {
        // Refuses events raised by code, and rows outside the model, before the signed row is used
        // as an index.
        if (filling_ || row < 0 || std::size_t(row) >= model_.Rows().size())
            return;
        const bool checked = list_->IsItemChecked(row);
        // An event that brings no change ends here, so the callback runs once per real change.
        if (model_.Rows()[std::size_t(row)].checked == checked)
            return;
        model_.Set(std::size_t(row), checked);
        if (toggled_)
            toggled_(std::size_t(row), checked);
    }
    void CheckAllOrNone()
    {
        // The model decides whether this click checks or clears, and the boxes then copy it. With
        // filling_ set, the events from CheckItem are ignored, so the per-row callback does not
        // run for a header click.
        model_.HeaderClicked();
        filling_ = true;
        for (std::size_t i = 0; i < model_.Rows().size(); ++i)
            list_->CheckItem(long(i), model_.Rows()[i].checked);
        filling_ = false;
    }

    // Refers to the parameter of RunCheckListDialog, which must outlive the window.
    CheckList& model_;
    std::function<void(std::size_t, bool)> toggled_;
    wxListCtrl* list_ = nullptr;
    bool filling_ = true;
};

} // namespace

std::optional<CheckList> RunCheckListDialog(wxWindow* owner, int templateId, CheckList list,
                                            const std::wstring& keyHeading, bool headerChecksAll,
                                            std::function<void(std::size_t row, bool checked)> toggled)
{
    CheckListWindow window(owner, templateId, list, keyHeading, headerChecksAll, std::move(toggled));
    window.CentreOnParent();
    if (window.ShowModal() != wxID_OK)
        return std::nullopt;
    // The window has written each toggle straight into this parameter, so it already holds the
    // final state.
    return list;
}
