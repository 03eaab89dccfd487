#include "s52/S52Text.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

float TextFontSize(int32_t b)
{
    const int32_t size = b > 18 ? b - 5 : b > 13 ? b - 3 : b;
    // A body size read from a chart is kept to a size a text can be drawn at.
    return float(std::clamp<int32_t>(size, 12, 256));
}

int TextFontWeight(char weight)
{
    if (weight <= '4') return 300;
    return weight == '5' ? 400 : 700;
}

namespace {

// At most two digits from `i`; false for three or more.
bool TakeDigits(std::string_view f, std::size_t& i)
{
    std::size_t n = 0;
    while (i < f.size() && f[i] >= '0' && f[i] <= '9') {
        ++i;
        ++n;
    }
    return n <= 2;
}

template <typename T>
std::string Print(const std::string& format, T value)
{
    const int n = std::snprintf(nullptr, 0, format.c_str(), value);
    if (n <= 0) return "";
    std::vector<char> buffer(std::size_t(n) + 1);
    std::snprintf(buffer.data(), buffer.size(), format.c_str(), value);
    return std::string(buffer.data(), std::size_t(n));
}

} // namespace

std::optional<TextConversion> ParseTextConversion(std::string_view f, std::size_t at)
{
    if (at >= f.size() || f[at] != '%') return std::nullopt;
    std::size_t i = at + 1;
    while (i < f.size() && std::strchr("-+ #0", f[i]) && f[i] != '\0') ++i;
    if (!TakeDigits(f, i)) return std::nullopt;
    if (i < f.size() && f[i] == '.') {
        ++i;
        if (!TakeDigits(f, i)) return std::nullopt;
    }
    if (i < f.size() && f[i] == 'l') ++i;
    if (i >= f.size() || !std::strchr("csdif", f[i]) || f[i] == '\0') return std::nullopt;
    TextConversion c;
    c.letter = f[i];
    c.length = i + 1 - at;
    c.written = std::string(f.substr(at, c.length));
    return c;
}

std::string FormatTextValue(const TextConversion& c, const std::string& value)
{
    // The conversion without its letter and 'l', then the one type the
    // letter takes.
    std::string head = c.written;
    head.pop_back();
    if (!head.empty() && head.back() == 'l') head.pop_back();
    switch (c.letter) {
    case 's':
        return Print(head + 's', value.c_str());
    case 'c':
        return Print(head + 'c', value.empty() ? int(' ') : int((unsigned char)value[0]));
    case 'd':
    case 'i':
        return Print(head + "ld", std::strtol(value.c_str(), nullptr, 10));
    case 'f':
        return Print(head + 'f', std::strtod(value.c_str(), nullptr));
    default:
        return "";
    }
}
