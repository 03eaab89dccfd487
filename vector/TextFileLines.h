#pragma once
// Text files beside the charts (cell names, object descriptions) in
// whatever encoding their producer used.
#include <filesystem>
#include <string>
#include <vector>

// The lines of a text file without their ends: UTF-8 or UTF-16 after a
// byte-order mark, else UTF-8, else ISO 8859-1. Nothing for a file that
// cannot be read.
std::vector<std::wstring> ReadTextLines(const std::filesystem::path& file);
