/*
 * Condenses an opened chart into a flat record and keeps lists of such records in a little-endian
 * binary file. A file is an 8-byte header with count and version, followed by the records without
 * gaps. EncodedSize, Write and Read each spell out the same layout, so a change to one must be
 * made in the others and in kFixedBytes. Reading compares each count with the bytes that remain
 * before it allocates, and a list is accepted whole or not at all.
 */
#include "charts/ChartFileRecord.h"

#include "core/FileUtilities.h"
#include "core/LittleEndian.h"
#include "core/TextConversions.h"

#include <fstream>
#include <iterator>

namespace {
// 69 bytes: the path length; the entry number and four reserved integers; four floats for the
// extent; the skew; projection, scale and three counts; one reserved byte.
constexpr std::size_t kFixedBytes = 4 + 4 * 5 + 4 * 4 + 8 + 4 * 5 + 1;  // all but the path and the tables

void PutPolygon(LittleEndianWriter& w, const CoveragePolygon& p)
{
    for (const CoveragePoint& q : p) {
        w.Put(q.lat);
        w.Put(q.lon);
    }
}

// A count read from the file, checked against the bytes that remain for
// items of `itemBytes` each.
bool GetCount(LittleEndianReader& in, int& count, std::size_t itemBytes)
{
    in.Get(count);
    // Dividing the remainder avoids a product that could overflow. With 20 bytes left and items of
    // 8, a count of 2 passes and 3 fails.
    return in.Ok() && count >= 0 && std::size_t(count) <= in.Remaining() / itemBytes;
}

bool GetPolygon(LittleEndianReader& in, int points, CoveragePolygon& p)
{
    // Checked again, because the counts were tested one by one before any points were read. With
    // 16 bytes left, two polygons of 2 points each pass singly, but the first uses up all 16 and
    // the second is refused here.
    if (std::size_t(points) > in.Remaining() / 8) return false;
    p.resize(points);
    for (CoveragePoint& q : p) {
        in.Get(q.lat);
        in.Get(q.lon);
    }
    return in.Ok();
}

bool GetPolygons(LittleEndianReader& in, int count, std::vector<CoveragePolygon>& polygons)
{
    // All point counts stand ahead of the first point, as Write lays them out, so they have to be
    // collected first.
    std::vector<int> points(count);
    for (int& n : points) {
        if (!GetCount(in, n, 8)) return false;
    }
    polygons.resize(count);
    for (int i = 0; i < count; ++i) {
        if (!GetPolygon(in, points[i], polygons[i])) return false;
    }
    return true;
}

CoveragePolygon Copy(const CoveragePoint* points, int n)
{
    // A missing table becomes an empty polygon, not a skipped one, so the polygons keep the
    // chart's numbering.
    return points && n > 0 ? CoveragePolygon(points, points + n) : CoveragePolygon{};
}
}  // namespace

ChartFileRecord ChartFileRecord::FromChart(ChartBase& chart)
{
    ChartFileRecord r;
    r.path = WideToUtf8(chart.fullPath);
    r.nativeScale = chart.GetNativeScale();
    r.skew = chart.skew;
    r.projection = chart.GetProjection();
    ChartExtent e;
    chart.GetChartExtent(e);
    r.northLat = float(e.northLat);
    r.southLat = float(e.southLat);
    r.eastLon = float(e.eastLon);
    r.westLon = float(e.westLon);
    r.box.Set(r.southLat, r.westLon, r.northLat, r.eastLon);
    const int count = chart.GetCoverageCount();
    // A single polygon is stored as the outline, and polygons stays empty. With none or several,
    // the outline is the extent's rectangle, from the north-west corner by way of north-east, and
    // the polygons are listed separately.
    if (count == 1) {
        r.outline = Copy(chart.GetCoverageTable(0), chart.GetCoveragePointCount(0));
    } else {
        r.outline = {{r.northLat, r.westLon}, {r.northLat, r.eastLon}, {r.southLat, r.eastLon}, {r.southLat, r.westLon}};
        for (int i = 0; i < count; ++i)
            r.polygons.push_back(Copy(chart.GetCoverageTable(i), chart.GetCoveragePointCount(i)));
    }
    for (int i = 0; i < chart.GetNoCoverageCount(); ++i)
        r.noCoverage.push_back(Copy(chart.GetNoCoverageTable(i), chart.GetNoCoveragePointCount(i)));
    return r;
}

std::size_t ChartFileRecord::EncodedSize() const
{
    // A path of 10 bytes and an outline of 4 points take 69 + 10 + 32 = 111 bytes; a further
    // polygon of 5 points adds 4 + 40.
    std::size_t n = kFixedBytes + path.size() + 8 * outline.size();
    for (const auto& p : polygons) n += 4 + 8 * p.size();
    for (const auto& p : noCoverage) n += 4 + 8 * p.size();
    return n;
}

