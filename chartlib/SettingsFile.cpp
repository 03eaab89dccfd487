/*
 * Turns the settings text into an ordered list of sections and lines, edits that list in memory
 * and writes it back as a whole file. ChangeParamsFile ties the steps together: it takes the lock,
 * reads, hands the sections to the caller's function and writes only when that returns non-zero.
 * The find, set, erase and create functions touch no file, so they work on a read snapshot as well
 * as inside a change. Where a key or name occurs more than once, the last one counts, both for
 * finding and for setting.
 */
#include "chartlib/SettingsFile.h"

#include <cerrno>
#include <cctype>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sys/file.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

char Lower(char c)
{
    // The inner cast keeps bytes above 127 from reaching tolower as negative numbers, which it
    // does not accept.
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

// Names may hold '=' and start with a section or comment mark.
std::string EscapeName(const std::string& name)
{
    std::string out;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        // '=' is escaped anywhere because the first bare one ends the name; the other marks matter
        // only as a line's first character. The name "#a=b" is written "\#a\=b".
        if (c == '=' || (i == 0 && (c == '[' || c == '#' || c == ';')))
            out += '\\';
        out += EscapeParamText(std::string(1, c));
    }
    return out;
}

// The first '=' that no '\' escapes.
std::size_t FindEquals(const std::string& text)
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Steps over the escaped character too. In "a\=b=c" the '=' at index 2 is passed over and
        // 4 is returned.
        if (text[i] == '\\')
            ++i;
        else if (text[i] == '=')
            return i;
    }
    return std::string::npos;
}

std::string LineText(const ParamLine& line)
{
    // A named line is rebuilt from its name and value, so an edit of `value` takes effect and
    // `raw` is ignored.
    return line.name.empty() ? line.raw : EscapeName(line.name) + "=" + EscapeParamText(line.value);
}

bool WriteAll(int fd, const std::string& bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        // write may take only part of the bytes, so the loop goes on from `done`.
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

int WriteFile(const std::string& path, const ParamSections& sections)
{
    std::string out;
    for (const ParamSection& s : sections) {
        // Only the first section may go without a header: it holds the lines above the first one.
        // A later section with an empty key needs its "[]", or its lines would join the section
        // before.
        if (!s.key.empty() || &s != &sections.front())
            out += "[" + s.key + "]\n";
        for (const ParamLine& l : s.lines)
            out += LineText(l) + "\n";
    }
    // The temporary file lies beside the target, since rename replaces a file only within one file
    // system.
    std::string temp = path + ".XXXXXX";
    const int fd = ::mkstemp(temp.data());
    if (fd < 0)
        return 0;
    // The data is flushed before the rename, so the final name is not given to bytes that may
    // still be unwritten.
    const bool written = WriteAll(fd, out) && ::fsync(fd) == 0;
    ::close(fd);
    if (written && ::rename(temp.c_str(), path.c_str()) == 0)
        return 1;
    ::unlink(temp.c_str());
    return 0;
}

} // namespace

std::string EscapeParamText(const std::string& text)
{
    std::string out;
    for (char c : text) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '\r': out += "\\r"; break;
        case '\n': out += "\\n"; break;
        case '\0': out += "\\0"; break;
        default: out += c;
        }
    }
    return out;
}

std::string UnescapeParamText(const std::string& text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A '\' that ends the text has nothing to escape and stays as it is.
        if (text[i] != '\\' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        const char c = text[++i];
        // An unknown escape gives the character itself, which is how "\\", "\=" and "\#" come
        // back.
        out += c == 'r' ? '\r' : c == 'n' ? '\n' : c == '0' ? '\0' : c;
    }
    return out;
}

ParamSections ReadParamsFile(const std::string& path)
{
    ParamSections sections;
    if (path.empty())
        return sections;
    std::ifstream in(path, std::ios::binary);
    std::string raw;
    while (std::getline(in, raw)) {
        // A CR LF ending is read as LF; a kept line keeps its bytes, so that
        // rewriting the file never takes a CR off it.
        std::string text = raw;
        if (!text.empty() && text.back() == '\r')
            text.pop_back();
        // The key between the brackets is taken without unescaping, just as WriteFile puts it out.
        if (text.size() >= 2 && text.front() == '[' && text.back() == ']') {
            sections.push_back({text.substr(1, text.size() - 2), {}});
            continue;
        }
        if (sections.empty())
            sections.push_back({"", {}});
        ParamLine line;
        line.raw = raw;
        // The '=' has to be found before unescaping, which would make escaped and bare ones look
        // alike.
        const std::size_t eq = FindEquals(text);
        if (eq != std::string::npos && eq > 0 && text[0] != '#' && text[0] != ';') {
            line.name = UnescapeParamText(text.substr(0, eq));
            line.value = UnescapeParamText(text.substr(eq + 1));
        }
        sections.back().lines.push_back(std::move(line));
    }
    return sections;
}

