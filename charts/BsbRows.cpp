// The raster rows of a BSB/KAP chart: the row-offset table, the run-length
// coded rows and the cache of the rows read.
//
// A row is its number in 7-bit groups (bit 7 set on every byte but the
// last), then runs, then a zero byte. The first byte of a run holds, from
// the top: more count bytes follow, n bits of colour index, the top 7 - n
// bits of the count; each further byte adds 7 count bits. A run covers
// count + 1 pixels; pixels after the last run take colour 0.
#include "charts/Bsb.h"

#include "core/FileNames.h"

#include <algorithm>
#include <new>
#include <cstring>
#include <cwchar>
#include <emmintrin.h>

namespace {

constexpr int kTileColumns = 512;
// Rows kept as colour indexes, one byte a pixel: up to this width, and up
// to this many bytes a chart.
constexpr int kIndexedWidth = 1 << 16;
constexpr std::size_t kIndexBudget = std::size_t(1) << 28;
constexpr std::uint64_t kCountLimit = std::uint64_t(1) << 40;  // far past any width, far from overflow

// The run at pos: its colour index and its count; pos moves past it. False
// when the row ends inside the run.
bool ReadRun(const std::uint8_t* bytes, std::size_t size, std::size_t& pos, int bits, int& index,
             std::uint64_t& count)
{
    std::uint8_t b = bytes[pos++];
    index = (b & 0x7F) >> (7 - bits);
    count = b & ((1u << (7 - bits)) - 1);
    while (b & 0x80) {
        if (pos >= size) return false;
        b = bytes[pos++];
        count = std::min((count << 7) | (b & 0x7F), kCountLimit);
    }
    return true;
}

// A run's pixels, four at a time where the run is long enough (the last
// four overlapping the ones before), very long runs as a block.
inline void FillPixels(std::uint32_t* out, std::int64_t n, std::uint32_t colour)
{
    static_assert(sizeof(wchar_t) == sizeof(std::uint32_t));
    if (n < 4) {
        for (std::int64_t i = 0; i < n; ++i) out[i] = colour;
        return;
    }
    if (n >= 256) {
        std::wmemset(reinterpret_cast<wchar_t*>(out), wchar_t(colour), std::size_t(n));
        return;
    }
    const __m128i four = _mm_set1_epi32(int(colour));
    for (std::int64_t i = 0; i + 4 <= n; i += 4) _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), four);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + n - 4), four);
}

// The row number at the start of a row; false when the bytes end inside it.
bool ReadRowNumber(const std::uint8_t* bytes, std::size_t size, std::size_t& pos, std::int64_t& number)
{
    number = 0;
    while (pos < size) {
        const std::uint8_t b = bytes[pos++];
        number = std::min<std::int64_t>((number << 7) | (b & 0x7F), kCountLimit);
        if (!(b & 0x80)) return true;
    }
    return false;
}

// The runs of a cached row from a tile on. Past the last run (a zero byte,
// the end of the bytes or a run cut short) the rest of the row is colour 0.
class RunWalk {
public:
    RunWalk(const RowCacheEntry& entry, const RowTile& tile, int bits)
        : bytes_(entry.bytes.data()), size_(entry.bytes.size()), pos_(tile.offset), bits_(bits), column(tile.column)
    {
    }
    // The next run's colour index; `column` moves to its end, or to `end`
    // past the last run.
    int Next(std::int64_t end)
    {
        int index = 0;
        std::uint64_t count = 0;
        if (pos_ < size_ && bytes_[pos_] != 0 && ReadRun(bytes_, size_, pos_, bits_, index, count)) {
            column += std::int64_t(count) + 1;
            return index;
        }
        column = std::max(column, end);
        return 0;
    }

private:
    const std::uint8_t* bytes_;
    std::size_t size_, pos_;
    int bits_;

public:
    std::int64_t column;
};

}  // namespace

bool Bsb::ReadOffsetTable(std::int64_t at)
{
    std::vector<std::uint8_t> table(std::size_t(rasterHeight) * 4);
    if (at < 0 || !raster_.Read(at, table.data(), table.size())) return false;
    for (int i = 0; i < rasterHeight; ++i) {
        const std::uint8_t* b = &table[std::size_t(i) * 4];
        rowOffsets[i] = std::int64_t(b[0]) << 24 | std::int64_t(b[1]) << 16 | std::int64_t(b[2]) << 8 | b[3];
    }
    return true;
}

