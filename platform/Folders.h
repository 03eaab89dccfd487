#pragma once
#include <filesystem>

// The user's folders as the XDG conventions name them. Each is read from
// its environment variable, then from $XDG_CONFIG_HOME/user-dirs.dirs,
// then falls back to its usual place under $HOME.
namespace folders {

std::filesystem::path Home();
std::filesystem::path Documents();        // XDG_DOCUMENTS_DIR, ~/Documents
std::filesystem::path PublicDocuments();  // XDG_PUBLICSHARE_DIR, ~/Public
std::filesystem::path Downloads();        // XDG_DOWNLOAD_DIR, ~/Downloads
std::filesystem::path ConfigHome();       // XDG_CONFIG_HOME, ~/.config

} // namespace folders
