// SENC creation: one S-57 cell with its updates, read through GDAL, written
// as the SENC file the ingest reads.
#include "core/AppendFormat.h"
#include "core/LittleEndian.h"
#include "core/PendingFile.h"
#include "core/Projections.h"
#include "core/TextConversions.h"
#include "vector/PolyTessGeo.h"
#include "vector/S57CellSource.h"
#include "vector/S57ClassRegistrar.h"
#include "vector/S57ReaderGuard.h"
#include "vector/SencCacheFolder.h"
#include "vector/SimplifyPolyline.h"
#include "vector/s57chart.h"

#include <ogrsf_frmts.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <atomic>
#include <system_error>
#include <thread>

namespace fs = std::filesystem;

namespace {

constexpr int SencFormatVersion = 123;
constexpr std::size_t HeaderValueMax = 200;
// WriteSENCFile hands its text to the file once this much has gathered: 1 << 20 is 1,048,576
// bytes.
constexpr std::size_t FlushBytes = 1 << 20;

// Appends exactly sizeof(T) bytes, so the type of the argument fixes the file layout: a float
// takes 4 bytes, a double 8. Keep the casts at the calls for that reason.
template <class T>
void PutLittleEndian(std::string& out, T value)
{
    std::uint8_t bytes[sizeof(T)];
    LittleEndianWriter(bytes).Put(value);
    out.append(reinterpret_cast<const char*>(bytes), sizeof bytes);
}

// "NAME=value" with the value cut at 200 bytes.
void HeaderLine(std::string& out, const char* key, const std::string& value)
{
    // The key brings its own equals sign.
    out += key;
    out += value.substr(0, HeaderValueMax);
    out += '\n';
}

}  // namespace

// Local calendar date of the file's last modification as YYYYMMDD. A file that cannot be examined
// gives the fixed date 20000101 rather than an error.
std::string CellFileDate(const fs::path& file)
{
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0) return "20000101";
    char text[16];
    std::tm local {};
    ::localtime_r(&st.st_mtime, &local);
    std::strftime(text, sizeof text, "%Y%m%d", &local);
    return text;
}