// Every row starts after the header, after the row before it, and is no
// longer than 4 bytes a pixel and its number; the last one ends where the
// table starts.
bool Bsb::CheckOffsetTable() const
{
    const std::int64_t longest = std::int64_t(rasterWidth) * 4 + 8;
    if (rowOffsets[0] < dataStart_) return false;
    for (int i = 0; i < rasterHeight; ++i) {
        const std::int64_t d = rowOffsets[i + 1] - rowOffsets[i];
        if (d <= 0 || d > longest) return false;
    }
    return rowOffsets[rasterHeight] <= raster_.Size();
}

bool Bsb::BuildRowIndex()
{
    maxSmoothingFactor = 8;
    viewBuffer.Reset();
    warpValid = false;
    if (!raster_.IsOpen() && !raster_.Open(ToPath(path), shift_)) return false;
    if (!rowIndexBuilt) {
        rowOffsets.assign(std::size_t(rasterHeight) + 1, 0);
        const std::int64_t tableStart = raster_.Size() - (std::int64_t(rasterHeight) + 1) * 4;
        rowOffsets[rasterHeight] = tableStart;
        if (tableStart < dataStart_ || !ReadOffsetTable(tableStart)) return false;
        // The table before the last four bytes is taken when its rows carry
        // their numbers; otherwise the table those four bytes name.
        bool numbered = CheckOffsetTable();
        for (int i = 0; numbered && i < rasterHeight; ++i) {
            std::uint8_t head[8];
            const std::int64_t length = std::min<std::int64_t>(8, rowOffsets[i + 1] - rowOffsets[i]);
            const std::size_t got = raster_.ReadSome(rowOffsets[i], head, std::size_t(length));
            std::size_t pos = 0;
            std::int64_t number;
            if (!ReadRowNumber(head, got, pos, number)) {
                numbered = false;
                break;
            }
            if (i == 0) firstRowNumber = int(number);
            numbered = number == i + std::int64_t(firstRowNumber);
        }
        if (!numbered && (!ReadOffsetTable(tableOffset) || !CheckOffsetTable())) return false;
        rowIndexBuilt = true;
    }
    rowCache.assign(std::size_t(rasterHeight), RowCacheEntry{});
    indexedBytes_ = 0;
    readyToRender = true;
    return true;
}

// Reads a row into its cache entry and finds where each 512-column tile
// starts.
bool Bsb::LoadRow(int row)
{
    RowCacheEntry& entry = rowCache[row];
    const std::int64_t length = rowOffsets[row + 1] - rowOffsets[row];
    entry.bytes.resize(std::size_t(length));
    if (!raster_.IsOpen() || !raster_.Read(rowOffsets[row], entry.bytes.data(), entry.bytes.size())) {
        entry.bytes.clear();
        return false;
    }
    const std::uint8_t* bytes = entry.bytes.data();
    const std::size_t size = entry.bytes.size();
    std::size_t pos = 0;
    std::int64_t number;
    ReadRowNumber(bytes, size, pos, number);
    entry.tiles.assign(1, RowTile{0, std::uint32_t(pos), 0});

    // Tiles past the last run start from the last run that covers a tile.
    std::int64_t tile = 1, boundary = kTileColumns, c = 0;
    while (c < rasterWidth) {
        const std::size_t start = pos;
        int index;
        std::uint64_t count;
        if (pos + 1 >= size || bytes[pos] == 0 || !ReadRun(bytes, size, pos, bitsPerPixel, index, count)) break;
        const std::int64_t e = std::min<std::int64_t>(c + std::int64_t(count) + 1, rasterWidth);
        if (boundary < e) {
            entry.tiles.push_back({std::int32_t(tile), std::uint32_t(start), std::int32_t(c)});
            const std::int64_t covered = (e - 1 - boundary) / kTileColumns + 1;
            tile += covered;
            boundary += covered * kTileColumns;
        }
        c = e;
    }
    entry.valid = true;
    return true;
}

const RowTile& RowCacheEntry::TileFor(int x) const
{
    const std::int32_t tile = x / kTileColumns;
    auto it = std::upper_bound(tiles.begin(), tiles.end(), tile,
                               [](std::int32_t t, const RowTile& r) { return t < r.tile; });
    return *(it - 1);
}

