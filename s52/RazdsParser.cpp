/*
 * Turns the library text into colour tables, which go to the vector given at construction, and
 * look-up entries and symbol definitions, which go to the library passed in. LoadStream fetches
 * lines through ReadLine and compares the first four characters with the record tags. A matching
 * reader then pulls further lines itself until one starts with ****. The current line, the end
 * flag and the library are members shared by the readers, so a reader can return with a different
 * line current. Fields sit at fixed columns, so a line's length is tested before its columns are
 * used.
 */
#include "s52/RazdsParser.h"

#include "core/ProgramLog.h"
#include "core/TextConversions.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>

namespace {

// The ASCII unit separator, which closes or divides the fields of variable length.
constexpr char UnitSeparator = '\x1f';
// Bitmap rows wider than this are dropped: no symbol comes near it.
constexpr int32_t WidestBitmapRow = 1024;

// The library's texts are ASCII; anything else is taken as UTF-8, else Windows-1252.
std::wstring DaiText(std::string_view text)
{
    if (auto wide = TryUtf8ToWide(text))
        return *wide;
    return Windows1252ToWide(text);
}

// The decimal number in `width` characters from `column`; 0 when there is none.
int32_t NumberAt(const std::string& line, std::size_t column, std::size_t width = std::string::npos)
{
    // A field that a short line lacks reads as 0; substr would throw for a column beyond the end.
    if (column >= line.size())
        return 0;
    // Cutting the field out first keeps strtol from running into the next one: five characters of
    // "0005000120" are "00050", so 50.
    const std::string field = line.substr(column, width);
    return int32_t(std::strtol(field.c_str(), nullptr, 10));
}

// Works on a copy, so the current line keeps its separators. With '\0' a c_str() read ends at the
// first separator; with a space strtod can pass from one number to the next.
std::string WithSeparatorsAs(std::string line, char replacement)
{
    std::replace(line.begin(), line.end(), UnitSeparator, replacement);
    return line;
}

} // namespace

std::array<uint8_t, 3> CieToRgb(double x, double y, double L)
{
    double X = 0, Y = 0, Z = 0;
    // Guards the division by y. When y is 0 the three sums stay 0 and the result is (7, 7, 7).
    if (y != 0) {
        X = x * L / y;
        Y = L;
        Z = (1 - x - y) * L / y;
    }
    const double linear[3] = {
        3.4561267605633805 * X - 1.5720422535211267 * Y - 0.5368309859154929 * Z,
        -0.9505069930069933 * X + 1.8397027972027975 * Y + 0.04075174825174828 * Z,
        0.05858231707317086 * X - 0.19751524390243913 * Y + 0.9229115853658537 * Z,
    };
    std::array<uint8_t, 3> rgb{};
    bool negative = false;
    for (int i = 0; i < 3; ++i) {
        double c = linear[i];
        if (!std::isfinite(c))
            c = 0;  // garbled numbers
        // A colour the display cannot show has its negative part left at 0, and the flag tells it
        // from true black below.
        if (c < 0) {
            negative = true;
            continue;
        }
        c = std::min(c, 100.0);
        // Gamma 2.2 on a scale of 0 to 100, cut to a whole number: 50 gives 255 * 0.7297 = 186.08,
        // so 186, and 100 gives 255.
        rgb[std::size_t(i)] = uint8_t(255 * std::pow(c / 100, 1 / 2.2));
    }
    if (rgb == std::array<uint8_t, 3>{0, 0, 0} && !negative)
        rgb = {7, 7, 7};
    return rgb;
}

int RazdsParser::LoadFile(S52LibraryTables& library, const std::filesystem::path& path)
{
    // Binary mode leaves carriage returns in place on every platform; ReadLine strips them.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        ProgramLog::Line("   S52PLIB: Cannot open S52 rules file: " + path.string());
        return 0;
    }
    return LoadStream(library, in);
}

int RazdsParser::LoadStream(S52LibraryTables& library, std::istream& in)
{
    // Library and stream are borrowed, not owned. The end flag and the sequence restart here, so
    // one parser can load several streams, each numbering its look-ups from 0.
    library_ = &library;
    in_ = &in;
    atEnd_ = false;
    nextSequence_ = 0;
    bool more = ReadLine();
    while (more) {
        // Each test sees the line current at that moment: a record reader
        // leaves a later line current.
        if (Tag("LBID"))
            ParseLBID();
        if (Tag("COLS"))
            ParseCOLS();
        if (Tag("LUPT"))
            ParseLUPT();
        if (Tag("LNST"))
            ParseLNST();
        if (Tag("PATT"))
            ParsePATT();
        if (Tag("SYMB"))
            ParseSYMB();
        more = !atEnd_ && ReadLine();
    }
    in_ = nullptr;
    return 1;
}