namespace {

std::string FormatDate(const DateTime& d)
{
    char text[16];
    // Zero padding keeps the date at eight digits: year 2024, month 3, day 7 give 20240307.
    std::snprintf(text, sizeof text, "%04d%02d%02d", d.year, d.month, d.day);
    return text;
}

bool IsNationalText(const char* name)
{
    // Only the first six characters are compared, so a longer name beginning with one of these
    // matches too.
    for (const char* n : {"NOBJNM", "NINFOM", "NPLDST", "NTXTDS"})
        if (std::strncmp(name, n, 6) == 0) return true;
    return false;
}

// The field's value as UTF-8: GDAL has already recoded national texts, so
// only the line breaks of a UCS-2 text are left to replace.
std::string FieldValue(const char* name, const char* text, int nationalLevel)
{
    std::string value = text ? text : "";
    // A line break left in the value would split the field's line in the record header.
    if (nationalLevel == 2 && IsNationalText(name)) std::replace(value.begin(), value.end(), '\n', '|');
    if (IsValidUtf8(value)) return value;
    std::wstring wide;  // ISO 8859-1
    // Each ISO 8859-1 byte equals its Unicode code point, so widening is the whole decoding: byte
    // E9 becomes U+00E9, written as C3 A9 in UTF-8.
    for (unsigned char c : value) wide += wchar_t(c);
    const std::string latin1 = WideToUtf8(wide);
    if (!latin1.empty()) return latin1;
    std::fprintf(stderr, "Warning: CreateSENCRecord(): Failed to convert string value to wxString.\n");
    return "";
}

char TypeLetter(OGRFieldType type)
{
    // The first letter of GDAL's type name: Integer gives I, Real gives R, String gives S. List
    // types share the letter of their element, so IntegerList is also I.
    return OGRFieldDefn::GetFieldTypeName(type)[0];
}

// The edge-box floats east, west, north, south over float longitudes and latitudes.
struct FloatBox {
    // The start values lie outside the range of longitudes and latitudes and are inverted, so the
    // first point added sets all four sides.
    float east = -1000, west = 1000, north = -1000, south = 1000;
    void Add(float lon, float lat)
    {
        east = std::max(east, lon);
        west = std::min(west, lon);
        north = std::max(north, lat);
        south = std::min(south, lat);
    }
    void Put(std::string& out) const
    {
        // Four floats, 16 bytes in this fixed order; the record lengths in CreateSENCRecord count
        // them.
        PutLittleEndian(out, east);
        PutLittleEndian(out, west);
        PutLittleEndian(out, north);
        PutLittleEndian(out, south);
    }
};

// A work folder of its own per build, so that copies an interrupted build
// left behind are never applied to the next one.
fs::path MakeWorkFolder(const fs::path& sencFolder)
{
    // mkdtemp needs the six X at the end and overwrites them in place, so the string must be
    // writable and holds the real folder name afterwards. The prefix is what
    // RemoveLeftoverWorkFolders looks for. An empty path reports failure.
    std::string pattern = (sencFolder / (std::string(SencWorkFolderPrefix) + "XXXXXX")).string();
    return ::mkdtemp(pattern.data()) ? fs::path(pattern) : fs::path();
}

unsigned SencBuildThreads = 0;  // 0: every core

// A record made ahead of the writing, on another thread.
struct RecordAhead {
    bool done = false;  // made: the fields below hold
    bool fallback = false;
    std::string bytes;
};

// The records of features[begin, end) made on the cores. A record whose
// making threw is left undone, for the writer to make (and report) itself.
void MakeRecordsAhead(s57chart& chart, const std::vector<std::unique_ptr<OGRFeature>>& features, std::size_t begin,
                      std::size_t end, std::vector<RecordAhead>& records, const S57CellSource& source)
{
    // Every slot starts as not done, so returning early below simply leaves the whole batch to the
    // writer.
    records.assign(end - begin, {});
    // hardware_concurrency may return 0 when the number is unknown, hence the minimum of 1.
    const unsigned cores = SencBuildThreads ? SencBuildThreads : std::max(1u, std::thread::hardware_concurrency());
    // At least 16 features per worker and at most 8 workers: with 8 cores, a full batch of 1024
    // gets 8, a rest of 40 gets 2, and a rest of 20 gets 1, which is not worth a thread.
    const unsigned workers = unsigned(std::min<std::size_t>({cores, 8, (end - begin) / 16}));
    if (workers < 2) return;
    std::atomic<std::size_t> next{begin};
    auto work = [&] {
        S57ErrorHandlerScope handler;  // per thread
        // fetch_add gives each index to one thread only, so features and record slots need no
        // lock. The vector of records must not change size while the threads run.
        for (std::size_t i; (i = next.fetch_add(1)) < end;) {
            const OGRGeometry* g = features[i]->GetGeometryRef();
            if (!g || g->getGeometryType() == wkbUnknown) continue;  // not written
            RecordAhead& record = records[i - begin];
            try {
                chart.CreateSENCRecord(*features[i], record.bytes, source, &record.fallback);
                record.done = true;
            } catch (...) {
                // Drops the partly made bytes; the writer then makes the record afresh.
                record = {};
            }
        }
    };
    std::vector<std::thread> threads;
    // Counting starts at 1 because the calling thread is a worker as well.
    for (unsigned t = 1; t < workers; ++t) threads.emplace_back(work);
    work();
    for (std::thread& t : threads) t.join();
}

}  // namespace

// With 1 no threads are started and the writer makes each record itself; 0 goes back to using
// every core.
void SetSencBuildThreads(unsigned threads) { SencBuildThreads = threads; }

