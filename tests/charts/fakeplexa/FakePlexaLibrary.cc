// A stand-in for the chart library: the same exports over synthetic charts
// described by small text files, one keyword line each:
//   scale N               native scale (default 50000)
//   mapname TEXT          MAPNAME (absent: none)
//   comment TEXT / scandate TEXT
//   nodatum               no datum: the chart does not open
//   georef LON LAT DX DY  lon = LON + x DX, lat = LAT - y DY (rows downward)
//   nogeoref              every pixel conversion fails
//   badcolumn X           the conversion fails for this pixel column
//   outline X Y X Y ...   outline points
//   tile L T W H BITS RRGGBB [DECODEDH]   a tile of one colour
// Built once with and once without PlxaCV_M.
#include "charts/PlexaRecords.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

// C linkage keeps the plain, unmangled names, and default visibility keeps them exported even in a
// build that hides symbols, so the functions can be looked up by name.
#define FAKE_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// Owns the two buffers in info once Decode has set them. It has no destructor, so FreeImage must
// run before a tile is dropped. Non-null pixels also serve as the "already decoded" mark.
struct Tile {
    PlexaTileInfo info{};
    int bits = 24;
    std::uint32_t rgb = 0;
    // Rows that Decode really produces; it may differ from info.height. "tile 0 0 100 50 24 FF0000
    // 40" reports a height of 50 but yields a 40-row bitmap.
    int decodedHeight = 0;
};

struct Chart {
    std::string path, mapName, comment, scanDate;
    // Separate flags, so that a bare "mapname" line gives an empty string while no such line gives
    // null.
    bool hasMapName = false, hasComment = false, hasScanDate = false;
    int scale = 50000;
    bool datum = true, georef = true;
    double lon0 = 0, lat0 = 0, dx = 1, dy = 1;
    std::vector<int> badColumns;
    std::vector<PlexaOutlinePoint> outline;
    std::vector<Tile> tiles;
};

// These counters cover the whole library rather than one chart, and nothing here resets them.
int OpenHandles = 0;
int Decoded = 0, Freed = 0;

// Fails on an unopenable file or an unknown keyword; blank lines are skipped. A repeated scale,
// text or georef line replaces the earlier one, while badcolumn, outline and tile lines add up.
// Tile indices follow file order.
bool Read(Chart& c, const char* path)
{
    std::ifstream in(path);
    if (!in)
        return false;
    c.path = path;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string key;
        words >> key;
        std::string rest;
        // Skipping the gap first lets a text value keep its inner spaces without a leading one.
        std::getline(words >> std::ws, rest);
        std::istringstream values(rest);
        if (key == "scale") values >> c.scale;
        else if (key == "mapname") { c.mapName = rest; c.hasMapName = true; }
        else if (key == "comment") { c.comment = rest; c.hasComment = true; }
        else if (key == "scandate") { c.scanDate = rest; c.hasScanDate = true; }
        else if (key == "nodatum") c.datum = false;
        else if (key == "nogeoref") c.georef = false;
        else if (key == "georef") values >> c.lon0 >> c.lat0 >> c.dx >> c.dy;
        else if (key == "badcolumn") { int x; values >> x; c.badColumns.push_back(x); }
        else if (key == "outline") {
            PlexaOutlinePoint p;
            while (values >> p.x >> p.y) c.outline.push_back(p);
        } else if (key == "tile") {
            Tile t;
            double l, top;
            std::string colour;
            values >> l >> top >> t.info.width >> t.info.height >> t.bits >> colour;
            // The last number is optional: when it is missing, the bitmap is as tall as the tile
            // claims. An explicit 0 is kept and gives an image without rows.
            if (!(values >> t.decodedHeight)) t.decodedHeight = t.info.height;
            t.info.t4 = l;
            t.info.t5 = top;
            t.info.t0 = t.info.t3 = 1;
            t.rgb = std::uint32_t(std::strtoul(colour.c_str(), nullptr, 16));
            c.tiles.push_back(t);
        } else if (!key.empty())
            return false;
    }
    return true;
}

// Does no null check, so each export tests the handle before calling this.
Chart* Of(PlexaChartHandle h) { return static_cast<Chart*>(h); }

// Harmless on a tile that was not decoded or is already freed: the nulled pointers keep Freed from
// counting twice and let PlxaCV_H decode the tile again.
void FreeImage(Tile& t)
{
    if (t.info.bitmapInfo || t.info.pixels)
        ++Freed;
    std::free(t.info.bitmapInfo);
    std::free(t.info.pixels);
    t.info.bitmapInfo = t.info.pixels = nullptr;
}

