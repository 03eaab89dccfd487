/*
 * Turns a file's bytes into wide-character lines: the bytes are read whole, decoded in one go and
 * then cut at line feeds. Decoding tries the byte-order marks first, then plain UTF-8, and falls
 * back on one character per byte, which accepts any input and so has to come last.
 */
#include "vector/TextFileLines.h"

#include "core/TextConversions.h"

#include <cstdint>
#include <fstream>
#include <iterator>

namespace {

// Surrogate pairs joined; a lone surrogate becomes U+FFFD.
std::wstring FromUtf16(const std::string& bytes, bool littleEndian)
{
    std::wstring text;
    auto unit = [&](std::size_t i) -> char32_t {
        const auto a = std::uint8_t(bytes[i]), b = std::uint8_t(bytes[i + 1]);
        return littleEndian ? char32_t(a | b << 8) : char32_t(a << 8 | b);
    };
    // Starts behind the two-byte mark; an odd last byte has no partner and is dropped.
    for (std::size_t i = 2; i + 1 < bytes.size(); i += 2) {
        char32_t c = unit(i);
        if (c >= 0xD800 && c < 0xDC00 && i + 3 < bytes.size() && unit(i + 2) >= 0xDC00 && unit(i + 2) < 0xE000) {
            // For the units D83D and DE00 this gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
            c = 0x10000 + ((c - 0xD800) << 10) + (unit(i + 2) - 0xDC00);
            i += 2;
        } else if (c >= 0xD800 && c < 0xE000) {
            c = 0xFFFD;
        }
        text.push_back(wchar_t(c));
    }
    return text;
}

std::wstring DecodeText(const std::string& bytes)
{
    if (bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) return Utf8ToWide(std::string_view(bytes).substr(3));
    if (bytes.compare(0, 2, "\xFF\xFE") == 0) return FromUtf16(bytes, true);
    if (bytes.compare(0, 2, "\xFE\xFF") == 0) return FromUtf16(bytes, false);
    if (auto text = TryUtf8ToWide(bytes)) return *text;
    std::wstring latin;
    for (const char c : bytes) latin.push_back(wchar_t(std::uint8_t(c)));
    return latin;
}

}  // namespace

std::vector<std::wstring> ReadTextLines(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::wstring> lines;
    std::wstring line;
    for (const wchar_t c : DecodeText(bytes)) {
        if (c == L'\n') {
            lines.push_back(line);
            line.clear();
        } else if (c != L'\r') {
            line += c;
        }
    }
    // Text after the last line feed still counts as a line, while a closing line feed adds no
    // empty one.
    if (!line.empty()) lines.push_back(line);
    return lines;
}
