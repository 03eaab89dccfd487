// The string literals of the test sources: the texts the tests feed the
// readers are the first seeds of their fuzz targets.
#include "fuzz/seeds/Seeds.h"

#include <algorithm>
#include <cctype>

namespace fs = std::filesystem;

namespace seeds {
namespace {

// One escape sequence after the backslash at s[i]; i ends past it.
void Unescape(const std::string& s, std::size_t& i, std::string& out)
{
    const char c = s[++i];
    ++i;
    switch (c) {
    case 'n': out += '\n'; return;
    case 'r': out += '\r'; return;
    case 't': out += '\t'; return;
    case '0': case '1': case '2': case '3': case '4': case '5': case '6': case '7': {
        int v = c - '0';
        for (int k = 0; k < 2 && i < s.size() && s[i] >= '0' && s[i] <= '7'; ++k) v = v * 8 + (s[i++] - '0');
        out += char(v);
        return;
    }
    case 'x': {
        int v = 0;
        while (i < s.size() && std::isxdigit(static_cast<unsigned char>(s[i])))
            v = v * 16 + (std::isdigit(static_cast<unsigned char>(s[i])) ? s[i] - '0' : std::tolower(s[i]) - 'a' + 10), ++i;
        out += char(v);
        return;
    }
    default: out += c; return;  // \\ \" \' \?
    }
}

}  // namespace

std::vector<std::string> TestLiterals(const fs::path& file)
{
    const std::string s = FileBytes(file);
    std::vector<std::string> literals;
    std::string current;
    bool open = false;  // a literal that the next one may continue
    std::size_t i = 0;
    auto close = [&] {
        if (open) literals.push_back(current);
        current.clear();
        open = false;
    };
    while (i < s.size()) {
        const char c = s[i];
        if (c == '/' && i + 1 < s.size() && s[i + 1] == '/') {
            i = s.find('\n', i);
            if (i == std::string::npos) break;
        } else if (c == '/' && i + 1 < s.size() && s[i + 1] == '*') {
            i = s.find("*/", i + 2);
            if (i == std::string::npos) break;
            i += 2;
        } else if (c == '\'') {  // a character literal, or a digit separator
            const std::size_t end = s.find('\'', i + (i + 1 < s.size() && s[i + 1] == '\\' ? 3 : 2));
            close();
            i = end == std::string::npos ? s.size() : end + 1;
        } else if (c == 'R' && i + 1 < s.size() && s[i + 1] == '"' &&
                   (i == 0 || !(std::isalnum(static_cast<unsigned char>(s[i - 1])) || s[i - 1] == '_'))) {
            const std::size_t paren = s.find('(', i + 2);
            if (paren == std::string::npos) break;
            const std::string end = ")" + s.substr(i + 2, paren - i - 2) + "\"";
            const std::size_t stop = s.find(end, paren + 1);
            if (stop == std::string::npos) break;
            current += s.substr(paren + 1, stop - paren - 1);
            open = true;
            i = stop + end.size();
        } else if (c == '"') {
            ++i;
            while (i < s.size() && s[i] != '"') {
                if (s[i] == '\\' && i + 1 < s.size())
                    Unescape(s, i, current);
                else
                    current += s[i++];
            }
            ++i;
            open = true;
        } else if (std::isspace(static_cast<unsigned char>(c))) {
            ++i;
        } else {
            close();
            ++i;
        }
    }
    close();
    return literals;
}

std::vector<std::string> TestFolderLiterals(const std::string& folder)
{
    std::vector<fs::path> files;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(SourceDir() / "tests" / folder, ec))
        if (entry.path().extension() == ".cpp" || entry.path().extension() == ".h") files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    std::vector<std::string> all;
    for (const fs::path& f : files) {
        std::vector<std::string> some = TestLiterals(f);
        all.insert(all.end(), some.begin(), some.end());
    }
    return all;
}

}  // namespace seeds
