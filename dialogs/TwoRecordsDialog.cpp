/*
 * Opens modeless windows that list two records' statistics side by side. ComparisonRows supplies
 * the finished text of each row, so the window only fills a list once and never refreshes it. Each
 * window destroys itself on closing, after storing its position in the settings for the next one,
 * while LastComparisonWindow follows the newest.
 */
#include "dialogs/TwoRecordsDialog.h"

#include "core/Settings.h"
#include "platform/ui/DialogPlacement.h"
#include "render/DpiScale.h"

#include <wx/dialog.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>

wxDialog* LastComparisonWindow = nullptr;

namespace {

class TwoRecordsWindow : public wxDialog {
public:
    TwoRecordsWindow(wxWindow* owner, const RecordStatistics& a, const RecordStatistics& b)
        : wxDialog(owner, 632, "Record A - Record B", wxDefaultPosition, wxDefaultSize,
                   wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER)
    {
        auto* list = new wxListCtrl(this, 2211, wxDefaultPosition, FromDIP(wxSize(400, 400)),
                                    wxLC_REPORT | wxLC_SINGLE_SEL | wxLC_NO_SORT_HEADER);
        // Column widths are pixels, so they are scaled by hand: at a DpiScale.x of 1.5 the 160
        // becomes 240.
        list->AppendColumn("", wxLIST_FORMAT_LEFT, int(160 * DpiScale.x));
        list->AppendColumn("Record A", wxLIST_FORMAT_RIGHT, int(100 * DpiScale.x));
        list->AppendColumn("Record B", wxLIST_FORMAT_RIGHT, int(100 * DpiScale.x));
        const auto rows = ComparisonRows(a, b);
        for (std::size_t i = 0; i < rows.size(); ++i) {
            // The other two cells go to the index InsertItem returns, which is where the row
            // really landed.
            const long row = list->InsertItem(long(i), wxString(rows[i][0]));
            list->SetItem(row, 1, wxString(rows[i][1]));
            list->SetItem(row, 2, wxString(rows[i][2]));
        }
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(list, 1, wxEXPAND);
        SetSizerAndFit(sizer);
        // Destroy is needed here because the default close handling of a modeless dialog would
        // only hide it.
        Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) {
            const wxPoint p = GetPosition();
            Settings.Windows.AnalysisX = p.x;
            Settings.Windows.AnalysisY = p.y;
            Destroy();
        });
    }
    // Only the newest window clears the pointer; closing an older one leaves it alone. Being in
    // the destructor, this also covers an owner that deletes its children.
    ~TwoRecordsWindow() override
    {
        if (LastComparisonWindow == this)
            LastComparisonWindow = nullptr;
    }
};

} // namespace

wxDialog* OpenTwoRecordsDialog(wxWindow* owner, const RecordStatistics& a, const RecordStatistics& b)
{
    auto* window = new TwoRecordsWindow(owner, a, b);
    const auto& w = Settings.Windows;
    if (w.AnalysisX == 0 && w.AnalysisY == 0)
        ui::CenterDialogOnOwner(window);
    else
        window->Move(w.AnalysisX, w.AnalysisY);
    LastComparisonWindow = window;
    window->Show();
    return window;
}
