#pragma once
// The library's install folder and the path operations it uses on file
// names; both '/' and '\' are separators, '/' is the default one.
#include <string>

void SetInstallFolder(const std::string& folder);
// Empty until the library initialises.
std::string InstallFolder();

bool IsAbsolutePath(const std::string& path);
// Separators made `separator` ('/' or else '\'); the first two characters are
// kept (a leading "//"), later runs folded into one.
std::string NormalizePathSeparators(const std::string& path, char separator = '/');
std::string JoinPath(const std::string& folder, const std::string& name, char separator = '/');
// The text before the last separator; empty without one.
std::string FolderOfPath(const std::string& path);
std::string MakeAbsolutePath(const std::string& path, const std::string& base = {}, char separator = '/');
std::string AbsoluteFolderOfPath(const std::string& path, const std::string& base = {}, char separator = '/');
std::string CurrentFolder();
