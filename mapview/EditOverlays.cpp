/*
 * Draws the overlays a user edits or watches on the map: barriers, the tile and request zones, the
 * line to the waypoint and the measuring tool. Each function projects geographic points through
 * MainViewport and draws the parts that are in view in the render target. DrawBarriers and
 * DrawMeasureTool also store the projected points as they go, so their screen lists describe the
 * last picture drawn. The rubber bands end at MouseGeoPosition, which holds the mouse both as
 * longitude and latitude and in pixels.
 */
#include "mapview/EditOverlays.h"

#include "core/RoutingConfig.h"
#include "core/Settings.h"
#include "shellstate/ShellState.h"
#include "core/NavMath.h"
#include "core/TextConversions.h"
#include "core/Viewport.h"
#include "mapview/RouteLayer.h"
#include "mapview/TooltipTexts.h"
#include "navobjects/BarrierSet.h"
#include "navobjects/MeasureLine.h"
#include "render/RenderContext.h"

#include <algorithm>
#include <cstdio>

namespace {

// Outlines a square of 6 by 6 pixels centred on the point. Antialiasing is off for sharp edges and
// is then put back to the caller's mode, so the lines drawn between handles keep theirs.
void DrawHandle(RenderContext& rc, gfx::PointF p, const gfx::Brush& brush)
{
    gfx::Canvas& c = rc.Target;
    const auto mode = c.GetAntialiasMode();
    c.SetAntialiasMode(gfx::AntialiasMode::Aliased);
    c.DrawRectangle({p.x - 3, p.y - 3, p.x + 3, p.y + 3}, brush, 1);
    c.SetAntialiasMode(mode);
}

gfx::PointF Mouse() { return {float(MouseGeoPosition.x), float(MouseGeoPosition.y)}; }

// The rectangle two screen points span, whichever corner comes first.
gfx::RectF Spanned(float ax, float ay, float bx, float by)
{
    // Corners (200, 50) and (120, 90) give left 120, top 50, right 200, bottom 90.
    return {std::min(ax, bx), std::min(ay, by), std::max(ax, bx), std::max(ay, by)};
}

void DrawMeasureCircle(RenderContext& rc, gfx::PointF p, float width)
{
    rc.Target.DrawEllipse({p, 3, 3}, rc.Theme(ThemeSlotId::MapColorDistance), width);
}

} // namespace

void DrawBarriers(RenderContext& rc)
{
    BarrierSet& set = Barriers;
    const Viewport& v = MainViewport;
    const gfx::Brush& brush = rc.Theme(ThemeSlotId::BarriersColor);
    // Each barrier pushes exactly one entry below, even an empty one, so ScreenLines[i] belongs to
    // Lines[i].
    set.ScreenLines.clear();
    for (std::size_t i = 0; i < set.Lines.size(); ++i) {
        const std::vector<LonLat>& line = set.Lines[i];
        std::vector<ScreenPoint> screen;
        if (line.size() >= 2) {
            for (std::size_t k = 0; k + 1 < line.size(); ++k) {
                float ax = 0, ay = 0, bx = 0, by = 0;
                const bool inView = v.SegmentToScreen(line[k], line[k + 1], ax, ay, bx, by);
                // The ends are stored before the view test: the first segment adds both its
                // points, each later one only its end. A barrier of n vertices thus gets n
                // entries, and entry k stays vertex k even when some segments are out of view.
                if (k == 0)
                    screen.push_back({ax, ay});
                screen.push_back({bx, by});
                if (!inView)
                    continue;
                rc.Target.DrawLine({ax, ay}, {bx, by}, brush, 2);
                // A vertex between two visible segments gets its handle from both, at the same
                // place.
                if (!CurrentRoutingConfig.Lock) {
                    DrawHandle(rc, {ax, ay}, brush);
                    DrawHandle(rc, {bx, by}, brush);
                }
            }
        } else if (line.size() == 1) {
            // A barrier of one point has no segment to draw. Its point is stored only when in
            // view, otherwise its entry in ScreenLines stays empty.
            float x = 0, y = 0;
            if (v.PointToScreen(line[0], x, y)) {
                screen.push_back({x, y});
                if (!CurrentRoutingConfig.Lock)
                    DrawHandle(rc, {x, y}, brush);
            }
        }
        set.ScreenLines.push_back(std::move(screen));

        // The band runs from the last vertex of the selected barrier to the mouse. It is drawn
        // only and not added to ScreenLines, as the entry was pushed before.
        if (BarrierDrawMode && int(i) == set.SelectedLine && !line.empty()) {
            float ax = 0, ay = 0, bx = 0, by = 0;
            const LonLat mouse{MouseGeoPosition.lon, MouseGeoPosition.lat};
            if (v.SegmentToScreen(line.back(), mouse, ax, ay, bx, by)) {
                if (!CurrentRoutingConfig.Lock && line.size() == 1)
                    DrawHandle(rc, {ax, ay}, brush);
                rc.Target.DrawLine({ax, ay}, {bx, by}, brush, 1, rc.StrokeDash);
                if (!CurrentRoutingConfig.Lock)
                    DrawHandle(rc, {bx, by}, brush);
            }
        }
    }
}

