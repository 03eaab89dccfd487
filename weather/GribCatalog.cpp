/*
 * Writes and reads the XML catalogues of GRIB entries from one set of tables, so that both
 * directions agree on element names and conversions. FieldsOf picks the table for a kind of
 * catalogue; ValueText and ReadValue then reach into the entry through each Field's member
 * pointer, and the type held in the variant selects the conversion. Saving builds the whole text
 * in memory before the file is replaced, and loading reads the whole file before parsing it.
 * Decimal numbers go through std::to_chars and std::from_chars, so the C locale cannot change the
 * decimal sign.
 */
#include "weather/GribCatalog.h"

#include "core/ChartFolderLists.h"
#include "core/FileNames.h"
#include "core/FileUtilities.h"
#include "core/ProgramLog.h"
#include "core/TextConversions.h"

#include <pugixml.hpp>

#include <charconv>
#include <fstream>
#include <span>
#include <sstream>
#include <type_traits>
#include <variant>

namespace {

// How a value is written and read back.
enum class Form {
    Date,     // a day count, six decimals; a DateTime gets its fields from it
    Float,    // six decimals, read as a 32-bit float (also into a double)
    Integer,  // "%d", read as pugixml reads integers
    Has,      // "1" or "0", read as an integer: any other than 0 is true
    Choice,   // "1" or "0", true when the text begins with 1, t, T, y or Y
};

using Member = std::variant<double GribEntry::*, DateTime GribEntry::*, float GribEntry::*, int GribEntry::*,
                            bool GribEntry::*>;

// Ties one child element to one member of GribEntry. The member's type settles the conversion, and
// form is consulted only where a type has two readings: Choice or Has for a bool, Float or Date
// for a double.
struct Field {
    const char* name;
    Form form;
    Member member;
};

// Children of a grib element after its Name, in the order each file
// writes them: a head of its own, then the dates, zone, grid and choices.
const Field kWindHead[] = {
    {"DateCreation", Form::Date, &GribEntry::DateCreation},
    {"Type", Form::Integer, &GribEntry::Type},
    {"Edition", Form::Integer, &GribEntry::Edition},
    {"HasWIND", Form::Has, &GribEntry::HasWIND},
    {"HasGUST", Form::Has, &GribEntry::HasGUST},
    {"HasPRES", Form::Has, &GribEntry::HasPRES},
    {"HasTCDC", Form::Has, &GribEntry::HasTCDC},
    {"HasAPCP", Form::Has, &GribEntry::HasAPCP},
    {"HasTEMP", Form::Has, &GribEntry::HasTEMP},
    {"HasCAPE", Form::Has, &GribEntry::HasCAPE},
    {"HasHUMID", Form::Has, &GribEntry::HasHUMID},
    {"Ref_date", Form::Date, &GribEntry::Ref_date},
};

const Field kWaveHead[] = {
    {"DateCreation", Form::Date, &GribEntry::DateCreation},
    {"Type", Form::Integer, &GribEntry::Type},
    {"Edition", Form::Integer, &GribEntry::Edition},
    {"HasHTSGW", Form::Has, &GribEntry::HasHTSGW},
    {"HasWVDIR", Form::Has, &GribEntry::HasWVDIR},
    {"HasSWDIR", Form::Has, &GribEntry::HasSWDIR},
    {"HasWVPER", Form::Has, &GribEntry::HasWVPER},
    {"HasSWPER", Form::Has, &GribEntry::HasSWPER},
};

const Field kCurrentHead[] = {
    {"Type", Form::Integer, &GribEntry::Type},
    {"Edition", Form::Integer, &GribEntry::Edition},
};

// Shared by the three kinds, so a row added here is written to and read from all of the
// catalogues. In files written before, the new element is missing and reads as 0 or false.
const Field kCommonTail[] = {
    {"First_date", Form::Date, &GribEntry::First_date},
    {"Last_date", Form::Date, &GribEntry::Last_date},
    {"Duration", Form::Date, &GribEntry::Duration},
    {"Lon_1", Form::Float, &GribEntry::Lon_1},
    {"Lon_2", Form::Float, &GribEntry::Lon_2},
    {"Lat_1", Form::Float, &GribEntry::Lat_1},
    {"Lat_2", Form::Float, &GribEntry::Lat_2},
    {"Nx", Form::Integer, &GribEntry::Nx},
    {"Ny", Form::Integer, &GribEntry::Ny},
    {"Dx", Form::Float, &GribEntry::Dx},
    {"Dy", Form::Float, &GribEntry::Dy},
    {"Selected", Form::Choice, &GribEntry::Selected},
    {"Displayed", Form::Choice, &GribEntry::Displayed},
    {"Intensity", Form::Integer, &GribEntry::Intensity},
    {"Lag", Form::Integer, &GribEntry::Lag},
};

std::vector<Field> Joined(std::span<const Field> head)
{
    std::vector<Field> fields(head.begin(), head.end());
    fields.insert(fields.end(), std::begin(kCommonTail), std::end(kCommonTail));
    return fields;
}

const std::vector<Field>& FieldsOf(GribCatalogKind kind)
{
    // Built once, on the first call, and kept for the life of the program, so the returned
    // references stay valid. The language makes this first construction safe between threads.
    static const std::vector<Field> winds = Joined(kWindHead), waves = Joined(kWaveHead),
                                     currents = Joined(kCurrentHead);
    switch (kind) {
    case GribCatalogKind::Winds: return winds;
    case GribCatalogKind::Waves: return waves;
    // Leaving the switch instead of returning gives every path a result: a value outside the
    // enumerators would get the currents list.
    case GribCatalogKind::Currents: break;
    }
    return currents;
}

// Six decimals, whatever the C locale.
std::string Fixed6(double value)
{
    // The largest double has 309 digits before the point; with a sign, the point and six decimals
    // that makes 317 characters. The buffer therefore suffices for any value, and the error code
    // of to_chars need not be looked at.
    char text[400];
    const auto end = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 6).ptr;
    return std::string(text, end);
}

