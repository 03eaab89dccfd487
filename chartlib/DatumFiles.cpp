// The four datum files: DATUM.DAT, ELLIPS.DAT, ELLIPS2.DAT, 3_param.DAT.
#include "chartlib/Datum.h"
#include "chartlib/LibrarySeams.h"
#include "chartlib/TextScan.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <string>

namespace {

// One comma-separated field; a double quote toggles quoting and is dropped.
std::string ReadField(const char*& p)
{
    std::string field;
    bool quoted = false;
    for (; *p; ++p) {
        if (*p == '"')
            quoted = !quoted;
        else if (*p == ',' && !quoted) {
            // Steps past the comma, so the next call starts at the following field. At the end of
            // the line p stays on the terminator, and further calls return empty fields. The text
            // "A, B",7 in quotes as shown gives A, B and leaves p at the 7.
            ++p;
            return field;
        } else
            field += *p;
    }
    return field;
}

bool FieldInt(const std::string& field, int& value)
{
    const char* p = field.c_str();
    return ScanInt(p, value);
}

template <class Parse>
void ReadLines(std::FILE* f, std::size_t size, Parse parse)
{
    std::string buffer(size, '\0');
    // fgets keeps the newline and reads at most size - 1 characters, so a longer line reaches the
    // parser in pieces, each treated as a line.
    while (std::fgets(buffer.data(), static_cast<int>(size), f))
        parse(buffer.c_str());
}

// An ellipsoid needs a size and a flattening: others give non-finite positions.
bool ValidShape(double a, double invf)
{
    // NaN fails the comparisons, but infinity passes them and needs the finite tests.
    return a > 0 && invf > 0 && std::isfinite(a) && std::isfinite(invf);
}

void StripCr(std::string& s)
{
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r'))
        s.pop_back();
}

} // namespace

// Everything is read into locals first and stored only once the whole line has parsed, so a bad
// line leaves the datum as it was. Only the ellipsoid's number is kept; GetEllipsoid turns it into
// an object later.
bool Datum::ParseLine(const char* line)
{
    const char* p = line;
    std::string name = ReadField(p);
    int numbers[4];
    int ellipsoid, sx, sy, sz;
    // The fields must be read in this order, as each ReadField moves p on. The tests run from left
    // to right and stop at the first failure.
    if (name.empty() || !FieldInt(ReadField(p), ellipsoid) || !FieldInt(ReadField(p), sx) ||
        !FieldInt(ReadField(p), sy) || !FieldInt(ReadField(p), sz))
        return false;
    std::string second = ReadField(p);
    // If the line ends after this field, the field still carries the line break. Without stripping
    // it, a missing second name would not look empty.
    StripCr(second);
    if (second.empty())
        return false;
    for (int& n : numbers)
        if (!FieldInt(ReadField(p), n))
            return false;
    SetName(name.c_str());
    SetSecondName(second.c_str());
    ellipsoidNumber = ellipsoid;
    dx = sx;
    dy = sy;
    dz = sz;
    for (int i = 0; i < 4; ++i)
        further[i] = numbers[i];
    return true;
}

// The caller owns the reference to the datum returned and has to release it.
Datum* Datum::FromLine(const char* line)
{
    auto* d = new Datum();
    if (d->ParseLine(line))
        return d;
    d->Release();
    return nullptr;
}

bool Ellipsoide::ParseLine(const char* line)
{
    const char* p = line;
    std::string fieldName = ReadField(p);
    int num;
    double semiMajor, invf;
    // "%d,%Lg,%Lg": no blank before a comma, blanks after one are skipped.
    if (!ScanInt(p, num) || *p++ != ',' || !ScanDouble(p, semiMajor) || *p++ != ',' || !ScanDouble(p, invf))
        return false;
    if (!ValidShape(semiMajor, invf))
        return false;
    // The file gives the inverse flattening: 297 becomes 1/297, about 0.003367.
    SetFlattening(semiMajor, 1.0 / invf);
    number = num;
    name = fieldName;
    hasName = true;
    return true;
}

Ellipsoide* Ellipsoide::FromLine(const char* line)
{
    auto* e = new Ellipsoide();
    if (e->ParseLine(line))
        return e;
    e->Release();
    return nullptr;
}

void ReadDatumFile(std::FILE* f)
{
    ReadLines(f, 256, [](const char* line) {
        auto* d = new Datum();
        if (d->ParseLine(line))
            Catalogue().datums.push_back(d);
        else
            d->Release();
    });
}

void ReadEllipsoidFile(std::FILE* f)
{
    ReadLines(f, 256, [](const char* line) {
        auto* e = new Ellipsoide();
        if (e->ParseLine(line))
            Catalogue().ellipsoids.push_back(e);
        else
            e->Release();
    });
}

