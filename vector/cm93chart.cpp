/*
 * Reads the cell files of a CM93 chart that a view touches and turns their records into S57
 * objects with drawing rules. SetVPParms lists the view's cells and hands the new ones to
 * LoadCellFiles, which takes each file in turn through loadcell, ProcessVectorEdges,
 * CreateObjChain and UnloadCell. All these steps share the one member `cell`, so a file must be
 * converted before the next is read, and its edges must be added first because the objects are
 * built with the resulting key offset. UpdateCovrSet is a second, lighter path that reads the same
 * files just to collect coverage outlines, which CreateS57Obj later finds again by cell, object
 * number and sub-cell key.
 */
#include "vector/cm93chart.h"

#include "core/PolygonTests.h"
#include "core/ProgramLog.h"
#include "core/Projections.h"
#include "core/TextConversions.h"
#include "core/Viewport.h"
#include "vector/CM93Geometry.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string_view>

namespace fs = std::filesystem;

namespace {

// Simple-Mercator radius of the charts over the CM93 sphere radius.
constexpr double SimpleMercatorFactor = 6375585.7452 / CM93SphereRadius;

// Pairs a class name of the CM93 dictionary with the S-57 name its objects get here.
struct ClassRename {
    std::string_view cm93, s57;
};
constexpr ClassRename ClassRenames[] = {
    {"ITDARE", "DEPARE"}, {"_m_sor", "M_COVR"}, {"SPOGRD", "DMPGRD"}, {"FSHHAV", "FSHFAC"}, {"OFSPRD", "CTNARE"},
};

// Linear search; a name without an entry comes back unchanged. The result may view the argument's
// own characters, so the argument must outlive it.
std::string_view S57ClassName(std::string_view name)
{
    for (const ClassRename& r : ClassRenames)
        if (r.cm93 == name) return r.s57;
    return name;
}

// substr clamps its length, so a name shorter than three characters compares unequal instead of
// throwing.
bool StartsWith3(std::string_view name, std::string_view three) { return name.substr(0, 3) == three; }

bool IsFloatingAid(std::string_view n) { return n == "LITFLT" || n == "LITVES" || StartsWith3(n, "BOY"); }
bool IsBeacon(std::string_view n) { return StartsWith3(n, "BCN"); }
// Takes names after S57ClassName; the underscore names have no entry in the rename table and so
// arrive in their CM93 form.
bool IsAid(std::string_view n)
{
    return StartsWith3(n, "LIT") || n == "LIGHTS" || StartsWith3(n, "BCN") || n == "_slgto" || n == "_boygn" ||
           n == "_bcngn" || n == "_extgn" || n == "TOWERS" || StartsWith3(n, "BOY");
}
bool IsMutableCategory(std::string_view n) { return n == "OBSTRN" || n == "WRECKS" || n == "DEPCNT" || n == "UWTROC"; }

// Little-endian values of the decoded attribute bytes.
std::uint32_t U32(std::span<const std::uint8_t> v)
{
    // The top byte is made unsigned before the shift: as an int, a byte of 128 or more would be
    // shifted into the sign bit. Needs at least four bytes.
    return v[0] | (v[1] << 8) | (v[2] << 16) | (std::uint32_t(v[3]) << 24);
}

std::string TextOf(std::span<const std::uint8_t> v)
{
    std::string s(v.begin(), v.end());
    // Drops one closing NUL, so that it does not become part of the text.
    if (!s.empty() && s.back() == '\0') s.pop_back();
    return s;
}

// The attribute's value; null for a letter without one or a value cut short.
std::unique_ptr<_S57attVal> DecodeValue(const CM93Attribute& a)
{
    // The cases below index the bytes without looking at the length, so they depend on this test.
    if (!a.complete) return nullptr;
    switch (a.type) {
    case 'B': return _S57attVal::Integer(a.value[0]);
    case 'G': return _S57attVal::Integer(static_cast<int32_t>(U32(a.value)));
    // Two bytes count tenths: 0x7B 0x00 is 123 and gives 12.3.
    case 'W': return _S57attVal::Real((a.value[0] | (a.value[1] << 8)) / 10.0);
    case 'R': {
        // The four bytes are the bit pattern of a float, so they are assembled as an integer and
        // copied, not converted by value.
        const std::uint32_t bits = U32(a.value);
        float f;
        std::memcpy(&f, &bits, 4);
        return _S57attVal::Real(f);
    }
    case 'S': return _S57attVal::String(TextOf(a.value));
    // The text starts after three leading bytes, which are skipped.
    case 'C': return _S57attVal::String(TextOf(a.value.subspan(3)));
    case 'L': {
        std::string text;
        // The first byte is skipped and the others become decimal numbers: bytes 2, 3, 4 give
        // "3,4," and then "3,4" once the last comma is gone. A list with no further bytes gives an
        // empty text.
        for (std::size_t i = 1; i < a.value.size(); ++i) text += std::to_string(a.value[i]) + ",";
        if (!text.empty()) text.pop_back();
        return _S57attVal::String(text);
    }
    default: return nullptr;
    }
}

// Gives 0 for a value of another type or one too short. TranslateColmar maps that 0 to an empty
// string, so its caller leaves the value alone.
int32_t IntegerOf(const _S57attVal& v)
{
    int32_t i = 0;
    if (v.valType == 0 && v.value.size() >= 4) std::memcpy(&i, v.value.data(), 4);
    return i;
}
// Reals are held as 8-byte doubles even when the cell stored a float or tenths; another type gives
// 0.
double RealOf(const _S57attVal& v)
{
    double d = 0;
    if (v.valType == 2 && v.value.size() >= 8) std::memcpy(&d, v.value.data(), 8);
    return d;
}
std::string StringOf(const _S57attVal& v)
{
    // Reads up to the first NUL, so the stored value must be terminated.
    return v.valType == 4 ? std::string(reinterpret_cast<const char*>(v.value.data())) : std::string();
}

}  // namespace

