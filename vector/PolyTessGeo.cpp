/*
 * Turns the payload of a stored area record back into triangle primitives, and writes such a
 * record again. The payload constructor reads text lines, then the raw-geometry block, then binary
 * primitives, in the order MakeRecord writes them, so the two must change together. Both
 * MakeRecord and ContourVertices work from the group in m_ppg_head and test it for null. How much
 * of the raw block counts is told by m_nwkb, not by the size of pgroup_geom.
 */
#include "vector/PolyTessGeo.h"

#include "core/AppendFormat.h"
#include "core/LittleEndian.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int MaxRecordLine = 1000;
constexpr std::uint32_t MaxPrimitiveVertices = 10000;
constexpr std::size_t PrimitiveBoxBytes = 4 * sizeof(double);

// A line of the payload: up to LF or CR (consumed), at most 1000 characters.
std::string ReadPayloadLine(LittleEndianReader& in)
{
    std::string line;
    while (in.Remaining() > 0 && line.size() < MaxRecordLine) {
        const char c = static_cast<char>(in.Take(1)[0]);
        if (c == '\n' || c == '\r') break;
        line += c;
    }
    return line;
}

template <class T>
void AppendLittleEndian(std::string& out, T value)
{
    std::uint8_t bytes[sizeof(T)];
    LittleEndianWriter writer(bytes);
    writer.Put(value);
    out.append(reinterpret_cast<const char*>(bytes), sizeof bytes);
}

}  // namespace

PolyTessGeo::PolyTessGeo(std::span<const std::uint8_t> payload, int /*featureIndex*/, int /*sencVersion*/)
{
    LittleEndianReader in(payload);
    // The line gives both minimums before both maximums, unlike the primitive boxes further down.
    // Values that do not parse leave the members at 0.
    std::sscanf(ReadPayloadLine(in).c_str(), "  POLYTESSGEOPROP %lf %lf %lf %lf", &xmin, &ymin, &xmax, &ymax);

    m_ppg_head = std::make_unique<TriangleGroup>();
    TriangleGroup& group = *m_ppg_head;
    group.projected = true;
    group.data_type = 1;

    int contours = 0, rawLength = 0;
    std::sscanf(ReadPayloadLine(in).c_str(), "Contours/nWKB %d %d", &contours, &rawLength);
    group.nContours = contours;

    const std::string contourLine = ReadPayloadLine(in);
    // The label "Contour nV" is 10 characters long, so the counts start right behind it: "Contour
    // nV 5 4" with two contours gives {5, 4}.
    if (contourLine.size() > 10) {
        const char* p = contourLine.c_str() + 10;
        while (*p && int(group.pn_vertex.size()) < contours) {
            while (*p == ' ' || *p == ',' || *p == '\n') ++p;
            if (!*p) break;
            char* end = nullptr;
            const long value = std::strtol(p, &end, 10);
            // strtol did not move, so without this skip the loop would stay on the same character
            // for ever.
            if (end == p) {  // not a number: skip the piece
                while (*p && *p != ' ' && *p != ',' && *p != '\n') ++p;
                continue;
            }
            // A zero is dropped and does not use up one of the expected contours.
            if (value != 0) group.pn_vertex.push_back(int(value));
            p = end;
        }
    }

    // The raw block and its LF; a length past the payload ends the record.
    bool intact = rawLength >= 0 && std::size_t(rawLength) + 1 <= in.Remaining();
    if (intact) {
        // The extra byte is the LF, which must be consumed here or the first primitive would be
        // read one byte off.
        const auto raw = in.Take(std::size_t(rawLength) + 1);
        group.pgroup_geom.assign(raw.begin(), raw.end());
    }

    // Vertices wait here until all primitives are read: growing the shared block moves it, which
    // would leave earlier vertex pointers dangling.
    std::vector<std::vector<float>> ownVertices;
    while (intact && in.Remaining() > 0) {
        if (in.Remaining() < 8) break;
        const auto head = in.Take(8);
        // The closing "POLYEND\n" is exactly 8 bytes, the size of a primitive's type and count, so
        // it arrives as one head.
        if (std::memcmp(head.data(), "POLY", 4) == 0) break;
        LittleEndianReader fields(head);
        std::uint32_t type = 0, n = 0;
        fields.Get(type);
        fields.Get(n);
        if (n > MaxPrimitiveVertices) break;
        // Each vertex is two floats, so 3 vertices need 24 + 32 = 56 bytes. A primitive cut short
        // is left out whole, and those read before it stay.
        if (in.Remaining() < std::size_t(n) * 8 + PrimitiveBoxBytes) break;
        std::vector<float> vertices(std::size_t(n) * 2);
        for (float& v : vertices) in.Get(v);
        TrianglePrimitive primitive;
        primitive.type = int(type);
        primitive.vertex_count = int(n);
        in.Get(primitive.minx);
        in.Get(primitive.maxx);
        in.Get(primitive.miny);
        in.Get(primitive.maxy);
        group.primitives.push_back(primitive);
        ownVertices.push_back(std::move(vertices));
        if (int(n) > m_nvertex_max) m_nvertex_max = int(n);
    }

    // One shared float block in list order.
    for (const auto& v : ownVertices) group.vertex_block.insert(group.vertex_block.end(), v.begin(), v.end());
    // Counted in floats, not vertices: after a primitive of 3 vertices the next one starts at 6.
    std::size_t at = 0;
    for (TrianglePrimitive& primitive : group.primitives) {
        primitive.vertices = group.vertex_block.data() + at;
        at += std::size_t(primitive.vertex_count) * 2;
    }
    group.single_buffer = true;
    group.single_buffer_size = int(group.vertex_block.size() * sizeof(float));
    group.data_type = 0;
    m_ncnt = contours;
    m_nwkb = rawLength;
    m_bOK = true;
}

