// How the drawing objects appear on the map. Everything is in DIP of the
// frame target; brushes are made per object and frame.
#include "navobjects/Shape.h"

#include "core/NavMath.h"
#include "core/Viewport.h"
#include "render/RenderContext.h"

#include <cmath>

namespace {

gfx::PointF ScreenOf(const Viewport& view, LonLat p) { return {view.LonToX(p.lon), view.LatToY(p.lat)}; }

// The view's edges as a box, which the Draw methods compare with a shape's Box to skip what is out
// of sight.
LatLonBox ViewBox(const Viewport& view)
{
    LatLonBox box;
    box.Set(view.South, view.West, view.North, view.East);
    return box;
}

// half is half the side of the square: large markers are 10 DIP wide, small ones 6.
void Marker(RenderContext& rc, gfx::PointF p, float half)
{
    rc.Target.FillRectangle({p.x - half, p.y - half, p.x + half, p.y + half}, rc.Pink);
}
void LargeMarker(RenderContext& rc, gfx::PointF p) { Marker(rc, p, 5); }
void SmallMarker(RenderContext& rc, gfx::PointF p) { Marker(rc, p, 3); }

struct Brushes {
    gfx::Brush border, background;
};

// Opacity applies to the background only; borders and the text drawn with the border brush stay
// opaque.
Brushes MakeBrushes(const Shape& s)
{
    return {gfx::Brush::Solid(gfx::Color::FromColorRef(uint32_t(s.ColorBorder))),
            gfx::Brush::Solid(gfx::Color::FromColorRef(uint32_t(s.ColorBackgrd)), s.Opacity)};
}

const gfx::StrokeStyle& StrokeOf(RenderContext& rc, const Shape& s)
{
    // Static because the function returns a reference, which must outlive the call. Styles other
    // than 1 and 2 fall back to solid.
    static const gfx::StrokeStyle solid;
    return s.LineStyle == 1 ? rc.StrokeDash : s.LineStyle == 2 ? rc.StrokeDot : solid;
}

// Loads the icon on first use, which is why the shape is not const. The bitmap stands on p, its
// bottom edge centred there.
void Icon(RenderContext& rc, Shape& s, gfx::PointF p)
{
    if (!s.IconBitmap && !s.NameBitmap.empty()) s.LoadIconBitmap(rc);
    if (s.IconBitmap)
        rc.Target.DrawBitmap(s.IconBitmap, {p.x - 12, p.y - 24, p.x + 12, p.y}, 1.0f, gfx::Interpolation::Linear);
}

void Arrowhead(RenderContext& rc, gfx::PointF s, gfx::PointF e, const gfx::Brush& brush, float width)
{
    const double theta = std::atan2(double(e.y) - s.y, double(e.x) - s.x);
    // Both barbs are 10 DIP long and lie 22.5 degrees either side of the way back along the line;
    // the second gets there by subtracting. For a line pointing right, theta is 0 and the barbs
    // end about 9.2 left of the tip and 3.8 below and above it.
    const double a = theta + 157.5 * nav::DegToRad, b = theta + 22.5 * nav::DegToRad;
    rc.Target.DrawLine(e, {float(e.x + 10 * std::cos(a)), float(e.y + 10 * std::sin(a))}, brush, width);
    rc.Target.DrawLine(e, {float(e.x - 10 * std::cos(b)), float(e.y - 10 * std::sin(b))}, brush, width);
}

// The distance label 20 DIP on one side of the segment, the bearing label 3
// DIP on the other, both centred on its midpoint, never upside down.
void Labels(RenderContext& rc, gfx::PointF s, gfx::PointF e, double distance, double bearing, const Brushes& b,
            const Viewport& view)
{
    gfx::TextLayout range, course;
    // Both layouts are made before anything is drawn, so if either fails neither label appears.
    if (!gfx::Succeeded(gfx::TextLayout::Create(RangeLabelText(distance), rc.TextShell12, 200, 20, range)) ||
        !gfx::Succeeded(gfx::TextLayout::Create(BearingLabelText(bearing), rc.TextShell12, 200, 20, course)))
        return;
    // Keeps the text angle within a quarter turn of horizontal. Bearing 90 gives 0 and 270 gives
    // 360, both level and upright; bearing 0 gives -90, text running upwards.
    const double phi = (bearing > 180.0 && bearing <= 360.0) ? bearing + 90.0 : bearing - 90.0;
    const double ux = std::cos(phi * nav::DegToRad), uy = std::sin(phi * nav::DegToRad);
    // The normal to the text direction. For bearing 90 it is (0, -1), up on the screen, so offset
    // 20 puts the top edge of the range label 20 DIP above the midpoint and -3 puts the bearing
    // label's top edge 3 DIP below.
    const double nx = uy, ny = -ux;
    const double mx = (s.x + e.x) / 2.0, my = (s.y + e.y) / 2.0;
    const float clientW = float(view.WidthDips()), clientH = float(view.HeightDips());
    auto draw = [&](const std::wstring& text, const gfx::TextLayout& layout, double offset) {
        const gfx::TextMetrics m = layout.GetMetrics();
        // Steps back half the text width from the midpoint along the text, then sideways by the
        // offset, to reach the label's top left corner.
        const double px = mx - m.width / 2.0 * ux + offset * nx, py = my - m.width / 2.0 * uy + offset * ny;
        // The rotation comes first, so the label turns about its own corner before it is moved
        // into place. In the other order it would swing round the target's origin.
        rc.Target.SetTransform(gfx::Matrix3x2::Rotation(float(phi)) * gfx::Matrix3x2::Translation(float(px), float(py)));
        rc.Target.FillRectangle({0, 0, m.width, m.height}, b.background);
        // The view's size only bounds the text layout; 10000 is used while a dimension is zero.
        rc.Target.DrawText(text, rc.TextShell12, {0, 0, clientW > 0 ? clientW : 10000, clientH > 0 ? clientH : 10000},
                           b.border);
        // Later drawing works in untransformed coordinates, so the transform has to be put back
        // after each label.
        rc.Target.SetTransform(gfx::Matrix3x2::Identity());
    };
    draw(RangeLabelText(distance), range, 20.0);
    draw(BearingLabelText(bearing), course, -3.0);
}

// Measures within the same 200 by 20 box the names are later drawn in. On failure w and h are
// untouched and the callers skip the name.
bool TextSize(RenderContext& rc, const std::wstring& text, float& w, float& h)
{
    gfx::TextLayout layout;
    if (!gfx::Succeeded(gfx::TextLayout::Create(text, rc.TextShell12, 200, 20, layout))) return false;
    const gfx::TextMetrics m = layout.GetMetrics();
    w = m.width;
    h = m.height;
    return true;
}

} // namespace

