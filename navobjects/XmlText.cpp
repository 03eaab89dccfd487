/*
 * Converts numbers to and from the text of the XML files, and saves finished documents. It uses
 * std::to_chars and std::from_chars, which ignore the C locale. Both readers share ParsePrefix and
 * differ around it: one accepts a decimal comma and reports failure, the other turns failure into
 * 0.
 */
#include "navobjects/XmlText.h"

#include "core/FileNames.h"
#include "core/FileUtilities.h"
#include "core/ProgramLog.h"

#include <pugixml.hpp>

#include <charconv>
#include <cmath>
#include <sstream>

std::string FixedText(double value, int decimals)
{
    // The largest double has 309 digits before the point; with a sign, the point and six decimals
    // that is 317 characters. A result that does not fit gives "0".
    char buf[400];
    const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals);
    if (r.ec != std::errc()) return "0";
    return std::string(buf, r.ptr);
}

std::string FloatAttributeText(float value)
{
    char buf[64];
    // Nine significant digits are enough to tell any two floats apart: the float nearest 0.1 is
    // written 0.100000001.
    const auto r = std::to_chars(buf, buf + sizeof buf, double(value), std::chars_format::general, 9);
    if (r.ec != std::errc()) return "0";
    return std::string(buf, r.ptr);
}

std::string IntText(long long value) { return std::to_string(value); }

namespace {

// Leading blanks, then an optional sign, then the longest decimal number.
std::optional<double> ParsePrefix(std::string_view text)
{
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '\r' ||
                               text[i] == '\f' || text[i] == '\v'))
        ++i;
    bool negative = false;
    // The sign is taken here because from_chars does not accept a leading plus. A second sign then
    // fails the digit test below.
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    // Only decimal digits and a point: no "inf", "nan" or hexadecimal.
    if (i >= text.size() || !((text[i] >= '0' && text[i] <= '9') || text[i] == '.')) return std::nullopt;
    double value = 0;
    const auto r = std::from_chars(text.data() + i, text.data() + text.size(), value, std::chars_format::general);
    if (r.ec != std::errc()) return std::nullopt;
    return negative ? -value : value;
}

} // namespace

std::optional<float> ParseCoordinateText(std::string_view text)
{
    std::string copy(text);
    for (char& c : copy)
        if (c == ',') c = '.';
    const auto value = ParsePrefix(copy);
    // The bound lies just under the largest float, about 3.4028e38, so the conversion below cannot
    // overflow.
    if (!value || !std::isfinite(*value) || std::fabs(*value) > 3.4e38) return std::nullopt;
    return float(*value);
}

double ParseRealText(std::string_view text)
{
    const auto value = ParsePrefix(text);
    return value && std::isfinite(*value) ? *value : 0.0;
}

bool SaveXmlDocument(const pugi::xml_document& doc, const std::filesystem::path& file)
{
    std::ostringstream text;
    doc.save(text, "\t", pugi::format_default, pugi::encoding_utf8);
    if (!ReplaceFileContents(file, text.str())) {
        ProgramLog::Line("File not written: " + PathToText(file));
        return false;
    }
    return true;
}
