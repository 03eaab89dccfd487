// s57objectclasses.csv: every class of the file, hidden, in file order.
#include "core/TextConversions.h"
#include "s52/S52plib.h"

#include <cstring>
#include <fstream>
#include <iterator>

namespace {

// One CSV record: fields split at commas outside double quotes, quotes
// removed ("" inside quotes is one quote).
std::vector<std::string> SplitCsvLine(std::string_view line)
{
    std::vector<std::string> fields(1);
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (c == '"') {
            if (quoted && i + 1 < line.size() && line[i + 1] == '"')
                fields.back().push_back('"'), ++i;
            else
                quoted = !quoted;
        } else if (c == ',' && !quoted) {
            fields.emplace_back();
        } else {
            fields.back().push_back(c);
        }
    }
    return fields;
}

// UTF-8 as it stands; anything else is taken as Latin-1, as gdal-data writes.
std::string AsUtf8(const std::string& bytes)
{
    if (TryUtf8ToWide(bytes))
        return bytes;
    std::wstring wide;
    for (unsigned char c : bytes)
        wide.push_back(wchar_t(c));
    return WideToUtf8(wide);
}

} // namespace

bool S52plib::LoadObjectClassList(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (text.size() >= 3 && text.compare(0, 3, "\xEF\xBB\xBF") == 0)
        text.erase(0, 3);
    text = AsUtf8(text);
    std::size_t start = text.find('\n');  // the header
    while (start != std::string::npos && start < text.size()) {
        ++start;
        std::size_t end = text.find('\n', start);
        std::string_view line(text.data() + start, (end == std::string::npos ? text.size() : end) - start);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        start = end;
        const std::vector<std::string> fields = SplitCsvLine(line);
        if (fields.size() < 3)
            continue;
        // The acronym as a zero-terminated text: a zero byte ends it.
        const std::string full = fields[2].substr(0, fields[2].find('\0'));
        if (full.empty())
            continue;
        const std::string acronym = full.substr(0, 6);
        bool known = false;
        for (const ObjectClassEntry& e : ObjectClassList)
            known = known || e.acronym.data() == full;
        if (known)
            continue;
        ObjectClassEntry entry;
        std::memcpy(entry.acronym.data(), acronym.data(), acronym.size());
        ObjectClassList.push_back(entry);
        ObjectClassDescriptions.push_back(Utf8ToWide(fields[1]));
    }
    return true;
}
