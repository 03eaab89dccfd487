/*
 * Locates chart cells on disk and decodes them into a CM93CellBlock. A position and a scale give a
 * cell index, which gives the path: block folder, scale letter, file name. The decoder maps every
 * byte through one shared table, checks the prologue, then reads header, vector records, 3D
 * records, 2D points and objects in that order, since objects refer to the tables before them.
 * Readers return null on success or a text saying why the file is refused. Positions and
 * attributes are worked out from the filled block on request.
 */
#include "vector/CM93CellFile.h"

#include "core/FileUtilities.h"
#include "core/LittleEndian.h"
#include "vector/CM93Dictionary.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>
#include <system_error>

namespace fs = std::filesystem;

namespace {

std::array<std::uint8_t, 256> IdentityTable()
{
    std::array<std::uint8_t, 256> t{};
    for (int i = 0; i < 256; ++i) t[i] = static_cast<std::uint8_t>(i);
    return t;
}

// The table starts as the identity, so bytes pass unchanged until SetCM93ByteTable replaces it.
// Being a function's static it is built at first use, whatever the order of static initialisation.
// No lock guards it: do not replace it while a cell is being read.
std::array<std::uint8_t, 256>& ByteTable()
{
    static std::array<std::uint8_t, 256> table = IdentityTable();
    return table;
}

// One turn around the sphere in the units of the header's extents, added where an easting has to
// be unwrapped.
constexpr double FullCircle = 2.0 * std::numbers::pi * CM93SphereRadius;

}  // namespace

const std::array<std::uint8_t, 256>& CM93ByteTable() { return ByteTable(); }
void SetCM93ByteTable(const std::array<std::uint8_t, 256>& table) { ByteTable() = table; }

// Only upper-case letters are matched; anything else, Z included, gets the coarsest scale.
int CM93NativeScale(char letter)
{
    switch (letter) {
    case 'A': return 3000000;
    case 'B': return 1000000;
    case 'C': return 200000;
    case 'D': return 100000;
    case 'E': return 50000;
    case 'F': return 20000;
    case 'G': return 7500;
    default: return 20000000;
    }
}

// The side of a cell in thirds of a degree: 120 is 40 degrees, 3 is one degree and 1 is 20
// minutes. Scales of 50000 and larger share the default.
int CM93CellSize(int nativeScale)
{
    switch (nativeScale) {
    case 20000000: return 120;
    case 3000000: return 60;
    case 1000000: return 30;
    case 200000: return 12;
    case 100000: return 3;
    default: return 1;
    }
}

char CM93ScaleLetter(int scaleIndex)
{
    static constexpr char letters[] = "ZABCDEFG";
    return scaleIndex >= 0 && scaleIndex < 8 ? letters[scaleIndex] : ' ';
}

namespace {

// A whole number cut to 16 bits, as an integer conversion would wrap it.
std::uint16_t Cut16(double whole)
{
    double v = std::fmod(whole, 65536.0);
    // fmod keeps the sign of its argument, so -3 has to become 65533 before the cast.
    if (v < 0) v += 65536.0;
    return static_cast<std::uint16_t>(v);
}

}  // namespace

// Both parts are the cell's south-west corner in thirds of a degree, latitude counted from the
// south pole. At 48.5 N, 4.5 W and scale 200000 (size 12), 1066.5 rounds down to 1056 and 385.5 to
// 384, so the index is (384 + 30) x 10000 + 1056 = 4141056.
int GetCM93CellIndex(double lat, double lon, int nativeScale)
{
    const int dval = CM93CellSize(nativeScale);
    if (!std::isfinite(lat) || !std::isfinite(lon)) lat = lon = 0.0;
    // Adding 360 makes western longitudes positive, and 1080 thirds are a full turn: 10 E gives
    // 1110, brought back to 30.
    double l = (lon + 360.0) * 3.0;
    if (l >= 1080.0) l = std::fmod(l, 1080.0);
    const std::uint16_t lonPart = Cut16(dval * double(Cut16(std::floor(l / dval))));
    const std::uint16_t latPart = Cut16(dval * double(Cut16(std::floor((lat * 3.0 + 270.0 - 30.0) / dval))));
    return (latPart + 30) * 10000 + lonPart;
}

namespace {

// Integer division rounds down to blocks of 60 thirds, 20 degrees. Latitude blocks start at 30,
// hence the shift around the division: p 414 and q 1056 give 03901020.
std::string BlockFolder(int p, int q)
{
    char text[32];
    std::snprintf(text, sizeof text, "%04d%04d", ((p - 30) / 60) * 60 + 30, (q / 60) * 60);
    return text;
}

}  // namespace

