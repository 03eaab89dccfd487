/*
 * Shows text in a resizable read-only dialog, either unnamed (modal or modeless) or kept under a
 * name and reused. A named report is queued, then taken on the main thread by ShowNow, which adds
 * to the registered window or creates it. Added text waits in pending_ until a 200 ms timer
 * inserts it, trims and sizes the window. The registries of live and of named boxes have no lock,
 * so both belong to the main thread.
 */
#include "chartlib/windows/MessageBoxWindow.h"

#include "chartlib/NamedMessageQueue.h"
#include "chartlib/SettingsStore.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/display.h>
#include <wx/scrolbar.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>
#include <wx/thread.h>
#include <wx/tokenzr.h>

namespace {

std::set<const CMyMessageBox*>& LiveMessageBoxes()
{
    // Filled at the end of the constructor and emptied by the destructor.
    static std::set<const CMyMessageBox*> boxes;
    return boxes;
}

std::map<std::string, CMyMessageBox*>& NamedMessageWindows()
{
    static std::map<std::string, CMyMessageBox*> windows;
    return windows;
}

void ShowNow(const NamedMessageEntry& e)
{
    // A new window takes its text in the constructor, so newLine and autoSize matter just for one
    // that exists already. Show also brings back a hidden window.
    auto& windows = NamedMessageWindows();
    auto it = windows.find(e.name);
    if (it != windows.end()) {
        it->second->AppendText(e.newLine ? "\n" + e.text : e.text, e.autoSize);
        it->second->Show();
        return;
    }
    auto* box = new CMyMessageBox(e.name, e.text);
    windows[e.name] = box;
    box->Show();
}

// The display holding the rectangle's centre, else the one nearest to it.
unsigned NearestDisplay(const wxRect& r)
{
    const wxPoint centre(r.x + r.width / 2, r.y + r.height / 2);
    const int found = wxDisplay::GetFromPoint(centre);
    if (found != wxNOT_FOUND)
        return static_cast<unsigned>(found);
    unsigned best = 0;
    long long bestDistance = -1;
    for (unsigned i = 0; i < wxDisplay::GetCount(); ++i) {
        const wxRect g = wxDisplay(i).GetGeometry();
        // The gap on each axis, 0 within the display's span: a centre at x = 2000 beside a display
        // spanning 0 to 1920 gives dx = 80.
        const long long dx = std::max({g.x - centre.x, 0, centre.x - (g.x + g.width)});
        const long long dy = std::max({g.y - centre.y, 0, centre.y - (g.y + g.height)});
        if (bestDistance < 0 || dx * dx + dy * dy < bestDistance) {
            best = i;
            bestDistance = dx * dx + dy * dy;
        }
    }
    return best;
}

} // namespace

bool IsLiveMessageBox(const CMyMessageBox* box)
{
    // Compares the address without following it, so a pointer to a destroyed box may be asked
    // about.
    return LiveMessageBoxes().count(box) != 0;
}

bool DestroyMessageBox(CMyMessageBox* box)
{
    return IsLiveMessageBox(box) && box->Destroy();
}

bool KeepWindowOnWorkArea(wxTopLevelWindow* window)
{
    const wxRect r = window->GetRect();
    const wxRect a = wxDisplay(NearestDisplay(r)).GetClientArea();
    ScreenRect rect{r.x, r.y, r.x + r.width, r.y + r.height};
    if (!KeepRectOnWorkArea(rect, {a.x, a.y, a.x + a.width, a.y + a.height}))
        return false;
    window->Move(rect.left, rect.top);
    return true;
}

void ShowTextModal(const std::string& text)
{
    if (!wxTheApp) {
        std::fprintf(stderr, "%s\n", text.c_str());
        return;
    }
    if (!wxIsMainThread()) {
        ShowTextModeless(text);
        return;
    }
    // Lives on the stack, which is why CloseBox ends the modal loop rather than destroying an
    // unnamed box that is modal.
    CMyMessageBox box("", text, false);
    box.ShowModal();
}

