/*
 * Converts between UTF-8, Windows-1252 and wide text, one character at a time. DecodeOne alone
 * judges what is well-formed UTF-8: the lenient decoder, the strict one and the validity check all
 * run it over the text and differ in what they do when it returns 0. Encoding goes through
 * WideToUtf8 and AppendUtf8, and the program-wide names at the end forward to Utf8ToWide or
 * WideToUtf8.
 */
#include "core/TextConversions.h"

#include <type_traits>

namespace {

// Windows-1252 bytes 0x80..0x9F; the rest of the code page is Latin-1.
constexpr char32_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

wchar_t Cp1252Char(unsigned char b)
{
    if (b >= 0x80 && b < 0xA0)
        return static_cast<wchar_t>(kCp1252High[b - 0x80]);
    return static_cast<wchar_t>(b);
}

// Decodes one well-formed UTF-8 sequence at text[i]; returns its length and
// sets cp, or 0 when the bytes there are not a well-formed sequence.
size_t DecodeOne(std::string_view text, size_t i, char32_t& cp)
{
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char b0 = byte(i);
    if (b0 < 0x80) {
        cp = b0;
        return 1;
    }
    size_t len;
    char32_t min;
    // 0x80 to 0xBF are continuation bytes, and 0xC0 and 0xC1 could only start an overlong form, so
    // none of them may lead. Above 0xF4 the value would pass U+10FFFF.
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        len = 2; cp = b0 & 0x1F; min = 0x80;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        len = 3; cp = b0 & 0x0F; min = 0x800;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        len = 4; cp = b0 & 0x07; min = 0x10000;
    } else {
        return 0;
    }
    // Must come before the loop, which reads the continuation bytes without a bounds check.
    if (i + len > text.size())
        return 0;
    for (size_t k = 1; k < len; ++k) {
        const unsigned char b = byte(i + k);
        if ((b & 0xC0) != 0x80)
            return 0;
        cp = (cp << 6) | (b & 0x3F);
    }
    // The bit patterns do not prove the shortest form: E0 80 AF passes the checks above but yields
    // 0x2F, below the 0x800 a three-byte sequence must reach.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    return len;
}

// Expects a valid code point and checks nothing itself. U+00E9 takes the second branch: 0xC0 | 3
// and 0x80 | 0x29 give C3 A9.
void AppendUtf8(std::string& out, char32_t cp)
{
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

} // namespace

std::wstring Utf8ToWide(std::string_view text)
{
    std::wstring out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        char32_t cp;
        const size_t len = DecodeOne(text, i, cp);
        if (len == 0) {
            // Only one byte is consumed, so decoding resumes at the next: in E9 20 41 the first
            // byte becomes U+00E9, and the space and the A are still read as ASCII.
            out += Cp1252Char(static_cast<unsigned char>(text[i]));
            ++i;
        } else {
            out += static_cast<wchar_t>(cp);
            i += len;
        }
    }
    return out;
}

std::optional<std::wstring> TryUtf8ToWide(std::string_view text)
{
    std::wstring out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        char32_t cp;
        const size_t len = DecodeOne(text, i, cp);
        if (len == 0)
            return std::nullopt;
        out += static_cast<wchar_t>(cp);
        i += len;
    }
    return out;
}

bool IsValidUtf8(std::string_view text)
{
    for (size_t i = 0; i < text.size();) {
        char32_t cp;
        const size_t len = DecodeOne(text, i, cp);
        if (len == 0)
            return false;
        i += len;
    }
    return true;
}

std::string WideToUtf8(std::wstring_view text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t cp = static_cast<char32_t>(static_cast<std::make_unsigned_t<wchar_t>>(text[i]));
        // Each half of a pair carries ten bits: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 =
        // U+1F600. The second unit is skipped only when it really completes the pair.
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < text.size()) {
            const char32_t lo = static_cast<char32_t>(text[i + 1]);
            if (lo >= 0xDC00 && lo <= 0xDFFF) {
                cp = 0x10000 + ((cp - 0xD800) << 10) + (lo - 0xDC00);
                ++i;
            }
        }
        if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            cp = 0xFFFD;
        AppendUtf8(out, cp);
    }
    return out;
}

std::wstring Windows1252ToWide(std::string_view text)
{
    std::wstring out;
    out.reserve(text.size());
    for (const char c : text)
        out += Cp1252Char(static_cast<unsigned char>(c));
    return out;
}

std::string WideToWindows1252(std::wstring_view text)
{
    std::string out;
    out.reserve(text.size());
    for (const wchar_t w : text) {
        const char32_t cp = static_cast<char32_t>(static_cast<std::make_unsigned_t<wchar_t>>(w));
        char byte = '?';
        // These characters equal their byte. The others are looked up by value in the table, so
        // U+20AC at index 0 becomes 0x80; a character found in neither place keeps the '?'.
        if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) {
            byte = static_cast<char>(cp);
        } else {
            for (int k = 0; k < 32; ++k) {
                if (kCp1252High[k] == cp) {
                    byte = static_cast<char>(0x80 + k);
                    break;
                }
            }
        }
        out += byte;
    }
    return out;
}

std::wstring AnsiToWideBuf(const char* text)
{
    // A string_view cannot be built from a null pointer, so null is caught first.
    return text ? Utf8ToWide(text) : std::wstring();
}

std::wstring ToWidePathBuf(std::string_view text) { return Utf8ToWide(text); }
std::wstring ToWide(std::string_view text) { return Utf8ToWide(text); }

std::string WideToNarrowAlloc(const wchar_t* text)
{
    return text ? WideToUtf8(text) : std::string();
}

std::string WideToNarrow(const wchar_t* text)
{
    return text ? WideToUtf8(text) : std::string();
}

std::string WideStringToNarrowPtr(std::wstring_view text) { return WideToUtf8(text); }
std::string ToNarrow(std::wstring_view text) { return WideToUtf8(text); }