// Maps a code from 1 to 18 to a comma-separated list of colour numbers: 7 gives "2,6". Other codes
// give an empty string, never null, so the caller can test the first character.
const char* TranslateColmar(int colmar)
{
    static constexpr const char* colours[] = {
        "4",     "2",     "3",     "6",     "1",   "11",    "2,6",   "2,6,2", "6,2",
        "6,2,6", "3,1",   "4,3,4", "3,4,3", "2,3,2", "6,3,6", "4,3",   "3,4",   "4,1",
    };
    return colmar >= 1 && colmar <= 18 ? colours[colmar - 1] : "";
}

cm93chart::cm93chart()
{
    chartType = ChartTypeCm93;
    reference_lat = reference_lon = 0.0;
    // Work space handed to each BuildCM93Geometry call, kept in the chart to avoid a new
    // allocation per object.
    contour_scratch.resize(100);
    // Kept objects store a raw pointer to this context, so it has to stay in place for as long as
    // they are in use.
    chart_ctx = std::make_unique<S57ChartCtx>();
    chart_ctx->chart = this;
}

cm93chart::~cm93chart() = default;

// Returns 0 on success, 2 when the dictionary cannot be loaded, and 3 from CreateHeaderData when
// this scale was already described. Mode 0 prepares for drawing and mode 1 describes the extent;
// other modes stop after the names and scale are set.
int cm93chart::Init(const fs::path& path, int mode)
{
    fullPath = path.wstring();
    description = fullPath;
    // Joining an empty part leaves a trailing separator on the folder. A prefix set before Init is
    // kept.
    if (prefix.empty()) prefix = path.parent_path() / "";
    scale_letter = path.extension().string();
    // The scale letter is the file extension without its dot; a path with no extension counts as
    // Z.
    if (!scale_letter.empty() && scale_letter[0] == '.') scale_letter.erase(0, 1);
    nativeScale = CM93NativeScale(scale_letter.empty() ? 'Z' : scale_letter[0]);
    cell_size = CM93CellSize(nativeScale);
    char text[64];
    std::snprintf(text, sizeof text, "  1/%d", nativeScale);
    name = Utf8ToWide("CM93Chart " + scale_letter + text);
    if (mode == 0 && scale_letter.size() == 1 && scale_letter[0] >= 'A' && scale_letter[0] <= 'G')
        coverage_set.Init(scale_letter[0], prefix);

    if (mode != 0 && mode != 1) return 0;
    // A manager supplied from outside is shared, with its dictionary and header flags; otherwise
    // the chart makes and owns one.
    if (!manager) {
        own_manager = std::make_unique<cm93manager>();
        manager = own_manager.get();
    }
    if (mode == 1) return CreateHeaderData();
    // A dictionary already in place is reused, so nothing is read from disk.
    if (dict) {
        readyToRender = true;
        return 0;
    }
    if (!manager->Loadcm93Dictionary(path)) return 2;
    dict = manager->dict.get();
    readyToRender = true;
    return 0;
}