void Text::Draw(RenderContext& rc, const Viewport& view, const ShapeDrawInputs&, bool)
{
    if (Points.empty()) return;
    const LonLat p = Points[0];
    const bool latIn = p.lat >= view.South && p.lat <= view.North;
    // A view across the 180 degree meridian can have East above 180. With West 170 and East 190, a
    // point at -175 fails the first test but passes as 185.
    const bool lonIn = (p.lon >= view.West && p.lon <= view.East) ||
                       (view.East > 180.0f && p.lon + 360.0f >= view.West && p.lon + 360.0f <= view.East);
    if (!latIn || !lonIn) return;
    const gfx::PointF at = ScreenOf(view, p);
    const Brushes b = MakeBrushes(*this);
    LargeMarker(rc, at);
    Icon(rc, *this, at);
    float w = 0, h = 0;
    if (bShowName && TextSize(rc, Name, w, h)) {
        // The measured width centres the name under the point, with the background sized to the
        // text and starting 3 DIP below.
        rc.Target.FillRectangle({at.x - w / 2, at.y + 3, at.x + w / 2, at.y + 3 + h}, b.background);
        rc.Target.DrawText(Name, rc.TextShell12, {at.x - w / 2, at.y + 3, at.x - w / 2 + 200, at.y + 23}, b.border);
    }
}

