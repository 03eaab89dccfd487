/*
 * Asks for an existing folder, through the installed handler or else the toolkit's modal dialog.
 */
#include "platform/ui/FolderChooser.h"

#include <wx/app.h>
#include <wx/dirdlg.h>

namespace ui {

namespace {
std::function<bool(std::filesystem::path&)> handler;
}

void SetFolderChooserHandler(std::function<bool(std::filesystem::path& folder)> h) { handler = std::move(h); }

bool BrowseForFolder(std::filesystem::path& folder)
{
    if (handler)
        return handler(folder);
    if (!wxTheApp)
        return false;
    wxDirDialog dialog(nullptr, wxEmptyString, wxEmptyString, wxDD_DEFAULT_STYLE | wxDD_DIR_MUST_EXIST);
    if (dialog.ShowModal() != wxID_OK)
        return false;
    const wxString path = dialog.GetPath();
    if (path.empty())
        return false;
    // The caller's path is written only here, so on the toolkit's way a cancelled or empty choice
    // leaves it unchanged.
    folder = std::filesystem::path(path.ToStdWstring());
    return true;
}

} // namespace ui