fs::path CM93CellPath(const fs::path& prefix, int cellIndex, char letter, char key)
{
    const int p = cellIndex / 10000, q = cellIndex % 10000;
    char name[40];
    std::snprintf(name, sizeof name, "%04d%04d.%c", p, q, letter);
    // For ordinary latitudes p has three digits, so the key replaces a padding zero and no part of
    // the index is lost.
    name[0] = key;
    return prefix / BlockFolder(p, q) / std::string(1, letter) / name;
}

// The letter is tried as given, then in lower case. Folder and extension change together, and an
// empty path means neither file exists.
fs::path FindCM93CellFile(const fs::path& prefix, int cellIndex, char letter, char key)
{
    fs::path file = CM93CellPath(prefix, cellIndex, letter, key);
    if (FileExists(file)) return file;
    file = CM93CellPath(prefix, cellIndex, static_cast<char>(std::tolower(static_cast<unsigned char>(letter))), key);
    if (FileExists(file)) return file;
    return {};
}

bool IsCM93CellPresent(const fs::path& prefix, double lat, double lon, int scaleIndex)
{
    const bool known = scaleIndex >= 0 && scaleIndex < 8;
    const char letter = CM93ScaleLetter(scaleIndex);
    const int dval = known ? CM93CellSize(CM93NativeScale(letter)) : 120;
    const int c = GetCM93CellIndex(lat, lon, known ? CM93NativeScale(letter) : 20000000);
    int p = c / 10000, q = c % 10000;
    // Latitude parts are multiples of the cell size only once the 30 is taken off: 414 is 30 + 32
    // x 12. The rounding therefore works on p - 30 and puts the 30 back.
    p = (p - 30) - (p - 30) % dval + 30;
    q = q - q % dval;

    const char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(letter)));
    fs::path folder = prefix / BlockFolder(p, q) / std::string(1, letter);
    if (!IsDirectory(folder)) folder = prefix / BlockFolder(p, q) / std::string(1, lower);
    if (!IsDirectory(folder)) return false;
    for (const char ext : {letter, lower}) {
        char pattern[40];
        // The question mark matches any key character. Unlike FindCM93CellFile, this tries both
        // cases of the extension whichever folder was found.
        std::snprintf(pattern, sizeof pattern, "?%03d%04d.%c", p, q, ext);
        std::vector<std::wstring> names;
        ListFiles(folder / pattern, names);
        if (!names.empty()) return true;
    }
    return false;
}

// Rates and origins keep their old values; ReadCM93CellBytes sets them anew for each cell.
void CM93CellBlock::Clear()
{
    vectors.clear();
    vector_points.clear();
    records3d.clear();
    points3d.clear();
    points2d.clear();
    edge_refs.clear();
    objects.clear();
    attributes.clear();
    vector_record_count = object_count = point3d_record_count = point2d_count = 0;
}

// Scales the cell's 16-bit coordinates to eastings and northings, takes off the offsets, which are
// in the same units, and inverts the spherical Mercator projection. Since x_origin is made
// non-negative, a cell in western longitudes gives values above 180: 10 W comes out as 350.
void CM93CellBlock::ToLatLon(double x, double y, double xOffset, double yOffset, double& lat, double& lon) const
{
    // The step through long long makes negative values wrap, -1 to 65535; a direct cast from
    // double would be undefined for them.
    const auto ux = static_cast<std::uint16_t>(static_cast<long long>(x));
    const auto uy = static_cast<std::uint16_t>(static_cast<long long>(y));
    const double easting = ux * x_rate + x_origin - xOffset;
    const double northing = uy * y_rate + y_origin - yOffset;
    lon = easting / (CM93SphereRadius * std::numbers::pi / 180.0);
    lat = (2.0 * std::atan(std::exp(northing / CM93SphereRadius)) - std::numbers::pi / 2.0) / 0.017453292519943295;
}

// Comparing by subtraction cannot overflow as adding start and length could. The span points into
// the block's attributes, so it is valid only until they change.
std::span<const std::uint8_t> CM93CellBlock::AttributeBytes(const CM93ObjectRecord& record) const
{
    if (record.attributes > attributes.size() || attributes.size() - record.attributes < record.attribute_length)
        return {};
    return std::span<const std::uint8_t>(attributes).subspan(record.attributes, record.attribute_length);
}

