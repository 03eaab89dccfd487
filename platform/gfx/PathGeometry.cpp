/*
 * Builds shapes as lists of figures made of lines and cubic curves, and answers bounds and
 * hit-test questions about them. Quadratics and arcs are turned into cubics as they are added, so
 * AppendTo and GetBounds handle just two kinds of segment. Segments go to the last figure while
 * open_ is set; outside a figure they are dropped, so BeginFigure has to come first. Hit tests
 * replay the figures through AppendTo into a scratch cairo context and let cairo decide, while the
 * bounds come from the stored points.
 */
#include "platform/gfx/PathGeometry.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

namespace gfx {
namespace {

constexpr double kPi = 3.14159265358979323846;

cairo_line_cap_t CairoCap(CapStyle c)
{
    switch (c) {
    case CapStyle::Round: return CAIRO_LINE_CAP_ROUND;
    case CapStyle::Square: return CAIRO_LINE_CAP_SQUARE;
    case CapStyle::Flat:
    case CapStyle::Triangle: return CAIRO_LINE_CAP_BUTT;  // triangles are added by the canvas
    }
    return CAIRO_LINE_CAP_BUTT;
}

// A scratch context for geometric queries.
struct Scratch {
    // Path queries touch no pixels, so a single one is enough. The surface is declared first
    // because cr is created from it.
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
    cairo_t* cr = cairo_create(surface);
    ~Scratch()
    {
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
    }
};

void SetMatrix(cairo_t* cr, const Matrix3x2& m)
{
    cairo_matrix_t cm;
    // cairo takes its terms in the order xx, yx, xy, yy, which gives x' = m11 * x + m21 * y + dx
    // and y' = m12 * x + m22 * y + dy.
    cairo_matrix_init(&cm, m.m11, m.m12, m.m21, m.m22, m.dx, m.dy);
    cairo_set_matrix(cr, &cm);
}

} // namespace

void ApplyStrokeStyle(cairo_t* cr, float width, const StrokeStyle& style)
{
    const StrokeStyleProperties& p = style.Properties();
    cairo_set_line_width(cr, width);
    switch (p.lineJoin) {
    case LineJoin::Round: cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND); break;
    case LineJoin::Bevel: cairo_set_line_join(cr, CAIRO_LINE_JOIN_BEVEL); break;
    case LineJoin::Miter:
    case LineJoin::MiterOrBevel: cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER); break;
    }
    cairo_set_miter_limit(cr, std::max(1.0f, p.miterLimit));
    // Lengths, on and off in turn, count in stroke widths and are multiplied out below, as is the
    // offset: Dash at width 3 becomes 6 on, 6 off. The zero-length dash of Dot leaves only its cap
    // to be seen.
    std::vector<double> dashes;
    switch (p.dashStyle) {
    case DashStyle::Solid: break;
    case DashStyle::Dash: dashes = {2, 2}; break;
    case DashStyle::Dot: dashes = {0, 2}; break;
    case DashStyle::DashDot: dashes = {2, 2, 0, 2}; break;
    case DashStyle::DashDotDot: dashes = {2, 2, 0, 2, 0, 2}; break;
    case DashStyle::Custom: dashes.assign(p.dashes.begin(), p.dashes.end()); break;
    }
    double total = 0;
    for (double& d : dashes) {
        // Negative lengths become zero, since cairo refuses a dash array that holds one.
        d = std::max(0.0, double(d)) * width;
        total += d;
    }
    // A dash array of only zero lengths is drawn solid, as cairo refuses it.
    if (dashes.empty() || total <= 0) {
        cairo_set_dash(cr, nullptr, 0, 0);
        cairo_set_line_cap(cr, CairoCap(p.startCap));
    } else {
        cairo_set_dash(cr, dashes.data(), int(dashes.size()), p.dashOffset * width);
        cairo_set_line_cap(cr, CairoCap(p.dashCap));
    }
}

