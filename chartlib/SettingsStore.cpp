/*
 * Gives typed access to single settings by converting numbers to and from text around ReadParam
 * and WriteParam. A read looks in the user file first and then in the machine file, and by default
 * copies a machine value into the user file, so reading can write. Nothing is cached: a read
 * parses the file anew, and a write goes through ChangeParamsFile for the user file only. The
 * numeric getters share GetNumber, which treats text that does not scan like a missing setting.
 */
#include "chartlib/SettingsStore.h"
#include "chartlib/SettingsFile.h"
#include "chartlib/TextScan.h"

#include <cctype>
#include <charconv>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <sstream>

namespace fs = std::filesystem;

namespace {

const char* const kProductPath = "Quenhart/PlexaCV/Params.conf";

std::optional<std::string> ReadFrom(const std::string& path, const std::string& name)
{
    // An empty path is how MachineParamsFile reports that there is no file.
    if (path.empty())
        return std::nullopt;
    const ParamName n = SplitParamName(name);
    // Has to outlive `line`, which points into it; the value is copied out on return.
    const ParamSections sections = ReadParamsFile(path);
    if (const ParamLine* line = FindParam(sections, n.key, n.value))
        return line->value;
    return std::nullopt;
}

// "%i": 0x hexadecimal, a leading 0 octal, up to the first other character.
bool ScanCInt(const char* p, int& value)
{
    SkipBlanks(p);
    bool negative = false;
    if (*p == '+' || *p == '-')
        negative = *p++ == '-';
    int base = 10;
    // The prefix counts only with a hexadecimal digit after it; "0xg" is read as octal and gives
    // 0.
    if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X') && std::isxdigit(static_cast<unsigned char>(p[2]))) {
        base = 16;
        p += 2;
    } else if (p[0] == '0') {
        // The leading 0 is not skipped, so a plain "0" still has a digit to read; "010" gives 8.
        base = 8;
    }
    unsigned long long number = 0;
    auto [stop, ec] = std::from_chars(p, p + std::strlen(p), number, base);
    // No digit was read, so the caller falls back.
    if (stop == p)
        return false;
    // Keeps the low 32 bits, so "0xFFFFFFFF" gives -1. Negating while unsigned avoids signed
    // overflow for "-2147483648".
    const auto bits = static_cast<unsigned>(number);
    value = negative ? static_cast<int>(0u - bits) : static_cast<int>(bits);
    return true;
}

bool ScanInt64(const char* p, std::int64_t& value)
{
    SkipBlanks(p);
    // from_chars accepts a '-' but not a '+'.
    if (*p == '+')
        ++p;
    auto [stop, ec] = std::from_chars(p, p + std::strlen(p), value);
    // Fails for missing digits and for numbers out of range; text after the digits is ignored.
    return ec == std::errc();
}

template <class Number>
std::string NumberText(Number value, std::chars_format format, int precision)
{
    char text[128];
    // to_chars does not depend on the locale, so the decimal mark is always a point. It adds no
    // terminator, hence the string is built from the range.
    auto [end, ec] = std::to_chars(text, text + sizeof text - 1, value, format, precision);
    return ec == std::errc() ? std::string(text, end) : std::string();
}

// Reads the setting with `scan`; the fallback (written back by `set` when
// asked) when it holds no number.
template <class Number, class Scan, class Set>
Number GetNumber(const std::string& name, Number fallback, bool writeBack, Scan scan, Set set)
{
    // Uses ReadParam's defaults, so a machine value is found as well and copied to the user file.
    if (std::optional<std::string> text = ReadParam(name)) {
        Number value{};
        if (scan(text->c_str(), value))
            return value;
    }
    if (writeBack)
        set(name, fallback);
    return fallback;
}

} // namespace

std::string UserParamsFile()
{
    const char* config = std::getenv("XDG_CONFIG_HOME");
    std::string base;
    // Only an absolute path counts; an unset, empty or relative one leads to .config under the
    // home directory.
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
        // Empty and relative entries are skipped.
        if (dir.empty() || dir[0] != '/')
            continue;
        const std::string file = dir + "/" + kProductPath;
        std::error_code ec;
        // The error code overload keeps a directory that can't be examined from throwing. The
        // first file found is used alone; later directories add nothing to it.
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
        // Once copied, the user value hides later changes in the machine file. The value is
        // returned even when the copy can't be written.
        if (value && copy)
            WriteParam(name, *value);
    }
    return value;
}

