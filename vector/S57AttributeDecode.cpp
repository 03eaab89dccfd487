/*
 * Looks up the text for an attribute's numeric value in two CSV tables kept in memory.
 * SetS57AttributeTables only notes the folder; the first decode after that loads both tables, and
 * later ones go from acronym to code, then from code and value to text. All of it shares one
 * static Tables object.
 */
#include "vector/S57AttributeDecode.h"

#include <cstdlib>
#include <fstream>
#include <map>
#include <vector>

namespace {

struct Tables {
    std::filesystem::path folder;
    bool read = false;
    std::map<std::string, int, std::less<>> codes;   // acronym -> attribute code
    std::map<std::pair<int, int>, std::string> meanings;  // (code, value) -> text
};

Tables& TheTables()
{
    static Tables tables;
    return tables;
}

// Fields of one CSV line; a field in double quotes may hold commas.
std::vector<std::string> SplitCsv(const std::string& line)
{
    // Starting with one field means an empty line still gives one, too few for the callers' test
    // of three. The quotes are dropped: 1,5,"red, white" gives 1 then 5 then red, white.
    std::vector<std::string> fields(1);
    bool quoted = false;
    for (char c : line) {
        if (c == '"')
            quoted = !quoted;
        else if (c == ',' && !quoted)
            fields.emplace_back();
        else if (c != '\r' && c != '\n')
            fields.back() += c;
    }
    return fields;
}

bool ToInt(const std::string& text, int& out)
{
    if (text.empty()) return false;
    char* end = nullptr;
    const long v = std::strtol(text.c_str(), &end, 10);
    if (*end != '\0') return false;
    out = int(v);
    return true;
}

void ReadTables(Tables& t)
{
    // Set before the files are opened, so a missing table is not tried again on each decode.
    t.read = true;
    std::ifstream attributes(t.folder / "s57attributes.csv");
    std::string line;
    std::getline(attributes, line);
    while (std::getline(attributes, line)) {
        const auto f = SplitCsv(line);
        int code;
        // emplace keeps the first row when an acronym appears twice.
        if (f.size() >= 3 && ToInt(f[0], code) && !f[2].empty()) t.codes.emplace(f[2], code);
    }
    std::ifstream expected(t.folder / "s57expectedinput.csv");
    std::getline(expected, line);
    while (std::getline(expected, line)) {
        const auto f = SplitCsv(line);
        int code, id;
        if (f.size() >= 3 && ToInt(f[0], code) && ToInt(f[1], id)) t.meanings.emplace(std::pair{code, id}, f[2]);
    }
}

} // namespace

void SetS57AttributeTables(const std::filesystem::path& folder)
{
    Tables& t = TheTables();
    // The same folder again keeps the loaded tables, so changed files in it are not picked up.
    if (t.folder == folder && t.read) return;
    t = Tables{};
    t.folder = folder;
}

std::string GetS57AttributeDecode(std::string_view acronym, int value)
{
    Tables& t = TheTables();
    if (t.folder.empty()) return "";
    if (!t.read) ReadTables(t);
    const auto code = t.codes.find(acronym);
    if (code == t.codes.end()) return "";
    const auto meaning = t.meanings.find({code->second, value});
    return meaning == t.meanings.end() ? "" : meaning->second;
}