namespace {

// Why a file is refused, for the log.
constexpr const char* kSize = "its size is not the sum of its prologue's lengths";
constexpr const char* kCut = "it ends inside its tables";
constexpr const char* kTotals = "its tables run past its header's totals";
constexpr const char* kEdgeBeyond = "an edge reference points beyond its vector records";
constexpr const char* kRelatedBeyond = "a related object points beyond its object records";
constexpr const char* kPointBeyond = "an object points beyond its point tables";
constexpr const char* kShortRecord = "an object record is shorter than its parts";
constexpr const char* kNoExtent = "its header's extent is not a number";

struct Header {
    double eastMin = 0, northMin = 0, eastMax = 0, northMax = 0;
    std::uint16_t vectorRecords = 0;
    std::int32_t vectorPoints = 0;
    std::int32_t edgeRefs1 = 0, edgeRefs2 = 0;
    std::uint16_t records3d = 0;
    std::int32_t points3d = 0;
    std::uint16_t points2d = 0;
    std::uint16_t objects = 0;
    std::int32_t relatedRefs = 0;
    std::int32_t attributeBytes = 0;
};

// Unused fields must still be read, at their exact widths, because each Get moves the position for
// the next one.
Header ReadHeader(std::span<const std::uint8_t> bytes)
{
    LittleEndianReader in(bytes);
    Header h;
    double unused = 0;
    for (int i = 0; i < 4; ++i) in.Get(unused);
    in.Get(h.eastMin);
    in.Get(h.northMin);
    in.Get(h.eastMax);
    in.Get(h.northMax);
    in.Get(h.vectorRecords);
    in.Get(h.vectorPoints);
    in.Get(h.edgeRefs1);
    in.Get(h.edgeRefs2);
    in.Get(h.records3d);
    in.Get(h.points3d);
    std::int32_t skip32 = 0;
    std::uint16_t skip16 = 0;
    in.Get(skip32);
    in.Get(h.points2d);
    in.Get(skip16);
    in.Get(skip16);
    in.Get(h.objects);
    in.Get(skip32);
    in.Get(skip32);
    for (int i = 0; i < 3; ++i) in.Get(skip16);
    in.Get(h.relatedRefs);
    in.Get(skip32);
    in.Get(skip16);
    in.Get(h.attributeBytes);
    return h;
}

// A header total against what the rest of the file can hold at `bytesEach`.
bool Fits(long long count, std::size_t bytesEach, std::size_t remaining)
{
    // Dividing the remaining bytes avoids the overflow a product could have. With 3999 bytes left,
    // 1000 points of 4 bytes do not fit, as 3999 / 4 is 999.
    return count >= 0 && static_cast<unsigned long long>(count) <= remaining / bytesEach;
}

// Each record is a point count followed by its points. All points go into one flat list, where a
// record owns n_points entries from first on. totalPoints is a ceiling: more is refused, fewer is
// accepted.
const char* ReadGeometryRecords(LittleEndianReader& in, int count, long long totalPoints, std::size_t pointBytes,
                         std::vector<CM93GeomDescriptor>& records, auto& points)
{
    if (!Fits(count, 2, in.Remaining()) || !Fits(totalPoints, pointBytes, in.Remaining())) return kCut;
    records.resize(count);
    points.reserve(static_cast<std::size_t>(totalPoints));
    for (int i = 0; i < count; ++i) {
        CM93GeomDescriptor& d = records[i];
        d.index = i;
        in.Get(d.n_points);
        d.first = points.size();
        if (!in.Ok()) return kCut;
        if (static_cast<long long>(points.size()) + d.n_points > totalPoints) return kTotals;
        for (int k = 0; k < d.n_points; ++k) {
            auto& p = points.emplace_back();
            in.Get(p.x);
            in.Get(p.y);
            // Only 3D points have a third coordinate, which is why the callers pass 4 or 6 as
            // pointBytes.
            if constexpr (requires { p.z; }) in.Get(p.z);
        }
        if (!in.Ok()) return kCut;
    }
    return nullptr;
}

// The low four bits of geotype choose the geometry; the bits 0x10, 0x20 and 0x80 tell which
// further parts follow, in that order. used counts the bytes of the parts so far, and relatedLeft
// is one budget shared by the cell's objects.
const char* ReadObject(LittleEndianReader& in, CM93CellBlock& block, long long edgeRefTotal, long long& relatedLeft,
                std::size_t attributeTotal, CM93ObjectRecord& obj)
{
    std::uint16_t length = 0;
    in.Get(obj.otype);
    in.Get(obj.geotype);
    in.Get(length);
    if (!in.Ok()) return kCut;
    long long used = 4;
    switch (obj.geotype & 0x0f) {
    case 1:
    case 8: {
        std::uint16_t index = 0;
        in.Get(index);
        used += 2;
        obj.n_elements = 1;
        obj.geometry = index;
        // Kind 1 indexes the single 2D points, kind 8 the 3D records.
        const std::size_t limit = (obj.geotype & 0x0f) == 1 ? block.points2d.size() : block.records3d.size();
        if (!in.Ok()) return kCut;
        if (index >= limit) return kPointBeyond;
        break;
    }
    case 2:
    case 4: {
        in.Get(obj.n_elements);
        used += 2 + 2LL * obj.n_elements;
        if (!in.Ok()) return kCut;
        if (static_cast<long long>(block.edge_refs.size()) + obj.n_elements > edgeRefTotal) return kTotals;
        // The object owns a run of edge_refs: geometry is where it starts and n_elements its
        // length.
        obj.geometry = block.edge_refs.size();
        for (int i = 0; i < obj.n_elements; ++i) {
            std::uint16_t ref = 0;
            in.Get(ref);
            // The low 13 bits number the vector record and the top three are flags: 0x6005 is
            // record 5 with flags 3.
            const int vector = ref & 0x1fff;
            if (!in.Ok()) return kCut;
            if (vector >= block.vector_record_count) return kEdgeBeyond;
            block.edge_refs.push_back({vector, static_cast<std::uint8_t>(ref >> 13)});
        }
        break;
    }
    default:
        break;
    }
    if (obj.geotype & 0x10) {
        std::uint8_t n = 0;
        in.Get(n);
        used += 1 + 2LL * n;
        relatedLeft -= n;
        if (!in.Ok()) return kCut;
        if (relatedLeft < 0) return kTotals;
        // Related objects are checked but not stored. The check uses the header's object count, so
        // a reference may point to an object that comes later.
        for (int i = 0; i < n; ++i) {
            std::uint16_t related = 0;
            in.Get(related);
            if (!in.Ok()) return kCut;
            if (related >= block.object_count) return kRelatedBeyond;
        }
    }
    if (obj.geotype & 0x20) {
        std::uint16_t unused = 0;
        in.Get(unused);
        // These two bytes are dropped, yet they must count, or the attribute length below would
        // come out two too long.
        used += 2;
    }
    if (obj.geotype & 0x80) {
        in.Get(obj.n_attributes);
        used += 1;
        if (!in.Ok()) return kCut;
        if (length < used) return kShortRecord;
        // The attributes take whatever the record's length leaves. A point object with geotype
        // 0x81 and length 20 uses 4 + 2 + 1 bytes, leaving 13.
        obj.attribute_length = static_cast<std::size_t>(length - used);
        obj.attributes = block.attributes.size();
        if (attributeTotal - block.attributes.size() < obj.attribute_length) return kTotals;
        const std::span<const std::uint8_t> bytes = in.Take(obj.attribute_length);
        if (!in.Ok()) return kCut;
        // The bytes are copied because the decoded buffer they come from ends with
        // ReadCM93CellBytes.
        block.attributes.insert(block.attributes.end(), bytes.begin(), bytes.end());
    } else if (length < used) {
        return kShortRecord;
    }
    return in.Ok() ? nullptr : kCut;
}

}  // namespace

