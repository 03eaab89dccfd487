/*
 * Runs the two modeless repeater windows on a common base that ties each window to its global
 * handle. The controls start from the grid's present state; changes pass through the
 * RepeaterSettings functions and then the redraw callback. The cell window waits for OK, while the
 * grid window applies each change as it is made. A handle that is not null means its window is
 * open, so opening and closing both start by looking at it.
 */
#include "dialogs/RepeaterDialogs.h"

#include "dialogs/ColourSwatch.h"
#include "dialogs/RepeaterSettings.h"
#include "render/RepeaterPanel.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/dialog.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>

#include <string>

wxDialog* RepeaterCellDialog = nullptr;
wxDialog* RepeatersDialog = nullptr;

namespace {

// A modeless window that forgets its handle when it goes.
class ToolWindow : public wxDialog {
public:
    // The handle is the global pointer itself, taken by reference, so the window can set and clear
    // it. Derived constructors must read services_, since their own parameter has been moved from
    // by the time their bodies run.
    ToolWindow(wxWindow* owner, int id, const wxString& title, wxDialog*& handle, RepeaterWindowServices services)
        : wxDialog(owner, id, title), handle_(handle), services_(std::move(services))
    {
        handle_ = this;
        Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { Dismiss(); });
    }
    ~ToolWindow() override
    {
        // Covers a window deleted without Dismiss, for instance together with its owner. A handle
        // that already belongs to a newer window is left alone.
        if (handle_ == this)
            handle_ = nullptr;
    }
    void Dismiss()
    {
        // After the first call the handle no longer points here, so a repeated close neither
        // destroys twice nor runs closed again.
        if (handle_ != this)
            return;
        // The handle is cleared before closed runs, so that callback sees no open window and may
        // open another. Destroy defers the deletion of a top-level window, which is why services_
        // can still be read after it.
        handle_ = nullptr;
        Destroy();
        if (services_.closed)
            services_.closed();
    }

protected:
    void Redraw() const
    {
        if (services_.redraw)
            services_.redraw();
    }
    wxDialog*& handle_;
    RepeaterWindowServices services_;
};

class CellWindow : public ToolWindow {
public:
    CellWindow(wxWindow* owner, int column, int row, RepeaterWindowServices services)
        : ToolWindow(owner, 620, "Repeater", RepeaterCellDialog, std::move(services)), column_(column), row_(row)
    {
        RepeaterPanel& grid = *services_.grid;
        type_ = new wxChoice(this, 2001);
        for (const std::wstring& d : RepeaterTypeDescriptions())
            type_->Append(wxString(d));
        type_->SetSelection(grid.GetCellType(row, column));
        colour_ = new ColourSwatch(this, grid.GetCellColor(row, column), services_.pickColour);

        auto* grid2 = new wxFlexGridSizer(2, FromDIP(wxSize(8, 6)));
        grid2->Add(new wxStaticText(this, wxID_ANY, "Value"), 0, wxALIGN_CENTER_VERTICAL);
        grid2->Add(type_, 1, wxEXPAND);
        grid2->Add(new wxStaticText(this, wxID_ANY, "Colour"), 0, wxALIGN_CENTER_VERTICAL);
        grid2->Add(colour_);
        auto* column2 = new wxBoxSizer(wxVERTICAL);
        column2->Add(grid2, 1, wxALL | wxEXPAND, FromDIP(10));
        column2->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxALL | wxEXPAND, FromDIP(8));
        SetSizerAndFit(column2);
        Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
            Apply();
            Dismiss();
        }, wxID_OK);
        Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Dismiss(); }, wxID_CANCEL);
    }
    void Apply()
    {
        // Row goes before column here, the reverse of this class's constructor; both are ints, so
        // a swap would compile unnoticed. With nothing selected the choice gives -1, which is
        // stored as an empty cell.
        ApplyRepeaterCell(*services_.grid, *services_.settings, row_, column_, type_->GetSelection(),
                          colour_->Colour());
        Redraw();
    }
    wxChoice* type_ = nullptr;
    ColourSwatch* colour_ = nullptr;

