// The chart-symbol XML: colour tables, look-ups, line styles, patterns and
// symbols. Each section keeps one set of working values; an element that
// lacks a child keeps the previous element's value.
#include "core/ProgramLog.h"
#include "core/TextConversions.h"
#include "s52/S52SymbolStore.h"

#include <pugixml.hpp>

#include <cstring>
#include <fstream>
#include <iterator>

namespace {

// The value of the first child node, which is the text of a plain element. An element without
// children gives an empty string, since pugixml answers for a null node with empty values.
std::string Text(const pugi::xml_node& node) { return node.first_child().value(); }

// A missing attribute reads as 0, so within an element that is present a lacking attribute resets
// its value, where a lacking child element leaves it alone.
int Int(const pugi::xml_attribute& a) { return a.as_int(0); }

// Counts characters and not bytes: UTF-8 continuation bytes have the form 10xxxxxx and are left
// out, so a letter stored in two bytes counts once.
std::size_t Characters(std::string_view utf8)
{
    std::size_t n = 0;
    for (unsigned char c : utf8)
        n += (c & 0xC0) != 0x80;
    return n;
}

// Anything but "Area" and "Line", an empty text included, counts as a point.
int32_t TypeCode(const std::string& v) { return v == "Area" ? 'A' : v == "Line" ? 'L' : 'P'; }

// The code is a digit character found by position in the list: "Group 1" gives '1', "Hazards" at
// index 7 gives '8' and "Mariners" gives '9'. The order of the names is therefore part of the
// result, and an unknown name gives '0'.
int32_t PriorityCode(const std::string& v)
{
    static const char* const names[] = {"Group 1", "Area 1", "Area 2", "Point Symbol", "Line Symbol",
                                        "Area Symbol", "Routing", "Hazards", "Mariners"};
    for (int i = 0; i < 9; ++i)
        if (v == names[i])
            return '1' + i;
    return '0';
}

// The letters are not the initials of the names: 'L' stands for "Simplified" and 'S' for "Lines".
// Unknown names fall to 'R', which is also the starting value in ReadLookups.
int32_t TableCode(const std::string& v)
{
    return v == "Simplified" ? 'L' : v == "Lines" ? 'S' : v == "Plain" ? 'N' : v == "Symbolized" ? 'O' : 'R';
}

// Unknown categories become 'O'.
int32_t CategoryCode(const std::string& v)
{
    return v == "Displaybase" ? 'D' : v == "Standard" ? 'S' : v == "Mariners" ? 'M' : 'O';
}

// The working values of one box, bitmap or vector. The readers keep it across the elements of a
// section, so a child that is missing leaves the numbers of the element before. The location is
// not copied into the symbol by SetGeometry; it goes into the rectangle map.
struct Geometry {
    int minDistance = 0, maxDistance = 0, pivotX = 0, pivotY = 0;
    int width = 0, height = 0, originX = 0, originY = 0;
    int locationX = 0, locationY = 0;
};

// distance, origin, pivot and graphics-location children.
void ReadGeometryChild(const pugi::xml_node& child, Geometry& g)
{
    const std::string_view n = child.name();
    if (n == "distance") {
        g.minDistance = Int(child.attribute("min"));
        g.maxDistance = Int(child.attribute("max"));
    } else if (n == "origin") {
        g.originX = Int(child.attribute("x"));
        g.originY = Int(child.attribute("y"));
    } else if (n == "pivot") {
        g.pivotX = Int(child.attribute("x"));
        g.pivotY = Int(child.attribute("y"));
    } else if (n == "graphics-location") {
        g.locationX = Int(child.attribute("x"));
        g.locationY = Int(child.attribute("y"));
    }
}

// Also a bitmap element: the same size attributes and children.
void ReadVectorBox(const pugi::xml_node& node, Geometry& g)
{
    // Width and height are set on every call, to 0 when the attribute is missing, while distance,
    // origin, pivot and location change only when their child is there.
    g.width = Int(node.attribute("width"));
    g.height = Int(node.attribute("height"));
    for (const pugi::xml_node& child : node.children())
        ReadGeometryChild(child, g);
}

void SetName(S52Symbol& s, const std::string& name)
{
    // The field has a fixed size: it is zeroed first so that a shorter name leaves nothing behind
    // it, and a longer one is cut.
    std::memset(s.name.data(), 0, s.name.size());
    std::memcpy(s.name.data(), name.data(), std::min(name.size(), s.name.size()));
}

void SetGeometry(S52Symbol& s, const Geometry& g)
{
    s.minDistance = g.minDistance;
    s.maxDistance = g.maxDistance;
    s.pivotX = g.pivotX;
    s.pivotY = g.pivotY;
    s.boxWidth = g.width;
    s.boxHeight = g.height;
    // The origin of the XML becomes the corner of the symbol's box.
    s.boxX = g.originX;
    s.boxY = g.originY;
}

void ReadColourTables(const pugi::xml_node& section, std::vector<std::unique_ptr<S52ColourTable>>& tables)
{
    // These four live outside both loops, so a color element without one of its attributes takes
    // that value from the colour before it, even across two tables.
    int r = 0, g = 0, b = 0;
    std::wstring token;
    for (const pugi::xml_node& element : section.children("color-table")) {
        auto table = std::make_unique<S52ColourTable>();
        // The first attribute is taken whatever it is called, here and for the graphics file, so
        // the order of attributes in the XML matters.
        table->name = Utf8ToWide(element.first_attribute().value());
        for (const pugi::xml_node& child : element.children()) {
            const std::string_view n = child.name();
            if (n == "graphics-file") {
                table->graphicsFile = Utf8ToWide(child.first_attribute().value());
            } else if (n == "color") {
                for (const pugi::xml_attribute& a : child.attributes()) {
                    const std::string_view an = a.name();
                    if (an == "name")
                        token = Utf8ToWide(a.value());
                    else if (an == "r")
                        r = a.as_int(0);
                    else if (an == "g")
                        g = a.as_int(0);
                    else if (an == "b")
                        b = a.as_int(0);
                }
                S52RgbColour rgb;
                // The record holds at most five characters of the token, which in UTF-8 need no
                // more than 5 * 4 = 20 bytes, the limit of the copy. The two maps below use the
                // whole token as their key.
                const std::string narrow = WideToUtf8(token.substr(0, 5));
                std::memcpy(rgb.token.data(), narrow.data(), std::min<std::size_t>(narrow.size(), 5 * 4));
                // The conversion keeps the low eight bits, so only 0 to 255 come through
                // unchanged.
                rgb.r = uint8_t(r), rgb.g = uint8_t(g), rgb.b = uint8_t(b);
                // A token that occurs twice in a table ends with the later colour, as both maps
                // are assigned and not just inserted into.
                table->rgb[token] = rgb;
                table->colours[token] = S52Colour{uint8_t(r), uint8_t(g), uint8_t(b), 255, true};
            }
        }
        // Tables are appended, and those already in the list stay.
        tables.push_back(std::move(table));
    }
}

void ReadLookups(const pugi::xml_node& section, S52LibraryTables& library)
{
    std::string name;
    int rcid = 0, id = 0, comment = 0;
    // The values a first lookup gets for children it lacks; they match what the code functions
    // return for unknown names.
    int32_t type = 'P', prio = '0', radar = 'S', table = 'R', category = 'O';
    // Every stored instruction ends with the character 0x1F, the empty one included, so this
    // starting value has the same form as those read below.
    std::wstring instruction = L"\x1F";
    std::vector<std::string> attc;
    for (const pugi::xml_node& c : section.children()) {
        if (c.type() != pugi::node_element)
            continue;
        // The name and the two numbers change only here, but the record further down is made for
        // each element of the section, so an element of another name would repeat them.
        if (std::string_view(c.name()) == "lookup") {
            name = c.attribute("name").value();
            rcid = Int(c.attribute("RCID"));
            id = Int(c.attribute("id"));
        }
        for (const pugi::xml_node& child : c.children()) {
            const std::string_view n = child.name();
            // Of the children, attrib-code is the only one that can repeat and collect. Texts
            // shorter than six characters are dropped, and one of exactly six gets a space, so
            // every stored entry has at least seven: "ABCDEF" is kept as "ABCDEF " and "ABCDEF1"
            // as it is.
            const std::string v = Text(child);
            if (n == "type")
                type = TypeCode(v);
            else if (n == "disp-prio")
                prio = PriorityCode(v);
            else if (n == "radar-prio")
                radar = v == "On Top" ? 'O' : 'S';
            else if (n == "table-name")
                table = TableCode(v);
            else if (n == "display-cat")
                category = CategoryCode(v);
            else if (n == "comment")
                comment = child.text().as_int(0);
            else if (n == "instruction")
                instruction = Utf8ToWide(v) + L'\x1F';
            else if (n == "attrib-code" && Characters(v) >= 6)
                attc.push_back(Characters(v) == 6 ? v + ' ' : v);
        }
        // The record comes from library.allocations and the table is given a plain pointer to it,
        // so it must not be deleted here.
        LUPrec* lup = library.allocations.NewLookup();
        lup->RCID = rcid;
        // At most six bytes are copied. A shorter name leaves the rest of the field as NewLookup
        // made it.
        std::memcpy(lup->className.data(), name.data(), std::min<std::size_t>(name.size(), 6));
        lup->geometryType = type;
        lup->displayPriority = prio;
        lup->radarPriority = radar;
        lup->tableKind = table;
        lup->ATTC = std::move(attc);
        // The record gets its own copy, because the working string is still needed for a next
        // element without an instruction.
        lup->INST = std::make_unique<std::wstring>(instruction);
        lup->DISC = category;
        lup->LUCM = comment;
        lup->sequence = id;
        // The table is chosen by the same code that is stored in the record, and the record is
        // inserted only once all its fields are set.
        library.TableOf(table)->Insert(lup);
        // Attribute codes are the exception to the carried-over values: they belong to one lookup
        // only. The vector was moved from above, and clear brings it back to a known empty state
        // before it is filled again.
        attc.clear();
    }
}

void ReadLineStyles(const pugi::xml_node& section, S52LibraryTables& library)
{
    std::string name, colourRef, hpgl;
    Geometry box;
    for (const pugi::xml_node& element : section.children()) {
        if (element.type() != pugi::node_element)
            continue;
        // Read for every element and so not carried over: without the attribute it is 0.
        const int rcid = Int(element.attribute("RCID"));
        for (const pugi::xml_node& child : element.children()) {
            const std::string_view n = child.name();
            if (n == "name")
                name = Text(child);
            else if (n == "color-ref")
                colourRef = Text(child);
            else if (n == "HPGL")
                hpgl = Text(child);
            else if (n == "vector")
                ReadVectorBox(child, box);
        }
        S52LineStyle* s = library.allocations.NewSymbol();
        s->RCID = rcid;
        SetName(*s, name);
        s->vector = hpgl;
        s->colourRefs = colourRef;
        SetGeometry(*s, box);
        // The first line style of a name stays: try_emplace does nothing when the key is already
        // there, and a later one is then not reachable through the table.
        library.lineStyles.try_emplace(SymbolKeyFromName(s->name.data()), s);
    }
}

void ReadPatterns(const pugi::xml_node& section, S52LibraryTables& library,
                  std::map<std::wstring, S52SymbolRect>& rects)
{
    std::string name, colourRef, hpgl, description;
    char fillType = 0, spacing = 0;
    Geometry bitmap, vector;
    for (const pugi::xml_node& element : section.children()) {
        if (element.type() != pugi::node_element)
            continue;
        const int rcid = Int(element.attribute("RCID"));
        // Starts afresh for each pattern, unlike the texts and boxes above. An HPGL child sets it
        // as well as the definition, so when both are present the one that comes later in the XML
        // decides.
        bool isVector = false;
        for (const pugi::xml_node& child : element.children()) {
            const std::string_view n = child.name();
            const std::string v = Text(child);
            if (n == "description")
                description = v;
            else if (n == "name")
                name = v;
            else if (n == "color-ref")
                colourRef = v;
            else if (n == "filltype")
                fillType = v.empty() ? 0 : v[0];
            else if (n == "spacing")
                spacing = v.empty() ? 0 : v[0];
            else if (n == "definition")
                isVector = v == "V";
            else if (n == "HPGL")
                hpgl = v, isVector = true;
            else if (n == "bitmap")
                ReadVectorBox(child, bitmap);
            else if (n == "vector")
                ReadVectorBox(child, vector);
        }
        S52Pattern* p = library.allocations.NewSymbol();
        p->RCID = rcid;
        SetName(*p, name);
        // The final kind also selects which of the two boxes gives the size, pivot and distances.
        p->definition = isVector ? 'V' : 'R';
        SetGeometry(*p, isVector ? vector : bitmap);
        p->fillType = fillType;
        p->spacing = spacing;
        p->description = std::make_unique<std::wstring>(Utf8ToWide(description));
        p->vector = hpgl;
        p->colourRefs = colourRef;
        const std::wstring key = SymbolKeyFromName(p->name.data());
        // The rectangle is built from the bitmap box whatever the kind of the pattern: its place
        // in the graphics file and its size.
        rects[key] = {bitmap.locationX, bitmap.locationY, bitmap.width, bitmap.height};
        // As with line styles, the first pattern of a name stays in the table.
        library.patterns.try_emplace(key, p);
    }
}

void ReadSymbols(const pugi::xml_node& section, S52LibraryTables& library,
                 std::map<std::wstring, S52SymbolRect>& rects)
{
    std::string name, colourRef, hpgl, description;
    Geometry bitmap, vector;
    for (const pugi::xml_node& element : section.children()) {
        if (element.type() != pugi::node_element)
            continue;
        const int rcid = Int(element.attribute("RCID"));
        // These flags describe one symbol and are reset each time. The bitmap is preferred unless
        // the XML says otherwise.
        bool isVector = false, hasBitmap = false, preferBitmap = true;
        for (const pugi::xml_node& child : element.children()) {
            const std::string_view n = child.name();
            const std::string v = Text(child);
            if (n == "description") {
                description = v;
            } else if (n == "name") {
                name = v;
            } else if (n == "color-ref") {
                colourRef = v;
            } else if (n == "definition") {
                isVector = v == "V";
            } else if (n == "prefer-bitmap") {
                // Only "no" and "false" switch the preference off; any other text leaves the
                // bitmap preferred.
                if (v == "no" || v == "false")
                    preferBitmap = false;
            } else if (n == "bitmap") {
                ReadVectorBox(child, bitmap);
                hasBitmap = true;
            } else if (n == "vector") {
                // The vector box is read here and not by ReadVectorBox because a symbol has its
                // HPGL text inside the vector element, among the geometry children, where patterns
                // and line styles have it beside that element.
                vector.width = Int(child.attribute("width"));
                vector.height = Int(child.attribute("height"));
                // A vector element is enough to make the symbol a vector one, even without a
                // definition before it.
                isVector = true;
                for (const pugi::xml_node& part : child.children()) {
                    if (std::string_view(part.name()) == "HPGL")
                        hpgl = Text(part);
                    else
                        ReadGeometryChild(part, vector);
                }
            }
        }
        S52Symbol* s = library.allocations.NewSymbol();
        s->RCID = rcid;
        SetName(*s, name);
        // With both forms present the bitmap wins, giving 'R', unless prefer-bitmap is off, which
        // gives 'V'. A vector alone gives 'V', and a symbol with neither gives 'R'.
        s->definition = (!isVector || (preferBitmap && hasBitmap)) ? 'R' : 'V';
        SetGeometry(*s, s->definition == 'R' ? bitmap : vector);
        s->description = std::make_unique<std::wstring>(Utf8ToWide(description));
        // The drawing text is stored for bitmap symbols too, so it does not tell the kind;
        // definition does.
        s->vector = hpgl;
        s->colourRefs = colourRef;
        const std::wstring key = SymbolKeyFromName(s->name.data());
        rects[key] = {bitmap.locationX, bitmap.locationY, bitmap.width, bitmap.height};
        // For symbols the last one of a name counts, the reverse of patterns and line styles, and
        // its rectangle has just replaced the earlier one in the same way.
        auto [at, added] = library.symbols.try_emplace(key, s);
        if (!added) {
            // The replaced record came from library.allocations, so it is not deleted here; its
            // texts are emptied and the table entry is pointed at the new one.
            at->second->description.reset();
            at->second->colourRefs.clear();
            at->second->vector.clear();
            at->second = s;
        }
    }
}

} // namespace

