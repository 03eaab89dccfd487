#pragma once
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace ui {

// One open or save box: its title, its filters (the first shown first),
// the extension added to a name typed without one, the folder it starts in
// and the name it proposes.
struct FileChoice {
    bool save = false;
    std::wstring title;
    std::wstring filterName;  // "Parameters (*.ini)"
    std::wstring pattern;     // "*.ini"
    // Further name and pattern pairs after the first.
    std::vector<std::pair<std::wstring, std::wstring>> moreFilters;
    std::wstring defaultExtension;
    std::filesystem::path folder;
    std::wstring fileName;
};

// The toolkit's box over the main window: the chosen file, or an empty path
// when the user cancels or no toolkit runs. An open box accepts existing
// files only; a save box asks before an existing file is replaced.
std::filesystem::path ChooseFile(const FileChoice& choice);

// Answers every box in place of the user (tests); empty: the real box.
void SetFileChooserHandler(std::function<std::filesystem::path(const FileChoice&)> handler);

} // namespace ui