PathGeometry PathGeometry::Rectangle(RectF r)
{
    PathGeometry g;
    g.BeginFigure({r.left, r.top});
    g.AddLine({r.right, r.top});
    g.AddLine({r.right, r.bottom});
    g.AddLine({r.left, r.bottom});
    g.EndFigure(FigureEnd::Closed);
    return g;
}

PathGeometry PathGeometry::RoundedRectangle(const RoundedRect& rr)
{
    const RectF& r = rr.rect;
    // Limited to half a side, so that two corners meet at most: radiusX 8 on a rectangle 10 wide
    // becomes 5, and the top edge shrinks to a point.
    const float rx = std::min(std::fabs(rr.radiusX), std::fabs(r.Width()) / 2);
    const float ry = std::min(std::fabs(rr.radiusY), std::fabs(r.Height()) / 2);
    if (rx <= 0 || ry <= 0)
        return Rectangle(r);
    PathGeometry g;
    const SizeF radii{rx, ry};
    // Runs clockwise on screen from the end of the top left corner. The arcs rely on ArcSegment's
    // defaults, Clockwise and Small, to be quarter turns that bulge outwards.
    g.BeginFigure({r.left + rx, r.top});
    g.AddLine({r.right - rx, r.top});
    g.AddArc({{r.right, r.top + ry}, radii});
    g.AddLine({r.right, r.bottom - ry});
    g.AddArc({{r.right - rx, r.bottom}, radii});
    g.AddLine({r.left + rx, r.bottom});
    g.AddArc({{r.left, r.bottom - ry}, radii});
    g.AddLine({r.left, r.top + ry});
    g.AddArc({{r.left + rx, r.top}, radii});
    g.EndFigure(FigureEnd::Closed);
    return g;
}

PathGeometry PathGeometry::Ellipse(const EllipseF& e)
{
    PathGeometry g;
    const SizeF radii{e.radiusX, e.radiusY};
    // Two half turns, because AddArc adds nothing when an arc ends at the point where it starts,
    // as one full turn would.
    g.BeginFigure({e.center.x + e.radiusX, e.center.y});
    g.AddArc({{e.center.x - e.radiusX, e.center.y}, radii});
    g.AddArc({{e.center.x + e.radiusX, e.center.y}, radii});
    g.EndFigure(FigureEnd::Closed);
    return g;
}

PathGeometry PathGeometry::Polygon(std::span<const PointF> points, FigureEnd end, FigureBegin begin)
{
    PathGeometry g;
    // The subspan below needs at least one point. No points give an empty geometry, a single one
    // gives a figure without segments.
    if (points.empty())
        return g;
    g.BeginFigure(points[0], begin);
    g.AddLines(points.subspan(1));
    g.EndFigure(end);
    return g;
}

void PathGeometry::BeginFigure(PointF start, FigureBegin begin)
{
    // A figure still being built is ended as an open one, so that new segments go to the figure
    // pushed here.
    if (open_)
        EndFigure(FigureEnd::Open);
    Figure f;
    f.start = start;
    f.filled = begin == FigureBegin::Filled;
    figures_.push_back(std::move(f));
    open_ = true;
}

PointF PathGeometry::Current() const
{
    // Needs at least one figure; the callers make sure by checking open_ first.
    const Figure& f = figures_.back();
    if (f.segments.empty())
        return f.start;
    const Segment& s = f.segments.back();
    return s.op == Op::Line ? s.p1 : s.p3;
}

void PathGeometry::AddLine(PointF p)
{
    if (open_)
        figures_.back().segments.push_back({Op::Line, p, {}, {}});
}

void PathGeometry::AddLines(std::span<const PointF> points)
{
    for (const PointF& p : points)
        AddLine(p);
}

void PathGeometry::AddBezier(PointF c1, PointF c2, PointF end)
{
    if (open_)
        figures_.back().segments.push_back({Op::Curve, c1, c2, end});
}

