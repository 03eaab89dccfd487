#include "chartlib/windows/HostMessageBox.h"

#include <algorithm>
#include <cstdio>
#include <wx/app.h>
#include <wx/msgdlg.h>
#include <wx/generic/msgdlgg.h>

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

LibraryBoxButtons ButtonsOfType(std::uint32_t type)
{
    LibraryBoxButtons b;
    switch (type & 0x0F) {
    case 1: b.labels = {"OK", "Cancel"}; break;
    case 2: b.labels = {"Abort", "Retry", "Ignore"}; break;
    case 3: b.labels = {"Yes", "No", "Cancel"}; break;
    case 4: b.labels = {"Yes", "No"}; break;
    case 5: b.labels = {"Retry", "Cancel"}; break;
    case 6: b.labels = {"Cancel", "Try Again", "Continue"}; break;
    default: b.labels = {"OK"}; break;
    }
    b.defaultButton = std::min<int>(int((type >> 8) & 0x0F), int(b.labels.size()) - 1);
    b.help = (type & 0x4000) != 0;
    return b;
}

// There is no help system behind the box: the help id has nowhere to go,
// the type's Help button is shown all the same.
void ShowLibraryMessageBox(const std::string& text, std::uint32_t type, std::uint32_t)
{
    if (!wxTheApp) {
        std::fprintf(stderr, "%s\n", text.c_str());
        return;
    }
    // The toolkit's box offers at most three buttons laid out as OK, OK and
    // Cancel, Yes and No (and Cancel): each set of the type takes one of
    // those layouts with its own labels.
    const LibraryBoxButtons b = ButtonsOfType(type);
    long style = IconStyle(type) | wxCENTRE;
    if (b.labels.size() == 1)
        style |= wxOK;
    else if (b.labels.size() == 2 && b.labels[0] != "Yes")
        style |= wxOK | wxCANCEL;
    else
        style |= wxYES_NO | (b.labels.size() == 3 ? wxCANCEL : 0);
    if (b.help)
        style |= wxHELP;
    if (b.labels.size() > 1 && b.defaultButton == 1)
        style |= b.labels.size() == 2 && !(style & wxYES_NO) ? wxCANCEL_DEFAULT : wxNO_DEFAULT;
    else if (b.defaultButton == 2)
        style |= wxCANCEL_DEFAULT;
    // The generic box: a dialog of the toolkit like the library's other windows.
    wxGenericMessageDialog box(wxTheApp->GetTopWindow(), wxString::FromUTF8(text), "PlexaDllCorv", style);
    const auto label = [&](std::size_t k) { return wxString::FromUTF8(b.labels[k]); };
    if (style & wxYES_NO) {
        if (b.labels.size() == 3)
            box.SetYesNoCancelLabels(label(0), label(1), label(2));
        else
            box.SetYesNoLabels(label(0), label(1));
    } else if (b.labels.size() == 2) {
        box.SetOKCancelLabels(label(0), label(1));
    }
    box.ShowModal();  // the export returns once the user has answered
}
