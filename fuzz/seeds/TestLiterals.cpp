// The string literals of the test sources: the texts the tests feed the
// readers are the first seeds of their fuzz targets.
#include "fuzz/seeds/Seeds.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace fs = std::filesystem;

namespace seeds {
namespace {

// One escape sequence after the backslash at s[i]; i ends past it.
void Unescape(const std::string& s, std::size_t& i, std::string& out)
{
    // The caller makes sure that a character follows the backslash.
    const char c = s[++i];
    ++i;
    switch (c) {
    case 'n': out += '\n'; return;
    case 'r': out += '\r'; return;
    case 't': out += '\t'; return;
    case '0': case '1': case '2': case '3': case '4': case '5': case '6': case '7': {
        int v = c - '0';
        // An octal escape has at most three digits: \1012 gives 1*64 + 0*8 + 1 = 65, an 'A', and
        // leaves the 2 as ordinary text.
        for (int k = 0; k < 2 && i < s.size() && s[i] >= '0' && s[i] <= '7'; ++k) v = v * 8 + (s[i++] - '0');
        out += char(v);
        return;
    }
    // A hex escape runs on for as long as hex digits follow, as in C++, and the low byte is kept:
    // \xC3 gives 12*16 + 3 = 195.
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

// Scans the source once, gathering text in `current` while a literal is open. White space and
// comments leave it open, so neighbours join; other code closes it and stores it. Thus "a" "b",
// "c" gives ab and c.
std::vector<std::string> TestLiterals(const fs::path& file, const std::map<std::string, std::string>& known)
{
    const std::string s = FileBytes(file);
    std::map<std::string, std::string> names = known;  // and the file's own literal constants
    std::vector<std::string> literals;
    std::string current;
    std::string assignedTo;  // the constant the open literal is given to
    bool open = false;       // a literal that the next one may continue
    std::size_t i = 0;
    // A constant becomes known only when its literal closes, so that it holds the whole joined
    // text; literals further down the file can then refer to it. An empty literal is stored too,
    // because `open` decides and not the text.
    auto close = [&] {
        if (open) {
            literals.push_back(current);
            if (!assignedTo.empty()) names[assignedTo] = current;
        }
        current.clear();
        assignedTo.clear();
        open = false;
    };
    auto isName = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
    // The result may be s.size(). Indexing the const string there gives a null character, so
    // callers may compare it without another check.
    auto skipSpace = [&](std::size_t at) {
        while (at < s.size() && std::isspace(static_cast<unsigned char>(s[at]))) ++at;
        return at;
    };
    // The name of a known constant at `at`, and where it ends.
    auto knownName = [&](std::size_t at, std::size_t& end) -> const std::string* {
        end = at;
        while (end < s.size() && isName(s[end])) ++end;
        // Refuses an empty name and a position in the middle of a longer one.
        if (end == at || (at > 0 && isName(s[at - 1]))) return nullptr;
        const auto found = names.find(s.substr(at, end - at));
        return found == names.end() ? nullptr : &found->second;
    };
    // A literal starting at `at`: joined to a constant before it
    // (`kName + "..."`), or given to one (`kName = "..."`).
    auto start = [&](std::size_t at) {
        // An open literal is being continued, so what stands before this piece no longer matters.
        if (open) return;
        std::size_t k = at;
        while (k > 0 && std::isspace(static_cast<unsigned char>(s[k - 1]))) --k;
        if (k == 0) return;
        const char before = s[k - 1];
        if (before != '+' && before != '=') return;
        // Comparisons and compound assignments, such as == or +=, also end in '=' but do not
        // define a constant.
        if (before == '=' && k >= 2 && std::strchr("=!<>+-*/", s[k - 2])) return;
        std::size_t e = k - 1;
        while (e > 0 && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
        // Steps over the brackets of an array, so that `kText[] = "..."` is recorded as kText.
        if (e >= 2 && s[e - 1] == ']' && s[e - 2] == '[') e -= 2;
        std::size_t b = e;
        while (b > 0 && isName(s[b - 1])) --b;
        if (b == e) return;
        const std::string name = s.substr(b, e - b);
        if (before == '=') {
            assignedTo = name;
        } else if (const auto found = names.find(name); found != names.end()) {
            // The constant's text goes in first and the literal is appended to it: with kHead
            // holding ab, kHead + "c" gives abc.
            current = found->second;
            open = true;
        }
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
            // The search starts beyond the quoted character, or beyond backslash and character for
            // an escape, so that '\'' does not end at its own middle quote. Skipping the whole
            // literal also keeps '"' from opening a string.
            const std::size_t end = s.find('\'', i + (i + 1 < s.size() && s[i + 1] == '\\' ? 3 : 2));
            close();
            i = end == std::string::npos ? s.size() : end + 1;
        } else if (c == 'R' && i + 1 < s.size() && s[i + 1] == '"' && (i == 0 || !isName(s[i - 1]))) {
            const std::size_t paren = s.find('(', i + 2);
            if (paren == std::string::npos) break;
            // A raw string ends only at its own delimiter: R"x(a)x" needs )x" to close. Its text
            // is taken as it stands, without resolving escapes.
            const std::string end = ")" + s.substr(i + 2, paren - i - 2) + "\"";
            const std::size_t stop = s.find(end, paren + 1);
            if (stop == std::string::npos) break;
            // Must run before the text is appended, since it may replace `current` with a
            // constant's text.
            start(i);
            current += s.substr(paren + 1, stop - paren - 1);
            open = true;
            i = stop + end.size();
        } else if (c == '"') {
            start(i);
            ++i;
            while (i < s.size() && s[i] != '"') {
                if (s[i] == '\\' && i + 1 < s.size())
                    Unescape(s, i, current);
                else
                    current += s[i++];
            }
            // Steps over the closing quote. The literal stays open, as the next token decides
            // whether it goes on.
            ++i;
            open = true;
        } else if (std::isspace(static_cast<unsigned char>(c))) {
            ++i;
        } else if ((c == '+' || c == ')') && open) {
            // `"..." + kName` or `std::string("...") + kName`: the
            // constant's text joins the literal, and so does a literal
            // after it.
            const std::size_t plus = c == '+' ? i : skipSpace(i + 1);
            // From here `plus` is the '+' itself, or the first character after a ')' and any
            // space, which need not be a '+'.
            std::size_t end = 0;
            const std::string* value = plus < s.size() && s[plus] == '+' ? knownName(skipSpace(plus + 1), end) : nullptr;
            if (value) {
                // The literal stays open after the constant. With kName holding x, "a" + kName +
                // "b" first becomes ax, then the second '+' is passed over and b joins to give
                // axb.
                current += *value;
                i = end;
            } else if (c == '+' && plus + 1 < s.size() && s[skipSpace(plus + 1)] == '"') {
                ++i;  // `kName + "..."`: the next literal goes on
            } else {
                // Neither a known constant nor a literal follows, as in f("a") or "a" + other, so
                // the text ends here.
                close();
                ++i;
            }
        } else {
            close();
            ++i;
        }
    }
    // Stores a literal still open when the scan ends, including after one of the breaks above.
    close();
    return literals;
}

std::vector<std::string> TestFolderLiterals(const std::string& folder, const std::map<std::string, std::string>& known)
{
    std::vector<fs::path> files;
    std::error_code ec;
    // With the error code, a missing folder gives an empty list instead of an exception.
    for (const auto& entry : fs::directory_iterator(SourceDir() / "tests" / folder, ec))
        if (entry.path().extension() == ".cpp" || entry.path().extension() == ".h") files.push_back(entry.path());
    // Callers number their seeds in the order of this list, so sorting keeps the names the same
    // whatever order the directory is read in.
    std::sort(files.begin(), files.end());
    std::vector<std::string> all;
    for (const fs::path& f : files) {
        // Each file starts again from `known`; constants found in one file are not carried into
        // the next.
        std::vector<std::string> some = TestLiterals(f, known);
        all.insert(all.end(), some.begin(), some.end());
    }
    return all;
}

}  // namespace seeds
