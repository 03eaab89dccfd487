#pragma once
// The library's message window: a resizable dialog collecting text in a
// read-only box, shown through the host's running wx application.
#include "chartlib/MessageWindowText.h"

#include <string>
#include <wx/dialog.h>
#include <wx/timer.h>

class wxCheckBox;
class wxTextCtrl;
class wxTopLevelWindow;

class CMyMessageBox : public wxDialog {
public:
    // An empty name makes an unnamed window; without its check box it sizes
    // itself always.
    CMyMessageBox(const std::string& name, const std::string& text, bool showAutoSizeBox = true);
    ~CMyMessageBox() override;

    void AppendText(const std::string& text, int autoSizeRequest);
    void InsertPendingText(const std::string& text, int autoSizeRequest);
    void SetText(const std::string& text, int autoSizeRequest);
    void AutoSize(bool force);
    void TrimText();
    // OK (clear, result 1), Escape and the close box (result 2): a named
    // window hides, an unnamed one ends its modal loop or is destroyed.
    void CloseBox(bool clear, int result);
    void SaveSettings();

    const std::string& Name() const { return name_; }
    std::string Text() const;

private:
    void OnTimer(wxTimerEvent&);
    void OnClose(wxCloseEvent&);
    void OnAutoSizeClicked(wxCommandEvent&);
    void OnUserSize(wxSizeEvent&);

    std::string name_;
    std::string prefix_;
    wxTextCtrl* edit_ = nullptr;
    wxCheckBox* autoSizeBox_ = nullptr;
    wxTimer timer_;
    PendingText pending_;
    bool autosize_ = true;
    int maxLines_ = 10000;
    int cleanChunk_ = 500;
    bool sizing_ = false;
    // Window size less the box's, the narrowest the buttons allow and the
    // lowest box its scroll bar allows.
    int marginsW_ = 0;
    int marginsH_ = 0;
    int minWidth_ = 0;
    int minEditH_ = 0;
};

// Constructed and not yet destroyed.
bool IsLiveMessageBox(const CMyMessageBox* box);
// False for a window that is not live.
bool DestroyMessageBox(CMyMessageBox* box);
// An unnamed window run modally; returns when it is closed.
void ShowTextModal(const std::string& text);
// An unnamed window shown, destroyed by OK or Escape; null when it could not
// be shown at once (no wx application, or another thread: then it follows).
CMyMessageBox* ShowTextModeless(const std::string& text);
// Moves a window at or beyond an edge of its nearest monitor's work area onto
// it; true when moved.
bool KeepWindowOnWorkArea(wxTopLevelWindow* window);

// A report for the named window: queued, then shown after the host's current
// handler (8 at a time); stderr without a wx application.
void ShowNamedMessage(const std::string& name, const std::string& text, int autoSizeRequest, int newLine);
// The open named window, null when none.
CMyMessageBox* FindNamedMessageWindow(const std::string& name);