bool RazdsParser::ReadLine()
{
    // The end is final for this load. Clearing the line makes later Tag tests fail instead of
    // matching the last record again.
    if (atEnd_ || !std::getline(*in_, line_)) {
        line_.clear();
        atEnd_ = true;
        return false;
    }
    // Stripped before the empty test, so a line holding just a carriage return also ends the
    // reading.
    if (!line_.empty() && line_.back() == '\r')
        line_.pop_back();
    if (line_.empty())
        atEnd_ = true;  // an empty line ends the file
    return !atEnd_;
}

void RazdsParser::ParseCOLS()
{
    const std::string cols = WithSeparatorsAs(line_, '\0');
    if (cols.size() < 20)
        return;  // no name column: not a colour table
    auto table = std::make_unique<S52ColourTable>();
    table->name = DaiText(cols.c_str() + 19);
    S52ColourTable& t = *table;
    // The table is stored before its entries are read. The reference stays valid because the
    // vector holds a pointer, and growing it does not move the table.
    colourTables_.push_back(std::move(table));

    bool more = ReadLine();
    while (more && !Tag("****")) {
        const std::string entry = WithSeparatorsAs(line_, ' ');
        // The token fills columns 9 to 13 and the numbers start at 14, so this length also
        // guarantees five token characters.
        if (entry.size() > 14) {
            const char* at = entry.c_str() + 14;
            char* end = nullptr;
            double v[3];
            int read = 0;
            for (; read < 3; ++read, at = end) {
                // No progress means no number was found. An entry with fewer than three numbers is
                // dropped whole.
                v[read] = std::strtod(at, &end);
                if (end == at)
                    break;
            }
            if (read == 3) {
                const std::string narrow = entry.substr(9, 5);
                const std::wstring token = DaiText(narrow);
                const auto rgb = CieToRgb(v[0], v[1], v[2]);
                S52RgbColour c;
                std::memcpy(c.token.data(), narrow.data(), narrow.size());
                c.r = rgb[0], c.g = rgb[1], c.b = rgb[2];
                // Both maps use the same key, so a repeated token ends with its later values.
                t.rgb[token] = c;
                t.colours[token] = S52Colour{rgb[0], rgb[1], rgb[2], 255, true};
            }
        }
        more = ReadLine();
    }
}

void RazdsParser::ParseLUPT()
{
    if (line_.size() < 37)
        return;  // the table kind column is missing: not a look-up entry
    LUPrec* e = library_->allocations.NewLookup();
    e->sequence = nextSequence_++;
    // Holds unless a DISC line in the record replaces it.
    e->DISC = 'O';
    e->RCID = NumberAt(line_, 11);
    std::memcpy(e->className.data(), line_.data() + 19, 6);
    // A class name shorter than six characters brings separators along; as terminators they end
    // the name early.
    std::replace(e->className.begin(), e->className.end(), UnitSeparator, '\0');
    e->className[6] = '\0';
    e->geometryType = static_cast<unsigned char>(line_[25]);
    e->displayPriority = static_cast<unsigned char>(line_[30]);
    e->radarPriority = static_cast<unsigned char>(line_[31]);
    e->tableKind = static_cast<unsigned char>(line_[36]);

    bool more = ReadLine();
    while (more && !Tag("****")) {
        if (Tag("ATTC") && line_.size() > 9 && line_[9] != UnitSeparator) {
            std::string piece;
            // Splits at the separators and skips empty pieces: AAA1, separator, BBB2, separator
            // gives the two entries AAA1 and BBB2. Further ATTC lines append to the same list.
            for (std::size_t i = 9; i < line_.size() && line_[i] != '\r'; ++i) {
                if (line_[i] == UnitSeparator) {
                    if (!piece.empty())
                        e->ATTC.push_back(piece);
                    piece.clear();
                } else {
                    piece.push_back(line_[i]);
                }
            }
            if (!piece.empty())  // not closed before the end of the line
                e->ATTC.push_back(piece);
        } else if (Tag("INST")) {
            // Separators stay in this text, and a later INST line replaces an earlier one.
            e->INST = std::make_unique<std::wstring>(DaiText(line_.size() > 9 ? line_.substr(9) : std::string()));
        } else if (Tag("DISC") && line_.size() > 9) {
            e->DISC = static_cast<unsigned char>(line_[9]);
        } else if (Tag("LUCM")) {
            e->LUCM = NumberAt(line_, 9);
        }
        more = ReadLine();
    }
    // A kind without a table keeps the entry out (it stays allocated).
    const int32_t kind = e->tableKind;
    if (kind == 'L' || kind == 'R' || kind == 'S' || kind == 'N' || kind == 'O')
        library_->TableOf(kind)->Insert(e);
    // Steps past the **** line, unless the stream ended inside the record.
    if (more)
        ReadLine();
}

