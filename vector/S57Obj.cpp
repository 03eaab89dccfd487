/*
 * Builds a chart object from a SENC record that mixes text lines with binary blobs. The
 * constructor takes the acronym from the first line, ReadHeader collects attributes up to the
 * geometry line, and ReadGeometry decodes what follows for a point, line or area. They share the
 * stream position, so each step has to consume exactly its own bytes or the next one starts in the
 * wrong place. A size that does not fit clears readComplete_. Attributes live in two parallel
 * lists, packed names and typed little-endian values, which the getters search and convert.
 */
#include "vector/S57Obj.h"

#include "core/LittleEndian.h"
#include "core/Projections.h"
#include "core/TextConversions.h"
#include "vector/SencStream.h"
#include "vector/TrapezoidGeo.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// The last field read is the float at offset 9, so 9 + 4 = 13 bytes are needed.
constexpr std::size_t PointBlobBytes = 13;
constexpr std::size_t ListBlobBytes = 25;  // order, type, count and the four box floats
// Three 32-bit ids: start node, edge, end node.
constexpr std::size_t EdgeReferenceBytes = 12;

// Returns a copy, so the next call may reuse the thread's buffer. An empty result means the end of
// the stream. ReadGeometry hands the length to Unread, so it has to equal the bytes taken.
std::string NextLine(SencStream& in)
{
    thread_local std::vector<char> buffer(SencLineBuffer + 1);
    const int taken = ReadSencLine(buffer.data(), SencLineMax, in);
    return std::string(buffer.data(), std::size_t(taken));
}

bool StartsWith(const std::string& line, const char* prefix)
{
    return line.compare(0, std::strlen(prefix), prefix) == 0;
}

std::string WithoutLineEnd(const std::string& line)
{
    return !line.empty() && line.back() == '\n' ? line.substr(0, line.size() - 1) : line;
}

// A field of a blob; the caller checked the blob's size.
template <class T>
T BlobField(std::span<const std::uint8_t> blob, std::size_t offset)
{
    // Fields lie at odd offsets such as 5 and 9, so they go through the reader and not through a
    // cast pointer.
    LittleEndianReader reader(blob.subspan(offset));
    T value{};
    reader.Get(value);
    return value;
}

}  // namespace

namespace {

// Stores the number as bytes in little-endian order. The type has to agree with the width, since
// the getters choose what to read by it: 0 means 4 bytes, 2 means 8.
template <class T>
std::unique_ptr<_S57attVal> NumericValue(T v, int32_t type)
{
    auto value = std::make_unique<_S57attVal>();
    value->valType = type;
    value->value.resize(sizeof v);
    LittleEndianWriter(value->value).Put(v);
    return value;
}

}  // namespace

std::unique_ptr<_S57attVal> _S57attVal::Integer(int32_t v)
{
    return NumericValue(v, 0);
}

std::unique_ptr<_S57attVal> _S57attVal::Real(double v)
{
    return NumericValue(v, 2);
}

std::unique_ptr<_S57attVal> _S57attVal::String(std::string_view utf8)
{
    auto value = std::make_unique<_S57attVal>();
    value->valType = 4;
    value->value.assign(utf8.begin(), utf8.end());
    // The closing zero is part of the stored value; an empty string is one zero byte.
    value->value.push_back(0);
    return value;
}

