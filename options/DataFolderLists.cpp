/*
 * Collects the names to choose from for languages, icon sets, themes and cursors by scanning
 * folders, with file extensions removed.
 */
#include "options/DataFolderLists.h"

#include "core/FileNames.h"
#include "core/FileUtilities.h"

namespace {

std::vector<std::wstring> Titles(const std::filesystem::path& pattern)
{
    std::vector<std::wstring> names;
    ListFiles(pattern, names);
    for (std::wstring& name : names)
        name = StripExtensionW(name);
    return names;
}

} // namespace

std::vector<std::wstring> LanguageNames(const std::filesystem::path& programFolder)
{
    return Titles(programFolder / "Data" / "Languages" / "*.txt");
}

std::vector<std::wstring> IconSetNames(const std::filesystem::path& programFolder)
{
    std::vector<std::wstring> names;
    ListSubfolders(programFolder / "Data" / "Icons" / "*", names);
    return names;
}

std::vector<std::wstring> ThemeListItems(const std::filesystem::path& programFolder)
{
    std::vector<std::wstring> files;
    ListFiles(programFolder / "Data" / "Themes" / "*", files);
    // Comes first even when no theme file is found; ThemeListSelection returns index 0 for it when
    // no theme is in use.
    std::vector<std::wstring> items{L"Corvane"};
    // A name without a dot is dropped before its extension is asked for; "sea.ini" is listed as
    // "sea".
    for (const std::wstring& name : files)
        if (name.find(L'.') != std::wstring::npos && GetExtensionW(name) == L"ini")  // "INI" is not offered
            items.push_back(StripExtensionW(name));
    return items;
}

int ThemeListSelection(const std::vector<std::wstring>& items, bool theme, const std::wstring& themeName)
{
    if (!theme)
        return 0;
    // Starts at 1, so a theme file that is itself named "Corvane" is not mistaken for the fixed
    // first item.
    for (std::size_t i = 1; i < items.size(); ++i)
        if (items[i] == themeName)
            return int(i);
    return -1;
}

std::vector<std::wstring> CursorNames(const std::filesystem::path& cursorFolder)
{
    return Titles(cursorFolder / "*.ani");
}
