// Coastline-cell and chart-list seeds: cells of the shipped coastline
// levels (land, lakes, open sea), and chart lists written by the program's
// writer with records like the chart tests', and tile images of the chart
// library.
#include "fuzz/seeds/Seeds.h"

#include "charts/ChartFileRecord.h"
#include "charts/CoastlineFile.h"
#include "charts/PlexaTileBitmap.h"
#include "core/LittleEndian.h"

#include <cstring>

namespace seeds {
namespace {

std::int32_t Int32At(const std::string& bytes, std::size_t at)
{
    // Valid counts and offsets are not negative, so -1 lets callers handle a read past the end and
    // a bad value with one test.
    if (at + 4 > bytes.size()) return -1;
    std::int32_t v = 0;
    LittleEndianReader(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()) + at, 4)).Get(v);
    return v;
}

// The bytes of cell (i, j) of a level file: its two ring lists.
std::string CellBytes(const std::string& file, int i, int j)
{
    // The directory after the header has 4 bytes per cell, 180 latitudes for each i, with j
    // starting at -90. Cell (1, 50) is entry 180 + 140 = 320, at 1280 bytes past the header.
    const std::int64_t offset = Int32At(file, std::size_t(CoastlineHeaderSize) + 4 * std::size_t(i * 180 + j + 90));
    if (offset < 0) return {};
    std::size_t at = std::size_t(offset);
    for (int list = 0; list < 2; ++list) {
        const std::int32_t rings = Int32At(file, at);
        if (rings < 0) return {};
        at += 4;
        for (std::int32_t r = 0; r < rings; ++r) {
            // A ring is 8 bytes, the second four being its point count, and then 16 bytes a point:
            // 3 points take 56 bytes. A count that leads past the end of the file makes the next
            // read return -1, which ends the walk.
            const std::int32_t points = Int32At(file, at + 4);
            if (points < 0) return {};
            at += 8 + 16 * std::size_t(points);
        }
    }
    // The last ring's points have not been checked against the file size, and substr would
    // silently shorten them. A cell with two empty lists is 8 bytes long, so open sea still
    // differs from a failure.
    return at <= file.size() ? file.substr(std::size_t(offset), at - std::size_t(offset)) : std::string();
}

}  // namespace

void AddChartSeeds(Corpus& corpus)
{
    // i counts degrees east from Greenwich, 0 to 359, and j is the latitude, negative in the
    // south: 355, 48 is 5 W 48 N.
    struct Cell {
        const char* name;
        int i, j;
    };
    const Cell cells[] = {
        {"brittany", 355, 48}, {"dover_strait", 1, 50}, {"great_lakes", 277, 43}, {"open_atlantic", 330, 30},
        {"antarctica", 10, -75}, {"dateline_fiji", 179, -17}, {"greenwich_london", 0, 51},
    };
    for (const char letter : {'c', 'l', 'i'}) {
        const std::string file = FileBytes(SourceDir() / "Data" / "Gshhs" / (std::string("poly-") + letter + "-1.dat"));
        if (file.size() < std::size_t(CoastlineFirstCellOffset)) continue;
        for (const Cell& c : cells) {
            const std::string cell = CellBytes(file, c.i, c.j);
            if (cell.empty() || cell.size() > kMaxSeedBytes) continue;
            // Cell i (2 bytes), j, the directory entry unchanged, the query
            // positions, the file's header, the cell.
            std::string input = {char(c.i & 0xFF), char(c.i >> 8), char(c.j + 90), 0, 0, 0, 0};
            // Seven bytes come before these: for cell 355, 48 they are 63 01 8A in hex, since 355
            // = 256 + 99 and 48 + 90 = 138, then four zeros. The header therefore starts at byte
            // 15 and the cell right after it.
            input += std::string("\x10\x20\x40\x60\x80\xA0\xC0\xE0", 8);
            input += file.substr(0, CoastlineHeaderSize) + cell;
            corpus.Add("coastline_cell", std::string(1, letter) + "_" + c.name, input);
        }
    }

    const std::filesystem::path dir = corpus.Scratch("charts");
    std::vector<ChartFileRecord> records(3);
    records[0].path = "/charts/Ålesund/NO5F1615.000";
    records[0].nativeScale = 22000;
    records[0].northLat = 3, records[0].southLat = 1, records[0].eastLon = 21, records[0].westLon = 10;
    records[0].skew = 1.5;
    // Points are latitude, then longitude, as the sides above show.
    records[0].outline = {{1, 10}, {2, 11}, {3, 10.5f}};
    // The copy keeps the scale, sides, skew and outline; only the path and the two polygon lists
    // differ.
    records[1] = records[0];
    records[1].path = "/charts/FR/FR501130.000";
    records[1].polygons = {{{1, 10}, {2, 11}, {3, 10.5f}}, {{1, 20}, {2, 20}, {2, 21}, {1, 21}}};
    // This triangle lies wholly inside the first polygon of the record.
    records[1].noCoverage = {{{1.5f, 10.2f}, {1.6f, 10.3f}, {1.7f, 10.2f}}};
    records[2].path = "/charts/NZ/NZ41400.000";
    // The chart crosses the 180th meridian: its west side, 178, is greater than its east side,
    // -178, and it is 4 degrees wide.
    records[2].northLat = -40, records[2].southLat = -42, records[2].eastLon = -178, records[2].westLon = 178;
    records[2].outline = {{-40, 178}, {-40, -178}, {-42, -178}, {-42, 178}};
    if (WriteChartListFile(dir / "DatabaseS57", records))
        corpus.Add("chart_database", "written_three", FileBytes(dir / "DatabaseS57"));
    std::vector<ChartFileRecord> none;
    if (WriteChartListFile(dir / "Empty", none)) corpus.Add("chart_database", "written_empty", FileBytes(dir / "Empty"));

    // Tile images: the record's sides, a DIB header, its table and its rows.
    for (int bits : {1, 4, 8, 24, 32}) {
        const int width = 5, height = 3;
        std::string tile;
        auto put = [&](const void* p, std::size_t n) { tile.append(static_cast<const char*>(p), n); };
        const std::uint16_t sides[2] = {width, height};
        put(sides, 4);
        // A negative height means rows from the top down, so the 8, 24 and 32 bit images are
        // top-down and those of 1 and 4 bits bottom-up.
        PlexaDibHeader h{40, width, bits % 8 == 0 ? -height : height, 1, std::uint16_t(bits), 0, 0, 0, 0, 0, 0};
        put(&h, sizeof h);
        if (bits <= 8)
            for (int i = 0; i < (1 << bits); ++i) {
                // The table is full, with 2, 16 or 256 entries, and the products wrap at 256:
                // entry 7 starts with 280 - 256 = 24.
                const std::uint8_t entry[4] = {std::uint8_t(i * 40), std::uint8_t(255 - i), std::uint8_t(i * 9), 0};
                put(entry, 4);
            }
        // The size uses the chart library's own stride, so any padding of the 5-pixel rows is
        // counted as the library counts it.
        for (std::int64_t i = 0; i < PlexaDibStride(bits, width) * height; ++i)
            tile.push_back(char(i * 37));
        corpus.Add("plexa_tile", std::to_string(bits) + "_bits", tile);
    }
}

}  // namespace seeds
