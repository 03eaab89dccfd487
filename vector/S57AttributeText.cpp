/*
 * Builds the display text of S-57 attribute values and object class names. GetAttributeValueText
 * reads the stored bytes by value type and passes them on: integers and strings get their meaning
 * from the CSV tables in S57DataFolder, reals get a unit. The tables are reached through GDAL's
 * CSV functions by full path, so S57DataFolder must be set before meanings can be found. The last
 * two functions take acronyms out of an object's packed list and read a number back from text.
 */
#include "vector/S57AttributeText.h"

#include "core/LittleEndian.h"
#include "core/PrintfNumber.h"
#include "core/TextConversions.h"
#include "vector/S57Obj.h"

#include <cpl_csv.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <cwctype>
#include <optional>
#include <system_error>

std::filesystem::path S57DataFolder;

namespace {

// The tables are named by appending to the folder as it stands.
std::string TablePath(const char* table)
{
    return S57DataFolder.string() + "/" + table;
}

bool TableExists(const std::string& path)
{
    // The overload with an error code reports a failure as false instead of throwing.
    std::error_code error;
    return std::filesystem::is_regular_file(std::filesystem::path(path), error);
}

// The whole text as a base-10 integer, nothing else in it.
std::optional<int> WholeInteger(std::string_view text)
{
    // from_chars takes no leading space or plus sign, and a number too large for int is an error,
    // so such text is treated as plain text.
    int n = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), n);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return n;
}

std::wstring Number(int n)
{
    return std::to_wstring(n);
}

// "meaning(n)", or "(n)" without a meaning.
std::wstring DecodedWithNumber(std::string_view acronym, int n)
{
    return GetS57AttributeDecode(acronym, n) + L"(" + Number(n) + L")";
}

std::wstring RealText(double v, std::string_view acronym, int32_t depthUnit)
{
    // Feet per metre, about 3.2808, from 39.37 inches to the metre and 36 inches to the yard.
    const double toFeet = 3 * 39.37 / 36;
    std::wstring suffix = L" m";
    if (acronym == "VERCLR" || acronym == "VERCLL" || acronym == "HEIGHT" || acronym == "HORCLR") {
        // Heights and clearances turn to feet for fathoms as well; only the depths below are ever
        // given in fathoms.
        if (depthUnit == PlibDepthFeet || depthUnit == PlibDepthFathoms) {
            v = v * toFeet;
            suffix = L" ft";
        }
    } else if (acronym == "VALSOU" || acronym == "DRVAL1" || acronym == "DRVAL2") {
        if (depthUnit == PlibDepthFeet) {
            v = v * toFeet;
            suffix = L" ft";
        } else if (depthUnit == PlibDepthFathoms) {
            // Six feet to the fathom: 10 m is 32.8 ft, or 5.47, shown as 5.5 fathoms.
            v = v * toFeet / 6;
            suffix = L" fathoms";
        }
    } else if (acronym == "SECTR1" || acronym == "SECTR2" || acronym == "ORIENT" || acronym == "VALMAG") {
        suffix = L"&deg;";
    } else if (acronym == "VALNMR") {
        suffix = L" Nm";
    } else if (acronym == "SIGPER") {
        suffix = L"s";
    } else if (acronym == "VALACM") {
        suffix = L" Minutes/year";
    }
    PrintfDirective format;
    // A fraction under 0.01 counts as a whole number, so 4.004 shows no decimal, while 4.25 gets
    // one. floor keeps the fraction positive for negative values too.
    if (v - std::floor(v) < 0.01) {
        format.width = 2;
        format.precision = 0;
    } else {
        format.width = 4;
        format.precision = 1;
    }
    return Utf8ToWide(FormatPrintfReal(format, v)) + suffix;
}

std::wstring StringText(std::string_view text, std::string_view acronym)
{
    // A single number is handled before the list: 3 becomes "meaning(3)", or just "3" without a
    // meaning, and 0 reads as unknown without a lookup.
    if (const auto n = WholeInteger(text)) {
        if (*n == 0) return L"Unknown";
        const std::wstring meaning = GetS57AttributeDecode(acronym, *n);
        return meaning.empty() ? Number(*n) : meaning + L"(" + Number(*n) + L")";
    }
    if (text.empty()) return L"Unknown";
    // A list such as "1,3": the meanings joined, then the stored text as it is.
    std::wstring result;
    // With meanings a and b for 1 and 3, "1,3" gives "a, b1,3". Pieces that are not whole integers
    // add nothing, so free text without numbers between its commas comes out unchanged.
    std::size_t start = 0;
    for (int i = 0;; ++i) {
        const std::size_t comma = text.find(',', start);
        const std::string_view token = text.substr(start, comma == std::string_view::npos ? text.npos : comma - start);
        if (const auto n = WholeInteger(token)) {
            std::wstring piece = GetS57AttributeDecode(acronym, *n);
            if (piece.empty()) piece = L" " + Number(*n);
            if (i > 0) result += L", ";
            result += piece;
        }
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    return result + Utf8ToWide(text);
}

}  // namespace