bool ParseEllipsoidCodeLine(const char* line)
{
    // "%30c %s %lf %lf %lf"
    if (std::strlen(line) < 30)
        return false;
    // The name fills the first 30 columns and may contain blanks, so it is cut by position and its
    // padding is trimmed. One character is left even when the name is all blanks.
    std::string name(line, 30);
    while (name.size() > 1 && name.back() == ' ')
        name.pop_back();
    const char* p = line + 30;
    SkipBlanks(p);
    const char* start = p;
    while (*p && *p != ' ' && *p != '\t' && *p != '\n' && *p != '\r')
        ++p;
    std::string code(start, p);
    if (code.empty() || code.size() > 255) // a code longer than the buffer skips the line
        return false;
    double a, minor, invf;
    // The minor axis is read only to reach the inverse flattening behind it. The ellipsoid works
    // out its own from the other two values.
    if (!ScanDouble(p, a) || !ScanDouble(p, minor) || !ScanDouble(p, invf) || !ValidShape(a, invf))
        return false;
    if (Catalogue().ellipsoidCodes.count(code))
        return false; // the first line of a code wins
    return AddCodedEllipsoid(code.c_str(), a, invf, name.c_str()) != nullptr;
}

void ReadEllipsoidCodeFile(std::FILE* f)
{
    ReadLines(f, 1024, [](const char* line) { ParseEllipsoidCodeLine(line); });
}

// The line holds a datum code, a name in double quotes, an ellipsoid code and then numbers, with
// blanks between them. The name may contain blanks, so it is found by its quotes.
bool ParseThreeParamLine(const char* line)
{
    const char* blank = std::strchr(line, ' ');
    if (!blank)
        return false;
    std::string datumCode(line, blank);
    const char* open = std::strchr(blank, '"');
    const char* close = open ? std::strchr(open + 1, '"') : nullptr;
    if (!close || close[1] != ' ')
        return false;
    std::string name(open + 1, close);
    const char* p = close + 1;
    while (*p == ' ')
        ++p;
    const char* codeEnd = std::strchr(p, ' ');
    if (!codeEnd)
        return false;
    std::string ellipsoidCode(p, codeEnd);
    int numbers[6];
    // The shifts are the first, third and fifth numbers, so five are enough and a sixth may be
    // absent. From -87 3 -98 8 -121 5 come dx = -87, dy = -98 and dz = -121.
    if (ScanInts(codeEnd, numbers, 6) < 5)
        return false;
    return AddCodedDatum(datumCode.c_str(), ellipsoidCode.c_str(), numbers[0], numbers[2], numbers[4],
                         name.c_str()) != nullptr;
}

void ReadThreeParamFile(std::FILE* f)
{
    ReadLines(f, 256, [](const char* line) { ParseThreeParamLine(line); });
}

Datum* AddCodedDatum(const char* datumCode, const char* ellipsoidCode, int dx, int dy, int dz, const char* name)
{
    DatumCatalogue& c = Catalogue();
    auto e = c.ellipsoidCodes.find(ellipsoidCode);
    // A datum with an unknown ellipsoid code is refused, so the ellipsoid codes have to be read
    // before the datums that use them.
    if (e == c.ellipsoidCodes.end())
        return nullptr;
    if (auto it = c.datumCodes.find(datumCode); it != c.datumCodes.end()) {
        // Called for its side effect: it makes sure the datum has its ellipsoid before it is
        // returned.
        it->second->GetEllipsoid();
        return it->second;
    }
    auto* d = new Datum(name, e->second, dx, dy, dz, 0, 0);
    // When a listed datum has the same parameters, the code becomes another key for it, and the
    // new object and its name are dropped.
    for (Datum* listed : c.datums)
        if (DatumsEqual(listed, d)) {
            d->Release();
            c.datumCodes[datumCode] = listed;
            return listed;
        }
    c.datumCodes[datumCode] = d;
    c.datums.push_back(d);
    return d;
}

void LoadDatumFiles()
{
    struct File {
        const char* key;
        const char* name;
        void (*read)(std::FILE*);
    };
    // The order matters: 3_param.DAT refers to ellipsoid codes that come from ELLIPS2.DAT, and the
    // coded entries are compared with those already listed from the first two files.
    static const File files[] = {
        {"datumfile", "DATUM.DAT", ReadDatumFile},
        {"ellipsoidefile", "ELLIPS.DAT", ReadEllipsoidFile},
        {"ellipsoidefile2", "ELLIPS2.DAT", ReadEllipsoidCodeFile},
        {"datumfile2", "3_param.DAT", ReadThreeParamFile},
    };
    for (const File& file : files) {
        std::optional<std::string> set = Seams().readParam(file.key);
        // A configured value is used as the whole path; otherwise the file is looked for under
        // Data in the installation folder.
        const std::string path = set ? *set : Seams().installFolder() + "/Data/" + file.name;
        std::FILE* f = std::fopen(path.c_str(), "r");
        // A file that can't be opened is reported and passed over, and the others are still read.
        // Datums whose ellipsoid number is then unknown fall back to WGS84.
        if (!f) {
            std::fprintf(stderr, "%s: %s\n", path.c_str(), std::strerror(errno));
            continue;
        }
        file.read(f);
        std::fclose(f);
    }
}