// The block must be empty on entry: points, edge references and attributes are appended, and their
// totals are checked against the lists' full sizes. After a refusal it may be partly filled.
const char* ReadCM93CellBytes(std::span<const std::uint8_t> encoded, CM93CellBlock& block)
{
    const auto& table = CM93ByteTable();
    std::vector<std::uint8_t> bytes(encoded.size());
    for (std::size_t i = 0; i < encoded.size(); ++i) bytes[i] = table[encoded[i]];

    LittleEndianReader prologue(bytes);
    std::uint16_t len1 = 0;
    std::int32_t len2 = 0, len3 = 0;
    prologue.Get(len1);
    prologue.Get(len2);
    prologue.Get(len3);
    // The three lengths together cover the whole file, its ten prologue bytes included. They are
    // summed as long long so that large values cannot overflow.
    if (!prologue.Ok() || static_cast<long long>(len1) + len2 + len3 != static_cast<long long>(bytes.size()))
        return kSize;

    const std::span<const std::uint8_t> all(bytes);
    const Header h = ReadHeader(all.subspan(10));
    // Every object of the cell would land nowhere.
    for (const double v : {h.eastMin, h.northMin, h.eastMax, h.northMax})
        if (!std::isfinite(v)) return kNoExtent;
    double eastRange = h.eastMax - h.eastMin;
    // An extent across the 180-degree meridian has its east edge below its west edge: from 170 to
    // -170 degrees is -340, plus 360 gives 20.
    if (eastRange < 0) eastRange += FullCircle;
    // Dividing by 65535 puts coordinate 0 on one edge of the extent and 65535 on the other.
    block.x_rate = eastRange / 65535.0;
    block.y_rate = (h.northMax - h.northMin) / 65535.0;
    block.x_origin = h.eastMin < 0 ? h.eastMin + FullCircle : h.eastMin;
    block.y_origin = h.northMin;
    // ReadObject checks references against these counts, so they must be set before the objects
    // are read.
    block.vector_record_count = h.vectorRecords;
    block.point3d_record_count = h.records3d;
    block.point2d_count = h.points2d;
    block.object_count = h.objects;

    // The tables start after the 10-byte prologue and 128 bytes of header. The minimum keeps
    // subspan within bounds for a shorter file.
    LittleEndianReader in(all.subspan(std::min<std::size_t>(138, bytes.size())));
    // Every table is checked against the bytes left before it is sized.
    const long long edgeRefTotal = static_cast<long long>(h.edgeRefs1) + h.edgeRefs2;
    // The divisors are the least each item can take; an object has at least its four leading
    // bytes.
    if (!Fits(edgeRefTotal, 2, in.Remaining()) || !Fits(h.attributeBytes, 1, in.Remaining()) ||
        !Fits(h.objects, 4, in.Remaining()) || !Fits(h.relatedRefs, 2, in.Remaining()))
        return kCut;

    if (const char* problem =
            ReadGeometryRecords(in, h.vectorRecords, h.vectorPoints, 4, block.vectors, block.vector_points))
        return problem;
    if (const char* problem = ReadGeometryRecords(in, h.records3d, h.points3d, 6, block.records3d, block.points3d))
        return problem;
    if (!Fits(h.points2d, 4, in.Remaining())) return kCut;
    block.points2d.resize(h.points2d);
    for (CM93Point2& p : block.points2d) {
        in.Get(p.x);
        in.Get(p.y);
    }
    if (!in.Ok()) return kCut;

    block.edge_refs.reserve(static_cast<std::size_t>(edgeRefTotal));
    block.attributes.reserve(static_cast<std::size_t>(h.attributeBytes));
    block.objects.resize(h.objects);
    long long relatedLeft = h.relatedRefs;
    for (CM93ObjectRecord& obj : block.objects)
        if (const char* problem =
                ReadObject(in, block, edgeRefTotal, relatedLeft, static_cast<std::size_t>(h.attributeBytes), obj))
            return problem;
    return nullptr;
}