CMyMessageBox* ShowTextModeless(const std::string& text)
{
    if (!wxTheApp) {
        std::fprintf(stderr, "%s\n", text.c_str());
        return nullptr;
    }
    if (!wxIsMainThread()) {
        // The text is captured by value, as the caller's string may be gone by the time the main
        // loop runs this.
        wxTheApp->CallAfter([text] { ShowTextModeless(text); });
        return nullptr;
    }
    auto* box = new CMyMessageBox("", text, false);
    box->Show();
    return box;
}

CMyMessageBox::CMyMessageBox(const std::string& name, const std::string& text, bool showAutoSizeBox)
    : wxDialog(nullptr, wxID_ANY, wxString::FromUTF8(MessageBoxCaption("Dravnel Message", name)), wxDefaultPosition,
               wxDefaultSize, wxCAPTION | wxSYSTEM_MENU | wxRESIZE_BORDER | wxMAXIMIZE_BOX | wxCLOSE_BOX),
      name_(name), prefix_(MessageBoxSettingsPrefix(name)), timer_(this)
{
    autosize_ = GetParamInt(prefix_ + "autosize", 1, false) != 0;
    maxLines_ = GetParamInt(prefix_ + "maxlines", 10000, false);
    cleanChunk_ = GetParamInt(prefix_ + "cleanchunck", 500, false);

    edit_ = new wxTextCtrl(this, wxID_ANY, wxString::FromUTF8(text), wxDefaultPosition, wxSize(360, 300),
                           wxTE_MULTILINE | wxTE_READONLY | wxTE_DONTWRAP | wxVSCROLL);
    autoSizeBox_ = new wxCheckBox(this, wxID_ANY, wxString::FromUTF8("Dimension automatique"));
    if (!showAutoSizeBox) {
        autosize_ = true;
        autoSizeBox_->Hide();
    }
    autoSizeBox_->SetValue(autosize_);
    auto* close = new wxButton(this, wxID_OK, "Fermer");
    close->SetDefault();
    auto* bottom = new wxBoxSizer(wxHORIZONTAL);
    bottom->Add(autoSizeBox_, 0, wxALIGN_CENTER_VERTICAL);
    bottom->AddStretchSpacer();
    bottom->Add(close, 0);
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(edit_, 1, wxEXPAND | wxALL, 8);
    column->Add(bottom, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 8);
    // The template's size to start with; the dialog and the box keep no
    // minimum, so sizing to a short text can shrink below it.
    SetSizer(column);
    Fit();
    // No lower than its scroll bar needs.
    {
        // A throwaway scroll bar is measured for its best height, and the text box's border (outer
        // less client height) is added to it.
        auto* bar = new wxScrollBar(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxSB_VERTICAL);
        minEditH_ = bar->GetBestSize().y + edit_->GetSize().y - edit_->GetClientSize().y;
        bar->Destroy();
    }
    edit_->SetMinSize(wxSize(1, minEditH_));
    // Taken once Fit has laid the children out: what the window needs around the text box.
    // AutoSize adds these to the text's extent.
    marginsW_ = GetSize().x - edit_->GetSize().x;
    marginsH_ = GetSize().y - edit_->GetSize().y;
    minWidth_ = marginsW_ + close->GetSize().x + autoSizeBox_->GetSize().x;

    if (!name_.empty()) {
        wxStringTokenizer words(wxString::FromUTF8(GetParamText(prefix_ + "topleft", "", false)), " ");
        long top = 0, left = 0;
        // Stored as top then left, the order SaveSettings writes: "120 300" moves the window to x
        // 300, y 120. Anything but two whole numbers leaves the default position.
        if (words.CountTokens() == 2 && words.GetNextToken().ToLong(&top) && words.GetNextToken().ToLong(&left)) {
            Move(left, top);
            KeepWindowOnWorkArea(this);
        }
    }
    edit_->SetInsertionPointEnd();
    // Forced, so the first size fits the text even when automatic sizing is stored as off.
    if (!text.empty())
        AutoSize(true);

    Bind(wxEVT_TIMER, &CMyMessageBox::OnTimer, this);
    Bind(wxEVT_CLOSE_WINDOW, &CMyMessageBox::OnClose, this);
    Bind(wxEVT_SIZE, &CMyMessageBox::OnUserSize, this);
    autoSizeBox_->Bind(wxEVT_CHECKBOX, &CMyMessageBox::OnAutoSizeClicked, this);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { CloseBox(true, 1); }, wxID_OK);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { CloseBox(false, 2); }, wxID_CANCEL);
    LiveMessageBoxes().insert(this);
}

