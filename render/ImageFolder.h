#pragma once
#include <filesystem>

// The program's built-in pictures ("Image" resources) ship as PNG files in
// one folder, Data/Images of the program folder; each is registered under
// its file title (RTG_Line.png is the resource "RTG_Line"). Returns how many
// were registered; a missing folder registers none.
int RegisterImageFolder(const std::filesystem::path& folder);
