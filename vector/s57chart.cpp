/*
 * Turns a SENC stream into drawable objects, edges and nodes. Lines are read in turn: header lines
 * fill chart fields, object lines become records in rule_lists, sorted by display priority and
 * look-up kind, and the two tables are parsed as binary blocks. After the last line, references to
 * absent nodes and edges are cleared, objects are tied to the chart's context and line segments
 * are built. A second reader stops at the first object and takes just the header and extent.
 */
#include "vector/s57chart.h"

#include "core/LittleEndian.h"
#include "core/Projections.h"
#include "core/TextConversions.h"
#include "vector/S57CellSource.h"
#include "vector/SencStream.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

namespace {

constexpr int SencVersion = 123;

// An empty result means the end of the stream to both readers. The buffer must already have its
// full size, as the line is read straight into it.
std::string NextLine(SencStream& in, std::vector<char>& buffer)
{
    const int taken = ReadSencLine(buffer.data(), SencLineMax, in);
    return std::string(buffer.data(), std::size_t(taken));
}

bool StartsWith(const std::string& line, const char* prefix)
{
    return line.compare(0, std::strlen(prefix), prefix) == 0;
}

// The text from `from` up to the LF.
std::string TextFrom(const std::string& line, std::size_t from)
{
    if (line.size() <= from) return "";
    std::string text = line.substr(from);
    if (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
}

bool ReadFile(const std::filesystem::path& path, std::vector<std::uint8_t>& bytes)
{
    std::ifstream file(path, std::ios::binary);
    if (!file) return false;
    bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    return true;
}

// Column of rule_lists for a look-up kind. An unknown kind is reported and put in column 0, which
// keeps the index in range.
int KindIndex(int32_t kind)
{
    switch (kind) {
    case 'L': return 0;
    case 'R': return 1;
    case 'S': return 2;
    case 'N': return 3;
    case 'O': return 4;
    default:
        std::printf("SEQuencer:_insertRules():ERROR no look up type !!!\n");
        return 0;
    }
}

}  // namespace

// Appends a record to the list of its priority and kind, so records keep the order in which they
// came. The priority is a digit character: '5' gives 5, and anything outside '0' to '9' is
// reported and listed under 0.
int _insertRules(s57chart* chart, S57Obj* obj, LUPrec* lup)
{
    if (!lup || !chart->lookups) return 0;
    const LookupTraits traits = chart->lookups->Traits(*lup);
    int priority = traits.priority - '0';
    if (priority < 0 || priority > 9) {
        std::printf("SEQuencer:_insertRules():ERROR no display priority!!!\n");
        priority = 0;
    }
    const int kind = KindIndex(traits.tableKind);
    auto* record = new ObjRazRules;
    record->LUP = lup;
    record->obj = obj;
    obj->ref_count++;
    ObjRazRules*& head = chart->rule_lists[std::size_t(priority)][std::size_t(kind)];
    ObjRazRules*& tail = chart->rule_tails[std::size_t(priority)][std::size_t(kind)];
    // A missing tail is found again by walking the list, so appending does not depend on
    // rule_tails being filled.
    if (!head || !tail) {
        tail = head;
        while (tail && tail->next) tail = tail->next;
    }
    (tail ? tail->next : head) = record;
    tail = record;
    return 1;
}

s57chart::s57chart()
{
    chartType = ChartTypeS57;
    chartFamily = ChartFamilyVector;
    nativeScale = 1;  // until the cell's header is read
    depthUnits = DepthMetres;
    depthUnitText = L"METERS";
}

s57chart::~s57chart()
{
    FreeRuleLists();
}

// A listed object goes when its last record does, by ref_count, while a child record's object is
// deleted outright. The lookups release a child before it is deleted. Heads end as null and tails
// are reset, so the lists can be filled again.
void s57chart::FreeRuleLists()
{
    for (auto& lists : rule_lists)
        for (ObjRazRules*& head : lists) {
            while (head) {
                ObjRazRules* next = head->next;
                if (head->obj && --head->obj->ref_count == 0) delete head->obj;
                for (ObjRazRules* c = head->child; c;) {
                    ObjRazRules* nextChild = c->next;
                    delete c->obj;
                    if (lookups) lookups->ReleaseChildRecord(*c);
                    delete c;
                    c = nextChild;
                }
                delete head;
                head = next;
            }
        }
    rule_tails = {};
}

bool s57chart::GetChartExtent(ChartExtent& out)
{
    if (!extent_set) return false;
    out = extent;
    return true;
}

// The offsets skip the key and its equals sign: DATEUPD=20050312 yields 20050312. Lines with other
// keys are ignored, and a SCALE line without a number leaves nativeScale unchanged.
void s57chart::TakeHeaderLine(const std::string& line, std::string& updateDate, std::string& baseDate)
{
    if (StartsWith(line, "DATEUPD")) {
        updateDate = TextFrom(line, 8);
    } else if (StartsWith(line, "DATE000")) {
        baseDate = TextFrom(line, 8);
    } else if (StartsWith(line, "SCALE")) {
        std::sscanf(line.c_str(), "SCALE=%d", &nativeScale);
    } else if (StartsWith(line, "NAME")) {
        name = Utf8ToWide(TextFrom(line, 5));
    }
}

// Takes the later of the two years, the base year on a tie. Dates of 20050312 and 20030101 give
// 2005; a missing update date counts as 0, so the base year stands.
void s57chart::SetPublicationYear(const std::string& updateDate, const std::string& baseDate)
{
    const std::string updateYear = updateDate.substr(0, 4), baseYear = baseDate.substr(0, 4);
    const std::string& year = std::atoi(updateYear.c_str()) > std::atoi(baseYear.c_str()) ? updateYear : baseYear;
    publicationYear = Utf8ToWide(year);
}

// Takes ownership and drops the object if it was not read completely, if it has geometry kind 2
// without a valid box, or if no look-up record fits, which includes a chart without lookups.
void s57chart::AddObject(std::unique_ptr<S57Obj> obj)
{
    if (!obj->ReadComplete()) return;
    const std::string& c = obj->class_acronym;
    const bool boy = c.compare(0, 3, "BOY") == 0, bcn = c.compare(0, 3, "BCN") == 0;
    if (obj->geom_kind == 0 && (c.compare(0, 3, "LIT") == 0 || bcn || boy || c == "LIGHTS")) obj->is_aton = 1;

    int kind = 0;
    switch (obj->geom_kind) {
    case 1: kind = 'S'; break;
    case 2:
        if (!obj->bbox.valid) return;
        kind = lookups && lookups->BoundaryStyle() != 'N' ? 'O' : 'N';
        break;
    default: kind = lookups && lookups->SymbolStyle() != 'R' ? 'L' : 'R'; break;
    }
    LUPrec* lup = lookups ? lookups->FindLUP(kind, *obj, *obj, false) : nullptr;
    if (!lup) return;
    lookups->CompileLUPRules(lup, *obj);
    const LookupTraits traits = lookups->Traits(*lup);
    obj->display_cat = traits.category;
    obj->display_prio = traits.priority - '0';
    obj->category_mutable = c == "OBSTRN" || c == "WRECKS" || c == "DEPCNT" || c == "UWTROC";

    // Listed only once kept: a dropped object must not stay in these arrays.
    S57Obj* kept = obj.release();
    // These arrays hold plain pointers; the object is kept alive by the rule record inserted
    // below, so they must not be used after FreeRuleLists.
    if (kept->geom_kind == 0) {
        if (c == "LITFLT" || c == "LITVES" || boy) floating_aids.push_back(kept);
        if (bcn) beacons.push_back(kept);
    }
    _insertRules(this, kept, lup);
}

// Takes the rest of the stream, parses entries up to the id -1 and gives back what was not used.
// Edge boxes are converted with the chart's reference position, which must be right by this time.
void s57chart::ReadEdgeTable(SencStream& in)
{
    const std::size_t taken = in.Remaining();
    LittleEndianReader table(in.Take(taken));
    std::size_t used = 0;  // complete entries and the end mark
    for (;;) {
        int32_t id = -1, n = 0;
        table.Get(id);
        // Tested before the id, since a failed read could otherwise pass for the end mark.
        if (!table.Ok()) break;
        if (id == -1) {
            used = table.Offset();
            break;
        }
        table.Get(n);
        // A point takes 16 bytes, two doubles, so 3 points need 48. Checking this before the
        // resize keeps a damaged count from asking for a huge allocation.
        if (!table.Ok() || n < 0 || table.Remaining() / 16 < std::size_t(n)) break;
        auto edge = std::make_unique<VE_Element>();
        edge->index = uint32_t(id);
        edge->nCount = uint32_t(n);
        edge->pPoints.resize(std::size_t(n) * 2);
        double minE = 10000000, minN = 10000000, maxE = -10000000, maxN = -10000000;
        for (std::size_t i = 0; i < edge->pPoints.size(); i += 2) {
            table.Get(edge->pPoints[i]);
            table.Get(edge->pPoints[i + 1]);
            minE = std::min(minE, edge->pPoints[i]);
            maxE = std::max(maxE, edge->pPoints[i]);
            minN = std::min(minN, edge->pPoints[i + 1]);
            maxN = std::max(maxN, edge->pPoints[i + 1]);
        }
        // An edge without points would turn the starting limits into a box, so its box is left
        // unset.
        if (n > 0) {
            double south = 0, west = 0, north = 0, east = 0;
            SimpleMercatorToLatLon(minE, minN, reference_lat, reference_lon, south, west);
            SimpleMercatorToLatLon(maxE, maxN, reference_lat, reference_lon, north, east);
            edge->edgeBBox.Set(south, west, north, east);
        }
        edge_table[id] = std::move(edge);  // a repeated id replaces the earlier edge
        used = table.Offset();
    }
    // What follows the table, or a damaged entry, goes back to the line reader.
    in.Unread(taken - used);
}

// Works like ReadEdgeTable, with a single point per entry; an entry cut short is not stored.
void s57chart::ReadNodeTable(SencStream& in)
{
    const std::size_t taken = in.Remaining();
    LittleEndianReader table(in.Take(taken));
    std::size_t used = 0;
    for (;;) {
        int32_t id = -1;
        table.Get(id);
        if (!table.Ok()) break;
        if (id == -1) {
            used = table.Offset();
            break;
        }
        auto node = std::make_unique<VC_Element>();
        node->index = uint32_t(id);
        table.Get(node->pPoint[0]);
        table.Get(node->pPoint[1]);
        if (!table.Ok()) break;
        node_table[id] = std::move(node);
        used = table.Offset();
    }
    in.Unread(taken - used);
}

// References come in groups of three: node, edge, node. An id missing from its table becomes 0,
// the value for no reference. This runs after the whole stream, when both tables are filled; an
// incomplete last group is left as it is.
void s57chart::CheckReferences()
{
    for (auto& lists : rule_lists)
        for (ObjRazRules* head : lists)
            for (ObjRazRules* record = head; record; record = record->next) {
                std::vector<int32_t>& refs = record->obj->lsindex;
                for (std::size_t i = 0; i + 2 < refs.size(); i += 3) {
                    if (refs[i] != 0 && !node_table.contains(refs[i])) refs[i] = 0;
                    if (refs[i + 1] != 0 && !edge_table.contains(refs[i + 1])) refs[i + 1] = 0;
                    if (refs[i + 2] != 0 && !node_table.contains(refs[i + 2])) refs[i + 2] = 0;
                }
            }
}

int s57chart::IngestSENC(const std::filesystem::path& sencPath)
{
    std::vector<std::uint8_t> bytes;
    if (!ReadFile(sencPath, bytes)) return 1;
    SencStream in(bytes);
    return IngestSENC(in, sencPath.stem().wstring());
}

// Returns 0, or 1 when the version differs. In that case reading stops but the closing steps still
// run. Objects are parsed with the version read so far, so the SENC line has to precede them.
int s57chart::IngestSENC(SencStream& in, const std::wstring& chartId)
{
    std::vector<char> buffer(SencLineBuffer + 1);
    int result = 0;
    int version = 0;
    std::string updateDate, baseDate;
    for (;;) {
        const std::string line = NextLine(in, buffer);
        if (line.empty()) break;
        if (StartsWith(line, "OGRF")) {
            AddObject(std::make_unique<S57Obj>(line.c_str(), in, version));
        } else if (StartsWith(line, "VETableStart")) {
            ReadEdgeTable(in);
        } else if (StartsWith(line, "VCTableStart")) {
            ReadNodeTable(in);
        } else if (StartsWith(line, "SENC")) {
            std::sscanf(line.c_str(), "SENC Version=%i", &version);
            if (version != SencVersion) {
                result = 1;
                break;
            }
        } else {
            TakeHeaderLine(line, updateDate, baseDate);
        }
    }

    SetPublicationYear(updateDate, baseDate);
    if (!ReadS57Date(updateDate, editionDate)) editionDate = DateTime(1, 1, 2000, 0, 0, 0, 0);
    edition = Utf8ToWide(edtn000);
    datum = L"WGS84";
    soundingDatum = L"MEAN LOWER LOW WATER";
    identifier = chartId;

    CheckReferences();
    // The context points at this chart's own arrays. Objects receive its plain pointer below, so
    // they must not use it once the chart is gone.
    chart_ctx = std::make_unique<S57ChartCtx>();
    chart_ctx->floating_aids = &floating_aids;
    chart_ctx->beacons = &beacons;
    chart_ctx->chart = this;
    for (auto& lists : rule_lists)
        for (ObjRazRules* head : lists)
            for (ObjRazRules* record = head; record; record = record->next) record->obj->chart_ctx = chart_ctx.get();
    BuildLineSegments();
    return result;
}

// Gives false only for another version; a file that cannot be opened gives true and leaves the
// fields unchanged. Stopping at the first OGRF line avoids parsing objects.
bool s57chart::ReadSENCHeader()
{
    std::vector<std::uint8_t> bytes;
    if (!ReadFile(senc_file_name, bytes)) return true;
    SencStream in(bytes);
    std::vector<char> buffer(SencLineBuffer + 1);
    std::string updateDate, baseDate;
    bool result = true;
    for (;;) {
        const std::string line = NextLine(in, buffer);
        if (line.empty() || StartsWith(line, "OGRF")) break;
        if (StartsWith(line, "SENC")) {
            int version = 0;
            std::sscanf(line.c_str(), "SENC Version=%i", &version);
            if (version != SencVersion) {
                result = false;
                break;
            }
        } else if (StartsWith(line, "Chart Extents:")) {
            // The line lists east, west, north, south, while ChartExtent takes south, west, north,
            // east. Fewer than four numbers leave the extent as it was.
            float east = 0, west = 0, north = 0, south = 0;
            if (std::sscanf(line.c_str(), "Chart Extents: %g %g %g %g", &east, &west, &north, &south) == 4) {
                extent = ChartExtent{south, west, north, east};
                extent_set = 1;
            }
        } else {
            TakeHeaderLine(line, updateDate, baseDate);
        }
    }
    if (extent_set) {
        const auto s = float(extent.southLat), w = float(extent.westLon), n = float(extent.northLat),
                   e = float(extent.eastLon);
        coverage.assign(1, CoveragePolygon{{n, e}, {n, w}, {s, w}, {s, e}});
    }
    SetPublicationYear(updateDate, baseDate);
    return result;
}
