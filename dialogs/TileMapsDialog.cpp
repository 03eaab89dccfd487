/*
 * Lets the user download map tiles of the area box over a range of zoom levels. At most one window
 * is open, held in TileMapsWindow; the free functions open, close and feed it, and the work goes
 * out through the hooks in TileMapsDialogShell. The zoom range lives in the shared TileZoomFrom
 * and TileZoomTo, and a change of it asks the shell to refresh the grips and the estimate.
 * Starting hands the shell a request with callbacks for progress, completion and the thread's end,
 * and downloading_ decides whether the button starts or cancels.
 */
#include "dialogs/TileMapsDialog.h"

#include "charts/WebTiles.h"
#include "core/LanguageTable.h"
#include "core/TextConversions.h"
#include "core/Viewport.h"
#include "shellstate/ShellState.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/dialog.h>
#include <wx/gauge.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

TileMapsDialogServices TileMapsDialogShell;
wxDialog* TileMapsWindow = nullptr;

namespace {

// A hook may be unset, and calling an empty std::function would throw.
void Call(const std::function<void()>& fn)
{
    if (fn)
        fn();
}

// The language table's text, or the English fallback where the entry is empty.
wxString Line(int entry, const wchar_t* fallback)
{
    const std::wstring text = LanguageTable.Wide(entry);
    return text.empty() ? wxString(fallback) : wxString(text);
}

class TileMapsFrame : public wxDialog {
public:
    explicit TileMapsFrame(wxWindow* owner)
        : wxDialog(owner, 615, Line(603, L"Download tile maps..."), wxDefaultPosition, wxDefaultSize,
                   wxDEFAULT_DIALOG_STYLE)
    {
        source_ = new wxChoice(this, 1001);
        for (const TileSourceInfo& s : TileSources)
            source_->Append(wxString::FromUTF8(s.dialogName));
        // The configured type may lie outside the list; with four sources, a Type of 9 would
        // select index 3.
        source_->SetSelection(std::clamp(MainViewport.TileMap.Type, 0, TileSourceCount - 1));
        // The shared levels are corrected before they become the spin controls' ranges: the first
        // against the last, then the last against the corrected first.
        TileZoomFrom = ClampTileZoomFrom(TileZoomFrom, TileZoomTo);
        TileZoomTo = ClampTileZoomTo(TileZoomTo, TileZoomFrom);
        from_ = new wxSpinCtrl(this, 1002, "", wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS,
                               FirstTileDownloadZoom, TileZoomTo, TileZoomFrom);
        to_ = new wxSpinCtrl(this, 1003, "", wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS, TileZoomFrom,
                             LastTileDownloadZoom, TileZoomTo);
        zoom_ = new wxTextCtrl(this, 1004, "", wxDefaultPosition, FromDIP(wxSize(40, -1)), wxTE_READONLY);
        estimate_ = new wxStaticText(this, 1005, "", wxDefaultPosition, FromDIP(wxSize(300, -1)));
        skip_ = new wxCheckBox(this, 1006, "Download if not present");
        bar_ = new wxGauge(this, 1007, TileProgressRange, wxDefaultPosition, FromDIP(wxSize(300, 16)));
        status_ = new wxStaticText(this, 1008, "", wxDefaultPosition, FromDIP(wxSize(300, -1)));
        action_ = new wxButton(this, 1009, "&" + Line(605, L"Start the download"));
        auto* close = new wxButton(this, wxID_CLOSE, Line(38, L"Close"));

        auto* zooms = new wxFlexGridSizer(2, wxSize(8, 4));
        zooms->Add(new wxStaticText(this, wxID_ANY, "First zoom:"), 0, wxALIGN_CENTER_VERTICAL);
        zooms->Add(from_);
        zooms->Add(new wxStaticText(this, wxID_ANY, "Last zoom:"), 0, wxALIGN_CENTER_VERTICAL);
        zooms->Add(to_);
        zooms->Add(new wxStaticText(this, wxID_ANY, "Current zoom:"), 0, wxALIGN_CENTER_VERTICAL);
        zooms->Add(zoom_);
        auto* buttons = new wxBoxSizer(wxHORIZONTAL);
        buttons->Add(action_, 0, wxRIGHT, 8);
        buttons->Add(close);
        auto* root = new wxBoxSizer(wxVERTICAL);
        root->Add(source_, 0, wxEXPAND | wxALL, 8);
        root->Add(zooms, 0, wxLEFT | wxRIGHT, 8);
        root->Add(estimate_, 0, wxEXPAND | wxALL, 8);
        root->Add(skip_, 0, wxLEFT | wxRIGHT, 8);
        root->Add(bar_, 0, wxEXPAND | wxALL, 8);
        root->Add(status_, 0, wxEXPAND | wxLEFT | wxRIGHT, 8);
        root->Add(buttons, 0, wxALIGN_RIGHT | wxALL, 8);
        SetSizerAndFit(root);
        // Hidden only after the fit, so the first layout is measured with the bar in it.
        bar_->Hide();
        // Escape acts as the Close button and so takes the same path through CloseTileMapsDialog.
        SetEscapeId(wxID_CLOSE);

        source_->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) {
            if (TileMapsDialogShell.selectSource)
                TileMapsDialogShell.selectSource(source_->GetSelection());
        });
        from_->Bind(wxEVT_SPINCTRL, [this](wxSpinEvent&) { ZoomsChanged(); });
        to_->Bind(wxEVT_SPINCTRL, [this](wxSpinEvent&) { ZoomsChanged(); });
        action_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Act(); });
        close->Bind(wxEVT_BUTTON, [](wxCommandEvent&) { CloseTileMapsDialog(); });
        // The event is not skipped, so the default close handling stays out and
        // CloseTileMapsDialog alone destroys the window.
        Bind(wxEVT_CLOSE_WINDOW, [](wxCloseEvent&) { CloseTileMapsDialog(); });
    }

    void ShowEstimate(int tiles, const std::string& sizeText)
    {
        // The text stays as it was during a download; Idle asks for a fresh estimate afterwards.
        if (downloading_)
            return;
        estimate_->SetLabel(std::to_wstring(tiles) + L" " + LanguageTable.Wide(604) + L" " + Utf8ToWide(sizeText));
    }

    void ShowZoom(int zoom) { zoom_->ChangeValue(std::to_wstring(zoom)); }

    // The levels kept within each other's bounds, the total counted again.
    void ZoomsChanged()
    {
        // The second clamp uses the first one's result, so the pair ends up consistent. The ranges
        // are set before the values because a spin control holds a value to its current range.
        TileZoomFrom = ClampTileZoomFrom(from_->GetValue(), to_->GetValue());
        TileZoomTo = ClampTileZoomTo(to_->GetValue(), TileZoomFrom);
        from_->SetRange(FirstTileDownloadZoom, TileZoomTo);
        to_->SetRange(TileZoomFrom, LastTileDownloadZoom);
        from_->SetValue(TileZoomFrom);
        to_->SetValue(TileZoomTo);
        Call(TileMapsDialogShell.updateZoneHandles);
    }

