#pragma once
// Numbers and saving for the XML files of routes, marks, sets and drawing
// objects. Numbers are written and read with a "." whatever the C locale
// (the toolkit may have set one), with printf's digits.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace pugi {
class xml_document;
}

// The GPX 1.1 and KML 2.2 namespaces, so that schema-checking readers take
// our files.
inline constexpr const char* GpxNamespace = "http://www.topografix.com/GPX/1/1";
inline constexpr const char* KmlNamespace = "http://www.opengis.net/kml/2.2";

// "%f": six decimals.
std::string FixedText(double value, int decimals = 6);
// "%.9g" of a float: what pugixml's float setter writes.
std::string FloatAttributeText(float value);
// "%d".
std::string IntText(long long value);

// A coordinate text of a GPX file: every "," taken as ".", leading blanks
// skipped, the longest number at the start taken. Nothing when the text
// does not begin with a finite number that fits a float.
std::optional<float> ParseCoordinateText(std::string_view text);
// The same without the comma rule, 0 when there is no number: how the
// objects file reads its "%f" values.
double ParseRealText(std::string_view text);

// Saves the document with tab indentation and a declaration, UTF-8, into a
// temporary file of the same folder that then replaces the file. False, with
// the old file left as it was, when that fails; the failure is logged.
bool SaveXmlDocument(const pugi::xml_document& doc, const std::filesystem::path& file);
