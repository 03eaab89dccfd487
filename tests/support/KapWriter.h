#pragma once
// A small BSB/KAP writer for test fixtures: a text header, the byte 26, the
// bits per pixel, the run-length coded rows, the row-offset table and its
// offset in the last four bytes (all big-endian). GDAL's BSB driver reads
// what it writes.

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace kap {

struct Ref {
    int x = 0, y = 0;
    double lat = 0.0, lon = 0.0;
};

struct Colour {
    int r = 0, g = 0, b = 0;
};

// Colour indexes, row by row from the top.
struct Image {
    int width = 0, height = 0;
    std::vector<std::uint8_t> index;
    std::uint8_t& At(int x, int y) { return index[std::size_t(y) * width + x]; }
    std::uint8_t At(int x, int y) const { return index[std::size_t(y) * width + x]; }
};

inline Image MakeImage(int width, int height, std::uint8_t fill = 1)
{
    return {width, height, std::vector<std::uint8_t>(std::size_t(width) * height, fill)};
}

// The header lines of a chart; Text() joins them with CR LF.
struct Header {
    std::string name = "CORVANE TEST CHART";
    int width = 0, height = 0;
    int scale = 80000;
    std::string datum = "WGS 84";
    std::string projection = "MERCATOR";
    double projectionParameter = 48.5;
    std::vector<Colour> palette;  // indexes 1, 2, ...
    std::vector<Ref> refs;
    std::vector<Ref> ply;  // lat, lon only
    std::string dtm = "DTM/0.0,0.0";
    std::vector<std::string> extra;  // appended as they are

    std::string Text() const
    {
        char line[512];
        std::string out = "! Written by the Corvane tests\r\nVER/3.0\r\n";
        std::snprintf(line, sizeof line, "BSB/NA=%s,NU=1,RA=%d,%d,DU=254\r\n", name.c_str(), width, height);
        out += line;
        std::snprintf(line, sizeof line, "KNP/SC=%d,GD=%s,PR=%s,PP=%.6f,PI=UNKNOWN,SP=UNKNOWN,SK=0.0,TA=90.0\r\n", scale,
                      datum.c_str(), projection.c_str(), projectionParameter);
        out += line;
        out += "    UN=METERS,SD=MEAN LOWER LOW WATER,DX=1.0,DY=1.0\r\n";
        out += "CED/SE=1,RE=1,ED=11/05/1998\r\n";
        for (std::size_t i = 0; i < refs.size(); ++i) {
            std::snprintf(line, sizeof line, "REF/%zu,%d,%d,%.9f,%.9f\r\n", i + 1, refs[i].x, refs[i].y, refs[i].lat,
                          refs[i].lon);
            out += line;
        }
        for (std::size_t i = 0; i < ply.size(); ++i) {
            std::snprintf(line, sizeof line, "PLY/%zu,%.9f,%.9f\r\n", i + 1, ply[i].lat, ply[i].lon);
            out += line;
        }
        if (!dtm.empty()) out += dtm + "\r\n";
        for (std::size_t i = 0; i < palette.size(); ++i) {
            std::snprintf(line, sizeof line, "RGB/%zu,%d,%d,%d\r\n", i + 1, palette[i].r, palette[i].g, palette[i].b);
            out += line;
        }
        for (const std::string& e : extra) out += e + "\r\n";
        // GDAL looks at files of 1 KB and more only.
        while (out.size() < 1100) out += "! padding for the readers that want a kilobyte\r\n";
        return out;
    }
};

// A run of `length` pixels of one index, coded for `bits` index bits.
inline void PutRun(std::string& out, int index, std::uint64_t length, int bits)
{
    const std::uint64_t count = length - 1;
    const int firstBits = 7 - bits;
    int more = 0;  // continuation bytes
    while (count >> (firstBits + 7 * more) != 0) ++more;
    std::uint8_t first = std::uint8_t(index << firstBits) | std::uint8_t(count >> (7 * more));
    if (more > 0) first |= 0x80;
    out += char(first);
    for (int i = more - 1; i >= 0; --i) {
        std::uint8_t b = std::uint8_t((count >> (7 * i)) & 0x7F);
        if (i > 0) b |= 0x80;
        out += char(b);
    }
}

// The row number in 7-bit groups, most significant first.
inline void PutRowNumber(std::string& out, std::uint32_t number)
{
    int groups = 1;
    while (groups < 5 && (number >> (7 * groups)) != 0) ++groups;
    for (int i = groups - 1; i >= 0; --i) {
        std::uint8_t b = std::uint8_t((number >> (7 * i)) & 0x7F);
        if (i > 0) b |= 0x80;
        out += char(b);
    }
}

// One row: its number, its runs (longest runs of equal indexes), a zero byte.
inline std::string Row(const Image& image, int y, int bits, std::uint32_t number)
{
    std::string out;
    PutRowNumber(out, number);
    for (int x = 0; x < image.width;) {
        int end = x;
        while (end < image.width && image.At(end, y) == image.At(x, y)) ++end;
        PutRun(out, image.At(x, y), std::uint64_t(end - x), bits);
        x = end;
    }
    out += '\0';
    return out;
}

inline void PutBigEndian(std::string& out, std::uint32_t v)
{
    out += char(v >> 24);
    out += char(v >> 16);
    out += char(v >> 8);
    out += char(v);
}

// The whole file from rows already coded: header, byte 26, a zero byte, the
// bits per pixel, the rows, the row-offset table and its offset.
inline std::string FileFromRows(const std::string& header, const std::vector<std::string>& rows, int bits)
{
    std::string out = header;
    out += char(26);
    out += char(0);
    out += char(bits);
    std::vector<std::uint32_t> offsets;
    for (const std::string& row : rows) {
        offsets.push_back(std::uint32_t(out.size()));
        out += row;
    }
    const std::uint32_t table = std::uint32_t(out.size());
    for (std::uint32_t o : offsets) PutBigEndian(out, o);
    PutBigEndian(out, table);
    return out;
}

// The whole file of an image, its rows numbered from `firstRow`.
inline std::string File(const std::string& header, const Image& image, int bits, std::uint32_t firstRow = 1)
{
    std::vector<std::string> rows;
    for (int y = 0; y < image.height; ++y) rows.push_back(Row(image, y, bits, firstRow + std::uint32_t(y)));
    return FileFromRows(header, rows, bits);
}

// Every byte 9 higher, as .NO1 files store them.
inline std::string ShiftedNo1(std::string bytes)
{
    for (char& c : bytes) c = char(std::uint8_t(c) + 9);
    return bytes;
}

inline void Save(const std::filesystem::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

}  // namespace kap
