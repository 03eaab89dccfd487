/*
 * Paints the current routing result from back to front, so the bands lie under the track, and the
 * barbs, labels and boat lie on top of it. The track, results and stored routing come through the
 * RoutingSources functions, the switches and sizes from MainViewport, and the segment colours from
 * ViewSegmentOptions. A step that cannot be placed on the screen is skipped on its own and the
 * rest are still drawn. The panel is written last and gets its values even when the boat is not
 * shown.
 */
#include "mapview/RoutingResultLayer.h"

#include "core/RoutingPoint.h"
#include "core/Settings.h"
#include "core/Viewport.h"
#include "mapview/ResultPanelValues.h"
#include "mapview/RoutingBarbs.h"
#include "mapview/RoutingDrawing.h"
#include "mapview/RoutingSegmentColours.h"
#include "mapview/RoutingSources.h"
#include "mapview/SensitivityBands.h"
#include "render/DpiScale.h"
#include "render/RenderContext.h"
#include "render/WidgetDrawing.h"
#include "routing/StoredRouting.h"
#include "shellstate/ShellState.h"

#include <cmath>
#include <numbers>

namespace {

// Turns the points' speeds into knots. RoutingSegmentColours.cpp has the same factor, and the two
// must stay equal for barbs and segments to fall into the same wind class.
constexpr double Knots = 1.9433722907500877;
constexpr double Pi = std::numbers::pi;

// The box is sized from the measured text, with 5 units of margin left and right, so the layout
// has to succeed before anything is painted.
void DrawSailLabel(RenderContext& rc, const std::wstring& name, gfx::PointF at, bool green)
{
    gfx::TextLayout layout;
    gfx::TextMetrics m;
    if (!ShrunkLayout(name, rc.TextMono13, 100, 20, layout, m))
        return;
    {
        AliasedScope aliased(rc.Target);
        rc.Target.FillRectangle({at.x, at.y, at.x + m.width + 10, at.y + m.height + 1}, green ? rc.Green : rc.Red);
    }
    rc.Target.DrawTextLayout({at.x + 5, at.y + 0.5f}, layout, rc.White);
}

// The point at `length` from p along a compass bearing. Screen y grows downwards and angle 0
// points right, hence the quarter turn: bearing 0 gives -90 degrees, straight up, and bearing 90
// gives 0, to the right.
gfx::PointF Towards(gfx::PointF p, double bearing, double length)
{
    const double t = bearing * Pi / 180.0 - Pi / 2;
    return {float(p.x + length * std::cos(t)), float(p.y + length * std::sin(t))};
}

// One of the boat's vectors: L = RoutingVectorScale x knots.
void DrawVector(RenderContext& rc, gfx::PointF from, double bearing, double knots, const gfx::Brush& brush,
                float width, const gfx::StrokeStyle& style, bool head)
{
    const double L = MainViewport.LengthInMinuteDips * knots;
    const gfx::PointF E = Towards(from, bearing, L);
    rc.Target.DrawLine(from, E, brush, width, style);
    if (!head)
        return;
    // Each head stroke is 5% of the vector's length. Adding h1 (t + 157.5) and subtracting h2 (t +
    // 22.5, which reversed is t + 202.5) gives two strokes pointing back, 22.5 degrees either side
    // of the shaft.
    const double t = bearing * Pi / 180.0 - Pi / 2, a = 0.05 * L;
    const double h1 = t + 157.5 * Pi / 180.0, h2 = t + 22.5 * Pi / 180.0;
    rc.Target.DrawLine(E, {float(E.x + a * std::cos(h1)), float(E.y + a * std::sin(h1))}, brush, 1.0f);
    rc.Target.DrawLine(E, {float(E.x - a * std::cos(h2)), float(E.y - a * std::sin(h2))}, brush, 1.0f);
}

void DrawRoutingBoat(RenderContext& rc, const RoutingPoint& p, const StoredRouting& selected)
{
    StepOnScreen s;
    if (!MainViewport.PointToScreen(p.previousPositionDrawn, s.a.x, s.a.y) || !StepToScreen(p, s))
        return;
    const gfx::PointF boat = BoatOnStep(p, s, CurrentTime.dayCount);
    DrawRoutingHull(rc, boat, p.heading, ColorRefBrush(uint32_t(selected.colour)), rc.Black, 2.0f);
    // A nonzero tack puts the apparent wind on the lower side of the heading: heading 90 and angle
    // 40 give 50, otherwise 130. The sum may leave 0..360, which does no harm because Towards only
    // takes its sine and cosine.
    const double awa = p.tack ? p.heading - p.apparentWindAngle : p.heading + p.apparentWindAngle;
    DrawVector(rc, boat, awa, p.apparentWindSpeed * Knots, rc.Red, 2, {}, false);
    DrawVector(rc, boat, p.windDirection, p.windSpeed * Knots, rc.Black, 1, rc.StrokeDash, false);
    DrawVector(rc, boat, p.waterWindDirection, p.waterWindSpeed * Knots, rc.Black, 2, {}, false);
    DrawVector(rc, boat, p.courseOverGround, p.speedOverGround * Knots, rc.Orange, 2, {}, true);
    DrawVector(rc, boat, p.heading, p.boatSpeed * Knots, rc.Blue, 2, rc.StrokeDash, true);
    DrawVector(rc, boat, p.currentDirection, p.currentSpeed * Knots, rc.Green, 2, {}, true);
}

void DrawHourLabels(RenderContext& rc, const std::vector<RoutingPoint>& track)
{
    // A zone in days, added to the day count for the text only. The hour changes below are found
    // in the unshifted times.
    const double zone = ShownRoutingTimeZone();
    gfx::TextFormat format = rc.TextShell12;
    format.SetTextAlignment(gfx::TextAlignment::Leading);
    // No hour equals -1, so the first point starts an hour.
    int previousHour = -1;
    for (const RoutingPoint& p : track) {
        const int hour = DateTime::FromDayCount(p.startTime.dayCount).hour;
        if (hour == previousHour)
            continue;
        // Remembered before the screen test: if the point that opens an hour is off the screen,
        // that hour gets no label instead of one at a later, misleading place.
        previousHour = hour;
        float x = 0, y = 0;
        if (!MainViewport.PointToScreen(p.previousPositionDrawn, x, y))
            continue;
        const float top = y - 22 * DpiScale.y;
        rc.Target.DrawText(DateTime::FromDayCount(p.startTime.dayCount + zone).FormatHourW(), format,
                           {x, top, x + 200 * DpiScale.x, top + 100 * DpiScale.y}, rc.Red);
    }
}

}  // namespace