int ChangeParamsFile(const std::string& path, const std::function<int(ParamSections&)>& change)
{
    std::error_code ec;
    fs::create_directories(fs::path(path).parent_path(), ec);
    // The lock is on a file of its own because WriteFile's rename puts a new file in the settings
    // file's place, and a lock on the old one would no longer hold back others.
    const int lock = ::open((path + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (lock < 0)
        return 0;
    while (::flock(lock, LOCK_EX) != 0 && errno == EINTR) {
    }
    ParamSections sections = ReadParamsFile(path);
    // `change` must not call ChangeParamsFile for the same path: the second open would wait for
    // the lock held here.
    int result = change(sections);
    if (result && !WriteFile(path, sections))
        result = 0;
    ::flock(lock, LOCK_UN);
    ::close(lock);
    return result;
}

ParamName SplitParamName(const std::string& name)
{
    // "a\b\c" gives the key "Params\a\b" and the value "c"; a name ending in '\' gives an empty
    // value name.
    const std::size_t slash = name.rfind('\\');
    if (slash == std::string::npos)
        return {ParamKeyPath(""), name};
    return {ParamKeyPath(name.substr(0, slash)), name.substr(slash + 1)};
}

std::string ParamKeyPath(const std::string& path)
{
    return path.empty() ? std::string("Params") : "Params\\" + path;
}

std::string ParamTrashPath(const std::string& path)
{
    return ParamKeyPath(path.empty() ? std::string("Trash") : "Trash\\" + path);
}

bool ValidParamName(const ParamName& name)
{
    // Line breaks are refused in the key only, since names and values are escaped. An empty name
    // would mark a line as kept text.
    return !name.value.empty() && name.key.find_first_of("\r\n") == std::string::npos;
}

bool SameParamName(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (Lower(a[i]) != Lower(b[i]))
            return false;
    return true;
}

bool ParamNameHasPrefix(const std::string& name, const std::string& prefix)
{
    return name.size() >= prefix.size() && SameParamName(name.substr(0, prefix.size()), prefix);
}

bool KeyBelow(const std::string& key, const std::string& parent, std::string* rest)
{
    // The character after the parent must be '\', so "Params\ab" is not below "Params\a".
    if (!ParamNameHasPrefix(key, parent) || (key.size() > parent.size() && key[parent.size()] != '\\'))
        return false;
    if (rest)
        *rest = key.substr(parent.size());
    return true;
}

bool KeyExists(const ParamSections& sections, const std::string& key)
{
    // A deeper section is enough: "[Params\a\b]" makes "Params\a" exist.
    for (const ParamSection& s : sections)
        if (KeyBelow(s.key, key))
            return true;
    return false;
}

const ParamLine* FindParam(const ParamSections& sections, const std::string& key, const std::string& name)
{
    // The result points into `sections` and holds only until they are changed.
    const ParamLine* found = nullptr;
    for (const ParamSection& s : sections)
        if (SameParamName(s.key, key))
            for (const ParamLine& l : s.lines)
                if (!l.name.empty() && SameParamName(l.name, name))
                    found = &l;
    return found;
}

void SetParam(ParamSections& sections, const std::string& key, const std::string& name, const std::string& value)
{
    ParamSection* section = nullptr;
    for (ParamSection& s : sections)
        if (SameParamName(s.key, key))
            section = &s;
    if (!section) {
        sections.push_back({key, {}});
        section = &sections.back();
    }
    ParamLine* line = nullptr;
    for (ParamLine& l : section->lines)
        if (!l.name.empty() && SameParamName(l.name, name))
            line = &l;
    // Changing the line in place keeps its position and the spelling of its name.
    if (line)
        line->value = value;
    else
        section->lines.push_back({name, value, {}});
}

bool EraseParam(ParamSections& sections, const std::string& key, const std::string& name)
{
    bool erased = false;
    // Goes through all sections and duplicates, so that no earlier line of the name comes back
    // into effect.
    for (ParamSection& s : sections)
        if (SameParamName(s.key, key))
            erased |= std::erase_if(s.lines, [&](const ParamLine& l) {
                          return !l.name.empty() && SameParamName(l.name, name);
                      }) > 0;
    return erased;
}

void CreateKey(ParamSections& sections, const std::string& key)
{
    // Looks for a section of exactly this key, unlike KeyExists, which a deeper one satisfies.
    for (const ParamSection& s : sections)
        if (SameParamName(s.key, key))
            return;
    sections.push_back({key, {}});
}
