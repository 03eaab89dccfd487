#pragma once
#include "vector/RichTextSink.h"

#include <functional>
#include <string>

#include <wx/dialog.h>

class wxTextCtrl;

// Formatted text into a rich text control: each format step becomes the
// control's default style for what is appended after it, and "\r\n" line
// ends become "\n".
class TextCtrlRichSink : public RichTextSink {
public:
    explicit TextCtrlRichSink(wxTextCtrl& text);
    void Append(std::wstring_view text) override;
    void Bold() override;
    void BoldOff() override;
    void Italic() override;
    void ItalicOff() override;
    void Size(int points) override;
    void Colour(uint32_t bgr) override;

private:
    void Apply();
    wxTextCtrl& text_;
    bool bold_ = false, italic_ = false;
    int points_ = 10;
    uint32_t colour_ = 0;
};

// Writes the description into the text; `setTitle` retitles the window.
using S57ObjectsFill =
    std::function<void(RichTextSink& text, const std::function<void(const std::wstring&)>& setTitle)>;

// The S57 Objects window (624): the description of the objects under the
// cursor, written by `fill`, in a read-only rich text control. Its place and
// size come from the [S57] X, Y, W and H settings.
class S57ObjectsDialog : public wxDialog {
public:
    S57ObjectsDialog(wxWindow* owner, const S57ObjectsFill& fill);
    // Its place and size into [S57] X, Y, W and H, written to ConfigIni.
    void KeepPlace() const;
    wxTextCtrl* text = nullptr;
};

// Modal over the owner; its place is kept when it closes.
void RunS57ObjectsDialog(wxWindow* owner, const S57ObjectsFill& fill);
