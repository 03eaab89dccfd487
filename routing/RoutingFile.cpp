/*
 * Turns a routing result, its route and its configuration into one run of bytes and back, and
 * brings a parsed file into the program's current state. The encoder and the decoder walk the same
 * fields in the same order with no tags between them, so a change to one side has to be made on
 * the other. Loading parses into a local copy first and touches the current route, configuration
 * and results only once the whole file has been accepted.
 */
#include "routing/RoutingFile.h"

#include "charts/CoastlineReader.h"
#include "core/FileNames.h"
#include "core/FileUtilities.h"
#include "core/LittleEndian.h"
#include "core/NumberedFileName.h"
#include "core/RoutingConfigRecord.h"
#include "core/Settings.h"
#include "navobjects/Route.h"
#include "routing/RoutingDriver.h"
#include "routing/RoutingState.h"
#include "routing/StoredRoutings.h"

#include <array>
#include <new>

namespace {

// Sizes in the file, not in memory. GetCount divides the bytes left by them, so they have to match
// what EncodeRoutingFile puts for each item.
constexpr std::size_t SegmentSize = 16;
constexpr std::size_t LonLatSize = 8;

// Appends straight to the caller's vector and buffers nothing itself, so other code may append to
// the same vector between two calls and the order holds. The vector must outlive the sink.
class ByteSink {
public:
    explicit ByteSink(std::vector<std::uint8_t>& out) : out_(out) {}

    // The width in the file is that of the argument's type: a double adds 8 bytes, an int32 adds
    // 4. Changing the type of a stored field therefore changes the file format.
    template <class T>
    void Put(T value)
    {
        std::array<std::uint8_t, sizeof(T)> bytes{};
        LittleEndianWriter(bytes).Put(value);
        out_.insert(out_.end(), bytes.begin(), bytes.end());
    }
    void PutCount(std::size_t n) { Put(std::int32_t(n)); }
    void PutPoints(const std::vector<RoutingPoint>& points)
    {
        PutCount(points.size());
        for (const RoutingPoint& p : points) {
            const RoutingPointRecord record = EncodeRoutingPoint(p);
            out_.insert(out_.end(), record.begin(), record.end());
        }
    }

private:
    std::vector<std::uint8_t>& out_;
};

// A count of items of `itemSize` bytes (at least 4 for nested lists, each
// holding its own count): false when negative or beyond what is left.
bool GetCount(LittleEndianReader& in, std::size_t itemSize, std::size_t& count)
{
    std::int32_t n = -1;
    in.Get(n);
    // Dividing the bytes left, rather than multiplying the count, cannot overflow. With 40 bytes
    // left and 16-byte items, a count of 2 passes and 3 is refused, so a corrupt count never sizes
    // the allocation that follows.
    if (!in.Ok() || n < 0 || std::size_t(n) > in.Remaining() / itemSize)
        return false;
    count = std::size_t(n);
    return true;
}

bool GetPoints(LittleEndianReader& in, std::vector<RoutingPoint>& points)
{
    std::size_t n = 0;
    if (!GetCount(in, RoutingPointRecordSize, n))
        return false;
    points.clear();
    points.reserve(n);
    // GetCount has already shown that n whole records are left, so each Take finds its full record
    // and the loop needs no check.
    for (std::size_t k = 0; k < n; ++k)
        points.push_back(DecodeRoutingPoint(in.Take(RoutingPointRecordSize).first<RoutingPointRecordSize>()));
    return true;
}

bool GetPointLists(LittleEndianReader& in, std::vector<std::vector<RoutingPoint>>& lists)
{
    std::size_t m = 0;
    if (!GetCount(in, 4, m))
        return false;
    lists.assign(m, {});
    // The outer count was tested against 4 bytes a list only; GetPoints tests each list again
    // against what is left by then. A failure leaves the lists partly filled, which the caller
    // discards.
    for (auto& list : lists)
        if (!GetPoints(in, list))
            return false;
    return true;
}

bool GetEdges(LittleEndianReader& in, std::vector<std::vector<IsochroneSegment>>& lists)
{
    std::size_t m = 0;
    if (!GetCount(in, 4, m))
        return false;
    lists.assign(m, {});
    for (auto& list : lists) {
        std::size_t n = 0;
        if (!GetCount(in, SegmentSize, n))
            return false;
        list.resize(n);
        for (IsochroneSegment& s : list) {
            in.Get(s.lon1);
            in.Get(s.lat1);
            in.Get(s.lon2);
            in.Get(s.lat2);
        }
    }
    return in.Ok();
}

// Names that become paths of the polar folder: empty (none) or bare.
bool PolarNameUsable(const std::string& name) { return name.empty() || IsBareFileName(name); }

} // namespace

