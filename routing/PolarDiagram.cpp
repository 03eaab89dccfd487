/*
 * Works out how large the polar plot must be and draws it: speed rings, angle rays, the curves of
 * the flagged wind speeds and their best-VMG marks. ComputeExtents leaves the extremes of the
 * table in the public extent fields, and Draw turns them into one scale and an origin, so it must
 * run before Draw shows anything. Both go through ScreenAngle, which keeps the extents and the
 * drawn points in step.
 */
#include "render/RenderContext.h"
#include "routing/Polar.h"

#include <cmath>
#include <cstdio>

namespace {

constexpr double kDegToRad = 0.017453292519943295;

// angle + 270 in single precision, brought into [0, 360), in radians.
double ScreenAngle(double angle)
{
    // The turn of 270 puts the bow at the top while y grows downwards: 0 becomes 270 (up), 90
    // becomes 360 and then 0 (right), 180 becomes 450 and then 90 (down).
    float a = float(angle) + 270.0f;
    while (a >= 360.0f) a -= 360.0f;
    while (a < 0.0f) a += 360.0f;
    return double(a) * kDegToRad;
}

// Where the segment from p to q crosses the horizontal line y = edge with
// 0 <= x <= width; false when it does not.
bool CrossesEdge(gfx::PointF p, gfx::PointF q, float edge, float width, gfx::PointF& at)
{
    // Two ends on the same side of the edge give a positive product; an end lying on the edge
    // gives 0 and counts as crossing. Refusing equal y values keeps the next line from dividing by
    // 0.
    if ((p.y - edge) * (q.y - edge) > 0.0f || p.y == q.y) return false;
    const float t = (edge - p.y) / (q.y - p.y);
    const float x = p.x + t * (q.x - p.x);
    if (t < 0.0f || t > 1.0f || x < 0.0f || x > width) return false;
    at = {x, edge};
    return true;
}

} // namespace

void Polar::ComputeExtents()
{
    // With no rows these start values stay, the span is -1100 and Draw returns at once. Cell reads
    // the working table, so a call made after an edit would take the scale from the edited cells.
    extentMaxX = 0.0;
    extentMinY = 1000.0;
    extentMaxY = -100.0;
    extentMaxSpeed = 0.0;
    for (int r = 1; r <= angleRows_; ++r) {
        const double t = ScreenAngle(Cell(r, 0));
        for (int c = 1; c <= windColumns_; ++c) {
            const double v = Cell(r, c);
            extentMaxX = std::max(extentMaxX, v * std::cos(t));
            extentMinY = std::min(extentMinY, v * std::sin(t));
            extentMaxY = std::max(extentMaxY, v * std::sin(t));
            extentMaxSpeed = std::max(extentMaxSpeed, v);
        }
    }
}