void PathGeometry::AddQuadraticBezier(PointF c, PointF end)
{
    if (!open_)
        return;
    // The same curve as a cubic has its controls two thirds of the way from each end to c: from
    // (0, 0) by c (3, 3) to (6, 0) they are (2, 2) and (4, 2).
    const PointF p0 = Current();
    AddBezier({p0.x + 2.0f / 3 * (c.x - p0.x), p0.y + 2.0f / 3 * (c.y - p0.y)},
              {end.x + 2.0f / 3 * (c.x - end.x), end.y + 2.0f / 3 * (c.y - end.y)}, end);
}

// Endpoint to centre parameterisation (SVG implementation notes, F.6.5),
// then cubic pieces of at most 90 degrees.
void PathGeometry::AddArc(const ArcSegment& arc)
{
    if (!open_)
        return;
    const PointF p0 = Current(), p1 = arc.point;
    double rx = std::fabs(arc.size.width), ry = std::fabs(arc.size.height);
    if ((p0.x == p1.x && p0.y == p1.y))
        return;
    // A zero radius leaves no ellipse to follow; the straight line also keeps the divisions by rx
    // and ry below away from zero.
    if (rx == 0 || ry == 0) {
        AddLine(p1);
        return;
    }
    // x1, y1 is half the chord from p1 to p0, turned into the ellipse's own axes, where the centre
    // is easier to find.
    const double phi = arc.rotationAngle * kPi / 180.0, cphi = std::cos(phi), sphi = std::sin(phi);
    const double dx2 = (p0.x - p1.x) / 2.0, dy2 = (p0.y - p1.y) / 2.0;
    const double x1 = cphi * dx2 + sphi * dy2, y1 = -sphi * dx2 + cphi * dy2;
    // Above 1 the ellipse is too small to reach both points. Growing both radii by the root makes
    // it just fit: from (0, 0) to (10, 0) with radii 3, x1 is -5, lambda is 25/9 and the radii
    // become 5.
    const double lambda = (x1 * x1) / (rx * rx) + (y1 * y1) / (ry * ry);
    if (lambda > 1) {
        rx *= std::sqrt(lambda);
        ry *= std::sqrt(lambda);
    }
    const bool large = arc.arcSize == ArcSize::Large;
    // y grows downwards: a clockwise sweep on screen is the positive angle.
    const bool sweep = arc.sweepDirection == SweepDirection::Clockwise;
    double num = rx * rx * ry * ry - rx * rx * y1 * y1 - ry * ry * x1 * x1;
    const double den = rx * rx * y1 * y1 + ry * ry * x1 * x1;
    // After the radii have grown, num is zero but for rounding and may fall just below it; the
    // clamp keeps the root from giving NaN.
    double coef = den > 0 ? std::sqrt(std::max(0.0, num / den)) : 0;
    // Two ellipses of these radii pass through both points, and the sign picks the centre that
    // suits the wanted size and direction.
    if (large == sweep)
        coef = -coef;
    const double cx1 = coef * rx * y1 / ry, cy1 = -coef * ry * x1 / rx;
    const double cx = cphi * cx1 - sphi * cy1 + (p0.x + p1.x) / 2.0;
    const double cy = sphi * cx1 + cphi * cy1 + (p0.y + p1.y) / 2.0;
    auto angle = [](double ux, double uy, double vx, double vy) {
        return std::atan2(ux * vy - uy * vx, ux * vx + uy * vy);
    };
    const double theta1 = angle(1, 0, (x1 - cx1) / rx, (y1 - cy1) / ry);
    double delta = angle((x1 - cx1) / rx, (y1 - cy1) / ry, (-x1 - cx1) / rx, (-y1 - cy1) / ry);
    // atan2 gives the turn between -pi and pi. A full turn is added or taken off where its sign
    // disagrees with the sweep: a large clockwise arc measured as -90 degrees becomes 270.
    if (!sweep && delta > 0)
        delta -= 2 * kPi;
    else if (sweep && delta < 0)
        delta += 2 * kPi;

    // The small allowance keeps rounding from adding a piece: a half turn that comes out a hair
    // above two quarters still takes 2 pieces, not 3.
    const int pieces = std::max(1, int(std::ceil(std::fabs(delta) / (kPi / 2) - 1e-9)));
    const double step = delta / pieces;
    // Length of the control handles for a unit circle, about 0.5523 for a quarter turn. It takes
    // the sign of step, so the handles point the right way in both directions.
    const double k = 4.0 / 3.0 * std::tan(step / 4);
    auto at = [&](double t, double ox, double oy) {
        // Point on the unrotated ellipse plus a tangent offset, then rotated.
        const double ex = rx * std::cos(t) + ox, ey = ry * std::sin(t) + oy;
        return PointF{float(cx + cphi * ex - sphi * ey), float(cy + sphi * ex + cphi * ey)};
    };
    double t = theta1;
    for (int i = 0; i < pieces; ++i) {
        const double t2 = t + step;
        const PointF c1 = at(t, -k * rx * std::sin(t), k * ry * std::cos(t));
        const PointF c2 = at(t2, k * rx * std::sin(t2), -k * ry * std::cos(t2));
        // The last piece ends on p1 itself, not on a computed point near it, so the next segment
        // starts exactly where the caller asked.
        const PointF end = i == pieces - 1 ? p1 : at(t2, 0, 0);
        AddBezier(c1, c2, end);
        t = t2;
    }
}

