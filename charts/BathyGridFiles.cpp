// The readers and the writer of the bathymetry grid: ESRI ASCII grids in,
// the .dtm cache in and out.
#include "charts/BathyGrid.h"

#include <algorithm>
#include <cctype>

#include "core/LittleEndian.h"
#include "core/PendingFile.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstring>
#include <fstream>
#include <istream>
#include <string>
#include <string_view>
#include <system_error>

namespace {

constexpr int64_t kProgressStep = 1000000;
constexpr std::size_t kBlockCells = 1 << 16;  // cells coded per block of the .dtm

// A fixed set, so the program's locale plays no part.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

// A number at the start of text after blanks, as scanf's %d, %lf and %f
// read it (a leading '+' allowed, anything after the number ignored).
template <class T>
bool ScanNumber(std::string_view& text, T& value)
{
    std::size_t i = 0;
    while (i < text.size() && IsBlank(text[i]))
        ++i;
    // from_chars takes no leading plus, so one is stepped over; not before a minus, so that "+-5"
    // is still refused.
    if (i < text.size() && text[i] == '+' && i + 1 < text.size() && text[i + 1] != '-')
        ++i;
    const char* first = text.data() + i;
    const auto [end, ec] = std::from_chars(first, text.data() + text.size(), value);
    // On failure text is left as it was, blanks included, and ReadAsciiGrid looks at that
    // remainder.
    if (ec != std::errc())
        return false;
    text.remove_prefix(std::size_t(end - text.data()));
    return true;
}

// "keyword %d" and the like: the keyword exactly at the start of the line.
template <class T>
bool ScanHeaderLine(std::string_view line, std::string_view keyword, T& value)
{
    // Keywords in any case, as ESRI grids are written ("NODATA_value").
    if (line.size() < keyword.size() ||
        !std::equal(keyword.begin(), keyword.end(), line.begin(), [](char k, char c) {
            // The cast matters: tolower is undefined for a negative char. Only the line is
            // lowered, so the keyword passed in must be lower case.
            return k == char(std::tolower(static_cast<unsigned char>(c)));
        }))
        return false;
    line.remove_prefix(keyword.size());
    return ScanNumber(line, value);
}

// The stream's size from its current position, or 0 when it cannot tell.
uint64_t StreamSize(std::istream& in)
{
    // A size of 0 makes SetHeader refuse a grid even when its header is valid, as TooLarge for
    // text and ShortFile for a .dtm.
    const auto here = in.tellg();
    in.seekg(0, std::ios::end);
    const auto end = in.tellg();
    in.seekg(here);
    return here >= 0 && end >= here ? uint64_t(end - here) : 0;
}

// "nan" and "inf" read as numbers but are no depth.
float Elevation(float value) { return std::isfinite(value) ? value : BathyNoData; }

void Report(const BathyProgress& progress, int& count)
{
    // The count moves only when there is a callback, and starts afresh in every reader and writer.
    if (progress)
        progress(++count);
}

} // namespace

const char* BathyStatusText(BathyStatus status)
{
    switch (status) {
    case BathyStatus::Ok: return "ok";
    case BathyStatus::NotFound: return "the file cannot be opened";
    case BathyStatus::BadHeader: return "the grid header is not valid";
    case BathyStatus::TooLarge: return "the grid is too large";
    case BathyStatus::ShortFile: return "the file is shorter than its header announces";
    case BathyStatus::NoCells: return "the grid holds no cells";
    case BathyStatus::WriteFailed: return "the file cannot be written";
    }
    // Reached only by a value outside the enumeration; with no default label a compiler can point
    // out a status left without a text.
    return "";
}

