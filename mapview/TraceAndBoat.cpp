/*
 * Draws the own boat's layer on the map. DrawTrace is the entry: it fetches the boat and its track
 * through MapSources, strokes the track, then hands over to the sailing diagram or to
 * DrawBoatSymbol. The symbol is built around BoatScreenPoint, with BoatOrientation turning the
 * hull and Along placing vector ends, graduations and barbs. Later shapes cover earlier ones, so
 * range circles come first, then the hull, then the speed vectors.
 */
#include "mapview/TraceAndBoat.h"

#include "core/NavData.h"
#include "core/Settings.h"
#include "core/Viewport.h"
#include "mapview/FrameLayers.h"
#include "mapview/Laylines.h"
#include "mapview/MobPanel.h"
#include "render/RenderContext.h"
#include "render/WidgetDrawing.h"
#include "shellstate/ShellState.h"

#include <cmath>
#include <numbers>

namespace {

constexpr double Pi = std::numbers::pi;
constexpr double MissingHeading = -3.4028234663852886e38;

// Screen angles start at the right and grow clockwise, because y grows downwards, so a compass
// bearing needs 90 taken off first: north is -90 and gives (0, -length). A negative length runs
// the opposite way.
gfx::PointF Along(gfx::PointF p, double screenDegrees, double length)
{
    const double a = screenDegrees * Pi / 180.0;
    return {float(p.x + length * std::cos(a)), float(p.y + length * std::sin(a))};
}

}  // namespace

bool BoatIsLive() { return NmeaReceiving[0] || NmeaReceiving[1]; }

gfx::PointF BoatScreenPoint(const NavData& own)
{
    const Viewport& v = MainViewport;
    const float x = v.LonToX(own.BoatPosition.lon);
    // The Mercator latitude with its sign turned, so that north lies up the screen: 0 gives 0, and
    // 60 N gives ln(tan 15°) = -1.317, or -75.5 degrees, hence y = TransY - 75.5 * Zoom.
    const double m = std::log(std::tan(Pi / 4.0 - own.BoatPosition.lat * Pi / 360.0));
    return {x, float(m * 180.0 / Pi * v.Zoom + v.TransY)};
}

double BoatOrientation(const NavData& own, bool live)
{
    if (!live) return 0.0;
    const double hdg = own.HDG.value, cog = own.COG.value;
    // A heading of exactly 0 counts as missing: HDG 0 with COG 75 turns the hull to 75, while HDG
    // 10 with COG 75 keeps 10.
    if (hdg != cog && (hdg == 0.0 || hdg == MissingHeading)) return cog;
    return hdg;
}

void DrawArrowHead(RenderContext& rc, gfx::PointF start, gfx::PointF end, float barb, const gfx::Brush& brush,
                   float width)
{
    const double a = std::atan2(end.y - start.y, end.x - start.x) * 180.0 / Pi;
    rc.Target.DrawLine(end, Along(end, a + 157.5, barb), brush, width);
    // The negative length turns a + 22.5 into a + 202.5, so both barbs lie 22.5 degrees off the
    // line back to the start.
    rc.Target.DrawLine(end, Along(end, a + 22.5, -barb), brush, width);
}