void PathGeometry::EndFigure(FigureEnd end)
{
    if (!open_)
        return;
    figures_.back().closed = end == FigureEnd::Closed;
    open_ = false;
}

// Adds to whatever path the context already holds. Each move_to starts a new sub-path, so the
// figures are not joined to one another.
void PathGeometry::AppendTo(cairo_t* cr, bool forFill) const
{
    for (const Figure& f : figures_) {
        if (forFill && !f.filled)
            continue;
        cairo_move_to(cr, f.start.x, f.start.y);
        for (const Segment& s : f.segments) {
            if (s.op == Op::Line)
                cairo_line_to(cr, s.p1.x, s.p1.y);
            else
                cairo_curve_to(cr, s.p1.x, s.p1.y, s.p2.x, s.p2.y, s.p3.x, s.p3.y);
        }
        if (f.closed || forFill)
            cairo_close_path(cr);
    }
}

namespace {

void Extend(RectF& r, PointF p)
{
    r.left = std::min(r.left, p.x);
    r.top = std::min(r.top, p.y);
    r.right = std::max(r.right, p.x);
    r.bottom = std::max(r.bottom, p.y);
}

// Extremes of one coordinate of a cubic Bezier: roots of its derivative.
void CurveExtremes(double p0, double p1, double p2, double p3, std::vector<double>& ts)
{
    // The derivative divided by 3 is a * t^2 + b * t + c. When a vanishes, the single root is -c /
    // b: values 0, 1, 1, 0 give a = 0, b = -2, c = 1 and t = 0.5. Roots may lie outside 0 to 1;
    // the caller drops those.
    const double a = -p0 + 3 * p1 - 3 * p2 + p3, b = 2 * (p0 - 2 * p1 + p2), c = p1 - p0;
    if (std::fabs(a) < 1e-12) {
        if (std::fabs(b) > 1e-12)
            ts.push_back(-c / b);
        return;
    }
    const double d = b * b - 4 * a * c;
    if (d < 0)
        return;
    ts.push_back((-b + std::sqrt(d)) / (2 * a));
    ts.push_back((-b - std::sqrt(d)) / (2 * a));
}

} // namespace