void S57Obj::Init()
{
    class_acronym.clear();
    geom_kind = 0;
    attr_acronyms.clear();
    attr_values.clear();
    attr_count = 0;
    class_code = -1;
    feature_index = 0;
    pos_x = pos_y = pos_z = 0.0;
    point_count = 0;
    line_points.clear();
    multi_points.clear();
    multi_lonlat.clear();
    tess.reset();
    trap_tess.reset();
    bbox = LatLonBox{};
    ref_lat = ref_lon = 0.0;
    bbox_valid = 0;
    cs_rules = nullptr;
    cs_rules_added = 0;
    label = nullptr;
    label_added = 0;
    std::fill(std::begin(label_rect), std::end(label_rect), 0);
    // Stays in force until TakeAttributeLine meets an integer SCAMIN attribute.
    scamin = 10000000;
    is_clone = 0;
    ref_count = 0;
    is_aton = 0;
    is_associable = 0;
    lsindex_count = 0;
    lsindex.clear();
    edge_max_points = 0;
    segments.clear();
    display_cat = 0;
    display_prio = 0;
    category_mutable = 0;
    scale_x = scale_y = 1.0;
    offset_x = offset_y = 0.0;
    chart_ctx = nullptr;
    reserved[0] = reserved[1] = 0;
    readComplete_ = true;
}

S57Obj::~S57Obj() = default;

// Attribute values are copied one by one, so changing a clone's value leaves the source alone. The
// tessellations, the label and ref_count are not carried over, so an area's clone has a null tess.
// The copied segments still point at the chart's own edges and connectors and must not outlive
// them.
std::unique_ptr<S57Obj> S57Obj::Clone() const
{
    auto copy = std::make_unique<S57Obj>();
    copy->class_acronym = class_acronym;
    copy->geom_kind = geom_kind;
    copy->attr_acronyms = attr_acronyms;
    for (const auto& v : attr_values) copy->attr_values.push_back(std::make_unique<_S57attVal>(*v));
    copy->attr_count = attr_count;
    copy->class_code = class_code;
    copy->feature_index = feature_index;
    copy->pos_x = pos_x, copy->pos_y = pos_y, copy->pos_z = pos_z;
    copy->point_count = point_count;
    copy->line_points = line_points;
    copy->multi_points = multi_points;
    copy->multi_lonlat = multi_lonlat;
    copy->bbox = bbox;
    copy->ref_lat = ref_lat, copy->ref_lon = ref_lon;
    copy->bbox_valid = bbox_valid;
    copy->cs_rules = cs_rules;
    copy->cs_rules_added = cs_rules_added;
    copy->scamin = scamin;
    copy->is_clone = 1;
    copy->is_aton = is_aton;
    copy->is_associable = is_associable;
    copy->lsindex_count = lsindex_count;
    copy->lsindex = lsindex;
    copy->edge_max_points = edge_max_points;
    copy->segments = segments;
    copy->display_cat = display_cat;
    copy->display_prio = display_prio;
    copy->category_mutable = category_mutable;
    copy->scale_x = scale_x, copy->scale_y = scale_y;
    copy->offset_x = offset_x, copy->offset_y = offset_y;
    copy->chart_ctx = chart_ctx;
    copy->readComplete_ = readComplete_;
    return copy;
}

// Names are packed six bytes each without separators, so the name of attribute 2 is bytes 12 to
// 17. A longer acronym is compared by its first six characters, a shorter one is not found, and of
// duplicates the first one stored wins.
int S57Obj::GetAttributeIndex(std::string_view acronym) const
{
    if (acronym.size() < 6) return -1;
    for (int32_t i = 0; i < attr_count; ++i)
        if (attr_acronyms.compare(std::size_t(i) * 6, 6, acronym.substr(0, 6)) == 0) return i;
    return -1;
}

std::wstring S57Obj::GetAttrValueAsString(std::string_view acronym) const
{
    const int index = GetAttributeIndex(acronym);
    if (index < 0) return L"";
    const _S57attVal& v = *attr_values[std::size_t(index)];
    LittleEndianReader reader(v.value);
    char text[64];
    switch (v.valType) {
    case 0: {
        int32_t i = 0;
        reader.Get(i);
        std::snprintf(text, sizeof text, "%d", i);
        return Utf8ToWide(text);
    }
    case 2: {
        double d = 0.0;
        reader.Get(d);
        // %g keeps six significant digits, so 12345.678 becomes "12345.7"; use GetAttrReal where
        // the full value matters.
        std::snprintf(text, sizeof text, "%g", d);
        return Utf8ToWide(text);
    }
    case 4: {
        const char* s = reinterpret_cast<const char*>(v.value.data());
        // strnlen stops at the stored zero and never runs past the value if that zero is absent.
        return Utf8ToWide(std::string_view(s, strnlen(s, v.value.size())));
    }
    default:
        return L"Unknown attribute type";
    }
}