// Appends one feature's record: name and id, header length, attribute header, then the geometry in
// the layout its WKB type calls for. MakeRecordsAhead runs this on several threads at once, so it
// may only read the chart and the source. Such a caller passes fallbackUsed to receive the
// tessellation flag; the chart's own flag is written only when that pointer is null.
void s57chart::CreateSENCRecord(OGRFeature& feature, std::string& out, const S57CellSource& source,
                                bool* fallbackUsed)
{
    const OGRGeometry* geometry = feature.GetGeometryRef();
    if (!geometry) return;  // features without geometry are not written
    const OGRFeatureDefn* defn = feature.GetDefnRef();
    AppendFormat(out, "OGRFeature(%s):%ld\n", defn->GetName(), long(feature.GetFID()));

    // Gathered apart from out because HDRLEN, the byte count of this text, has to be written
    // before it.
    std::string header;
    for (int i = 0; i < feature.GetFieldCount(); ++i) {
        // Field 1 and the fields from 8 on are written; 0 and 2 to 7 are passed over, as are unset
        // and empty values.
        if (!(i == 1 || i >= 8) || !feature.IsFieldSetAndNotNull(i)) continue;
        const OGRFieldDefn* field = feature.GetFieldDefnRef(i);
        const char* text = feature.GetFieldAsString(i);
        if (!text || !*text) continue;
        AppendFormat(header, "  %s (%c) = ", field->GetNameRef(), TypeLetter(field->GetType()));
        header += FieldValue(field->GetNameRef(), text, source.Header().nationalLevel);
        header += '\n';
    }

    if (geometry->getGeometryType() == wkbPoint) {
        // The quality of the point is the QUAPOS of its isolated node.
        const int refs = feature.GetFieldIndex("NAME_RCID");
        int count = 0;
        const int* ids = refs >= 0 ? feature.GetFieldAsIntegerList(refs, &count) : nullptr;
        if (count > 0) {
            const auto q = source.isolated_node_quality.find(ids[0]);
            // Only the first node referred to counts. A node without an entry, or with quality 10,
            // adds no QUALTY line.
            if (q != source.isolated_node_quality.end() && q->second != 10)
                AppendFormat(header, "  %s (%c) = %d\n", "QUALTY", 'I', q->second);
        }
    }
    AppendFormat(header, "  %s %g %g\n", geometry->getGeometryName(), reference_lat, reference_lon);
    AppendFormat(out, "HDRLEN=%lu\n", static_cast<unsigned long>(header.size()));
    out += header;

    std::vector<unsigned char> wkb(std::size_t(geometry->WkbSize()));
    // Little-endian with the old OGC variant, which marks a type with heights by the top bit: a
    // multipoint with Z is 0x80000004, the value tested below.
    geometry->exportToWkb(wkbNDR, wkb.data(), wkbVariantOldOgc);
    // Byte 0 is the byte order mark and bytes 1 to 4 hold the type. The bytes 04 00 00 80
    // therefore give 0x80000004 on any host.
    const uint32_t wkbType = uint32_t(wkb[1]) | uint32_t(wkb[2]) << 8 | uint32_t(wkb[3]) << 16 | uint32_t(wkb[4]) << 24;

    // Writes the edges a line or area is built from, each as start node, edge id and end node, 12
    // bytes in all. It needs edge_index_by_rcid, which WriteSENCFile fills beforehand.
    auto edgeReferences = [&](bool nodeChecks) {
        const int refs = feature.GetFieldIndex("NAME_RCID");
        int count = 0;
        const int* ids = refs >= 0 && feature.IsFieldSetAndNotNull(refs) ? feature.GetFieldAsIntegerList(refs, &count)
                                                                          : nullptr;
        AppendFormat(out, "LSINDEXLIST %d\n", count);
        for (int k = 0; k < count; ++k) {
            // These values stay in the file when the edge is not found, and with nodeChecks each
            // one replaces an end that is not a connected node.
            int32_t start = -1, end = -2;
            const auto index = edge_index_by_rcid.find(ids[k]);
            // An edge the cell lacks is unreadable, not edge 0.
            if (index != edge_index_by_rcid.end() && std::size_t(index->second) < source.edges.size()) {
                const S57Edge& edge = source.edges[std::size_t(index->second)];
                start = edge.startNode;
                end = edge.endNode;
                if (nodeChecks) {
                    if (!source.connected_nodes.contains(start)) start = -1;
                    if (!source.connected_nodes.contains(end)) end = -2;
                }
            }
            PutLittleEndian(out, start);
            PutLittleEndian(out, int32_t(ids[k]));
            PutLittleEndian(out, end);
        }
        out += '\n';
    };

    if (wkbType == 1) {
        const auto* p = geometry->toPoint();
        double e = 0, n = 0;
        LatLonToSimpleMercator(p->getY(), p->getX(), reference_lat, reference_lon, e, n);
        // The length covers the 5 bytes of byte order and type plus two 4-byte floats: 5 + 8 = 13.
        // The line feed after the data is not counted.
        out += "  13\n";
        out.append(reinterpret_cast<const char*>(wkb.data()), 5);
        PutLittleEndian(out, float(e));
        PutLittleEndian(out, float(n));
        out += '\n';
    } else if (wkbType == 2) {
        const auto* line = geometry->toLineString();
        const int n = line->getNumPoints();
        // 9 bytes of WKB head (byte order, type, point count), 16 of box and 8 per point: 3 points
        // give 25 + 24 = 49. The closing line feed and the edge list are not counted.
        AppendFormat(out, "  %d\n", 25 + 8 * n);
        out.append(reinterpret_cast<const char*>(wkb.data()), 9);
        FloatBox box;
        for (int i = 0; i < n; ++i) {
            // Rounded to float before the projection.
            const float lon = float(line->getX(i)), lat = float(line->getY(i));
            double e = 0, nn = 0;
            LatLonToSimpleMercator(lat, lon, reference_lat, reference_lon, e, nn);
            PutLittleEndian(out, float(e));
            PutLittleEndian(out, float(nn));
            // The box is kept in degrees, while the points are written as projected offsets from
            // the reference position.
            box.Add(lon, lat);
        }
        box.Put(out);
        out += '\n';
        edgeReferences(true);
    } else if (wkbType == 3) {
        const auto* polygon = geometry->toPolygon();
        auto tess = std::make_unique<PolyTessGeo>(polygon, true, reference_lat, reference_lon, false, lod_metres);
        if (tess->ErrorCode == PolyTessLibraryMissing) {
            // On a worker thread the chart's flag must not be touched, as other threads share it;
            // WriteSENCFile copies the result over after the threads have joined.
            if (fallbackUsed) *fallbackUsed = true;
            else if (!tess_fallback_used) tess_fallback_used = 1;
            tess = std::make_unique<PolyTessGeo>(polygon, true, reference_lat, reference_lon, true, lod_metres);
        }
        if (tess->ErrorCode == PolyTessOk) {
            out += tess->MakeRecord(reference_lat, reference_lon);
            edgeReferences(false);
        }
    } else if (wkbType == 4 || wkbType == 0x80000004u) {
        const auto* multi = geometry->toMultiPoint();
        const int n = multi->getNumGeometries();
        // As for lines, but each point has a third float for its Z value: 10 points give 25 + 120
        // = 145 bytes.
        AppendFormat(out, "  %d\n", 25 + 12 * n);
        out.append(reinterpret_cast<const char*>(wkb.data()), 9);
        FloatBox box;
        for (int i = 0; i < n; ++i) {
            const OGRPoint* p = multi->getGeometryRef(i);
            double e = 0, nn = 0;
            LatLonToSimpleMercator(p->getY(), p->getX(), reference_lat, reference_lon, e, nn);
            PutLittleEndian(out, float(e));
            PutLittleEndian(out, float(nn));
            PutLittleEndian(out, float(p->getZ()));
            box.Add(float(p->getX()), float(p->getY()));
        }
        box.Put(out);
        out += '\n';
    } else {
        // Other types go out as GDAL's WKB unchanged: coordinates are neither projected nor
        // rounded, and no box or edge list follows.
        AppendFormat(out, "  %d\n", int(wkb.size()));
        out.append(reinterpret_cast<const char*>(wkb.data()), wkb.size());
    }
}

