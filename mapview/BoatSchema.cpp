/*
 * Draws the own boat and, while it is live, a compass dial around it with wind, current, heading
 * and course. Every figure is placed by bearing and radius from the boat's screen point, with
 * radii taken from the window height. The polar, if there is one, supplies the upwind and downwind
 * angles that bound the coloured sectors and the best-heading lines. Without live data the drawing
 * ends after the hull or the distance circles. Markers and hull set the target's transform and
 * leave it at identity, which the rest of the drawing relies on.
 */
#include "core/Bearings.h"
#include "core/NavData.h"
#include "core/Settings.h"
#include "core/Viewport.h"
#include "mapview/TraceAndBoat.h"
#include "render/DpiScale.h"
#include "render/RenderContext.h"
#include "routing/Polar.h"
#include "shellstate/ShellState.h"

#include <cmath>
#include <numbers>
#include <vector>

namespace {

constexpr double Deg = std::numbers::pi / 180.0;

// Folds a bearing into 0 up to but not including 360, a whole turn at a time: -30 becomes 330 and
// 360 becomes 0.
double Normalise(double b)
{
    while (b < 0.0) b += 360.0;
    while (b >= 360.0) b -= 360.0;
    return b;
}

// The point at bearing b and radius r from P.
gfx::PointF At(gfx::PointF P, double b, double r)
{
    // Bearing 0 points up, while screen angles start at the right and grow downwards, hence the 90
    // degrees: bearing 90 gives cos 0 = 1, to the right. A negative radius lands on the opposite
    // side, and bearings beyond 360 need no folding.
    return {float(P.x + r * std::cos((b - 90.0) * Deg)), float(P.y + r * std::sin((b - 90.0) * Deg))};
}

void Ray(RenderContext& rc, gfx::PointF P, double b, double r0, double r1, const gfx::Brush& brush, float width)
{
    rc.Target.DrawLine(At(P, b, r0), At(P, b, r1), brush, width);
}

// A sector of bearings from `from` to `to` (to >= from) between 0.25 R and 0.95 R.
void Sector(RenderContext& rc, gfx::PointF P, double from, double to, double R, const gfx::Brush& brush)
{
    // Goes out along the outer arc and back along the inner one at whole degrees. From 40.6 to
    // 43.2 the outer points lie at 40, 41, 42 and 43, the inner ones at 43, 42 and 41, and the
    // fill closes the shape at 40.6.
    std::vector<gfx::PointF> points{At(P, from, 0.25 * R)};
    for (double k = std::trunc(from); k <= to; k += 1.0) points.push_back(At(P, k, 0.95 * R));
    for (double k = std::trunc(to); k >= from; k -= 1.0) points.push_back(At(P, k, 0.25 * R));
    rc.Target.FillPolygon(points, brush, gfx::FillMode::Winding);
}

// The arc of a sector at radius r in two halves: start to its middle, the
// middle to its end, in steps of 2 degrees.
void SectorArc(gfx::PointF P, double start, double end, double r, std::vector<gfx::PointF>& first,
               std::vector<gfx::PointF>& second)
{
    // m is the middle and d the half width. For 10 to 20, with a middle of 15 and a half width of
    // 5, the first half gets 10, 12, 14 and 15, the second 15, 17, 19 and 20. The middle and the
    // end are added by themselves because the 2 degree steps can miss them; sharing the middle
    // leaves no gap between the halves.
    const double m = MeanBearing(start, end);
    const double d = AngleDifference(m, start);
    first.clear();
    second.clear();
    for (double b = start; b <= start + d; b += 2.0) first.push_back(At(P, b, r));
    first.push_back(At(P, m, r));
    second.push_back(At(P, m, r));
    for (double b = start + d; b <= start + 2.0 * d; b += 2.0) second.push_back(At(P, b, r));
    second.push_back(At(P, end, r));
}

// Needs rc.MarkerTriangle built beforehand. The shape is scaled, turned about its own origin and
// then moved into place; in another order the turn would swing it round the screen's origin.
// Dividing by the DPI scale offsets the target's scaling, and a scale of 0 or less counts as 1.
void Marker(RenderContext& rc, gfx::PointF at, double rotation, const gfx::Brush& brush, bool filled)
{
    const float sx = 2.0f / (DpiScale.x > 0 ? DpiScale.x : 1.0f), sy = 2.0f / (DpiScale.y > 0 ? DpiScale.y : 1.0f);
    rc.Target.SetTransform(gfx::Matrix3x2::Scale(sx, sy) * gfx::Matrix3x2::Rotation(float(rotation)) *
                           gfx::Matrix3x2::Translation(at.x, at.y));
    if (filled)
        rc.Target.FillGeometry(rc.MarkerTriangle, brush);
    else
        rc.Target.DrawGeometry(rc.MarkerTriangle, brush, 1.0f);
    rc.Target.SetTransform(gfx::Matrix3x2::Identity());
}

}  // namespace

