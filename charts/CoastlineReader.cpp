/*
 * Loads coastline cells on demand from one open cell file and answers whether a point is on land
 * or a leg crosses it. Init sets the folders and SetResolution opens a file; until then queries
 * find no cell. Point tests reach GetCell through CellAt, leg tests through ForEachLegCell, and
 * both leave the geometry to the cell. Changing folder or level destroys the loaded cells, so no
 * cell pointer may be kept across it.
 */
#include "charts/CoastlineReader.h"

#include "core/DataFolderFiles.h"
#include "core/LittleEndian.h"
#include "core/ProgramLog.h"
#include "core/RoutingPoint.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <mutex>
#include <set>
#include <string>

namespace fs = std::filesystem;

// Each reader has its own file and cells, so a level change in one leaves the other's cell
// pointers valid.
CoastlineReader RenderingCoastlines;
CoastlineReader RoutingCoastlines;

namespace {

// The lock guards the other three members. A path stays in reported for the whole run, while
// pending holds only paths found before a notice was set.
struct MissingFiles {
    std::mutex lock;
    std::set<fs::path> reported;
    std::vector<fs::path> pending;
    CoastlineMissingNotice notice;
};

MissingFiles& Missing()
{
    // Built on first use, so it exists even if a reader is used during static initialisation.
    static MissingFiles m;
    return m;
}

void ReportMissing(const fs::path& file)
{
    MissingFiles& m = Missing();
    CoastlineMissingNotice notice;
    {
        std::lock_guard<std::mutex> guard(m.lock);
        // A path already in the set ends here, so repeated attempts to open it neither log nor
        // notify again.
        if (!m.reported.insert(file).second) return;
        if (m.notice)
            notice = m.notice;
        else
            m.pending.push_back(file);
    }
    ProgramLog::Line("Coastline file missing: " + file.string());
    // Called on a copy after the lock is released, so a notice that comes back into these
    // functions does not deadlock.
    if (notice) notice(file);
}

// A short read counts as failure; a request for zero bytes succeeds.
bool ReadBytes(std::FILE* f, void* out, std::size_t n) { return std::fread(out, 1, n, f) == n; }

bool ReadInt32(std::FILE* f, std::int32_t& v)
{
    std::array<std::uint8_t, 4> b;
    if (!ReadBytes(f, b.data(), 4)) return false;
    LittleEndianReader r(b);
    r.Get(v);
    return true;
}

// A vertex a cell can hold: a latitude of the globe and a longitude of
// the 0..360 frame or of the -180..180 one (NaN is neither).
bool IsCellVertex(LonLat v) { return v.lat >= -90.0f && v.lat <= 90.0f && v.lon >= -180.0f && v.lon <= 360.0f; }

// One ring list: count, then per ring a word, a point count and the points.
bool ReadRingList(std::FILE* f, std::int64_t fileSize, CoastlineRingList& rings)
{
    std::int32_t count = 0;
    // The count needs no upper bound: each ring takes at least 8 bytes, so an inflated one fails
    // at the end of the file.
    if (!ReadInt32(f, count) || count < 0) return false;
    std::vector<std::uint8_t> buffer;
    for (std::int32_t r = 0; r < count; ++r) {
        std::int32_t word = 0, points = 0;
        if (!ReadInt32(f, word) || !ReadInt32(f, points) || points < 0) return false;
        const std::int64_t here = std::ftell(f);
        // Checked before the buffer is sized, so a damaged count cannot ask for a huge allocation.
        // The product is taken in 64 bits, as 16 bytes times a large int32 would overflow.
        if (here < 0 || std::int64_t(points) * 16 > fileSize - here) return false;
        buffer.resize(std::size_t(points) * 16);
        if (!ReadBytes(f, buffer.data(), buffer.size())) return false;
        LittleEndianReader in(buffer);
        CoastlineRing ring(static_cast<std::size_t>(points));
        for (LonLat& v : ring) {
            // The first conversion to float already rounds: near 300 million, neighbouring floats
            // are 32 apart. Scaling the double directly could change a vertex's last bits.
            double x = 0, y = 0;
            in.Get(x);
            in.Get(y);
            // Stored millionths: to float, scaled in double, to float again.
            v.lon = float(double(float(x)) * 0.000001);
            v.lat = float(double(float(y)) * 0.000001);
            // Drops the ring being read; the rings before it stay in the list.
            if (!IsCellVertex(v)) return false;
        }
        rings.push_back(std::move(ring));
    }
    return true;
}

// Gives 0 for (0, -90) and 64799 for (359, 89), the bounds of the cell tables.
int CellSlot(int i, int j) { return i * CoastlineLatCells + (j + 90); }

}  // namespace