// Sets a fixed extent from 80 S to 80 N without opening any cell. The flags live in the manager,
// so among charts sharing one, the first of each scale succeeds and later ones get 3.
int cm93chart::CreateHeaderData()
{
    static constexpr std::string_view order = "ABCDEFGZ";
    const char letter = scale_letter.empty() ? 'Z' : scale_letter[0];
    nativeScale = CM93NativeScale(letter);
    std::size_t slot = order.find(letter);
    // Letters A to G take slots 0 to 6; Z and any unknown letter share slot 7.
    if (slot == std::string_view::npos) slot = 7;
    if (manager->header_done[slot]) return 3;
    manager->header_done[slot] = 1;
    extent = {-80.0, -179.0, 80.0, 179.0};
    extent_set = 1;
    coverage = {{{80, -179}, {80, 179}, {-80, 179}, {-80, -179}}};
    return 0;
}

// Lists the cells under the view, beginning with the one at its south-west corner. An index is
// (row + 270) * 10000 + column, in thirds of a degree: 4200030 is row 150, column 30, or 50 N 10
// E. Init must have run, since cell_size is the step of both loops.
std::vector<int> cm93chart::GetVPCellArray(const ChartViewPort& vp) const
{
    double latMin = vp.box.minLat, lonMin = vp.box.minLon, latMax = vp.box.maxLat, lonMax = vp.box.maxLon;
    // Cell columns count eastwards from 0, so a view starting west of Greenwich moves up one whole
    // turn. Both edges move together to keep its width.
    if (lonMin < 0) {
        lonMin += 360.0;
        lonMax += 360.0;
    }
    const int c0 = GetCM93CellIndex(latMin, lonMin, nativeScale);
    std::vector<int> cells{c0};
    const int lon0 = c0 % 10000;
    const int step = static_cast<int>(cell_size);
    bool firstRow = true;
    // With a step of 3, a start at 4200030, latMax 51.5 and lonMax 11.5, the limits are 154.5 and
    // 34.5, giving 4200030, 4200033, 4230030 and 4230033. The first row starts one step on because
    // c0 is already listed. A cell that merely touches the upper limit is left out.
    for (int row = c0 / 10000 - 270; latMax * 3.0 > row; row += step) {
        for (int column = firstRow ? lon0 + step : lon0; lonMax * 3.0 > column; column += step)
            cells.push_back((row + 270) * 10000 + column % 1080);
        firstRow = false;
    }
    return cells;
}

// Replaces `cell` with the contents of one file. When no file is found it returns before
// unloading, and a refused file may leave data behind, so callers unload after a failure too.
bool cm93chart::loadcell(int cellIndex, char key)
{
    const char letter = scale_letter.empty() ? 'Z' : scale_letter[0];
    const fs::path file = FindCM93CellFile(prefix, cellIndex, letter, key);
    if (file.empty()) return false;
    last_file_name = file;
    UnloadCell();
    const char* problem = ReadCM93CellFile(file, cell);
    // Tried again at each view that needs it, told once.
    if (problem && refused_files.insert(file).second)
        ProgramLog::Line("CM93 cell refused: " + file.string() + ": " + problem);
    return !problem;
}

void cm93chart::UnloadCell() { cell.Clear(); }

// Adds the current file's edges to the table shared by all loaded cells. The offset returned
// belongs to this file alone and goes into the geometry built next, so this must precede
// CreateObjChain.
void cm93chart::ProcessVectorEdges() { edge_key_offset = AddCM93Edges(cell, edge_table); }

void cm93chart::LoadCellFiles(int cellIndex, double viewScalePpm)
{
    auto convert = [&](char key) {
        ProcessVectorEdges();
        CreateObjChain(cellIndex, key, viewScalePpm);
        InvalidateCache();  // new lines: priorities again
        if (key == '0') BuildDepthContourArray();
        // A cell is marked as soon as one of its files converts, and once only although this runs
        // per file. A cell with no readable file stays unmarked, so SetVPParms tries it again.
        if (std::find(loaded_cells.begin(), loaded_cells.end(), cellIndex) == loaded_cells.end())
            loaded_cells.push_back(cellIndex);
        UnloadCell();
    };
    // A file that fails to read is skipped, like a missing one; a missing
    // sub-cell ends the keys.
    const char letter = scale_letter.empty() ? 'Z' : scale_letter[0];
    // A missing or unreadable '0' file does not stop the lettered sub-cells below from being
    // tried.
    if (loadcell(cellIndex, '0'))
        convert('0');
    else
        UnloadCell();
    for (char key = 'A'; key <= 'Z'; ++key) {
        if (FindCM93CellFile(prefix, cellIndex, letter, key).empty()) break;
        if (loadcell(cellIndex, key))
            convert(key);
        else
            UnloadCell();
    }
}