std::vector<std::uint8_t> EncodeRoutingFile(double timeZoneDays, const std::vector<LonLat>& routePoints,
                                            const RoutingResults& results, const RoutingConfig& config)
{
    std::vector<std::uint8_t> bytes;
    ByteSink out(bytes);
    out.Put(timeZoneDays);
    out.PutCount(routePoints.size());
    for (const LonLat& p : routePoints) {
        out.Put(p.lon);
        out.Put(p.lat);
    }
    out.PutPoints(results.track);
    for (const auto* lists : {&results.legIsochrones, &results.allIsochrones}) {
        out.PutCount(lists->size());
        for (const auto& list : *lists)
            out.PutPoints(list);
    }
    out.PutCount(results.isochroneEdges.size());
    for (const auto& list : results.isochroneEdges) {
        out.PutCount(list.size());
        for (const IsochroneSegment& s : list) {
            out.Put(s.lon1);
            out.Put(s.lat1);
            out.Put(s.lon2);
            out.Put(s.lat2);
        }
    }
    out.PutPoints(results.pool);
    for (double v : results.statistics)
        out.Put(v);
    // Appended to the vector the sink has been filling, so the configuration follows the
    // statistics directly, where the decoder looks for it.
    WriteRoutingConfig(config, bytes);
    return bytes;
}

bool DecodeRoutingFile(std::span<const std::uint8_t> bytes, RoutingFileContents& contents)
{
    LittleEndianReader in(bytes);
    RoutingFileContents read;
    // Copied rather than moved, so that a refusal further down leaves the caller's configuration
    // whole.
    read.config = contents.config;
    in.Get(read.timeZoneDays);
    std::size_t n = 0;
    if (!in.Ok() || !GetCount(in, LonLatSize, n))
        return false;
    read.routePoints.resize(n);
    for (LonLat& p : read.routePoints) {
        in.Get(p.lon);
        in.Get(p.lat);
    }
    if (!GetPoints(in, read.track) || !GetPointLists(in, read.legIsochrones) ||
        !GetPointLists(in, read.allIsochrones) || !GetEdges(in, read.isochroneEdges) || !GetPoints(in, read.pool))
        return false;
    // Twelve doubles take 96 bytes, which must all be there before the first is read.
    if (in.Remaining() < read.statistics.size() * 8)
        return false;
    for (double& v : read.statistics)
        in.Get(v);
    if (!in.Ok() || !ReadRoutingConfig(read.config, in))
        return false;
    const RoutingConfig& c = read.config;
    for (const std::string* name : {&c.Polar, &c.PolarName0, &c.PolarName1, &c.PolarName2, &c.PolarName3})
        if (!PolarNameUsable(*name))
            return false;
    // The single write to the caller's object, reached after every test has passed.
    contents = std::move(read);
    return true;
}

std::string ProposeRoutingFileName(double departureLocal, const std::vector<std::string>& names,
                                   const LanguageStrings& language)
{
    const std::string base = DateTime::FromDayCount(departureLocal).FormatLocalized(11, language);
    // When the highest number found for the base is 3, the name ends in " - 4.rtg".
    return base + " - " + std::to_string(HighestFileNumber(names, base, "rtg") + 1) + ".rtg";
}