CMyMessageBox::~CMyMessageBox()
{
    SaveSettings();
    LiveMessageBoxes().erase(this);
    timer_.Stop();
    auto& windows = NamedMessageWindows();
    auto it = windows.find(name_);
    if (it != windows.end() && it->second == this)
        windows.erase(it);
}

std::string CMyMessageBox::Text() const
{
    return edit_->GetValue().utf8_string();
}

void CMyMessageBox::AppendText(const std::string& text, int autoSizeRequest)
{
    if (!IsLiveMessageBox(this))
        return;
    // A burst of reports is gathered in pending_ and inserted in one go; the one-shot timer is
    // started when Append returns true.
    if (pending_.Append(text, autoSizeRequest))
        timer_.StartOnce(200);
}

void CMyMessageBox::OnTimer(wxTimerEvent&)
{
    timer_.Stop();
    InsertPendingText(pending_.text, pending_.autoSize);
    pending_.Clear();
}

void CMyMessageBox::InsertPendingText(const std::string& text, int autoSizeRequest)
{
    if (!IsLiveMessageBox(this))
        return;
    if (!IsEnabled())
        Enable();
    long start = 0, end = 0;
    edit_->GetSelection(&start, &end);
    // With the caret at the very end and nothing selected, the view follows the new text;
    // otherwise the selection is put back.
    const bool atEnd = start == end && end >= edit_->GetLastPosition();
    edit_->Freeze();
    edit_->AppendText(wxString::FromUTF8(text));
    if (!atEnd)
        edit_->SetSelection(start, end);
    // After the selection is restored, because trimming reads it and shifts it by what was cut.
    TrimText();
    if (autoSizeRequest)
        AutoSize(false);
    edit_->Thaw();
    if (atEnd) {
        edit_->SetInsertionPointEnd();
        edit_->ShowPosition(edit_->GetLastPosition());
    }
}

void CMyMessageBox::SetText(const std::string& text, int autoSizeRequest)
{
    if (!IsLiveMessageBox(this))
        return;
    edit_->ChangeValue(wxString::FromUTF8(text));
    edit_->SetInsertionPointEnd();
    edit_->ShowPosition(edit_->GetLastPosition());
    if (autoSizeRequest)
        AutoSize(false);
}

void CMyMessageBox::TrimText()
{
    const std::string text = Text();
    const TrimResult trim = TrimLines(text, maxLines_, cleanChunk_);
    if (trim.removedChars == 0)
        return;
    // removedChars counts UTF-8 bytes, so the cut is measured again in wx characters: a removed
    // "é" is two bytes but one character.
    const long cut = static_cast<long>(wxString::FromUTF8(text.substr(0, trim.removedChars)).length());
    long start = 0, end = 0;
    edit_->GetSelection(&start, &end);
    edit_->Remove(0, cut);
    // Shifted with the text: with 100 characters cut, a selection of 120 to 150 becomes 20 to 50,
    // and one inside the cut collapses to 0.
    edit_->SetSelection(std::max(0L, start - cut), std::max(0L, end - cut));
}

