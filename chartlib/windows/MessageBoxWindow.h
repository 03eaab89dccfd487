#pragma once
// The library's message window: a resizable dialog collecting text in a
// read-only box, shown through the host's running wx application.
#include "chartlib/MessageWindowText.h"

#include <string>
#include <wx/dialog.h>
#include <wx/timer.h>

class wxCheckBox;
class wxTextCtrl;

class CMyMessageBox : public wxDialog {
public:
    CMyMessageBox(const std::string& name, const std::string& text);
    ~CMyMessageBox() override;

    void AppendText(const std::string& text, int autoSizeRequest);
    void InsertPendingText(const std::string& text, int autoSizeRequest);
    void AutoSize(bool force);
    void TrimText();
    void CloseBox(bool clear);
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
};

// A report for the named window: queued, then shown after the host's current
// handler (8 at a time); stderr without a wx application.
void ShowNamedMessage(const std::string& name, const std::string& text, int autoSizeRequest, int newLine);
// The open named window, null when none.
CMyMessageBox* FindNamedMessageWindow(const std::string& name);
