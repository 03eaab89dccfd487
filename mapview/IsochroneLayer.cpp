#include "mapview/IsochroneLayer.h"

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

#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

namespace {

// A step's screen ends and pen, in the isochrones' order.
struct ScreenStep {
    StepOnScreen s;
    SegmentPen pen;          // its brush is copied beside the steps
    std::int32_t next = -1;  // the step that goes on from this one's end in one polyline
    bool continues = false;  // drawn as the continuation of its parent
};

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

bool SameBrush(const gfx::Brush& a, const gfx::Brush& b)
{
    return a.GetKind() == b.GetKind() && a.GetColor() == b.GetColor() && a.Opacity() == b.Opacity();
}

// Each step runs from its parent's end on the isochrone before: the steps
// go out as one polyline per chain of parent and child of the same pen
// (the first child of a point carries the chain on, the others start their
// own), instead of a line each.
void DrawSegments(RenderContext& rc, const RoutingResults& results)
{
    const SegmentColourOptions options = ViewSegmentOptions(&results, &rc.Theme(ThemeSlotId::RoutingColorSegment),
                                                            SegmentColourOptions::Dotted::Mode10Only,
                                                            SegmentColourOptions::Contrast::None);
    SegmentColourPicker picker(rc, options);
    // Brushes the picker computes live as long as it does, but one at a
    // time: each step keeps a copy.
    std::vector<ScreenStep> steps;
    std::vector<gfx::Brush> brushes;
    EndIndex before, current;
    for (const auto* isochrones : {&results.allIsochrones, &results.legIsochrones}) {
        before.Reset(0);
        for (const std::vector<RoutingPoint>& isochrone : *isochrones) {
            picker.Restart();
            current.Reset(isochrone.size());
            for (const RoutingPoint& p : isochrone) {
                ScreenStep step;
                if (!p.kept || !StepToScreen(p, step.s) || !picker.Pick(p, step.pen))
                    continue;
                const auto index = std::int32_t(steps.size());
                brushes.push_back(*step.pen.brush);
                const std::int32_t parent = step.pen.dotted ? -1 : before.Find(step.s.a);
                if (parent >= 0 && steps[std::size_t(parent)].next < 0 && !steps[std::size_t(parent)].pen.dotted &&
                    SameBrush(brushes[std::size_t(parent)], brushes.back())) {
                    steps[std::size_t(parent)].next = index;
                    step.continues = true;
                }
                current.Add(step.s.b, index);
                steps.push_back(step);
            }
            std::swap(before, current);
        }
    }
    LineBatch lines(rc.Target);
    for (std::size_t first = 0; first < steps.size(); ++first) {
        if (steps[first].continues)
            continue;
        for (auto i = std::int32_t(first); i >= 0; i = steps[std::size_t(i)].next) {
            const ScreenStep& step = steps[std::size_t(i)];
            lines.Add(step.s.a, step.s.b, brushes[std::size_t(i)], 1.0f, step.pen.dotted ? &rc.StrokeDot : nullptr);
        }
    }
}

void DrawFront(LineBatch& lines, const std::vector<IsochroneSegment>& front, const gfx::Brush& brush, float width)
{
    for (const IsochroneSegment& e : front) {
        StepOnScreen s;
        if (MainViewport.SegmentToScreen({e.lon1, e.lat1}, {e.lon2, e.lat2}, s.a.x, s.a.y, s.b.x, s.b.y))
            lines.Add(s.a, s.b, brush, width, nullptr);
    }
}

int ThickFront(const RoutingResults& results)
{
    return IsochroneRedraw.active ? int(results.isochroneEdges.size()) : SelectedTrackPointNow();
}

// What the layer's picture depends on besides the target: the view, the
// settings, the results' revision (their steps and fronts) and every brush
// a step may take.
std::uint64_t LayerKey(RenderContext& rc, const RoutingResults& results)
{
    PictureKey key;
    const Viewport& v = MainViewport;
    key.Add(rc.Target.PixelSize().width);
    key.Add(rc.Target.PixelSize().height);
    key.Add(rc.Target.DeviceScale());
    for (double d : {v.Zoom, v.TransX, v.TransY})
        key.Add(d);
    for (float f : {v.North, v.South, v.West, v.East})
        key.Add(f);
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
    if (v.Routing.ShowIsochrones) {
        key.AddBrush(rc.Theme(ThemeSlotId::RoutingColorIsochrone));
        key.Add(ThickFront(results));
    }
    return key.Value();
}

void DrawLayerLines(RenderContext& rc, const RoutingResults& results)
{
    const Viewport& v = MainViewport;
    if (v.Routing.ShowSegments)
        DrawSegments(rc, results);
    if (!v.Routing.ShowIsochrones)
        return;
    const gfx::Brush& brush = rc.Theme(ThemeSlotId::RoutingColorIsochrone);
    const auto& fronts = results.isochroneEdges;
    LineBatch lines(rc.Target);
    for (const std::vector<IsochroneSegment>& front : fronts)
        DrawFront(lines, front, brush, 1.0f);
    const int n = ThickFront(results);
    if (n - 1 >= 0 && n - 1 < int(fronts.size()))
        DrawFront(lines, fronts[std::size_t(n - 1)], brush, 2.0f);
}

KeptPicture Kept;

}  // namespace

void DrawIsochronesAndSegments(RenderContext& rc)
{
    const RoutingResults* results = MapRoutingResults();
    if (!results || results->pool.empty())
        return;
    const Viewport& v = MainViewport;
    if (!v.Routing.ShowSegments && !v.Routing.ShowIsochrones)
        return;
    Kept.Draw(rc, LayerKey(rc, *results), [results](RenderContext& target) {
        // Hundreds of thousands of short lines: their scan conversion is the
        // cost, least without antialiasing (dotted lines keep theirs).
        const gfx::AntialiasMode mode = target.Target.GetAntialiasMode();
        target.Target.SetAntialiasMode(gfx::AntialiasMode::Aliased);
        DrawLayerLines(target, *results);
        target.Target.SetAntialiasMode(mode);
    });
}
