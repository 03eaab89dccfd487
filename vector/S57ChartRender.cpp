// Drawing an S-57 chart: look-up refresh, line priorities, the fill bitmap
// and the object pass, and the copy of the view into the region.
#include "core/DrawingWorkers.h"
#include "core/Projections.h"
#include "core/Viewport.h"
#include "platform/gfx/Canvas.h"
#include "vector/s57chart.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

namespace {

template <typename Fn>
void ForEachRecord(s57chart& chart, Fn&& fn)
{
    for (auto& lists : chart.rule_lists)
        for (ObjRazRules* head : lists)
            for (ObjRazRules* r = head; r; r = r->next) {
                fn(*r);
                for (ObjRazRules* c = r->child; c; c = c->next) fn(*c);
            }
}

// The part of the view inside the target's clip (its DIP, whole units), and
// in `part` the view record whose box holds the objects that may draw
// there: those whose extent meets the part widened by the reach of a symbol
// or a text beyond its object.
RegionRect DrawnRect(const gfx::Canvas& target, const ChartViewPort& vp, ChartViewPort& part)
{
    const RegionRect whole{0, 0, vp.pixWidth, vp.pixHeight};
    const gfx::RectF clip = target.ClipBounds();
    const int left = std::max(0, int(std::floor(clip.left))), top = std::max(0, int(std::floor(clip.top)));
    const int right = std::min(vp.pixWidth, int(std::ceil(clip.right)));
    const int bottom = std::min(vp.pixHeight, int(std::ceil(clip.bottom)));
    if (right <= left || bottom <= top)
        return {0, 0, 0, 0};
    if ((left == 0 && top == 0 && right == vp.pixWidth && bottom == vp.pixHeight) || !vp.view || !vp.box.valid)
        return whole;
    // A text may stand off its object by its length, and be left out for
    // one that stands as far beyond it.
    constexpr double reach = 256;  // DIP
    const Viewport& view = *vp.view;
    const double x0 = left - reach, x1 = right + reach, y0 = top - reach, y1 = bottom + reach;
    const double west = (x0 - view.TransX) / view.Zoom, east = (x1 - view.TransX) / view.Zoom;
    part.box.Set(std::max(double(view.YToLat(y1)), vp.box.minLat), std::max(west, vp.box.minLon),
                 std::min(double(view.YToLat(y0)), vp.box.maxLat), std::min(east, vp.box.maxLon));
    return {left, top, right - left, bottom - top};
}

// Below this many pixels a step runs on one thread: waking the others
// costs more than it saves.
constexpr std::size_t kBandedPixels = std::size_t(1) << 19;

// Bands of rows of a bitmap cleared at once.
std::size_t RowBands(gfx::SizeU size)
{
    return std::size_t(size.width) * size.height < kBandedPixels ? 1 : std::clamp<std::size_t>(size.height / 64, 1, 16);
}

std::pair<uint32_t, uint32_t> RowBand(gfx::SizeU size, std::size_t i)
{
    const std::size_t n = RowBands(size);
    return {uint32_t(size.height * i / n), uint32_t(size.height * (i + 1) / n)};
}

}  // namespace

DeviceCopyRect RegionRectToDevice(const RegionRect& r, float fx, float fy)
{
    DeviceCopyRect d;
    d.x = int(std::lround(r.x * double(fx)));
    d.width = int(std::lround((r.x + r.width - 1) * double(fx))) - d.x + 1;
    d.y = int(std::lround(r.y * double(fy)));
    d.height = int(std::lround((r.y + r.height - 1) * double(fy))) - d.y + 1;
    d.drawn = {float(d.x / double(fx)), float(d.y / double(fy)), float((d.x + d.width) / double(fx)),
               float((d.y + d.height) / double(fy))};
    return d;
}

bool RenderS57ChartRegion(s57chart& chart, gfx::Canvas& target, const ChartViewPort& vp, const VOSKRegion& region)
{
    return chart.s57chart::RenderRegionViewOnD2D(target, vp, region);
}

bool s57chart::RenderRegionViewOnD2D(gfx::Canvas& target, const ChartViewPort& vp, const VOSKRegion& region)
{
    SetVPParms(vp);
    const uint32_t hash = lookups ? lookups->StateHash() : 0;
    if (hash != state_hash_seen) {
        line_priorities_set = 0;
        UpdateLookups(this);
        DropPreparedLabels();
        RescalePointBoxes(last_vp, vp);
        state_hash_seen = hash;
    }
    if (vp.viewScalePpm != last_vp.viewScalePpm) RescalePointBoxes(last_vp, vp);
    AssignLinePriorities();
    const bool drawn = DrawViewThroughRegion(target, vp, region);
    last_region = region;
    return drawn;
}