private:
    // The flag is cleared before the hook runs, since ShowEstimate ignores an estimate while
    // downloading_ is still set.
    void Idle()
    {
        downloading_ = false;
        action_->SetLabel("&" + Line(605, L"Start the download"));
        Call(TileMapsDialogShell.updateZoneHandles);
    }

    void Act()
    {
        if (downloading_) {
            // The cancelled thread ends before its next tile; the button
            // waits for it.
            Call(TileMapsDialogShell.cancel);
            action_->Disable();
            Idle();
            return;
        }
        if (!TileMapsDialogShell.start)
            return;
        TileDownloadRequest request;
        request.zoomFrom = TileZoomFrom;
        request.zoomTo = TileZoomTo;
        // The area comes first: the tile count below reads the northWest and southEast corners of
        // the request.
        SetTileRequestArea(request, AreaBox[0], AreaBox[1]);
        request.total = CountTileArea(request.northWest, request.southEast, TileZoomFrom, TileZoomTo);
        request.skipExisting = skip_->GetValue();
        const std::wstring word = LanguageTable.Wide(604);
        TileDownloader::Callbacks callbacks;
        // This callback and `finished` hold the window itself, so the download has to be stopped
        // before the frame is destroyed; CloseTileMapsDialog keeps that order. The word is
        // captured by value, as the local is gone when tiles arrive.
        callbacks.tile = [this, word](long long count, long long total) {
            bar_->SetValue(TileProgressPosition(count, total));
            status_->SetLabel(TileDownloadStatusText(count, word, total));
        };
        callbacks.finished = [this] {
            bar_->Hide();
            Fit();  // the window follows the bar, which would squeeze the buttons
            Idle();
        };
        // Posted also after a cancel: this window may be gone by then.
        callbacks.ended = [] {
            // Looks the window up anew instead of capturing it. A null pointer passes through the
            // cast as null, and if the dialog was opened again meanwhile, the new window's button
            // is enabled.
            if (auto* window = dynamic_cast<TileMapsFrame*>(TileMapsWindow))
                window->action_->Enable();
        };
        // A refused start leaves the window idle: no bar, no Cancel label and downloading_ still
        // false.
        if (!TileMapsDialogShell.start(request, callbacks))
            return;
        downloading_ = true;
        bar_->SetValue(0);
        bar_->Show();
        Fit();
        action_->SetLabel("&Cancel");
    }

    wxChoice* source_ = nullptr;
    wxSpinCtrl* from_ = nullptr;
    wxSpinCtrl* to_ = nullptr;
    wxTextCtrl* zoom_ = nullptr;
    wxStaticText* estimate_ = nullptr;
    wxCheckBox* skip_ = nullptr;
    wxGauge* bar_ = nullptr;
    wxStaticText* status_ = nullptr;
    wxButton* action_ = nullptr;
    bool downloading_ = false;
};

