/*
 * Draws the user's route and the leg being added from it to the mouse, reading route, viewport,
 * mouse position and routing settings from globals. A draw projects the cut track of each leg
 * through the viewport, strokes its pieces and stores their screen points back in the route, then
 * goes on to the rubber band while points are being added. The rubber band uses a local Mercator
 * formula that, unlike the viewport's tests, also gives a position for points outside the view.
 * LegTracks must be filled beforehand, as nothing here cuts the legs.
 */
#include "mapview/RouteLayer.h"

#include "shellstate/ShellState.h"
#include "charts/CoastlineReader.h"
#include "core/NavMath.h"
#include "core/RoutingConfig.h"
#include "core/Viewport.h"
#include "navobjects/Route.h"
#include "render/RenderContext.h"

#include <cmath>

namespace {

constexpr float kPointRadius = 10.0f;  // DIP

void DrawPointCircle(RenderContext& rc, gfx::PointF p, bool onLand, float width)
{
    const gfx::Brush& brush = rc.Theme(ThemeSlotId::RouteColor);
    if (onLand)
        rc.Target.FillEllipse({p, kPointRadius, kPointRadius}, brush);
    else
        rc.Target.DrawEllipse({p, kPointRadius, kPointRadius}, brush, width);
}

bool PointOnLand(const Route& route, std::size_t i)
{
    // The flags may be fewer than the points; an index past them counts as not on land.
    return CurrentRoutingConfig.CheckOnLand && i < route.PointOnLand.size() && route.PointOnLand[i];
}

// The view bounds test of the arrow head: inclusive, with lon + 360 when the
// view runs past 180.
bool InsideBounds(const Viewport& v, LonLat p)
{
    if (p.lat < v.South || p.lat > v.North)
        return false;
    if (p.lon >= v.West && p.lon <= v.East)
        return true;
    // With West 170 and East 190, a point at -175 fails the test above but passes here as 185.
    return v.East > 180.0f && p.lon + 360.0f >= v.West && p.lon + 360.0f <= v.East;
}

gfx::PointF MercatorPoint(const Viewport& v, LonLat p)
{
    // The logarithm is 0 at the equator, where y is TransY, and negative to the north, which moves
    // y up the screen. 180 / Pi turns it into degrees before Zoom scales it.
    const double y = v.TransY + v.Zoom * (180.0 / nav::Pi) * std::log(std::tan(nav::Pi / 4.0 - p.lat * nav::DegToRad * 0.5));
    return {v.LonToX(p.lon), float(y)};
}

void DrawArrowHead(RenderContext& rc, gfx::PointF s, gfx::PointF e, float width)
{
    const gfx::Brush& brush = rc.Theme(ThemeSlotId::RouteColor);
    const double theta = std::atan2(e.y - s.y, e.x - s.x);
    // Both strokes lean 22.5 degrees off the line back to the start: for a leg running right they
    // end at about (-9.2, 3.8) and (-9.2, -3.8) from the tip.
    const double a = theta + 157.5 * nav::DegToRad, b = theta + 22.5 * nav::DegToRad;
    rc.Target.DrawLine(e, {float(e.x + 10 * std::cos(a)), float(e.y + 10 * std::sin(a))}, brush, width);
    rc.Target.DrawLine(e, {float(e.x - 10 * std::cos(b)), float(e.y - 10 * std::sin(b))}, brush, width);
}

} // namespace

void DrawRubberBandPieces(RenderContext& rc, LonLat from, LonLat mouse, double metres, const gfx::Brush& brush,
                          float width)
{
    const Viewport& v = MainViewport;
    gfx::PointF previous = MercatorPoint(v, from);
    const double s = CurrentRoutingConfig.StraitSegment * 1852.0;
    if (s > 0.0 && metres > s) {
        // Rounding down gives equal pieces no shorter than the setting: 25 miles with a setting of
        // 10 make m = 2 and pieces of 12.5. As metres > s, m is at least 1 and the division holds.
        const int m = int(metres / s);
        const double piece = metres / m;
        LonLat at = from;
        for (int k = 0; k < m - 1; ++k) {
            // The bearing is taken afresh at each joint, so the rhumb pieces bend along the great
            // circle to the mouse.
            const double course = InitialBearing(at.lon, at.lat, mouse.lon, mouse.lat) * nav::DegToRad;
            LonLat next;
            RhumbDestination(at.lon, at.lat, course, piece, next.lon, next.lat);
            const gfx::PointF p = MercatorPoint(v, next);
            rc.Target.DrawLine(previous, p, brush, width, rc.StrokeDash);
            previous = p;
            at = next;
        }
    }
    // The last piece, or the whole line when nothing was cut, ends at the mouse's own pixel, so
    // rounding in the steps leaves no gap at the cursor.
    rc.Target.DrawLine(previous, {float(MouseGeoPosition.x), float(MouseGeoPosition.y)}, brush, width,
                       rc.StrokeDash);
}