void s57chart::SetVPParms(const ChartViewPort& vp)
{
    pix_centre_x = vp.pixWidth * 0.5;
    pix_centre_y = vp.pixHeight * 0.5;
    view_ppm = vp.viewScalePpm;
    LatLonToSimpleMercator(vp.centreLat, vp.centreLon, reference_lat, reference_lon, vp_centre_easting,
                           vp_centre_northing);
    vp_transform[0] = vp_centre_easting;
    vp_transform[1] = vp_centre_northing;
    map_view = vp.view;
}

void s57chart::UpdateLookups(s57chart* owner)
{
    if (!lookups) return;
    // Gives every record of `from` a record of table `table` too.
    const auto addKind = [&](int p, int from, int table, bool anyRefCount) {
        for (ObjRazRules* r = rule_lists[std::size_t(p)][std::size_t(from)]; r; r = r->next) {
            S57Obj* obj = r->obj;
            if (!obj) continue;
            LUPrec* lup = lookups->FindLUP(table, *obj, *obj, false);
            if (!lup || (!anyRefCount && obj->ref_count >= 2)) continue;
            lookups->CompileLUPRules(lup, *obj);
            _insertRules(owner, obj, lup);
            obj->display_cat = lookups->Traits(*lup).category;
        }
    };
    for (int p = 0; p < RulePriorities; ++p) {
        auto& lists = rule_lists[std::size_t(p)];
        if (lists[0] && !lists[1]) {
            two_point_lookups = 1;
            addKind(p, 0, 'R', false);
        } else if (lists[1] && !lists[0]) {
            two_point_lookups = 1;
            addKind(p, 1, 'L', false);
        }
        if (lists[3] && !lists[4]) {
            two_boundary_lookups = 1;
            addKind(p, 3, 'O', true);
        } else if (lists[4] && !lists[3]) {
            two_boundary_lookups = 1;
            addKind(p, 4, 'N', true);
        }
        for (ObjRazRules* head : lists)
            for (ObjRazRules* r = head; r; r = r->next)
                for (ObjRazRules* x = r; x; x = x == r ? r->child : x->next) {
                    if (!x->obj) continue;
                    x->obj->cs_rules_added = 0;
                    x->obj->cs_rules = nullptr;
                    if (x->LUP) x->obj->display_cat = lookups->Traits(*x->LUP).category;
                }
    }
}

void s57chart::DropPreparedLabels()
{
    ForEachRecord(*this, [&](ObjRazRules& r) {
        if (!r.obj || !r.obj->label_added) return;
        r.obj->label_added = 0;
        if (lookups) lookups->DropLabel(*r.obj);
        r.obj->label = nullptr;
    });
}

void s57chart::RescalePointBoxes(const ChartViewPort& last, const ChartViewPort& now)
{
    // Before a first render a single point's box is the reader's half-degree
    // square: it keeps its size but is left to the drawn symbol, which sets
    // it, so a query does not find the point half a degree away.
    const double d = last.viewScalePpm == 1.0 ? 1.0 : last.viewScalePpm / now.viewScalePpm;
    for (auto& lists : rule_lists)
        for (int kind : {0, 1})
            for (ObjRazRules* r = lists[std::size_t(kind)]; r; r = r->next) {
                S57Obj* o = r->obj;
                if (!o || !o->multi_lonlat.empty() || !o->bbox.valid) continue;
                LatLonBox& b = o->bbox;
                const double lat = o->ref_lat, lon = o->ref_lon;
                b.minLat = lat - (lat - b.minLat) * d;
                b.minLon = lon - (lon - b.minLon) * d;
                b.maxLat = lat - (lat - b.maxLat) * d;
                b.maxLon = lon - (lon - b.maxLon) * d;
                b.valid = false;
            }
}

void s57chart::AssignLinePriorities()
{
    if (!lookups) return;
    if (!line_priorities_set) {
        const int areaKind = lookups->BoundaryStyle() == 'O' ? 4 : 3;
        for (int p = 0; p < RulePriorities; ++p)
            for (int kind : {2, areaKind})
                for (ObjRazRules* r = rule_lists[std::size_t(p)][std::size_t(kind)]; r; r = r->next)
                    lookups->RenderObjectLines(*r, p);
        for (auto& lists : rule_lists)
            for (ObjRazRules* head : lists)
                for (ObjRazRules* r = head; r; r = r->next) {
                    if (!r->obj) continue;
                    for (LineSegItem& seg : r->obj->segments) {
                        if (!seg.private0) continue;
                        seg.priority = seg.ls_type == SegEdge ? static_cast<VE_Element*>(seg.private0)->topPriority
                                                              : static_cast<NodeLink*>(seg.private0)->topPriority;
                    }
                }
    }
    line_priorities_set = 1;
}