// The unchecked cast relies on TileMapsWindow holding nothing but the frame that
// OpenTileMapsDialog puts there. Null stays null, and callers test for it.
TileMapsFrame* Frame() { return static_cast<TileMapsFrame*>(TileMapsWindow); }

} // namespace

void OpenTileMapsDialog(wxWindow* owner)
{
    if (TileMapsWindow) {
        TileMapsWindow->Raise();
        return;
    }
    auto* frame = new TileMapsFrame(owner);
    // Set before ZoomsChanged, because an estimate sent back during that call reaches the frame
    // through this pointer.
    TileMapsWindow = frame;
    TileMapsOpen = true;
    AreaBoxShown = true;
    frame->ZoomsChanged();
    frame->Show();
    Call(TileMapsDialogShell.redrawMainWindow);
}

// Stops the download while the frame still exists, then clears the pointer, then destroys. From
// there a late `ended`, estimate or zoom finds no window, and a second call returns at once. The
// redraw comes last so that it sees the cleared area box flags.
void CloseTileMapsDialog()
{
    TileMapsFrame* frame = Frame();
    if (!frame)
        return;
    Call(TileMapsDialogShell.stop);
    TileMapsWindow = nullptr;
    TileMapsOpen = false;
    AreaBoxShown = AreaBoxHandleDrag = AreaBoxArmed = AreaBoxFirstCorner = false;
    frame->Destroy();
    Call(TileMapsDialogShell.redrawMainWindow);
}

// Dropped without effect while no window is open, as is the zoom below.
void ShowTileMapsEstimate(int tiles, const std::string& sizeText)
{
    if (TileMapsFrame* frame = Frame())
        frame->ShowEstimate(tiles, sizeText);
}

void ShowTileMapsZoom(int zoom)
{
    if (TileMapsFrame* frame = Frame())
        frame->ShowZoom(zoom);
}