// Shared by line styles, patterns and symbols: kind picks the tags, the column layout and the map.
// Text lines of one sort are joined in file order, and the result is filed after the record's end.
void RazdsParser::ParseDefinition(char kind)
{
    S52Symbol* s = library_->allocations.NewSymbol();
    s->description = std::make_unique<std::wstring>();
    if (kind != 'L')
        s->bitmapRows = std::make_unique<std::wstring>();
    s->RCID = NumberAt(line_, 11);
    const char* definitionTag = kind == 'L' ? "LIND" : kind == 'P' ? "PATD" : "SYMD";
    // The end of the last number: 17 + 6 * 5 = 47 for a line style, 18 + 30 = 48 for a symbol with
    // its extra letter, and 34 + 30 = 64 for a pattern.
    const std::size_t definitionLength = kind == 'L' ? 47 : kind == 'P' ? 64 : 48;
    const char prefix = kind == 'L' ? 'L' : kind == 'P' ? 'P' : 'S';
    auto isText = [&](const char* rest) { return line_[0] == prefix && line_.compare(1, 3, rest) == 0; };
    bool named = false;
    std::string colourRefs, vector;
    int32_t rows = 0;

    bool first = true;
    bool more = ReadLine();
    while (more && !Tag("****")) {
        // Past the first line, a text ends at its first unit separator.
        const std::string cur = first ? line_ : WithSeparatorsAs(line_, '\0');
        const std::string text = cur.size() > 9 ? std::string(cur.c_str() + 9) : std::string();
        if (Tag(definitionTag)) {
            if (cur.size() >= definitionLength) {  // shorter lines lack their numbers
                std::memcpy(s->name.data(), cur.data() + 9, 8);
                std::size_t at = 17;
                if (kind != 'L')
                    s->definition = cur[at++];
                if (kind == 'P') {
                    s->fillType = cur[18];
                    s->spacing = cur[21];
                    s->minDistance = NumberAt(cur, 24, 5);
                    s->maxDistance = NumberAt(cur, 29, 5);
                    at = 34;
                }
                int32_t* fields[] = {&s->pivotX, &s->pivotY, &s->boxWidth, &s->boxHeight, &s->boxX, &s->boxY};
                for (int32_t* f : fields) {
                    *f = NumberAt(cur, at, 5);
                    at += 5;
                }
                named = true;
            }
        } else if (isText("XPO")) {
            *s->description += DaiText(text);
        } else if (isText("CRF")) {
            colourRefs += text;
        } else if (isText("VCT")) {
            vector += text;
        } else if (isText("BTM") && kind != 'L') {
            if (kind == 'S' && s->boxWidth > 200)
                ProgramLog::Line("ParseSymb....bitmap too wide.");
            // Box-width characters of the line; missing pixels transparent.
            if (s->boxWidth > 0 && s->boxWidth <= WidestBitmapRow && rows < s->boxHeight) {
                // Every stored row is exactly boxWidth characters, so row r starts at r *
                // boxWidth: with width 5, "@A" becomes "@A@@@". The definition line must come
                // first, as it supplies the box size.
                std::wstring row = DaiText(text.substr(0, std::size_t(s->boxWidth)));
                row.resize(std::size_t(s->boxWidth), L'@');
                *s->bitmapRows += row;
                ++rows;
            }
        }
        first = false;
        more = ReadLine();
    }
    s->colourRefs = colourRefs;
    s->vector = vector;
    // A record without a full definition line is not filed. When a pattern or symbol name repeats,
    // the earlier payload is freed and the later one takes its place; an earlier line style is
    // replaced without freeing.
    if (named) {
        const std::wstring key = SymbolKeyFromName(s->name.data());
        auto& map = kind == 'L' ? library_->lineStyles : kind == 'P' ? library_->patterns : library_->symbols;
        S52Symbol*& filed = map[key];
        if (filed && filed != s && kind != 'L')
            filed->FreePayload();
        filed = s;
    }
    if (more)
        ReadLine();
}