// Loads what the view needs beyond the cells already loaded; cells outside the view are not
// dropped here.
void cm93chart::SetVPParms(const ChartViewPort& vp)
{
    s57chart::SetVPParms(vp);
    for (const int c : GetVPCellArray(vp)) {
        if (std::find(loaded_cells.begin(), loaded_cells.end(), c) != loaded_cells.end()) continue;
        LoadCellFiles(c, vp.viewScalePpm);
        // The context gets the addresses of the chart's own tables and lists, so drawing sees what
        // later cells add to them.
        chart_ctx->node_table = &GetConnNodeTable();
        chart_ctx->edge_table = &GetEdgeTable();
        chart_ctx->floating_aids = &floating_aids;
        chart_ctx->beacons = &beacons;
        chart_ctx->chart = this;
    }
}

// Collects coverage outlines for the view's cells without making objects or adding edges. Each
// file must be processed before UnloadCell, because the outlines are computed from `cell`.
bool cm93chart::UpdateCovrSet(const ChartViewPort& vp)
{
    const char letter = scale_letter.empty() ? 'Z' : scale_letter[0];
    for (const int c : GetVPCellArray(vp)) {
        if (coverage_set.cell_counts.contains(c)) continue;
        if (loadcell(c, '0')) ProcessMCOVRObjects(c, '0');
        UnloadCell();
        for (char key = 'A'; key <= 'Z'; ++key) {
            if (FindCM93CellFile(prefix, c, letter, key).empty()) break;
            if (loadcell(c, key)) ProcessMCOVRObjects(c, key);
            UnloadCell();
        }
    }
    return true;
}

// Describes the first contour alone; further contours of the area are not used. The corners are
// stored as latitude, longitude pairs without any user offset.
std::unique_ptr<M_COVR_Desc> cm93chart::MakeCoverage(int cellIndex, int objectNumber, char key,
                                                     const CM93_Geometry& g) const
{
    // Without a closed ring there is no polygon to describe.
    if (g.contour_count < 1 || g.contour_point_counts.empty()) return nullptr;
    auto d = std::make_unique<M_COVR_Desc>();
    d->cell_index = cellIndex;
    d->object_id = objectNumber;
    d->subcell = key;
    d->vertex_count = g.contour_point_counts[0];
    // Start values beyond any real degree, so the first vertex replaces all four.
    d->lat_min = d->lon_min = 1000.0;
    d->lat_max = d->lon_max = -1000.0;
    for (int i = 0; i < d->vertex_count; ++i) {
        double lat, lon;
        // Vertex pairs are indexed from 1, hence the i + 1.
        cell.ToLatLon(g.vertices[2 * (i + 1)], g.vertices[2 * (i + 1) + 1], 0, 0, lat, lon);
        d->vertices.push_back(float(lat));
        d->vertices.push_back(float(lon));
        d->lat_min = std::min(d->lat_min, lat);
        d->lat_max = std::max(d->lat_max, lat);
        d->lon_min = std::min(d->lon_min, lon);
        d->lon_max = std::max(d->lon_max, lon);
    }
    d->box.Set(d->lat_min, d->lon_min, d->lat_max, d->lon_max);
    // Cosine of the middle latitude, taken in radians: limits of 59 and 61 degrees give cos 60,
    // which is 0.5.
    d->mid_lat_cos = std::cos((d->lat_min + d->lat_max) / 2.0 * M_PI / 180.0);
    return d;
}

