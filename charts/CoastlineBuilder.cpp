/*
 * Turns a shapefile of shore lines into a coastline cell file. ReadShp fills records_ with one
 * line per record part, SetCellsFromShapes cuts these at the one-degree borders into the lists of
 * cells_, and PasteLines joins pieces that meet inside a cell. Later steps rework those lists in
 * place, and WriteGshhsFile stores them behind a directory of offsets. The steps share records_
 * and cells_ and run in the order MakeCells gives. Both Build overloads empty the cells after
 * writing; lakes come from a second builder whose lists are written beside the land's.
 */
#include "charts/CoastlineBuilder.h"

#include "charts/CoastlineFile.h"
#include "core/DataFolderFiles.h"
#include "core/LittleEndian.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <fstream>
#include <limits>
#include <ostream>
#include <system_error>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Cells lie column by column, south to north: cell (1, 0) is entry 180 + 90 = 270. Neither index
// is checked here.
int Slot(int i, int j) { return i * CoastlineLatCells + (j + 90); }

// A longitude moved by whole turns next to the column of cell index i in
// the shapefile's frame (cells 180..359 hold -180..0 until SetNegativeX).
float IntoColumn(float x, int i)
{
    // The result lies in [west - 180, west + 180). For column 180, west is -180, so 180.5 becomes
    // -179.5 and 180 becomes -180.
    const float west = float(i < 180 ? i : i - 360);
    // Beyond two turns fmod takes over from the loops, which would need many steps or, once 360 is
    // lost in float rounding, never end. A NaN fails both loop tests and comes back as NaN.
    if (!(std::fabs(x) <= 720.0f)) x = std::fmod(x, 360.0f) + 0.0f;  // exact (+0, as the loops give); NaN for infinities
    while (x < west - 180.0f) x += 360.0f;
    while (x >= west + 180.0f) x -= 360.0f;
    return x;
}

std::uint32_t BigEndian32(const std::uint8_t* b)
{
    return std::uint32_t(b[0]) << 24 | std::uint32_t(b[1]) << 16 | std::uint32_t(b[2]) << 8 | b[3];
}

}  // namespace

std::int32_t SwapBytes32(std::int32_t value)
{
    // Unsigned shifts bring in zeros, not copies of the sign bit: 0x01020304 becomes 0x04030201.
    const std::uint32_t v = std::uint32_t(value);
    return std::int32_t((v >> 24) | ((v >> 8) & 0xff00u) | ((v << 8) & 0xff0000u) | (v << 24));
}

CoastlineBuilder::CoastlineBuilder() : cells_(CoastlineDirectoryEntries) {}
CoastlineBuilder::~CoastlineBuilder() = default;

CoastCellList* CoastlineBuilder::Cell(int i, int j)
{
    // An index outside the grid gives null, just as an empty cell does. MakeCell has no such check
    // and needs a valid index.
    if (i < 0 || i >= CoastlineLonCells || j < -90 || j >= 90) return nullptr;
    return cells_[std::size_t(Slot(i, j))].get();
}

CoastCellList& CoastlineBuilder::MakeCell(int i, int j)
{
    auto& slot = cells_[std::size_t(Slot(i, j))];
    if (!slot) slot = std::make_unique<CoastCellList>();
    return *slot;
}

void CoastlineBuilder::MakeCells(const fs::path& shapefile, bool lakeSide, std::ostream& console)
{
    records_.clear();
    for (auto& cell : cells_) cell.reset();
    ReadShp(shapefile, console);
    // Lines are read turned round, land on their right; a lake shore is
    // closed round the water on its other side (polygon rings run round
    // what they hold either way).
    if (lakeSide && readLines_)
        for (ShapeRecord& record : records_) std::reverse(record.points.begin(), record.points.end());
    SortShapeRecords(console);
    // SetCellsFromShapes appends to whatever the cells hold, so they have to be empty before it
    // runs.
    DeleteAllCells(console);
    SetCellsFromShapes(console);
    PasteLines(console);
    SetNegativeX(console);
    CloseCells(console);
    RemoveEmptyContour(console);
    FillVoidCells(console);
}

bool CoastlineBuilder::Build(const fs::path& shapefile, const fs::path& output, std::ostream& console)
{
    MakeCells(shapefile, false, console);
    const bool written = WriteGshhsFile(output, console);
    DeleteAllCells(console);
    return written;
}

