#pragma once
// The library's message boxes, shown modally through the host's running wx
// application (the call returns once the user has answered); stderr
// without one.
#include <cstdint>
#include <string>
#include <vector>

// The buttons a Windows message box type asks for (its low four bits), the
// 0-based default one (bits 8 to 11, kept inside the set) and whether it
// has a Help button (0x4000).
struct LibraryBoxButtons {
    std::vector<std::string> labels;
    int defaultButton = 0;
    bool help = false;
};
LibraryBoxButtons ButtonsOfType(std::uint32_t type);

void ShowLibraryMessageBox(const std::string& text, std::uint32_t type, std::uint32_t helpId);
