/*
 * Joins, splits and completes file names as plain text; nothing here checks that a file exists.
 * Joined names go through NormalizePathSeparators, while an absolute path given to
 * MakeAbsolutePath is returned as it stands. The install folder is one process-wide string, also
 * passed on in the environment.
 */
#include "chartlib/Paths.h"

#include <cerrno>
#include <cstdlib>
#include <unistd.h>
#include <vector>

namespace {

std::string& StoredInstallFolder()
{
    static std::string folder;
    return folder;
}

bool IsSeparator(char c)
{
    return c == '/' || c == '\\';
}

} // namespace

void SetInstallFolder(const std::string& folder)
{
    StoredInstallFolder() = folder;
    setenv("QXINSTDIR", folder.c_str(), 1);
}

std::string InstallFolder()
{
    return StoredInstallFolder();
}

bool IsAbsolutePath(const std::string& path)
{
    if (path.empty())
        return false;
    // A second character ':' is enough, so "C:x" counts as absolute just like "C:\x".
    return IsSeparator(path[0]) || (path.size() >= 2 && path[1] == ':');
}

std::string NormalizePathSeparators(const std::string& path, char separator)
{
    const char target = separator == '/' ? '/' : '\\';
    const char other = target == '/' ? '\\' : '/';
    std::string out;
    out.reserve(path.size());
    for (std::size_t i = 0; i < path.size(); ++i) {
        const char c = path[i] == other ? target : path[i];
        // "//a//b" keeps its first two characters and becomes "//a/b"; "///a" becomes "//a".
        if (i >= 2 && c == target && out.back() == target)
            continue;
        out += c;
    }
    return out;
}

std::string JoinPath(const std::string& folder, const std::string& name, char separator)
{
    if (IsAbsolutePath(name))
        return NormalizePathSeparators(name, separator);
    // A separator of 0 would put a null character into the name; normalising treats 0 as '\' too.
    const char sep = separator == 0 ? '\\' : separator;
    return NormalizePathSeparators(folder + sep + name, separator);
}

std::string FolderOfPath(const std::string& path)
{
    for (std::size_t i = path.size(); i-- > 0;)
        if (IsSeparator(path[i]))
            return path.substr(0, i);
    return {};
}

std::string MakeAbsolutePath(const std::string& path, const std::string& base, char separator)
{
    if (IsAbsolutePath(path))
        return path;
    std::string p = path;
    if (!base.empty()) {
        p = JoinPath(base, path, separator);
        if (IsAbsolutePath(p))
            return p;
    }
    // A relative base ends up below the current folder: "a.png" with base "maps" in "/w" gives
    // "/w/maps/a.png".
    return JoinPath(CurrentFolder(), p, separator);
}

std::string AbsoluteFolderOfPath(const std::string& path, const std::string& base, char separator)
{
    return MakeAbsolutePath(FolderOfPath(path), base, separator);
}

std::string CurrentFolder()
{
    std::vector<char> buffer(4096);
    while (!getcwd(buffer.data(), buffer.size())) {
        // ERANGE alone means that the buffer was too small; another error, or a failure with more
        // than 1 MiB, gives an empty string.
        if (errno != ERANGE || buffer.size() > (1u << 20))
            return {};
        buffer.resize(buffer.size() * 2);
    }
    return buffer.data();
}