bool SaveRoutingFile(const std::filesystem::path& path)
{
    if (CurrentRoutingResults.track.empty())
        return false;
    const StoredRouting* selected = SelectedStoredRoutingEntry();
    // A routing loaded from a file carries that file's offset in its stored entry, so saving it
    // again keeps the offset instead of taking the program's present one.
    const double timeZoneDays = selected ? selected->timeZoneDays : TimeZoneOffset;
    return ReplaceFileContents(
        path, EncodeRoutingFile(timeZoneDays, UserRoute.Points, CurrentRoutingResults, CurrentRoutingConfig));
}

RoutingFileLoad LoadRoutingFile(const std::filesystem::path& path)
{
    std::vector<std::uint8_t> bytes;
    RoutingFileContents file;
    try {
        if (!ReadFileBytes(path, bytes))
            return RoutingFileLoad::NotOpened;
        file.config = CurrentRoutingConfig;
        if (!DecodeRoutingFile(bytes, file))
            return RoutingFileLoad::Refused;
    } catch (const std::bad_alloc&) {
        return RoutingFileLoad::Refused;
    }
    bytes = {};

    // A file already open (the same route and track) is selected again
    // rather than stored twice.
    if (const int stored = FindStoredRouting(file.routePoints, file.track); stored >= 0) {
        // RestoreStoredRouting takes no index, so the selection is set before the call. On this
        // path the file served only to find the entry: its configuration and time-zone offset are
        // dropped.
        SelectedStoredRouting = stored;
        StoredRoutingList[std::size_t(stored)].shown = true;
        RestoreStoredRouting();
        if (StoredRoutingShell.rebuildPanel)
            StoredRoutingShell.rebuildPanel();
        return RoutingFileLoad::Loaded;
    }
    // Taken before the moves below overwrite both; the catch block puts them back.
    const Route savedRoute = UserRoute;
    const RoutingConfig savedConfig = CurrentRoutingConfig;
    try {
        // The configuration and the points go in first because ComputeLegs works from both.
        CurrentRoutingConfig = std::move(file.config);
        UserRoute.Points = std::move(file.routePoints);
        if (StoredRoutingShell.coastlines)
            UserRoute.ComputeLegs(CurrentRoutingConfig, *StoredRoutingShell.coastlines);
        else
            UserRoute.ComputeLegs(CurrentRoutingConfig, LandTest());

        RoutingResults& r = CurrentRoutingResults;
        r.Clear();  // the pruning's debug copies index the old pool
        // The file's data goes in after Clear, which would otherwise empty it again. What the file
        // does not hold, such as the prune edges and the reject counts, stays as Clear left it.
        r.track = std::move(file.track);
        r.legIsochrones = std::move(file.legIsochrones);
        r.allIsochrones = std::move(file.allIsochrones);
        r.isochroneEdges = std::move(file.isochroneEdges);
        r.pool = std::move(file.pool);
        r.statistics = file.statistics;
        r.Changed();

        RoutingRunNumber = ++RoutingRunCounter;
        // The offset is written only if the list grew; otherwise back() would be some earlier
        // routing, or nothing at all in an empty list.
        const std::size_t before = StoredRoutingList.size();
        AddStoredRouting(RoutingRunInfo{}, false);
        if (StoredRoutingList.size() > before)
            StoredRoutingList.back().timeZoneDays = file.timeZoneDays;
    } catch (const std::bad_alloc&) {
        // The results may be half filled by now and the old ones were not kept, so they are
        // cleared, while the route and configuration return to their copies.
        ClearRoutingResults();
        UserRoute = savedRoute;
        CurrentRoutingConfig = savedConfig;
        return RoutingFileLoad::Refused;
    }
    // Called after the last step that can end in Refused, so a refused file never causes the route
    // to be saved.
    if (StoredRoutingShell.saveUserRoute)
        StoredRoutingShell.saveUserRoute();
    return RoutingFileLoad::Loaded;
}