std::vector<std::vector<double>> PolyTessGeo::ContourVertices() const
{
    std::vector<std::vector<double>> contours;
    const TriangleGroup* group = m_ppg_head.get();
    if (!group || m_nwkb <= 0) return contours;
    // A block that was read also holds its LF, which must not pass for geometry.
    const std::size_t bytes = std::min(group->pgroup_geom.size(), std::size_t(m_nwkb));
    LittleEndianReader in(std::span(group->pgroup_geom).first(bytes));
    const int count = std::clamp(group->nContours, 0, int(group->pn_vertex.size()));
    for (int k = 0; k < count; ++k) {
        const int n = group->pn_vertex[std::size_t(k)];
        // A contour of 5 vertices needs 40 bytes, so a 16-byte block from tessellation yields
        // none. The later contours lie behind this one, so the walk ends instead of skipping.
        if (n <= 0 || in.Remaining() < std::size_t(n) * 2 * sizeof(float)) break;
        std::vector<double>& xy = contours.emplace_back(std::size_t(n) * 2);
        for (double& v : xy) {
            float f = 0;
            in.Get(f);
            v = f;
        }
    }
    return contours;
}

std::string PolyTessGeo::MakeRecord(double refLat, double refLon) const
{
    // Both parts are built before the header line, because that line carries their total length.
    std::string partOne;
    AppendFormat(partOne, "  POLYTESSGEOPROP %f %f %f %f\n", xmin, ymin, xmax, ymax);
    AppendFormat(partOne, "Contours/nWKB %d %d\n", m_ncnt, m_nwkb);
    partOne += "Contour nV";
    const TriangleGroup* group = m_ppg_head.get();
    for (int i = 0; group && i < m_ncnt && i < int(group->pn_vertex.size()); ++i)
        AppendFormat(partOne, " %d", group->pn_vertex[std::size_t(i)]);
    partOne += '\n';
    // Exactly m_nwkb bytes, zero-filled or cut, so that the length written above holds. This also
    // drops an LF kept from reading, since one is added below.
    std::string raw(std::size_t(m_nwkb > 0 ? m_nwkb : 0), '\0');
    if (group)
        std::memcpy(raw.data(), group->pgroup_geom.data(), std::min(raw.size(), group->pgroup_geom.size()));
    partOne += raw;
    partOne += '\n';

    std::string partTwo;
    if (group) {
        for (const TrianglePrimitive& primitive : group->primitives) {
            AppendLittleEndian(partTwo, std::uint32_t(primitive.type));
            AppendLittleEndian(partTwo, std::uint32_t(primitive.vertex_count));
            for (int i = 0; i < primitive.vertex_count * 2; ++i) AppendLittleEndian(partTwo, primitive.vertices[i]);
            AppendLittleEndian(partTwo, primitive.minx);
            AppendLittleEndian(partTwo, primitive.maxx);
            AppendLittleEndian(partTwo, primitive.miny);
            AppendLittleEndian(partTwo, primitive.maxy);
        }
    }
    partTwo += "POLYEND\n";

    std::string record;
    // The length covers everything after this line, padded with zeros to 8 digits: 532 becomes
    // 00000532.
    AppendFormat(record, "  POLYTESSGEO  %08d %g %g\n", int(partOne.size() + partTwo.size()), refLat, refLon);
    return record + partOne + partTwo;
}
