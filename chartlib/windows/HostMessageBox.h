#pragma once
// The library's message boxes, shown through the host's running wx
// application after its current handler; stderr without one.
#include <cstdint>
#include <string>

void ShowLibraryMessageBox(const std::string& text, std::uint32_t type, std::uint32_t helpId);
