#include "chartlib/windows/HostMessageBox.h"

#include <cstdio>
#include <wx/app.h>
#include <wx/msgdlg.h>

namespace {

// Windows message box style bits: the icon group.
long IconStyle(std::uint32_t type)
{
    switch (type & 0xF0) {
    case 0x10:
        return wxICON_ERROR;
    case 0x20:
        return wxICON_QUESTION;
    case 0x30:
        return wxICON_WARNING;
    case 0x40:
        return wxICON_INFORMATION;
    default:
        return 0;
    }
}

} // namespace

void ShowLibraryMessageBox(const std::string& text, std::uint32_t type, std::uint32_t)
{
    if (!wxTheApp) {
        std::fprintf(stderr, "%s\n", text.c_str());
        return;
    }
    const long style = wxOK | IconStyle(type);
    wxTheApp->CallAfter([text, style] {
        wxMessageBox(wxString::FromUTF8(text), "PlexaDllCorv", style);
    });
}