// Accepts an integer attribute too and widens it. On false, for a missing name, a string or a
// value with too few bytes, the caller's variable is unchanged.
bool S57Obj::GetAttrReal(std::string_view acronym, double& value) const
{
    const int index = GetAttributeIndex(acronym);
    if (index < 0) return false;
    const _S57attVal& v = *attr_values[std::size_t(index)];
    LittleEndianReader reader(v.value);
    if (v.valType == 2 && v.value.size() >= sizeof(double)) return reader.Get(value), true;
    int32_t i = 0;
    if (v.valType == 0 && v.value.size() >= sizeof i) return reader.Get(i), value = i, true;
    return false;
}

bool S57Obj::GetAttrInt(std::string_view acronym, int32_t& value) const
{
    const int index = GetAttributeIndex(acronym);
    if (index < 0) return false;
    const _S57attVal& v = *attr_values[std::size_t(index)];
    LittleEndianReader reader(v.value);
    if (v.valType == 0 && v.value.size() >= sizeof value) return reader.Get(value), true;
    double d = 0.0;
    // A real is cut toward zero, so 7.9 gives 7 and -7.9 gives -7. The range is tested first
    // because casting a double that does not fit is undefined behaviour; NaN fails both
    // comparisons and is refused as well.
    if (v.valType == 2 && v.value.size() >= sizeof d && (reader.Get(d), d > -2147483648.0 && d < 2147483648.0))
        return value = int32_t(d), true;
    return false;
}

// nullopt means the attribute is absent, while an attribute with empty text gives an empty string.
// Numbers come back in the format of GetAttrValueAsString.
std::optional<std::string> S57Obj::GetAttrString(std::string_view acronym) const
{
    const int index = GetAttributeIndex(acronym);
    if (index < 0) return std::nullopt;
    const _S57attVal& v = *attr_values[std::size_t(index)];
    if (v.valType == 4) {
        const char* s = reinterpret_cast<const char*>(v.value.data());
        return std::string(s, strnlen(s, v.value.size()));
    }
    return WideToUtf8(GetAttrValueAsString(acronym));
}

// The one place where the parser adds attributes, which keeps names, values and attr_count in
// step. Names are cut or zero-padded to six bytes, because GetAttributeIndex finds them by
// position. A repeated name is added again, but lookups return the earlier one.
void S57Obj::AddAttribute(std::string_view name, std::unique_ptr<_S57attVal> value)
{
    std::string six(name.substr(0, 6));
    six.resize(6, '\0');
    attr_acronyms += six;
    attr_values.push_back(std::move(value));
    attr_count = int32_t(attr_values.size());
}

S57Obj::S57Obj(const char* firstLine, SencStream& in, int sencVersion)
{
    const std::string first = firstLine ? firstLine : "";
    // "OGRFeature(ABCDEF):123": the acronym at 11, the number from 19.
    if (!StartsWith(first, "OGRF") || first.size() < 17) return;
    class_acronym = first.substr(11, 6);
    const int number = first.size() > 19 ? std::atoi(first.c_str() + 19) : 0;

    std::string stopLine;
    int prim = 0;
    bool multipoint = false;
    ReadHeader(in, stopLine, prim, multipoint);
    if (!readComplete_) return;
    ReadGeometry(in, stopLine, prim, multipoint, sencVersion);
    if (prim >= 1) feature_index = number;
}

