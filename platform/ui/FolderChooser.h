#pragma once
#include <filesystem>

namespace ui {

// The folder chooser of the chart folder lists and the options pages: only
// existing folders of the file system can be chosen. True with the chosen
// folder's full path; false when the user cancels or no toolkit runs.
bool BrowseForFolder(std::filesystem::path& folder);

} // namespace ui