std::string ValueText(const GribEntry& entry, const Field& field)
{
    // The lambda is instantiated for each kind of member pointer, and if constexpr keeps the one
    // branch that fits. The last branch serves both float and double.
    return std::visit(
        [&](auto member) -> std::string {
            const auto& value = entry.*member;
            using T = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<T, DateTime>)
                return Fixed6(value.dayCount);
            else if constexpr (std::is_same_v<T, bool>)
                return value ? "1" : "0";
            else if constexpr (std::is_same_v<T, int>)
                return std::to_string(value);
            else
                return Fixed6(double(value));
        },
        field.member);
}

// A number at the start of a text, after blanks and a "+"; 0 without one.
template <class T>
T ReadNumber(const char* text)
{
    // from_chars skips no blanks and takes a leading minus but no plus, hence the stripping first.
    // It stops at the first character that does not fit, so "12.5 km" reads as 12.5.
    std::string_view s(text);
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r' || s.front() == '\n'))
        s.remove_prefix(1);
    if (!s.empty() && s.front() == '+')
        s.remove_prefix(1);
    T value = 0;
    // A number out of range ends here as well: "1e400" read as a double gives 0, not infinity.
    if (std::from_chars(s.data(), s.data() + s.size(), value).ec != std::errc())
        return 0;
    return value;
}