// Reads attribute lines until the geometry line, which it returns in stopLine. With an HDRLEN
// line, the attributes sit in a block of known size and the geometry line is the first line after
// it. Without one, the geometry line is recognised by its first six characters, so PRIM has to
// come before it: PRIM 2 sets the key "  LINE", which matches "  LINESTRING".
void S57Obj::ReadHeader(SencStream& in, std::string& stopLine, int& prim, bool& multipoint)
{
    std::string key;  // the geometry line's first six characters, once PRIM is known
    SencStream block;
    bool inBlock = false;
    for (;;) {
        if (inBlock && block.AtEnd()) {
            stopLine = NextLine(in);
            return;
        }
        const std::string line = NextLine(inBlock ? block : in);
        if (line.empty()) {  // end of the stream
            stopLine.clear();
            return;
        }
        if (!key.empty() && line.compare(0, 6, key) == 0) {
            stopLine = line;
            return;
        }
        // Multipoints have PRIM 1, whose key "  POIN" would not match this line, so it is tested
        // for separately.
        if (StartsWith(line, "  MULT")) {
            multipoint = true;
            stopLine = line;
            return;
        }
        if (StartsWith(line, "  PRIM") && line.size() > 13) {
            prim = std::atoi(line.c_str() + 13);
            key = prim == 1 ? "  POIN" : prim == 2 ? "  LINE" : prim == 3 ? "  POLY" : "";
        }
        if (StartsWith(line, "HDRLEN")) {
            const long long length = std::atoll(line.c_str() + std::strlen("HDRLEN="));
            // A block inside a block is refused. The sign is tested before the cast, as a negative
            // length would turn into a huge size.
            if (inBlock || length < 0 || std::size_t(length) > in.Remaining()) {
                readComplete_ = false;
                return;
            }
            block = SencStream(in.Take(std::size_t(length)));
            inBlock = true;
            continue;
        }
        TakeAttributeLine(line);
    }
}

// Relies on fixed columns: in "  SCAMIN (I) = 50000" the name starts at 2, the type letter is at
// 10 and the value begins at 15. Lines of another type or too short are dropped without an error.
void S57Obj::TakeAttributeLine(const std::string& line)
{
    const std::string text = WithoutLineEnd(line);
    if (text.size() < 11) return;
    for (const char* skipped : {"RCID", "LNAM", "PRIM", "SORDAT", "SORIND"})
        if (text.compare(2, std::strlen(skipped), skipped) == 0) return;

    const char type = text[10];
    if (type == 'S') {
        // A string is taken from column 15 and not by searching for '=', so text that contains '='
        // stays whole. Exactly 15 characters store an empty string.
        if (text.size() < 15) return;
        AddAttribute(text.substr(2, 6), _S57attVal::String(std::string_view(text).substr(15)));
        return;
    }
    if (type != 'I' && type != 'R') return;
    const std::size_t blank = text.find(' ', 2);
    // Without a blank, find gives npos and the cap of 19 characters applies; AddAttribute then
    // keeps six.
    const std::string name = text.substr(2, std::min<std::size_t>(blank - 2, 19));
    const std::size_t equals = text.find('=');
    if (equals == std::string::npos || equals + 2 > text.size()) return;
    const char* value = text.c_str() + equals + 2;
    if (type == 'I') {
        const int32_t v = std::atoi(value);
        if (name == "SCAMIN") scamin = v;
        AddAttribute(name, _S57attVal::Integer(v));
    } else {
        float f = 0.0f;
        // Read as a float and widened afterwards, so 0.1 is stored as about 0.1000000015. Text
        // that is not a number leaves 0.
        std::sscanf(value, "%f", &f);
        AddAttribute(name, _S57attVal::Real(double(f)));
    }
}

// Averages the box corners in projected metres, because Mercator northing is not linear in
// latitude and the mean of the degrees would be another point. The result is converted back so
// that pos_x, pos_y and ref_lat, ref_lon name the same place. The box must be set before the call.
void S57Obj::CentreFromBox(double refLat, double refLon)
{
    double eastNE = 0, northNE = 0, eastSW = 0, northSW = 0;
    LatLonToSimpleMercator(bbox.maxLat, bbox.maxLon, refLat, refLon, eastNE, northNE);
    LatLonToSimpleMercator(bbox.minLat, bbox.minLon, refLat, refLon, eastSW, northSW);
    pos_x = (eastNE + eastSW) / 2.0;
    pos_y = (northNE + northSW) / 2.0;
    SimpleMercatorToLatLon(pos_x, pos_y, refLat, refLon, ref_lat, ref_lon);
}