void SetCoastlineMissingNotice(CoastlineMissingNotice notice)
{
    MissingFiles& m = Missing();
    std::vector<fs::path> pending;
    {
        std::lock_guard<std::mutex> guard(m.lock);
        m.notice = notice;
        // An empty notice leaves the pending paths in place for a later one, and keeps the loop
        // below from calling an empty function.
        if (notice) pending.swap(m.pending);
    }
    for (const fs::path& file : pending) notice(file);
}

bool ReadCoastlineCellRings(std::FILE* file, std::int64_t fileSize, const CoastlineFileHeader& header, int i, int j,
                            CoastlineRingList& land, CoastlineRingList& lakes)
{
    const std::int64_t entry = CoastlineDirectoryOffset(header, i, j);
    if (entry < 0 || entry + 4 > fileSize || std::fseek(file, long(entry), SEEK_SET) != 0) return false;
    std::int32_t offset = 0;
    // The 8 bytes are the least a cell can take: a zero land count and a zero lake count.
    if (!ReadInt32(file, offset) || offset < 0 || std::int64_t(offset) + 8 > fileSize ||
        std::fseek(file, long(offset), SEEK_SET) != 0)
        return false;
    // The lake list has no offset of its own and starts where the land list ends, so it is read
    // only after the land list was read whole.
    return ReadRingList(file, fileSize, land) && ReadRingList(file, fileSize, lakes);
}

bool CheckCoastlineFile(const fs::path& file, std::string& problem)
{
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> f(std::fopen(file.c_str(), "rb"), &std::fclose);
    if (!f) {
        problem = "cannot be opened";
        return false;
    }
    std::fseek(f.get(), 0, SEEK_END);
    const std::int64_t size = std::ftell(f.get());
    std::array<std::uint8_t, CoastlineHeaderSize> bytes{};
    std::fseek(f.get(), 0, SEEK_SET);
    // A failed ftell gives -1 and is caught here too. The smallest size accepted is 48 + 4 * 64800
    // = 259248 bytes.
    if (size < CoastlineFirstCellOffset || !ReadBytes(f.get(), bytes.data(), bytes.size())) {
        problem = "shorter than its header and directory";
        return false;
    }
    const CoastlineFileHeader header = DecodeCoastlineHeader(bytes);
    if (header.lonStep != 1 || header.latStep != 1) {
        problem = "a cell step other than one degree";
        return false;
    }
    for (int i = 0; i < CoastlineLonCells; ++i)
        for (int j = -90; j < 90; ++j) {
            CoastlineRingList land, lakes;
            if (!ReadCoastlineCellRings(f.get(), size, header, i, j, land, lakes)) {
                problem = "cell " + std::to_string(i) + " " + std::to_string(j) + " damaged or cut short";
                return false;
            }
        }
    return true;
}

// Both tables get their full size here with null entries and are never resized, so a slot can be
// looked up without the lock. cells_ owns the cells; published_ only points at them.
CoastlineReader::CoastlineReader()
    : cells_(CoastlineDirectoryEntries),
      published_(std::make_unique<std::atomic<const CoastlineCell*>[]>(CoastlineDirectoryEntries))
{
}

CoastlineReader::~CoastlineReader() { CloseFile(); }

void CoastlineReader::CloseFile()
{
    if (file_) std::fclose(file_);
    file_ = nullptr;
    fileSize_ = 0;
}

void CoastlineReader::DropCells()
{
    // Spares the walk over 64800 slots when nothing was loaded, which relies on GetCell counting
    // each cell it stores.
    if (loadedCells_ == 0) return;
    for (std::size_t k = 0; k < cells_.size(); ++k) {
        published_[k].store(nullptr, std::memory_order_relaxed);
        cells_[k].reset();
    }
    loadedCells_ = 0;
}

void CoastlineReader::Init(const fs::path& shippedFolder)
{
    const fs::path data = FindDataFolder();
    // Without a data folder the user folder stays empty, and the searches skip it.
    Init(shippedFolder, data.empty() ? fs::path() : data / "Gshhs");
}

void CoastlineReader::Init(const fs::path& shippedFolder, const fs::path& userFolder)
{
    shippedFolder_ = shippedFolder;
    userFolder_ = userFolder;
    DropCells();
    level_ = -1;
    CloseFile();
    filePath_.clear();
    for (const fs::path& folder : {userFolder_, shippedFolder_}) {
        if (folder.empty()) continue;
        if (std::FILE* f = std::fopen((folder / ImportedCoastlineFileName).c_str(), "rb")) {
            std::fclose(f);
            importedLevel_ = true;
        }
    }
}

