/*
 * Holds the interface texts of the loaded language and finds them by line number. LoadLanguage
 * checks the name, fills the global table through Load and then rebuilds the three global suffixes
 * from it. A refused name or a failed read returns before any global changes.
 */
#include "core/LanguageTable.h"

#include "core/FileNames.h"
#include "core/TextConversions.h"

#include <fstream>

LanguageStrings LanguageTable;
std::wstring UnitSuffix1;
std::wstring UnitSuffix2;
std::wstring UnitSuffix3;

namespace {

const LanguageString kNoEntry{};

} // namespace

bool LanguageStrings::Load(const std::filesystem::path& file)
{
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error))
        return false;
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return false;
    std::vector<LanguageString> entries;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        LanguageString entry;
        entry.wide = Utf8ToWide(line);
        entry.buffer = entry.wide.substr(0, LanguageString::kBufferChars);
        entry.length = static_cast<int>(entry.buffer.size());
        entry.text = std::move(line);
        entries.push_back(std::move(entry));
    }
    // The loop also ends on a read error, which sets bad; the partial list is then dropped and
    // entries_ keeps its old contents.
    if (in.bad())
        return false;
    entries_ = std::move(entries);
    return true;
}

const LanguageString& LanguageStrings::Entry(int n) const
{
    if (n < 0 || static_cast<std::size_t>(n) >= entries_.size())
        return kNoEntry;
    // A reference into entries_ holds only until the next successful Load replaces the vector.
    return entries_[static_cast<std::size_t>(n)];
}

bool LoadLanguage(const std::filesystem::path& programFolder, std::string_view name)
{
    if (!IsBareFileName(name))
        return false;
    const auto file = programFolder / "Data" / "Languages" / (std::string(name) + ".txt");
    if (!LanguageTable.Load(file))
        return false;
    UnitSuffix1 = L" " + LanguageTable.Wide(335);
    UnitSuffix2 = L" " + LanguageTable.Wide(334);
    UnitSuffix3 = L" " + LanguageTable.Wide(333);
    return true;
}