bool s57chart::DrawViewThroughRegion(gfx::Canvas& target, const ChartViewPort& vp, const VOSKRegion& region)
{
    if (lookups) lookups->ClearTextList();
    if (vp.pixWidth <= 0 || vp.pixHeight <= 0) return false;
    const float fx = vp.dpiX > 0 ? vp.dpiX : 1.0f, fy = vp.dpiY > 0 ? vp.dpiY : 1.0f;
    // One rectangle: the view is drawn on the target itself, clipped to
    // it, which gives what drawing it apart and painting it over would,
    // without two copies of the whole view a frame.
    std::size_t rects = 0;
    RegionRect only;
    for (VOSKRegionIterator it(region); it.HaveRects(); it.Next())
        if (++rects == 1) only = it.GetRect();
    if (rects == 1) {
        const DeviceCopyRect d = RegionRectToDevice(only, fx, fy);
        if (d.width > 0 && d.height > 0) {
            const gfx::Matrix3x2 transform = target.GetTransform();
            const gfx::AntialiasMode mode = target.GetAntialiasMode();
            target.SetTransform(gfx::Matrix3x2::Identity());
            target.SetAntialiasMode(gfx::AntialiasMode::PerPrimitive);
            target.PushAxisAlignedClip(d.drawn, gfx::AntialiasMode::Aliased);
            // Only what may show in the clip: a strip uncovered by a move of
            // the view draws the objects near it.
            ChartViewPort part = vp;
            const RegionRect rect = DrawnRect(target, vp, part);
            if (rect.width > 0 && rect.height > 0)
                DCRenderRectD2D(target, part, rect);
            target.PopAxisAlignedClip();
            target.SetAntialiasMode(mode);
            target.SetTransform(transform);
        }
        last_vp = vp;
        return true;
    }
    // The view's own bitmap is kept from frame to frame and cleared (a new
    // one each frame costs the pages of a whole view); each part is painted
    // from it in place.
    static gfx::Bitmap kept;
    const gfx::SizeU size{uint32_t(std::lround(vp.pixWidth * double(fx))),
                          uint32_t(std::lround(vp.pixHeight * double(fy)))};
    if (!kept || kept.PixelSize() != size || kept.DeviceScale() != fx) kept = gfx::Bitmap::Create(size, fx);
    gfx::Bitmap& offscreen = kept;
    if (!offscreen) return false;
    ChartViewPort part = vp;
    RegionRect rect;
    {
        const gfx::Matrix3x2 transform = target.GetTransform();
        target.SetTransform(gfx::Matrix3x2::Identity());
        rect = DrawnRect(target, vp, part);
        target.SetTransform(transform);
    }
    if (rect.width <= 0 || rect.height <= 0) {
        last_vp = vp;
        return true;
    }
    const gfx::RectF drawn{float(rect.x), float(rect.y), float(rect.x + rect.width), float(rect.y + rect.height)};
    {
        gfx::Canvas canvas(offscreen);
        canvas.BeginDraw();
        canvas.PushAxisAlignedClip(drawn, gfx::AntialiasMode::Aliased);
        canvas.Clear({0, 0, 0, 0}, RunOnDrawingWorkers);
        DCRenderRectD2D(canvas, part, rect);
        canvas.PopAxisAlignedClip();
        if (!gfx::Succeeded(canvas.EndDraw())) return false;
    }
    const gfx::SizeU full = offscreen.PixelSize();
    std::vector<gfx::RectF> parts;
    for (VOSKRegionIterator it(region); it.HaveRects(); it.Next()) {
        const DeviceCopyRect d = RegionRectToDevice(it.GetRect(), fx, fy);
        if (d.width <= 0 || d.height <= 0) continue;
        // The part's pixels inside the bitmap, in its DIP; what lies beyond
        // it stays as the target held it.
        const auto inX = [&](int v) { return float(std::clamp(v, 0, int(full.width))) / fx; };
        const auto inY = [&](int v) { return float(std::clamp(v, 0, int(full.height))) / fy; };
        const float left = inX(d.x), right = inX(d.x + d.width), top = inY(d.y), bottom = inY(d.y + d.height);
        if (right <= left || bottom <= top) continue;
        parts.push_back({left, top, right, bottom});
    }
    // A band of the target's rows a thread where the bitmap's pixels are the
    // target's; each band paints the parts' rows within it.
    const bool banded = target.DeviceScale() == 1.0f && fx == 1.0f && fy == 1.0f &&
                        target.GetTransform() == gfx::Matrix3x2::Identity() &&
                        std::size_t(rect.width) * std::size_t(rect.height) >= kBandedPixels;
    gfx::CanvasBands bands(target, banded ? DrawingWorkerCount() : 1);
    RunOnDrawingWorkers(bands.Count(), [&](std::size_t i, std::size_t) {
        const gfx::RectF rows = bands.Bounds(i);
        for (const gfx::RectF& p : parts) {
            const gfx::RectF r{p.left, std::max(p.top, rows.top), p.right, std::min(p.bottom, rows.bottom)};
            if (bands.Count() > 1 && !(r.top < r.bottom)) continue;
            const gfx::RectF& drawn = bands.Count() > 1 ? r : p;
            bands.Band(i).DrawBitmap(offscreen, drawn, 1.0f, gfx::Interpolation::Linear, drawn);
        }
    });
    last_vp = vp;
    return true;
}