void CoastlineReader::SetResolution(int level)
{
    // After a failed open file_ is null, so asking for the same level tries again.
    if (level == level_ && file_) return;
    level_ = level;
    // The flag is read only here: changing it does not reopen a file, and takes effect at the next
    // level change.
    const std::string name = CoastlineFileName(level, importedLevel_);
    CloseFile();
    DropCells();
    // The user's folder first, then the shipped one.
    std::vector<fs::path> candidates;
    if (!userFolder_.empty()) candidates.push_back(userFolder_ / name);
    candidates.push_back(shippedFolder_ / name);
    fs::path opened;
    for (const fs::path& path : candidates)
        if ((file_ = std::fopen(path.c_str(), "rb"))) {
            opened = path;
            break;
        }
    if (!file_) {
        filePath_.clear();
        // The shipped path is the last candidate and is there even without a user folder, so that
        // is the one reported.
        ReportMissing(candidates.back());
        return;
    }
    filePath_ = opened;
    std::array<std::uint8_t, CoastlineHeaderSize> bytes{};
    std::fseek(file_, 0, SEEK_END);
    fileSize_ = std::ftell(file_);
    std::fseek(file_, 0, SEEK_SET);
    if (fileSize_ >= std::int64_t(CoastlineHeaderSize) && ReadBytes(file_, bytes.data(), bytes.size()))
        header_ = DecodeCoastlineHeader(bytes);
    else
        header_ = CoastlineFileHeader{};
    // Only the steps are used; cells need positive ones for their borders,
    // and at most half a turn wide, or a leg across one has two ways round.
    if (header_.lonStep <= 0 || header_.lonStep > 180 || header_.latStep <= 0 || header_.latStep > 180) {
        ProgramLog::Line("Coastline file with a bad cell step: " + filePath_.string());
        // Both steps are replaced even if one was good, so 0 and 2 become 1 and 1.
        header_.lonStep = header_.latStep = 1;
    }
}

const CoastlineCell* CoastlineReader::GetCell(int i, int j)
{
    if (!file_ || i < 0 || i >= CoastlineLonCells || j < -90 || j >= 90) return nullptr;
    const std::size_t k = std::size_t(CellSlot(i, j));
    // The acquire pairs with the release store below, so a thread that sees the pointer also sees
    // the finished cell.
    if (const CoastlineCell* cell = published_[k].load(std::memory_order_acquire)) return cell;
    // Also keeps the seeks and reads of two loads apart, since they share one file position.
    const std::lock_guard<std::mutex> lock(loading_);
    std::unique_ptr<CoastlineCell>& slot = cells_[k];
    // Another thread may have loaded the cell while this one waited for the lock.
    if (!slot) {
        CoastlineRingList land, lakes;
        if (!ReadCoastlineCellRings(file_, fileSize_, header_, i, j, land, lakes))
            ProgramLog::Line("Coastline cell " + std::to_string(i) + " " + std::to_string(j) +
                             " damaged in " + filePath_.string());
        // A damaged cell is stored too, with the rings read so far, so it is read and logged once
        // rather than at each query.
        slot = std::make_unique<CoastlineCell>(i, j, header_, std::move(land), std::move(lakes));
        ++loadedCells_;
        published_[k].store(slot.get(), std::memory_order_release);
    }
    return slot.get();
}

const CoastlineCell* CoastlineReader::CellAt(LonLat point, float& x)
{
    if (!file_) return nullptr;
    // Written so that NaN fails. The longitude bound keeps the conversion to int in range, and
    // latitude 90 is refused because the top row is 89.
    if (!(std::fabs(point.lon) < 1e6f) || !(point.lat >= -90.0f && point.lat < 90.0f)) return nullptr;
    const int fi = int(std::floor(point.lon));
    const int j = int(std::floor(point.lat));
    // Longitude -0.25 has floor -1 and column 359, so x becomes 359.75; 370.5 has column 10 and x
    // 10.5.
    const int i = WrapCellLonIndex(fi);
    // The point in the cell's own frame: shifted by the whole turns that
    // brought its column into 0..359.
    x = point.lon + float(i - fi);
    return GetCell(i, j);
}

bool CoastlineReader::IsLand(LonLat point)
{
    float x = 0;
    const CoastlineCell* cell = CellAt(point, x);
    // No cell counts as no land, so without a file every point is sea.
    return cell && cell->ContainsPoint(x, point.lat);
}

