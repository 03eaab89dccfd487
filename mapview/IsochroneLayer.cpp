#include "mapview/IsochroneLayer.h"

#include "core/DrawingWorkers.h"
#include "core/RoutingPoint.h"
#include "core/Viewport.h"
#include "core/WindColorScale.h"
#include "mapview/RoutingDrawing.h"
#include "mapview/RoutingSegmentColours.h"
#include "mapview/RoutingSources.h"
#include "render/KeptPicture.h"
#include "render/RenderContext.h"
#include "routing/RoutingEngine.h"
#include "shellstate/ShellState.h"
#include "weather/ParallelFor.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

namespace {

// A step (or a front's segment) with the Mercator ordinates of its ends
// and the index of its pen.
struct GeoStep {
    LonLat a, b;
    double ya, yb;
    std::int32_t pen;
};

struct Pen {
    gfx::Brush brush;
    bool dotted;
    float width;
};

// What tells two pens of the layer apart.
struct PenLook {
    gfx::Brush::Kind kind;
    gfx::Color colour;
    float opacity;
    bool dotted;
    float width;
    bool operator==(const PenLook&) const = default;
};

PenLook LookOf(const Pen& pen)
{
    return {pen.brush.GetKind(), pen.brush.GetColor(), pen.brush.Opacity(), pen.dotted, pen.width};
}

// The look of a 1-wide pen of `brush`, or of a solid one of `colour`.
PenLook LookOf(const gfx::Brush* brush, gfx::Color colour, bool dotted)
{
    if (!brush)
        return {gfx::Brush::Kind::Solid, colour, 1.0f, dotted, 1.0f};
    return {brush->GetKind(), brush->GetColor(), brush->Opacity(), dotted, 1.0f};
}

// What the layer draws, in its order and independent of the view: made
// again only for new results or pens, projected whenever the layer is
// drawn. Runs of steps carry the box of their ends, so that a drawing
// clipped to a strip skips the runs beside it.
struct LayerGeometry {
    std::uint64_t key = 0;
    bool made = false;
    std::vector<Pen> pens;
    std::vector<GeoStep> steps;       // the segments' chains, then every front
    std::vector<std::size_t> fronts;  // where each front starts in steps (one more at the end)
    struct Box {
        float lonMin, lonMax;
        double yMin, yMax;  // Mercator
    };
    std::vector<Box> boxes;  // one per Run steps
    bool wide = false;       // some step spans 180 degrees of longitude or more
    static constexpr std::size_t Run = 32;