// Checks a header for both readers and sets the fields only once all tests have passed. It runs
// before the cells are allocated, so a false count costs no memory.
bool BathyGrid::SetHeader(int32_t cols, int32_t rows, double xll, double yll, double size, int32_t noData,
                          uint64_t byteSize, bool dtm, BathyStatus& status)
{
    if (cols <= 0 || rows <= 0 || !std::isfinite(xll) || !std::isfinite(yll) || !std::isfinite(size) ||
        !(size > 0.0)) {
        status = BathyStatus::BadHeader;
        return false;
    }
    // Multiplied in 64 bits: 70000 by 70000 is 4.9 billion, beyond an int32.
    const int64_t count = int64_t(cols) * rows;
    if (count > MaxBathyCells) {
        status = BathyStatus::TooLarge;
        return false;
    }
    // A grid of 100 by 50 needs 36 + 4 * 5000 = 20036 bytes; a longer file is accepted.
    if (dtm && byteSize < DtmHeaderSize + 4 * uint64_t(count)) {
        status = BathyStatus::ShortFile;
        return false;
    }
    // A text value takes a character and a separator at least: a header that
    // announces more cells than that is not allocated.
    if (!dtm && uint64_t(count) > byteSize / 2) {
        // A text of 1000 bytes can thus announce 500 cells at most.
        status = BathyStatus::TooLarge;
        return false;
    }
    ncols = cols;
    nrows = rows;
    xllcorner = xll;
    yllcorner = yll;
    cellsize = size;
    halfCell = size / 2;
    nodata = noData;
    return true;
}

BathyStatus BathyGrid::ImportToDtm(const std::filesystem::path& ascii, const std::filesystem::path& dtm,
                                   const BathyProgress& progress)
{
    // Each stage counts its progress from 1. If saving fails, the imported grid stays loaded in
    // memory.
    const BathyStatus read = ImportAsciiGrid(ascii, progress);
    return read == BathyStatus::Ok ? SaveDtm(dtm, progress) : read;
}

BathyStatus BathyGrid::ImportAsciiGrid(const std::filesystem::path& path, const BathyProgress& progress)
{
    // Binary, so that the size and the positions are in bytes; a carriage return left at a line's
    // end counts as blank.
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return BathyStatus::NotFound;
    return ReadAsciiGrid(in, StreamSize(in), progress);
}

BathyStatus BathyGrid::ReadAsciiGrid(std::istream& in, uint64_t byteSize, const BathyProgress& progress)
{
    std::string line;
    std::array<std::string, 6> header;
    for (std::string& h : header)
        if (!std::getline(in, h))
            return BathyStatus::BadHeader;
    int32_t cols = 0, rows = 0, noData = 0;
    double xll = 0, yll = 0, size = 0;
    // The order of the lines is fixed, and the first one that does not match ends the import.
    if (!ScanHeaderLine(header[0], "ncols", cols) || !ScanHeaderLine(header[1], "nrows", rows) ||
        !ScanHeaderLine(header[2], "xllcorner", xll) || !ScanHeaderLine(header[3], "yllcorner", yll) ||
        !ScanHeaderLine(header[4], "cellsize", size) || !ScanHeaderLine(header[5], "nodata_value", noData))
        return BathyStatus::BadHeader;
    // Everything goes into a separate grid that replaces this one at the very end, which is how a
    // failure leaves the old grid intact.
    BathyGrid read;
    BathyStatus status = BathyStatus::Ok;
    if (!read.SetHeader(cols, rows, xll, yll, size, noData, byteSize, false, status))
        return status;

    const int64_t count = int64_t(cols) * rows;
    read.cells.assign(std::size_t(count), BathyNoData);  // what the file leaves unfilled has no data
    int64_t stored = 0;
    int reports = 0;
    // The values follow one another whatever the lines hold: ten a line, or
    // one grid row a line as GDAL and most tools write them. A line that
    // holds something else than numbers ends the data.
    while (stored < count && std::getline(in, line)) {
        std::string_view rest = line;
        float value = 0;
        // From "1 2 x 3" the values 1 and 2 are stored; what remains starts at x, so the data ends
        // there. An empty line leaves nothing over and reading goes on. Values past count are not
        // read.
        while (stored < count && ScanNumber(rest, value)) {
            read.cells[std::size_t(stored++)] = Elevation(value);
            if (stored % kProgressStep == 0)
                Report(progress, reports);
        }
        if (stored < count && rest.find_first_not_of(" \t\r") != std::string_view::npos)
            break;
    }
    read.loaded = true;
    // The last picture is carried over, as the assignment below replaces every member.
    read.bitmap = std::move(bitmap);
    *this = std::move(read);
    return BathyStatus::Ok;
}