void S57Obj::ReadEdgeReferences(SencStream& in, bool afterBlob)
{
    // A line's blob ends with an LF of its own; a tessellation record ends
    // with its "POLYEND" line, directly followed by the list.
    if (afterBlob) NextLine(in);
    const std::string countLine = NextLine(in);
    int count = 0;
    // Dividing the bytes left avoids the overflow that count * 12 could cause. A count of 4 needs
    // 48 bytes and yields 12 ids; 0 is valid and gives an empty list.
    if (std::sscanf(countLine.c_str(), "%*s %d", &count) != 1 || count < 0 ||
        std::size_t(count) > in.Remaining() / EdgeReferenceBytes) {
        readComplete_ = false;
        return;
    }
    LittleEndianReader references(in.Take(std::size_t(count) * EdgeReferenceBytes));
    lsindex.resize(std::size_t(count) * 3);
    for (int32_t& id : lsindex) references.Get(id);
    lsindex_count = count;
    edge_max_points = 0;
    NextLine(in);  // the LF after the references
}

// The geometry line holds the reference position that the blob's metres are relative to; the line
// after it holds the blob length from its third character on. A false return makes ReadGeometry
// clear readComplete_.
bool S57Obj::ReadPointBlob(SencStream& in, const std::string& stopLine, bool multipoint)
{
    float refLat = 0.0f, refLon = 0.0f;
    std::sscanf(stopLine.c_str(), "%*s %f %f", &refLat, &refLon);
    const std::string lengthLine = NextLine(in);
    const long long length = lengthLine.size() > 2 ? std::atoll(lengthLine.c_str() + 2) : -1;
    const std::size_t least = multipoint ? ListBlobBytes : PointBlobBytes;
    if (length < 0 || std::size_t(length) < least || std::size_t(length) > in.Remaining()) return false;
    const auto blob = in.Take(std::size_t(length));

    if (multipoint) {
        const int32_t n = BlobField<int32_t>(blob, 5);
        // Three points need 25 + 3 * 12 = 61 bytes, and (61 - 25) / 12 gives 3 again. Without this
        // test the loop could read past the blob.
        if (n < 0 || (blob.size() - ListBlobBytes) / 12 < std::size_t(n)) return false;
        point_count = n;
        multi_points.resize(std::size_t(n) * 3);
        multi_lonlat.resize(std::size_t(n) * 2);
        for (std::size_t i = 0; i < std::size_t(n); ++i) {
            for (std::size_t k = 0; k < 3; ++k)
                multi_points[i * 3 + k] = BlobField<float>(blob, 9 + i * 12 + k * 4);
            double lat = 0, lon = 0;
            SimpleMercatorToLatLon(multi_points[i * 3], multi_points[i * 3 + 1], refLat, refLon, lat, lon);
            // Longitude goes first here, although the conversion returns latitude first.
            multi_lonlat[i * 2] = lon;
            multi_lonlat[i * 2 + 1] = lat;
        }
        // The box follows the points, at 9 + 36 = 45 for three of them, stored as east, west,
        // north, south. Set takes south, west, north, east, hence the offsets 12, 4, 8, 0.
        const std::size_t box = 9 + std::size_t(n) * 12;
        bbox.Set(BlobField<float>(blob, box + 12), BlobField<float>(blob, box + 4), BlobField<float>(blob, box + 8),
                 BlobField<float>(blob, box));
        bbox_valid = 1;
        return true;
    }
    point_count = 1;
    pos_x = BlobField<float>(blob, 5);
    pos_y = BlobField<float>(blob, 9);
    SimpleMercatorToLatLon(pos_x, pos_y, refLat, refLon, ref_lat, ref_lon);
    // The blob of a single point has no box, so one reaching a quarter degree each way is made up
    // and bbox_valid stays 0 to tell it from a box that was read.
    bbox.Set(ref_lat - 0.25, ref_lon - 0.25, ref_lat + 0.25, ref_lon + 0.25);
    bbox_valid = 0;
    return true;
}

