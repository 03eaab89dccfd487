/*
 * Builds the class and attribute tables of CM93 from two '|'-separated text files and locates the
 * folder that holds them. Load reads the classes, then the attributes, and sets ok only when both
 * succeed. Each table takes two passes over the lines: the first finds the largest index, the
 * second fills the slots, so numbers without a line keep their defaults. The search functions call
 * Load on one folder after another, with a new dictionary for each attempt, and
 * FindAndLoadDictFromDir finally scans whole folder trees.
 */
#include "vector/CM93Dictionary.h"

#include "core/FileUtilities.h"
#include "core/ProgramLog.h"
#include "core/StringEditing.h"
#include "core/TextConversions.h"

#include <algorithm>
#include <cctype>
#include <string_view>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// Class and attribute numbers of a cell are single bytes; larger or
// negative ones cannot be met and would only size the tables.
constexpr long MaxDictionaryIndex = 65535;

// Leading blanks and sign, then the value of the leading digits; 0 without
// digits. False when the value is outside the tables' range.
bool ReadIndex(const std::vector<std::string>& fields, int& index)
{
    long value = 0;
    if (fields.size() >= 2) {
        const std::string_view f = fields[1];
        std::size_t i = 0;
        while (i < f.size() && (f[i] == ' ' || f[i] == '\t')) ++i;
        bool negative = false;
        if (i < f.size() && (f[i] == '-' || f[i] == '+')) negative = f[i++] == '-';
        // Stops at the first character that is not a digit, so "12abc" gives 12. Testing the range
        // after each digit keeps a long run of digits from overflowing value.
        for (; i < f.size() && std::isdigit(static_cast<unsigned char>(f[i])); ++i) {
            value = value * 10 + (f[i] - '0');
            if (value > MaxDictionaryIndex) return false;
        }
        if (negative && value != 0) return false;
    }
    index = static_cast<int>(value);
    return true;
}

// A missing field reads as empty. The view points into `fields`, so it must not outlive that
// vector or a change to it.
std::string_view Field(const std::vector<std::string>& fields, std::size_t i)
{
    return i < fields.size() ? fields[i] : std::string_view();
}

std::string_view TrimRight(std::string_view s)
{
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

// The match is exact, including case, so callers have to trim the word first. Unknown or empty
// words give '?', the same value that unfilled slots hold.
char TypeLetter(std::string_view word)
{
    struct Entry {
        std::string_view word;
        char letter;
    };
    static constexpr Entry types[] = {
        {"aFLOAT", 'R'}, {"aBYTE", 'B'}, {"aSTRING", 'S'}, {"aCMPLX", 'C'},
        {"aLIST", 'L'},  {"aWORD10", 'W'}, {"aLONG", 'G'},
    };
    for (const Entry& e : types)
        if (e.word == word) return e.letter;
    return '?';
}

// Only the first character counts, and -1 equals the default of class numbers without a line.
int GeomKind(std::string_view field)
{
    if (field.empty()) return -1;
    switch (field[0]) {
    case 'A': return 3;
    case 'L': return 2;
    case 'P': return 1;
    default: return -1;
    }
}

// The file as UTF-8 lines: a UTF-8 byte-order mark is dropped, text that is
// not UTF-8 is read as Windows-1252. Line ends LF or CR LF.
bool ReadLines(const fs::path& file, std::vector<std::string>& lines)
{
    std::vector<std::uint8_t> bytes;
    if (!ReadFileBytes(file, bytes)) return false;
    std::string text(bytes.begin(), bytes.end());
    if (text.starts_with("\xEF\xBB\xBF")) text.erase(0, 3);
    // The test covers the whole text, so one invalid sequence makes all of it be read as
    // Windows-1252.
    if (!IsValidUtf8(text)) text = WideToUtf8(Windows1252ToWide(text));
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        // Only one CR at the end is dropped; a CR inside the line stays, and LoadAttributes relies
        // on that for the CM93ATTR layout.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(std::move(line));
        start = end + 1;
    }
    return true;
}