    // The pen of `brush`, or of a solid one of `colour` where it is null,
    // 1 wide; a step that looks like the last pen made takes that pen.
    std::int32_t PenOf(const gfx::Brush* brush, gfx::Color colour, bool dotted)
    {
        if (pens.empty() || !(LookOf(pens.back()) == LookOf(brush, colour, dotted)))
            pens.push_back({brush ? *brush : gfx::Brush::Solid(colour), dotted, 1.0f});
        return std::int32_t(pens.size() - 1);
    }
};

gfx::PointF AsPoint(LonLat p) { return {p.lon, p.lat}; }

std::uint64_t PointKey(gfx::PointF p)
{
    std::uint32_t x, y;
    std::memcpy(&x, &p.x, 4);
    std::memcpy(&y, &p.y, 4);
    return (std::uint64_t(x) << 32) | y;
}

// Ends of one isochrone's steps, found by exact screen position.
class EndIndex {
public:
    void Reset(std::size_t count)
    {
        std::size_t size = 16;
        while (size < 2 * count)
            size *= 2;
        slots_.assign(size, {0, -1});
    }
    void Add(gfx::PointF p, std::int32_t step)
    {
        for (std::size_t i = Hash(PointKey(p));; i = (i + 1) & (slots_.size() - 1))
            if (slots_[i].second < 0) {
                slots_[i] = {PointKey(p), step};
                return;
            } else if (slots_[i].first == PointKey(p)) {
                return;  // the first step ending there takes the children
            }
    }
    std::int32_t Find(gfx::PointF p) const
    {
        if (slots_.empty())
            return -1;
        const std::uint64_t key = PointKey(p);
        for (std::size_t i = Hash(key);; i = (i + 1) & (slots_.size() - 1))
            if (slots_[i].second < 0 || slots_[i].first == key)
                return slots_[i].second;
    }

private:
    std::size_t Hash(std::uint64_t key) const
    {
        return std::size_t((key * 0x9E3779B97F4A7C15ull) >> 20) & (slots_.size() - 1);
    }
    std::vector<std::pair<std::uint64_t, std::int32_t>> slots_;
};

// A kept step as its isochrone's pass finds it: its pen, the Mercator
// ordinates of its ends and the step of the isochrone before whose end it
// starts from (-1 for none).
struct PickedStep {
    LonLat a, b;
    double ya, yb;
    const gfx::Brush* brush;  // null: a solid one of `colour`
    gfx::Color colour;
    std::int32_t parent;
    std::int32_t pen;  // counted from the pen of the isochrone's first step
    bool dotted;
    PenLook Look() const { return LookOf(brush, colour, dotted); }
};

// A step in the layer's order, with its isochrone.
struct PlacedStep {
    const PickedStep* step;
    std::size_t isochrone;
};

// The kept steps of every isochrone (all legs, then the current leg) and
// their order in the layer; their storage kept between routings.
struct SegmentTables {
    std::vector<std::vector<PickedStep>> picked;
    std::vector<EndIndex> ends;
    std::vector<std::int32_t> firstPen;              // the pen of each isochrone's first step
    std::vector<std::vector<std::int32_t>> newPens;  // the steps of each isochrone that change pens
    // By step, from each isochrone's first place (as many places as it has
    // points): the step of the isochrone after that goes on from its end
    // (-1 for none), and whether it goes on from its parent's.
    std::vector<std::size_t> places;
    std::vector<std::int32_t> next;
    std::vector<char> continues;
    std::vector<PlacedStep> order;
};

// Each step runs from its parent's end on the isochrone before: the steps
// go out as one polyline per chain of parent and child of the same pen
// (the first child of a point carries the chain on, the others start their
// own), instead of a line each. The isochrones are read on the workers,
// a run of them a task (a point record is large, and only a few of its
// values count here); the chains are then laid out. The pens are made and
// the steps put in order in the tables; their number is returned.
std::size_t ChainSegments(RenderContext& rc, const RoutingResults& results, LayerGeometry& g, SegmentTables& t)
{
    const SegmentColourOptions options = ViewSegmentOptions(&results, &rc.Theme(ThemeSlotId::RoutingColorSegment),
                                                            SegmentColourOptions::Dotted::Mode10Only,
                                                            SegmentColourOptions::Contrast::None);
    std::vector<const std::vector<RoutingPoint>*> isochrones;
    std::vector<char> firstOfList;  // no isochrone before it
    for (const auto* list : {&results.allIsochrones, &results.legIsochrones})
        for (std::size_t k = 0; k < list->size(); ++k) {
            isochrones.push_back(&(*list)[k]);
            firstOfList.push_back(k == 0);
        }
    const std::size_t count = isochrones.size();
    if (t.picked.size() < count) {
        t.picked.resize(count);
        t.ends.resize(count);
        t.newPens.resize(count);
    }
    t.places.assign(count + 1, 0);
    for (std::size_t k = 0; k < count; ++k)
        t.places[k + 1] = t.places[k] + isochrones[k]->size();
    t.next.resize(t.places[count]);
    t.continues.resize(t.places[count]);
    // The parents: the steps of the isochrone before that end exactly where
    // the steps start, found while its table is still in the cache; a step
    // goes on from the first child of the same pen. Pens are counted along
    // the isochrones, each pen change starting a new one: a step has its
    // parent's pen when it is in the first pen of its isochrone, the parent
    // in the last of its own, and the two isochrones meet in one pen.
    const auto findParents = [&](std::size_t k) {
        std::vector<PickedStep>& steps = t.picked[k];
        std::vector<PickedStep>* before = firstOfList[k] ? nullptr : &t.picked[k - 1];
        const bool meet = before && !before->empty() && !steps.empty() && before->back().Look() == steps.front().Look();
        for (std::size_t j = 0; j < steps.size(); ++j) {
            PickedStep& s = steps[j];
            s.parent = s.dotted || !before ? -1 : t.ends[k - 1].Find(AsPoint(s.a));
            if (s.parent < 0) {
                s.ya = MercatorY(s.a.lat);
                continue;
            }
            const PickedStep& parent = (*before)[std::size_t(s.parent)];
            s.ya = parent.yb;
            std::int32_t& next = t.next[t.places[k - 1] + std::size_t(s.parent)];
            if (next < 0 && meet && s.pen == 0 && parent.pen == before->back().pen) {
                next = std::int32_t(j);
                t.continues[t.places[k] + j] = 1;
            }
        }
    };
    // A picker a thread: mode 10 starts afresh on each isochrone, and the
    // brush of modes 3 and 7 is copied out as its colour. The first
    // isochrone of each run finds its parents after.
    std::vector<SegmentColourPicker> pickers;
    for (std::size_t w = 0; w < DrawingWorkerCount(); ++w)
        pickers.emplace_back(rc, options);
    const std::size_t tasks = std::min(count, 2 * DrawingWorkerCount());
    const auto runStart = [&](std::size_t task) { return task * count / tasks; };
    RunOnDrawingWorkers(tasks, [&](std::size_t task, std::size_t worker) {
        SegmentColourPicker& picker = pickers[worker];
        for (std::size_t k = runStart(task); k < runStart(task + 1); ++k) {
            picker.Restart();
            std::vector<PickedStep>& out = t.picked[k];
            out.clear();
            t.newPens[k].clear();
            t.ends[k].Reset(isochrones[k]->size());
            std::int32_t pen = 0;
            for (const RoutingPoint& p : *isochrones[k]) {
                SegmentPen chosen;
                if (!p.kept || !picker.Pick(p, chosen))
                    continue;
                const bool own = picker.OwnBrush(chosen.brush);
                const double y = MercatorY(p.positionDrawn.lat);
                out.push_back({p.previousPositionDrawn, p.positionDrawn, 0, y, own ? nullptr : chosen.brush,
                               own ? chosen.brush->GetColor() : gfx::Color{}, -1, 0, chosen.dotted});
                const auto j = std::int32_t(out.size() - 1);
                if (j > 0 && !(out[std::size_t(j)].Look() == out[std::size_t(j) - 1].Look())) {
                    ++pen;
                    t.newPens[k].push_back(j);
                }
                out.back().pen = pen;
                t.ends[k].Add(AsPoint(p.positionDrawn), j);
            }
            std::fill_n(t.next.begin() + std::ptrdiff_t(t.places[k]), out.size(), -1);
            std::fill_n(t.continues.begin() + std::ptrdiff_t(t.places[k]), out.size(), 0);
            if (k > runStart(task))
                findParents(k);
        }
    });
    // Each writes the links of the last isochrone of the run before.
    RunOnDrawingWorkers(tasks, [&](std::size_t task, std::size_t) { findParents(runStart(task)); });
    // The pens in order: a new one where a step does not look like the one before.
    t.firstPen.resize(count);
    std::size_t total = 0;
    for (std::size_t k = 0; k < count; ++k) {
        const std::vector<PickedStep>& picked = t.picked[k];
        total += picked.size();
        if (picked.empty())
            continue;
        t.firstPen[k] = g.PenOf(picked[0].brush, picked[0].colour, picked[0].dotted);
        for (const std::int32_t j : t.newPens[k])
            g.PenOf(picked[std::size_t(j)].brush, picked[std::size_t(j)].colour, picked[std::size_t(j)].dotted);
    }
    // Each chain after the one before, from its first step on.
    t.order.resize(total);
    std::size_t at = 0;
    for (std::size_t first = 0; first < count; ++first)
        for (std::size_t start = 0; start < t.picked[first].size(); ++start)
            if (!t.continues[t.places[first] + start])
                for (std::size_t k = first, j = start;; ++k) {
                    t.order[at++] = {t.picked[k].data() + j, k};
                    const std::int32_t next = t.next[t.places[k] + j];
                    if (next < 0)
                        break;
                    j = std::size_t(next);
                }
    return total;
}

int ThickFront(const RoutingResults& results)
{
    return IsochroneRedraw.active ? int(results.isochroneEdges.size()) : SelectedTrackPointNow();
}

// What the layer's geometry depends on: the settings, the results'
// revision (their steps and fronts) and every brush a step may take.
std::uint64_t GeometryKey(RenderContext& rc, const RoutingResults& results)
{
    PictureKey key;
    const Viewport& v = MainViewport;
    key.Add(v.Routing.ShowSegments);
    key.Add(v.Routing.ShowIsochrones);
    key.Add(v.Routing.RenderMode);
    key.Add(&results);
    key.Add(results.revision);
    if (v.Routing.ShowSegments) {
        const SegmentColourOptions o = ViewSegmentOptions(&results, &rc.Theme(ThemeSlotId::RoutingColorSegment),
                                                          SegmentColourOptions::Dotted::Mode10Only,
                                                          SegmentColourOptions::Contrast::None);
        for (double d : {o.sogMin, o.sogMax, o.swsMin, o.swsMax})
            key.Add(d);
        key.Add(int(o.contrast));
        for (const gfx::Brush* b : std::initializer_list<const gfx::Brush*>{o.routing, &rc.Theme(ThemeSlotId::RoutingColorSailing),
                                    &rc.Theme(ThemeSlotId::RoutingColorEngine),
                                    &rc.Theme(ThemeSlotId::RoutingColorRouting), &rc.White, &rc.Red, &rc.Green,
                                    &rc.Orange, &rc.Yellow, &rc.Black})
            key.AddBrush(*b);
        key.Add(WindColorInterval);
        key.Add(rc.ScaleBrushes.size());
        for (const gfx::Brush& b : rc.ScaleBrushes)
            key.AddBrush(b);
        for (const gfx::Brush& b : rc.RampBrushes)
            key.AddBrush(b);
    }
    if (v.Routing.ShowIsochrones)
        key.AddBrush(rc.Theme(ThemeSlotId::RoutingColorIsochrone));
    return key.Value();
}

SegmentTables Segments;

void MakeGeometry(RenderContext& rc, const RoutingResults& results, LayerGeometry& g)
{
    g.pens.clear();
    g.fronts.clear();
    const Viewport& v = MainViewport;
    SegmentTables& t = Segments;
    const std::size_t segments = v.Routing.ShowSegments ? ChainSegments(rc, results, g, t) : 0;
    std::size_t steps = segments;
    const std::vector<IsochroneSegment>* fronts = nullptr;
    std::int32_t frontPen = 0;
    if (v.Routing.ShowIsochrones) {
        frontPen = g.PenOf(&rc.Theme(ThemeSlotId::RoutingColorIsochrone), {}, false);
        fronts = results.isochroneEdges.data();
        for (const std::vector<IsochroneSegment>& front : results.isochroneEdges) {
            g.fronts.push_back(steps);
            steps += front.size();
        }
    }
    g.fronts.push_back(steps);
    g.steps.resize(steps);  // every step written below
    // Blocks of steps a task, each written in order (a task writes cache
    // lines of its own), then the boxes of its runs.
    constexpr std::size_t StepsPerTask = 128 * LayerGeometry::Run;
    const std::size_t runs = (steps + LayerGeometry::Run - 1) / LayerGeometry::Run;
    g.boxes.resize(runs);
    std::vector<char> wide((steps + StepsPerTask - 1) / StepsPerTask, 0);
    RunOnDrawingWorkers(wide.size(), [&](std::size_t task, std::size_t) {
        const std::size_t begin = task * StepsPerTask, end = std::min(steps, begin + StepsPerTask);
        bool round = false;  // the flags share a cache line: one write a task
        std::size_t i = begin;
        for (; i < std::min(end, segments); ++i) {
            const PickedStep& s = *t.order[i].step;
            g.steps[i] = {s.a, s.b, s.ya, s.yb, t.firstPen[t.order[i].isochrone] + s.pen};
        }
        if (i < end) {
            // The front that step i belongs to, and the place of its edge.
            auto k = std::size_t(std::upper_bound(g.fronts.begin(), g.fronts.end(), i) - g.fronts.begin() - 1);
            for (; i < end; ++i) {
                while (i == g.fronts[k + 1])
                    ++k;
                const IsochroneSegment& e = fronts[k][i - g.fronts[k]];
                // Along a front each edge starts where the one before ended.
                const bool goesOn = i > begin && i > g.fronts[k] && g.steps[i - 1].b.lat == e.lat1;
                g.steps[i] = {{e.lon1, e.lat1}, {e.lon2, e.lat2}, goesOn ? g.steps[i - 1].yb : MercatorY(e.lat1),
                              MercatorY(e.lat2), frontPen};
            }
        }
        for (std::size_t run = begin / LayerGeometry::Run; run * LayerGeometry::Run < end; ++run) {
            LayerGeometry::Box box{180, -180, 1e9, -1e9};
            for (std::size_t j = run * LayerGeometry::Run; j < std::min(end, (run + 1) * LayerGeometry::Run); ++j) {
                const GeoStep& s = g.steps[j];
                box.lonMin = std::min({box.lonMin, s.a.lon, s.b.lon});
                box.lonMax = std::max({box.lonMax, s.a.lon, s.b.lon});
                box.yMin = std::min({box.yMin, s.ya, s.yb});
                box.yMax = std::max({box.yMax, s.ya, s.yb});
                round |= !(std::fabs(s.a.lon - s.b.lon) < 180.0f);
            }
            g.boxes[run] = box;
        }
        wide[task] = round;
    });
    g.wide = std::find(wide.begin(), wide.end(), 1) != wide.end();
}

// A window coordinate on the rasteriser's grid of 1/256 DIP, rounded from
// the double: a move of the view by whole pixels then moves every end by
// exactly as much, and the kept picture moved matches the one drawn there.
float OnGrid(double v)
{
    // Rounded halves to even without a library call, as nearbyint does (the
    // values stay far below 2^51).
    constexpr double magic = 6755399441055744.0;  // 1.5 * 2^52
    return float(((v * 256.0 + magic) - magic) / 256.0);
}

// Whether the view runs past the 180th meridian: steps may then be drawn a
// turn of the earth away, depending on where the view stands.
bool ViewWraps(const Viewport& v) { return !(v.West >= -180.0f && v.East <= 180.0f); }

// The steps that may show in the clip, the front `thick` again 2 wide. Runs
// wholly beside the clip are skipped where their boxes tell: when neither
// the view nor a step crosses the 180th meridian, every step is drawn at
// its own longitudes, and each run is batched on its own, so that its
// strokes come out the same wherever the view stands and whichever runs
// beside it are drawn; blocks of runs are then batched on the workers.
void DrawGeometry(RenderContext& rc, const LayerGeometry& g, int thick, gfx::StrokeRecord& record)
{
    const Viewport& v = MainViewport;
    const gfx::RectF clip = rc.Target.ClipBounds();
    const bool boxes = !g.wide && !ViewWraps(v);
    const double margin = 4;  // DIP, beyond the widest pen
    const auto draw = [&](LineBatch& lines, std::size_t first, std::size_t last, const float* width) {
        lines.Break();
        for (std::size_t i = first; i < last; ++i) {
            if (i % LayerGeometry::Run == 0 && boxes) {
                lines.Break();
                lines.Flush();
                const LayerGeometry::Box& b = g.boxes[i / LayerGeometry::Run];
                const double top = v.TransY - b.yMax * v.Zoom, bottom = v.TransY - b.yMin * v.Zoom;
                const double left = b.lonMin * v.Zoom + v.TransX, right = b.lonMax * v.Zoom + v.TransX;
                if (bottom < clip.top - margin || top > clip.bottom + margin || right < clip.left - margin ||
                    left > clip.right + margin) {
                    i += LayerGeometry::Run - 1;
                    continue;
                }
            }
            const GeoStep& s = g.steps[i];
            StepOnScreen on;
            if (boxes) {
                on.a = {OnGrid(s.a.lon * v.Zoom + v.TransX), OnGrid(v.TransY - s.ya * v.Zoom)};
                on.b = {OnGrid(s.b.lon * v.Zoom + v.TransX), OnGrid(v.TransY - s.yb * v.Zoom)};
            } else if (!v.SegmentToScreen(s.a, s.b, s.ya, s.yb, on.a.x, on.a.y, on.b.x, on.b.y)) {
                continue;
            }
            const Pen& pen = g.pens[std::size_t(s.pen)];
            lines.Add(on.a, on.b, pen.brush, width ? *width : pen.width, pen.dotted ? &rc.StrokeDot : nullptr);
        }
    };
    if (boxes) {
        constexpr std::size_t RunsPerBlock = 16;
        const std::size_t block = RunsPerBlock * LayerGeometry::Run;
        const std::size_t blocks = (g.steps.size() + block - 1) / block;
        static std::vector<gfx::StrokeRecord> parts;  // their storage kept between frames
        if (parts.size() < blocks)
            parts.resize(blocks);
        const float scale = rc.Target.DeviceScale();
        const gfx::AntialiasMode mode = rc.Target.GetAntialiasMode();
        RunOnDrawingWorkers(blocks, [&](std::size_t k, std::size_t) {
            parts[k].Clear();
            LineBatch lines(parts[k], clip, scale, mode, false);
            draw(lines, k * block, std::min(g.steps.size(), (k + 1) * block), nullptr);
        });
        for (std::size_t k = 0; k < blocks; ++k)
            record.Append(parts[k]);
    } else {
        // Where the picture does not move with the view, the steps go in
        // one batch, those beside the clip left out.
        LineBatch lines(rc.Target, &record, true);
        draw(lines, 0, g.steps.size(), nullptr);
    }
    if (thick - 1 >= 0 && std::size_t(thick) < g.fronts.size()) {
        LineBatch lines(rc.Target, &record, !boxes);
        const float two = 2.0f;
        draw(lines, g.fronts[std::size_t(thick - 1)], g.fronts[std::size_t(thick)], &two);
    }
}

KeptPicture Kept;
LayerGeometry Geometry;
gfx::StrokeRecord Strokes;
bool KeptInWrappingView = false;

}  // namespace