// Sets one member from its element. A null node is allowed: its pugixml text is empty, so numbers
// come out as 0 and flags as false without a separate test.
void ReadValue(GribEntry& entry, const Field& field, const pugi::xml_node& node)
{
    const pugi::xml_text text = node.text();
    std::visit(
        [&](auto member) {
            auto& value = entry.*member;
            using T = std::decay_t<decltype(value)>;
            // A double with Form::Float goes through a 32-bit float and keeps its rounding: "0.1"
            // becomes about 0.1000000015, while one with Form::Date is read in full double
            // precision.
            if constexpr (std::is_same_v<T, DateTime>)
                value.SetDayCount(ReadNumber<double>(text.get()));
            else if constexpr (std::is_same_v<T, bool>)
                value = field.form == Form::Choice ? text.as_bool() : text.as_int() != 0;
            else if constexpr (std::is_same_v<T, int>)
                value = text.as_int();
            else if constexpr (std::is_same_v<T, float>)
                value = ReadNumber<float>(text.get());
            else if (field.form == Form::Float)
                value = double(ReadNumber<float>(text.get()));  // Dx, Dy: single precision in the file
            else
                value = ReadNumber<double>(text.get());
        },
        field.member);
}

}  // namespace

std::wstring GribEntryLabel(const std::string& name) { return Utf8ToWide(StripExtension(name)); }

std::string GribCatalogText(const std::vector<GribEntry>& entries, GribCatalogKind kind)
{
    pugi::xml_document doc;
    pugi::xml_node root = doc.append_child("gribs");
    root.append_attribute("creator") = "Corvane";
    root.append_attribute("xmlns:corvane") = CorvaneXmlNamespace;
    for (const GribEntry& entry : entries) {
        pugi::xml_node grib = root.append_child("grib");
        // The name is stored as it stands; pugixml escapes characters such as the ampersand when
        // it saves.
        grib.append_child("Name").text() = entry.Name.c_str();
        // pugixml copies the text it is given, so the temporary string from ValueText may go at
        // the end of the statement.
        for (const Field& field : FieldsOf(kind))
            grib.append_child(field.name).text() = ValueText(entry, field).c_str();
    }
    std::ostringstream text;
    // With format_default pugixml puts the XML declaration at the top itself, as the document
    // holds none.
    doc.save(text, "\t", pugi::format_default, pugi::encoding_utf8);
    return text.str();
}

bool SaveGribCatalog(const std::filesystem::path& file, const std::vector<GribEntry>& entries,
                     GribCatalogKind kind)
{
    if (ReplaceFileContents(file, GribCatalogText(entries, kind)))
        return true;
    ProgramLog::Line("Catalogue not written: " + PathToText(file));
    return false;
}

std::vector<GribEntry> ParseGribCatalog(std::string_view text, GribCatalogKind kind)
{
    std::vector<GribEntry> entries;
    pugi::xml_document doc;
    // One parse error anywhere yields an empty list, even when whole grib elements stand before
    // it.
    if (!doc.load_buffer(text.data(), text.size()))
        return entries;
    // With another root element, child returns a null node whose range of children is empty, so
    // the loop does not run.
    for (const pugi::xml_node& grib : doc.child("gribs").children("grib")) {
        GribEntry entry;
        entry.Name = grib.child_value("Name");
        if (!IsBareFileName(entry.Name))
            continue;
        // Path is not kept in the file but derived again from the name: gfs.grb2 gets the label
        // gfs.
        entry.Path = GribEntryLabel(entry.Name);
        // Every value the file keeps, missing ones included, starts from 0.
        for (const Field& field : FieldsOf(kind)) {
            // A fresh entry may start with defaults other than 0, so missing elements are passed
            // to ReadValue too, which overwrites them.
            const pugi::xml_node node = grib.child(field.name);
            ReadValue(entry, field, node);
        }
        entries.push_back(std::move(entry));
    }
    return entries;
}

std::vector<GribEntry> LoadGribCatalog(const std::filesystem::path& file, GribCatalogKind kind)
{
    // Binary mode hands the bytes to the parser unchanged, line ends included.
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return {};
    std::ostringstream bytes;
    // An empty file sets the fail bit of bytes, but str() still returns the empty text, which the
    // parser refuses, so the list is empty.
    bytes << in.rdbuf();
    return ParseGribCatalog(bytes.str(), kind);
}
