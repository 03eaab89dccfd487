/*
 * Appends text lines and little-endian binary values to one growing string, which tests then hand
 * to the reader or write to disk. Calls chain, and their order is the order in the file: Header
 * first, then each Feature followed directly by its blob and references, then the tables. Nothing
 * checks that order, so a test can also build odd files.
 */
#pragma once
// Builds SENC records and files byte by byte for the vector tests.
#include "core/LittleEndian.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

class SencTestWriter {
public:
    std::string bytes;

    SencTestWriter& Line(const std::string& text)
    {
        bytes += text + "\n";
        return *this;
    }
    // The width of T decides how many bytes are written, so callers name the type wherever a
    // literal would deduce another one.
    template <class T>
    SencTestWriter& Put(T value)
    {
        std::uint8_t b[sizeof(T)];
        LittleEndianWriter(b).Put(value);
        bytes.append(reinterpret_cast<const char*>(b), sizeof b);
        return *this;
    }
    SencTestWriter& Header(int version = 123)
    {
        return Line("SENC Version= " + std::to_string(version));
    }
    // "OGRFeature", HDRLEN and the header block: attribute lines, then the geometry line.
    SencTestWriter& Feature(const std::string& acronym, long number, int prim,
                            const std::vector<std::string>& attributes, const std::string& geometry,
                            double refLat = 50.0, double refLon = -4.0)
    {
        // Built before anything is appended because HDRLEN precedes the block and must give its
        // exact size. For a point at the default position the two lines take 15 and 14 bytes,
        // hence HDRLEN=29.
        std::string block = "  PRIM (I) = " + std::to_string(prim) + "\n";
        for (const auto& a : attributes) block += "  " + a + "\n";
        // Longer text is cut and would lose its newline, so geometry names must stay short. %g
        // also rounds the reference position to six significant digits.
        char line[128];
        std::snprintf(line, sizeof line, "  %s %g %g\n", geometry.c_str(), refLat, refLon);
        block += line;
        Line("OGRFeature(" + acronym + "):" + std::to_string(number));
        Line("HDRLEN=" + std::to_string(block.size()));
        bytes += block;
        return *this;
    }
    SencTestWriter& PointBlob(float easting, float northing)
    {
        // 1 + 4 + 4 + 4 bytes; the closing newline is not counted.
        Line("  13");
        Put<std::uint8_t>(1).Put<std::uint32_t>(1).Put(easting).Put(northing);
        bytes += "\n";
        return *this;
    }
    // East, west, north, south after the vertices.
    SencTestWriter& LineBlob(const std::vector<std::pair<float, float>>& points, float east, float west, float north,
                             float south)
    {
        // 25 is 1 + 4 + 4 bytes ahead of the points plus four floats of limits after them; each
        // point adds 8, so an empty line still gives 25.
        Line("  " + std::to_string(25 + 8 * points.size()));
        Put<std::uint8_t>(1).Put<std::uint32_t>(2).Put<std::int32_t>(std::int32_t(points.size()));
        for (auto [x, y] : points) Put(x).Put(y);
        Put(east).Put(west).Put(north).Put(south);
        bytes += "\n";
        return *this;
    }
    // Two soundings with depths 4.5 and 7.25 (type 0x80000004).
    SencTestWriter& TwoSoundingsBlob()
    {
        // Each sounding takes three floats, 12 bytes, so two add 24 and the length is 49.
        Line("  " + std::to_string(25 + 24));
        Put<std::uint8_t>(1).Put<std::uint32_t>(0x80000004u).Put<std::int32_t>(2);
        Put(10.0f).Put(20.0f).Put(4.5f).Put(-10.0f).Put(-20.0f).Put(7.25f);
        Put(-3.99f).Put(-4.01f).Put(50.01f).Put(49.99f);
        bytes += "\n";
        return *this;
    }
    // The payload of a tessellation record: one contour, one triangle list.
    static std::string SmallTessellation()
    {
        // The zero bytes need the explicit count, since a plain literal would end at the first of
        // them.
        std::string tess =
            "  POLYTESSGEOPROP -4 50 -3.9 50.1\nContours/nWKB 1 16\nContour nV 3\n" + std::string(16, '\0') + "\n";
        SencTestWriter primitive;
        primitive.Put<std::uint32_t>(4).Put<std::uint32_t>(3);
        for (int i = 0; i < 6; ++i) primitive.Put(float(i * 10));
        // West, east, south, north as doubles, unlike the float limits of the blobs.
        for (double v : {-4.0, -3.9, 50.0, 50.1}) primitive.Put(v);
        return tess + primitive.bytes + "POLYEND\n";
    }
    // The list length must be a multiple of three: the line counts whole triples, but every id is
    // written.
    SencTestWriter& References(const std::vector<std::int32_t>& triples)
    {
        Line("LSINDEXLIST " + std::to_string(triples.size() / 3));
        for (auto id : triples) Put(id);
        bytes += "\n";
        return *this;
    }
    SencTestWriter& EdgeTable(const std::vector<std::pair<std::int32_t, std::vector<double>>>& edges)
    {
        Line("VETableStart");
        for (const auto& [id, coords] : edges) {
            Put(id).Put<std::int32_t>(std::int32_t(coords.size() / 2));
            for (double v : coords) Put(v);
        }
        // Stands where the next id would be and ends the table, so no edge may use -1 as its id.
        Put<std::int32_t>(-1);
        bytes += "\nVETableEnd\n";
        return *this;
    }
    SencTestWriter& NodeTable(const std::vector<std::tuple<std::int32_t, double, double>>& nodes)
    {
        Line("VCTableStart");
        // Each node takes a fixed 4 + 8 + 8 bytes, so unlike an edge it needs no count.
        for (const auto& [id, e, n] : nodes) Put(id).Put(e).Put(n);
        Put<std::int32_t>(-1);
        bytes += "\nVCTableEnd\n";
        return *this;
    }
};
