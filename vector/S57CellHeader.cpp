// What an S-57 cell is and where it is: its header records, its coverage and
// the update files that apply to it.
#include "core/TextConversions.h"
#include "vector/S57CellSource.h"
#include "vector/S57ClassRegistrar.h"
#include "vector/S57ReaderGuard.h"
#include "vector/TextFileLines.h"
#include "vector/s57chart.h"

#include <gdal_priv.h>
#include <ogrsf_frmts.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <iterator>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// Stands in for an absent or unusable issue date. It has to pass ReadS57Date itself, because
// DateOrDefault doesn't check the second parse.
constexpr const char* DefaultIssueDate = "20000101";

// An empty text counts as no number, so a file without an extension is never taken for an update.
// The lambda takes unsigned char because std::isdigit is undefined for negative values.
bool AllDigits(const std::string& text)
{
    return !text.empty() && std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); });
}

// Gives the extension without its dot: "001" for a name ending in ".001", and an empty text when
// there is none.
std::string Extension(const fs::path& p)
{
    const std::string e = p.extension().string();
    return e.empty() ? e : e.substr(1);
}

// The sizes are compared first because std::equal walks b for the length of a and would run past a
// shorter b.
bool EqualNoCase(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
               return std::tolower(x) == std::tolower(y);
           });
}

// Works in two steps because ReadS57Date leaves its target alone on failure, so the default is
// parsed into a date still unset.
DateTime DateOrDefault(const std::string& text)
{
    DateTime date;
    if (!ReadS57Date(text, date)) ReadS57Date(DefaultIssueDate, date);
    return date;
}

// An empty update cell standing in for a missing or truncated one, so that
// GDAL, which checks the update numbers, applies the later ones.
bool WriteEmptyUpdate(const fs::path& target, const std::string& edition, int number)
{
    GDALDriver* driver = GetGDALDriverManager()->GetDriverByName("S57");
    if (!driver) return false;
    const std::string edtn = "S57_EDTN=" + edition, updn = "S57_UPDN=" + std::to_string(number);
    // GDAL takes a null-terminated array of pointers; edtn and updn must therefore live until
    // Create returns.
    const char* options[] = {edtn.c_str(), updn.c_str(), "S57_EXPP=2", nullptr};
    std::error_code ec;
    // Clears what an earlier run left at this name. The error code is ignored, since a target that
    // isn't there is the usual case.
    fs::remove(target, ec);
    GDALDataset* ds = driver->Create(target.string().c_str(), 0, 0, 0, GDT_Unknown, const_cast<char**>(options));
    if (!ds) return false;
    GDALClose(ds);
    return true;
}

}  // namespace

// Takes the first eight characters as YYYYMMDD and ignores the rest. On failure `date` keeps its
// value, which DateOrDefault relies on.
bool ReadS57Date(const std::string& text, DateTime& date)
{
    // February stands at 29 here; the leap-year test below then refuses that day in ordinary
    // years. So "20000229" passes, while "19000229" and "20230229" fail.
    static constexpr int MonthDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    int year = 0, month = 0, day = 0;
    // The digits are checked before sscanf, which on its own would accept signs and blanks inside
    // the number fields.
    if (text.size() < 8 || !AllDigits(text.substr(0, 8)) ||
        std::sscanf(text.c_str(), "%4d%2d%2d", &year, &month, &day) != 3)
        return false;
    if (month < 1 || month > 12 || day < 1 || day > MonthDays[month - 1]) return false;
    if (month == 2 && day == 29 && !(year % 4 == 0 && (year % 100 != 0 || year % 400 == 0))) return false;
    date = DateTime(day, month, year, 0, 0, 0, 0);
    return true;
}

// Compares as text, so the order is that of the numbers only while the extensions have equal
// length: "002" comes before "010". ListUpdateFiles takes the last entry after this sort as the
// newest update.
bool CompareUpdateExtensions(const fs::path& a, const fs::path& b)
{
    return Extension(a) < Extension(b);
}

// Sets date000 and edtn000, against which ListUpdateFiles tests each update, so it has to run
// before that method. reader_refusal is set whether or not the reading succeeds, except when the
// path is no regular file, where nothing is touched.
bool s57chart::ReadBaseCellHeader(const fs::path& cellPath)
{
    std::error_code ec;
    if (!fs::is_regular_file(cellPath, ec)) return false;
    S57DatasetHeader header;
    S57ReadOutcome outcome = S57ReadOutcome::Failed;
    const bool read = ReadS57DatasetHeader(cellPath, header, &outcome);
    reader_refusal = S57RefusalText(outcome);
    if (!read) return false;
    // The header gives 0 both for a stored zero and for an absent field; either becomes 1.
    nogr = header.nogr == 0 ? 1 : header.nogr;
    date000 = DateOrDefault(header.issueDate.empty() ? DefaultIssueDate : header.issueDate);
    edtn000 = header.edition.empty() ? "1" : header.edition;
    edition = Utf8ToWide(edtn000);
    cell_scale = header.compilationScale > 0 ? header.compilationScale : 1000;
    return true;
}