void DrawUserRoute(RenderContext& rc)
{
    Route& route = UserRoute;
    const Viewport& v = MainViewport;
    if (route.Points.empty())
        return;
    route.ScreenLegs.clear();
    const float width = float(v.Route.Thickness);
    const gfx::Brush& brush = rc.Theme(ThemeSlotId::RouteColor);
    const std::size_t n = route.Points.size();

    if (n == 1) {
        float x = 0, y = 0;
        if (v.PointToScreen(route.Points[0], x, y))
            DrawPointCircle(rc, {x, y}, PointOnLand(route, 0), width);
    } else {
        // Whether the latest piece of the current leg could be projected; after the loop it
        // decides on the circle at the route's end.
        bool lastInView = false;
        gfx::PointF lastEnd;
        // The legs drawn are the cut tracks of the last ComputeLegs.
        const std::size_t legs = std::min(n - 1, route.LegTracks.size());
        for (std::size_t i = 0; i < legs; ++i) {
            const std::vector<LonLat>& track = route.LegTracks[i];
            std::vector<ScreenPoint> screen;
            gfx::PointF segmentStart;
            lastInView = false;
            if (track.size() >= 2) {
                float ax, ay, bx, by;
                if (v.SegmentToScreen(track[0], track[1], ax, ay, bx, by)) {
                    screen.push_back({ax, ay});
                    DrawPointCircle(rc, {ax, ay}, PointOnLand(route, i), width);
                }
            }
            for (std::size_t k = 0; k + 1 < track.size(); ++k) {
                float ax, ay, bx, by;
                if (!v.SegmentToScreen(track[k], track[k + 1], ax, ay, bx, by)) {
                    lastInView = false;
                    continue;
                }
                // Pieces over land are dotted whatever CheckOnLand says; that setting governs the
                // filling of the circles.
                const bool land = RenderingCoastlines.CrossesLeg(track[k], track[k + 1]);
                rc.Target.DrawLine({ax, ay}, {bx, by}, brush, width, land ? rc.StrokeDot : gfx::StrokeStyle{});
                screen.push_back({bx, by});
                segmentStart = {ax, ay};
                lastEnd = {bx, by};
                lastInView = true;
            }
            // Pushed even when no piece was visible, so an entry's index stays that of its leg.
            route.ScreenLegs.push_back(std::move(screen));
            // lastInView speaks for the piece, not for its end, so the end is tested as well.
            if (!track.empty() && InsideBounds(v, track.back()) && lastInView)
                DrawArrowHead(rc, segmentStart, lastEnd, width);
        }
        if (lastInView)
            DrawPointCircle(rc, lastEnd, PointOnLand(route, n - 1), width);
    }

    if (!RouteDrawMode)
        return;
    const LonLat last = route.Points.back();
    const LonLat mouse{MouseGeoPosition.lon, MouseGeoPosition.lat};
    const double d = GreatCircleDistance(last.lon, last.lat, mouse.lon, mouse.lat);
    const gfx::PointF p = MercatorPoint(v, last);
    if (n == 1)
        rc.Target.DrawEllipse({p, kPointRadius, kPointRadius}, brush, width);
    // Outside the length limits (nautical miles, while d is metres) the leg is one uncut red line
    // without a circle at the mouse.
    if (d < v.Route.MinLength * 1852.0 || d > v.Route.MaxLength * 1852.0) {
        rc.Target.DrawLine(p, {float(MouseGeoPosition.x), float(MouseGeoPosition.y)}, rc.Red, width, rc.StrokeDash);
        return;
    }
    DrawRubberBandPieces(rc, last, mouse, d, brush, width);
    const bool onLand = CurrentRoutingConfig.CheckOnLand && RoutingCoastlines.IsLand(mouse);
    DrawPointCircle(rc, {float(MouseGeoPosition.x), float(MouseGeoPosition.y)}, onLand, width);
}
