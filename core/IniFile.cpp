/*
 * Reads and writes typed settings as text in an INI file. Each reader fetches the stored text
 * through the virtual Value, which goes to the file in IniFile and to values loaded at
 * construction in IniValues, then falls back to the caller's default when that text is empty, or
 * parses it. Each writer turns its value into text and hands it to Write. Numbers are formatted
 * and parsed independently of the program's locale, so a file means the same wherever it is read.
 */
#include "core/IniFile.h"

#include "core/TextConversions.h"
#include "platform/Ini.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <locale.h>

namespace {

// "." is the decimal point whatever locale the program runs in.
locale_t CLocale()
{
    // Made once, on first use, and kept for the whole run. A null result makes ParseDouble return
    // 0.
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    return locale;
}

std::string General(double value, int digits)
{
    char buffer[40];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, digits);
    // to_chars writes no terminating zero, so the end must come from result.ptr. At the 17 digits
    // a double can ask for, sign, point and exponent still fit the buffer.
    return std::string(buffer, result.ptr);
}

// Leading blanks skipped, "." as the point, stops where the number ends;
// no number gives 0.
double ParseDouble(const std::string& text)
{
    const locale_t locale = CLocale();
    return locale ? strtod_l(text.c_str(), nullptr, locale) : 0.0;
}

// Six significant digits in general notation, as a default stream writes,
// or as many more as the value needs to read back the same: a view offset
// of tens of millions of pixels keeps its last pixel.
template <typename T>
std::string ExactText(T value)
{
    constexpr int most = std::numeric_limits<T>::max_digits10;
    std::string text;
    for (int digits = 6; digits <= most; ++digits) {
        text = General(static_cast<double>(value), digits);
        // The comparison is made in T, so 0.1f is done at "0.1" instead of needing the digits of
        // its double value. 1234567 gives 1.23457e+06 at six digits, which reads back as 1234570,
        // so a seventh is added. Infinities and NaN stop at once, as NaN never equals itself.
        if (!std::isfinite(value) || static_cast<T>(ParseDouble(text)) == value)
            break;
    }
    return text;
}

} // namespace

bool IniFile::Open(const std::filesystem::path& file)
{
    path_ = file;
    std::error_code ec;
    // Some platforms let a stream open a folder, so folders are ruled out first. The error code
    // keeps the test from throwing.
    if (std::filesystem::is_directory(file, ec))
        return false;
    std::ifstream in(file, std::ios::binary);
    return in.is_open();
}

std::string IniFile::Value(std::wstring_view section, std::wstring_view key) const
{
    // A missing key turns into an empty text, which the readers treat like an empty value.
    return ini::Read(path_, WideToUtf8(section), WideToUtf8(key)).value_or(std::string());
}

IniValues::IniValues(const std::filesystem::path& file)
{
    ini::Document document;
    // Any status but Ok leaves values_ empty, so every read gives the caller's default.
    if (!file.empty() && document.Load(file) == ini::Document::LoadStatus::Ok)
        values_ = ini::Values(document);
}

std::string IniValues::Value(std::wstring_view section, std::wstring_view key) const
{
    return values_.Get(WideToUtf8(section), WideToUtf8(key)).value_or(std::string());
}

bool IniFile::Write(std::wstring_view section, std::wstring_view key, std::string_view value) const
{
    return ini::Write(path_, WideToUtf8(section), WideToUtf8(key), value) == ini::WriteStatus::Ok;
}

bool IniReader::ReadBool(std::wstring_view section, std::wstring_view key, bool fallback) const
{
    const std::string value = Value(section, key);
    if (value.empty())
        return fallback;
    // Only the first character counts: "Yes" and "true" are true, while "0", "no" and a value
    // starting with a blank are false, not the fallback.
    const char first = value[0];
    return first == '1' || first == 'Y' || first == 'y' || first == 'T' || first == 't';
}

int IniReader::ReadInt(std::wstring_view section, std::wstring_view key, int fallback) const
{
    const std::string value = Value(section, key);
    if (value.empty())
        return fallback;
    // Decimal only; text after the number is ignored, no number gives 0.
    const long long number = std::strtoll(value.c_str(), nullptr, 10);
    // strtoll stops at the long long limits on overflow, so even a longer number is clamped
    // properly: 99999999999 gives INT_MAX.
    if (number > INT_MAX)
        return INT_MAX;
    if (number < INT_MIN)
        return INT_MIN;
    return static_cast<int>(number);
}

double IniReader::ReadDouble(std::wstring_view section, std::wstring_view key, double fallback) const
{
    const std::string value = Value(section, key);
    if (value.empty())
        return fallback;
    // Text that is not a number gives 0; the fallback serves only an empty value.
    return ParseDouble(value);
}

float IniReader::ReadFloat(std::wstring_view section, std::wstring_view key, float fallback) const
{
    const std::string value = Value(section, key);
    if (value.empty())
        return fallback;
    return static_cast<float>(ParseDouble(value));
}

std::wstring IniReader::ReadString(std::wstring_view section, std::wstring_view key,
                                 std::wstring_view fallback, size_t maxLength) const
{
    std::wstring value = Utf8ToWide(Value(section, key));
    if (value.empty())
        return std::wstring(fallback);
    // The limit counts wide characters after conversion, not stored bytes, and does not apply to
    // the fallback.
    if (value.size() > maxLength)
        value.resize(maxLength);
    return value;
}

std::string IniFile::BoolText(bool value) { return value ? "1" : "0"; }
std::string IniFile::IntText(int value) { return std::to_string(value); }
// The blank belongs to the stored form; ParseDouble skips it when reading.
std::string IniFile::DoubleText(double value) { return " " + ExactText(value); }
std::string IniFile::FloatText(float value) { return ExactText(value); }

bool IniFile::WriteBool(std::wstring_view section, std::wstring_view key, bool value) const
{
    // The typed writers use the public text functions, so a key stored here matches one that other
    // code puts into a document with them.
    return Write(section, key, BoolText(value));
}

bool IniFile::WriteInt(std::wstring_view section, std::wstring_view key, int value) const
{
    return Write(section, key, IntText(value));
}

bool IniFile::WriteDouble(std::wstring_view section, std::wstring_view key, double value) const
{
    return Write(section, key, DoubleText(value));
}

bool IniFile::WriteFloat(std::wstring_view section, std::wstring_view key, float value) const
{
    return Write(section, key, FloatText(value));
}

bool IniFile::WriteText(std::wstring_view section, std::wstring_view key, const wchar_t* value) const
{
    // A null pointer is stored as an empty text, which later reads as the caller's default.
    return Write(section, key, WideToUtf8(value ? std::wstring_view(value) : std::wstring_view()));
}

bool IniFile::WriteString(std::wstring_view section, std::wstring_view key, std::wstring value) const
{
    return Write(section, key, WideToUtf8(value));
}
