#include "platform/ui/FileChooser.h"

#include "platform/ui/MainFrame.h"

#include <wx/app.h>
#include <wx/filedlg.h>

namespace ui {
namespace {
std::function<std::filesystem::path(const FileChoice&)> handler;
} // namespace

void SetFileChooserHandler(std::function<std::filesystem::path(const FileChoice&)> h) { handler = std::move(h); }

std::filesystem::path ChooseFile(const FileChoice& choice)
{
    if (handler)
        return handler(choice);
    if (!wxTheApp)
        return {};
    const long style = choice.save ? (wxFD_SAVE | wxFD_OVERWRITE_PROMPT) : (wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    wxFileDialog dialog(MainFrameWindow(), wxString(choice.title), wxString(choice.folder.wstring()), "",
                        wxString(choice.filterName + L"|" + choice.pattern), style);
    if (dialog.ShowModal() != wxID_OK)
        return {};
    std::filesystem::path chosen(dialog.GetPath().ToStdWstring());
    if (!choice.defaultExtension.empty() && !chosen.has_extension())
        chosen += L"." + choice.defaultExtension;
    return chosen;
}

} // namespace ui
