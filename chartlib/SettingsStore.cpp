#include "chartlib/SettingsStore.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/file.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

const char* const kRoot = "Params";
const char* const kProductPath = "Quenhart/PlexaCV/Params.conf";

std::string Lower(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

struct Line {
    std::string name;  // empty for a section header or a line kept as it is
    std::string value; // unescaped
    std::string raw;
};

struct Section {
    std::string key; // as written
    std::vector<Line> lines;
};

std::vector<Section> ParseFile(const std::string& path)
{
    std::vector<Section> sections;
    std::ifstream in(path, std::ios::binary);
    std::string text;
    while (std::getline(in, text)) {
        if (!text.empty() && text.back() == '\r')
            text.pop_back();
        if (text.size() >= 2 && text.front() == '[' && text.back() == ']') {
            sections.push_back({text.substr(1, text.size() - 2), {}});
            continue;
        }
        if (sections.empty())
            sections.push_back({"", {}});
        Line line;
        line.raw = text;
        const std::size_t eq = text.find('=');
        if (eq != std::string::npos && eq > 0 && text[0] != '#' && text[0] != ';') {
            line.name = UnescapeParamText(text.substr(0, eq));
            line.value = UnescapeParamText(text.substr(eq + 1));
        }
        sections.back().lines.push_back(std::move(line));
    }
    return sections;
}

// Section and value name of a setting name.
std::pair<std::string, std::string> Split(const std::string& name)
{
    const std::size_t slash = name.rfind('\\');
    if (slash == std::string::npos)
        return {kRoot, name};
    return {std::string(kRoot) + "\\" + name.substr(0, slash), name.substr(slash + 1)};
}

std::optional<std::string> ReadFrom(const std::string& path, const std::string& name)
{
    if (path.empty())
        return std::nullopt;
    const auto [key, value] = Split(name);
    const std::string lkey = Lower(key), lvalue = Lower(value);
    std::optional<std::string> found;
    for (const Section& s : ParseFile(path))
        if (Lower(s.key) == lkey)
            for (const Line& l : s.lines)
                if (!l.name.empty() && Lower(l.name) == lvalue)
                    found = l.value;
    return found;
}

bool WriteAll(int fd, const std::string& bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Rewrites the file with the value set, under an exclusive lock of its lock
// file, through a temporary file and a rename.
int WriteTo(const std::string& path, const std::string& name, const std::string& text)
{
    std::error_code ec;
    fs::create_directories(fs::path(path).parent_path(), ec);
    const int lock = ::open((path + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (lock < 0)
        return 0;
    while (::flock(lock, LOCK_EX) != 0 && errno == EINTR) {
    }
    std::vector<Section> sections = ParseFile(path);
    const auto [key, value] = Split(name);
    const std::string lkey = Lower(key), lvalue = Lower(value);
    Section* section = nullptr;
    for (Section& s : sections)
        if (Lower(s.key) == lkey)
            section = &s;
    if (!section) {
        sections.push_back({key, {}});
        section = &sections.back();
    }
    Line* line = nullptr;
    for (Line& l : section->lines)
        if (!l.name.empty() && Lower(l.name) == lvalue)
            line = &l;
    if (!line) {
        section->lines.push_back({value, {}, {}});
        line = &section->lines.back();
    }
    line->value = text;
    line->raw = EscapeParamText(line->name) + "=" + EscapeParamText(text);

    std::string out;
    for (const Section& s : sections) {
        if (!s.key.empty() || &s != &sections.front())
            out += "[" + s.key + "]\n";
        for (const Line& l : s.lines)
            out += l.raw + "\n";
    }
    std::string temp = path + ".XXXXXX";
    const int fd = ::mkstemp(temp.data());
    int result = 0;
    if (fd >= 0) {
        const bool written = WriteAll(fd, out) && ::fsync(fd) == 0;
        ::close(fd);
        if (written && ::rename(temp.c_str(), path.c_str()) == 0)
            result = 1;
        else
            ::unlink(temp.c_str());
    }
    ::flock(lock, LOCK_UN);
    ::close(lock);
    return result;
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
        if (text[i] != '\\' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        const char c = text[++i];
        out += c == 'r' ? '\r' : c == 'n' ? '\n' : c == '0' ? '\0' : c;
    }
    return out;
}

std::string UserParamsFile()
{
    const char* config = std::getenv("XDG_CONFIG_HOME");
    std::string base;
    if (config && *config == '/') {
        base = config;
    } else {
        const char* home = std::getenv("HOME");
        base = std::string(home ? home : "") + "/.config";
    }
    return base + "/" + kProductPath;
}

std::string MachineParamsFile()
{
    const char* dirs = std::getenv("XDG_CONFIG_DIRS");
    std::stringstream list(dirs && *dirs ? dirs : "/etc/xdg");
    std::string dir;
    while (std::getline(list, dir, ':')) {
        if (dir.empty() || dir[0] != '/')
            continue;
        const std::string file = dir + "/" + kProductPath;
        std::error_code ec;
        if (fs::is_regular_file(file, ec))
            return file;
    }
    return {};
}

std::optional<std::string> ReadMachineParam(const std::string& name)
{
    return ReadFrom(MachineParamsFile(), name);
}

std::optional<std::string> ReadParam(const std::string& name, bool fallback, bool copy)
{
    std::optional<std::string> value = ReadFrom(UserParamsFile(), name);
    if (!value && fallback) {
        value = ReadMachineParam(name);
        if (value && copy)
            WriteParam(name, *value);
    }
    return value;
}

int WriteParam(const std::string& name, const std::string& text)
{
    return WriteTo(UserParamsFile(), name, text);
}

std::string GetParamText(const std::string& name, const std::string& fallback, bool writeBack)
{
    std::optional<std::string> value = ReadParam(name);
    if (value && !value->empty())
        return *value;
    if (writeBack)
        WriteParam(name, fallback);
    return fallback;
}

int GetParamInt(const std::string& name, int fallback, bool writeBack)
{
    if (std::optional<std::string> text = ReadParam(name)) {
        // "%i": 0x hexadecimal, leading 0 octal, up to the first other character.
        const char* p = text->c_str();
        while (std::isspace(static_cast<unsigned char>(*p)))
            ++p;
        bool negative = false;
        if (*p == '+' || *p == '-')
            negative = *p++ == '-';
        int base = 10;
        if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X') && std::isxdigit(static_cast<unsigned char>(p[2]))) {
            base = 16;
            p += 2;
        } else if (p[0] == '0') {
            base = 8;
        }
        unsigned long long value = 0;
        const char* end = p + std::strlen(p);
        auto [stop, ec] = std::from_chars(p, end, value, base);
        if (stop != p) {
            const auto bits = static_cast<unsigned>(value);
            return negative ? static_cast<int>(0u - bits) : static_cast<int>(bits);
        }
    }
    if (writeBack)
        SetParamInt(name, fallback);
    return fallback;
}

int SetParamInt(const std::string& name, int value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%d", value);
    return WriteParam(name, text);
}
