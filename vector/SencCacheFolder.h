#pragma once
// Start-up clean-up of the SENC folder.
#include <filesystem>

// Deletes every file below the folder (sub-folders and hidden files
// included) whose extension is not exactly "S57": work copies of cells left
// by SENC builds and anything else placed there. Symbolic links are removed
// as links; none is followed out of the folder. A missing folder is left
// alone, files that cannot be deleted silently.
void PurgeSencCache(const std::filesystem::path& sencFolder);

// The SENC cache of the S-57 cells: <data folder>/SENC (empty before the
// chart start-up set it).
extern std::filesystem::path SencFolder;