void DrawZoneRectangles(RenderContext& rc)
{
    const Viewport& v = MainViewport;
    gfx::Canvas& c = rc.Target;
    float ax = 0, ay = 0, bx = 0, by = 0;
    // The area is given by two opposite corners, which are projected together like the ends of a
    // line.
    if (TileMapsOpen && TileDownloadRunning &&
        v.SegmentToScreen(TileDownloadArea[0], TileDownloadArea[1], ax, ay, bx, by)) {
        c.SetAntialiasMode(gfx::AntialiasMode::Aliased);
        const gfx::RectF r = Spanned(ax, ay, bx, by);
        c.FillRectangle(r, rc.Red50);
        c.DrawRectangle(r, rc.Gray, 1);
        // Smooth drawing is for the two diagonals that cross the rectangle. They use the unsorted
        // corners, as a diagonal does not depend on their order.
        c.SetAntialiasMode(gfx::AntialiasMode::PerPrimitive);
        c.DrawLine({ax, ay}, {bx, by}, rc.Gray, 1);
        c.DrawLine({ax, by}, {bx, ay}, rc.Gray, 1);
    }
    if (!AreaBoxShown)
        return;
    // Comes before the view test, so the grips are updated even when the zone itself is not drawn.
    if (MapSources.updateZoneHandles)
        MapSources.updateZoneHandles();
    if (!v.SegmentToScreen(AreaBox[0], AreaBox[1], ax, ay, bx, by))
        return;
    c.SetAntialiasMode(gfx::AntialiasMode::Aliased);
    const gfx::RectF r = Spanned(ax, ay, bx, by);
    c.FillRectangle(r, rc.Red50);
    const bool moving = AreaBoxFirstCorner || AreaBoxHandleDrag;
    c.DrawRectangle(r, rc.Black, 2, moving ? rc.StrokeDot : gfx::StrokeStyle{});
    // Sets this mode outright instead of restoring an earlier one, so what is drawn next starts
    // with PerPrimitive.
    c.SetAntialiasMode(gfx::AntialiasMode::PerPrimitive);
}

// The waypoint source is called last, once the boat is shown and a source exists. It fills in the
// position and returns false when there is none to draw.
void DrawWaypointLine(RenderContext& rc)
{
    double lon = 0, lat = 0;
    if (!MainViewport.Boat.ShowBoat || !MapSources.activeWaypoint || !MapSources.activeWaypoint(lon, lat))
        return;
    const Viewport& v = MainViewport;
    const float width = float(v.Route.Thickness);
    float ax = 0, ay = 0, bx = 0, by = 0;
    if (!v.SegmentToScreen({Settings.BoatData.Lon, Settings.BoatData.Lat}, {float(lon), float(lat)}, ax, ay, bx, by))
        return;
    rc.Target.DrawLine({ax, ay}, {bx, by}, rc.Theme(ThemeSlotId::RouteColor), width, rc.StrokeDash);
    // Half the side of the square, growing with the line: a thickness of 2 gives 5, so the square
    // is 10 pixels wide around the waypoint.
    const float h = 3.0f + width;
    rc.Target.DrawRectangle({bx - h, by - h, bx + h, by + h}, rc.Violet, width);
}