void cm93chart::ProcessMCOVRObjects(int cellIndex, char key)
{
    if (!dict) return;
    for (int i = 0; i < static_cast<int>(cell.objects.size()); ++i) {
        const CM93ObjectRecord& record = cell.objects[i];
        // Compares the dictionary's own name, before S57ClassName turns it into M_COVR. The range
        // test comes first so that ClassName is not asked for an unknown class.
        if (record.otype > dict->max_class_index || dict->ClassName(record.otype) != "_m_sor") continue;
        // The object number is the record's position in the file, the same one CreateObjChain
        // passes on; both must count alike or the descriptor would not be found again.
        if (coverage_set.Find(cellIndex, i, key)) continue;
        const auto g = BuildCM93Geometry(cell, record, i, edge_key_offset, contour_scratch);
        double wgsx = 0, wgsy = 0;
        CM93AttrCursor cursor(cell.AttributeBytes(record), *dict);
        CM93Attribute a;
        for (int k = 0; k < record.n_attributes && cursor.Next(a); ++k) {
            // With a complete 'R' value DecodeValue cannot return null, which the dereferences
            // below rely on.
            if (a.type != 'R' || !a.complete) continue;
            const std::string& attr = dict->AttrName(a.index);
            const auto v = DecodeValue(a);
            if (attr == "_wgsox") wgsx = RealOf(*v);
            if (attr == "_wgsoy") wgsy = RealOf(*v);
        }
        auto d = MakeCoverage(cellIndex, i, key, *g);
        if (!d) continue;
        d->wgs_offset_x = wgsx;
        d->wgs_offset_y = wgsy;
        d->pub_year = 1993;
        coverage_set.Add(d);
    }
}

namespace {

// Descriptors store latitude first while LonLat takes longitude first, so each pair is swapped.
// The ring is rebuilt on each call.
bool CoverageHolds(const M_COVR_Desc& d, double lat, double lon)
{
    std::vector<LonLat> ring;
    for (int i = 0; i < d.vertex_count; ++i) ring.push_back({d.vertices[2 * i + 1], d.vertices[2 * i]});
    return PointInPolygonF(ring.data(), int(ring.size()), float(lat), float(lon));
}

}  // namespace

// Grows to n + 1 elements when fewer than n are there and never shrinks, so the buffer can be
// reused between calls.
void cm93chart::GrowPointBuffer(int n)
{
    if (int(point_buffer.size()) < n) point_buffer.resize(std::size_t(n) + 1);
}

// Searches the coverages gathered from all loaded cells, unlike FindMCOVRAt, which looks in the
// current file.
bool cm93chart::IsPointInLoadedCoverage(double lon, double lat) const
{
    for (const M_COVR_Desc* d : loaded_coverage)
        if (CoverageHolds(*d, lat, lon)) return true;
    return false;
}

// A lone coverage is taken without testing the point, even one outside its ring. The list fills
// while records are converted, so an object ahead of the file's coverage records finds none.
M_COVR_Desc* cm93chart::FindMCOVRAt(double lat, double lon) const
{
    if (cell.coverage.size() == 1) return cell.coverage[0];
    for (M_COVR_Desc* d : cell.coverage)
        if (CoverageHolds(*d, lat, lon)) return d;
    return nullptr;
}

// Converts the records of the file in `cell` in their stored order, which matters because coverage
// records set offsets that later records pick up.
bool cm93chart::CreateObjChain(int cellIndex, char key, double viewScalePpm)
{
    // Coverages and offset flags hold for one file, so those of the previous one must go first.
    cell.coverage.clear();
    cell.offsets_present = cell.user_offsets_present = false;
    for (int i = 0; i < static_cast<int>(cell.objects.size()); ++i) {
        auto g = BuildCM93Geometry(cell, cell.objects[i], i, edge_key_offset, contour_scratch);
        std::unique_ptr<S57Obj> obj = CreateS57Obj(cellIndex, i, key, cell.objects[i], std::move(g), viewScalePpm);
        if (!obj) continue;
        const std::string_view name = obj->class_acronym;
        if (obj->geom_kind == 0 && IsAid(name)) obj->is_aton = 1;
        if (obj->geom_kind == 2 && (name == "DEPARE" || name == "DRGARE")) obj->is_associable = 1;
        // Without look-ups the object is dropped here, but any coverage that CreateS57Obj
        // registered stays.
        if (!lookups) continue;

        // Once the chart draws both point or both boundary styles, the other
        // style's look-up comes first; it alone can keep the object.
        int kind;
        switch (obj->geom_kind) {
        case 1: kind = 'S'; break;
        case 2:
            kind = lookups->BoundaryStyle() == 'N' ? 'N' : 'O';
            if (two_boundary_lookups) InsertLookup(*obj, kind == 'N' ? 'O' : 'N');
            break;
        default:
            kind = lookups->SymbolStyle() == 'R' ? 'R' : 'L';
            if (two_point_lookups) InsertLookup(*obj, kind == 'R' ? 'L' : 'R');
            break;
        }
        if (LUPrec* lup = InsertLookup(*obj, kind)) {
            const LookupTraits traits = lookups->Traits(*lup);
            obj->display_cat = traits.category;
            // The priority is a digit character: '5' becomes 5.
            obj->display_prio = traits.priority - '0';
            obj->chart_ctx = chart_ctx.get();
        }
        if (obj->ref_count == 0) continue;  // no look-up: the object goes
        // Only kept objects join the aid lists.
        S57Obj* kept = obj.release();
        if (kept->geom_kind == 0 && IsFloatingAid(kept->class_acronym)) floating_aids.push_back(kept);
        if (kept->geom_kind == 0 && IsBeacon(kept->class_acronym)) beacons.push_back(kept);
    }
    return true;
}

