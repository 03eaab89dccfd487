#include "mapview/StoredRoutingTracks.h"

#include "core/RoutingConfig.h"
#include "core/RoutingPoint.h"
#include "core/Viewport.h"
#include "mapview/RoutingBarbs.h"
#include "mapview/RoutingDrawing.h"
#include "mapview/RoutingSegmentColours.h"
#include "mapview/RoutingSources.h"
#include "mapview/SensitivityBands.h"
#include "render/RenderContext.h"
#include "render/WidgetDrawing.h"
#include "routing/RoutingEngine.h"
#include "routing/StoredRouting.h"
#include "shellstate/ShellState.h"

namespace {

void Dot(RenderContext& rc, LonLat point, const gfx::Brush& brush)
{
    float x = 0, y = 0;
    if (MainViewport.PointToScreen(point, x, y))
        rc.Target.FillEllipse({{x, y}, 2, 2}, brush);
}

// The entry's boat at the step of its track that holds the time-bar point's
// start time.
void DrawStoredBoat(RenderContext& rc, const StoredRouting& entry)
{
    const std::vector<RoutingPoint>* track = RoutingTrack();
    const int point = SelectedTrackPointNow();
    const std::vector<RoutingPoint>& own = entry.track;
    if (!track || point < 0 || point >= int(track->size()) || own.empty())
        return;
    const double q = (*track)[std::size_t(point)].startTime.dayCount;
    if (q > own.back().time.dayCount || q < own.front().startTime.dayCount)
        return;
    std::size_t a = 0;
    if (q != own.front().startTime.dayCount)
        for (std::size_t i = 0; i < own.size() && own[i].startTime.dayCount < q; ++i)
            a = i;
    const double now = CurrentTime.dayCount;
    if (now < own.front().startTime.dayCount || now > own.back().time.dayCount)
        return;
    const RoutingPoint& p = own[a];
    StepOnScreen s;
    if (!MainViewport.PointToScreen(p.previousPositionDrawn, s.a.x, s.a.y) || !StepToScreen(p, s))
        return;
    DrawRoutingHull(rc, BoatOnStep(p, s, now), p.heading, ColorRefBrush(uint32_t(entry.colour)), rc.White, 1.0f);
}

}  // namespace

void DrawStoredRoutingRoute(RenderContext& rc, int index)
{
    if (StoredRoutingCount() < 2)
        return;
    const StoredRouting* entry = StoredRoutingAt(index);
    if (!entry || entry->route.Points.size() < 2)
        return;
    const Route& route = entry->route;
    const gfx::Brush& brush = rc.Theme(ThemeSlotId::RouteColor);
    Dot(rc, route.Points.front(), brush);
    for (std::size_t w = 0; w + 1 < route.Points.size(); ++w) {
        if (w < route.LegTracks.size()) {
            const std::vector<LonLat>& leg = route.LegTracks[w];
            for (std::size_t k = 1; k < leg.size(); ++k) {
                StepOnScreen s;
                if (MainViewport.SegmentToScreen(leg[k - 1], leg[k], s.a.x, s.a.y, s.b.x, s.b.y))
                    rc.Target.DrawLine(s.a, s.b, brush, 1.0f);
            }
        }
        Dot(rc, route.Points[w], brush);
    }
}

void DrawStoredRoutingTrack(RenderContext& rc, int index)
{
    if (index == SelectedStoredRoutingIndex() || StoredRoutingCount() < 2)
        return;
    const StoredRouting* entry = StoredRoutingAt(index);
    if (!entry)
        return;
    DrawSensitivityBands(rc, index);

    const Viewport& v = MainViewport;
    const RoutingResults* results = MapRoutingResults();
    const gfx::Brush own = ColorRefBrush(uint32_t(entry->colour));
    SegmentColourOptions options;
    options.mode = v.Routing.RenderMode;
    options.routing = &own;
    if (results) {
        options.sogMin = results->statistics[0];
        options.sogMax = results->statistics[1];
    }
    options.swsMin = entry->statistics[2];
    options.swsMax = entry->statistics[3];
    options.dotted = SegmentColourOptions::Dotted::Mode10Only;
    options.contrast = CurrentRoutingConfig.Method == 2 && v.Routing.ShowSegments
                           ? SegmentColourOptions::Contrast::Mode7
                           : SegmentColourOptions::Contrast::None;
    const std::vector<RoutingPoint>& track = entry->track;
    if (own) {
        SegmentColourPicker picker(rc, options);
        LineBatch lines(rc.Target);
        for (const RoutingPoint& p : track) {
            StepOnScreen s;
            SegmentPen pen;
            if (!StepToScreen(p, s) || !picker.Pick(p, pen))
                continue;
            lines.Add(s.a, s.b, *pen.brush, 2.0f, pen.dotted ? &rc.StrokeDot : nullptr);
            if (options.mode == 2) {
                lines.Flush();
                rc.Target.FillEllipse({s.b, 2, 2}, own);
            }
        }
    }

    const float lengthArrow = float(v.Winds.LengthArrow), lengthBarb = float(v.Winds.LengthBarb);
    if (v.Routing.RenderWindDirection)
        for (const RoutingPoint& p : track) {
            StepOnScreen s;
            if (!(p.waterWindSpeed > 0) || !StepToScreen(p, s))
                continue;
            for (const BarbLine& l : StoredBarbLines(s.Mid(), p.waterWindDirection, p.waterWindSpeed, lengthArrow,
                                                     lengthBarb))
                rc.Target.DrawLine(l.from, l.to, rc.Black, 1.0f);
        }
    if (v.Routing.RenderCurrentDirection)
        for (const RoutingPoint& p : track) {
            StepOnScreen s;
            if (!(p.currentSpeed > 0) || !StepToScreen(p, s))
                continue;
            DrawStepCurrentArrow(rc, p, s.Mid(), lengthArrow, 1, 1);
        }

    DrawStoredBoat(rc, *entry);
}

void DrawStoredRoutings(RenderContext& rc)
{
    const int count = StoredRoutingCount();
    for (int i = 0; i < count; ++i) {
        const StoredRouting* entry = StoredRoutingAt(i);
        if (!entry || !entry->shown)
            continue;
        DrawStoredRoutingRoute(rc, i);
        DrawStoredRoutingTrack(rc, i);
    }
}