bool CoastlineBuilder::Build(const fs::path& shapefile, const fs::path& lakeShapefile, const fs::path& output,
                             std::ostream& console)
{
    CoastlineBuilder lakes;
    lakes.MakeCells(lakeShapefile, true, console);
    MakeCells(shapefile, false, console);
    // The lake builder has to live until this call returns, since its cells are read while the
    // file is written.
    const bool written = WriteGshhsFile(output, console, &lakes);
    DeleteAllCells(console);
    return written;
}

bool CoastlineBuilder::ReadShp(const fs::path& shapefile, std::ostream& console)
{
    console << "ReadShp\n";
    std::ifstream in(shapefile, std::ios::binary);
    if (!in) return false;
    std::uint8_t header[100];
    if (!in.read(reinterpret_cast<char*>(header), sizeof header)) return false;
    std::int32_t shapeType = 0;
    // The shape type is the little-endian integer at byte 32 of the header, whereas the record
    // headers below are big-endian.
    LittleEndianReader(std::span<const std::uint8_t>(header + 32, 4)).Get(shapeType);
    if (shapeType != 3 && shapeType != 5) return false;
    readLines_ = shapeType == 3;

    std::vector<std::uint8_t> content;
    for (;;) {
        std::uint8_t recordHeader[8];
        if (!in.read(reinterpret_cast<char*>(recordHeader), sizeof recordHeader)) break;
        const std::uint64_t bytes = std::uint64_t(BigEndian32(recordHeader + 4)) * 2;  // 16-bit words
        // Fewer than 4 bytes cannot hold the shape type, and the upper bound keeps a corrupt
        // length from asking for more than 2 GiB.
        if (bytes < 4 || bytes > (std::uint64_t(1) << 31)) break;
        content.resize(std::size_t(bytes));
        if (!in.read(reinterpret_cast<char*>(content.data()), std::streamsize(bytes))) break;
        LittleEndianReader r(content);
        std::int32_t type = 0;
        r.Get(type);
        if (type == 0) continue;  // a null shape: no points
        double box[4];
        // The stored box is read only to get past it; the extent is worked out again from the
        // points that are kept.
        for (double& b : box) r.Get(b);
        std::int32_t numParts = 0, numPoints = 0;
        r.Get(numParts);
        r.Get(numPoints);
        // The 44 bytes are the type (4), the box (32) and the two counts (8), so one part with 5
        // points needs 44 + 4 + 80 = 128. The sum is made in 64 bits, where it cannot overflow,
        // and is checked before the vectors are sized.
        if (!r.Ok() || numParts < 0 || numPoints < 0 ||
            44 + 4 * std::uint64_t(numParts) + 16 * std::uint64_t(numPoints) > bytes)
            break;
        std::vector<std::int32_t> starts(static_cast<std::size_t>(numParts));
        for (std::int32_t& s : starts) r.Get(s);
        std::vector<LonLat> points(static_cast<std::size_t>(numPoints));
        for (LonLat& p : points) {
            double x = 0, y = 0;
            r.Get(x);
            r.Get(y);
            p = {float(x), float(y)};
        }
        // Each part is a line of its own.
        for (std::int32_t p = 0; p < numParts; ++p) {
            // Clamping makes a bad start index give a short or empty part instead of a read
            // outside the points. Starts 0 and 4 with 9 points give [0, 4) and [4, 9).
            const std::int32_t from = std::clamp(starts[std::size_t(p)], 0, numPoints);
            const std::int32_t to =
                p + 1 < numParts ? std::clamp(starts[std::size_t(p) + 1], from, numPoints) : numPoints;
            if (to <= from) continue;
            ShapeRecord record;
            record.points.assign(points.begin() + from, points.begin() + to);
            // Unusable positions are dropped, and the line then runs straight between their
            // neighbours. Longitudes up to 540 stay, so a line may run on past the 180th meridian.
            std::erase_if(record.points, [](const LonLat& q) {
                return !std::isfinite(q.lon) || !std::isfinite(q.lat) || std::fabs(q.lon) > 540.0f ||
                       std::fabs(q.lat) > 90.0f;
            });
            if (record.points.empty()) continue;
            if (shapeType == 3) std::reverse(record.points.begin(), record.points.end());
            record.west = record.south = DBL_MAX;
            record.east = record.north = -DBL_MAX;
            for (const LonLat& q : record.points) {
                record.west = std::min(record.west, double(q.lon));
                record.east = std::max(record.east, double(q.lon));
                record.south = std::min(record.south, double(q.lat));
                record.north = std::max(record.north, double(q.lat));
            }
            records_.push_back(std::move(record));
        }
    }
    return true;
}

