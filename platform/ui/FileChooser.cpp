/*
 * Asks for a file to open or save, through the installed handler or else the toolkit's modal
 * dialog, and returns its path.
 */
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
    // The toolkit takes names and patterns in turn, split by bars: "Parameters (*.ini)|*.ini|All
    // files|*.*" is two filters.
    std::wstring filters = choice.filterName + L"|" + choice.pattern;
    for (const auto& [name, pattern] : choice.moreFilters)
        filters += L"|" + name + L"|" + pattern;
    wxFileDialog dialog(MainFrameWindow(), wxString(choice.title), wxString::FromUTF8(choice.folder.string()),
                        wxString(choice.fileName), wxString(filters), style);
    if (dialog.ShowModal() != wxID_OK)
        return {};
    // The path's own bytes (UTF-8), whatever the locale.
    std::filesystem::path chosen(dialog.GetPath().utf8_string());
    // The default extension is given without its dot: "ini" turns a typed "run" into "run.ini",
    // while "run.txt" stays as it is.
    if (!choice.defaultExtension.empty() && !chosen.has_extension())
        chosen += wxString(L"." + choice.defaultExtension).utf8_string();
    return chosen;
}

} // namespace ui