// Appends every edge as its id, a point count and the projected points as pairs of doubles. The
// table carries no total; an id of -1 ends it.
void s57chart::WriteEdgeTable(std::string& out, const S57CellSource& source)
{
    out += "VETableStart\n";
    for (const S57Edge& edge : source.edges) {
        PutLittleEndian(out, edge.rcid);
        const int n = int(edge.lonLat.size() / 2);
        // An edge without a usable line still gets its entry, with a count of 0, so its id is
        // present in the table.
        if (!edge.isLine || n == 0) {
            PutLittleEndian(out, int32_t(0));
            continue;
        }
        std::vector<double> xy(std::size_t(n) * 2);
        for (int i = 0; i < n; ++i)
            LatLonToSimpleMercator(edge.lonLat[2 * i + 1], edge.lonLat[2 * i], reference_lat, reference_lon, xy[2 * i],
                                   xy[2 * i + 1]);
        std::vector<int> kept;
        // Edges of up to 5 points are kept whole. For longer ones the list starts with both end
        // points, so that neighbouring edges still meet at their nodes.
        if (n > 5 && lod_metres > 0.01) {
            kept = {0, n - 1};
            SimplifyPolyline(xy, 0, n - 1, lod_metres, kept);
            // The points must be written in their order along the edge and once each, so the
            // indices are sorted and repeats dropped.
            std::sort(kept.begin(), kept.end());
            kept.erase(std::unique(kept.begin(), kept.end()), kept.end());
        } else {
            for (int i = 0; i < n; ++i) kept.push_back(i);
        }
        PutLittleEndian(out, int32_t(kept.size()));
        for (int i : kept) {
            PutLittleEndian(out, xy[2 * std::size_t(i)]);
            PutLittleEndian(out, xy[2 * std::size_t(i) + 1]);
        }
    }
    PutLittleEndian(out, int32_t(-1));
    out += "\nVETableEnd\n";
}