// Finds the look-up of one style, compiles its rules for the object and then files it among the
// drawing rules. Without a match it returns null before any of that.
LUPrec* cm93chart::InsertLookup(S57Obj& obj, int kind)
{
    LUPrec* lup = lookups->FindLUP(kind, obj, obj, false);
    if (!lup) return nullptr;
    lookups->CompileLUPRules(lup, obj);
    _insertRules(this, &obj, lup);
    return lup;
}

// Attributes come first because a coverage needs the year and offsets read from them; the geometry
// follows, then the transform for drawing. Null without a dictionary or for a class beyond it.
std::unique_ptr<S57Obj> cm93chart::CreateS57Obj(int cellIndex, int objectNumber, char key,
                                                const CM93ObjectRecord& record, std::unique_ptr<CM93_Geometry> g,
                                                double viewScalePpm)
{
    if (!dict || record.otype > dict->max_class_index) return nullptr;
    const std::string className = dict->ClassName(record.otype);
    const std::string s57Name(S57ClassName(className));

    auto obj = std::make_unique<S57Obj>();
    obj->Init();
    obj->feature_index = objectNumber;
    obj->class_acronym = s57Name.substr(0, 7);

    double xOffset = 0, yOffset = 0, wgsx = 0, wgsy = 0;
    int pubYear = 1993;
    CM93AttrCursor cursor(cell.AttributeBytes(record), *dict);
    CM93Attribute a;
    for (int k = 0; k < record.n_attributes && cursor.Next(a); ++k) {
        const bool known = a.index <= dict->max_attr_index;
        std::string attr = known ? dict->AttrName(a.index) : "UnknownAttr";
        std::unique_ptr<_S57attVal> value = DecodeValue(a);
        if (!value) continue;
        if (attr == "COLMAR") {
            attr = "COLOUR";
            const char* colours = TranslateColmar(IntegerOf(*value));
            // A code without a translation keeps its number, though still under the name COLOUR.
            if (*colours) value = _S57attVal::String(colours);
        }
        if (className == "$AREAS" && a.type == 'S' && attr == "$SCODE" && StringOf(*value) == "II25")
            value = _S57attVal::String("BACKGROUND");
        if ((attr == "RECDAT" || attr == "_dgdat") && s57Name == "M_COVR" && a.type == 'S') {
            const std::string text = StringOf(*value);
            DateTime date;
            // An unreadable date falls back to 1 January 2000.
            if (!ReadS57Date(text, date)) ReadS57Date("20000101", date);
            editionDate = date;
            const std::string head = text.substr(0, 4);
            // The year is the leading four characters: "19980312" gives 1998. Text that is empty
            // or does not begin with a digit gives 0; 1993 remains when there is no date
            // attribute.
            pubYear = std::isdigit(static_cast<unsigned char>(head.empty() ? 'x' : head[0])) ? std::atoi(head.c_str()) : 0;
        }
        if (s57Name == "M_COVR" && a.type == 'R' && (attr == "_wgsox" || attr == "_wgsoy")) {
            (attr == "_wgsox" ? wgsx : wgsy) = RealOf(*value);
            // Offsets of up to 1.0 either way do not count. The flag then stays set for the later
            // records of the file.
            if (std::fabs(wgsx) > 1.0 || std::fabs(wgsy) > 1.0) cell.offsets_present = true;
        }
        obj->AddAttribute(attr.substr(0, 6), std::move(value));
    }

    // Looks up the coverage at the unshifted position and takes its user offsets. With no flag set
    // the search is skipped, and both offsets stay 0.
    auto offsetsAt = [&](double x, double y) {
        if (!cell.offsets_present && !cell.user_offsets_present) return;
        double lat, lon;
        cell.ToLatLon(x, y, 0, 0, lat, lon);
        if (const M_COVR_Desc* d = FindMCOVRAt(lat, lon)) {
            xOffset = d->user_offset_x;
            yOffset = d->user_offset_y;
        }
    };
    // Sets the centre in cell units and the box and reference position in degrees. It reads `g`,
    // so it must run before an area's geometry is moved away.
    auto boxAndCentre = [&](double xo, double yo) {
        obj->pos_x = (g->xmin + g->xmax) * 0.5;
        obj->pos_y = (g->ymin + g->ymax) * 0.5;
        double latMin, lonMin, latMax, lonMax;
        cell.ToLatLon(g->xmin, g->ymin, xo, yo, latMin, lonMin);
        cell.ToLatLon(g->xmax, g->ymax, xo, yo, latMax, lonMax);
        obj->bbox.Set(latMin, lonMin, latMax, lonMax);
        cell.ToLatLon(obj->pos_x, obj->pos_y, xo, yo, obj->ref_lat, obj->ref_lon);
    };

    switch (record.geotype & 0x0f) {
    case 1: {
        if (IsAid(s57Name) && obj->GetAttributeIndex("OBJNAM") < 0) {
            const int inform = obj->GetAttributeIndex("INFORM");
            // Acronyms are packed six characters each, so the name can be overwritten in place:
            // the INFORM text then serves as the object's name.
            if (inform >= 0) std::memcpy(&obj->attr_acronyms[6 * inform], "OBJNAM", 6);
        }
        obj->geom_kind = 0;
        obj->point_count = 1;
        obj->pos_x = g->point_x;
        obj->pos_y = g->point_y;
        offsetsAt(g->point_x, g->point_y);
        cell.ToLatLon(g->point_x, g->point_y, xOffset, yOffset, obj->ref_lat, obj->ref_lon);
        // Whole turns off at once: a damaged header can put a point many turns east.
        if (obj->ref_lon > 180.0 && std::isfinite(obj->ref_lon))
            obj->ref_lon -= 360.0 * std::ceil((obj->ref_lon - 180.0) / 360.0);
        obj->bbox.Set(obj->ref_lat, obj->ref_lon, obj->ref_lat, obj->ref_lon);
        // A point's box has no size, so it gets a margin that shrinks as the view scale grows. A
        // scale of 0 would divide by zero and is passed over.
        if (viewScalePpm > 0) obj->bbox.Enlarge(0.001 / viewScalePpm);
        break;
    }
    case 2:
        obj->geom_kind = 1;
        obj->point_count = g->vertex_count;
        // Moves the vertex array alone; the limits and edge data in `g` are still read below.
        obj->line_points = std::move(g->vertices);
        obj->lsindex_count = g->edge_count;
        obj->lsindex.assign(g->edge_index.begin(), g->edge_index.end());
        obj->edge_max_points = 0;
        offsetsAt((g->xmin + g->xmax) * 0.5, (g->ymin + g->ymax) * 0.5);
        boxAndCentre(xOffset, yOffset);
        break;
    case 4: {
        obj->geom_kind = 2;
        if (s57Name == "M_COVR") {
            // UpdateCovrSet may have described this coverage already; then the stored descriptor,
            // with its user offsets, is used instead of a new one.
            M_COVR_Desc* d = coverage_set.Find(cellIndex, objectNumber, key);
            if (!d) {
                auto made = MakeCoverage(cellIndex, objectNumber, key, *g);
                if (made) {
                    made->pub_year = pubYear;
                    made->wgs_offset_x = wgsx;
                    made->wgs_offset_y = wgsy;
                    // The address is taken before Add, which can empty `made`. If Add declines,
                    // `d` stays null and the coverage joins neither list.
                    M_COVR_Desc* raw = made.get();
                    if (coverage_set.Add(made)) d = raw;
                }
            } else if (d->has_user_offsets) {
                cell.user_offsets_present = true;
                cell.user_x_offset = d->user_offset_x;
                cell.user_y_offset = d->user_offset_y;
            }
            if (d) {
                loaded_coverage.push_back(d);
                cell.coverage.push_back(d);
            }
        }
        obj->lsindex_count = g->edge_count;
        obj->lsindex.assign(g->edge_index.begin(), g->edge_index.end());
        obj->edge_max_points = 0;
        offsetsAt((g->xmin + g->xmax) * 0.5, (g->ymin + g->ymax) * 0.5);
        boxAndCentre(xOffset, yOffset);
        // Hands over the whole geometry, so it has to be the last use of `g`.
        obj->trap_tess = std::make_unique<TrapezoidGeo>(std::move(g));
        break;
    }
    case 8: {
        obj->geom_kind = 0;
        boxAndCentre(0, 0);
        const int n = g->multipoint ? g->multipoint->getNumGeometries() : 0;
        obj->point_count = n;
        for (int i = 0; i < n; ++i) {
            const auto* p = g->multipoint->getGeometryRef(i);
            // The geometry holds positions in cell units, which are 16-bit whole numbers.
            const double x = static_cast<std::uint16_t>(p->getX()), y = static_cast<std::uint16_t>(p->getY());
            double tx = x, ty = y, xo = 0, yo = 0;
            if (cell.user_offsets_present) {
                double lat, lon;
                cell.ToLatLon(x, y, 0, 0, lat, lon);
                if (const M_COVR_Desc* d = FindMCOVRAt(lat, lon)) {
                    xo = d->user_offset_x;
                    yo = d->user_offset_y;
                    // The object's own offset stays 0 for soundings, so the shift goes into each
                    // point, converted to cell units: an offset of 50 at a rate of 0.5 takes off
                    // 100.
                    tx = x - xo / cell.x_rate;
                    ty = y - yo / cell.y_rate;
                }
            }
            double lat, lon;
            cell.ToLatLon(x, y, xo, yo, lat, lon);
            // Three values per point here and two in multi_lonlat, so point i starts at 3 * i and
            // 2 * i.
            obj->multi_points.insert(obj->multi_points.end(), {tx, ty, p->getZ()});
            obj->multi_lonlat.insert(obj->multi_lonlat.end(), {lon, lat});
        }
        break;
    }
    default: obj->geom_kind = 4; break;
    }
    obj->category_mutable = IsMutableCategory(s57Name) ? 1 : 0;
    obj->class_code = -1;
    // Rescales from the CM93 sphere to the radius used for drawing. GetPointPix applies these as
    // scale * units + offset, so the user offset is subtracted once here and not again there.
    obj->scale_x = SimpleMercatorFactor * cell.x_rate;
    obj->scale_y = SimpleMercatorFactor * cell.y_rate;
    obj->offset_x = SimpleMercatorFactor * cell.x_origin - xOffset;
    obj->offset_y = SimpleMercatorFactor * cell.y_origin - yOffset;
    return obj;
}