void CoastlineBuilder::SortShapeRecords(std::ostream& console)
{
    console << "SortShapeRecords\n";
    // Only the whole degree of the west edge is compared first, so a line at west 10.9, south 40
    // comes before one at west 10.2, south 50. Lines equal in both keep their file order.
    std::stable_sort(records_.begin(), records_.end(), [](const ShapeRecord& a, const ShapeRecord& b) {
        const double wa = std::floor(a.west), wb = std::floor(b.west);
        if (wa != wb) return wa < wb;
        return a.south < b.south;
    });
}

int CoastlineBuilder::DeleteAllCells(std::ostream& console)
{
    console << "DeleteAllCells";
    int freed = 0;
    for (auto& cell : cells_)
        if (cell) {
            cell.reset();
            ++freed;
        }
    console << " ... " << freed << "\n";
    return freed;
}

void CoastlineBuilder::AddPiece(int i, int j, CoastPolyline&& piece, int& created)
{
    // A single point makes no line, and a piece starting at latitude 90 falls in row 90, which has
    // no cell.
    if (piece.size() < 2 || j < -90 || j >= 90) return;
    // The walk may run past column 359 or below 0. The column is wrapped first and the vertices
    // then follow it, so that all pieces of a cell share one frame and PasteLines can compare
    // their ends.
    i = WrapCellLonIndex(i);
    for (LonLat& v : piece) v.lon = IntoColumn(v.lon, i);
    // Asked before MakeCell, which would create the cell and hide that it is new.
    if (!Cell(i, j)) ++created;
    MakeCell(i, j).push_back(std::move(piece));
}

namespace {

// Where the segment a-b leaves the cell (cx, cy) of the walk's frame, on
// the border it meets first; (cx, cy) becomes the cell beyond. Through a
// corner it steps diagonally. The point is placed exactly on the border.
LonLat BorderExit(LonLat a, LonLat b, int& cx, int& cy)
{
    // The cell is half-open, in step with FloorIndex: b on the west or south border is still
    // inside, b on the east or north border is already outside.
    const float W = float(cx), E = float(cx + 1), S = float(cy), N = float(cy + 1);
    // These are the fractions of a-b at which the meridian and the parallel are reached. A border
    // that is not crossed stays at infinity and so loses the comparison.
    double tx = INFINITY, ty = INFINITY;
    float xb = 0, yb = 0;
    if (b.lon != a.lon && (b.lon >= E || b.lon < W)) {
        xb = b.lon >= E ? E : W;
        tx = (double(xb) - a.lon) / (double(b.lon) - a.lon);
    }
    if (b.lat != a.lat && (b.lat >= N || b.lat < S)) {
        yb = b.lat >= N ? N : S;
        ty = (double(yb) - a.lat) / (double(b.lat) - a.lat);
    }
    LonLat X = b;
    if (tx == INFINITY && ty == INFINITY) return X;  // b is in the cell after all
    // From (10.5, 20.5) to (12.5, 21.5) in cell (10, 20), tx is 0.25 and ty is 0.5, so the exit is
    // (11, 20.75) and cx becomes 11.
    if (tx <= ty) {
        X.lon = xb;
        // Rounding can put the interpolated latitude slightly outside the cell, so it is held
        // between the two parallels.
        X.lat = std::clamp((b.lat - a.lat) * (xb - a.lon) / (b.lon - a.lon) + a.lat, S, N);
        cx += xb == E ? 1 : -1;
        if (tx == ty) {
            X.lat = yb;
            cy += yb == N ? 1 : -1;
        }
    } else {
        X.lat = yb;
        X.lon = std::clamp((b.lon - a.lon) * (yb - a.lat) / (b.lat - a.lat) + a.lon, W, E);
        cy += yb == N ? 1 : -1;
    }
    return X;
}

int FloorIndex(float v) { return int(std::floor(v)); }

}  // namespace

LonLat CoastlineBuilder::CellBorderPoint(LonLat a, LonLat b)
{
    // The walk starts in the cell that a floors into. When b lies in that cell too, b itself comes
    // back.
    int cx = FloorIndex(a.lon), cy = FloorIndex(a.lat);
    return BorderExit(a, b, cx, cy);
}

