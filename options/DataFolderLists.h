#pragma once
#include <filesystem>
#include <string>
#include <vector>

// The names the program pages offer from the shipped Data folder, each
// sorted as the folder lists them (case-insensitively). A missing folder
// gives an empty list.

// Data/Languages/*.txt of the program folder, without ".txt".
std::vector<std::wstring> LanguageNames(const std::filesystem::path& programFolder);
// The sub-folders of Data/Icons.
std::vector<std::wstring> IconSetNames(const std::filesystem::path& programFolder);
// "Corvane", then the files of Data/Themes whose extension is exactly
// "ini" (small letters), without it.
std::vector<std::wstring> ThemeListItems(const std::filesystem::path& programFolder);
// The theme list's item for the Theme flag and ThemeName: 0 while the
// theme is off, else the theme's item; -1 when no theme has that name.
int ThemeListSelection(const std::vector<std::wstring>& items, bool theme, const std::wstring& themeName);
// The .ani files of the cursor folder, without ".ani".
std::vector<std::wstring> CursorNames(const std::filesystem::path& cursorFolder);