// `upper` in the folder, else `lower`; empty when neither is there.
fs::path PickFile(const fs::path& folder, const char* upper, const char* lower)
{
    if (FileExists(folder / upper)) return folder / upper;
    if (FileExists(folder / lower)) return folder / lower;
    return {};
}

// The closing '/' lets CM93CandidateFolders count the last folder too. An empty folder becomes
// "/", the root.
std::string WithSeparator(std::string folder)
{
    if (folder.empty() || folder.back() != '/') folder += '/';
    return folder;
}

}  // namespace

bool CM93Dictionary::Load(const fs::path& folder)
{
    path = WithSeparator(folder.string());
    const fs::path classFile = PickFile(path, "CM93OBJ.DIC", "cm93obj.dic");
    if (classFile.empty() || !LoadClasses(classFile)) return false;

    // ATTRLUT.DIC takes precedence, and the flag tells LoadAttributes which layout to expect.
    // CM93ATTR.DIC is tried only when no ATTRLUT file exists, not when reading one fails.
    fs::path attrFile = PickFile(path, "ATTRLUT.DIC", "attrlut.dic");
    const bool attrlut = !attrFile.empty();
    if (!attrlut) attrFile = PickFile(path, "CM93ATTR.DIC", "cm93attr.dic");
    if (attrFile.empty() || !LoadAttributes(attrFile, attrlut)) return false;
    ok = 1;
    return true;
}

bool CM93Dictionary::LoadClasses(const fs::path& file)
{
    std::vector<std::string> lines;
    if (!ReadLines(file, lines) || lines.empty()) return false;

    std::vector<std::vector<std::string>> records;
    records.reserve(lines.size());
    max_class_index = 0;
    for (const std::string& line : lines) {
        records.push_back(SplitString(line, '|'));
        int index = 0;
        if (ReadIndex(records.back(), index)) max_class_index = std::max(max_class_index, index);
    }
    // Indexes address the vectors directly, so a largest index of 200 needs 201 slots. Both passes
    // skip the same lines, those ReadIndex rejects, which keeps the writes below in range. When an
    // index repeats, the last line wins.
    class_names.assign(max_class_index + 1, "NULLNM");
    class_geom.assign(max_class_index + 1, -1);
    for (const auto& fields : records) {
        int index = 0;
        if (!ReadIndex(fields, index)) continue;
        class_names[index] = std::string(Field(fields, 0));
        class_geom[index] = GeomKind(Field(fields, 2));
    }
    return true;
}

bool CM93Dictionary::LoadAttributes(const fs::path& file, bool attrlut)
{
    std::vector<std::string> lines;
    if (!ReadLines(file, lines)) return false;
    std::vector<std::vector<std::string>> records;
    max_attr_index = 0;
    for (std::string line : lines) {
        if (line.starts_with(';')) continue;
        // The CM93ATTR layout also separates fields by line-end characters.
        if (!attrlut) std::replace(line.begin(), line.end(), '\r', '|');
        records.push_back(SplitString(line, '|'));
        if (!attrlut && records.back().empty()) continue;
        int index = 0;
        if (ReadIndex(records.back(), index)) max_attr_index = std::max(max_attr_index, index);
    }
    attr_names.assign(max_attr_index + 1, "NULLNM");
    attr_types.assign(max_attr_index + 1, '?');
    for (const auto& fields : records) {
        // In this layout the type word is the third field, so shorter lines hold no complete
        // attribute.
        if (!attrlut && fields.size() <= 2) continue;
        int index = 0;
        if (!ReadIndex(fields, index)) continue;
        attr_names[index] = std::string(Field(fields, 0));
        // ATTRLUT has the type in the sixth field, CM93ATTR in the third. There, "ABC|12|aFLOAT "
        // stores "ABC" and 'R' in slot 12, once the trailing blank is trimmed.
        attr_types[index] = TypeLetter(TrimRight(Field(fields, attrlut ? 5 : 2)));
    }
    return true;
}

