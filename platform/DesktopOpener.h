#pragma once
#include <chrono>
#include <filesystem>
#include <string>

// Hands a file or an address to the desktop's opener (xdg-open, found on
// PATH, or `launcher`), as a double click in the file manager would. True
// when the opener took it: it started and ended with success within
// `patience`, or is still handing it on (xdg-open outside a desktop session
// runs the viewer itself until it is closed). False when no opener runs or
// it said it could not.
bool OpenWithDesktop(const std::string& target, const std::string& launcher = "xdg-open",
                     std::chrono::milliseconds patience = std::chrono::seconds(10));
inline bool OpenWithDesktop(const std::filesystem::path& file,
                            std::chrono::milliseconds patience = std::chrono::seconds(10))
{
    return OpenWithDesktop(file.string(), "xdg-open", patience);
}
