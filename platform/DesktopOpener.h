#pragma once
#include <filesystem>

// Opens a file with the desktop's opener (xdg-open, found on PATH), as a
// double click in the file manager would. True when the opener took the
// file: it started and ended with success within ten seconds, or is still
// handing it on. False when no opener runs or it said it could not.
bool OpenWithDesktop(const std::filesystem::path& file);
