/*
 * Works out and draws the laylines of the mark. DrawLaylines gathers boat, wind and current values
 * into LaylineInputs, PlanLaylines turns them into bearings, a crossing point and a text without
 * touching the screen, and DrawLaylines then paints that plan. Compass bearings (0 up) and screen
 * angles (0 right) both occur, and each has its own helper for stepping along it.
 */
#include "mapview/Laylines.h"

#include "core/Bearings.h"
#include "core/DateTime.h"
#include "core/NavData.h"
#include "core/NavMath.h"
#include "core/NumberText.h"
#include "core/PolygonTests.h"
#include "core/Viewport.h"
#include "core/WindColorScale.h"
#include "mapview/TraceAndBoat.h"
#include "mapview/WindowControls.h"
#include "render/RenderContext.h"
#include "routing/Polar.h"
#include "shellstate/ShellState.h"

#include <cmath>
#include <numbers>

namespace {

constexpr double Deg = std::numbers::pi / 180.0;

double Fold(double a)
{
    // fmod keeps the sign of its input, so -30 stays -30 and needs the added turn to become 330.
    a = std::fmod(a, 360.0);
    return a < 0 ? a + 360.0 : a;
}

// A point k DIPs from p along bearing b (y down).
gfx::PointF Along(gfx::PointF p, double bearing, double k)
{
    return {float(p.x + k * std::sin(bearing * Deg)), float(p.y - k * std::cos(bearing * Deg))};
}

// Like Along, but 0 degrees points right and angles grow clockwise because y runs down. It takes
// the atan2 results of PlanLaylines as they are.
gfx::PointF AlongScreen(gfx::PointF p, double screenDegrees, double k)
{
    return {float(p.x + k * std::cos(screenDegrees * Deg)), float(p.y + k * std::sin(screenDegrees * Deg))};
}

gfx::PointF Screen(LonLat p)
{
    const Viewport& v = MainViewport;
    const double m = std::log(std::tan(std::numbers::pi / 4.0 - p.lat * std::numbers::pi / 360.0));
    return {v.LonToX(p.lon), float(m * 180.0 / std::numbers::pi * v.Zoom + v.TransY)};
}

}  // namespace

// The laylines run outward from the mark, against the boat's direction of travel. With wind from 0
// and an angle of 45, w is 180 and the lines leave the mark at 225 and 135, where a boat beating
// up to it would be.
LaylinePlan PlanLaylines(const LaylineInputs& in)
{
    LaylinePlan plan;
    plan.w = in.twd + 180.0;
    plan.b1 = plan.w + in.angle;
    plan.b2 = plan.w - in.angle;
    double bearing1 = plan.b1, bearing2 = plan.b2;

    // With the current: the polar speed on the layline scaled by the boat's
    // present ratio; no ratio without a polar speed now.
    const double s = in.speedAtAngle * in.bsp / in.polarNow;
    if (in.drift > 0.0 && std::isfinite(s)) {
        plan.corrected = true;
        // Sailing in along the line, the boat moves at -s on bearing b plus the current; reversed,
        // this is s along b minus the current, here with y down. For s 6, b 180 and a drift of 1
        // setting 90, the vector is (-1, 6), a screen angle of 99.5.
        auto corrected = [&](double b) {
            const double vx = s * std::sin(b * Deg) - in.drift * std::sin(in.set * Deg);
            const double vy = -s * std::cos(b * Deg) + in.drift * std::cos(in.set * Deg);
            return std::atan2(vy, vx) / Deg;
        };
        plan.c1 = corrected(plan.b1);
        plan.c2 = corrected(plan.b2);
        // Adding 90 turns a screen angle into a compass bearing: 99.5 becomes 189.5, so the line
        // starts further west to allow for an eastward set.
        bearing1 = Fold(plan.c1 + 90.0);
        bearing2 = Fold(plan.c2 + 90.0);
    }

    // The course and both laylines are cut to the boat's distance from the mark, so a crossing
    // farther than that from either of them does not count.
    const double D = GreatCircleDistance(in.boat.lon, in.boat.lat, in.mark.lon, in.mark.lat);
    LonLat C, E1, E2, X1, X2;
    RhumbDestination(in.boat.lon, in.boat.lat, in.cog * Deg, D, C.lon, C.lat);
    RhumbDestination(in.mark.lon, in.mark.lat, bearing1 * Deg, D, E1.lon, E1.lat);
    RhumbDestination(in.mark.lon, in.mark.lat, bearing2 * Deg, D, E2.lon, E2.lat);
    const bool has1 = SegmentIntersection(in.boat, C, in.mark, E1, X1);
    const bool has2 = SegmentIntersection(in.boat, C, in.mark, E2, X2);
    if (has1 && has2) {
        const double d1 = AngleDifference(InitialBearing(in.boat.lon, in.boat.lat, X1.lon, X1.lat), in.cog);
        const double d2 = AngleDifference(InitialBearing(in.boat.lon, in.boat.lat, X2.lon, X2.lat), in.cog);
        plan.crossing = d1 < d2 ? 1 : 2;
    } else {
        plan.crossing = has1 ? 1 : (has2 ? 2 : 0);
    }
    // Bearings and corrected angles are already filled in here, so the lines can still be drawn;
    // the distance stays 0 and the text empty.
    if (plan.crossing == 0) return plan;
    plan.point = plan.crossing == 1 ? X1 : X2;
    const double d = GreatCircleDistance(in.boat.lon, in.boat.lat, plan.point.lon, plan.point.lat);
    plan.distance = d;
    plan.text = "LAYLINE : ";
    if (d >= 1852.0) {
        const double miles = d * 0.0005399568034557236;
        plan.text += DoubleToText(miles, miles < 10.0 ? 1 : 0) + " NM";
    } else {
        plan.text += DoubleToText(d, 0) + " m";
    }
    // Without way on there is no time to go.
    const double t = d / (in.sog * 0.5145694444444444);
    if (in.sog > 0.0 && std::isfinite(t)) {
        DateTime duration;
        // The duration is set in days, hence seconds over 86400.
        duration.SetDayCount(t / 86400.0);
        plan.text += " - " + duration.DurationText();
    }
    return plan;
}