BathyStatus BathyGrid::SaveDtm(const std::filesystem::path& path, const BathyProgress& progress) const
{
    const int64_t count = int64_t(ncols) * nrows;
    // The cell count must match the header, or the loop below could read past the end of cells.
    if (ncols <= 0 || nrows <= 0 || cells.empty() || int64_t(cells.size()) != count)
        return BathyStatus::NoCells;
    PendingFile out(path);
    if (!out.Opened())
        return BathyStatus::WriteFailed;

    std::array<uint8_t, DtmHeaderSize> head{};
    LittleEndianWriter h(head);
    // The order here is the file's layout and must match ReadDtm: 4 + 4 + 8 + 8 + 8 + 4 = 36
    // bytes.
    h.Put(ncols);
    h.Put(nrows);
    h.Put(xllcorner);
    h.Put(yllcorner);
    h.Put(cellsize);
    h.Put(nodata);
    if (!out.Write(head.data(), head.size()))
        return BathyStatus::WriteFailed;

    std::vector<uint8_t> block(4 * kBlockCells);
    int reports = 0;
    for (int64_t first = 0; first < count; first += int64_t(kBlockCells)) {
        // With 150000 cells the blocks hold 65536, 65536 and 18928.
        const int64_t n = std::min<int64_t>(int64_t(kBlockCells), count - first);
        LittleEndianWriter w(block);
        for (int64_t i = first; i < first + n; ++i) {
            w.Put(cells[std::size_t(i)]);
            if (i % kProgressStep == 0)
                Report(progress, reports);
        }
        // Only the 4 * n bytes just filled are written, as a short last block leaves older cells
        // behind them.
        if (!out.Write(block.data(), std::size_t(4 * n)))
            return BathyStatus::WriteFailed;
    }
    // The target changes only here; the failure returns above leave without a commit.
    return out.Commit() ? BathyStatus::Ok : BathyStatus::WriteFailed;
}

BathyStatus BathyGrid::LoadDtm(const std::filesystem::path& path, const BathyProgress& progress)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return BathyStatus::NotFound;
    return ReadDtm(in, StreamSize(in), progress);
}

BathyStatus BathyGrid::ReadDtm(std::istream& in, uint64_t byteSize, const BathyProgress& progress)
{
    std::array<uint8_t, DtmHeaderSize> head{};
    if (!in.read(reinterpret_cast<char*>(head.data()), head.size()))
        return BathyStatus::ShortFile;
    LittleEndianReader h(head);
    int32_t cols = 0, rows = 0, noData = 0;
    double xll = 0, yll = 0, size = 0;
    h.Get(cols);
    h.Get(rows);
    h.Get(xll);
    h.Get(yll);
    h.Get(size);
    h.Get(noData);
    BathyGrid read;
    BathyStatus status = BathyStatus::Ok;
    if (!read.SetHeader(cols, rows, xll, yll, size, noData, byteSize, true, status))
        return status;

    const int64_t count = int64_t(cols) * rows;
    // No fill value is needed: every cell is read below, or the function returns and this grid is
    // dropped.
    read.cells.resize(std::size_t(count));
    std::vector<uint8_t> block(4 * kBlockCells);
    int reports = 0;
    for (int64_t first = 0; first < count; first += int64_t(kBlockCells)) {
        const int64_t n = std::min<int64_t>(int64_t(kBlockCells), count - first);
        // The size was checked already, but the stream can still end or fail early.
        if (!in.read(reinterpret_cast<char*>(block.data()), std::streamsize(4 * n)))
            return BathyStatus::ShortFile;
        LittleEndianReader r(std::span<const uint8_t>(block.data(), std::size_t(4 * n)));
        for (int64_t i = first; i < first + n; ++i) {
            float value = 0;
            r.Get(value);
            // A stored NaN or infinity becomes BathyNoData here too, as in the text reader.
            read.cells[std::size_t(i)] = Elevation(value);
            if (i % kProgressStep == 0)
                Report(progress, reports);
        }
    }
    read.loaded = true;
    read.bitmap = std::move(bitmap);
    *this = std::move(read);
    return BathyStatus::Ok;
}