namespace {

// What the chart database keeps of a cell: its coverage, extent and scale.
struct CellCoverage {
    std::vector<CoveragePolygon> covered, notCovered;
    ChartExtent extent;
    int nativeScale = 1;
};

// Collects the exterior rings of the M_COVR polygons, by CATCOV 1 (covered) and 2 (not covered),
// with the cell's updates applied. On success `covered` holds at least one polygon, which
// BuildHeaderFromCell checks again on its side.
bool ReadCellCoverage(const fs::path& cell, CellCoverage& c)
{
    S57CellSource source;
    if (!source.Open(cell, false)) return false;

    // The bounds start inverted so that the first covered point pulls them in: 54.2 N 10.5 E sets
    // all four to its own values. They count only if a covered polygon is found; otherwise the
    // fallback below overwrites them.
    float north = -90, south = 90, east = -179, west = 179;
    if (OGRLayer* layer = source.Dataset()->GetLayerByName("M_COVR")) {
        layer->ResetReading();
        while (std::unique_ptr<OGRFeature> f{layer->GetNextFeature()}) {
            S57ReaderProgress();
            const int catcov = f->GetFieldAsInteger("CATCOV");
            const OGRGeometry* g = f->GetGeometryRef();
            if (!g || wkbFlatten(g->getGeometryType()) != wkbPolygon) continue;
            const OGRLinearRing* ring = g->toPolygon()->getExteriorRing();
            // Two points or fewer enclose no area.
            if (!ring || ring->getNumPoints() <= 2) continue;
            CoveragePolygon polygon;
            for (int i = 0; i < ring->getNumPoints(); ++i) {
                // OGR holds longitude in X and latitude in Y, the reverse of the order in
                // CoveragePoint.
                const CoveragePoint p{float(ring->getY(i)), float(ring->getX(i))};
                polygon.push_back(p);
                // Only covered areas widen the extent; a polygon marked as not covered is stored
                // without touching the bounds.
                if (catcov == 1) {
                    north = std::max(north, p.lat);
                    south = std::min(south, p.lat);
                    east = std::max(east, p.lon);
                    west = std::min(west, p.lon);
                }
            }
            if (catcov == 1)
                c.covered.push_back(std::move(polygon));
            else if (catcov == 2)
                c.notCovered.push_back(std::move(polygon));
        }
    }
    // Without a usable covered polygon, the rectangle around all object features takes its place,
    // as four corners clockwise from the north-west with the first not repeated. A cell with no
    // feature extent either is refused.
    if (c.covered.empty()) {
        OGREnvelope e;
        if (!source.FeatureExtent(e)) return false;
        north = float(e.MaxY), south = float(e.MinY), east = float(e.MaxX), west = float(e.MinX);
        c.covered.push_back({{north, west}, {north, east}, {south, east}, {south, west}});
    }
    c.extent = ChartExtent{south, west, north, east};
    // GDAL reports a scale that is not positive as 1.
    const int scale = source.Header().compilationScale;
    c.nativeScale = scale > 0 ? scale : 1;
    return true;
}

// Writes the number of polygons, then for each its number of points and the points. One triangle
// becomes 1, 3 and three points. GetPolygons must read the same order and the same widths.
void PutPolygons(S57ReplyWriter& out, const std::vector<CoveragePolygon>& polygons)
{
    out.Put(std::uint32_t(polygons.size()));
    for (const CoveragePolygon& polygon : polygons) {
        out.Put(std::uint32_t(polygon.size()));
        for (const CoveragePoint& p : polygon) out.Put(p);
    }
}

bool GetPolygons(S57ReplyReader& in, std::vector<CoveragePolygon>& polygons)
{
    const auto count = in.Get<std::uint32_t>();
    // The count is checked before it sizes the vector, so a damaged reply can't demand a huge
    // allocation. Each polygon takes at least the four bytes of its own point count.
    if (!in.Holds(count, sizeof(std::uint32_t))) return false;
    polygons.resize(count);
    for (CoveragePolygon& polygon : polygons) {
        const auto points = in.Get<std::uint32_t>();
        if (!in.Holds(points, sizeof(CoveragePoint))) return false;
        polygon.resize(points);
        for (CoveragePoint& p : polygon) p = in.Get<CoveragePoint>();
    }
    return in.Ok();
}

}  // namespace