// Computed on the figures themselves: cairo's fixed-point paths would round
// shapes in small units (metres) to 1/256.
RectF PathGeometry::GetBounds(const Matrix3x2& transform) const
{
    if (IsEmpty())
        return {};
    // Starts inside out, so that the first point sets all four sides.
    RectF r{HUGE_VALF, HUGE_VALF, -HUGE_VALF, -HUGE_VALF};
    for (const Figure& f : figures_) {
        // Points are transformed before the extremes are sought: under a rotation a curve turns
        // back at other values of t, and transforming finished bounds would make them too large.
        PointF last = transform.TransformPoint(f.start);
        Extend(r, last);
        for (const Segment& s : f.segments) {
            if (s.op == Op::Line) {
                last = transform.TransformPoint(s.p1);
                Extend(r, last);
                continue;
            }
            const PointF c1 = transform.TransformPoint(s.p1), c2 = transform.TransformPoint(s.p2),
                         end = transform.TransformPoint(s.p3);
            std::vector<double> ts;
            CurveExtremes(last.x, c1.x, c2.x, end.x, ts);
            CurveExtremes(last.y, c1.y, c2.y, end.y, ts);
            // Roots of x and of y are mixed here and each is evaluated in both coordinates. That
            // does no harm, since a point on the curve belongs inside the bounds anyway.
            for (double t : ts) {
                if (t <= 0 || t >= 1)
                    continue;
                const double u = 1 - t;
                const double b0 = u * u * u, b1 = 3 * u * u * t, b2 = 3 * u * t * t, b3 = t * t * t;
                Extend(r, {float(b0 * last.x + b1 * c1.x + b2 * c2.x + b3 * end.x),
                           float(b0 * last.y + b1 * c1.y + b2 * c2.y + b3 * end.y)});
            }
            Extend(r, end);
            last = end;
        }
    }
    return r;
}

namespace {
// Hit tests run magnified so that cairo's 1/256 fixed point does not round
// small shapes, within the range its coordinates can hold.
double Magnification(const RectF& bounds)
{
    const double extent = std::max({std::fabs(bounds.left), std::fabs(bounds.right), std::fabs(bounds.top),
                                    std::fabs(bounds.bottom), 1.0f});
    // An extent of 1000 is magnified 1000 times; one of 1 or less would ask for a million and gets
    // 4096, and one above a million stays as it is.
    return std::clamp(1.0e6 / extent, 1.0, 4096.0);
}
} // namespace

bool PathGeometry::FillContainsPoint(PointF p, const Matrix3x2& transform) const
{
    if (IsEmpty())
        return false;
    const double k = Magnification(GetBounds(transform));
    Scratch s;
    // The scale comes second, so it magnifies the shape after the transform; p, given in the
    // transformed space, is multiplied by the same k.
    SetMatrix(s.cr, transform * Matrix3x2::Scale(float(k), float(k)));
    AppendTo(s.cr, true);
    cairo_set_fill_rule(s.cr, fillMode_ == FillMode::Winding ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD);
    // The path is already stored in device space, while cairo_in_fill takes its point through the
    // current matrix. With the identity the point is compared as given.
    cairo_identity_matrix(s.cr);
    return cairo_in_fill(s.cr, p.x * k, p.y * k);
}

bool PathGeometry::StrokeContainsPoint(PointF p, float strokeWidth, const StrokeStyle& style,
                                       const Matrix3x2& transform) const
{
    if (IsEmpty())
        return false;
    const double k = Magnification(GetBounds(transform));
    Scratch s;
    SetMatrix(s.cr, transform * Matrix3x2::Scale(float(k), float(k)));
    AppendTo(s.cr, false);
    ApplyStrokeStyle(s.cr, strokeWidth, style);
    // The stroke is widened in the transformed space, so test there.
    double x = p.x * k, y = p.y * k;
    // Unlike in FillContainsPoint the matrix has to stay, because cairo shapes the pen with it and
    // so magnifies strokeWidth along with the path. The point is taken back to user space instead.
    cairo_device_to_user(s.cr, &x, &y);
    return cairo_in_stroke(s.cr, x, y);
}

} // namespace gfx