void Circle::Draw(RenderContext& rc, const Viewport& view, const ShapeDrawInputs&, bool)
{
    if (Points.empty()) return;
    const gfx::PointF at = ScreenOf(view, Points[0]);
    const Brushes b = MakeBrushes(*this);
    // Turns metres into DIP at the view's scale: 9260 m at 0.01 DIP per metre gives a radius of
    // 92.6. There is no view test, as a circle centred off screen can still reach into it.
    const float r = float(Radius * view.DipsPerMetre);
    rc.Target.FillEllipse({at, r, r}, b.background);
    rc.Target.DrawEllipse({at, r, r}, b.border, Thickness, StrokeOf(rc, *this));
    LargeMarker(rc, at);
    Icon(rc, *this, at);
    float w = 0, h = 0;
    if (bShowName && TextSize(rc, Name, w, h))
        rc.Target.DrawText(Name, rc.TextShell12, {at.x - w / 2, at.y + 3, at.x - w / 2 + 200, at.y + 23}, rc.Black);
}

void Figure::Draw(RenderContext& rc, const Viewport& view, const ShapeDrawInputs& inputs, bool selected)
{
    if (Points.empty() || Box.IntersectOut(ViewBox(view))) return;
    std::vector<gfx::PointF> pts;
    for (const LonLat& p : Points) pts.push_back(ScreenOf(view, p));
    // While the figure is being drawn, the mouse serves as a temporary last vertex. It is only in
    // pts, so the stored points and Box do not change, but it does count in the outline and the
    // name position.
    if (inputs.figureMode && selected) pts.push_back({inputs.mouse.x, inputs.mouse.y});
    const Brushes b = MakeBrushes(*this);
    LargeMarker(rc, pts[0]);
    if (!bLocked)
        for (size_t i = 1; i < pts.size(); ++i) SmallMarker(rc, pts[i]);
    if (bClosed) {
        gfx::PathGeometry g = gfx::PathGeometry::Polygon(pts, gfx::FigureEnd::Closed, gfx::FigureBegin::Filled);
        // With winding fill, areas that the outline circles more than once in the same direction
        // stay filled, such as the middle of a five-pointed star.
        g.SetFillMode(gfx::FillMode::Winding);
        rc.Target.FillGeometry(g, b.background);
        rc.Target.DrawGeometry(g, b.border, Thickness, StrokeOf(rc, *this));
    } else {
        for (size_t i = 0; i + 1 < pts.size(); ++i)
            rc.Target.DrawLine(pts[i], pts[i + 1], b.border, Thickness, StrokeOf(rc, *this));
    }
    Icon(rc, *this, pts[0]);
    float w = 0, h = 0;
    if (bShowName && TextSize(rc, Name, w, h)) {
        // The name is centred on the mean of the vertices, not on the area's centre, so closely
        // spaced vertices pull it towards them. pts has at least one entry here, so the division
        // is defined.
        double cx = 0, cy = 0;
        for (const auto& p : pts) {
            cx += p.x;
            cy += p.y;
        }
        cx /= double(pts.size());
        cy /= double(pts.size());
        const float x = float(cx) - w / 2, y = float(cy) - h / 2;
        rc.Target.DrawText(Name, rc.TextShell12, {x, y, x + 200, y + 20}, rc.Black);
    }
}

