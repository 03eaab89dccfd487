/*
 * Works out the user's folders afresh on each call, without checking that they exist. UserDir
 * takes the first source that gives a non-empty value; the file it may read is found through
 * ConfigHome and Home, which use the environment alone.
 */
#include "platform/Folders.h"

#include <cstdlib>
#include <fstream>
#include <string>

namespace folders {
namespace {

// An unset variable and an empty one look the same, so both lead to the fallback.
std::string Env(const char* name)
{
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

// user-dirs.dirs lines read XDG_DOCUMENTS_DIR="$HOME/Documents"; only
// "$HOME/..." and absolute paths are valid there.
std::string FromUserDirsFile(const std::string& key)
{
    std::ifstream in(ConfigHome() / "user-dirs.dirs");
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#' || line.compare(0, key.size(), key) != 0)
            continue;
        // For key XDG_DOWNLOAD_DIR and the line XDG_DOWNLOAD_DIR="$HOME/Get", the rest is
        // ="$HOME/Get", 12 characters; dropping the first two and the last leaves $HOME/Get. The
        // check for '=' also turns away longer names that merely begin with the key.
        std::string rest = line.substr(key.size());
        if (rest.size() < 3 || rest[0] != '=' || rest[1] != '"' || rest.back() != '"')
            continue;
        std::string value = rest.substr(2, rest.size() - 3);
        if (value.compare(0, 5, "$HOME") == 0)
            return (Home().string() + value.substr(5));
        if (!value.empty() && value[0] == '/')
            return value;
    }
    return {};
}

std::filesystem::path UserDir(const char* key, const char* fallback)
{
    std::string value = Env(key);
    if (value.empty())
        value = FromUserDirsFile(key);
    if (value.empty())
        return Home() / fallback;
    return value;
}

} // namespace

std::filesystem::path Home()
{
    std::string home = Env("HOME");
    return home.empty() ? std::filesystem::path("/") : std::filesystem::path(home);
}

std::filesystem::path ConfigHome()
{
    std::string value = Env("XDG_CONFIG_HOME");
    // A relative XDG_CONFIG_HOME is ignored, as it would depend on the current folder.
    return value.empty() || value[0] != '/' ? Home() / ".config" : std::filesystem::path(value);
}

std::filesystem::path Documents() { return UserDir("XDG_DOCUMENTS_DIR", "Documents"); }
std::filesystem::path PublicDocuments() { return UserDir("XDG_PUBLICSHARE_DIR", "Public"); }
std::filesystem::path Downloads() { return UserDir("XDG_DOWNLOAD_DIR", "Downloads"); }

} // namespace folders