// Reads the cell in the guarded reader and rebuilds the result from the reply bytes. The coverage,
// extent, scale and name are assigned only after the whole reply has proved good, so a failure
// changes nothing but reader_refusal.
bool s57chart::BuildHeaderFromCell()
{
    if (!S57ClassRegistrarLoaded()) return false;
    const fs::path cell(fullPath);
    // What the lambda puts into its own `c` stays with the reader; only the bytes in `reply` come
    // back, which is why a second CellCoverage is filled below.
    const S57GuardedRead read = RunS57Reader([&](std::string& reply) {
        CellCoverage c;
        try {
            S57ErrorHandlerScope handler;  // the reader's reports are dropped
            if (!ReadCellCoverage(cell, c)) return false;
        } catch (const S57ReaderFatalError&) {
            return false;
        }
        S57ReplyWriter out(reply);
        PutPolygons(out, c.covered);
        PutPolygons(out, c.notCovered);
        out.Put(c.extent);
        out.Put(std::int32_t(c.nativeScale));
        return true;
    });
    reader_refusal = S57RefusalText(read.outcome);
    if (read.outcome != S57ReadOutcome::Read) return false;
    CellCoverage c;
    S57ReplyReader in(read.reply);
    if (!GetPolygons(in, c.covered) || !GetPolygons(in, c.notCovered)) return false;
    c.extent = in.Get<ChartExtent>();
    c.nativeScale = in.Get<std::int32_t>();
    // Both sides must agree on the layout to the last byte; a reply not used up exactly is dropped
    // as a whole.
    if (!in.AtEnd() || c.covered.empty()) return false;

    coverage = std::move(c.covered);
    noCoverage = std::move(c.notCovered);
    extent = c.extent;
    extent_set = 1;
    nativeScale = c.nativeScale;
    name = FindCellNameInTxt(cell);
    return true;
}

// Looks through the text files in the cell's folder and below it for a line starting with the
// cell's name, and returns the title behind its dash. The result is empty when no file yields one.
std::wstring s57chart::FindCellNameInTxt(const fs::path& cellPath)
{
    std::wstring target = cellPath.stem().wstring();
    // Stem "AB123450" is searched as "AB12345", so a line that ends the name with another digit
    // still matches.
    if (!target.empty()) target.pop_back();  // the update digit of the cell name
    std::vector<fs::path> texts;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(cellPath.parent_path(), fs::directory_options::skip_permission_denied,
                                             ec),
         end;
         !ec && it != end; it.increment(ec)) {
        std::string ext = Extension(it->path());
        if (it->is_regular_file(ec) && EqualNoCase(ext, "TXT")) texts.push_back(it->path());
    }
    // Directory iteration has no defined order; sorting regardless of case makes the choice
    // between several matching files repeatable.
    std::sort(texts.begin(), texts.end(), [](const fs::path& a, const fs::path& b) {
        std::wstring x = a.wstring(), y = b.wstring();
        for (auto* s : {&x, &y})
            for (wchar_t& c : *s) c = wchar_t(std::towlower(c));
        return x < y;
    });
    auto lower = [](std::wstring s) {
        for (wchar_t& c : s) c = wchar_t(std::towlower(c));
        return s;
    };
    const std::wstring wanted = lower(target);
    for (const fs::path& file : texts)
        for (const std::wstring& line : ReadTextLines(file)) {
            if (lower(line.substr(0, wanted.size())) != wanted) continue;
            // The first matching line of a file is its answer.
            const std::size_t dash = line.find(L'-');
            // The title starts after the first blank that follows the first dash: "AB123450 -
            // Outer Harbour" leaves " Outer Harbour", then "Outer Harbour". Without a dash or a
            // blank after it the title is empty, and the search moves on to the next file.
            std::wstring title = dash == std::wstring::npos ? L"" : line.substr(dash + 1);
            const std::size_t blank = title.find(L' ');
            title = blank == std::wstring::npos ? L"" : title.substr(blank + 1);
            if (!title.empty()) return title;
            break;
        }
    return L"";
}

