#pragma once
#include <filesystem>
#include <functional>

namespace ui {

// The folder chooser of the chart folder lists and the options pages: only
// existing folders of the file system can be chosen. True with the chosen
// folder's full path; false when the user cancels or no toolkit runs.
bool BrowseForFolder(std::filesystem::path& folder);

// Tests answer the chooser in place of the user: the handler gets the
// folder to fill and answers as BrowseForFolder does. An empty one gives
// the toolkit's chooser back.
void SetFolderChooserHandler(std::function<bool(std::filesystem::path& folder)> handler);

} // namespace ui
