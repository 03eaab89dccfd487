/*
 * Deletes stray files and abandoned work folders from the SENC cache. Both functions collect the
 * doomed paths first and delete afterwards, because removing entries during a directory scan
 * leaves it unspecified whether the iterator still sees them. A failed deletion is ignored and the
 * next path tried.
 */
#include "vector/SencCacheFolder.h"

#include "core/FileUtilities.h"

#include <system_error>
#include <vector>

namespace fs = std::filesystem;

void PurgeSencCache(const fs::path& sencFolder)
{
    std::error_code ec;
    // symlink_status does not follow links, so a SENC folder that is itself a link is left alone.
    if (!fs::is_directory(fs::symlink_status(sencFolder, ec))) return;
    std::vector<fs::path> doomed;
    // Links to folders are not entered (no follow_directory_symlink).
    for (fs::recursive_directory_iterator it(sencFolder, fs::directory_options::skip_permission_denied, ec), end;
         !ec && it != end; it.increment(ec)) {
        const fs::file_status status = it->symlink_status(ec);
        if (ec) break;
        if (fs::is_directory(status)) continue;
        if (it->path().extension() == ".S57") continue;
        doomed.push_back(it->path());
    }
    for (const fs::path& file : doomed) {
        // A link is removed itself; its target is neither changed nor deleted.
        if (!fs::is_symlink(fs::symlink_status(file, ec))) MakeWritable(file);
        fs::remove(file, ec);
    }
}

void RemoveLeftoverWorkFolders(const fs::path& sencFolder, std::chrono::minutes age)
{
    std::error_code ec;
    if (!fs::is_directory(fs::symlink_status(sencFolder, ec))) return;
    const auto now = fs::file_time_type::clock::now();
    std::vector<fs::path> doomed;
    for (fs::directory_iterator it(sencFolder, fs::directory_options::skip_permission_denied, ec), end;
         !ec && it != end; it.increment(ec)) {
        if (it->path().filename().string().rfind(SencWorkFolderPrefix, 0) != 0) continue;
        // A separate error code keeps one unreadable entry from ending the scan, since the loop
        // condition tests ec.
        std::error_code e;
        if (!fs::is_directory(it->symlink_status(e))) continue;
        const auto touched = fs::last_write_time(it->path(), e);
        if (!e && now - touched > age) doomed.push_back(it->path());
    }
    for (const fs::path& folder : doomed) fs::remove_all(folder, ec);
}

std::filesystem::path SencFolder;