// Lists the folders from the root down: "/charts/cm93" gives "/", "/charts/" and "/charts/cm93/".
// Callers take the first that loads, so a dictionary nearer the root wins.
std::vector<std::string> CM93CandidateFolders(const fs::path& folder)
{
    const std::string text = WithSeparator(folder.string());
    std::vector<std::string> candidates;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (text[i] == '/') candidates.push_back(text.substr(0, i + 1));
    return candidates;
}

// Starts from the parent of chartPath and tries each candidate itself before its CM93ATTR
// subfolder.
std::unique_ptr<CM93Dictionary> cm93manager::FindDictAlongPath(const fs::path& chartPath)
{
    for (const std::string& candidate : CM93CandidateFolders(chartPath.parent_path())) {
        for (const std::string& folder : {candidate, candidate + "CM93ATTR"}) {
            auto dict = std::make_unique<CM93Dictionary>();
            if (dict->Load(folder)) return dict;
        }
    }
    return nullptr;
}

bool cm93manager::Loadcm93Dictionary(const fs::path& chartPath)
{
    // A dictionary once loaded is kept whatever chartPath is passed later; after a failure dict
    // stays null and the next call searches again.
    if (dict) return true;
    dict = FindDictAlongPath(chartPath);
    if (dict) return true;
    ProgramLog::Line("   Cannot load CM93 Dictionary.");
    return false;
}

namespace {

// The first file named cm93obj.dic, in any letter case, below `folder`:
// each folder's files, then its subfolders, in case-insensitive name order.
fs::path FindCM93ObjFile(const fs::path& folder, int depth = 0)
{
    // Bounds the recursion in very deep trees.
    if (depth > 64) return {};
    std::vector<std::wstring> names;
    ListFiles(folder / "*", names);
    for (const std::wstring& name : names) {
        std::string lower = WideToUtf8(name);
        std::transform(lower.begin(), lower.end(), lower.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        if (lower == "cm93obj.dic") return folder / name;
    }
    names.clear();
    ListSubfolders(folder / "*", names);
    for (const std::wstring& name : names) {
        std::error_code ec;
        // A link could lead back to a folder above and make the scan go round.
        if (fs::is_symlink(folder / name, ec)) continue;
        const fs::path found = FindCM93ObjFile(folder / name, depth + 1);
        if (!found.empty()) return found;
    }
    return {};
}

}  // namespace

std::unique_ptr<CM93Dictionary> FindAndLoadDictFromDir(const fs::path& folder)
{
    auto dict = std::make_unique<CM93Dictionary>();
    if (dict->Load(folder)) return dict;
    for (const std::string& candidate : CM93CandidateFolders(folder)) {
        dict = std::make_unique<CM93Dictionary>();
        if (dict->Load(candidate)) return dict;
    }

    fs::path found;
    std::string current = folder.string();
    // Climbs one folder per round by cutting at the last '/', so the loop ends. "/data/cm93/"
    // searches "/data/cm93" first, while "/data/cm93" without the closing '/' goes straight to
    // "/data".
    for (;;) {
        const std::size_t slash = current.find_last_of('/');
        const std::string search = slash == std::string::npos ? std::string()
                                   : slash == 0                ? std::string("/")
                                                               : current.substr(0, slash);
        ProgramLog::Line(" Looking harder for CM93 dictionary in " + search);
        if (search.empty() || search == "/") {
            ProgramLog::Line("Early break1");
            break;
        }
        std::string lower = search;
        std::transform(lower.begin(), lower.end(), lower.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        // Limits the recursive scan to paths with "cm93" somewhere in them, in any letter case;
        // "/data" ends the climb, so unrelated trees are not walked.
        if (lower.find("cm93") == std::string::npos) {
            ProgramLog::Line("Early break2");
            break;
        }
        if (IsDirectory(search)) {
            found = FindCM93ObjFile(search);
            if (!found.empty()) break;
        }
        current = search;
    }
    if (found.empty()) return nullptr;
    dict = std::make_unique<CM93Dictionary>();
    // The scan returns the file, but Load wants its folder, and it still fails if no attribute
    // file lies beside it.
    if (dict->Load(found.parent_path())) return dict;
    return nullptr;
}