std::wstring GetS57AttributeDecode(std::string_view acronym, int value)
{
    const std::string attributes = TablePath("s57attributes.csv");
    if (!TableExists(attributes)) return L"";
    const std::string key(acronym);
    // The code stays text, because it is compared as text with the first column of the second
    // table.
    const std::string code = CSVGetField(attributes.c_str(), "Acronym", key.c_str(), CC_ExactString, "Code");
    if (code.empty()) return L"";
    const std::string expected = TablePath("s57expectedinput.csv");
    if (!TableExists(expected)) return L"";
    // Read by position: code, value, meaning; the header is not returned.
    CSVRewind(expected.c_str());
    // The early return below leaves the table part-way through, hence the rewind before each scan.
    // The fields belong to GDAL's CSV cache and must not be freed here.
    while (char** fields = CSVGetNextLine(expected.c_str())) {
        if (CSLCount(fields) < 3) continue;
        if (code == fields[0] && std::atoi(fields[1]) == value) return Utf8ToWide(fields[2]);
    }
    return L"";
}

std::wstring GetS57ObjectClassName(std::string_view classAcronym)
{
    const std::string key(classAcronym);
    if (!S57DataFolder.empty()) {
        const std::string classes = TablePath("s57objectclasses.csv");
        if (TableExists(classes)) {
            const char* name = CSVGetField(classes.c_str(), "Acronym", key.c_str(), CC_ExactString, "ObjectClass");
            if (name && *name) return Utf8ToWide(name);
        }
    }
    // Without a name from the table the acronym itself serves, with all but its first character in
    // lower case: LIGHTS becomes Lights.
    std::wstring name = Utf8ToWide(key);
    for (std::size_t i = 1; i < name.size(); ++i) name[i] = wchar_t(std::towlower(wint_t(name[i])));
    return name;
}

std::wstring GetAttributeValueText(const _S57attVal& value, std::string_view acronym, int32_t depthUnit)
{
    // Type 0 is a 32-bit integer, 2 a double and 4 a string. Numbers with too few bytes give an
    // empty text, tested before the read.
    LittleEndianReader reader(value.value);
    switch (value.valType) {
    case 0: {
        int32_t n = 0;
        if (value.value.size() < sizeof n) return L"";
        reader.Get(n);
        return DecodedWithNumber(acronym, n);
    }
    case 2: {
        double v = 0;
        if (value.value.size() < sizeof v) return L"";
        reader.Get(v);
        return RealText(v, acronym, depthUnit);
    }
    case 4: {
        // No bytes at all is a null value; a lone NUL byte is an empty string instead, which
        // StringText shows as unknown.
        if (value.value.empty()) return L"[NULL VALUE]";
        const char* s = reinterpret_cast<const char*>(value.value.data());
        // strnlen stops at the first NUL or at the end of the bytes, so the value need not be
        // terminated.
        return StringText(std::string_view(s, strnlen(s, value.value.size())), acronym);
    }
    default:
        return L"";
    }
}

std::wstring GetObjAttributeValueText(const S57Obj& obj, int index, std::string_view acronym, int32_t depthUnit)
{
    // An index past the list and an empty slot both give an empty text.
    if (index < 0 || std::size_t(index) >= obj.attr_values.size() || !obj.attr_values[std::size_t(index)]) return L"";
    return GetAttributeValueText(*obj.attr_values[std::size_t(index)], acronym, depthUnit);
}

std::string AttributeAcronymAt(const S57Obj& obj, int index)
{
    // Acronyms are packed six characters each, so index 2 covers characters 12 to 17. Shorter ones
    // end at a NUL, which is cut off below.
    const std::size_t at = std::size_t(index) * 6;
    if (index < 0 || at + 6 > obj.attr_acronyms.size()) return "";
    const std::string six = obj.attr_acronyms.substr(at, 6);
    return six.substr(0, six.find('\0'));
}

bool ReadLeadingNumber(std::wstring_view text, double& value)
{
    // Leading spaces are skipped by hand because from_chars does not skip them. What follows the
    // number is ignored, so "12.5 m" gives 12.5.
    const std::size_t first = text.find_first_not_of(L' ');
    if (first == std::wstring_view::npos) return false;
    std::string digits;
    for (const wchar_t c : text.substr(first)) {
        // A character outside ASCII cannot be part of the number and would not survive the
        // narrowing to char, so it ends the text.
        if (c > 0x7F) break;
        digits.push_back(char(c));
    }
    double number = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    // from_chars also accepts "inf" and "nan", which are refused here. On failure the caller's
    // value stays untouched.
    if (error != std::errc() || end == digits.data() || !std::isfinite(number)) return false;
    value = number;
    return true;
}