void DrawBoatSchema(RenderContext& rc, const NavData& own)
{
    if (!MainViewport.Boat.ShowBoat) return;
    const bool live = BoatIsLive();
    const gfx::PointF P = BoatScreenPoint(own);
    // A quarter of the window height in DIPs: 1080 pixels at a scale of 1.5 give 180, and so an R
    // of 162.
    const double R0 = Settings.Windows.Height / (4.0 * (DpiScale.y > 0 ? DpiScale.y : 1.0f));
    const double R = 0.9 * R0;
    const Polar* polar = MapSources.polar ? MapSources.polar() : nullptr;
    const double SWS = own.cSWS.value, SWD = own.cSWD.value;
    // An upwind angle of 0 also stands for "no polar". Both tests of up below depend on it: the
    // first leaves out the sectors, the second keeps the null polar from being used.
    const double up = polar ? polar->GetUpwindVmgAngle(SWS) : 0.0;
    const double down = polar ? polar->GetDownwindVmgAngle(SWS) : 0.0;

    auto ring = [&](bool underlay) {
        for (int b = 0; b < 360; ++b) {
            if (underlay) Ray(rc, P, b, R, R0, rc.White75, 3.0f);
            Ray(rc, P, b, R, R0, rc.Black, b % 30 == 0 ? 3.0f : (b % 10 == 0 ? 1.0f : 0.5f));
        }
    };
    if (live) {
        if (up == 0.0) {
            ring(false);
        } else {
            const double A1 = Normalise(SWD + up);
            double A2 = Normalise(SWD + down);
            // Sector needs its end at or above its start. With a wind of 300 and angles of 45 and
            // 150, A1 is 345 and A2 folds to 90, so A2 is raised to 450.
            if (A1 > A2) A2 += 360.0;
            Sector(rc, P, A1, A2, R, rc.Red25);
            const double C = Normalise(SWD - down);
            double B = Normalise(SWD - up);
            if (C > B) B += 360.0;
            Sector(rc, P, C, B, R, rc.Green25);
            ring(true);
        }

        if (MainViewport.Boat.ShowPolar && polar && SWS >= polar->GetMinWindSpeed()) {
            double speeds[37], top = 0.0;
            for (int i = 0; i <= 36; ++i) {
                speeds[i] = polar->GetSpeed(5.0 * i, SWS);
                if (speeds[i] > top) top = speeds[i];
            }
            // A polar without speed at this wind has no curve.
            if (top > 0.0) {
                // Scales the curve so that its top speed reaches 0.8 R. With R 162 and a top of 8,
                // a speed of 4 lies at 64.8. The curve thus shows the shape of the polar, and its
                // size says nothing about the wind strength.
                const double k = 0.8 * R / top;
                for (int side = 0; side < 2; ++side) {
                    const gfx::Brush& brush = side == 0 ? rc.Red : rc.Green;
                    gfx::PointF previous = P;
                    for (int i = 0; i <= 36; ++i) {
                        const gfx::PointF p = At(P, side == 0 ? SWD + 5.0 * i : SWD - 5.0 * i, k * speeds[i]);
                        rc.Target.DrawLine(previous, p, brush, 1.0f);
                        previous = p;
                    }
                }
            }
        }

        if (own.cCD.value > 0.0) {
            // The negative radius starts the arrow behind the boat, so that it runs through P
            // towards cCD.
            const gfx::PointF a = At(P, own.cCD.value, -0.2 * R0), b = At(P, own.cCD.value, 0.2 * R0);
            rc.Target.DrawLine(a, b, rc.Green, 4.0f);
            DrawArrowHead(rc, a, b, float(0.07 * R0), rc.Green, 3.0f);
        }
        if (own.waypointKnown) rc.Target.FillEllipse({At(P, own.BTW.value, 1.03 * R0), 7, 7}, rc.Orange);
    }

    // Hull.
    const double A = BoatOrientation(own, live);
    if (!rc.HullGeometry) rc.BuildFixedHullGeometry();
    const gfx::Brush& hull = live ? rc.Theme(ThemeSlotId::BoatDataColorBoat) : rc.Black;
    // Zoomed out, the hull is a symbol of fixed size. From the set scale inwards, circles of 100 m
    // and 200 m radius and a cross 100 m wide are drawn true to scale instead.
    if (MainViewport.ScaleDenominator > MainViewport.Boat.CirclesIfScale) {
        rc.Target.SetTransform(gfx::Matrix3x2::Rotation(float(A)) * gfx::Matrix3x2::Translation(P.x, P.y));
        rc.Target.FillGeometry(rc.HullGeometry, hull);
        rc.Target.SetTransform(gfx::Matrix3x2::Identity());
        rc.Target.FillEllipse({P, 3, 3}, rc.White);
    } else {
        const float m = float(MainViewport.DipsPerMetre);
        rc.Target.DrawEllipse({P, 100 * m, 100 * m}, hull, 2.0f);
        rc.Target.DrawEllipse({P, 200 * m, 200 * m}, hull, 2.0f);
        rc.Target.DrawLine({P.x, P.y - 50 * m}, {P.x, P.y + 50 * m}, hull, 1.0f);
        rc.Target.DrawLine({P.x - 50 * m, P.y}, {P.x + 50 * m, P.y}, hull, 1.0f);
    }
    if (!live) return;
    if (!rc.MarkerTriangle) rc.BuildMarkerTriangle();

    Ray(rc, P, own.HDG.value, 0.1 * R, 1.02 * R0, rc.Blue, 2.0f);
    std::vector<gfx::PointF> first, second;
    SectorArc(P, own.headingRangeStart, own.headingRangeEnd, 0.96 * R, first, second);
    rc.Target.DrawPolyline(first, rc.Blue, 8.0f);
    rc.Target.DrawPolyline(second, rc.Blue, 8.0f);

    Ray(rc, P, own.COG.value, 0.1 * R, 1.1 * R0, rc.Orange, 2.0f);
    // Turned half round, unlike the wind markers below, which take their bearing unchanged.
    Marker(rc, At(P, own.COG.value, 1.15 * R0), own.COG.value + 180.0, rc.Orange, true);

    if (up != 0.0) {
        const double sUp = polar->GetSpeed(up, SWS), sDown = polar->GetSpeed(down, SWS);
        // The current as a vector on screen axes, to be added to the boat's speed through the
        // water.
        const double wx = own.cCS.value * std::cos((own.cCD.value - 90.0) * Deg);
        const double wy = own.cCS.value * std::sin((own.cCD.value - 90.0) * Deg);
        struct Line {
            double heading, speed;
            bool port;
        } lines[] = {{SWD + up, sUp, true}, {SWD - up, sUp, false}, {SWD + down, sDown, true}, {SWD - down, sDown, false}};
        for (const Line& l : lines) Ray(rc, P, l.heading, 0.25 * R, 0.95 * R, l.port ? rc.Red : rc.Green, 2.0f);
        for (const Line& l : lines) {
            const double vx = l.speed * std::cos((l.heading - 90.0) * Deg) + wx;
            const double vy = l.speed * std::sin((l.heading - 90.0) * Deg) + wy;
            // The dashed line is the heading after the current has been added: heading 0 at speed
            // 6 with a current of 2 towards 90 gives (2, -6), a bearing of about 18. theta is
            // already a screen angle, so the end points do without At and its 90 degrees.
            const double theta = std::atan2(vy, vx);
            const gfx::PointF a{float(P.x + 0.25 * R * std::cos(theta)), float(P.y + 0.25 * R * std::sin(theta))};
            const gfx::PointF b{float(P.x + 0.95 * R * std::cos(theta)), float(P.y + 0.95 * R * std::sin(theta))};
            rc.Target.DrawLine(a, b, l.port ? rc.Red : rc.Green, 1.0f, rc.StrokeDash);
        }
    }

    SectorArc(P, own.swdRangeStart, own.swdRangeEnd, 1.03 * R0, first, second);
    // The two halves of the wind range change colours with the side the wind comes from; the
    // heading range above uses one colour for both.
    rc.Target.DrawPolyline(first, own.windFromPort ? rc.Green : rc.Red, 8.0f);
    rc.Target.DrawPolyline(second, own.windFromPort ? rc.Red : rc.Green, 8.0f);

    Ray(rc, P, own.swdAverage, R0, 1.05 * R0, rc.Black, 2.0f);
    Ray(rc, P, SWD, 0.75 * R, 1.05 * R0, rc.Black, 2.0f);
    Marker(rc, At(P, SWD, 1.1 * R0), SWD, rc.Black, false);

    // AWA counts as an angle off the bow without a side, and windFromPort gives the sign: heading
    // 90 and AWA 40 place the wind at 50 from port and at 130 from starboard.
    const double w = own.windFromPort ? own.HDG.value - own.AWA.value : own.HDG.value + own.AWA.value;
    Ray(rc, P, w, 0.5 * R, 1.02 * R0, rc.Red, 3.0f);
    Marker(rc, At(P, w, 1.07 * R0), w, rc.Red, true);
}
