#pragma once
// Start-up clean-up of the SENC folder.
#include <chrono>
#include <filesystem>

// Deletes every file below the folder (sub-folders and hidden files
// included) whose extension is not exactly "S57": work copies of cells left
// by SENC builds and anything else placed there. Symbolic links are removed
// as links; none is followed out of the folder. A missing folder is left
// alone, files that cannot be deleted silently.
void PurgeSencCache(const std::filesystem::path& sencFolder);

// The work folders SENC builds make directly in the SENC folder, named
// with this prefix and removed when the build ends.
inline constexpr const char* SencWorkFolderPrefix = ".cells.";
// Removes the work folders of builds that never ended (the program was
// killed during one): those not touched for `age`, far longer than a build
// may run, so that a build running now in another instance keeps its own.
void RemoveLeftoverWorkFolders(const std::filesystem::path& sencFolder,
                               std::chrono::minutes age = std::chrono::minutes(10));

// The SENC cache of the S-57 cells: <data folder>/SENC (empty before the
// chart start-up set it).
extern std::filesystem::path SencFolder;