// The total includes the rubber band: 5000 m measured and a band of 1200 m pass on 6200 as the
// total and 1200 as the leg.
std::wstring MeasureReadoutText(double total, double d, int points, double bearing)
{
    return MeasureLineDistanceText(total + d, points, d, bearing);
}

// Draws the fixed legs first, then in MeasureMode the band from the last point to the mouse.
void DrawMeasureTool(RenderContext& rc)
{
    MeasureLine& line = TheMeasureLine;
    const Viewport& v = MainViewport;
    if (line.Points.empty())
        return;
    const gfx::Brush& brush = rc.Theme(ThemeSlotId::MapColorDistance);
    const float width = float(v.Route.Thickness);
    line.ScreenLegs.clear();
    const std::size_t n = line.Points.size();
    if (n >= 2) {
        // Each leg circles only its start, so the end of the last piece drawn is kept for one
        // closing circle after the loop.
        bool drawnAny = false;
        gfx::PointF lastEnd;
        for (const std::vector<LonLat>& track : line.LegTracks) {
            std::vector<ScreenPoint> screen;
            float ax = 0, ay = 0, bx = 0, by = 0;
            // The first piece is projected on its own to find the leg's start. The track's inner
            // points get no circle.
            if (track.size() >= 2 && v.SegmentToScreen(track[0], track[1], ax, ay, bx, by)) {
                screen.push_back({ax, ay});
                DrawMeasureCircle(rc, {ax, ay}, width);
            }
            for (std::size_t k = 0; k + 1 < track.size(); ++k) {
                // Pieces out of view are left out of the screen leg too, so its entries need not
                // match the track's points one to one, unlike those of the barriers.
                if (!v.SegmentToScreen(track[k], track[k + 1], ax, ay, bx, by))
                    continue;
                rc.Target.DrawLine({ax, ay}, {bx, by}, brush, width);
                screen.push_back({bx, by});
                lastEnd = {bx, by};
                drawnAny = true;
            }
            // Pushed even when empty, so the index of a screen leg is that of its track.
            line.ScreenLegs.push_back(std::move(screen));
        }
        if (drawnAny)
            DrawMeasureCircle(rc, lastEnd, width);
    } else {
        float x = 0, y = 0;
        if (v.PointToScreen(line.Points[0], x, y))
            DrawMeasureCircle(rc, {x, y}, width);
    }

    if (!MeasureMode)
        return;
    const LonLat last = line.Points.back();
    const LonLat mouse{MouseGeoPosition.lon, MouseGeoPosition.lat};
    const double d = GreatCircleDistance(last.lon, last.lat, mouse.lon, mouse.lat);
    if (n == 1) {
        float x = 0, y = 0;
        if (v.PointToScreen(last, x, y))
            DrawMeasureCircle(rc, {x, y}, width);
    }
    // MaxLength is in nautical miles and the distance in metres: 500 miles allow 926000 m. Beyond
    // the limit a straight dashed red line replaces the band, and the return leaves out the
    // read-out and MeasuredSegment.
    if (d > v.Route.MaxLength * 1852.0) {
        float x = 0, y = 0;
        if (v.PointToScreen(last, x, y))
            rc.Target.DrawLine({x, y}, Mouse(), rc.Red, width, rc.StrokeDash);
        return;
    }
    DrawRubberBandPieces(rc, last, mouse, d, brush, width);
    DrawMeasureCircle(rc, Mouse(), width);
    const double bearing = InitialBearing(last.lon, last.lat, mouse.lon, mouse.lat);
    // The zero-based index of the leg being measured: with three points, legs 0 and 1 are fixed
    // and the band is leg 2.
    MeasuredSegment = int(n) - 1;
    DrawTextBox(rc, MeasureReadoutText(line.TotalDistance, d, int(n), bearing), 170, 22);
}