int CoastlineBuilder::SetCellsFromShapes(std::ostream& console)
{
    console << "SetCellsFromShapes";
    int created = 0;
    for (const ShapeRecord& record : records_) {
        if (record.points.empty()) continue;
        const int w = int(std::floor(record.west)), e = int(std::ceil(record.east));
        const int s = int(std::floor(record.south)), n = int(std::ceil(record.north));
        // A line whose extent fits one cell needs no cutting and goes in whole. An extent of zero
        // width on a whole degree gives 0 here and takes the walk below.
        if (e - w == 1 && n - s == 1) {
            AddPiece(w, s, CoastPolyline(record.points), created);
            continue;
        }
        CoastPolyline piece{record.points.front()};
        LonLat previous = record.points.front();
        int cx = FloorIndex(previous.lon), cy = FloorIndex(previous.lat);
        for (std::size_t k = 1; k < record.points.size(); ++k) {
            LonLat b = record.points[k];
            // Across the 180th meridian the walk goes on in its own frame.
            if (b.lon - previous.lon > 180.0f)
                b.lon -= 360.0f;
            else if (b.lon - previous.lon < -180.0f)
                b.lon += 360.0f;
            const int bx = FloorIndex(b.lon), by = FloorIndex(b.lat);
            // Each turn leaves one cell. The guard ends the loop should rounding keep the walk
            // from reaching the cell of b.
            for (int guard = 0; (bx != cx || by != cy) && guard < 1100; ++guard) {
                int nx = cx, ny = cy;
                // The exit is measured from the segment's start and not from the last cut, so
                // rounding does not build up over a long segment.
                const LonLat X = BorderExit(previous, b, nx, ny);
                if (!SamePosition(X, piece.back())) piece.push_back(X);
                AddPiece(cx, cy, std::move(piece), created);
                // The cut point ends one piece and begins the next, so the pieces in neighbouring
                // cells meet at the same border position.
                piece = {X};
                cx = nx;
                cy = ny;
            }
            if (!SamePosition(b, piece.back())) piece.push_back(b);
            // This keeps the shifted longitude: after 179.5 and -179.5 (taken as 180.5), a point
            // at -179 is taken as 181.
            previous = b;
        }
        AddPiece(cx, cy, std::move(piece), created);
    }
    console << " ... " << created << " cells\n";
    return created;
}

int CoastlineBuilder::PasteLines(std::ostream& console)
{
    console << "PasteLines";
    int joins = 0;
    for (auto& cell : cells_) {
        if (!cell) continue;
        CoastCellList& list = *cell;
        // Passes until nothing joins (at least two).
        for (int pass = 0;; ++pass) {
            int joined = 0;
            // m can start at 1 because pairs with list[0] are met when l is 0, and both ways of
            // joining are tried for a pair. Emptied lines stay in the list until the pass ends,
            // which keeps indices and references valid.
            for (std::size_t l = 0; l < list.size(); ++l)
                for (std::size_t m = 1; m < list.size(); ++m) {
                    if (m == l) continue;
                    CoastPolyline& A = list[l];
                    CoastPolyline& B = list[m];
                    if (A.empty() || B.empty()) continue;
                    // Lines join only back to front, which keeps their direction and with it the
                    // land side. The shared point is kept once: p-q and q-r give p-q-r. Two pieces
                    // that meet at both ends become one line whose last point repeats its first.
                    if (SamePosition(A.back(), B.front())) {
                        A.pop_back();
                        A.insert(A.end(), B.begin(), B.end());
                        B.clear();
                        ++joined;
                    } else if (SamePosition(A.front(), B.back())) {
                        B.pop_back();
                        B.insert(B.end(), A.begin(), A.end());
                        A.clear();
                        ++joined;
                    }
                }
            if (joined)
                std::erase_if(list, [](const CoastPolyline& p) { return p.empty(); });
            joins += joined;
            // Each join takes a line out of the list, so the passes must come to an end.
            if (joined == 0 && pass >= 1) break;
        }
    }
    console << " ... " << joins << " lines\n";
    return joins;
}

void CoastlineBuilder::SetNegativeX(std::ostream& console)
{
    console << "SetNegativeX\n";
    // Columns 180 to 359 move from -180..0 to 180..360. Zero moves as well, because it is the east
    // border of column 359 and has to become 360.
    for (int i = 180; i < CoastlineLonCells; ++i)
        for (int j = -90; j < 90; ++j)
            if (CoastCellList* list = Cell(i, j))
                for (CoastPolyline& line : *list)
                    for (LonLat& v : line)
                        if (v.lon <= 0.0f) v.lon += 360.0f;
}