void ChartFileRecord::Write(std::vector<std::uint8_t>& out) const
{
    const std::size_t start = out.size();
    // The writer fills a span of fixed size, so the room is made first. EncodedSize must match the
    // bytes put exactly, or the next record would start at the wrong place.
    out.resize(start + EncodedSize());
    LittleEndianWriter w(std::span<std::uint8_t>(out.data() + start, out.size() - start));
    w.Put(std::int32_t(path.size()));
    for (char c : path) w.Put(std::uint8_t(c));
    w.Put(std::int32_t(entryNumber));
    for (int i = 0; i < 4; ++i) w.Put(std::int32_t(0));
    w.Put(northLat);
    w.Put(southLat);
    w.Put(eastLon);
    w.Put(westLon);
    w.Put(skew);
    w.Put(std::int32_t(projection));
    w.Put(std::int32_t(nativeScale));
    w.Put(std::int32_t(outline.size()));
    w.Put(std::int32_t(polygons.size()));
    w.Put(std::int32_t(noCoverage.size()));
    w.Put(std::uint8_t(0));
    PutPolygon(w, outline);
    for (const auto& p : polygons) w.Put(std::int32_t(p.size()));
    for (const auto& p : polygons) PutPolygon(w, p);
    for (const auto& p : noCoverage) w.Put(std::int32_t(p.size()));
    for (const auto& p : noCoverage) PutPolygon(w, p);
}

bool ChartFileRecord::Read(LittleEndianReader& in)
{
    *this = ChartFileRecord{};
    int length = 0;
    if (!GetCount(in, length, 1)) return false;
    path.resize(length);
    for (char& c : path) {
        std::uint8_t b = 0;
        in.Get(b);
        c = char(b);
    }
    std::int32_t reserved = 0;
    in.Get(entryNumber);
    for (int i = 0; i < 4; ++i) in.Get(reserved);
    in.Get(northLat);
    in.Get(southLat);
    in.Get(eastLon);
    in.Get(westLon);
    in.Get(skew);
    in.Get(projection);
    in.Get(nativeScale);
    int outlinePoints = 0, polygonCount = 0, noCoverageCount = 0;
    // Four bytes is the least a polygon can take, namely its point count, so this bounds the
    // number of polygons before any vector grows.
    if (!GetCount(in, outlinePoints, 8) || !GetCount(in, polygonCount, 4) || !GetCount(in, noCoverageCount, 4))
        return false;
    std::uint8_t reserved5 = 0;
    in.Get(reserved5);
    // The order of these calls is the order in the file; the first failure stops the rest.
    return in.Ok() && GetPolygon(in, outlinePoints, outline) && GetPolygons(in, polygonCount, polygons) &&
           GetPolygons(in, noCoverageCount, noCoverage);
}

std::filesystem::path S57DatabaseFile(const std::filesystem::path& dataFolder)
{
    return dataFolder / "Config" / "DatabaseS57";
}

std::filesystem::path BsbDatabaseFile(const std::filesystem::path& dataFolder)
{
    return dataFolder / "Config" / "DatabaseBSB";
}

bool WriteChartListFile(const std::filesystem::path& file, std::vector<ChartFileRecord>& records)
{
    std::size_t size = 8;
    for (std::size_t i = 0; i < records.size(); ++i) {
        // Renumbers the caller's records, so the stored number equals the position in the list.
        records[i].entryNumber = int(i);
        size += records[i].EncodedSize();
    }
    std::vector<std::uint8_t> bytes(8);
    bytes.reserve(size);
    LittleEndianWriter header(bytes);
    // The header is put while the vector holds just its 8 bytes; the records are appended after
    // it.
    header.Put(std::int32_t(records.size()));
    header.Put(std::int32_t(kChartListVersion));
    for (const auto& r : records) r.Write(bytes);
    MakeWritable(file);
    return ReplaceFileContents(file, bytes);
}

ChartListStatus ReadChartListFile(const std::filesystem::path& file, std::vector<ChartFileRecord>& records)
{
    records.clear();
    if (!FileExists(file)) return ChartListStatus::Missing;
    std::ifstream stream(file, std::ios::binary);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
    // A file that exists but cannot be opened arrives here with no bytes and is refused by the
    // header test below.
    if (stream.bad()) return ChartListStatus::Damaged;
    LittleEndianReader in(bytes);
    std::int32_t count = 0, version = 0;
    in.Get(count);
    in.Get(version);  // not checked: every writer writes 1
    // The smallest record takes kFixedBytes, so the count is bounded by the file.
    if (!in.Ok() || count < 0 || std::size_t(count) > in.Remaining() / kFixedBytes)
        return ChartListStatus::Damaged;
    records.resize(count);
    for (auto& r : records) {
        if (!r.Read(in)) {
            // Drops the records already read, so the caller does not get half a list.
            records.clear();
            return ChartListStatus::Damaged;
        }
    }
    // The count must use up the file exactly: a count of 2 followed by three records is damage.
    if (in.Remaining() != 0) {
        records.clear();
        return ChartListStatus::Damaged;
    }
    return ChartListStatus::Read;
}