// One colour in every pixel: palette entry 1 (the others black) for 1, 4 and
// 8 bits, the colour itself for 24 and 32 (opaque).
bool Decode(Tile& t)
{
    const int w = t.info.width, h = t.decodedHeight, bits = t.bits;
    const int entries = bits <= 8 ? 1 << bits : 0;
    // Rows are padded to whole 32-bit words: 5 pixels at 24 bits are 120 bits, (120 + 31) / 32 = 4
    // words, so 16 bytes.
    const std::size_t stride = std::size_t((bits * w + 31) / 32 * 4);
    auto* header = static_cast<std::uint8_t*>(std::calloc(1, 40 + 4 * std::size_t(entries)));
    // At least one row is allocated even when h is 0, because PlxaCV_H takes null pixels to mean
    // "not decoded". The zero fill matters too, since the 1 and 4 bit cases only OR bits in.
    auto* pixels = static_cast<std::uint8_t*>(std::calloc(1, stride * std::size_t(h > 0 ? h : 1)));
    auto put32 = [&](int at, std::uint32_t v) { std::memcpy(header + at, &v, 4); };
    put32(0, 40);
    put32(4, std::uint32_t(w));
    put32(8, std::uint32_t(-h));  // top-down
    const std::uint16_t planes = 1, count = std::uint16_t(bits);
    std::memcpy(header + 12, &planes, 2);
    std::memcpy(header + 14, &count, 2);
    const std::uint8_t r = (t.rgb >> 16) & 0xFF, g = (t.rgb >> 8) & 0xFF, b = t.rgb & 0xFF;
    if (entries) {
        // Palette entries are 4 bytes after the 40-byte header, stored blue, green, red, so entry
        // 1 starts at 44.
        header[40 + 4] = b;
        header[40 + 5] = g;
        header[40 + 6] = r;
    }
    for (int y = 0; y < h; ++y) {
        std::uint8_t* row = pixels + stride * std::size_t(y);
        for (int x = 0; x < w; ++x) {
            switch (bits) {
            // The leftmost pixel is the highest bit: x = 10 sets 0x20 in byte 1. At 4 bits,
            // likewise, an even x takes the high half of the byte.
            case 1: row[x >> 3] |= std::uint8_t(0x80 >> (x & 7)); break;
            case 4: row[x >> 1] |= (x & 1) ? 0x01 : 0x10; break;
            case 8: row[x] = 1; break;
            case 24: row[3 * x] = b; row[3 * x + 1] = g; row[3 * x + 2] = r; break;
            case 32: row[4 * x] = b; row[4 * x + 1] = g; row[4 * x + 2] = r; row[4 * x + 3] = 255; break;
            }
        }
    }
    t.info.bitmapInfo = header;
    t.info.pixels = pixels;
    ++Decoded;
    return true;
}

} // namespace

// Returns null, and counts nothing, when the path is null or Read fails. A nodatum chart still
// gets a handle here; PlxaCV_D is what returns 0 for it.
FAKE_EXPORT PlexaChartHandle PlxaCV_A(const char* path)
{
    auto* c = new Chart;
    if (!path || !Read(*c, path)) {
        delete c;
        return nullptr;
    }
    ++OpenHandles;
    return c;
}

FAKE_EXPORT void PlxaCV_B(PlexaChartHandle h)
{
    if (!h)
        return;
    // Images the caller never released are freed here and count in Freed as well.
    for (Tile& t : Of(h)->tiles)
        FreeImage(t);
    delete Of(h);
    --OpenHandles;
}

// The strings point into the Chart, so they are valid only until PlxaCV_B.
FAKE_EXPORT std::int32_t PlxaCV_C(PlexaChartHandle h, PlexaChartInfo* info)
{
    if (!h || !info)
        return 0;
    const Chart& c = *Of(h);
    *info = PlexaChartInfo{};
    info->path = c.path.c_str();
    info->mapName = c.hasMapName ? c.mapName.c_str() : nullptr;
    info->comment = c.hasComment ? c.comment.c_str() : nullptr;
    info->scanDate = c.hasScanDate ? c.scanDate.c_str() : nullptr;
    info->origScale = c.scale;
    // Reflects nogeoref only; a chart with bad columns still reports a valid georeference.
    info->georefValid = c.georef;
    return 1;
}

FAKE_EXPORT std::int32_t PlxaCV_D(PlexaChartHandle h, PlexaDatumInfo* d)
{
    if (!h || !d || !Of(h)->datum)
        return 0;
    *d = PlexaDatumInfo{6378137.0, 298.257223563, 0, 0, 0, 0, 0, 0};
    return 1;
}