namespace {

// The files beside a cell that may be its updates (the base cell among them).
std::vector<fs::path> UpdateCandidates(const fs::path& cellPath)
{
    // A bare file name has an empty parent path, which a directory iterator can't open; "." names
    // the same folder.
    const fs::path folder = cellPath.parent_path().empty() ? fs::path(".") : cellPath.parent_path();
    const std::string stem = cellPath.stem().string();
    std::error_code ec;
    std::vector<fs::path> candidates;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path candidate = it->path();
        if (!AllDigits(Extension(candidate)) || candidate.stem().string() != stem) continue;
        // CATALOG.031 is the S-57 name for the catalogue of an exchange set, yet its extension
        // looks like an update number.
        if (!IsValidUtf8(candidate.string()) || EqualNoCase(candidate.filename().string(), "CATALOG.031")) continue;
        candidates.push_back(candidate);
    }
    return candidates;
}

}  // namespace

bool s57chart::UpdatesUnchangedSince(const fs::path& cellPath, int lastUpdate, fs::file_time_type written)
{
    int highest = -1;
    for (const fs::path& candidate : UpdateCandidates(cellPath)) {
        std::error_code ec;
        const fs::file_time_type modified = fs::last_write_time(candidate, ec);
        // An equal time counts as changed, since the file may have been written just after the
        // comparison point.
        if (ec || modified >= written) return false;
        highest = std::max(highest, std::atoi(Extension(candidate).c_str()));
    }
    return highest == lastUpdate;
}

// Keeps the candidates of the base cell's edition that were issued on or after its date, and
// returns the number of the last one, or 0 when none remains. Results are appended to `files`, so
// callers pass an empty list.
int s57chart::ListUpdateFiles(const fs::path& cellPath, std::vector<fs::path>* files)
{
    std::vector<fs::path> own;
    std::vector<fs::path>& list = files ? *files : own;
    const std::vector<fs::path> candidates = UpdateCandidates(cellPath);
    // One reader for them all: a cell has many updates, and the check runs at every open.
    const std::vector<std::optional<S57DatasetHeader>> headers = ReadS57DatasetHeaders(candidates);
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        if (!headers[i]) continue;
        const fs::path& candidate = candidates[i];
        const S57DatasetHeader& header = *headers[i];
        // A readable file without a DSID record is judged as edition 1 of the default date, the
        // same values ReadBaseCellHeader falls back to.
        const std::string isdt = header.hasRecord ? header.issueDate : DefaultIssueDate;
        const std::string edtn = header.hasRecord ? header.edition : "1";
        const DateTime issued = DateOrDefault(isdt);
        if (issued.dayCount >= date000.dayCount && (edtn.empty() ? "1" : edtn) == edtn000) list.push_back(candidate);
    }
    std::sort(list.begin(), list.end(), CompareUpdateExtensions);
    if (list.empty()) return 0;
    return std::atoi(Extension(list.back()).c_str());
}

// With `copy`, fills workFolder with an unbroken run from .000 to the last listed update. If .000,
// .001 and .003 are listed, .002 is written as an empty update. lastUpdateDate comes from the
// newest file beside the cell, not from the copies.
int s57chart::PrepareUpdateFiles(const fs::path& cellPath, const fs::path& workFolder, std::string& lastUpdateDate,
                                 bool copy)
{
    std::vector<fs::path> list;
    const int last = ListUpdateFiles(cellPath, &list);
    if (list.empty()) return last;
    if (copy) {
        tmp_update_files.clear();
        std::error_code ec;
        for (int i = 0; i <= last; ++i) {
            char ext[16];
            std::snprintf(ext, sizeof ext, ".%03d", i);
            fs::path source = cellPath;
            source.replace_extension(ext);
            const fs::path target = workFolder / source.filename();
            // Only listed files are applied: one of another edition, issued
            // before the base cell or unreadable gets a stand-in as well.
            const bool listed = std::find(list.begin(), list.end(), source) != list.end();
            // file_size resets `ec` on each pass, so a failure for one number doesn't carry over
            // to the next.
            const auto size = fs::file_size(source, ec);
            if (listed && !ec && size > 25)
                fs::copy_file(source, target, fs::copy_options::overwrite_existing, ec);
            else
                WriteEmptyUpdate(target, edtn000, i);
            tmp_update_files.push_back(target);
        }
    }
    char ext[16];
    std::snprintf(ext, sizeof ext, ".%03d", last);
    fs::path newest = cellPath;
    newest.replace_extension(ext);
    S57DatasetHeader header;
    if (ReadS57DatasetHeader(newest, header)) {
        if (header.hasRecord && !header.issueDate.empty()) {
            lastUpdateDate = header.issueDate;
        } else if (!header.hasRecord || header.issueDate.empty()) {
            // An update without an issue date gets today's local date, in the same eight-digit
            // form as the header's own.
            const std::time_t now = std::time(nullptr);
            char today[16];
            std::strftime(today, sizeof today, "%Y%m%d", std::localtime(&now));
            lastUpdateDate = today;
        }
    }
    return last;
}
