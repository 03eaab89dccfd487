#include "mapview/IsochroneLayer.h"

#include "core/RoutingPoint.h"
#include "core/Viewport.h"
#include "mapview/RoutingDrawing.h"
#include "mapview/RoutingSegmentColours.h"
#include "mapview/RoutingSources.h"
#include "render/RenderContext.h"
#include "routing/RoutingEngine.h"
#include "shellstate/ShellState.h"

namespace {

void DrawSegments(RenderContext& rc, const RoutingResults& results)
{
    const SegmentColourOptions options = ViewSegmentOptions(&results, &rc.Theme(ThemeSlotId::RoutingColorSegment),
                                                            SegmentColourOptions::Dotted::Mode10Only,
                                                            SegmentColourOptions::Contrast::None);
    SegmentColourPicker picker(rc, options);
    LineBatch lines(rc.Target);
    for (const auto* isochrones : {&results.allIsochrones, &results.legIsochrones})
        for (const std::vector<RoutingPoint>& isochrone : *isochrones) {
            picker.Restart();
            for (const RoutingPoint& p : isochrone) {
                StepOnScreen s;
                SegmentPen pen;
                if (!p.kept || !StepToScreen(p, s) || !picker.Pick(p, pen))
                    continue;
                lines.Add(s.a, s.b, *pen.brush, 1.0f, pen.dotted ? &rc.StrokeDot : nullptr);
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

}  // namespace

void DrawIsochronesAndSegments(RenderContext& rc)
{
    const RoutingResults* results = MapRoutingResults();
    if (!results || results->pool.empty())
        return;
    const Viewport& v = MainViewport;
    if (v.Routing.ShowSegments)
        DrawSegments(rc, *results);
    if (!v.Routing.ShowIsochrones)
        return;
    const gfx::Brush& brush = rc.Theme(ThemeSlotId::RoutingColorIsochrone);
    const auto& fronts = results->isochroneEdges;
    LineBatch lines(rc.Target);
    for (const std::vector<IsochroneSegment>& front : fronts)
        DrawFront(lines, front, brush, 1.0f);
    const int n = IsochroneRedraw.active ? int(fronts.size()) : SelectedTrackPointNow();
    if (n - 1 >= 0 && n - 1 < int(fronts.size()))
        DrawFront(lines, fronts[std::size_t(n - 1)], brush, 2.0f);
}