void DrawRoutingResult(RenderContext& rc)
{
    const std::vector<RoutingPoint>* trackPointer = RoutingTrack();
    if (!trackPointer || trackPointer->empty())
        return;
    const std::vector<RoutingPoint>& track = *trackPointer;
    const Viewport& v = MainViewport;
    // Read once, so that the bands and the boat belong to the same stored routing.
    const int selectedIndex = SelectedStoredRoutingIndex();

    DrawSensitivityBands(rc, selectedIndex);

    const RoutingResults* results = MapRoutingResults();
    const int number = MapRoutingNumber();
    const int palette = int(StoredRoutingColors.size());
    // The second modulo keeps the index in range for a negative number: with 8 colours, -1 gives
    // -1, then 7. The palette must not be empty.
    const gfx::Brush routing =
        ColorRefBrush(uint32_t(StoredRoutingColors[std::size_t(((number % palette) + palette) % palette)]));
    // The options keep a pointer to `routing`, so that brush has to outlive them.
    const SegmentColourOptions options = ViewSegmentOptions(results, &routing, SegmentColourOptions::Dotted::AllButMode4,
                                                            SegmentColourOptions::Contrast::Full);
    const float thickness = v.Routing.Thickness;

    if (routing) {
        DrawTrackSegments(rc, track, options, thickness, thickness);
        // Follows the toggle of SegmentColourPicker::Pick, so labels match their segments. The
        // names A, A, B, empty, A give a green label, none, a red one, none, and a red one: the
        // empty name still flips the colour.
        if (options.mode == 10) {
            std::wstring remembered;
            bool green = false;
            for (const RoutingPoint& p : track) {
                StepOnScreen s;
                if (!StepToScreen(p, s) || p.sailName == remembered)
                    continue;
                green = !green;
                remembered = p.sailName;
                if (!p.sailName.empty())
                    DrawSailLabel(rc, p.sailName, s.Mid(), green);
            }
        }
    }

    const float lengthArrow = float(v.Winds.LengthArrow), lengthBarb = float(v.Winds.LengthBarb);
    if (v.Routing.RenderWindDirection) {
        // Over the wind gradient, class colours would be lost in the background, so the barbs are
        // thin and black there.
        const bool black = v.Winds.ShowGradient;
        LineBatch lines(rc.Target);
        for (const RoutingPoint& p : track) {
            StepOnScreen s;
            // Written as a negated comparison so that a speed that is no number is skipped along
            // with zero and negative ones.
            if (!(p.waterWindSpeed > 0) || !StepToScreen(p, s))
                continue;
            const double knots = p.waterWindSpeed * Knots;
            const gfx::Brush* brush = black ? &rc.Black : WindClassBrush(rc, knots);
            // The scale may have no brushes yet; black stands in for it.
            if (!brush)
                brush = &rc.Black;
            for (const BarbLine& l : ResultBarbLines(s.Mid(), p.waterWindDirection, knots, lengthArrow, lengthBarb))
                lines.Add(l.from, l.to, *brush, black ? 1.0f : v.Winds.ThicknessArrowColored, &rc.StrokeRound);
        }
    }
    if (v.Routing.RenderCurrentDirection) {
        for (const RoutingPoint& p : track) {
            StepOnScreen s;
            if (!(p.currentSpeed > 0) || !StepToScreen(p, s))
                continue;
            DrawStepCurrentArrow(rc, p, s.Mid(), lengthArrow, 2, 2);
        }
    }
    if (v.Routing.ShowHours)
        DrawHourLabels(rc, track);

    // The time-bar point may lie outside a track the router is changing.
    const int point = SelectedTrackPointNow();
    // Checked against the track's present size before it is used as an index; a point outside
    // becomes -1 for the panel.
    const bool pointValid = point >= 0 && point < int(track.size());
    const StoredRouting* selected = StoredRoutingAt(selectedIndex);
    // Outside the track's time span the boat would have no place on any step, so the displayed
    // time must lie between the first start and the last end, both included.
    if (pointValid && selected && CurrentTime.dayCount >= track.front().startTime.dayCount &&
        CurrentTime.dayCount <= track.back().time.dayCount)
        DrawRoutingBoat(rc, track[std::size_t(point)], *selected);

    WriteResultPanel(track, pointValid ? point : -1, ShownRoutingTimeZone());
}