void DrawBoatSymbol(RenderContext& rc, const NavData& own)
{
    const Viewport& v = MainViewport;
    const auto& boat = v.Boat;
    const bool live = BoatIsLive();
    const gfx::PointF P = BoatScreenPoint(own);
    if (!rc.HullGeometry) rc.BuildFixedHullGeometry();
    const double A = BoatOrientation(own, live);
    const gfx::Brush& brush = live ? rc.Theme(ThemeSlotId::BoatDataColorBoat) : rc.Black;
    const double denominator = v.ScaleDenominator;

    if (boat.ShowCircles && denominator < boat.CirclesIfScale) {
        double step = boat.DistBetweenCircles;
        // Brings the step to metres: a distance of 2 in Unit 2 becomes 3704, with circles at 3704
        // m, 7408 m and so on.
        if (boat.Unit == 1) step *= 1000.0;
        else if (boat.Unit == 2) step *= 1852.0;
        for (int i = 1; i <= boat.NumberOfCircles; ++i) {
            const float r = float(i * step * v.DipsPerMetre);
            rc.Target.DrawEllipse({P, r, r}, brush, 2.0f);
        }
        const float half = float(50.0 * v.DipsPerMetre);
        rc.Target.DrawLine({P.x, P.y - half}, {P.x, P.y + half}, brush, 1.0f, rc.StrokeDot);
        rc.Target.DrawLine({P.x - half, P.y}, {P.x + half, P.y}, brush, 1.0f, rc.StrokeDot);
    }

    const gfx::Matrix3x2 rotate = gfx::Matrix3x2::Rotation(float(A));
    const gfx::Matrix3x2 place = gfx::Matrix3x2::Translation(P.x, P.y);
    bool hull = false;
    if (boat.UseRealDimensions && rc.ScaledHullGeometry && boat.Length > 0.0f) {
        if (denominator > boat.RealIfScale) {
            // Zoomed out, the hull keeps a fixed size: a Length of 10 gives k = 4, so it spans 40
            // DIP. In the other branch it grows with the map.
            const float k = 40.0f / boat.Length;
            rc.Target.SetTransform(rotate * gfx::Matrix3x2::Scale(k, k) * place);
            rc.Target.FillGeometry(rc.ScaledHullGeometry, brush);
        } else {
            const float k = float(v.DipsPerMetre);
            rc.Target.SetTransform(rotate * gfx::Matrix3x2::Scale(k, k) * place);
            rc.Target.FillGeometry(rc.ScaledHullOutline, brush);
        }
        hull = true;
    } else if (denominator > boat.CirclesIfScale && rc.HullGeometry) {
        // Reached also when real dimensions are asked for but the scaled hull or Length is
        // missing. At or below CirclesIfScale this branch draws no hull.
        rc.Target.SetTransform(rotate * place);
        rc.Target.FillGeometry(rc.HullGeometry, brush);
        hull = true;
    }
    if (hull) {
        // The transform stays on the target and P is already a screen position, so it must be
        // reset before the centre dot and the vectors.
        rc.Target.SetTransform(gfx::Matrix3x2::Identity());
        rc.Target.FillEllipse({P, 3.0f, 3.0f}, rc.White);
    }

    if (!live) return;
    const float V = v.LengthArrowDips;
    // No heading known (none received, or the last one too old): no
    // heading vector, which would otherwise point north from the 0 held.
    if (own.BSP.value > 0.0 && own.HDG.valid) {
        const gfx::Brush hdg = ColorRefBrush(uint32_t(Settings.BoatData.ColorHdg));
        const double L = V * own.BSP.value;
        const gfx::PointF E = Along(P, own.HDG.value - 90.0, L);
        rc.Target.DrawLine(P, E, hdg, 2.0f);
        DrawArrowHead(rc, P, E, float(0.1 * L), hdg, 2.0f);
    }
    if (own.SOG.value > 0.0) {
        const gfx::Brush cog = ColorRefBrush(uint32_t(Settings.BoatData.ColorCog));
        const double c = own.COG.value - 90.0;
        const double L2 = V * own.SOG.value;
        const gfx::PointF C = Along(P, c, L2);
        rc.Target.DrawLine(P, C, cog, 3.0f, rc.StrokeDash);
        if (LaylineTargetActive) rc.Target.DrawLine(C, Along(C, c, 2000.0), cog, 1.0f, rc.StrokeDash);
        if (boat.Graduation) {
            // Beyond 1:500000 the ticks shrink with the scale: at 1:1000000 Q is 0.5 and the
            // longest half tick falls from 10 to 5 DIP.
            const double Q = denominator > 500000.0 ? 500000.0 / denominator : 1.0;
            // t is minutes of travel at the present SOG: 6 knots puts the tick for 30 minutes 3
            // miles out. Half hours get the longest ticks, then tens, then fives.
            for (int t = 5; t < boat.LengthArrow; t += 5) {
                const gfx::PointF T = Along(P, c, v.DipsPerMile * own.SOG.value * t / 60.0);
                const double k = t % 30 == 0 ? 10.0 : (t % 10 == 0 ? 7.5 : 5.0);
                rc.Target.DrawLine(Along(T, c + 90.0, k * Q), Along(T, c + 90.0, -k * Q), cog, 2.0f);
            }
        }
        DrawArrowHead(rc, P, C, float(0.1 * L2), cog, 2.0f);
    }
}

void DrawTrace(RenderContext& rc)
{
    if (!MainViewport.Boat.ShowBoat) return;
    const NavData* own = MapSources.ownBoat ? MapSources.ownBoat() : nullptr;
    if (!own) return;
    const std::vector<LonLat>* trace = MapSources.traceLine ? MapSources.traceLine() : nullptr;
    if (MainViewport.Boat.ShowTrace && trace && trace->size() >= 2) {
        const gfx::Brush brush = ColorRefBrush(uint32_t(Settings.BoatData.ColorTrace));
        const float width = float(MainViewport.Boat.ThicknessTrace);
        bool previous = false;
        gfx::PointF last;
        for (const LonLat& p : *trace) {
            gfx::PointF s;
            // A point that cannot be placed breaks the line: of A, B, C, D with C refused, A-B is
            // drawn and D starts anew.
            if (!MainViewport.PointToScreen(p, s.x, s.y)) {
                previous = false;
                continue;
            }
            if (previous) rc.Target.DrawLine(last, s, brush, width, rc.StrokeDot);
            last = s;
            previous = true;
        }
    }
    if (MainViewport.Boat.SchemaDisplay)
        DrawBoatSchema(rc, *own);
    else
        DrawBoatSymbol(rc, *own);
}

void RegisterLiveBoatLayers()
{
    RegisterLayer(LayerId::TraceAndBoat, DrawTrace);
    RegisterLayer(LayerId::Laylines, DrawLaylines);
    RegisterLayer(LayerId::MobPanel, DrawMobPanel);
}