// Appends the connected nodes as id, easting and northing, again closed by an id of -1. Every id
// in connected_node_order must be a key of connected_nodes, because at() throws for an unknown
// one.
void s57chart::WriteNodeTable(std::string& out, const S57CellSource& source)
{
    out += "VCTableStart\n";
    for (int32_t id : source.connected_node_order) {
        // Stored longitude first, whereas the projection takes latitude first.
        const auto& [lon, lat] = source.connected_nodes.at(id);
        double e = 0, n = 0;
        LatLonToSimpleMercator(lat, lon, reference_lat, reference_lon, e, n);
        PutLittleEndian(out, id);
        PutLittleEndian(out, e);
        PutLittleEndian(out, n);
    }
    PutLittleEndian(out, int32_t(-1));
    out += "\nVCTableEnd\n";
}

// Builds the SENC in a work folder through RunS57Reader and moves it to sencPath only when
// everything succeeded, so a failed build leaves an existing SENC as it was. Returns 0 on success
// and 1 on failure.
int s57chart::WriteSENC(const fs::path& cellPath, const fs::path& sencPath)
{
    // The tolerance for simplifying edges and areas, set before the build uses it: a minimum
    // usable scale of 20000 gives 2 * 20000 / 4000 = 10 metres.
    lod_metres = 2.0 * (GetMinUsableScale(1.0, false) / 4000.0);
    reader_refusal.clear();
    // A bare file name has an empty parent path, which stands for the current folder.
    const fs::path sencFolder = sencPath.parent_path().empty() ? fs::path(".") : sencPath.parent_path();
    std::error_code ec;
    if (!fs::is_directory(sencFolder, ec) && !fs::create_directories(sencFolder, ec)) return 1;
    // The child writes the file and the copies of the updates into a work
    // folder of its own, which goes whatever becomes of the child.
    const fs::path workFolder = MakeWorkFolder(sencFolder);
    if (workFolder.empty()) return 1;
    struct WorkFolderRemover {
        fs::path folder;
        ~WorkFolderRemover()
        {
            std::error_code e;
            fs::remove_all(folder, e);
        }
    } remover{workFolder};

    // The work folder lies inside the SENC folder, so the rename below stays within one file
    // system as a rule and replaces the old file in one step.
    const fs::path built = workFolder / sencPath.filename();
    const S57GuardedRead read = RunS57Reader([&](std::string& reply) {
        // Members changed in the child do not reach this process, so the result and the fallback
        // flag travel in the reply. The reads below must keep the same order and sizes.
        S57ReplyWriter out(reply);
        out.Put(std::int32_t(WriteSENCFile(cellPath, built, workFolder)));
        out.Put(tess_fallback_used);
        return true;
    });
    reader_refusal = S57RefusalText(read.outcome);
    if (read.outcome != S57ReadOutcome::Read) return 1;
    S57ReplyReader in(read.reply);
    const auto result = in.Get<std::int32_t>();
    const auto fallback = in.Get<std::uint8_t>();
    // Left-over bytes mean the reply is not the one expected, and count as a failure like a
    // non-zero result.
    if (!in.AtEnd() || result != 0) return 1;
    tess_fallback_used = fallback;
    fs::rename(built, sencPath, ec);
    return ec ? 1 : 0;
}