// Only fetches the text; the parsing is in LoadChartSymbolsText, which uses the path for nothing
// but its log message.
bool S52SymbolStore::LoadChartSymbols(S52LibraryTables& library)
{
    const std::filesystem::path path = folder_ / "chartsymbols.xml";
    // Binary mode keeps the bytes as they are in the file, so the offset logged for a parse error
    // can be found there.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        ProgramLog::Line("S-52 library: cannot open " + path.string());
        return false;
    }
    // The extra parentheses around the first iterator are needed: without them the line would
    // declare a function named text.
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return LoadChartSymbolsText(library, text, path.string());
}

bool S52SymbolStore::LoadChartSymbolsText(S52LibraryTables& library, std::string_view xml, std::string_view where)
{
    pugi::xml_document doc;
    // pugixml parses a copy of the buffer, so the caller's text is not modified. The encoding is
    // fixed as UTF-8 and not detected.
    const pugi::xml_parse_result parsed = doc.load_buffer(xml.data(), xml.size(), pugi::parse_default, pugi::encoding_utf8);
    // Checked before any section is read, so a text that does not parse leaves the library, the
    // colour tables and the rectangles as they were.
    if (!parsed) {
        ProgramLog::Line("S-52 library: " + std::string(where) + " is not readable XML at byte " +
                         std::to_string(parsed.offset) + ": " + parsed.description());
        return false;
    }
    // Sections are read in the order of the document and unknown ones are passed over. The names
    // viewed here belong to doc, which outlives the loop.
    for (const pugi::xml_node& section : doc.child("chartsymbols").children()) {
        const std::string_view n = section.name();
        if (n == "color-tables")
            ReadColourTables(section, tables_);
        else if (n == "lookups")
            ReadLookups(section, library);
        else if (n == "line-styles")
            ReadLineStyles(section, library);
        else if (n == "patterns")
            ReadPatterns(section, library, rects_);
        else if (n == "symbols")
            ReadSymbols(section, library, rects_);
    }
    // True means that the XML was parsed. Without a chartsymbols root the loop has nothing to
    // visit and the result is the same.
    return true;
}
