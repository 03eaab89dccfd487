#pragma once
#include <filesystem>

// A chosen file copied into the GRIB folder, never over a file already
// there (which then counts as done). The copy goes to a temporary name
// first, so that a copy cut short never stands under the real name.
bool CopyIntoGribFolder(const std::filesystem::path& chosen, const std::filesystem::path& destination);
