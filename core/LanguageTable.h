#pragma once
// The texts of the user interface, one entry per line of a language file.
// Code addresses a text by its 0-based line number, which is the same in
// every language's file.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

// One line of a language file.
struct LanguageString {
    std::string text;    // the line's bytes, without its line end
    std::wstring wide;   // decoded from UTF-8 (bytes that are not UTF-8 read as Windows-1252)
    std::wstring buffer; // wide cut to kBufferChars characters
    int length = 0;      // characters in buffer

    static constexpr std::size_t kBufferChars = 259;
};

// The lines of one language file. A line number the file does not have
// gives an empty entry, never a read outside the table.
class LanguageStrings {
public:
    // Reads the file, one entry per line ("\n" or "\r\n"; a last line
    // without a line end is an entry). When the file cannot be opened,
    // returns false and keeps the entries as they were.
    bool Load(const std::filesystem::path& file);

    const LanguageString& Entry(int n) const;
    const std::string& Text(int n) const { return Entry(n).text; }
    const std::wstring& Wide(int n) const { return Entry(n).wide; }
    const std::wstring& Buffer(int n) const { return Entry(n).buffer; }

    std::size_t Size() const { return entries_.size(); }
    bool Empty() const { return entries_.empty(); }

private:
    std::vector<LanguageString> entries_;
};

// The loaded language, and the unit suffixes built from it: a blank and the
// word for seconds (entry 335), minutes (334) and hours (333).
extern LanguageStrings LanguageTable;
extern std::wstring UnitSuffix1;
extern std::wstring UnitSuffix2;
extern std::wstring UnitSuffix3;

// Loads <programFolder>/Data/Languages/<name>.txt into LanguageTable and
// rebuilds the unit suffixes. The name must be a bare file name; any other
// name, or a file that cannot be read, gives false and leaves the table and
// the suffixes as they were.
bool LoadLanguage(const std::filesystem::path& programFolder, std::string_view name);