const char* ReadCM93CellFile(const fs::path& path, CM93CellBlock& block)
{
    std::vector<std::uint8_t> bytes;
    if (!ReadFileBytes(path, bytes)) return "it cannot be read";
    return ReadCM93CellBytes(bytes, block);
}

// Reads one index byte, then a value whose size follows from the dictionary's type for that index.
// A value cut off by the end is returned with what is left and complete set to false; the call
// after it returns false.
bool CM93AttrCursor::Next(CM93Attribute& attr)
{
    if (pos_ >= bytes_.size()) return false;
    attr = CM93Attribute{};
    attr.index = bytes_[pos_++];
    // An index the dictionary does not cover gets type '?' and an empty value, so the next call
    // goes on at the very next byte.
    attr.type = attr.index <= dict_.max_attr_index && attr.index < static_cast<int>(dict_.attr_types.size())
                    ? dict_.AttrType(attr.index)
                    : '?';
    const std::size_t left = bytes_.size() - pos_;
    std::size_t size = 0;
    // Returns the size up to and including the zero byte, 3 for AB and its zero. Without a zero it
    // returns left + 1, a size that cannot fit and so marks the value incomplete.
    auto textEnd = [&](std::size_t from) {
        std::size_t i = from;
        while (i < left && bytes_[pos_ + i] != 0) ++i;
        return i < left ? i + 1 : left + 1;  // past the zero byte
    };
    switch (attr.type) {
    case 'B': size = 1; break;
    case 'G':
    case 'R': size = 4; break;
    case 'W': size = 2; break;
    case 'S': size = textEnd(0); break;
    // Type C has three bytes ahead of its text, which may themselves be zero, so the search starts
    // after them.
    case 'C': size = left < 3 ? left + 1 : textEnd(3); break;
    case 'L': size = left == 0 ? 1 : 1 + bytes_[pos_]; break;
    default: size = 0; break;
    }
    if (size > left) {
        attr.complete = false;
        size = left;
    }
    // The value keeps its terminating zero, or the count byte of type L, and is a view into the
    // cursor's bytes, not a copy.
    attr.value = bytes_.subspan(pos_, size);
    pos_ += size;
    return true;
}