void DrawLaylines(RenderContext& rc)
{
    if (!LaylineTargetActive || !BoatIsLive()) return;
    const NavData* own = MapSources.ownBoat ? MapSources.ownBoat() : nullptr;
    if (!own) return;
    const Polar* polar = MapSources.polar ? MapSources.polar() : nullptr;

    LaylineInputs in;
    in.mark = LaylineTarget;
    in.boat = own->BoatPosition;
    in.twd = own->cTWD.value;
    in.tws = own->cTWS.value;
    in.cog = own->COG.value;
    in.sog = own->SOG.value;
    in.bsp = own->BSP.value;
    in.set = own->cCD.value;
    in.drift = own->cCS.value;
    in.polarNow = own->polarBSP.value;
    if (polar) {
        in.angle = LaylineUpwind ? polar->GetUpwindVmgAngle(in.tws) : polar->GetDownwindVmgAngle(in.tws);
        in.speedAtAngle = polar->GetSpeed(in.angle, in.tws);
    }
    const LaylinePlan plan = PlanLaylines(in);

    const gfx::PointF M = Screen(LaylineTarget);
    rc.Target.DrawEllipse({M, 5, 5}, rc.Black, 2);

    // Wind arrow.
    const double W = plan.w;
    gfx::PointF from, P;
    // Beating, the arrow ends 15 DIPs short of the mark on its windward side; running, it starts
    // 15 DIPs beyond it to leeward. Either way it points downwind and keeps clear of the ring.
    if (LaylineUpwind) {
        from = Along(M, W, -100);
        P = Along(M, W, -15);
    } else {
        from = Along(M, W, 15);
        P = Along(M, W, 100);
    }
    // Both strokes run back from the tip, 22.5 degrees to either side of the shaft: stepping -20
    // along W + 22.5 is the same as 20 along W + 202.5.
    const gfx::PointF head1 = Along(P, W + 22.5, -20), head2 = Along(P, W + 157.5, 20);
    // With an interval of 5, a wind of 17 falls in class 3. Winds beyond the scale take its last
    // brush.
    int windClass = WindColorInterval > 0 ? int(in.tws / WindColorInterval) : 0;
    const int classes = int(rc.ScaleBrushes.size());
    if (windClass > classes - 1) windClass = classes - 1;
    if (windClass < 0) windClass = 0;
    // Black at width 10 goes down first and the wind colour at 6 over it, which leaves a 2 DIP
    // outline. An empty scale stays black in both passes.
    for (int pass = 0; pass < 2; ++pass) {
        const gfx::Brush& b = pass == 0 || classes == 0 ? rc.Black : rc.ScaleBrushes[std::size_t(windClass)];
        const float width = pass == 0 ? 10.0f : 6.0f;
        rc.Target.DrawLine(from, P, b, width, rc.StrokeRound);
        rc.Target.DrawLine(P, head1, b, width, rc.StrokeRound);
        rc.Target.DrawLine(P, head2, b, width, rc.StrokeRound);
    }

    // A constant bearing is a straight line on a Mercator map, so two points are enough. Starting
    // at 6 keeps the ring around the mark open, and 10000 DIPs carries the line far out of view.
    rc.Target.DrawLine(Along(M, plan.b1, 6), Along(M, plan.b1, 10000), rc.Red, 2);
    rc.Target.DrawLine(Along(M, plan.b2, 6), Along(M, plan.b2, 10000), rc.Green, 2);
    if (plan.corrected) {
        rc.Target.DrawLine(AlongScreen(M, plan.c1, 6), AlongScreen(M, plan.c1, 10000), rc.Red, 1, rc.StrokeDash);
        rc.Target.DrawLine(AlongScreen(M, plan.c2, 6), AlongScreen(M, plan.c2, 10000), rc.Green, 1, rc.StrokeDash);
    }
    if (plan.crossing == 0) return;
    const gfx::Brush& colour = plan.crossing == 1 ? rc.Red : rc.Green;
    rc.Target.DrawEllipse({Screen(plan.point), 5, 5}, colour, 2);

    const float left = ScaleBarRight + 2.0f;
    const gfx::RectF box{left, StatusStripTop - 20.0f, left + 200.0f, StatusStripTop};
    // Aliased drawing keeps the box edges crisp; the mode is put back before the text is drawn.
    rc.Target.SetAntialiasMode(gfx::AntialiasMode::Aliased);
    rc.Target.FillRectangle(box, rc.Theme(ThemeSlotId::ToolbarsBackground));
    rc.Target.DrawRectangle(box, rc.Gray, 1);
    rc.Target.SetAntialiasMode(gfx::AntialiasMode::PerPrimitive);
    rc.TextShell14.SetTextAlignment(gfx::TextAlignment::Center);
    rc.Target.DrawText(plan.text, rc.TextShell14, box, colour);
    // The text format belongs to rc and outlives this call, so the centring must be undone.
    rc.TextShell14.SetTextAlignment(gfx::TextAlignment::Leading);
}