int s57chart::DCRenderRectD2D(gfx::Canvas& target, const ChartViewPort& vp, const RegionRect& rect)
{
    if (!lookups) return 1;
    AreaFillTarget fill;
    fill.left = rect.x;
    fill.right = rect.x + rect.width - 1;
    fill.stride = rect.width * 4;
    fill.originX = rect.x;
    fill.originY = rect.y;
    fill.width = rect.width;
    fill.height = rect.height;
    const int areaKind = lookups->BoundaryStyle() == 'O' ? 4 : 3;
    const int pointKind = lookups->SymbolStyle() == 'L' ? 0 : 1;

    // One fill bitmap for every chart, kept from frame to frame and cleared:
    // a new one each frame costs the pages of a whole view.
    static gfx::Bitmap scratch;
    gfx::Bitmap& fills = scratch;
    const gfx::SizeU size{uint32_t(std::max(rect.width, 0)), uint32_t(std::max(rect.height, 0))};
    if (rect.width <= 0 || rect.height <= 0) {
        fills.Reset();
    } else if (fills && fills.PixelSize().width == size.width && fills.PixelSize().height == size.height) {
        gfx::PixelLock lock(fills);
        if (lock.Data())
            RunOnDrawingWorkers(RowBands(size), [&](std::size_t i, std::size_t) {
                const auto [from, to] = RowBand(size, i);
                for (uint32_t y = from; y < to; ++y) std::memset(lock.Row(y), 0, 4 * std::size_t(size.width));
            });
    } else {
        fills = gfx::Bitmap::Create(size);
    }
    // Without the bitmap there are no pixels to write: the fills stay out.
    if (fills) {
        {
            gfx::PixelLock lock(fills);
            fill.pixels = lock.Data();
            fill.stride = int32_t(lock.Stride());
            if (fill.pixels) {
                static std::vector<ObjRazRules*> areas;
                areas.clear();
                for (int p = 0; p < RulePriorities; ++p)
                    for (ObjRazRules* r = rule_lists[std::size_t(p)][std::size_t(areaKind)]; r; r = r->next) {
                        r->sm_transform_parms = vp_transform;
                        areas.push_back(r);
                    }
                lookups->RenderAreasToPixels(areas, vp, fill);
            }
        }
        // Painted a band of the target's rows a thread where the bitmap's
        // pixels are the target's (scaled, its samples could shift by a
        // rounding between bands).
        const gfx::RectF to{float(rect.x), float(rect.y), float(rect.x + rect.width), float(rect.y + rect.height)};
        const bool banded = target.DeviceScale() == 1.0f &&
                            std::size_t(rect.width) * std::size_t(rect.height) >= kBandedPixels;
        gfx::CanvasBands bands(target, banded ? DrawingWorkerCount() : 1);
        RunOnDrawingWorkers(bands.Count(), [&](std::size_t i, std::size_t) {
            bands.Band(i).DrawBitmap(fills, to, vp.opacity, gfx::Interpolation::Linear);
        });
    }
    static std::vector<ObjRazRules*> lined;
    lined.clear();
    for (int p = 0; p < RulePriorities; ++p)
        for (int kind : {areaKind, 2})
            for (ObjRazRules* r = rule_lists[std::size_t(p)][std::size_t(kind)]; r; r = r->next) {
                r->sm_transform_parms = vp_transform;
                lined.push_back(r);
            }
    // A strip's few objects are not worth waking the threads for.
    if (std::size_t(rect.width) * std::size_t(rect.height) >= kBandedPixels) lookups->PrepareObjectPass(lined, vp, target.ClipBounds());
    for (int p = 0; p < RulePriorities; ++p)
        for (int kind : {areaKind, 2, pointKind})
            for (ObjRazRules* r = rule_lists[std::size_t(p)][std::size_t(kind)]; r;) {
                ObjRazRules* next = r->next;
                r->sm_transform_parms = vp_transform;
                lookups->RenderObjectToCanvas(target, *r, vp);
                r = next;
            }
    lookups->EndObjectPass();
    return 1;
}