// Writes the complete SENC to sencPath: header lines, feature records, edge table, node table. The
// file is committed only at the very end, so each earlier return gives it up.
int s57chart::WriteSENCFile(const fs::path& cellPath, const fs::path& sencPath, const fs::path& workFolder)
{
    const std::wstring cellName = FindCellNameInTxt(cellPath);

    PendingFile file(sencPath);
    if (!file.Opened()) return 1;

    std::string out;
    AppendFormat(out, "SENC Version= %d\n", SencFormatVersion);
    const std::string utf8Name = WideToUtf8(cellName);
    HeaderLine(out, "NAME=", IsValidUtf8(utf8Name) ? utf8Name : "UTF8Error");
    HeaderLine(out, "DATE000=", FormatDate(date000));
    HeaderLine(out, "EDTN000=", edtn000);
    HeaderLine(out, "FILEMOD000=", CellFileDate(cellPath));
    std::error_code ec;
    const auto size = fs::file_size(cellPath, ec);
    const uint64_t bytes = ec ? 0 : uint64_t(size);
    AppendFormat(out, "FILESIZE000=%d%d\n", int32_t(bytes >> 32), int32_t(uint32_t(bytes)));
    AppendFormat(out, "NOGR=%d\n", nogr);
    AppendFormat(out, "SCALE=%d\n", cell_scale);

    std::string lastUpdateDate;
    // Must run before the cell is opened, since source.Open takes the first entry of
    // tmp_update_files. From here on that list is cleared before each return.
    const int lastUpdate = PrepareUpdateFiles(cellPath, workFolder, lastUpdateDate, true);
    AppendFormat(out, "UPDT=%d\n", lastUpdate);
    HeaderLine(out, "DATEUPD=", lastUpdateDate);

    bool written = true;
    try {
        // Declared before source, so it is destroyed after it and also covers the closing of the
        // cell.
        S57ErrorHandlerScope handler;
        S57CellSource source;
        if (tmp_update_files.empty() || !source.Open(tmp_update_files.front(), true)) {
            tmp_update_files.clear();
            return 1;
        }
        // Filled before any record is made, because the worker threads look edges up in it without
        // a lock. emplace keeps the first edge when an id occurs twice.
        edge_index_by_rcid.clear();
        for (std::size_t i = 0; i < source.edges.size(); ++i)
            edge_index_by_rcid.emplace(source.edges[i].rcid, int(i));

        // Records are made ahead, a batch at a time, on every core, and
        // written in file order as ever.
        constexpr std::size_t Batch = 1024;
        const std::vector<std::unique_ptr<OGRFeature>> features = source.FeaturesInFileOrder();
        std::vector<RecordAhead> records;
        for (std::size_t begin = 0; begin < features.size(); begin += Batch) {
            const std::size_t end = std::min(features.size(), begin + Batch);
            MakeRecordsAhead(*this, features, begin, end, records, source);
            for (std::size_t i = begin; i < end; ++i) {
                const OGRGeometry* g = features[i]->GetGeometryRef();
                S57ReaderProgress();
                // The same test as in MakeRecordsAhead: these features have no record there and
                // must not be made here.
                if (!g || g->getGeometryType() == wkbUnknown) continue;
                RecordAhead& record = records[i - begin];
                if (record.done) {
                    out += record.bytes;
                    if (record.fallback && !tess_fallback_used) tess_fallback_used = 1;
                } else {
                    // An error that a worker swallowed comes up again here, on the writing thread,
                    // where the catch below can turn it into a failed build.
                    CreateSENCRecord(*features[i], out, source);
                }
                if (out.size() >= FlushBytes) {
                    // After one failed write nothing more is written, and the final test then
                    // skips the commit.
                    written = written && file.Write(out.data(), out.size());
                    out.clear();
                }
            }
        }
        WriteEdgeTable(out, source);
        WriteNodeTable(out, source);
    } catch (const S57ReaderFatalError&) {
        tmp_update_files.clear();
        return 1;
    }
    tmp_update_files.clear();
    written = written && file.Write(out.data(), out.size());
    return written && file.Commit() ? 0 : 1;
}