private:
    int column_, row_;
};

class GridWindow : public ToolWindow {
public:
    GridWindow(wxWindow* owner, RepeaterWindowServices services)
        : ToolWindow(owner, 621, "Repeaters", RepeatersDialog, std::move(services))
    {
        RepeaterPanel& grid = *services_.grid;
        columns_ = new wxSpinCtrl(this, 2101, "", wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS, 0,
                                  RepeaterPanel::kMaxColumns, grid.GetColumnCount());
        rows_ = new wxSpinCtrl(this, 2102, "", wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS, 0,
                               RepeaterPanel::kMaxRows, grid.GetRowCount());
        background_ = new ColourSwatch(this, grid.GetBackgroundColor(), services_.pickColour);
        auto* table = new wxFlexGridSizer(2, FromDIP(wxSize(8, 6)));
        for (auto [label, control] : {std::pair<const char*, wxWindow*>{"Columns", columns_},
                                      {"Rows", rows_}, {"Background", background_}}) {
            table->Add(new wxStaticText(this, wxID_ANY, label), 0, wxALIGN_CENTER_VERTICAL);
            table->Add(control);
        }
        auto* column = new wxBoxSizer(wxVERTICAL);
        column->Add(table, 1, wxALL | wxEXPAND, FromDIP(10));
        column->Add(new wxButton(this, wxID_CLOSE, "Close"), 0, wxALL | wxALIGN_RIGHT, FromDIP(8));
        SetSizerAndFit(column);
        // Bound once the three controls exist, because Apply reads them all whichever one changed.
        columns_->Bind(wxEVT_SPINCTRL, [this](wxSpinEvent&) { Apply(); });
        rows_->Bind(wxEVT_SPINCTRL, [this](wxSpinEvent&) { Apply(); });
        background_->Changed = [this] { Apply(); };
        Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Dismiss(); }, wxID_CLOSE);
    }
    void Apply()
    {
        ApplyRepeaterGrid(*services_.grid, *services_.settings, *services_.view,
                          {columns_->GetValue(), rows_->GetValue(), background_->Colour()});
        Redraw();
    }
    wxSpinCtrl *columns_ = nullptr, *rows_ = nullptr;
    ColourSwatch* background_ = nullptr;
};

// These three pointers are dereferenced without a further test, whereas redraw and closed may be
// empty.
bool Usable(const RepeaterWindowServices& s) { return s.grid && s.settings && s.view; }

} // namespace

void OpenRepeaterCellDialog(wxWindow* owner, int column, int row, int right, int top,
                            RepeaterWindowServices services)
{
    // An open window's closed callback runs here, before the new window is made; its edits are
    // dropped as with Cancel.
    CloseRepeaterCellDialog();
    // The limits are the largest grid, not its current size. A refused request still runs closed,
    // so the caller gets the same signal as after a real window.
    if (!Usable(services) || row < 0 || row >= RepeaterPanel::kMaxRows || column < 0 ||
        column >= RepeaterPanel::kMaxColumns) {
        if (services.closed)
            services.closed();
        return;
    }
    auto* window = new CellWindow(owner, column, row, std::move(services));
    // The width is known only after the sizer has fitted the window: with right at 800 and a width
    // of 240, the left edge lands at 560.
    window->Move(right - window->GetSize().x, top);
    window->Show();
}

void CloseRepeaterCellDialog()
{
    if (RepeaterCellDialog)
        static_cast<CellWindow*>(RepeaterCellDialog)->Dismiss();
}

void OpenRepeatersDialog(wxWindow* owner, RepeaterWindowServices services)
{
    // The open window is raised and keeps the services it was opened with; the ones passed now are
    // dropped.
    if (RepeatersDialog) {
        RepeatersDialog->Raise();
        return;
    }
    if (!Usable(services))
        return;
    auto* window = new GridWindow(owner, std::move(services));
    window->CentreOnParent();
    window->Show();
}

void CloseRepeatersDialog()
{
    if (RepeatersDialog)
        static_cast<GridWindow*>(RepeatersDialog)->Dismiss();
}
