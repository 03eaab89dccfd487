/*
 * Shows AIS targets as a sortable list in one modeless window, held by the global AisListWindow.
 * Each refill sorts the vector of the given source, asks the source for the selected MMSI and
 * updates the rows, whose item data is the index into that vector. A click on a row goes through
 * this index to the source's select callback; a click on a header changes the sort state in the
 * settings and refills. Rows and vector match only until the vector changes, so a change to it
 * calls for a refill.
 */
#include "dialogs/AisListDialog.h"

#include "core/LanguageTable.h"
#include "core/Settings.h"
#include "nmea/AisTargetDrawing.h"

#include <wx/dialog.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>

#include <cstdlib>
#include <string>

wxDialog* AisListWindow = nullptr;

namespace {

// Bounds the titles, the saved widths and the texts of a row alike, so all three must follow the
// same column order.
constexpr int ColumnCount = 10;
const wchar_t* const ColumnTitles[ColumnCount] = {L"Name", L"MMSI", L"Class", L"Range", L"Bearing",
                                                  L"CPA",  L"TCPA", L"COG",   L"SOG",   L"Status"};

class AisListFrame : public wxDialog {
public:
    AisListFrame(wxWindow* owner, AisListSource source)
        : wxDialog(owner, 602, "AIS LIST", wxDefaultPosition, wxDefaultSize,
                   wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
          source_(std::move(source))
    {
        list_ = new wxListCtrl(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLC_REPORT | wxLC_SINGLE_SEL);
        for (int c = 0; c < ColumnCount; ++c) {
            const int width = Settings.Windows.AisListCol[c];
            list_->AppendColumn(ColumnTitles[c], wxLIST_FORMAT_LEFT, width > 0 ? width : wxLIST_AUTOSIZE_USEHEADER);
        }
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(list_, 1, wxEXPAND);
        SetSizer(sizer);
        const auto& w = Settings.Windows;
        // The saved position is used either way; without a positive saved size, -1 leaves width
        // and height to the toolkit.
        if (w.AisListW > 0 && w.AisListH > 0)
            SetSize(w.AisListX, w.AisListY, w.AisListW, w.AisListH);
        else
            SetSize(w.AisListX, w.AisListY, -1, -1);

        list_->Bind(wxEVT_LIST_ITEM_SELECTED, &AisListFrame::OnSelected, this);
        list_->Bind(wxEVT_LIST_COL_CLICK, &AisListFrame::OnColumnClick, this);
        // Replaces the default closing, so a close by the user also stores the place and column
        // widths before the window goes.
        Bind(wxEVT_CLOSE_WINDOW, [](wxCloseEvent&) { CloseAisListDialog(); });
    }

    // Also destroyed with its owner: the handle must not outlive it.
    ~AisListFrame() override
    {
        // After CloseAisListDialog the handle is already null, or belongs to a newer window, which
        // must keep it.
        if (AisListWindow == this)
            AisListWindow = nullptr;
    }

    void SetSource(AisListSource source) { source_ = std::move(source); }
    wxListCtrl* List() const { return list_; }
    int TargetCount() const { return source_.targets ? int(source_.targets->size()) : 0; }

    int Refill()
    {
        if (!source_.targets) {
            list_->DeleteAllItems();
            return -1;
        }
        SortAisTargets(*source_.targets, Settings.Ais.SortColumn);
        const std::uint32_t mmsi = source_.selectedMmsi ? source_.selectedMmsi() : 0;
        filling_ = true;  // the selection made by the fill is not the user's choice
        const int selected = FillAisListView(*list_, *source_.targets, mmsi);
        filling_ = false;
        return selected;
    }

    void KeepPlace()
    {
        auto& w = Settings.Windows;
        const wxRect r = GetRect();
        w.AisListX = r.x;
        w.AisListY = r.y;
        w.AisListW = r.width;
        w.AisListH = r.height;
        for (int c = 0; c < ColumnCount; ++c)
            w.AisListCol[c] = list_->GetColumnWidth(c);
    }

private:
    void OnSelected(wxListEvent& event)
    {
        if (filling_ || !source_.targets)
            return;
        // The data is the vector index set by FillAisListView; the range check covers a vector
        // that has shrunk since the last fill.
        const long index = long(event.GetData());
        if (index < 0 || index >= long(source_.targets->size()))
            return;
        if (source_.select)
            source_.select((*source_.targets)[size_t(index)].MMSI);
    }

    void OnColumnClick(wxListEvent& event)
    {
        const int column = event.GetColumn();
        if (column < 0 || column >= ColumnCount)
            return;
        Settings.Ais.SortColumn = AisListSortAfterClick(Settings.Ais.SortColumn, column);
        Refill();
    }

    AisListSource source_;
    wxListCtrl* list_ = nullptr;
    bool filling_ = false;
};

// Callers test AisListWindow first, as a null handle stays null through the cast.
AisListFrame* Frame() { return static_cast<AisListFrame*>(AisListWindow); }

} // namespace

void OpenAisListDialog(wxWindow* owner, AisListSource source)
{
    if (AisListWindow) {
        Frame()->SetSource(std::move(source));
    } else {
        AisListWindow = new AisListFrame(owner, std::move(source));
    }
    // Works through AisListWindow, so the handle has to be set before this call; with a null
    // handle nothing would be filled.
    RefillAisListDialog();
    SetAisListTitle(Frame()->TargetCount());
    AisListWindow->Show();
    AisListWindow->Raise();
}

int RefillAisListDialog() { return AisListWindow ? Frame()->Refill() : -1; }

void SetAisListTitle(int targetCount)
{
    if (AisListWindow)
        AisListWindow->SetTitle(LanguageTable.Wide(670) + L" ( " + std::to_wstring(targetCount) + L" )");
}

void CloseAisListDialog()
{
    if (!AisListWindow)
        return;
    AisListFrame* frame = Frame();
    // Cleared first, so other calls see a closed list from here on. Destroy puts off deleting a
    // top-level window, which lets the window's own close handler call this function.
    AisListWindow = nullptr;
    frame->KeepPlace();
    frame->Destroy();
}

wxListCtrl* AisListView() { return AisListWindow ? Frame()->List() : nullptr; }

int FillAisListView(wxListCtrl& view, const std::vector<AisTarget>& targets, std::uint32_t selectedMmsi)
{
    // In place: rows are added or removed at the end and only changed texts
    // are set, so the user's scroll position stays where it is.
    view.Freeze();
    const long count = long(targets.size());
    // Going from 12 rows to 10 targets deletes rows 11 and 10; going from 10 to 12 leaves rows 10
    // and 11 to the insertion below.
    while (view.GetItemCount() > count)
        view.DeleteItem(view.GetItemCount() - 1);
    for (long i = 0; i < count; ++i) {
        const auto texts = AisListRowTexts(targets[size_t(i)]);
        if (i >= view.GetItemCount())
            view.InsertItem(i, texts[0]);
        // A new row has no index yet, while a kept row has its own already, since rows come and go
        // only at the end.
        if (view.GetItemData(i) != wxUIntPtr(i))
            view.SetItemData(i, i);
        for (int c = 0; c < ColumnCount; ++c)
            if (view.GetItemText(i, c).ToStdWstring() != texts[size_t(c)])
                view.SetItem(i, c, texts[size_t(c)]);
    }
    // 0 means no selection and is turned away before the search, so it cannot match a target.
    const int selected = selectedMmsi != 0 ? FindSelectedAisTarget(targets, selectedMmsi) : -1;
    // Other rows are deselected before the wanted one is set, and a row already selected is left
    // alone, which avoids needless selection events.
    for (long row = view.GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); row != -1;
         row = view.GetNextItem(row, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED))
        if (row != selected)
            view.SetItemState(row, 0, wxLIST_STATE_SELECTED);
    if (selected != -1 && view.GetItemState(selected, wxLIST_STATE_SELECTED) == 0)
        view.SetItemState(selected, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    view.Thaw();
    return selected;
}

// With state 3, a click on column 2 gives -3 and the next one 3 again, while column 0 gives 1.
// Without the added 1, column 0 could not carry a sign.
int AisListSortAfterClick(int sortState, int column)
{
    const int key = column + 1;
    return std::abs(sortState) == key ? -sortState : key;
}
