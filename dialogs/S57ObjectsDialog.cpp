/*
 * Shows formatted text about chart objects in a modal window and keeps the window's place between
 * uses. The caller's fill writes through TextCtrlRichSink, which holds the current style and
 * applies it to the text that follows. KeepPlace stores the rectangle that the next constructor
 * reads.
 */
#include "dialogs/S57ObjectsDialog.h"

#include "core/Settings.h"
#include "core/SettingsFile.h"

#include <algorithm>
#include <string>

#include <wx/display.h>
#include <wx/font.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

TextCtrlRichSink::TextCtrlRichSink(wxTextCtrl& text) : text_(text) { Apply(); }

void TextCtrlRichSink::Append(std::wstring_view text)
{
    std::wstring plain;
    plain.reserve(text.size());
    // Drops a carriage return only before a line feed, so "a\r\nb" becomes "a\nb" while a lone one
    // stays.
    for (std::size_t i = 0; i < text.size(); ++i)
        if (!(text[i] == L'\r' && i + 1 < text.size() && text[i + 1] == L'\n'))
            plain += text[i];
    text_.AppendText(wxString(plain));
}

void TextCtrlRichSink::Bold()
{
    bold_ = true;
    Apply();
}

void TextCtrlRichSink::BoldOff()
{
    bold_ = false;
    Apply();
}

void TextCtrlRichSink::Italic()
{
    italic_ = true;
    Apply();
}

void TextCtrlRichSink::ItalicOff()
{
    italic_ = false;
    Apply();
}

void TextCtrlRichSink::Size(int points)
{
    points_ = points;
    Apply();
}

void TextCtrlRichSink::Colour(uint32_t bgr)
{
    colour_ = bgr;
    Apply();
}

void TextCtrlRichSink::Apply()
{
    wxFont font = text_.GetFont();
    font.SetPointSize(points_);
    font.SetWeight(bold_ ? wxFONTWEIGHT_BOLD : wxFONTWEIGHT_NORMAL);
    font.SetStyle(italic_ ? wxFONTSTYLE_ITALIC : wxFONTSTYLE_NORMAL);
    // Red sits in the lowest byte: 0x00FF8000 gives red 0, green 128, blue 255.
    const wxColour colour(colour_ & 0xFF, (colour_ >> 8) & 0xFF, (colour_ >> 16) & 0xFF);
    // The default style affects text appended later, so a style must be set before its text.
    text_.SetDefaultStyle(wxTextAttr(colour, wxNullColour, font));
}

S57ObjectsDialog::S57ObjectsDialog(wxWindow* owner, const S57ObjectsFill& fill)
    : wxDialog(owner, 624, "S57 Objects", wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER)
{
    text = new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, FromDIP(wxSize(360, 300)),
                          wxTE_MULTILINE | wxTE_READONLY | wxTE_RICH2);
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(text, 1, wxALL | wxEXPAND, FromDIP(6));
    column->Add(CreateStdDialogButtonSizer(wxOK), 0, wxALL | wxEXPAND, FromDIP(6));
    SetSizer(column);
    if (fill) {
        TextCtrlRichSink sink(*text);
        fill(sink, [this](const std::wstring& title) { SetTitle(wxString(title)); });
    }
    // Appending leaves the view at the end; this brings the reader back to the top.
    text->SetInsertionPoint(0);

    const auto& s = Settings.S57;
    const wxSize least = column->GetMinSize();
    SetMinSize(least);
    // A kept size below the sizer's minimum is raised to it, so a width of 0 still gives a usable
    // window.
    SetSize(s.X, s.Y, std::max(s.W, least.x), std::max(s.H, least.y));
    // Never placed by the user (no width kept), or kept on a display that is
    // gone: over the main window, not at the screen's edge.
    if (s.W <= 0 || wxDisplay::GetFromPoint(GetRect().GetTopLeft()) == wxNOT_FOUND) CentreOnParent();
}

void S57ObjectsDialog::KeepPlace() const
{
    auto& s = Settings.S57;
    const wxRect r = GetRect();
    // The fields are set before WriteSetting, which is handed only the section and key, not the
    // value.
    s.X = r.x;
    s.Y = r.y;
    s.W = r.width;
    s.H = r.height;
    for (const wchar_t* key : {L"X", L"Y", L"W", L"H"})
        WriteSetting(L"S57", key);
}

void RunS57ObjectsDialog(wxWindow* owner, const S57ObjectsFill& fill)
{
    S57ObjectsDialog dialog(owner, fill);
    dialog.ShowModal();
    // ShowModal only hides the dialog on return, so its rectangle can still be read, whichever way
    // it was closed.
    dialog.KeepPlace();
}
