/*
 * Presents charts of eight scales as a single chart. A view's zoom gives a scale index, the cells'
 * coverage moves that choice to a coarser or finer scale, and the chart settled on becomes
 * current. Window parts it leaves open are patched from coarser scales, a walk that drawing and
 * object queries share. Selections change current, scale_index and the chart slots; charts they
 * drop wait in dropped until ReleaseDroppedCharts runs, after saved pointers are done with.
 * SetVPParms has to run before a region is drawn.
 */
#include "vector/cm93compchart.h"

#include "charts/CoverageRegion.h"
#include "core/LanguageTable.h"
#include "core/Settings.h"
#include "core/TextConversions.h"
#include "core/Viewport.h"
#include "render/RenderContext.h"
#include "vector/CM93CellFile.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cmath>
#include <numbers>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// From the finest scale up; index i reads entry 7 - i.
constexpr double kNominal[8] = {5000, 15000, 40000, 150000, 300000, 1000000, 3000000, 20000000};

char ScaleLetter(int i) { return i == 0 ? 'Z' : char('A' + i - 1); }

}  // namespace

cm93compchart::cm93compchart() : manager(std::make_unique<cm93manager>())
{
    chartType = ChartTypeCm93Composite;
    fullPath = L"CM93";
    identifier = L"CM93Composite";
    soundingDatum = L"Unknown";
    datum = L"WGS84";
    last_view.viewScalePpm = 1.0;
}

// The scale charts hold plain pointers to dict and manager, so they are destroyed here while both
// still exist.
cm93compchart::~cm93compchart()
{
    for (auto& c : scale_charts) c.reset();
    dropped.clear();
}

// The table runs against the index: 0 gives 20,000,000 and 7 gives 5,000. The index must lie in 0
// to 7.
double cm93compchart::NominalDisplayScale(int scaleIndex) { return kNominal[7 - scaleIndex]; }

// Takes the limit of the finest scale marked in scale_present, as last refreshed. With 5 the
// highest one marked the answer is 1250; with none of 1 to 7 marked it is 500000.
double cm93compchart::GetMinUsableScale(double, bool)
{
    if (!current) return 500;
    int top = 0;
    for (int i = 7; i >= 1; --i)
        if (scale_present[i]) {
            top = i;
            break;
        }
    static constexpr double kMin[8] = {500000, 75000, 25000, 5000, 2500, 1250, 500, 500};
    return kMin[top];
}

// The scale at which half the equator, in metres, fills the canvas. A width of 1000 with a factor
// of 4000 gives 20,037,508 / 0.25, about 80,150,000.
double cm93compchart::GetMaxUsableScale(double canvasScaleFactor, int canvasWidth)
{
    return std::numbers::pi * 6378137.0 / (canvasWidth / canvasScaleFactor);
}

int cm93compchart::GetNativeScale() const { return current ? current->GetNativeScale() : 100000000; }

std::wstring cm93compchart::GetName() const
{
    if (!current) return L"????";
    char text[16];
    std::snprintf(text, sizeof text, "%4d", 0);  // the composite never sets the number it prints
    return Utf8ToWide(text);
}

int cm93compchart::Init(const fs::path& path, int mode)
{
    fullPath = path.wstring();
    std::error_code ec;
    fs::path chartFolder;
    if (fs::is_regular_file(path, ec)) {
        // The empty last part adds a trailing separator, which the first parent_path takes off
        // again. For root/03300060/C/cell the folder is root/03300060/C/ and the prefix, three
        // steps up, is root/.
        chartFolder = path.parent_path() / "";
        prefix = chartFolder.parent_path().parent_path().parent_path() / "";
    } else if (fs::is_directory(path, ec)) {
        chartFolder = path / "";
        prefix = chartFolder;
    } else {
        return 2;
    }
    if (mode == 2) return 0;
    if (mode == 1) {
        CreateHeaderData();
        return 0;
    }
    // Loaded once and kept, because the scale charts hold its plain pointer and a second Init must
    // not replace it.
    if (!dict) {
        dict = FindAndLoadDictFromDir(chartFolder);
        if (!dict) return 2;
    }
    for (auto& c : scale_charts)
        if (c) c->ApplyColourScheme(colourScheme, false);
    readyToRender = true;
    return 0;
}