void RangeBearingLine::Draw(RenderContext& rc, const Viewport& view, const ShapeDrawInputs& inputs, bool selected)
{
    if (Points.empty()) return;
    // The view test waits for two vertices: with the origin alone, the box says nothing about
    // where the line to the mouse will run.
    if (Points.size() == 2 && Box.IntersectOut(ViewBox(view))) return;
    const gfx::PointF origin = ScreenOf(view, Points[0]);
    LargeMarker(rc, origin);
    const bool placing = inputs.rblMode && selected;
    if (Points.size() < 2 && !placing) return;
    gfx::PointF end;
    // Local copies, so the live values while placing show in the labels without touching the
    // stored Range and Bearing.
    double range = Range, bearing = Bearing;
    if (placing) {
        end = {inputs.mouse.x, inputs.mouse.y};
        LonLat at;
        // The same inverse projection and longitude folding as ScreenToPosition in
        // ScreenPicking.cpp; the two have to agree for labels and picking to match. A longitude of
        // -200 folds to 160.
        at.lat = float((2.0 * std::atan(std::exp(-(end.y - view.TransY) / view.Zoom * nav::Pi / 180.0)) - nav::Pi / 2.0) *
                       180.0 / nav::Pi);
        double lon = (end.x - view.TransX) / view.Zoom;
        if (std::isfinite(lon)) {
            if (std::fabs(lon) > 720.0) lon = std::fmod(lon, 360.0) + 0.0;  // exact (+0, as the loops give)
            while (lon < -180.0) lon += 360.0;
            while (lon > 180.0) lon -= 360.0;
        }
        at.lon = float(lon);
        range = GreatCircleDistance(Points[0].lon, Points[0].lat, at.lon, at.lat);
        bearing = InitialBearing(Points[0].lon, Points[0].lat, at.lon, at.lat);
    } else {
        end = ScreenOf(view, Points[1]);
    }
    const Brushes b = MakeBrushes(*this);
    if (!bLocked) SmallMarker(rc, end);
    rc.Target.DrawLine(origin, end, b.border, Thickness, StrokeOf(rc, *this));
    Arrowhead(rc, origin, end, b.border, Thickness);
    Labels(rc, origin, end, range, bearing, b, view);
}

void MultiRangeBearingLine::Draw(RenderContext& rc, const Viewport& view, const ShapeDrawInputs&, bool)
{
    if (Points.empty()) return;
    if (Points.size() > 1 && Box.IntersectOut(ViewBox(view))) return;
    LargeMarker(rc, ScreenOf(view, Points[0]));
    // The second limit covers a line whose legs have not been computed yet: it shows just the
    // marker of its first vertex. LegBearings needs no check of its own because UpdateLegs fills
    // both lists together.
    for (size_t i = 0; i + 1 < Points.size() && i < LegDistances.size(); ++i) {
        const gfx::PointF s = ScreenOf(view, Points[i]), e = ScreenOf(view, Points[i + 1]);
        if (!bLocked) SmallMarker(rc, e);
        const Brushes b = MakeBrushes(*this);
        rc.Target.DrawLine(s, e, b.border, Thickness, StrokeOf(rc, *this));
        Arrowhead(rc, s, e, b.border, Thickness);
        Labels(rc, s, e, LegDistances[i], LegBearings[i], b, view);
    }
}

// Runs from the boat at vertex 1 to the target at vertex 0, so the arrow points at the target, the
// only end with a marker. Range and Bearing are those stored by the last SetOrigin or SetTarget.
// Box is not consulted, since those setters do not refresh it.
void ElectronicBearingLine::Draw(RenderContext& rc, const Viewport& view, const ShapeDrawInputs&, bool)
{
    if (Points.size() < 2) return;
    const gfx::PointF origin = ScreenOf(view, Points[1]), target = ScreenOf(view, Points[0]);
    const Brushes b = MakeBrushes(*this);
    LargeMarker(rc, target);
    rc.Target.DrawLine(origin, target, b.border, Thickness, StrokeOf(rc, *this));
    Arrowhead(rc, origin, target, b.border, Thickness);
    Labels(rc, origin, target, Range, Bearing, b, view);
}