void Polar::Draw(RenderContext& rc, int width, int height) const
{
    const double span = extentMaxY - extentMinY;
    // The form !(x > 0.0) also refuses a NaN, which x <= 0.0 would let through.
    if (!usable_ || !(span > 0.0) || !std::isfinite(span) || !(extentMaxSpeed > 0.0) || width <= 0 || height <= 0)
        return;
    // The plot takes 80% of the height, with equal margins. For height 800 and extents -6 to 10, s
    // is 40 and y0 is 80 + 240 = 320, so the curves run from y 80 to y 720.
    const float s = float(height * 0.8 / span);
    const float x0 = (float(width) - s * float(extentMaxX)) * 0.5f;
    const float y0 = (float(height) - (s * float(extentMaxY) - s * float(extentMinY))) * 0.5f - s * float(extentMinY);
    auto at = [&](double angle, double speed) {
        const double t = ScreenAngle(angle);
        return gfx::PointF{x0 + s * float(speed * std::cos(t)), y0 + s * float(speed * std::sin(t))};
    };
    char text[32];

    // Speed rings and their labels.
    for (int i = 1; i <= extentMaxSpeed + 1; ++i) {
        const float r = float(i) * s;
        gfx::PathGeometry ring;
        // The arc runs from the top through the starboard side to the bottom, and closing the
        // figure adds the vertical axis.
        ring.BeginFigure({x0, y0 - r}, gfx::FigureBegin::Hollow);
        ring.AddArc({{x0, y0 + r}, {r, r}, 0.0f, gfx::SweepDirection::Clockwise, gfx::ArcSize::Large});
        ring.EndFigure(gfx::FigureEnd::Closed);
        rc.Target.DrawGeometry(ring, rc.LightSlateGray, 1.0f, rc.StrokeDot);
        std::snprintf(text, sizeof text, "%2d", i);
        rc.Target.DrawText(std::string_view(text), rc.TextShell11, {x0 + r - 8, y0 - 9, x0 + r + 8, y0 + 5}, rc.Black);
    }

    // Angle rays and their labels.
    const float reach = float(extentMaxSpeed + 1.0) * s;
    for (int k = 1; k <= angleRows_; ++k) {
        const double angle = Cell(k, 0);
        const double t = ScreenAngle(angle);
        const gfx::PointF centre{x0, y0};
        const gfx::PointF end{x0 + reach * float(std::cos(t)), y0 + reach * float(std::sin(t))};
        rc.Target.DrawLine(centre, end, rc.LightSlateGray, 0.5f);
        gfx::PointF anchor{end.x + 10.0f * float(std::cos(t)), end.y + 10.0f * float(std::sin(t))};
        gfx::PointF crossing;
        // A label that would leave through the top or bottom edge is moved to where its ray meets
        // that edge, 14 lower at the top because the text box reaches 9 above its anchor.
        if (CrossesEdge(centre, anchor, 0.0f, float(width), crossing))
            anchor = {crossing.x, crossing.y + 14.0f};
        else if (CrossesEdge(centre, anchor, float(height), float(width), crossing))
            anchor = crossing;
        std::snprintf(text, sizeof text, "%3d\xC2\xB0", int(angle));
        rc.Target.DrawText(std::string_view(text), rc.TextShell11,
                           {anchor.x - 15, anchor.y - 9, anchor.x + 15, anchor.y + 5}, rc.Black);
    }

    // One curve per flagged wind column, red, blue, orange, green in turn.
    const gfx::Brush* colours[4] = {&rc.Red, &rc.Blue, &rc.Orange, &rc.Green};
    const double first = Cell(1, 0), last = Cell(angleRows_, 0);
    for (int c = 1; c <= windColumns_; ++c) {
        // Flag 0 is "None", so column c has flag c. The size test matters because curveFlags is
        // public and may be shorter than the table.
        if (std::size_t(c) >= curveFlags.size() || !curveFlags[std::size_t(c)]) continue;
        const gfx::Brush& brush = *colours[(c - 1) % 4];
        const double tws = Cell(0, c);
        gfx::PointF previous = at(first, GetSpeed(first, tws));
        // The curve advances by whole degrees from the first angle and ends at the last whole
        // degree not beyond the last angle.
        for (int a = int(first); a <= last; ++a) {
            const gfx::PointF p = at(a % 360, GetSpeed(a, tws));
            rc.Target.DrawLine(previous, p, brush, 1.0f);
            previous = p;
        }
        std::snprintf(text, sizeof text, "%2d kt", int(tws));
        rc.Target.DrawText(std::string_view(text), rc.TextShell11, {previous.x - 30, previous.y - 9, previous.x, previous.y + 5},
                           brush);
    }

    // Best upwind and downwind VMG of each drawn curve.
    for (int c = 1; c <= windColumns_; ++c) {
        if (std::size_t(c) >= curveFlags.size() || !curveFlags[std::size_t(c)]) continue;
        const double tws = Cell(0, c);
        for (int side = 0; side < 2; ++side) {
            // The searches write speed when they find a positive VMG; otherwise it stays 0 and the
            // mark falls on the origin.
            double speed = 0.0;
            const double angle = side == 0 ? FindUpwindVmg(tws, speed) : FindDownwindVmg(tws, speed);
            rc.Target.DrawEllipse({at(angle, speed), 2.0f, 2.0f}, rc.Red, 1.0f);
        }
    }
}