void CMyMessageBox::AutoSize(bool force)
{
    if (!autosize_ && !force)
        return;
    const wxRect desktop = wxDisplay(0u).GetGeometry();
    // The window may take a third of the first display's width and two thirds of its height: 640
    // by 720 on one of 1920 by 1080.
    const int largestW = static_cast<int>(std::ceil(desktop.width / 3.0f));
    const int largestH = static_cast<int>(std::ceil(desktop.height * 2 / 3.0f));
    int textW = 0, textH = 0;
    wxStringTokenizer lines(edit_->GetValue(), "\n", wxTOKEN_RET_EMPTY_ALL);
    const int lineH = edit_->GetCharHeight();
    while (lines.HasMoreTokens()) {
        int w = 0, h = 0;
        edit_->GetTextExtent(lines.GetNextToken(), &w, &h);
        textW = std::max(textW, w);
        textH += std::max(h, lineH);
    }
    const int scroll = wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, this);
    const int neededW = std::min(std::max(marginsW_ + textW + scroll + 5, minWidth_), largestW);
    const int neededH = std::min(marginsH_ + std::max(textH, minEditH_), largestH);
    wxRect r = GetRect();
    // Without force a window only grows; with it the window also shrinks to the text. A right edge
    // past the display pulls it back: x 1500 with width 640 on 1920 becomes 1280.
    if (r.width < neededW || force) {
        r.width = neededW;
        r.x = r.x + r.width > desktop.width ? desktop.width - r.width : std::max(r.x, 0);
    }
    if (r.height < neededH || force) {
        r.height = neededH;
        r.y = r.y + r.height > desktop.height ? desktop.height - r.height : std::max(r.y, 0);
    }
    // Tells OnUserSize that this change of size is not the user's.
    sizing_ = true;
    SetSize(r);
    sizing_ = false;
}

void CMyMessageBox::OnUserSize(wxSizeEvent& event)
{
    event.Skip();
    // A size change with the left button held counts as the user dragging the frame: automatic
    // sizing ends, or the next text could undo the chosen size.
    if (!sizing_ && autosize_ && IsShown() && wxGetMouseState().LeftIsDown()) {
        autosize_ = false;
        autoSizeBox_->SetValue(false);
    }
}

void CMyMessageBox::OnAutoSizeClicked(wxCommandEvent&)
{
    autosize_ = autoSizeBox_->GetValue();
    if (autosize_)
        AutoSize(false);
    SaveSettings();
}

void CMyMessageBox::CloseBox(bool clear, int result)
{
    SaveSettings();
    if (name_.empty()) {
        if (IsModal())
            EndModal(result);
        else
            Destroy();
        return;
    }
    if (clear) {
        edit_->Clear();
        pending_.Clear();
        timer_.Stop();
        DiscardQueuedMessages(name_);
        // The next report sizes it afresh.
        if (autosize_) {
            // AutoSize without force only grows a window, so it is shrunk to almost nothing, in
            // place, for the next text to set its size.
            sizing_ = true;
            SetSize(wxRect(GetPosition(), wxSize(1, 1)));
            sizing_ = false;
        }
    }
    Hide();
}

void CMyMessageBox::OnClose(wxCloseEvent& event)
{
    if (!event.CanVeto()) {
        event.Skip();
        return;
    }
    event.Veto();
    CloseBox(false, 2);
}

void CMyMessageBox::SaveSettings()
{
    if (!name_.empty()) {
        const wxPoint at = GetPosition();
        WriteParam(prefix_ + "topleft", std::to_string(at.y) + " " + std::to_string(at.x));
    }
    SetParamInt(prefix_ + "autosize", autosize_ ? 1 : 0);
    SetParamInt(prefix_ + "maxlines", maxLines_);
    SetParamInt(prefix_ + "cleanchunck", cleanChunk_);
}

CMyMessageBox* FindNamedMessageWindow(const std::string& name)
{
    auto& windows = NamedMessageWindows();
    auto it = windows.find(name);
    return it == windows.end() ? nullptr : it->second;
}

void ShowNamedMessage(const std::string& name, const std::string& text, int autoSizeRequest, int newLine)
{
    if (!wxTheApp) {
        std::fprintf(stderr, "%s\n", text.c_str());
        return;
    }
    // Queued before the handler is posted, so that the handler finds it. Each call posts a drain
    // of its own, so more than 8 waiting reports are taken over several turns.
    QueueNamedMessage({name, text, autoSizeRequest, newLine});
    wxTheApp->CallAfter([] {
        if (wxIsMainThread())
            DrainNamedMessageQueue(8, ShowNow);
    });
}