bool CoastlineReader::IsLandPlain(LonLat point)
{
    float x = 0;
    const CoastlineCell* cell = CellAt(point, x);
    return cell && cell->ContainsPointPlain(x, point.lat);
}

bool CoastlineReader::IsSeaAround(LonLat p, double margin)
{
    if (margin == 0.0) return !IsLand(p);
    // Only the point and four others, margin degrees west, north, east and south of it, are
    // tested.
    const LonLat around[] = {
        p,
        {float(double(p.lon) - margin), p.lat},
        {p.lon, float(double(p.lat) + margin)},
        {float(double(p.lon) + margin), p.lat},
        {p.lon, float(double(p.lat) - margin)},
    };
    for (const LonLat& q : around)
        if (IsLand(q)) return false;
    return true;
}

// Visits the cells of the leg's longitude and latitude span until one
// answers true. A leg lying exactly on a whole meridian or parallel has an
// empty span: it is tried against the cells on both sides.
template <class Visit>
bool CoastlineReader::ForEachLegCell(LonLat previous, LonLat position, Visit&& visit)
{
    if (!file_) return false;
    float a = position.lon, b = previous.lon;
    // A leg of half a turn or more is taken the other way round: 179 to -179 becomes 179 to 181
    // and visits columns 179 and 180, not nearly the whole globe.
    if (!(std::fabs(b - a) < 180.0f)) {
        if (a < 0) a += 360.0f;
        if (b < 0) b += 360.0f;
    }
    const float lonMin = std::min(a, b), lonMax = std::max(a, b);
    // The limits keep the int conversions in range and the loop to about two turns of columns.
    if (!(std::fabs(lonMin) < 1e6f && std::fabs(lonMax) < 1e6f) || std::isnan(position.lat) ||
        std::isnan(previous.lat) || lonMax - lonMin > 720.0f)
        return false;
    // Beyond a pole there are no cells: the span is taken up to it.
    const float latMin = std::clamp(std::min(position.lat, previous.lat), -90.0f, 90.0f);
    const float latMax = std::clamp(std::max(position.lat, previous.lat), -90.0f, 90.0f);
    int i0 = int(std::floor(lonMin)), i1 = int(std::ceil(lonMax));
    int j0 = int(std::floor(latMin)), j1 = int(std::ceil(latMax));
    // A leg along longitude 10 gets columns 9 and 10; unwidened, the loop would not run.
    if (i0 == i1) --i0, ++i1;
    if (j0 == j1) --j0, ++j1;
    // Widening can step past a pole: a leg along latitude 90 gives rows 89 to 91, cut back to row
    // 89 alone.
    j0 = std::max(j0, -90);
    j1 = std::min(j1, 90);
    for (int i = i0; i < i1; ++i) {
        const int ci = WrapCellLonIndex(i);
        // This walks the whole box around the leg, so cells the leg misses are visited too and the
        // visitor must test each one.
        for (int j = j0; j < j1; ++j)
            if (const CoastlineCell* cell = GetCell(ci, j); cell && visit(*cell)) return true;
    }
    return false;
}

bool CoastlineReader::CrossesLeg(LonLat previous, LonLat position)
{
    // The cell gets the endpoints as given, not the shifted longitudes used to choose the cells.
    return ForEachLegCell(previous, position,
                          [&](const CoastlineCell& c) { return c.LegCrossesLand(previous, position); });
}

bool CoastlineReader::CrossesLegPlain(LonLat previous, LonLat position)
{
    // Shares the cell walk with CrossesLeg, so the two can differ only in the test within a cell.
    return ForEachLegCell(previous, position, [&](const CoastlineCell& c) {
        return c.SegmentCrossesRings(c.LandRings(), previous, position);
    });
}

bool CoastlineReader::CrossesLand(const RoutingPoint& point)
{
    return CrossesLeg(point.previousPosition, point.position);
}

bool CoastlineReader::SegmentCrossesLand(float lon1, float lat1, float lon2, float lat2)
{
    return CrossesLeg({lon1, lat1}, {lon2, lat2});
}

void InitCoastlineReaders(CoastlineReader& rendering, CoastlineReader& routing, const fs::path& shippedFolder,
                          bool enableImported, int coastsQuality)
{
    // Init leaves no cell file open, so this reader answers false until its first SetResolution.
    rendering.Init(shippedFolder);
    if (!enableImported) rendering.SetImportedLevel(false);
    routing.Init(shippedFolder);
    routing.SetResolution(coastsQuality);
    // Must follow SetResolution: with quality 5 the "o" file is already open, and asking for 5
    // again returns early and keeps it.
    if (!enableImported) routing.SetImportedLevel(false);
}