// -1 marks a null handle, so 0 can mean a chart without tiles.
FAKE_EXPORT std::int32_t PlxaCV_E(PlexaChartHandle h) { return h ? std::int32_t(Of(h)->tiles.size()) : -1; }

// Returns the full point count however many were copied: with 5 points and capacity 3, it copies 3
// and returns 5. A null buffer just asks for the count.
FAKE_EXPORT std::int32_t PlxaCV_F(PlexaChartHandle h, PlexaOutlinePoint* buffer, std::int32_t capacity)
{
    if (!h)
        return -1;
    const auto& o = Of(h)->outline;
    for (std::int32_t i = 0; buffer && i < capacity && i < std::int32_t(o.size()); ++i)
        buffer[i] = o[std::size_t(i)];
    return std::int32_t(o.size());
}

// Never decodes: the image pointers in the copy are null unless PlxaCV_H has already run for this
// tile.
FAKE_EXPORT std::int32_t PlxaCV_G(PlexaChartHandle h, std::int32_t i, PlexaTileInfo* info)
{
    if (!h || !info || i < 0 || i >= std::int32_t(Of(h)->tiles.size()))
        return 0;
    *info = Of(h)->tiles[std::size_t(i)].info;
    return 1;
}

// Decodes on first use and keeps the result, so repeated calls return the same pointers and leave
// Decoded unchanged until PlxaCV_J. The tile keeps ownership; the caller must not free them.
FAKE_EXPORT std::int32_t PlxaCV_H(PlexaChartHandle h, std::int32_t i, PlexaTileInfo* info)
{
    if (!h || !info || i < 0 || i >= std::int32_t(Of(h)->tiles.size()))
        return 0;
    Tile& t = Of(h)->tiles[std::size_t(i)];
    if (!t.info.pixels && !Decode(t))
        return 0;
    *info = t.info;
    return 1;
}

FAKE_EXPORT std::int32_t PlxaCV_I(PlexaChartHandle, PlexaTileInfo*) { return 0; }

// Invalidates the image pointers in every copy handed out for this tile. Returns 1 for a valid
// index even if nothing was decoded.
FAKE_EXPORT std::int32_t PlxaCV_J(PlexaChartHandle h, std::int32_t i)
{
    if (!h || i < 0 || i >= std::int32_t(Of(h)->tiles.size()))
        return 0;
    FreeImage(Of(h)->tiles[std::size_t(i)]);
    return 1;
}

FAKE_EXPORT std::int32_t PlxaCV_K(PlexaChartHandle) { return 0; }

// With "georef 10 50 0.1 0.2", pixel (5, 10) gives lon 10.5 and lat 48. On failure lon and lat
// stay untouched.
FAKE_EXPORT std::int32_t PlxaCV_L(PlexaChartHandle h, double x, double y, double* lon, double* lat)
{
    if (!h || !lon || !lat || !Of(h)->georef)
        return 0;
    const Chart& c = *Of(h);
    // Truncation makes a bad column cover its whole pixel: 10 rejects x from 10.0 up to, but not
    // including, 11.0.
    for (int bad : c.badColumns)
        if (int(x) == bad)
            return 0;
    *lon = c.lon0 + x * c.dx;
    *lat = c.lat0 - y * c.dy;
    return 1;
}

#ifndef FAKE_WITHOUT_M
// Always fails when present; defining FAKE_WITHOUT_M removes the symbol itself, so a lookup by
// name finds nothing.
FAKE_EXPORT std::int32_t PlxaCV_M(PlexaChartHandle, double, double, double*, double*) { return 0; }
#endif

FAKE_EXPORT std::int32_t PlxaCV_N(PlexaChartHandle, PlexaRefPoint*, std::int32_t) { return -1; }

// Returns 1 as soon as one line holds a colon, without parsing any keywords; an unreadable file
// gives 0.
FAKE_EXPORT std::int32_t PlxaCV_R(const char* path)
{
    std::ifstream in(path ? path : "");
    std::string line;
    while (std::getline(in, line))
        if (line.find(':') != std::string::npos)
            return 1;
    return 0;
}

// What the tests ask of the fake itself.
FAKE_EXPORT int FakePlexaOpenHandles() { return OpenHandles; }
FAKE_EXPORT int FakePlexaDecoded() { return Decoded; }
// Equals Decoded once every decoded image has been released, by PlxaCV_J or by closing its chart.
FAKE_EXPORT int FakePlexaFreed() { return Freed; }