bool Bsb::DecodeRow(std::uint32_t* out, int row, int x0, int x1)
{
    if (row < 0 || row >= int(rowCache.size()) || x0 < 0) return false;
    x1 = std::min(x1, rasterWidth);
    if (x0 >= x1) return true;
    RowCacheEntry& entry = rowCache[row];
    if (!entry.valid && !LoadRow(row)) return false;
    RunWalk runs(entry, entry.TileFor(x0), bitsPerPixel);
    while (runs.column < x1) {
        const std::int64_t c = runs.column;
        const std::uint32_t colour = palette[runs.Next(x1)];
        if (runs.column > x0) {
            const std::int64_t from = std::max<std::int64_t>(c, x0), to = std::min<std::int64_t>(runs.column, x1);
            FillPixels(out + (from - x0), to - from, colour);
        }
    }
    return true;
}

const std::uint8_t* Bsb::RowIndexes(int row)
{
    if (row < 0 || row >= int(rowCache.size())) return nullptr;
    RowCacheEntry& entry = rowCache[row];
    if (!entry.indexes.empty()) return entry.indexes.data();
    // Rows of an absurd width, and rows past the budget, are walked run by
    // run instead.
    if (rasterWidth > kIndexedWidth || indexedBytes_ + std::size_t(rasterWidth) > kIndexBudget) return nullptr;
    if (!entry.valid && !LoadRow(row)) return nullptr;
    try {
        entry.indexes.resize(std::size_t(rasterWidth));
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    indexedBytes_ += entry.indexes.size();
    std::uint8_t* out = entry.indexes.data();
    RunWalk runs(entry, entry.tiles.front(), bitsPerPixel);
    while (runs.column < rasterWidth) {
        const std::int64_t c = runs.column;
        const int index = runs.Next(rasterWidth);
        std::memset(out + c, index, std::size_t(std::min<std::int64_t>(runs.column, rasterWidth) - c));
    }
    return out;
}

bool Bsb::SampleRow(std::uint32_t* out, int row, const std::int64_t* columns, int n)
{
    if (row < 0 || row >= int(rowCache.size())) return false;
    const std::int64_t* first = std::lower_bound(columns, columns + n, std::int64_t(0));
    const std::int64_t* last = std::lower_bound(first, columns + n, std::int64_t(rasterWidth));
    const int a = int(first - columns), b = int(last - columns);
    if (a < b && !rowCache[row].valid && !LoadRow(row)) return false;
    std::fill(out, out + a, 0u);
    std::fill(out + b, out + n, 0u);
    if (a >= b) return true;
    if (columns[b - 1] - columns[a] == b - 1 - a)  // side by side: whole runs at a time
        return DecodeRow(out + a, row, int(columns[a]), int(columns[b - 1]) + 1);
    if (const std::uint8_t* indexes = RowIndexes(row)) {
        for (int i = a; i < b; ++i) out[i] = palette[indexes[columns[i]]];
        return true;
    }
    const RowCacheEntry& entry = rowCache[row];
    RunWalk runs(entry, entry.TileFor(int(columns[a])), bitsPerPixel);
    for (int i = a; i < b;) {
        const std::uint32_t colour = palette[runs.Next(rasterWidth)];
        while (i < b && columns[i] < runs.column) out[i++] = colour;
    }
    return true;
}

void Bsb::DecodeRect(const RegionRect& rect, std::uint32_t* out, int step)
{
    const std::int64_t w = std::max(rect.width, 0);
    const std::int64_t left = rect.x, right = std::int64_t(rect.x) + w;
    const std::int64_t from = std::max<std::int64_t>(left, 0), to = std::min<std::int64_t>(right, rasterWidth);
    std::int64_t i = 0;
    for (std::int64_t r = rect.y; r < std::int64_t(rect.y) + rect.height; r += step, ++i) {
        std::uint32_t* line = out + i * w * step;
        if (r < 0 || r >= rasterHeight || from >= to) {
            std::fill(line, line + w, 0u);
            continue;
        }
        std::fill(line, line + (from - left), 0u);
        DecodeRow(line + (from - left), int(r), int(from), int(to));
        std::fill(line + (to - left), line + w, 0u);
    }
}

void Bsb::ReleaseRasterData()
{
    viewBuffer.Reset();
    warpValid = false;
    rowCache.clear();
    rowCache.shrink_to_fit();
    indexedBytes_ = 0;
    readyToRender = false;
    cacheValid = false;
    raster_.Close();
}
