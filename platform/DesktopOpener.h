#pragma once
#include <filesystem>
#include <string>

// Hands a file or an address to the desktop's opener (xdg-open, found on
// PATH, or `launcher`), as a double click in the file manager would. True
// when the opener took it: it started and ended with success within ten
// seconds, or is still handing it on. False when no opener runs or it said
// it could not.
bool OpenWithDesktop(const std::string& target, const std::string& launcher = "xdg-open");
inline bool OpenWithDesktop(const std::filesystem::path& file) { return OpenWithDesktop(file.string()); }