// Depends on the native scale alone; both arguments are ignored. A 1:200000 chart gives 40000, and
// a scale not listed gives 1.
double cm93chart::GetMinUsableScale(double, bool)
{
    switch (nativeScale) {
    case 7500: return 3500;
    case 20000: return 5000;
    case 50000: return 10000;
    case 100000: return 20000;
    case 200000: return 40000;
    case 1000000: return 200000;
    case 3000000: return 1000000;
    case 20000000: return 3000000;
    default: return 1;
    }
}

// Takes x, y pairs in the object's cell units through Mercator metres and degrees to pixels. The
// main viewport stands in when no map view is set; `pixels` needs room for `count` entries.
void cm93chart::GetPointPix(ObjRazRules* rules, const double* points, ChartPixel* pixels, int count)
{
    const Viewport& view = map_view ? *map_view : MainViewport;
    const S57Obj& obj = *rules->obj;
    for (int i = 0; i < count; ++i) {
        const double e = obj.scale_x * points[2 * i] + obj.offset_x;
        const double n = obj.scale_y * points[2 * i + 1] + obj.offset_y;
        double lat, lon;
        SimpleMercatorToLatLon(e, n, 0, 0, lat, lon);
        pixels[i] = GeoToPixel(view, lat, lon);
    }
}

void cm93chart::GetPixPoint(int px, int py, double& lat, double& lon, const ChartViewPort& vp)
{
    s57chart::GetPixPoint(px, py, lat, lon, vp);
    // Takes off one turn for views that run past 360 degrees; exactly 360 is left as it is.
    if (lon > 360.0) lon -= 360.0;
}