// Builds the extent from the names of the block folders, without opening a cell; with no such
// folder the four sides stay 0.
void cm93compchart::CreateHeaderData()
{
    nativeScale = 20000000;
    bool any = false;
    int left = 0, bottom = 0, right = 0, top = 0;
    std::error_code ec;
    for (fs::directory_iterator it(prefix, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string n = it->path().filename().string();
        // Nine digits still fit a 32-bit long, and the digit test below keeps stol from throwing
        // on other names.
        if (n.empty() || n.size() > 9 || !fs::is_directory(it->path(), ec)) continue;
        bool digits = true;
        for (char c : n) digits = digits && std::isdigit(static_cast<unsigned char>(c));
        if (!digits) continue;
        const long v = std::stol(n);
        // The last four digits count thirds of a degree of longitude, those before them thirds of
        // latitude starting at 270. 03300060 gives 60 / 3 = 20 and (330 - 270) / 3 = 20, a block
        // reaching to 40 on both axes.
        const int west = int((v % 10000) / 3.0), south = int((v / 10000 - 270) / 3.0);
        if (!any) {
            left = west, bottom = south, right = west + 20, top = south + 20;
            any = true;
        } else {
            left = std::min(left, west), bottom = std::min(bottom, south);
            right = std::max(right, west + 20), top = std::max(top, south + 20);
        }
    }
    extent.westLon = left, extent.eastLon = right, extent.southLat = bottom, extent.northLat = top;
    extent_set = 1;
    CoveragePolygon poly = {{float(top), float(left)}, {float(top), float(right)}, {float(bottom), float(right)},
                   {float(bottom), float(left)}};
    coverage.assign(1, poly);
}

// Picks the finest scale whose nominal value is above c, or 0. With viewScalePpm 0.1 and a detail
// setting of 0, c is 30,000: 5,000 and 15,000 are passed, 40,000 is not, so r drops from 7 to 5.
int cm93compchart::PickScaleIndex(const ChartViewPort& vp) const
{
    double c = 3000.0 / vp.viewScalePpm;
    const int z = Settings.Map.DetailsCM93;
    // A positive setting shrinks c and so leads to finer charts, a negative one to coarser; the
    // effect weakens slightly as c grows.
    if (z != 0) c *= std::pow(0.6, z * std::pow(c, -0.05));
    int r = 7;
    for (int i = 0; i < 8 && kNominal[i] <= c && r > 0; ++i) --r;
    // One step finer when the chart would be enlarged more than four times. At chartScale 9,000
    // index 5 gives 40,000 / 9,000 = 4.4 and becomes 6.
    if (NominalDisplayScale(r) / vp.chartScale > 4 && r < 7) ++r;
    return r;
}

// The slot owns the chart and the returned pointer is borrowed. The shared dictionary, lookups,
// prefix and manager are set before Init runs.
cm93chart* cm93compchart::CreateScaleChart(int i)
{
    auto chart = std::make_unique<cm93chart>();
    chart->dict = dict.get();
    chart->lookups = lookups;
    chart->prefix = prefix;
    chart->manager = manager.get();
    chart->ApplyColourScheme(colourScheme, true);
    chart->Init(prefix / (std::string("CM93.") + ScaleLetter(i)), 0);
    scale_charts[i] = std::move(chart);
    return scale_charts[i].get();
}

void cm93compchart::FollowColourScheme(int scheme)
{
    if (scheme == colourScheme) return;
    colourScheme = scheme;
    for (auto& c : scale_charts)
        if (c) c->ApplyColourScheme(scheme, true);
}

void cm93compchart::RefreshScalePresence(double lat, double lon)
{
    for (int i = 0; i < 8; ++i) scale_present[i] = IsCM93CellPresent(prefix, lat, lon, i);
}

// Walks from s towards 0 until a scale has data for the view, leaves its chart in current and
// returns its index. When none fits, current is null and the slots are empty, so an index alone
// does not prove that a chart exists.
int cm93compchart::SelectScale(const ChartViewPort& vp, int s, bool allowFiner)
{
    float lon = float(vp.centreLon);
    while (lon < 0) lon += 360;
    if (lon > 360) lon -= 360;
    const float lat = float(vp.centreLat);
    bool stop = false;
    bool found = false;
    for (;;) {
        bool none = false;
        // A chart already in its slot is used without asking for a cell at the centre; its
        // coverage decides below.
        while (!scale_charts[s]) {
            if (IsCM93CellPresent(prefix, vp.centreLat, vp.centreLon, s)) {
                CreateScaleChart(s);
            } else if (s == 0) {
                none = true;
                break;
            } else {
                --s;
            }
        }
        if (none) break;
        current = scale_charts[s].get();
        if (stop) break;
        current->SetVPParms(vp);
        if (current->IsPointInLoadedCoverage(lon, lat)) {
            found = true;
            break;
        }
        if (vp.valid && vp.box.valid) {
            // The centre may lie in a gap while a coverage still reaches into the window, which is
            // enough to keep this scale.
            for (const auto& d : current->coverage_set.descs)
                if (!vp.box.IntersectOut(d->box)) {
                    found = true;
                    break;
                }
            if (found) break;
        }
        // At scale 0 the flag sends the loop round once more, to leave by the stop test with found
        // still false.
        if (s > 0) --s;
        else stop = true;
    }
    if (!found) {
        // Kept until the caller that may hold the previous chart is done.
        for (auto& c : scale_charts)
            if (c) dropped.push_back(std::move(c));
        current = nullptr;
        return s;
    }
    if (!allowFiner || NominalDisplayScale(s) / vp.chartScale <= 4) return s;
    RefreshScalePresence(vp.centreLat, vp.centreLon);
    // Tries finer scales whose ratio is at least 1 and below 4. At chartScale 10,000 with s = 4
    // the ratios are 15, 4, 1.5 and 0.5: 4 and 5 are passed over, 6 is tried if it has a cell
    // here, and 7 is too fine.
    for (int i = s; i < 8; ++i) {
        if (!scale_present[i]) continue;
        const double ratio = NominalDisplayScale(i) / vp.chartScale;
        if (ratio < 1) return s;
        if (ratio >= 4) continue;
        cm93chart* chart = scale_charts[i] ? scale_charts[i].get() : CreateScaleChart(i);
        chart->SetVPParms(vp);
        if (chart->IsPointInLoadedCoverage(lon, lat)) {
            current = chart;
            return i;
        }
    }
    return s;
}

void cm93compchart::SetVPParms(const ChartViewPort& vp)
{
    last_view = vp;
    const int s0 = PickScaleIndex(vp);
    scale_index = SelectScale(vp, s0, true);
    // The date comes from the scale first asked for, whose slot may be empty, and is replaced here
    // only by a later one.
    if (scale_charts[s0] && scale_charts[s0]->GetEditionDate().dayCount > editionDate.dayCount)
        editionDate = scale_charts[s0]->GetEditionDate();
}

// The quilt, its drawing and its queries.

namespace {

int ScaleIndexOf(const cm93chart& chart)
{
    const char l = chart.scale_letter.empty() ? 'Z' : chart.scale_letter[0];
    return l >= 'A' && l <= 'G' ? l - 'A' + 1 : 0;
}

// The view moved east by whole turns until its west edge is not below 0,
// as the coverage longitudes run.
ChartViewPort EastOfZero(const ChartViewPort& vp)
{
    ChartViewPort v = vp;
    if (v.box.minLon < 0 && std::isfinite(v.box.minLon)) {
        // A west edge of -400 gives ceil(1.11) = 2 turns and lands at 320; centre and box move
        // together, so the view keeps its width.
        const double turns = std::ceil(-v.box.minLon / 360.0) * 360.0;  // at once: no walk from far west
        v.centreLon += turns;
        v.box.minLon += turns;
        v.box.maxLon += turns;
    }
    return v;
}

bool Holds(const VOSKRegion& r, ChartPixel p)
{
    return !r.IsEmpty() && r.ODoPointIn(p.x, p.y) != VOSKRegion::Out;
}

void Subtract(VOSKRegion& from, const VOSKRegion& part)
{
    if (!part.IsEmpty()) from.ODoSubtract(part);
}

}  // namespace

// The walk through coarser scales may have moved the kept chart into dropped. It returns to its
// slot if that is still empty; otherwise ReleaseDroppedCharts settles which chart is current.
void cm93compchart::RestoreCurrent(cm93chart* kept)
{
    current = kept;
    for (auto it = dropped.begin(); it != dropped.end(); ++it)
        if (it->get() == kept && !scale_charts[ScaleIndexOf(*kept)]) {
            scale_charts[ScaleIndexOf(*kept)] = std::move(*it);
            dropped.erase(it);
            return;
        }
}

// Call this once no chart pointer saved before a selection is in use, because what remains in
// dropped is destroyed here.
void cm93compchart::ReleaseDroppedCharts()
{
    for (auto& c : dropped) {
        if (c.get() != current) continue;
        auto& slot = scale_charts[ScaleIndexOf(*c)];
        if (!slot) slot = std::move(c);
        else current = slot.get();
    }
    dropped.clear();
}

// Unites the pixel regions of the loaded coverages that touch the view's box. Without a current
// chart the result is one pixel, not an empty region.
VOSKRegion cm93compchart::GetCoverageRegion(const ChartViewPort& vp, const VOSKRegion& screen)
{
    if (!current) return VOSKRegion(0, 0, 1, 1);
    VOSKRegion covered(0, 0, 0, 0);
    const int n = current->GetNativeScale();
    const Viewport& view = vp.view ? *vp.view : MainViewport;
    std::vector<CoveragePoint> polygon;
    for (const M_COVR_Desc* d : current->loaded_coverage) {
        if (!vp.box.valid || !d->box.valid || vp.box.IntersectOut(d->box)) continue;
        // The stated count is cut to the pairs really stored, so the loop cannot read past the
        // vertices.
        const int count = std::min(d->vertex_count, int(d->vertices.size() / 2));
        current->GrowPointBuffer(count);
        polygon.resize(std::size_t(std::max(count, 0)));
        for (int k = 0; k < count; ++k) polygon[k] = {d->vertices[2 * k], d->vertices[2 * k + 1]};
        const VOSKRegion part = BuildCoverageRegion(view, vp, screen, count, polygon.data(), n);
        if (part.IsOk() && !part.IsEmpty()) covered.ODoUnionWithRegion(part);
    }
    return covered;
}

// Leaves in the render regions the window part that each scale would draw, which OwnerAt relies
// on. The coverage is compared with the view moved east, so the current chart is given that view
// too.
void cm93compchart::ComputeScaleRegions(const ChartViewPort& vp)
{
    const VOSKRegion screen(0, 0, vp.rect.width, vp.rect.height);
    const ChartViewPort v = EastOfZero(vp);
    SetVPParms(vp);
    if (!current) return;
    current->SetVPParms(v);
    if (!vp.valid) return;
    // Regions left from an earlier view would still claim points, so they are cleared before new
    // ones are handed out.
    for (auto& c : scale_charts)
        if (c) c->render_region = VOSKRegion();
    VOSKRegion uncovered = screen;
    const VOSKRegion covered = GetCoverageRegion(v, screen);
    current->render_region = covered;
    Subtract(uncovered, covered);
    if (uncovered.IsEmpty() || scale_index == 0) return;
    PatchWithCoarserScales(v, screen, uncovered,
                           [](cm93chart& chart, const VOSKRegion& patch) { chart.render_region = patch; });
}

// A patch is the coarser coverage cut to what is still uncovered, and is then subtracted from it,
// so finer data keeps its place. From scale 3 the walk asks for 2, 1 and 0 unless the window fills
// up earlier.
void cm93compchart::PatchWithCoarserScales(const ChartViewPort& v, const VOSKRegion& screen, VOSKRegion& uncovered,
                                           const std::function<void(cm93chart&, const VOSKRegion&)>& take)
{
    cm93chart* kept = current;
    for (int n = scale_index; n != 0;) {
        --n;
        scale_index = SelectScale(v, n, false);
        if (current) {
            VOSKRegion patch = GetCoverageRegion(v, screen);
            patch.ODoIntersect(uncovered);
            take(*current, patch);
            Subtract(uncovered, patch);
        }
        if (uncovered.IsEmpty()) break;
    }
    RestoreCurrent(kept);
}

// Relies on current and scale_index as SetVPParms left them for this view. The chosen chart draws
// its covered part and coarser ones the rest; with nothing open, or at scale 0, it draws the
// entire region itself.
bool cm93compchart::DoRenderRegionViewOnD2D(RenderContext& rc, const ChartViewPort& vp, const VOSKRegion& region)
{
    const ChartViewPort v = vp;
    if (!current) {
        ReleaseDroppedCharts();
        return false;
    }
    current->SetVPParms(v);
    if (!vp.valid) {
        const bool drawn = RenderS57ChartRegion(*current, rc.Target, v, region);
        name = current->last_file_name.wstring();
        ReleaseDroppedCharts();
        return drawn;
    }
    VOSKRegion uncovered = region;
    const VOSKRegion covered = GetCoverageRegion(v, region);
    Subtract(uncovered, covered);
    if (uncovered.IsEmpty() || scale_index == 0) {
        RenderS57ChartRegion(*current, rc.Target, v, region);
    } else {
        if (!covered.IsEmpty()) RenderS57ChartRegion(*current, rc.Target, v, covered);
        // Empty patches are drawn too.
        PatchWithCoarserScales(v, region, uncovered, [&](cm93chart& chart, const VOSKRegion& patch) {
            RenderS57ChartRegion(chart, rc.Target, v, patch);
        });
    }
    name = current->name;
    ReleaseDroppedCharts();
    return true;
}

bool cm93compchart::RenderViewOnD2D(RenderContext& rc, const ChartViewPort& vp)
{
    const VOSKRegion region(0, 0, vp.pixWidth, vp.pixHeight);
    SetVPParms(vp);
    return DoRenderRegionViewOnD2D(rc, vp, region);
}

bool cm93compchart::DrawCellOutlines(RenderContext& rc, const ChartViewPort& vp)
{
    const ChartViewPort v = EastOfZero(vp);
    const int s = scale_index;
    if (s >= 7) return true;
    bool drawn = false;
    for (int i = s + 1; i <= 7; ++i) {
        if (drawn && vp.chartScale >= 3000000) break;
        cm93chart* chart = scale_charts[i] ? scale_charts[i].get() : CreateScaleChart(i);
        if (i == 1) continue;  // scale A has no outlines
        chart->UpdateCovrSet(vp);
        for (const auto& d : chart->coverage_set.descs) {
            // Coverages may match the moved box or the box as given, so one is skipped only when
            // it misses both.
            if (v.box.IntersectOut(d->box) && vp.box.IntersectOut(d->box)) continue;
            chart->GrowPointBuffer(d->vertex_count);
            drawn = DrawOutline(rc, v, chart->point_buffer, *d);
        }
    }
    return true;
}

bool cm93compchart::DrawOutline(RenderContext& rc, const ChartViewPort& vp, std::vector<ChartPixel>& points,
                                const M_COVR_Desc& desc)
{
    const int n = std::clamp(desc.vertex_count, 0, int(desc.vertices.size() / 2));
    if (int(points.size()) < n) points.resize(std::size_t(n) + 1);
    for (int k = 0; k < n; ++k) {
        const ChartPixel p = vp.GeoToPixelMercator(desc.vertices[2 * k], desc.vertices[2 * k + 1]);
        points[k] = {int(p.x - desc.user_offset_x * vp.viewScalePpm), int(p.y - desc.user_offset_y * vp.viewScalePpm)};
    }
    // Checked before drawing so that a refused outline leaves no lines behind. At a width of 800,
    // an edge from 810 to -5 would cut right across the window.
    for (int k = 0; k + 1 < n; ++k) {
        const int a = points[k].x, b = points[k + 1].x;
        if ((a > vp.pixWidth && b < 0) || (a < 0 && b > vp.pixWidth)) return false;
    }
    for (int k = 0; k + 1 < n; ++k)
        rc.Target.DrawLine({float(points[k].x), float(points[k].y)}, {float(points[k + 1].x), float(points[k + 1].y)},
                           rc.Green, 1.0f);
    return true;
}

// Recomputes the quilt, which may drop charts, so its callers finish with ReleaseDroppedCharts.
// Null means that no scale draws the point.
cm93chart* cm93compchart::OwnerAt(double lat, double lon, const ChartViewPort& vp)
{
    if (!vp.valid) return current;
    ComputeScaleRegions(vp);
    const ChartPixel p = vp.GeoToPixelMercator(lat, lon);
    for (const auto& c : scale_charts)
        if (c && Holds(c->render_region, p)) return c.get();
    return nullptr;
}

s57chart* cm93compchart::ChartAtPoint(double lat, double lon, const ChartViewPort& vp)
{
    cm93chart* owner = OwnerAt(lat, lon, vp);
    ReleaseDroppedCharts();
    return owner;
}

// The caller owns the list and gets an empty one rather than null. The search has to finish before
// the dropped charts are released.
ListOfObjRazRules* cm93compchart::GetObjectsAtPosition(float lat, float lon, float radius, const ChartViewPort& vp)
{
    const ChartViewPort v = vp;
    cm93chart* owner = OwnerAt(lat, lon, vp);
    ListOfObjRazRules* found = owner ? owner->s57chart::GetObjectsAtPosition(lat, lon, radius, v) : nullptr;
    ReleaseDroppedCharts();
    return found ? found : new ListOfObjRazRules;
}

void cm93compchart::SetChartInfoText(const std::function<void(const std::wstring&)>& setTitle, RichTextSink& text,
                                     float lat, float lon, float radius, const ChartViewPort& vp,
                                     const ObjectQueryStyle& style)
{
    // The objects are those of the scale that draws the point, which in a
    // coarser patch is not the current one.
    if (cm93chart* owner = OwnerAt(lat, lon, vp)) {
        const std::unique_ptr<ListOfObjRazRules> objects(owner->s57chart::GetObjectsAtPosition(lat, lon, radius, vp));
        BuildObjectQueryText(*owner, text, *objects, style);
    }
    // The title names the current chart even when a coarser one answered the query. 7 March 2004
    // appears as 2004-03-07.
    if (current) {
        std::wstring title = LanguageTable.Wide(4) + L" " + fs::path(current->fullPath).filename().wstring();
        const DateTime date = current->GetEditionDate();
        if (date.year > 0 && date.month >= 1 && date.month <= 12 && date.day >= 1 && date.day <= 31) {
            char when[32];
            std::snprintf(when, sizeof when, " - %d-%02d-%02d", date.year, date.month, date.day);
            title += Utf8ToWide(when);
        }
        setTitle(title);
    }
    ReleaseDroppedCharts();
}

void cm93compchart::GetCanvasRegion(const ChartViewPort& vp, VOSKRegion& region)
{
    region = GetCoverageRegion(vp, VOSKRegion(0, 0, vp.pixWidth, vp.pixHeight));
}

void cm93compchart::GetPointPix(ObjRazRules* rules, const double* points, ChartPixel* pixels, int count)
{
    if (current) current->GetPointPix(rules, points, pixels, count);
}

void cm93compchart::GetPointPixSingle(ObjRazRules* rules, float y, float x, ChartPixel& pixel)
{
    if (current) current->GetPointPixSingle(rules, y, x, pixel);
}

void cm93compchart::GetPixPoint(int x, int y, double& lat, double& lon, const ChartViewPort& vp)
{
    if (current) current->GetPixPoint(x, y, lat, lon, vp);
}

// The composite's own table stands in when no chart is current, since a reference has to point at
// something.
std::unordered_map<int32_t, std::unique_ptr<VE_Element>>& cm93compchart::GetEdgeTable()
{
    return current ? current->GetEdgeTable() : edge_table;
}

std::unordered_map<int32_t, std::unique_ptr<VC_Element>>& cm93compchart::GetConnNodeTable()
{
    return current ? current->GetConnNodeTable() : node_table;
}

void cm93compchart::UpdateLookups(s57chart* owner)
{
    for (auto& c : scale_charts)
        if (c) c->UpdateLookups(owner);
}

void cm93compchart::InvalidateCache()
{
    for (auto& c : scale_charts)
        if (c) c->InvalidateCache();
}

void cm93compchart::DeletePixelCache()
{
    for (auto& c : scale_charts)
        if (c) c->DeletePixelCache();
}

// Works only while no chart is current, and the trial selection may itself set one. The slot is
// tested because a selection that finds nothing empties the slots.
bool cm93compchart::AdjustViewPort(const ChartViewPort& last, ChartViewPort& proposed)
{
    if (current) return false;
    const int s = SelectScale(proposed, PickScaleIndex(proposed), false);
    const bool moved = scale_charts[s] && scale_charts[s]->AdjustViewPort(last, proposed);
    ReleaseDroppedCharts();
    return moved && s == scale_index && !last.valid;
}