int WriteParam(const std::string& name, const std::string& text)
{
    const ParamName n = SplitParamName(name);
    // Checked before the file is locked, so a refused name leaves the disk untouched.
    if (!ValidParamName(n))
        return 0;
    return ChangeParamsFile(UserParamsFile(), [&](ParamSections& sections) {
        // The text goes in unescaped; escaping happens when the line is written.
        SetParam(sections, n.key, n.value, text);
        return 1;
    });
}

std::string GetParamText(const std::string& name, const std::string& fallback, bool writeBack)
{
    std::optional<std::string> value = ReadParam(name);
    // An empty value counts as missing here, unlike in ReadParam, and is overwritten by the
    // fallback when `writeBack` is set.
    if (value && !value->empty())
        return *value;
    if (writeBack)
        WriteParam(name, fallback);
    return fallback;
}

int GetParamInt(const std::string& name, int fallback, bool writeBack)
{
    return GetNumber(name, fallback, writeBack, ScanCInt, SetParamInt);
}

int SetParamInt(const std::string& name, int value)
{
    return WriteParam(name, std::to_string(value));
}

std::int64_t GetParamInt64(const std::string& name, std::int64_t fallback, bool writeBack)
{
    return GetNumber(name, fallback, writeBack, ScanInt64, SetParamInt64);
}

int SetParamInt64(const std::string& name, std::int64_t value)
{
    return WriteParam(name, std::to_string(value));
}

std::uint32_t GetParamHex(const std::string& name, std::uint32_t fallback, bool writeBack)
{
    auto scan = [](const char* p, std::uint32_t& value) { return ScanHex32(p, value); };
    return GetNumber(name, fallback, writeBack, scan, SetParamHex);
}

int SetParamHex(const std::string& name, std::uint32_t value)
{
    // Eight digits are the most a 32-bit value needs.
    char text[16];
    auto [end, ec] = std::to_chars(text, text + sizeof text, value, 16);
    std::string hex(text, end);
    // to_chars writes small letters: 255 comes as "ff" and is stored as "FF".
    for (char& c : hex)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return WriteParam(name, hex);
}

float GetParamFloat(const std::string& name, float fallback, bool writeBack)
{
    auto scan = [](const char* p, float& value) {
        double number = 0;
        if (!ScanDouble(p, number))
            return false;
        // Scanned as a double and then narrowed, so digits beyond float precision are rounded
        // away.
        value = static_cast<float>(number);
        return true;
    };
    return GetNumber(name, fallback, writeBack, scan, SetParamFloat);
}

int SetParamFloat(const std::string& name, float value)
{
    // Fixed notation keeps six places whatever the size: 0.5 is stored as "0.500000" and anything
    // nearer to zero than half a millionth as zero.
    return WriteParam(name, NumberText(static_cast<double>(value), std::chars_format::fixed, 6));
}

double GetParamDouble(const std::string& name, double fallback, bool writeBack)
{
    auto scan = [](const char* p, double& value) { return ScanDouble(p, value); };
    return GetNumber(name, fallback, writeBack, scan, SetParamDouble);
}

int SetParamDouble(const std::string& name, double value)
{
    // Keeps six significant digits and no trailing zeros: 0.5 is stored as "0.5", 1234567 as
    // "1.23457e+06", which reads back as 1234570.
    return WriteParam(name, NumberText(value, std::chars_format::general, 6));
}

void ReadStyleParams(const std::string& style, int* colour, std::string* brush, int* width, int* hatch)
{
    // Colour and hatch are read as well as written: the caller's value is the fallback and must be
    // set beforehand. Brush and width are only written.
    if (colour)
        *colour = GetParamInt("color_" + style, *colour, false);
    if (brush)
        *brush = GetParamText("brush_" + style, "", false);
    if (width)
        *width = GetParamInt("bwidth_" + style, 2, false);
    if (hatch)
        *hatch = GetParamInt("fillhatch_" + style, *hatch, false);
}

void WriteStyleParams(const std::string& style, const int* colour, const std::string* brush, const int* width,
                      const int* hatch)
{
    // Each item is a separate change with its own lock and rewrite, so another process can see
    // some items new and others old. Failures are not reported.
    if (colour)
        SetParamInt("color_" + style, *colour);
    if (brush)
        WriteParam("brush_" + style, *brush);
    if (width)
        SetParamInt("bwidth_" + style, *width);
    if (hatch)
        SetParamInt("fillhatch_" + style, *hatch);
}