namespace {

std::int64_t ListBytes(const CoastCellList* list)
{
    // This has to agree with PutList byte for byte, since the directory offsets are made from it.
    // One ring of 5 points takes 4 + 8 + 80 = 92 bytes, and an absent list takes 4 for its zero
    // count.
    std::int64_t size = 4;
    if (list)
        for (const CoastPolyline& line : *list) size += 8 + 16 * std::int64_t(line.size());
    return size;
}

void PutList(LittleEndianWriter& w, const CoastCellList* list, int i)
{
    if (!list) {
        w.Put(std::int32_t(0));
        return;
    }
    w.Put(std::int32_t(list->size()));
    for (const CoastPolyline& line : *list) {
        w.Put(std::int32_t(0));
        w.Put(std::int32_t(line.size()));
        for (const LonLat& v : line) {
            // The same shift as in SetNegativeX, for vertices that have not had it yet; those
            // already moved are above 0 and stay as they are.
            const float x = i >= 180 && v.lon <= 0.0f ? v.lon + 360.0f : v.lon;
            // Positions are stored in millionths of a degree, so 10.5 is written as 10500000.
            w.Put(double(x) * 1000000.0);
            w.Put(double(v.lat) * 1000000.0);
        }
    }
}

}  // namespace

bool CoastlineBuilder::WriteGshhsFile(const fs::path& output, std::ostream& console, const CoastlineBuilder* lakes)
{
    console << "WriteGshhsFile";
    // Sizes first, so the directory precedes the cells in one pass.
    std::vector<std::int64_t> sizes(CoastlineDirectoryEntries, 8);
    int withList = 0;
    for (std::size_t c = 0; c < cells_.size(); ++c) {
        const CoastCellList* lakeList = lakes ? lakes->cells_[c].get() : nullptr;
        if (cells_[c]) ++withList;
        sizes[c] = ListBytes(cells_[c].get()) + ListBytes(lakeList);
    }
    std::int64_t total = CoastlineFirstCellOffset;
    for (std::int64_t s : sizes) total += s;
    // Offsets are stored as 32-bit integers, so a file that would outgrow them is refused before
    // anything on disk is touched.
    if (total > std::numeric_limits<std::int32_t>::max()) {
        console << " ... too large\n";
        return false;
    }

    std::error_code ec;
    if (!output.parent_path().empty()) fs::create_directories(output.parent_path(), ec);
    // The temporary lies beside the target, so the rename stays within one folder and the old file
    // remains until the new one is complete. The process id keeps two processes from writing to
    // the same temporary.
    const fs::path temporary = output.string() + ".tmp" + std::to_string(::getpid());
    bool ok = false;
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        std::vector<std::uint8_t> bytes(CoastlineFirstCellOffset);
        CoastlineFileHeader header;
        EncodeCoastlineHeader(header, std::span<std::uint8_t, CoastlineHeaderSize>(bytes.data(), CoastlineHeaderSize));
        LittleEndianWriter directory(std::span<std::uint8_t>(bytes).subspan(CoastlineHeaderSize));
        std::int64_t offset = CoastlineFirstCellOffset;
        for (std::int64_t s : sizes) {
            directory.Put(std::int32_t(offset));
            offset += s;
        }
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        // Cells go out in directory order, land list before lake list. A cell with neither still
        // takes 8 bytes, its two zero counts.
        for (std::size_t c = 0; c < cells_.size() && out; ++c) {
            bytes.assign(std::size_t(sizes[c]), 0);
            LittleEndianWriter w(bytes);
            const int i = int(c) / CoastlineLatCells;
            PutList(w, cells_[c].get(), i);
            PutList(w, lakes ? lakes->cells_[c].get() : nullptr, i);
            out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        }
        out.flush();
        // Taken after the flush, so that a failed write of buffered data counts too. The end of
        // the block closes the file before the rename.
        ok = bool(out);
    }
    if (ok) {
        fs::rename(temporary, output, ec);
        ok = !ec;
    }
    if (!ok) {
        fs::remove(temporary, ec);
        console << " ... not written: " << output.string() << "\n";
        return false;
    }
    console << " ... " << withList << "\n";
    return true;
}

fs::path ImportCoastlineShapefile(const fs::path& shapefile, std::ostream& console)
{
    const fs::path data = FindDataFolder();
    // An empty path means failure, both here and after a Build that could not write its file.
    if (data.empty()) {
        console << "No user data folder\n";
        return {};
    }
    const fs::path output = data / "Gshhs" / ImportedCoastlineFileName;
    CoastlineBuilder builder;
    if (!builder.Build(shapefile, output, console)) return {};
    console << output.string() << "\n\n";
    return output;
}
