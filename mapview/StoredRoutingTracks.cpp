/*
 * Draws the stored routings over the map from the shared list, the viewport settings and the
 * displayed time. DrawStoredRoutings walks the list and, for a shown entry, draws the route first
 * and the track after it, so the track lies on top. The two functions check the index and the list
 * size themselves and can be called alone. Within a track the order is bands, coloured segments,
 * wind barbs, current arrows and finally the boat, later items covering earlier ones.
 */
#include "mapview/StoredRoutingTracks.h"

#include "core/RoutingPoint.h"
#include "core/Viewport.h"
#include "mapview/RoutingBarbs.h"
#include "mapview/RoutingDrawing.h"
#include "mapview/RoutingSegmentColours.h"
#include "mapview/RoutingSources.h"
#include "mapview/SensitivityBands.h"
#include "render/RenderContext.h"
#include "render/WidgetDrawing.h"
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
    // Two times are at work: q, the start of the point selected on the current routing's track,
    // picks the step of the stored track, and the displayed time places the boat on that step.
    // Both must lie within the stored track's span, or no boat is drawn.
    const std::vector<RoutingPoint>* track = RoutingTrack();
    const int point = SelectedTrackPointNow();
    const std::vector<RoutingPoint>& own = entry.track;
    if (!track || point < 0 || point >= int(track->size()) || own.empty())
        return;
    const double q = (*track)[std::size_t(point)].startTime.dayCount;
    if (q > own.back().time.dayCount || q < own.front().startTime.dayCount)
        return;
    // Ends on the last step that starts before q. With starts 10.0, 10.25 and 10.5, q = 10.3 gives
    // step 1, while q = 10.25 gives step 0, since a step starting exactly at q is not counted. The
    // first start time itself keeps step 0.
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
        // LegTracks may hold fewer entries than there are legs; a leg without one gets no line.
        if (w < route.LegTracks.size()) {
            LineBatch lines(rc.Target);
            const std::vector<LonLat>& leg = route.LegTracks[w];
            // Starts at 1 because each line joins a point to the one before it, so a leg of fewer
            // than two points draws nothing. Segments that do not reach the screen are skipped.
            for (std::size_t k = 1; k < leg.size(); ++k) {
                StepOnScreen s;
                if (MainViewport.SegmentToScreen(leg[k - 1], leg[k], s.a.x, s.a.y, s.b.x, s.b.y))
                    lines.Add(s.a, s.b, brush, 1.0f, nullptr);
            }
        }
        Dot(rc, route.Points[w], brush);
    }
}

void DrawStoredRoutingTrack(RenderContext& rc, int index)
{
    // The selected entry is left out here but not in DrawStoredRoutingRoute, so its route still
    // appears.
    if (index == SelectedStoredRoutingIndex() || StoredRoutingCount() < 2)
        return;
    const StoredRouting* entry = StoredRoutingAt(index);
    if (!entry)
        return;
    DrawSensitivityBands(rc, index);

    const Viewport& v = MainViewport;
    const gfx::Brush own = ColorRefBrush(uint32_t(entry->colour));
    // The result's SOG range, the entry's own SWS range.
    SegmentColourOptions options = ViewSegmentOptions(MapRoutingResults(), &own, SegmentColourOptions::Dotted::Mode10Only,
                                                      SegmentColourOptions::Contrast::Mode7);
    options.swsMin = entry->statistics[2];
    options.swsMax = entry->statistics[3];
    const std::vector<RoutingPoint>& track = entry->track;
    if (own)
        DrawTrackSegments(rc, track, options, 2.0f, 2.0f);

    const float lengthArrow = float(v.Winds.LengthArrow), lengthBarb = float(v.Winds.LengthBarb);
    if (v.Routing.RenderWindDirection) {
        // Two points per line, gathered over the whole track so that the barbs go out in one
        // DrawLines call.
        std::vector<gfx::PointF> ends;
        for (const RoutingPoint& p : track) {
            StepOnScreen s;
            // Written as a negated comparison so that a NaN speed is skipped along with zero and
            // negative ones.
            if (!(p.waterWindSpeed > 0) || !StepToScreen(p, s))
                continue;
            for (const BarbLine& l : StoredBarbLines(s.Mid(), p.waterWindDirection, p.waterWindSpeed, lengthArrow,
                                                     lengthBarb)) {
                ends.push_back(l.from);
                ends.push_back(l.to);
            }
        }
        rc.Target.DrawLines(ends, rc.Black, 1.0f);
    }
    if (v.Routing.RenderCurrentDirection)
        for (const RoutingPoint& p : track) {
            StepOnScreen s;
            // The same test as for the wind; the arrow sits at the step's middle and uses the wind
            // arrows' length.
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