// Laid out like the multipoint blob, but with 8 bytes per point: x and y without a depth. The edge
// references follow the blob directly, so they have to be read here for the stream to end up at
// the next record.
bool S57Obj::ReadLineBlob(SencStream& in, const std::string& stopLine)
{
    float refLat = 0.0f, refLon = 0.0f;
    std::sscanf(stopLine.c_str(), "%*s %f %f", &refLat, &refLon);
    const std::string lengthLine = NextLine(in);
    const long long length = lengthLine.size() > 2 ? std::atoll(lengthLine.c_str() + 2) : -1;
    if (length < 0 || std::size_t(length) < ListBlobBytes || std::size_t(length) > in.Remaining()) return false;
    const auto blob = in.Take(std::size_t(length));
    const int32_t n = BlobField<int32_t>(blob, 5);
    if (n < 0 || (blob.size() - ListBlobBytes) / 8 < std::size_t(n)) return false;
    point_count = n;
    line_points.resize(std::size_t(n) * 2);
    for (std::size_t i = 0; i < line_points.size(); ++i) line_points[i] = BlobField<float>(blob, 9 + i * 4);
    const std::size_t box = 9 + std::size_t(n) * 8;
    // east, west, north, south
    bbox.Set(BlobField<float>(blob, box + 12), BlobField<float>(blob, box + 4), BlobField<float>(blob, box + 8),
             BlobField<float>(blob, box));
    bbox_valid = 1;
    CentreFromBox(refLat, refLon);
    ReadEdgeReferences(in, true);
    return readComplete_;
}

void S57Obj::ReadGeometry(SencStream& in, const std::string& stopLine, int prim, bool multipoint, int sencVersion)
{
    switch (prim) {
    case 1:
        geom_kind = 0;
        if (!ReadPointBlob(in, stopLine, multipoint)) readComplete_ = false;
        break;
    case 2:
        geom_kind = 1;
        // A line object whose geometry line is something else keeps no points and still counts as
        // completely read.
        if (StartsWith(stopLine, "  LINESTRING") && !ReadLineBlob(in, stopLine)) readComplete_ = false;
        break;
    case 3: {
        geom_kind = 2;
        if (class_acronym == "DEPARE" || class_acronym == "DRGARE") is_associable = 1;
        const std::string line = NextLine(in);
        if (!StartsWith(line, "  POLYTESSGEO")) {
            // An area may come without a tessellation; the line then belongs to whatever follows
            // and is put back for the next read.
            in.Unread(line.size());
            break;
        }
        int length = -1;
        float refLat = 0.0f, refLon = 0.0f;
        // Only the length is required; a missing reference position stays 0, 0.
        if (std::sscanf(line.c_str(), " %*s %d %f %f", &length, &refLat, &refLon) < 1 || length < 0) {
            readComplete_ = false;
            break;
        }
        // No upper limit: a real cell's large land area tessellates to
        // more than 400 kB; the length is checked against the bytes left.
        if (std::size_t(length) > in.Remaining()) {
            readComplete_ = false;
            break;
        }
        tess = std::make_unique<PolyTessGeo>(in.Take(std::size_t(length)), feature_index, sencVersion);
        // The box comes from the tessellation and has to be set before CentreFromBox uses it.
        bbox.Set(tess->ymin, tess->xmin, tess->ymax, tess->xmax);
        bbox_valid = 1;
        CentreFromBox(refLat, refLon);
        ReadEdgeReferences(in, false);
        break;
    }
    default:
        break;
    }
}
