/*
 * Draws the wind tag at GotoWaypoint, the moving wind particles and two drift paths from the
 * mouse. The text and the paths come from functions that take wind, current, grid and coast as
 * arguments, while the Draw functions feed them from global state and do the painting. DriftPath
 * steps a position through time until its callback refuses; DrawDriftPath then strokes the result
 * and marks the days. Particles are read under WindParticlesMutex and the wind grid under the
 * library's mutex.
 */
#include "mapview/WindOverlays.h"

#include "charts/CoastlineReader.h"
#include "core/Beaufort.h"
#include "core/DateTime.h"
#include "core/NavMath.h"
#include "core/RoutingConfig.h"
#include "core/Viewport.h"
#include "mapview/FrameLayers.h"
#include "mapview/StatusStrip.h"
#include "render/RenderContext.h"
#include "shellstate/ShellState.h"
#include "shellstate/WindAnimationState.h"
#include "weather/WeatherSample.h"
#include "weather/WindLibrary.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <mutex>
#include <span>

namespace {

constexpr const char* kDegree = "\xC2\xB0";  // UTF-8
constexpr double kKnot = 0.5145694444444444;  // m/s
// 1/144 of a day. It must match kStepSeconds: this one moves the clock, the other sets the
// distance covered. Ten days make about 1440 steps.
constexpr double kStepDays = 0.006944444444444444;  // 10 minutes
constexpr double kStepSeconds = 600.0;
constexpr double kHorizonDays = 10.0;

std::string Fixed(double value, int decimals)
{
    char text[64] = {};
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

gfx::PointF Screen(LonLat p) { return {MainViewport.LonToX(p.lon), MainViewport.LatToY(p.lat)}; }

// The screen direction of a bearing, `length` DIPs long.
gfx::PointF Along(gfx::PointF from, double bearing, float length)
{
    // Bearing 0 goes up and 90 goes right, hence sine for x and minus cosine for y.
    const double b = bearing * nav::DegToRad;
    return {from.x + float(std::sin(b)) * length, from.y - float(std::cos(b)) * length};
}

// Steps of the trails and drift paths are joined until they are this long (DIP).
constexpr float kShortestStep = 0.5f;

// A path from the mouse: its lines, and at each day a tick across the step
// with the day's label at the end that lies `labelSide` degrees from it. The
// lines and the ticks are each stroked at once.
void DrawDriftPath(RenderContext& rc, const std::vector<DriftStep>& path, const gfx::Brush& line,
                   const gfx::Brush& label, double labelSide)
{
    std::vector<gfx::PointF> lines, ticks;
    lines.reserve(2 * path.size());
    gfx::PointF previous{float(MouseGeoPosition.x), float(MouseGeoPosition.y)};
    for (std::size_t k = 0; k < path.size(); ++k) {
        const DriftStep& step = path[k];
        const gfx::PointF next = Screen(step.to);
        // Steps shorter than a pixel's fraction join the next one; day marks and the end stay in place.
        const float dx = next.x - previous.x, dy = next.y - previous.y;
        // previous stays put on a skipped step, so short ones add up: on a straight line with
        // steps of 0.2 DIP, 0.2 and 0.4 are skipped and 0.6 is drawn.
        if (step.day == 0 && k + 1 < path.size() && dx * dx + dy * dy < kShortestStep * kShortestStep)
            continue;
        lines.push_back(previous);
        lines.push_back(next);
        if (step.day > 0) {
            ticks.push_back(Along(next, step.bearing + labelSide, 5));
            ticks.push_back(Along(next, step.bearing + labelSide + 180, 5));
        }
        previous = next;
    }
    rc.Target.DrawLines(lines, line, 2);
    rc.Target.DrawLines(ticks, rc.Blue, 1);
    int day = 0;
    for (const DriftStep& step : path) {
        if (step.day == 0)
            continue;
        // Day steps are never skipped above, so ticks holds two points for each, the label's end
        // first: the first mark's is at 0, the second's at 2.
        const gfx::PointF a = ticks[std::size_t(2 * day++)];
        rc.Target.DrawText("D" + std::to_string(step.day), rc.TextShell12, {a.x + 20, a.y, a.x + 40, a.y + 10},
                           label);
    }
}

// The outline of a line through the points whose half width changes along
// it: one side forwards, the other back (at least two points).
void TrailOutline(const std::vector<gfx::PointF>& points, const std::vector<float>& halfWidths,
                  std::vector<gfx::PointF>& outline)
{
    const std::size_t m = points.size();
    outline.resize(2 * m);
    for (std::size_t k = 0; k < m; ++k) {
        // The direction at a point is taken from its neighbours on both sides, which smooths
        // corners; an end point uses itself and its one neighbour.
        const gfx::PointF a = points[k == 0 ? 0 : k - 1], b = points[k + 1 < m ? k + 1 : m - 1];
        float dx = b.x - a.x, dy = b.y - a.y;
        const float length = std::hypot(dx, dy);
        if (length > 0) {
            dx /= length;
            dy /= length;
        } else {
            dx = 1;
            dy = 0;
        }
        const float h = halfWidths[k];
        outline[k] = {points[k].x - dy * h, points[k].y + dx * h};
        // Filled from the back, so the list runs up one side and down the other: with three
        // points, point 0 gets places 0 and 5, point 2 gets 2 and 3.
        outline[2 * m - 1 - k] = {points[k].x + dy * h, points[k].y - dx * h};
    }
}

// The loop both paths share: `advance` gives the next step or false to stop.
template <class Advance>
std::vector<DriftStep> DriftPath(LonLat start, double time, Advance advance)
{
    std::vector<DriftStep> path;
    LonLat position = start;
    int day = 1;
    for (double t = time; t < time + kHorizonDays; t += kStepDays) {
        DriftStep step;
        // A refused step is not stored, so the path ends at the last accepted position.
        if (!advance(position, t, step))
            break;
        // Marks the first step that starts more than one day, then more than two, after the start.
        // As t stays below ten days, the last possible mark is day 9.
        if (t > time + day)
            step.day = day++;
        path.push_back(step);
        position = step.to;
    }
    return path;
}

} // namespace

std::string WindPointerText(bool manualWind, double manualDirection, double manualKnots, const WeatherSample* sample)
{
    if (manualWind)
        return PadDirection(Fixed(manualDirection, 0)) + kDegree + " " + Fixed(manualKnots, 1) + " kt (" +
               std::to_string(KnotsToBeaufort(manualKnots)) + " Bf)";
    if (!sample || !sample->windValid)
        return {};
    // The direction is cut to whole degrees here but rounded for a manual wind: 229.7 reads 229
    // here and 230 there.
    std::string text = PadDirection(std::to_string(int(sample->windDirection))) + kDegree + " " +
                       Fixed(sample->windSpeed, 1) + " kt\n(" + std::to_string(KnotsToBeaufort(sample->windSpeed)) +
                       " Bf)";
    if (sample->gustValid)
        text += " +" + Fixed(sample->gust, 1) + " kt";
    return text;
}

std::vector<DriftStep> WindDriftPath(LonLat start, double time, const DriftWindAt& windAt, const DriftInside& inGrid)
{
    return DriftPath(start, time, [&](LonLat from, double t, DriftStep& step) {
        double direction = 0, knots = 0;
        if (!windAt(from.lon, from.lat, t, direction, knots))
            return false;
        // The wind's direction is where it comes from, so the drift goes the other way. The sum
        // may pass 360: 270 gives 450, which the sine and cosine in Along take as 90. At 10 knots
        // a step covers about 3087 m.
        step.bearing = direction + 180.0;
        RhumbDestination(from.lon, from.lat, step.bearing * nav::DegToRad, knots * kKnot * kStepSeconds, step.to.lon,
                         step.to.lat);
        return inGrid(step.to.lon, step.to.lat);
    });
}

std::vector<DriftStep> CurrentDriftPath(LonLat start, double time, const DriftCurrentAt& currentAt,
                                        CoastlineReader& coast)
{
    return DriftPath(start, time, [&](LonLat from, double t, DriftStep& step) {
        double direction = 0, knots = 0;
        if (!currentAt(from.lon, from.lat, t, direction, knots))
            return false;
        // A current is given by where it flows to, so no half turn is added.
        step.bearing = direction;
        RhumbDestination(from.lon, from.lat, direction * nav::DegToRad, knots * kKnot * kStepSeconds, step.to.lon,
                         step.to.lat);
        // Tests the way as well as the end, since a step could jump a narrow spit with both ends
        // in water. The failing step is dropped, so the path stops short of the coast.
        return !coast.SegmentCrossesLand(from.lon, from.lat, step.to.lon, step.to.lat) && !coast.IsLand(step.to);
    });
}

void DrawWindPointer(RenderContext& rc)
{
    if (!GotoWaypointActive)
        return;
    std::string text;
    if (CurrentRoutingConfig.UniqueWind) {
        text = WindPointerText(true, CurrentRoutingConfig.WindDirection, CurrentRoutingConfig.WindForce, nullptr);
    } else {
        WeatherSample sample;
        // No source or no sample leads to a null pointer below, and so to an empty text.
        const bool found = MapSources.weatherAt &&
                           MapSources.weatherAt(GotoWaypoint.lon, GotoWaypoint.lat, CurrentTime.dayCount, sample);
        text = WindPointerText(false, 0, 0, found ? &sample : nullptr);
    }
    const gfx::PointF p = Screen(GotoWaypoint);
    static gfx::Bitmap marker;  // loaded once, kept for the program's life
    if (!marker)
        rc.LoadBitmapFromResource(L"PNG_Pointer", 16, 16, marker);
    const gfx::RectF markerRect{p.x - 8, p.y - 8, p.x + 8, p.y + 8};
    if (marker)
        rc.Target.DrawBitmap(marker, markerRect, 1.0f, gfx::Interpolation::Linear);

    const gfx::RectF box{p.x + 20, p.y - 15, p.x + 120, p.y + 15};
    gfx::TextLayout layout;
    if (gfx::Succeeded(gfx::TextLayout::Create(std::string_view(text), rc.TextShell11, 100, 30, layout))) {
        rc.Target.SetAntialiasMode(gfx::AntialiasMode::Aliased);
        rc.Target.FillRectangle(box, rc.White75);
        rc.Target.DrawRectangle(box, rc.Black, 1);
        rc.Target.SetAntialiasMode(gfx::AntialiasMode::PerPrimitive);
        rc.Target.DrawTextLayout({box.left + 3, box.top - 1}, layout, rc.Black);
    }
    const gfx::PointF c{box.right, box.top};
    rc.Target.FillEllipse({c, 7, 7}, rc.Red);
    rc.Target.DrawLine({c.x - 3, c.y - 3}, {c.x + 3, c.y + 3}, rc.White, 1);
    rc.Target.DrawLine({c.x + 3, c.y - 3}, {c.x - 3, c.y + 3}, rc.White, 1);
    // Stored with the very centre, radius and marker box drawn above; change them together.
    GotoWaypointPanel.close = {c.x, c.y, 7};
    GotoWaypointPanel.move = {markerRect.left, markerRect.top, markerRect.right, markerRect.bottom};
}

void DrawWindParticles(RenderContext& rc)
{
    if (!MapSources.animationRunning || !MapSources.animationRunning())
        return;
    gfx::PathGeometry trails;
    // All trails are filled as one geometry. Their outlines turn the same way, so in this mode
    // overlaps stay solid where alternate filling would leave holes.
    trails.SetFillMode(gfx::FillMode::Winding);
    std::vector<gfx::PointF> points, outline;
    std::vector<float> halfWidths;
    {
        // Held while the trails are copied into the geometry and released by the closing brace,
        // before the fill.
        std::lock_guard<std::mutex> lock(WindParticlesMutex);
        const int count = std::min(WindParticleCount, int(WindParticles.size()));
        const double zoom = MainViewport.Zoom;
        float x = 0, y = 0;
        for (int i = 0; i < count; ++i) {
            const WindParticle& p = WindParticles[std::size_t(i)];
            const std::size_t n = p.trail.size();
            if (p.age <= 0 || n < 2 || !MainViewport.PointToScreen(p.trail[0], x, y))
                continue;
            // Thicker towards the head, thinner as the particle nears its end.
            const float fade = p.age > 10 ? 1.0f : float(p.age) / 10.0f;
            // With 20 points and age 4 the fade is 0.4, so point 19, the head, gets a half width
            // of 0.4 * 0.95 = 0.38 DIP.
            const auto halfWidth = [&](std::size_t j) { return fade * float(j) / float(n); };
            // The Mercator scale at the trail, for telling short steps before they are projected.
            const double scaleY = 1.0 / std::max(0.01, std::cos(double(p.trail[0].lat) * nav::DegToRad));
            LonLat kept = p.trail[0];
            points.assign(1, {x, y});
            halfWidths.assign(1, halfWidth(1));
            for (std::size_t j = 1; j < n; ++j) {
                // Steps shorter than a pixel's fraction join the next one; the head is always reached.
                const double dx = (p.trail[j].lon - kept.lon) * zoom;
                // scaleY is 1 / cos(lat), 2 at 60 degrees; its floor of 0.01 on the cosine caps it
                // at 100 near the poles.
                const double dy = (p.trail[j].lat - kept.lat) * zoom * scaleY;
                if (j + 1 < n && dx * dx + dy * dy < double(kShortestStep * kShortestStep))
                    continue;
                // A point that cannot be placed is left out and the trail is joined across it.
                if (!MainViewport.PointToScreen(p.trail[j], x, y))
                    continue;
                kept = p.trail[j];
                points.push_back({x, y});
                halfWidths.push_back(halfWidth(j));
            }
            if (points.size() < 2)
                continue;
            TrailOutline(points, halfWidths, outline);
            trails.BeginFigure(outline[0]);
            trails.AddLines(std::span<const gfx::PointF>(outline).subspan(1));
            trails.EndFigure(gfx::FigureEnd::Closed);
        }
    }
    rc.Target.FillGeometry(trails, rc.Gray);
}

void DrawWindDriftPath(RenderContext& rc)
{
    if (!PointerTrajectoryShown || CurrentRoutingConfig.UniqueWind)
        return;
    // Without an active file there is no grid to keep the path in.
    std::lock_guard<LibraryMutex> lock(TheWindLibrary.Mutex());
    // inGrid uses this pointer during the whole walk, so the lock must last until the path is
    // built.
    const WindGrib* grid = TheWindLibrary.ActiveData();
    if (!grid)
        return;
    const auto windAt = [](float lon, float lat, double t, double& from, double& knots) {
        // -2 is the one result that ends the path; others are taken as a wind.
        return TheWindLibrary.WindAt(lon, lat, t, CurrentRoutingConfig, from, knots, false) != -2;
    };
    const auto inGrid = [grid](float lon, float lat) { return grid->ContainsLonLat(lon, lat); };
    const std::vector<DriftStep> path =
        WindDriftPath({MouseGeoPosition.lon, MouseGeoPosition.lat}, CurrentTime.dayCount, windAt, inGrid);
    // -90 puts the day labels left of the travel direction; the current's path passes 90, for the
    // right.
    DrawDriftPath(rc, path, rc.Blue, rc.Blue, -90);
}

void DrawCurrentDriftPath(RenderContext& rc)
{
    if (!PointerTrajectoryShown || !MapSources.currentAt)
        return;
    const std::vector<DriftStep> path = CurrentDriftPath({MouseGeoPosition.lon, MouseGeoPosition.lat},
                                                         CurrentTime.dayCount, MapSources.currentAt,
                                                         RoutingCoastlines);
    DrawDriftPath(rc, path, rc.Green, rc.Green, 90);
}

void RegisterWindOverlays()
{
    RegisterLayer(LayerId::WindPointer, DrawWindPointer);
    RegisterLayer(LayerId::WindParticles, DrawWindParticles);
    // Both paths share one slot; the current's is drawn second and lies on top.
    RegisterLayer(LayerId::DriftPaths, [](RenderContext& rc) {
        DrawWindDriftPath(rc);
        DrawCurrentDriftPath(rc);
    });
}
