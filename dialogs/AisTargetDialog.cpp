/*
 * Shows the values of one AIS target as static texts in a single modeless window, held by the
 * global AisTargetWindow. The table AisTargetControls sets the order of the lines, of the value
 * controls and of the texts passed in, so one index serves all three and a control id is first
 * turned into that index. Closing by the user and by the program share one path that saves the
 * position; only the user's closing also runs the callback given at opening.
 */
#include "dialogs/AisTargetDialog.h"

#include "core/Settings.h"

#include <wx/dialog.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

wxDialog* AisTargetWindow = nullptr;

// Entries 0 and 1 form the name line. Entry 10 gets an empty label in the grid, which keeps its
// value in the second column, below Position.
const std::array<AisTargetControl, kAisTargetControlCount> AisTargetControls = {{
    {3016, ""},        {3004, ""},           {3015, "MMSI"},       {3005, "Class"},     {3012, "IMO"},
    {3010, "Flag"},    {3024, "Type"},       {3021, "Status"},     {3019, "Dimensions"}, {3013, "Position"},
    {3014, ""},        {3018, "Report Age"}, {3008, "Destination"}, {3009, "ETA (UTC)"}, {3020, "Speed"},
    {3006, "Course"},  {3011, "Heading"},    {3017, "Range"},      {3003, "Bearing"},   {3023, "Turn Rate"},
    {3007, "CPA"},
}};

int AisTargetControlIndex(int id)
{
    for (std::size_t i = 0; i < AisTargetControls.size(); ++i)
        if (AisTargetControls[i].id == id)
            return int(i);
    return -1;
}

namespace {

class AisTargetFrame : public wxDialog {
public:
    AisTargetFrame(wxWindow* owner, std::function<void()> closed)
        : wxDialog(owner, 601, "AIS", wxPoint(Settings.Ais.X, Settings.Ais.Y), wxDefaultSize,
                   wxCAPTION | wxCLOSE_BOX | wxSYSTEM_MENU),
          closed_(std::move(closed))
    {
        auto* column = new wxBoxSizer(wxVERTICAL);
        // The name line: the name in bold, the call sign at its right.
        auto* nameLine = new wxBoxSizer(wxHORIZONTAL);
        for (int i = 0; i < 2; ++i) {
            values_[std::size_t(i)] = new wxStaticText(this, AisTargetControls[std::size_t(i)].id, "",
                                                       wxDefaultPosition, FromDIP(wxSize(i == 0 ? 200 : 90, -1)));
            nameLine->Add(values_[std::size_t(i)], 0, wxALL, FromDIP(4));
        }
        values_[0]->SetFont(values_[0]->GetFont().Bold());
        column->Add(nameLine, 0, wxEXPAND);
        auto* grid = new wxFlexGridSizer(2, FromDIP(wxSize(10, 3)));
        for (std::size_t i = 2; i < AisTargetControls.size(); ++i) {
            grid->Add(new wxStaticText(this, wxID_ANY, AisTargetControls[i].label), 0, wxALIGN_CENTER_VERTICAL);
            values_[i] = new wxStaticText(this, AisTargetControls[i].id, "", wxDefaultPosition,
                                          FromDIP(wxSize(190, -1)));
            grid->Add(values_[i], 0, wxALIGN_CENTER_VERTICAL);
        }
        column->Add(grid, 0, wxALL, FromDIP(6));
        // The values are still empty, so the window's size comes from their given widths and not
        // from any text.
        SetSizerAndFit(column);
        Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) {
            // Moved to a local because the window that holds closed_ is about to be destroyed. The
            // callback runs with AisTargetWindow already null.
            std::function<void()> closed = std::move(closed_);
            CloseAisTargetDialog();
            if (closed)
                closed();
        });
    }
    ~AisTargetFrame() override
    {
        // A window closed through CloseAisTargetDialog no longer owns the handle and must not
        // clear a newer window's.
        if (AisTargetWindow == this)
            AisTargetWindow = nullptr;
    }

    void SetTexts(const AisTargetTexts& texts)
    {
        // Only changed texts are set, which spares redrawing the others at each update.
        for (std::size_t i = 0; i < texts.size(); ++i)
            if (values_[i]->GetLabel() != wxString(texts[i]))
                values_[i]->SetLabel(wxString(texts[i]));
    }
    std::wstring Text(int id) const
    {
        const int i = AisTargetControlIndex(id);
        return i < 0 ? std::wstring() : values_[std::size_t(i)]->GetLabel().ToStdWstring();
    }
    void KeepPlace()
    {
        const wxPoint p = GetPosition();
        Settings.Ais.X = p.x;
        Settings.Ais.Y = p.y;
    }

private:
    std::function<void()> closed_;
    std::array<wxStaticText*, kAisTargetControlCount> values_{};
};

AisTargetFrame* Frame() { return static_cast<AisTargetFrame*>(AisTargetWindow); }

} // namespace

void OpenAisTargetDialog(wxWindow* owner, std::function<void()> closed)
{
    // An open window keeps the callback from its first opening.
    if (!AisTargetWindow)
        AisTargetWindow = new AisTargetFrame(owner, std::move(closed));
    AisTargetWindow->Show();
    AisTargetWindow->Raise();
}

void CloseAisTargetDialog()
{
    if (!AisTargetWindow)
        return;
    AisTargetFrame* frame = Frame();
    // Cleared before the window is destroyed, so later calls find it closed.
    AisTargetWindow = nullptr;
    frame->KeepPlace();
    frame->Destroy();
}

void SetAisTargetTexts(const AisTargetTexts& texts)
{
    if (AisTargetWindow)
        Frame()->SetTexts(texts);
}

std::wstring AisTargetText(int id) { return AisTargetWindow ? Frame()->Text(id) : std::wstring(); }