void DrawIsochronesAndSegments(RenderContext& rc)
{
    const RoutingResults* results = MapRoutingResults();
    if (!results || results->pool.empty())
        return;
    const Viewport& v = MainViewport;
    if (!v.Routing.ShowSegments && !v.Routing.ShowIsochrones)
        return;
    const std::uint64_t geometry = GeometryKey(rc, *results);
    if (!Geometry.made || Geometry.key != geometry) {
        MakeGeometry(rc, *results, Geometry);
        Geometry.key = geometry;
        Geometry.made = true;
    }
    const int thick = v.Routing.ShowIsochrones ? ThickFront(*results) : -1;
    PictureKey key;
    key.Add(geometry);
    key.Add(thick);
    key.Add(v.Zoom);
    // The picture moves with the view where every step is drawn at its own
    // longitudes, before the move and after it.
    const bool wraps = ViewWraps(v);
    const bool movable = !Geometry.wide && !wraps && !KeptInWrappingView;
    KeptInWrappingView = wraps;
    Kept.DrawMoving(rc, key.Value(), v.TransX, v.TransY, movable, [thick](RenderContext& target) {
        // Hundreds of thousands of short lines: their scan conversion is the
        // cost, least without antialiasing (dotted lines keep theirs).
        const gfx::AntialiasMode mode = target.Target.GetAntialiasMode();
        target.Target.SetAntialiasMode(gfx::AntialiasMode::Aliased);
        Strokes.Clear();
        DrawGeometry(target, Geometry, thick, Strokes);
        DrawStrokesInBands(Strokes, target.Target);
        target.Target.SetAntialiasMode(mode);
    });
}
