/*
 * Draws shapes, text and bitmaps onto a bitmap through a cairo context that exists between
 * BeginDraw and EndDraw. Shape calls build a path in the context, and FillPath or StrokePath
 * paints it with the source that SetSource installs. Opaque solid shapes and small bitmaps on
 * whole pixels can go straight into the image's memory instead, between a flush and a dirty mark.
 * Clips and layers share one stack, popped in reverse order and emptied by EndDraw. CanvasBands
 * cuts the target into strips of rows, each with its own canvas, so that several threads can draw
 * at once.
 */
#include "platform/gfx/Canvas.h"
#include "platform/gfx/LayoutKey.h"

#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>
#include <unordered_map>

namespace gfx {
namespace {

cairo_extend_t CairoExtend(ExtendMode m)
{
    switch (m) {
    case ExtendMode::Wrap: return CAIRO_EXTEND_REPEAT;
    case ExtendMode::Mirror: return CAIRO_EXTEND_REFLECT;
    case ExtendMode::Clamp: return CAIRO_EXTEND_PAD;
    }
    return CAIRO_EXTEND_PAD;
}

cairo_filter_t CairoFilter(Interpolation i)
{
    switch (i) {
    case Interpolation::NearestNeighbor: return CAIRO_FILTER_NEAREST;
    case Interpolation::Linear: return CAIRO_FILTER_BILINEAR;
    case Interpolation::Cubic: return CAIRO_FILTER_BEST;
    }
    return CAIRO_FILTER_BILINEAR;
}

// Replaces the context's matrix rather than multiplying into it. The device scale of the surface
// is applied by cairo after this matrix and must not be put into it as well.
void SetCairoMatrix(cairo_t* cr, const Matrix3x2& m)
{
    cairo_matrix_t cm;
    cairo_matrix_init(&cm, m.m11, m.m12, m.m21, m.m22, m.dx, m.dy);
    cairo_set_matrix(cr, &cm);
}

// Sets the brush as the source. Returns the opacity still to be applied by
// the caller (bitmap patterns cannot carry one), or a negative value when
// the brush paints nothing.
float SetSource(cairo_t* cr, const Brush& brush)
{
    switch (brush.GetKind()) {
    case Brush::Kind::None: return -1;
    case Brush::Kind::Solid: {
        const Color c = brush.GetColor();
        // The opacity goes into the colour's alpha, so nothing is left for the caller: alpha 0.5
        // at opacity 0.5 paints with 0.25.
        cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a * brush.Opacity());
        return 1;
    }
    case Brush::Kind::LinearGradient: {
        const PointF a = brush.StartPoint(), b = brush.EndPoint();
        cairo_pattern_t* p = cairo_pattern_create_linear(a.x, a.y, b.x, b.y);
        for (const GradientStop& s : brush.Stops())
            cairo_pattern_add_color_stop_rgba(p, s.position, s.color.r, s.color.g, s.color.b,
                                              s.color.a * brush.Opacity());
        cairo_pattern_set_extend(p, CairoExtend(brush.ExtendX()));
        cairo_set_source(cr, p);
        // The context took its own reference in cairo_set_source; this gives up the one from
        // creation, which would leak otherwise.
        cairo_pattern_destroy(p);
        return 1;
    }
    case Brush::Kind::Bitmap: {
        cairo_pattern_t* p = cairo_pattern_create_for_surface(brush.PatternBitmap().Native());
        // One extend mode per pattern in cairo: wrapping wins when the axes differ.
        const ExtendMode e = brush.ExtendX() == brush.ExtendY() ? brush.ExtendX() : ExtendMode::Wrap;
        cairo_pattern_set_extend(p, CairoExtend(e));
        cairo_pattern_set_filter(p, CairoFilter(brush.GetInterpolation()));
        const Matrix3x2& t = brush.Transform();
        // A cairo pattern matrix leads from user space to the pattern, the reverse of the brush
        // transform, hence the inversion: a brush moved right by 10 needs a matrix that subtracts
        // 10. A transform that cannot be inverted squeezes the bitmap to a line or a point, and
        // the brush then paints nothing.
        cairo_matrix_t m;
        cairo_matrix_init(&m, t.m11, t.m12, t.m21, t.m22, t.dx, t.dy);
        if (cairo_matrix_invert(&m) != CAIRO_STATUS_SUCCESS) {
            cairo_pattern_destroy(p);
            return -1;
        }
        cairo_pattern_set_matrix(p, &m);
        cairo_set_source(cr, p);
        cairo_pattern_destroy(p);
        return brush.Opacity();
    }
    }
    return -1;
}

// Triangle caps: a triangle half a line width long on each open end.
void AddTriangleCaps(cairo_t* cr, cairo_path_t* path, float width, bool atStart, bool atEnd)
{
    const double h = width / 2.0;
    // Points of the figure being read. The finish lambda draws its caps once the next figure
    // starts or the path ends, then empties the list; closed figures and single points get no
    // caps.
    std::vector<std::pair<double, double>> points;
    auto finish = [&](bool closed) {
        if (points.size() >= 2 && !closed) {
            auto cap = [&](std::pair<double, double> tip, std::pair<double, double> from) {
                double dx = tip.first - from.first, dy = tip.second - from.second;
                const double len = std::hypot(dx, dy);
                // Both points coincide, so the end has no direction to point in, and the divisions
                // below would be by zero.
                if (len == 0)
                    return;
                dx /= len;
                dy /= len;
                // The base lies across the line's end, half a width to either side, and the tip
                // half a width beyond it. A line of width 4 running right to (10, 0) gets the
                // triangle (10, 2), (12, 0), (10, -2).
                cairo_move_to(cr, tip.first - dy * h, tip.second + dx * h);
                cairo_line_to(cr, tip.first + dx * h, tip.second + dy * h);
                cairo_line_to(cr, tip.first + dy * h, tip.second - dx * h);
                cairo_close_path(cr);
            };
            if (atStart) {
                // Points equal to the first are passed over, so that a doubled point does not cost
                // the line its cap.
                std::size_t i = 1;
                while (i + 1 < points.size() && points[i] == points[0])
                    ++i;
                cap(points[0], points[i]);
            }
            if (atEnd) {
                std::size_t i = points.size() - 2;
                while (i > 0 && points[i] == points.back())
                    --i;
                cap(points.back(), points[i]);
            }
        }
        points.clear();
    };
    // The length in a header counts the header itself and its points, so each step lands on the
    // next header.
    for (int i = 0; i < path->num_data; i += path->data[i].header.length) {
        const cairo_path_data_t* d = &path->data[i];
        switch (d->header.type) {
        case CAIRO_PATH_MOVE_TO:
            finish(false);
            points.emplace_back(d[1].point.x, d[1].point.y);
            break;
        case CAIRO_PATH_LINE_TO: points.emplace_back(d[1].point.x, d[1].point.y); break;
        // Cairo follows a close with a move to the figure's start. The single point this leaves in
        // the list is too few for a cap.
        case CAIRO_PATH_CLOSE_PATH: finish(true); break;
        case CAIRO_PATH_CURVE_TO: break;  // a flattened path has none
        }
    }
    finish(false);
}

// Laying text out costs far more than drawing it, and frames draw the same
// labels again and again: the layouts of recent texts are kept, by text,
// font, alignment and box. Each holds a copy of its format, so the font a
// key names stays alive as long as the entry. One cache per drawing thread.
const TextLayout* CachedLayout(std::string_view utf8, const TextFormat& format, float width, float height)
{
    constexpr std::size_t Capacity = 4096;  // emptied when full
    // Being per thread, the map needs no lock, and bands drawn on different threads do not share
    // layouts.
    thread_local std::unordered_map<std::string, TextLayout> layouts;
    std::string key(utf8);
    // The text may hold any bytes, so its length is put between it and the layout key to mark
    // where the text stops.
    const std::size_t length = utf8.size();
    key.append(reinterpret_cast<const char*>(&length), sizeof length);
    key += LayoutKey(format, width, height);
    const auto it = layouts.find(key);
    if (it != layouts.end())
        return &it->second;
    TextLayout layout;
    // A failure is not remembered: the same text is laid out afresh on the next call.
    if (!Succeeded(TextLayout::Create(utf8, format, width, height, layout)))
        return nullptr;
    // Growing the map leaves its elements where they are, but this clear destroys the layouts
    // handed out before. A returned pointer therefore holds only until the next call on the same
    // thread; DrawText uses it at once.
    if (layouts.size() >= Capacity)
        layouts.clear();
    return &layouts.emplace(std::move(key), std::move(layout)).first->second;
}

} // namespace

Canvas::Canvas(Bitmap target) : target_(std::move(target)) {}

Canvas::~Canvas() { Reset(); }

Canvas::Canvas(Canvas&& other) noexcept
    : target_(std::move(other.target_)), cr_(other.cr_), transform_(other.transform_), antialias_(other.antialias_),
      stack_(std::move(other.stack_)), lossPending_(other.lossPending_)
{
    // With the pointer left in both objects, both destructors would end the drawing and destroy
    // the same context.
    other.cr_ = nullptr;
}

Canvas& Canvas::operator=(Canvas&& other) noexcept
{
    if (this != &other) {
        // Ends a drawing still open here, on the old target, before the new context and target
        // take their places.
        Reset();
        target_ = std::move(other.target_);
        cr_ = other.cr_;
        other.cr_ = nullptr;
        transform_ = other.transform_;
        antialias_ = other.antialias_;
        stack_ = std::move(other.stack_);
        lossPending_ = other.lossPending_;
    }
    return *this;
}

void Canvas::Reset()
{
    // EndDraw flushes the target after destroying the context, so it has to run while target_
    // still holds its surface. Its status is dropped.
    if (cr_)
        EndDraw();
    target_.Reset();
    lossPending_ = false;
}

void Canvas::BeginDraw()
{
    // A second call during a drawing changes nothing, so the open drawing keeps its transform,
    // clips and layers.
    if (!target_ || cr_)
        return;
    cr_ = cairo_create(target_.Native());
    // Every drawing starts from these defaults; a transform or antialiasing mode set between two
    // drawings is lost here.
    transform_ = {};
    antialias_ = AntialiasMode::PerPrimitive;
    ApplyState();
}

Status Canvas::EndDraw()
{
    // Ending without an open drawing is an error, and the status tells a missing target from a
    // missing BeginDraw.
    if (!cr_)
        return target_ ? Status::InvalidArgument : Status::NoTarget;
    // Clips and layers left open are closed here. Without this, what was drawn into an open layer
    // would not reach the target.
    while (!stack_.empty())
        PopEntry();
    // An error sticks to a cairo context, so this one look covers the calls since BeginDraw. It
    // must come before the context is destroyed.
    const bool failed = cairo_status(cr_) != CAIRO_STATUS_SUCCESS;
    cairo_destroy(cr_);
    cr_ = nullptr;
    cairo_surface_flush(target_.Native());
    // A pending loss wins over a drawing error and is reported once, then forgotten.
    if (lossPending_) {
        lossPending_ = false;
        return Status::RecreateTarget;
    }
    return failed ? Status::OutOfMemory : Status::Ok;
}

void Canvas::Flush()
{
    if (target_)
        cairo_surface_flush(target_.Native());
}

// Brings the context back in line with transform_ and antialias_, which are the values that count.
// It is needed after a cairo_restore or a group push or pop, since these can bring back matrix and
// antialiasing from an earlier moment.
void Canvas::ApplyState()
{
    SetCairoMatrix(cr_, transform_);
    cairo_set_antialias(cr_, antialias_ == AntialiasMode::Aliased ? CAIRO_ANTIALIAS_NONE
                             : antialias_ == AntialiasMode::Fast  ? CAIRO_ANTIALIAS_FAST
                                                                  : CAIRO_ANTIALIAS_DEFAULT);
}

void Canvas::SetTransform(const Matrix3x2& m)
{
    transform_ = m;
    if (cr_)
        SetCairoMatrix(cr_, m);
}

void Canvas::SetAntialiasMode(AntialiasMode mode)
{
    antialias_ = mode;
    if (cr_)
        ApplyState();
}

void Canvas::Clear(Color c)
{
    if (!cr_)
        return;
    // The source operator replaces pixels, alpha included, so clearing with a transparent colour
    // erases instead of doing nothing. The paint keeps to the current clip, and while a layer is
    // open it clears the layer rather than the target.
    cairo_save(cr_);
    cairo_identity_matrix(cr_);
    cairo_set_operator(cr_, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_rgba(cr_, c.r, c.g, c.b, c.a);
    cairo_paint(cr_);
    cairo_restore(cr_);
}

void Canvas::Clear(Color c, const Bitmap::ForEach& forEach)
{
    // What the clip leaves of the target, in its pixels.
    const Matrix3x2 transform = transform_;
    // ClipBounds answers in user space, so the identity is set for the length of the call to get
    // the clip in DIP.
    SetTransform({});
    const RectF clip = ClipBounds();
    SetTransform(transform);
    const float scale = target_ ? target_.DeviceScale() : 1.0f;
    // The clip's area in DIP times the scale squared. A clip of 800 by 600 has 480000 pixels at
    // scale 1 and is cleared in one go, being under 2^19 (524288); at scale 1.5 it has 1080000 and
    // is split. The negated comparison below sends a NaN to the single clear too.
    const double pixels = double(clip.right - clip.left) * double(clip.bottom - clip.top) * scale * scale;
    if (!forEach || !(pixels >= double(1 << 19))) {
        Clear(c);
        return;
    }
    // The bands end their drawing when this object leaves the scope, so forEach must have finished
    // all its calls by the time it returns.
    CanvasBands bands(*this, 8);
    forEach(bands.Count(), [&](std::size_t i, std::size_t) { bands.Band(i).Clear(c); });
}

// Paints the path that the caller built and leaves none behind in any of the three branches. The
// context must be open; the callers check that.
void Canvas::FillPath(const Brush& brush, FillMode mode)
{
    cairo_set_fill_rule(cr_, mode == FillMode::Winding ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD);
    const float opacity = SetSource(cr_, brush);
    // Nothing is painted, but the path has to go all the same, or it would become part of the next
    // shape.
    if (opacity < 0) {
        cairo_new_path(cr_);
    } else if (opacity >= 1) {
        cairo_fill(cr_);
    } else {
        // cairo_fill takes no opacity. The path is made a clip instead, the source is painted
        // through it with the opacity, and the restore takes the clip off again.
        cairo_save(cr_);
        cairo_clip(cr_);
        cairo_paint_with_alpha(cr_, opacity);
        cairo_restore(cr_);
    }
}

void Canvas::StrokePath(const Brush& brush, float width, const StrokeStyle& style)
{
    const StrokeStyleProperties& p = style.Properties();
    const bool solid = p.dashStyle == DashStyle::Solid;
    // Cairo has no triangle cap, so these are filled as separate triangles, and only for undashed
    // lines.
    const bool startTriangle = solid && p.startCap == CapStyle::Triangle;
    const bool endTriangle = solid && p.endCap == CapStyle::Triangle;
    // Copied before the stroke because cairo_stroke uses the path up, and flattened so that a
    // curve's end has a straight piece to give its direction.
    cairo_path_t* flat = startTriangle || endTriangle ? cairo_copy_path_flat(cr_) : nullptr;
    const float opacity = SetSource(cr_, brush);
    // The negated test turns away NaN along with zero and negative widths.
    if (opacity < 0 || !(width > 0)) {
        cairo_new_path(cr_);
        if (flat)
            cairo_path_destroy(flat);
        return;
    }
    // Stroke and caps are collected in a group at full strength and painted once with the opacity.
    // Painted one by one, they would show darker where they overlap.
    if (opacity < 1)
        cairo_push_group(cr_);
    ApplyStrokeStyle(cr_, width, style);
    cairo_stroke(cr_);
    if (flat) {
        AddTriangleCaps(cr_, flat, width, startTriangle, endTriangle);
        // The triangles all turn the same way round, so overlapping ones stay filled under the
        // winding rule, where even-odd would leave a hole.
        cairo_set_fill_rule(cr_, CAIRO_FILL_RULE_WINDING);
        cairo_fill(cr_);
        cairo_path_destroy(flat);
    }
    if (opacity < 1) {
        cairo_pop_group_to_source(cr_);
        cairo_paint_with_alpha(cr_, opacity);
    }
}

void Canvas::DrawLine(PointF from, PointF to, const Brush& brush, float width, const StrokeStyle& style)
{
    if (!cr_)
        return;
    cairo_move_to(cr_, from.x, from.y);
    cairo_line_to(cr_, to.x, to.y);
    StrokePath(brush, width, style);
}

void Canvas::DrawRectangle(const RectF& r, const Brush& brush, float width, const StrokeStyle& style)
{
    if (!cr_)
        return;
    PathGeometry::Rectangle(r).AppendTo(cr_, false);
    StrokePath(brush, width, style);
}

void Canvas::FillRectangle(const RectF& r, const Brush& brush)
{
    if (!cr_)
        return;
    // Grid lines and bars: their partly covered rows or columns written
    // straight into the target.
    if (antialias_ == AntialiasMode::PerPrimitive && WriteEdgeAlignedRectangle(r, brush))
        return;
    cairo_rectangle(cr_, r.left, r.top, r.Width(), r.Height());
    FillPath(brush, FillMode::Winding);
}

void Canvas::DrawRoundedRectangle(const RoundedRect& r, const Brush& brush, float width, const StrokeStyle& style)
{
    DrawGeometry(PathGeometry::RoundedRectangle(r), brush, width, style);
}

void Canvas::FillRoundedRectangle(const RoundedRect& r, const Brush& brush)
{
    FillGeometry(PathGeometry::RoundedRectangle(r), brush);
}

void Canvas::DrawEllipse(const EllipseF& e, const Brush& brush, float width, const StrokeStyle& style)
{
    DrawGeometry(PathGeometry::Ellipse(e), brush, width, style);
}

void Canvas::FillEllipse(const EllipseF& e, const Brush& brush)
{
    FillGeometry(PathGeometry::Ellipse(e), brush);
}

void Canvas::DrawGeometry(const PathGeometry& g, const Brush& brush, float width, const StrokeStyle& style)
{
    if (!cr_ || g.IsEmpty())
        return;
    cairo_new_path(cr_);
    g.AppendTo(cr_, false);
    StrokePath(brush, width, style);
}

void Canvas::FillGeometry(const PathGeometry& g, const Brush& brush)
{
    if (!cr_ || g.IsEmpty())
        return;
    cairo_new_path(cr_);
    g.AppendTo(cr_, true);
    FillPath(brush, g.GetFillMode());
}

void Canvas::DrawPolyline(std::span<const PointF> points, const Brush& brush, float width, const StrokeStyle& style,
                          FigureEnd end)
{
    if (!cr_ || points.size() < 2)
        return;
    cairo_new_path(cr_);
    cairo_move_to(cr_, points[0].x, points[0].y);
    for (std::size_t i = 1; i < points.size(); ++i)
        cairo_line_to(cr_, points[i].x, points[i].y);
    // Closing gives the corner at the first point a line join; ending there with a plain line
    // would leave two caps.
    if (end == FigureEnd::Closed)
        cairo_close_path(cr_);
    StrokePath(brush, width, style);
}

void Canvas::DrawLines(std::span<const PointF> ends, const Brush& brush, float width, const StrokeStyle& style)
{
    if (!cr_ || ends.size() < 2)
        return;
    cairo_new_path(cr_);
    // Points are taken in pairs, and the last of an odd number is ignored. As all lines form one
    // path and one stroke, a translucent brush does not darken where they cross.
    for (std::size_t i = 0; i + 1 < ends.size(); i += 2) {
        cairo_move_to(cr_, ends[i].x, ends[i].y);
        cairo_line_to(cr_, ends[i + 1].x, ends[i + 1].y);
    }
    StrokePath(brush, width, style);
}

namespace {

struct PixelClip {
    int64_t left, top, right, bottom;  // right and bottom excluded
};

// The pixels of one hairline from corner (ax, ay) to (bx, by), major axis
// first: the pixels whose centres lie in the line's one-pixel band, a
// rectangle with flat ends: per major step the minor pixels within
// [v - h / 2, v + h / 2) about the line's minor coordinate v there (h the
// band's extent along the minor axis), those beyond the ends left out.
// `swap` says the major axis is y.
void WriteHairline(int64_t ax, int64_t ay, int64_t bx, int64_t by, bool swap, const PixelClip& clip,
                   uint32_t* pixels, std::ptrdiff_t stride, uint32_t word)
{
    // From here on the major coordinate rises from a to b, so dx is not negative and the slope
    // keeps the sign of dy.
    if (ax > bx) {
        std::swap(ax, bx);
        std::swap(ay, by);
    }
    const int64_t dx = bx - ax, dy = by - ay;
    // The caller passes the longer extent as the major one, so zero here means that the two ends
    // coincide: there is no direction and nothing to draw.
    if (dx == 0)
        return;
    const int64_t majorLow = swap ? clip.top : clip.left, majorHigh = swap ? clip.bottom : clip.right;
    const int64_t minorLow = swap ? clip.left : clip.top, minorHigh = swap ? clip.right : clip.bottom;
    // A slanted line's flat ends reach half a pixel past its end columns.
    const int64_t reach = dy == 0 ? 0 : 1;
    int64_t first = std::max(ax - reach, majorLow), end = std::min(bx + reach, majorHigh);
    if (first >= end || std::max(ay, by) + 1 < minorLow || std::min(ay, by) - 1 >= minorHigh)
        return;
    const double slope = double(dy) / double(dx);
    if (dy != 0) {  // only the steps where the line crosses the clip's minor range
        // The line is solved for the major coordinate one pixel outside each minor limit. For a
        // line from (0, 0) to (1000, 100) and minor pixels 20 to 30 that gives 19 / 0.1 = 190 and
        // 31 / 0.1 = 310, so about 120 steps are walked instead of 1000. A falling line gives the
        // two values in reverse order, hence the min and max.
        const double m0 = double(ax) + (double(minorLow - 1 - ay)) / slope;
        const double m1 = double(ax) + (double(minorHigh + 1 - ay)) / slope;
        first = std::max(first, int64_t(std::floor(std::min(m0, m1))) - 1);
        end = std::min(end, int64_t(std::ceil(std::max(m0, m1))) + 1);
    }
    // Half the band's extent along the minor axis is half its length over dx: for dx 4 and dy 3
    // the length is 5 and the value 5 / 4 / 2 = 0.625.
    const double half = dy == 0 ? 0.5 : std::hypot(double(dx), double(dy)) / double(dx) / 2;
    // Twice the centre's offset from the start, along the line: in [0, 2 L^2).
    const double length2 = 2 * (double(dx) * double(dx) + double(dy) * double(dy));
    // The cast cuts towards zero, which is already the ceiling of a negative number; a positive
    // fraction needs one more. So 2.3 gives 3 and -2.3 gives -2.
    const auto ceiling = [](double x) {  // without a library call a step
        const int64_t t = int64_t(x);
        return double(t) < x ? t + 1 : t;
    };
    for (int64_t major = first; major < end; ++major) {
        const double v = double(ay) + (double(major - ax) + 0.5) * slope;
        // A pixel's centre lies at minor + 0.5, which is why 0.5 is taken off both limits. A
        // horizontal line at 10 has v = 10 and half = 0.5, so it runs from ceiling(9) to
        // ceiling(10), excluded: row 9 alone.
        const int64_t from = std::max(ceiling(v - half - 0.5), minorLow);
        const int64_t to = std::min(ceiling(v + half - 0.5), minorHigh);
        // The flat ends can cut pixels only at the outermost steps, at most four of them; the
        // others skip the test along the line.
        const bool inside = major > ax && major + 1 < bx;
        for (int64_t minor = from; minor < to; ++minor) {
            if (!inside) {
                // Twice the dot product of the centre's offset and the line's direction, doubled
                // to do away with the halves. On a horizontal line of length 5 column 4 gives 9 *
                // 5 = 45, below the limit 50, and is kept.
                const double along = (2.0 * double(major - ax) + 1) * double(dx) + (2.0 * double(minor - ay) + 1) * double(dy);
                if (along < 0 || along >= length2)
                    continue;
            }
            // With swapped axes the major coordinate is the row, so it is the one multiplied by
            // the stride.
            pixels[swap ? major * stride + minor : minor * stride + major] = word;
        }
    }
}

// NaN fails the first comparison and infinity the second. The bound keeps later casts to int64_t
// and sums of coordinates far from overflow.
bool WholePixel(float v) { return v == std::floor(v) && std::fabs(v) < 1e9f; }

// Premultiplied source over destination, a channel at a time, rounded as
// pixman rounds: d * (255 - alpha) / 255 + s.
uint32_t Over(uint32_t s, uint32_t d)
{
    const uint32_t inverse = 255 - (s >> 24);
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        // Adding 0x80 and folding the high byte back in divides by 255 with rounding. For d = 200
        // and alpha 128 the product is 200 * 127 = 25400, which gives 25528, then 25528 + 99 =
        // 25627, and 100 after the shift; 25400 / 255 is 99.6.
        uint32_t t = ((d >> shift) & 0xFF) * inverse + 0x80;
        t = ((t >> 8) + t) >> 8;
        // A colour channel larger than its alpha could pass 255 here and spill into the next
        // channel, so the sum is capped.
        out |= std::min<uint32_t>(t + ((s >> shift) & 0xFF), 255) << shift;
    }
    return out;
}

uint32_t ColourByte(double v)  // as cairo turns a colour into pixels
{
    // The way through 16 bits is not the same as rounding v * 255: 0.998 becomes 65404 and then
    // 255, where direct rounding would give 254. Using the plain formula would make written pixels
    // differ from painted ones.
    return uint32_t(std::clamp(v, 0.0, 1.0) * 65535.0 + 0.5) >> 8;
}

} // namespace

// Tells whether pixels can be written as plain words into the target, and gives the clip and
// translation in target pixels. That takes the target itself rather than a layer's group, no
// device scale or offset, a 32-bit format, a transform that only moves by whole pixels, and a clip
// of one whole-pixel rectangle. The drawing must be open, and on false the contents of `out` mean
// nothing.
bool Canvas::WholePixelTarget(DirectPixels& out) const
{
    cairo_surface_t* surface = cairo_get_group_target(cr_);
    // These starting values fail the test below, so a call that left them untouched would rule out
    // direct writing.
    double scaleX = 0, scaleY = 0, offsetX = 1, offsetY = 1;
    cairo_surface_get_device_scale(surface, &scaleX, &scaleY);
    cairo_surface_get_device_offset(surface, &offsetX, &offsetY);
    const cairo_format_t format = cairo_image_surface_get_format(surface);
    if (surface != target_.Native() || scaleX != 1 || scaleY != 1 || offsetX != 0 || offsetY != 0 ||
        (format != CAIRO_FORMAT_ARGB32 && format != CAIRO_FORMAT_RGB24) || transform_.m11 != 1 ||
        transform_.m12 != 0 || transform_.m21 != 0 || transform_.m22 != 1 || !WholePixel(transform_.dx) ||
        !WholePixel(transform_.dy))
        return false;
    cairo_rectangle_list_t* rects = cairo_copy_clip_rectangle_list(cr_);
    bool one = rects->status == CAIRO_STATUS_SUCCESS && rects->num_rectangles == 1;
    if (one) {
        const cairo_rectangle_t& r = rects->rectangles[0];
        one = WholePixel(float(r.x)) && WholePixel(float(r.y)) && WholePixel(float(r.width)) &&
              WholePixel(float(r.height));
        out.tx = int64_t(transform_.dx);
        out.ty = int64_t(transform_.dy);
        // Cairo lists the clip in user space, so the translation is added to get pixels, and the
        // result is cut to the image. A clip from -5, 20 wide, under a translation of 2 becomes
        // columns 0 to 17, the last excluded.
        out.left = std::max<int64_t>(int64_t(r.x) + out.tx, 0);
        out.top = std::max<int64_t>(int64_t(r.y) + out.ty, 0);
        out.right = std::min<int64_t>(int64_t(r.x + r.width) + out.tx, cairo_image_surface_get_width(surface));
        out.bottom = std::min<int64_t>(int64_t(r.y + r.height) + out.ty, cairo_image_surface_get_height(surface));
    }
    // The list belongs to the caller even when its status is an error, so it is freed before
    // either way out.
    cairo_rectangle_list_destroy(rects);
    if (!one)
        return false;
    // Drawing that cairo still holds back must reach the memory first, or it could land on top of
    // the pixels written directly.
    cairo_surface_flush(surface);
    out.pixels = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(surface));
    // Counted in 32-bit words, to match the pixel pointer; cairo gives it in bytes.
    out.stride = cairo_image_surface_get_stride(surface) / 4;
    return out.pixels != nullptr;
}

// Tells cairo which pixels changed behind its back, so that it does not go on using older copies
// of them. The box may reach past the clip and is cut to it; an empty one is not reported. Pixel
// coordinates serve as they are, since WholePixelTarget lets no device offset through.
void Canvas::MarkWritten(const DirectPixels& d, int64_t left, int64_t top, int64_t right, int64_t bottom)
{
    left = std::max(left, d.left);
    top = std::max(top, d.top);
    right = std::min(right, d.right);
    bottom = std::min(bottom, d.bottom);
    if (left < right && top < bottom)
        cairo_surface_mark_dirty_rectangle(cairo_get_group_target(cr_), int(left), int(top), int(right - left),
                                           int(bottom - top));
}

void Canvas::DrawHairlines(std::span<const PointF> ends, const Brush& brush)
{
    if (!cr_ || ends.size() < 2)
        return;
    const Color c = brush.GetColor();
    DirectPixels d;
    // An opaque colour simply replaces what is there, so each pixel is one store without a read.
    // Translucent colours and other brushes need blending and go through cairo.
    bool direct = brush.GetKind() == Brush::Kind::Solid && c.a * brush.Opacity() >= 1.0f;
    for (std::size_t i = 0; direct && i < ends.size(); ++i)
        direct = WholePixel(ends[i].x) && WholePixel(ends[i].y);
    if (!direct || !WholePixelTarget(d)) {
        // Through cairo the lines are drawn one unit wide without antialiasing, and the caller's
        // mode is put back afterwards. The unit is a DIP, so a scaled target gets wider lines this
        // way.
        const AntialiasMode mode = antialias_;
        SetAntialiasMode(AntialiasMode::Aliased);
        DrawLines(ends, brush, 1.0f);
        SetAntialiasMode(mode);
        return;
    }
    if (d.left >= d.right || d.top >= d.bottom)
        return;
    const PixelClip clip{d.left, d.top, d.right, d.bottom};
    const uint32_t word = 0xFF000000u | ColourByte(c.r) << 16 | ColourByte(c.g) << 8 | ColourByte(c.b);
    // The box starts inside out, so that the first line sets all four sides.
    int64_t left = d.right, top = d.bottom, right = d.left, bottom = d.top;
    for (std::size_t i = 0; i + 1 < ends.size(); i += 2) {
        const int64_t ax = int64_t(ends[i].x) + d.tx, ay = int64_t(ends[i].y) + d.ty;
        const int64_t bx = int64_t(ends[i + 1].x) + d.tx, by = int64_t(ends[i + 1].y) + d.ty;
        // The axis with the larger extent becomes the major one. For steep lines x and y change
        // places in the call, and the `swap` argument tells WriteHairline so.
        if (std::abs(bx - ax) >= std::abs(by - ay))
            WriteHairline(ax, ay, bx, by, false, clip, d.pixels, d.stride, word);
        else
            WriteHairline(ay, ax, by, bx, true, clip, d.pixels, d.stride, word);
        // One pixel of margin is added because a slanted line's band reaches past its end points.
        // MarkWritten cuts the box to the clip.
        left = std::min({left, ax - 1, bx - 1});
        right = std::max({right, ax + 1, bx + 1});
        top = std::min({top, ay - 1, by - 1});
        bottom = std::max({bottom, ay + 1, by + 1});
    }
    MarkWritten(d, left, top, right, bottom);
}

namespace {

// A device point on the stroker's grid of 1/256 pixel, in those units.
struct FixedPoint {
    int64_t x, y;
};

// Rounded to the nearest unit, halves to even, as cairo's conversion does
// (without a library call; the values stay far below 2^51).
int64_t ToFixed(double v)
{
    // At this size a double has no bits for fractions, so the addition itself rounds to a whole
    // number and the subtraction gives that number back: 1.3 becomes 332.8 and then 333, while
    // exactly 2.5 units become 2. A compiler allowed to reorder floating-point sums would cancel
    // the two steps and lose the rounding.
    constexpr double magic = 6755399441055744.0;  // 1.5 * 2^52
    return int64_t((v * 256.0 + magic) - magic);
}

int64_t FloorDiv(int64_t a, int64_t b)
{
    // Integer division cuts towards zero, which is wrong for points left of or above the target:
    // -1 / 256 gives 0, while the pixel holding -1 is -1.
    const int64_t q = a / b;
    return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

// The pixels of unantialiased strokes: written straight into the image's
// rows, each marked with its stroke's number, so that the one-pixel gaps
// the scan conversion closes between a stroke's own spans are found after it.
class StrokePixels {
public:
    // The clip must not be empty. Marks start at 0 and the first Begin makes the stroke number 1,
    // so Begin has to come before Add.
    StrokePixels(uint32_t* pixels, std::ptrdiff_t stride, int64_t left, int64_t top, int64_t right, int64_t bottom)
        : pixels_(pixels), stride_(stride), left_(left), top_(top), right_(right), bottom_(bottom),
          width_(right - left + 1), marks_(std::size_t(width_) * std::size_t(bottom - top), 0)
    {
    }

    void Begin(uint32_t word)
    {
        word_ = word;
        ends_.clear();
        // A new number makes the marks of earlier strokes stale without touching them. When the 16
        // bits wrap round to 0, old marks could match again, so all are cleared and counting
        // restarts at 1.
        if (++number_ == 0) {
            std::fill(marks_.begin(), marks_.end(), 0);
            number_ = 1;
        }
    }

    // Columns `from` to `to` (excluded) of the row, cut to the clip as the
    // scan conversion cuts its edges: a span beside the clip is an empty one
    // at its edge, still closing a gap of one pixel there.
    void Add(int64_t row, int64_t from, int64_t to)
    {
        // The row must already lie inside the clip, as only the columns are cut here. With the
        // clip at 0 to 100, a span from 98 to 105 becomes 98 to 100, and one from 103 to 105
        // becomes empty at 100, where it marks the extra column.
        const int64_t a = std::clamp(from, left_, right_), b = std::clamp(to, left_, right_);
        if (a < b) {
            std::fill_n(Mark(row, a), b - a, number_);
            std::fill_n(pixels_ + row * stride_ + a, b - a, word_);
            box_.left = std::min(box_.left, a);
            box_.right = std::max(box_.right, b);
            box_.top = std::min(box_.top, row);
            box_.bottom = std::max(box_.bottom, row + 1);
        } else if (a == right_) {
            *Mark(row, right_) = number_;
        }
        // The column after a span may turn out to be a gap. A span that ends at the right edge has
        // no such column inside the clip, while one wholly to the left records the first column.
        if (b < right_)
            ends_.push_back({row, b});
    }

    // The stroke's gaps of one pixel between two of its spans in a row closed.
    void End()
    {
        for (const auto& [row, x] : ends_) {
            const uint16_t* mark = Mark(row, x);
            // Spans 3 to 5 and 6 to 8 leave column 5 unmarked and column 6 marked, so 5 is filled.
            // Looking only after the whole stroke makes the order of its spans irrelevant. The
            // filled pixel is not marked, so one closed gap does not lead to another. At the last
            // column, mark[1] reads the extra one.
            if (mark[0] != number_ && mark[1] == number_) {
                pixels_[row * stride_ + x] = word_;
                box_.left = std::min(box_.left, x);
                box_.right = std::max(box_.right, x + 1);
            }
        }
    }

    struct Box {
        int64_t left, top, right, bottom;
    };
    Box Written() const { return box_; }
    int64_t Top() const { return top_; }
    int64_t Bottom() const { return bottom_; }

private:
    // A row's marks run over the clip's columns and one right of it.
    uint16_t* Mark(int64_t row, int64_t x)
    {
        return marks_.data() + std::size_t(row - top_) * std::size_t(width_) + std::size_t(x - left_);
    }

    uint32_t* pixels_;
    std::ptrdiff_t stride_;
    int64_t left_, top_, right_, bottom_, width_;
    std::vector<uint16_t> marks_;
    uint16_t number_ = 0;
    uint32_t word_ = 0;
    std::vector<std::pair<int64_t, int64_t>> ends_;  // row, column after a span
    // Inside out at first, so the first span sets every side and a box without spans stays empty.
    // The initialiser reads the clip members, which must therefore be declared before it. Begin
    // does not reset the box: it covers all strokes.
    Box box_{right_, bottom_, left_, top_};
};

// The floor of a double far inside the range of int64_t.
int64_t Floor(double v)
{
    // The cast cuts towards zero, so a negative fraction comes out too high and is taken down by
    // one: -0.5 gives 0 and then -1.
    const auto t = int64_t(v);
    return double(t) > v ? t - 1 : t;
}

// The rows of the convex polygon, as the unantialiased scan conversion
// finds them: an edge meets the rows whose top plus 129/256 lies in its
// rows (its low end excluded), at the column it has 127/256 below their
// top, rounded down on the grid; a span takes the pixels from the rounded
// crossing of its left edge to that of its right, a crossing rounded to the
// nearest pixel edge, halves down.
void ConvexSpans(const FixedPoint* v, int n, StrokePixels& out)
{
    int64_t yMin = v[0].y, yMax = v[0].y;
    for (int i = 1; i < n; ++i) {
        yMin = std::min(yMin, v[i].y);
        yMax = std::max(yMax, v[i].y);
    }
    // Rows with yMin < row * 256 + 129 <= yMax.
    const int64_t first = std::max(out.Top(), FloorDiv(yMin + 127, 256));
    // Both limits come from the condition above: the first row past it is floor((y - 129) / 256) +
    // 1, which equals floor((y + 127) / 256). A polygon from y = 256 to 512 gives 1 and 2, so row
    // 1 alone.
    const int64_t last = std::min(out.Bottom(), FloorDiv(yMax + 127, 256));
    for (int64_t row = first; row < last; ++row) {
        const int64_t sample = row * 256 + 127, edge = row * 256 + 129;
        // These start values make the span empty when no edge meets the row.
        int64_t xl = std::numeric_limits<int64_t>::max(), xr = std::numeric_limits<int64_t>::min();
        for (int i = 0; i < n; ++i) {
            FixedPoint a = v[i], b = v[i + 1 < n ? i + 1 : 0];
            if (a.y == b.y)
                continue;
            // Each edge is made to run downwards, so the divisor below is positive.
            if (a.y > b.y)
                std::swap(a, b);
            // One end of the edge counts and the other does not, so where a side runs on through a
            // corner, only one of its two edges takes the row.
            if (edge <= a.y || edge > b.y)
                continue;
            // The quotient of integers far below 2^53: the double's floor is
            // the exact one.
            const int64_t x = a.x + Floor(double((sample - a.y) * (b.x - a.x)) / double(b.y - a.y));
            xl = std::min(xl, x);
            xr = std::max(xr, x);
        }
        if (!(xl < xr))
            continue;
        // A crossing exactly halfway, at 128, goes down to 0, while 129 goes up to 1. Crossings at
        // 128 and 641 thus give 0 and 3: pixels 0, 1 and 2.
        const int64_t from = FloorDiv(xl + 127, 256), to = FloorDiv(xr + 127, 256);
        if (from < to)
            out.Add(row, from, to);
    }
}

// The colour over what is there by `a` of 255, as cairo's spans of
// partial coverage give it for an opaque colour.
uint32_t Lerp(uint32_t src, uint32_t a, uint32_t dst)
{
    const auto mul = [](uint32_t x, uint32_t b) {
        // Two channels are multiplied at once, 16 bits apart. Each product is at most 65025, and
        // with the added 127 and the fold it stays below 65536, so nothing spills into the
        // neighbour. For 200 by 128 it gives 25727, then 25827, and 100 after the shift.
        const uint32_t t = (x & 0xFF00FFu) * b + 0x7F007Fu;
        return ((t + ((t >> 8) & 0xFF00FFu)) >> 8) & 0xFF00FFu;
    };
    const auto add = [](uint32_t x, uint32_t y) {
        uint32_t t = x + y;
        // A sum above 255 sets the bit just over its channel. 0x100 less that bit is 0xFF, and the
        // or then fills the channel, so 250 + 10 gives 255. Without a carry the term is 0x100,
        // which the mask removes.
        t |= 0x1000100u - ((t >> 8) & 0xFF00FFu);
        return t & 0xFF00FFu;
    };
    // The two weights add up to 255. `a` must not exceed 255; full coverage is written by the
    // caller without coming here.
    const uint32_t na = ~a & 0xFFu;
    return add(mul(src, a), mul(dst, na)) | add(mul(src >> 8, a), mul(dst >> 8, na)) << 8;
}

}  // namespace

// Fills a rectangle that is whole on at least one axis by working out the coverage of each pixel
// itself. It returns false before anything is written when brush, operator, size, target or
// position does not suit, and FillRectangle then takes the path through cairo.
bool Canvas::WriteEdgeAlignedRectangle(const RectF& r, const Brush& brush)
{
    // The width plays no part for a fill; 1 passes that half of the test and leaves the check for
    // an opaque solid brush.
    if (!WritesAliased(brush, 1) || cairo_get_operator(cr_) != CAIRO_OPERATOR_OVER)
        return false;
    const float w = r.Width(), h = r.Height();
    const float limit = 1e6f;
    // Written as one negated condition, so that NaN in any side also ends here. Empty and reversed
    // rectangles are left to cairo, and the limit keeps the fixed-point numbers small.
    if (!(w > 0 && h > 0 && std::fabs(r.left) < limit && std::fabs(r.top) < limit && w < limit && h < limit))
        return false;
    DirectPixels d;
    if (!WholePixelTarget(d))
        return false;
    // As the path goes to the rasteriser: the corner, then the sides added.
    const int64_t x0 = ToFixed(double(r.left) + double(d.tx)), x1 = x0 + ToFixed(w);
    const int64_t y0 = ToFixed(double(r.top) + double(d.ty)), y1 = y0 + ToFixed(h);
    // With one axis whole, a pixel's coverage is its share along the other axis alone. A rectangle
    // with fractions on both would need products at its corners and goes to cairo.
    const bool rowsWhole = y0 % 256 == 0 && y1 % 256 == 0, columnsWhole = x0 % 256 == 0 && x1 % 256 == 0;
    if (!rowsWhole && !columnsWhole)
        return false;
    const Color c = brush.GetColor();
    const uint32_t word = 0xFF000000u | ColourByte(c.r) << 16 | ColourByte(c.g) << 8 | ColourByte(c.b);
    // The covered part of pixel p along an axis, in 1/256.
    const auto share = [](int64_t from, int64_t to, int64_t p) {
        // For sides at 320 and 832, that is 1.25 and 3.25, pixel 1 gets 512 - 320 = 192, pixel 2
        // gets 256 and pixel 3 gets 832 - 768 = 64.
        return std::min(to, (p + 1) * 256) - std::max(from, p * 256);
    };
    // Rounded outwards, so that partly covered pixels are included, then cut to the clip: 320 and
    // 832 give columns 1 to 4, the last excluded.
    const int64_t left = std::max(d.left, FloorDiv(x0, 256)), right = std::min(d.right, FloorDiv(x1 + 255, 256));
    const int64_t top = std::max(d.top, FloorDiv(y0, 256)), bottom = std::min(d.bottom, FloorDiv(y1 + 255, 256));
    for (int64_t y = top; y < bottom; ++y) {
        uint32_t* row = d.pixels + y * d.stride;
        if (y + 16 < bottom)  // a column reads a line of memory a row: asked for ahead
            __builtin_prefetch(row + 16 * d.stride + left, 1);
        const int64_t rowShare = rowsWhole ? 256 : share(y0, y1, y);
        for (int64_t x = left; x < right; ++x) {
            // When the columns are whole the row's share holds for every pixel in it; otherwise
            // the rows are whole and the column's share counts. A full 256 is stored outright.
            const int64_t a = columnsWhole ? rowShare : share(x0, x1, x);
            if (a >= 256)
                row[x] = word;
            else if (a > 0)
                row[x] = Lerp(word, uint32_t(a), row[x]);
        }
    }
    MarkWritten(d, left, top, right, bottom);
    return true;
}

// The common condition for writing without blending: a solid colour whose alpha times opacity is
// full, and a width above 0 and below 10000. NaN fails it.
bool Canvas::WritesAliased(const Brush& brush, float width)
{
    return brush.GetKind() == Brush::Kind::Solid && brush.GetColor().a * brush.Opacity() >= 1.0f && width > 0 &&
           width < 1e4f;
}

// Draws the strokes in order, without antialiasing, straight into the image. Each figure is a
// range of indices into `points`, the end excluded. The answer is false only before the first
// pixel is written, so the caller can then draw the same strokes another way. An empty clip counts
// as done.
bool Canvas::WriteAliasedStrokes(std::span<const PointF> points, std::span<const AliasedStroke> strokes)
{
    if (!cr_)
        return false;
    for (const AliasedStroke& stroke : strokes)
        if (!stroke.brush || !WritesAliased(*stroke.brush, stroke.width))
            return false;
    cairo_surface_t* surface = cairo_get_group_target(cr_);
    double scaleX = 0, scaleY = 0, offsetX = 0, offsetY = 0;
    cairo_surface_get_device_scale(surface, &scaleX, &scaleY);
    cairo_surface_get_device_offset(surface, &offsetX, &offsetY);
    const cairo_format_t format = cairo_image_surface_get_format(surface);
    // Wider than WholePixelTarget: the scale may differ from 1 if it is the same on both axes, the
    // device offset may be any whole number, as in the strips CanvasBands makes, and the
    // translation may have fractions. A layer's group is another surface and is refused.
    if (surface != target_.Native() || !(scaleX > 0) || scaleX != scaleY || offsetX != std::floor(offsetX) ||
        offsetY != std::floor(offsetY) || (format != CAIRO_FORMAT_ARGB32 && format != CAIRO_FORMAT_RGB24) ||
        transform_.m11 != 1 || transform_.m12 != 0 || transform_.m21 != 0 || transform_.m22 != 1)
        return false;
    const double scale = scaleX;
    // The clip in the image's pixels: one rectangle on whole pixels.
    int64_t left = 0, top = 0, right = 0, bottom = 0;
    cairo_rectangle_list_t* rects = cairo_copy_clip_rectangle_list(cr_);
    bool one = rects->status == CAIRO_STATUS_SUCCESS && rects->num_rectangles == 1;
    if (one) {
        const cairo_rectangle_t& r = rects->rectangles[0];
        // From user space to image pixels: translate, scale, then add the device offset. In a
        // strip that starts at row 100, a clip top of 80 DIP at scale 1.5 lands on 120 - 100 = 20.
        const double l = (r.x + transform_.dx) * scale + offsetX, t = (r.y + transform_.dy) * scale + offsetY;
        const double rr = l + r.width * scale, b = t + r.height * scale;
        // Scaling can leave an edge a rounding error away from its whole number, so a millionth is
        // allowed. The edges are then rounded, since a bare cast would turn 19.9999999 into 19.
        const auto whole = [](double v) { return std::fabs(v - std::nearbyint(v)) < 1e-6 && std::fabs(v) < 1e9; };
        one = whole(l) && whole(t) && whole(rr) && whole(b);
        left = std::max<int64_t>(int64_t(std::nearbyint(l)), 0);
        top = std::max<int64_t>(int64_t(std::nearbyint(t)), 0);
        right = std::min<int64_t>(int64_t(std::nearbyint(rr)), cairo_image_surface_get_width(surface));
        bottom = std::min<int64_t>(int64_t(std::nearbyint(b)), cairo_image_surface_get_height(surface));
    }
    cairo_rectangle_list_destroy(rects);
    if (!one)
        return false;
    const auto device = [&](PointF p) {
        return FixedPoint{ToFixed((double(p.x) + transform_.dx) * scale + offsetX),
                          ToFixed((double(p.y) + transform_.dy) * scale + offsetY)};
    };
    // Lines along the axes alone, with mitred joints, are boxes to the
    // stroker: filled as they are, without closing gaps. Far beyond the
    // target a line is left to the stroker.
    const float limit = 1e6f;
    std::vector<char> boxes(strokes.size(), 0);
    for (std::size_t k = 0; k < strokes.size(); ++k) {
        boxes[k] = !strokes[k].bevelled;
        for (const auto& [begin, end] : strokes[k].figures) {
            // Ranges past the points or with fewer than two of them are skipped, here and again in
            // the drawing loop; the two conditions must stay the same.
            if (end > points.size() || end < begin + 2)
                continue;
            // Mitred joints are not built here, so a figure that needs one sends the whole call
            // back. It also means that a stroke treated as boxes has figures of exactly two
            // points, on which the box branch below relies.
            if (end - begin > 2 && !strokes[k].bevelled)
                return false;
            for (std::size_t i = begin; i < end; ++i)
                if (!(std::fabs(points[i].x) < limit && std::fabs(points[i].y) < limit))
                    return false;
            for (std::size_t i = begin + 1; boxes[k] && i < end; ++i) {
                const FixedPoint a = device(points[i - 1]), b = device(points[i]);
                // Compared after rounding to the grid, so a line that leans by less than a grid
                // unit can still pass as straight. One slanted line is enough to send the whole
                // stroke through ConvexSpans.
                boxes[k] = a.x == b.x || a.y == b.y;
            }
        }
    }
    if (left >= right || top >= bottom)
        return true;
    cairo_surface_flush(surface);
    auto* pixels = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(surface));
    if (!pixels)
        return false;
    const std::ptrdiff_t stride = cairo_image_surface_get_stride(surface) / 4;
    StrokePixels out(pixels, stride, left, top, right, bottom);
    for (std::size_t k = 0; k < strokes.size(); ++k) {
        const AliasedStroke& stroke = strokes[k];
        const Color c = stroke.brush->GetColor();
        out.Begin(0xFF000000u | ColourByte(c.r) << 16 | ColourByte(c.g) << 8 | ColourByte(c.b));
        const double half = double(stroke.width) * scale / 2;
        const int64_t halfFixed = ToFixed(half);
        for (const auto& [begin, end] : stroke.figures) {
            if (end > points.size() || end < begin + 2)
                continue;
            // Beside the rows the figure draws nothing.
            float y0 = points[begin].y, y1 = y0;
            for (std::size_t i = begin + 1; i < end; ++i) {
                y0 = std::min(y0, points[i].y);
                y1 = std::max(y1, points[i].y);
            }
            // The figure's rows with half the width and a pixel of margin on either side. The test
            // only saves work, since rows are cut to the clip later.
            const double d0 = (double(y0) + transform_.dy) * scale + offsetY - half - 1;
            const double d1 = (double(y1) + transform_.dy) * scale + offsetY + half + 1;
            if (d1 < double(top) || d0 > double(bottom))
                continue;
            if (boxes[k]) {
                const FixedPoint a = device(points[begin]), b = device(points[begin + 1]);
                // The line is widened across its direction only, so its ends stay flat. A line of
                // width 1 at y = 10 spans 2432 to 2688 on the grid, and the rounding below gives 9
                // and 10: row 9 alone. A line without length counts as horizontal and comes out
                // with no columns.
                const int64_t x0 = a.y == b.y ? std::min(a.x, b.x) : a.x - halfFixed;
                const int64_t x1 = a.y == b.y ? std::max(a.x, b.x) : a.x + halfFixed;
                const int64_t yt = a.y == b.y ? a.y - halfFixed : std::min(a.y, b.y);
                const int64_t yb = a.y == b.y ? a.y + halfFixed : std::max(a.y, b.y);
                const int64_t from = FloorDiv(x0 + 127, 256), to = FloorDiv(x1 + 127, 256);
                const int64_t last = std::min(bottom, FloorDiv(yb + 127, 256));
                // The rows are cut here because Add cuts only the columns.
                for (int64_t row = std::max(top, FloorDiv(yt + 127, 256)); from < to && row < last; ++row)
                    out.Add(row, from, to);
                continue;
            }
            FixedPoint a = device(points[begin]);
            // Whether a line was drawn before, and its offset to its left.
            bool joined = false;
            FixedPoint offset{};
            for (std::size_t i = begin + 1; i < end; ++i) {
                const FixedPoint b = device(points[i]);
                const int64_t dx = b.x - a.x, dy = b.y - a.y;
                if (dx == 0 && dy == 0)
                    continue;  // no direction: neither a line nor a joint
                const double length = std::sqrt(double(dx) * double(dx) + double(dy) * double(dy));
                // The unit direction turned by a right angle and stretched to half the width. A
                // line going (768, 1024) has length 1280; with a half width of 2.5 pixels the
                // offset is (-2, 1.5) pixels, or (-512, 384) on the grid.
                const FixedPoint n{ToFixed(-double(dy) / length * half), ToFixed(double(dx) / length * half)};
                const FixedPoint band[4] = {{a.x + n.x, a.y + n.y}, {b.x + n.x, b.y + n.y}, {b.x - n.x, b.y - n.y},
                                            {a.x - n.x, a.y - n.y}};
                ConvexSpans(band, 4, out);
                if (joined) {
                    // The bevel on the outer side of the turn: the side away
                    // from the one the new line turns to.
                    const int64_t cross = offset.x * n.y - offset.y * n.x;
                    // Positive means a turn towards the side the offsets point to, so the bevel
                    // takes the opposite side. Going right and then down, the offsets are (0, h)
                    // and (-h, 0), the product is h * h, and with sign -1 the triangle reaches up
                    // and to the right, the outside of that corner.
                    const int64_t sign = cross > 0 ? -1 : 1;
                    // Zero means straight on or straight back, where the triangle would have no
                    // area.
                    if (cross != 0) {
                        const FixedPoint bevel[3] = {a, {a.x + sign * offset.x, a.y + sign * offset.y},
                                                     {a.x + sign * n.x, a.y + sign * n.y}};
                        ConvexSpans(bevel, 3, out);
                    }
                }
                joined = end - begin > 2;
                // The next joint needs this line's offset and its end point. Points skipped above
                // change neither, so a doubled point does not break the joint.
                offset = n;
                a = b;
            }
        }
        if (!boxes[k])
            out.End();
    }
    const StrokePixels::Box w = out.Written();
    if (w.left < w.right && w.top < w.bottom)  // in the surface's device space, before its offset
        cairo_surface_mark_dirty_rectangle(surface, int(w.left - int64_t(offsetX)), int(w.top - int64_t(offsetY)),
                                           int(w.right - w.left), int(w.bottom - w.top));
    return true;
}

void Canvas::FillPolygon(std::span<const PointF> points, const Brush& brush, FillMode mode)
{
    if (!cr_ || points.size() < 3)
        return;
    cairo_new_path(cr_);
    cairo_move_to(cr_, points[0].x, points[0].y);
    for (std::size_t i = 1; i < points.size(); ++i)
        cairo_line_to(cr_, points[i].x, points[i].y);
    cairo_close_path(cr_);
    FillPath(brush, mode);
}

void Canvas::DrawBitmap(const Bitmap& bitmap, const RectF& dest, float opacity, Interpolation interpolation,
                        std::optional<RectF> source)
{
    if (!cr_ || !bitmap)
        return;
    const SizeF size = bitmap.Size();
    const RectF src = source.value_or(RectF{0, 0, size.width, size.height});
    // A zero source size would divide by zero below, and a zero destination would give cairo a
    // matrix without inverse, an error that sticks to the context. A negative destination size
    // passes and mirrors the bitmap.
    if (src.Width() <= 0 || src.Height() <= 0 || dest.Width() == 0 || dest.Height() == 0)
        return;
    // A small bitmap (a symbol) at its own size on whole pixels: composed
    // straight into the target, without the state, clip and pattern of a
    // cairo paint, which cost more than its pixels; pixman's vector loops
    // compose large ones faster.
    const SizeU pixels = bitmap.PixelSize();
    DirectPixels d;
    // Source and target must be different surfaces, as the rows would otherwise be read while they
    // are being overwritten. No filtering is involved, because each bitmap pixel lands on exactly
    // one target pixel.
    if (opacity >= 1 && std::size_t(pixels.width) * pixels.height <= 128 * 128 && bitmap.DeviceScale() == 1 && src.left == 0 && src.top == 0 && src.Width() == pixels.width &&
        src.Height() == pixels.height && dest.Width() == pixels.width && dest.Height() == pixels.height &&
        WholePixel(dest.left) && WholePixel(dest.top) && &bitmap != &target_ && bitmap.Native() != target_.Native() &&
        WholePixelTarget(d)) {
        cairo_surface_t* from = bitmap.Native();
        // The source is read straight from memory too, so its pending drawing must be finished
        // first.
        cairo_surface_flush(from);
        const auto* rows = cairo_image_surface_get_data(from);
        const std::ptrdiff_t fromStride = cairo_image_surface_get_stride(from);
        const bool opaque = bitmap.Mode() == AlphaMode::Ignore;
        const int64_t x0 = int64_t(dest.left) + d.tx, y0 = int64_t(dest.top) + d.ty;
        const int64_t left = std::max(x0, d.left), right = std::min(x0 + int64_t(pixels.width), d.right);
        const int64_t top = std::max(y0, d.top), bottom = std::min(y0 + int64_t(pixels.height), d.bottom);
        if (!rows)
            return;
        for (int64_t y = top; y < bottom; ++y) {
            // Skips the rows and columns cut off by the clip: a bitmap placed at x = -3 starts
            // with its fourth pixel. The row step is in bytes, the column step in pixels.
            const auto* s = reinterpret_cast<const uint32_t*>(rows + (y - y0) * fromStride) + (left - x0);
            uint32_t* t = d.pixels + y * d.stride + left;
            for (int64_t x = left; x < right; ++x, ++s, ++t) {
                // The alpha byte of an Ignore bitmap can hold anything, so it is set to 255. Alpha
                // is the top byte, so a word from 0xFF000000 up is opaque and copied, a zero word
                // changes nothing, and only the rest need Over.
                const uint32_t v = opaque ? *s | 0xFF000000u : *s;
                if (v >= 0xFF000000u)
                    *t = v;
                else if (v != 0)
                    *t = Over(v, *t);
            }
        }
        MarkWritten(d, left, top, right, bottom);
        return;
    }
    cairo_save(cr_);
    cairo_new_path(cr_);
    cairo_rectangle(cr_, dest.left, dest.top, dest.Width(), dest.Height());
    cairo_clip(cr_);
    // User space is changed so that the source rectangle fills the destination: 100 wide into 50
    // scales by 0.5, and the surface is shifted so that the source's corner lies at the origin.
    // The clip was set before, in the caller's coordinates.
    cairo_translate(cr_, dest.left, dest.top);
    cairo_scale(cr_, dest.Width() / src.Width(), dest.Height() / src.Height());
    cairo_set_source_surface(cr_, bitmap.Native(), -src.left, -src.top);
    cairo_pattern_t* p = cairo_get_source(cr_);
    cairo_pattern_set_filter(p, CairoFilter(interpolation));
    // Without this, filtering at the border would mix in the transparent surroundings and leave a
    // faint edge.
    cairo_pattern_set_extend(p, CAIRO_EXTEND_PAD);
    cairo_paint_with_alpha(cr_, opacity);
    cairo_restore(cr_);
    ApplyState();
}

void Canvas::DrawBitmap(const Bitmap& bitmap, PointF topLeft, float opacity)
{
    const SizeF size = bitmap.Size();
    DrawBitmap(bitmap, {topLeft.x, topLeft.y, topLeft.x + size.width, topLeft.y + size.height}, opacity);
}

void Canvas::FillOpacityMask(const Bitmap& mask, const Brush& brush, const RectF& dest, std::optional<RectF> source)
{
    if (!cr_ || !mask)
        return;
    const SizeF size = mask.Size();
    const RectF src = source.value_or(RectF{0, 0, size.width, size.height});
    if (src.Width() <= 0 || src.Height() <= 0 || dest.Width() == 0 || dest.Height() == 0)
        return;
    cairo_save(cr_);
    const float opacity = SetSource(cr_, brush);  // locked to the current user space
    if (opacity >= 0) {
        cairo_new_path(cr_);
        cairo_rectangle(cr_, dest.left, dest.top, dest.Width(), dest.Height());
        cairo_clip(cr_);
        // cairo_mask_surface takes no opacity of its own, so the masked brush is gathered in a
        // group and painted with it afterwards.
        if (opacity < 1)
            cairo_push_group(cr_);
        cairo_translate(cr_, dest.left, dest.top);
        cairo_scale(cr_, dest.Width() / src.Width(), dest.Height() / src.Height());
        // Only the mask's alpha counts; its colours are ignored.
        cairo_mask_surface(cr_, mask.Native(), -src.left, -src.top);
        if (opacity < 1) {
            cairo_pop_group_to_source(cr_);
            cairo_paint_with_alpha(cr_, opacity);
        }
    }
    cairo_restore(cr_);
    ApplyState();
}

void Canvas::DrawText(std::wstring_view text, const TextFormat& format, const RectF& box, const Brush& brush,
                      TextOptions options)
{
    DrawText(std::string_view(ToUtf8(text)), format, box, brush, options);
}

void Canvas::DrawText(std::string_view utf8, const TextFormat& format, const RectF& box, const Brush& brush,
                      TextOptions options)
{
    if (!cr_ || !format || !brush)
        return;
    const TextLayout* found = CachedLayout(utf8, format, box.Width(), box.Height());
    if (!found)
        return;
    const TextLayout& layout = *found;
    // The clip follows the canvas transform, as the text does, and is popped right away so that
    // the stack is as it was.
    if (options == TextOptions::Clip) {
        PushAxisAlignedClip(box);
        DrawTextLayout({box.left, box.top}, layout, brush);
        PopAxisAlignedClip();
    } else {
        DrawTextLayout({box.left, box.top}, layout, brush);
    }
}

void Canvas::DrawTextLayout(PointF origin, const TextLayout& layout, const Brush& brush)
{
    if (!cr_ || !layout)
        return;
    const PointF offset = layout.NativeOffset();
    PangoLayout* native = layout.NativeLayout();
    const float opacity = SetSource(cr_, brush);
    // Left before the group is pushed, so pushes and pops stay paired.
    if (opacity < 0)
        return;
    // Overlapping glyphs merge at full strength inside the group, and the opacity is then applied
    // to the text as a whole.
    if (opacity < 1)
        cairo_push_group(cr_);
    cairo_new_path(cr_);
    cairo_move_to(cr_, origin.x + offset.x, origin.y + offset.y);
    layout.UpdateFor(cr_);
    pango_cairo_show_layout(cr_, native);
    if (opacity < 1) {
        cairo_pop_group_to_source(cr_);
        cairo_paint_with_alpha(cr_, opacity);
    }
    // Takes away the current point set for the text, so that the next shape does not start from
    // it.
    cairo_new_path(cr_);
}

// Gives each strip of rows a canvas on the target's own memory, so that threads draw side by side
// without sharing a row. If the target does not allow it, or there are too few rows, no bands are
// made and Bounds gives the whole clip. Strips are written between the flush here and the dirty
// mark in the destructor, and the canvas must outlive this object.
CanvasBands::CanvasBands(Canvas& canvas, std::size_t count, std::span<const float> rowWeights) : canvas_(canvas)
{
    const Matrix3x2 transform = canvas.GetTransform();
    canvas.SetTransform({});
    clip_ = canvas.ClipBounds();
    canvas.SetTransform(transform);
    cairo_t* cr = canvas.Native();
    cairo_surface_t* surface = canvas.TargetBitmap().Native();
    // While a layer is open, drawing goes to its group and not to the target's memory, so strips
    // of the target would bypass the layer.
    if (!cr || count < 2 || cairo_get_group_target(cr) != surface)
        return;
    const cairo_format_t format = cairo_image_surface_get_format(surface);
    double scaleX = 0, scaleY = 0, offsetX = 1, offsetY = 1;
    cairo_surface_get_device_scale(surface, &scaleX, &scaleY);
    cairo_surface_get_device_offset(surface, &offsetX, &offsetY);
    if ((format != CAIRO_FORMAT_ARGB32 && format != CAIRO_FORMAT_RGB24) || offsetX != 0 || offsetY != 0 ||
        !(scaleY > 0))
        return;
    const int width = cairo_image_surface_get_width(surface), height = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    // The clip's rows in device pixels, cut into bands of whole rows.
    const int top = std::clamp(int(std::floor(clip_.top * scaleY)), 0, height);
    const int bottom = std::clamp(int(std::ceil(clip_.bottom * scaleY)), top, height);
    // A band gets eight rows or more on average: 50 rows asked for in 8 bands make 6. Fewer than
    // 16 rows leave one band, which is not worth splitting.
    count = std::min<std::size_t>(count, std::size_t(std::max((bottom - top) / 8, 1)));
    if (count < 2)
        return;
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    if (!data)
        return;
    // Where each band starts: evenly, or by the rows' weights.
    std::vector<int> starts(count + 1, bottom);
    // The weights are indexed by the target's rows, not the clip's, and are ignored if there is
    // not exactly one for each. Negative ones count as zero.
    const bool weighed = rowWeights.size() == std::size_t(height);
    double total = 0;
    for (int y = top; weighed && y < bottom; ++y)
        total += std::max(rowWeights[std::size_t(y)], 0.0f);
    if (weighed && total > 0) {
        double sum = 0;
        std::size_t band = 0;
        starts[0] = top;
        for (int y = top; y < bottom && band + 1 < count; ++y) {
            sum += std::max(rowWeights[std::size_t(y)], 0.0f);
            // A band ends with the row in which the running sum reaches its share. With 16 rows,
            // the first weighing 3 and the others 1, half of 18 is reached in row 6, so two bands
            // get 7 and 9 rows. One heavy row can pass several shares; the bands between are then
            // empty and skipped below.
            while (band + 1 < count && sum >= total * double(band + 1) / double(count))
                starts[++band] = y + 1;
        }
    } else {
        for (std::size_t i = 0; i < count; ++i)
            starts[i] = top + int((bottom - top) * i / count);
    }
    bands_.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const int from = starts[i], to = starts[i + 1];
        if (from >= to)
            continue;
        // This surface copies nothing: it is a window onto the target's rows, with the same
        // stride.
        Bitmap rows = Bitmap::Adopt(
            cairo_image_surface_create_for_data(data + std::ptrdiff_t(from) * stride, format, width, to - from, stride));
        // All or none: with one strip missing, its rows would stay undrawn.
        if (!rows) {
            bands_.clear();
            return;
        }
        cairo_surface_set_device_scale(rows.Native(), scaleX, scaleY);
        // Moves the strip up by its first row, so that drawing code can use the whole target's
        // coordinates: device row 120 falls on row 20 of a strip that starts at 100.
        cairo_surface_set_device_offset(rows.Native(), 0, -from);
        Entry& band = bands_.emplace_back(Entry{Canvas(std::move(rows)), {}});
        // The strip's rows back in DIP, cut to the clip, for callers that want to leave out what
        // lies elsewhere.
        band.bounds = {clip_.left, std::max(clip_.top, float(from / scaleY)), clip_.right,
                       std::min(clip_.bottom, float(to / scaleY))};
        // The order matters: BeginDraw resets the state, the clip is in untransformed coordinates
        // and so goes before the transform, and the caller's transform and antialiasing come last.
        band.canvas.BeginDraw();
        band.canvas.PushAxisAlignedClip(clip_, AntialiasMode::Aliased);
        band.canvas.SetTransform(transform);
        band.canvas.SetAntialiasMode(canvas.GetAntialiasMode());
    }
}

CanvasBands::~CanvasBands()
{
    if (bands_.empty())
        return;
    // Ending a drawing pops the strip's clip and flushes its surface, so all threads must be done
    // with the bands by now. The target is marked dirty as a whole afterwards, since it knows
    // nothing of these writes.
    for (Entry& band : bands_)
        band.canvas.EndDraw();
    bands_.clear();
    cairo_surface_mark_dirty(canvas_.TargetBitmap().Native());
}

RectF CanvasBands::Bounds(std::size_t i) const
{
    return bands_.empty() ? clip_ : bands_[i].bounds;
}

RectF Canvas::ClipBounds() const
{
    // Without an open drawing there is no clip and the answer is the whole target in DIP.
    // Otherwise it is the clip's bounding box in the user space of the current transform.
    if (!cr_)
        return {0, 0, Size().width, Size().height};
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    cairo_clip_extents(cr_, &x1, &y1, &x2, &y2);
    return {float(x1), float(y1), float(x2), float(y2)};
}

void Canvas::PushAxisAlignedClip(const RectF& rect, AntialiasMode mode)
{
    if (!cr_)
        return;
    // The transformed rectangle's bounding box, in device space.
    const PointF corners[4] = {transform_.TransformPoint({rect.left, rect.top}),
                               transform_.TransformPoint({rect.right, rect.top}),
                               transform_.TransformPoint({rect.right, rect.bottom}),
                               transform_.TransformPoint({rect.left, rect.bottom})};
    float l = corners[0].x, r = corners[0].x, t = corners[0].y, b = corners[0].y;
    for (const PointF& c : corners) {
        l = std::min(l, c.x);
        r = std::max(r, c.x);
        t = std::min(t, c.y);
        b = std::max(b, c.y);
    }
    // The saved state is what PopEntry restores to take this clip off again, so this save and the
    // entry pushed below belong together.
    cairo_save(cr_);
    // The corners have been transformed already; under the old matrix they would be transformed
    // twice. A 10 by 10 square turned by 45 degrees clips to its box of about 14.1 by 14.1.
    cairo_identity_matrix(cr_);
    cairo_set_antialias(cr_, mode == AntialiasMode::Aliased ? CAIRO_ANTIALIAS_NONE : CAIRO_ANTIALIAS_DEFAULT);
    cairo_new_path(cr_);
    cairo_rectangle(cr_, l, t, r - l, b - t);
    cairo_clip(cr_);
    stack_.push_back({});
    ApplyState();
}

void Canvas::PushLayer(const PathGeometry& mask, float opacity, const Matrix3x2& maskTransform)
{
    if (!cr_)
        return;
    StackEntry e;
    e.layer = true;
    e.mask = mask;
    // The canvas transform of this moment is combined in, so a later SetTransform inside the layer
    // does not move the mask.
    e.maskTransform = maskTransform * transform_;
    e.opacity = opacity;
    // Drawing now goes to a transparent group until PopEntry. The group target is then not
    // target_, so the direct pixel routes decline and everything passes through cairo.
    cairo_push_group(cr_);
    stack_.push_back(std::move(e));
    ApplyState();
}

void Canvas::PopEntry()
{
    // The stack must not be empty here; the callers check that. The entry's kind decides whether a
    // saved state or a group has to be closed.
    StackEntry e = std::move(stack_.back());
    stack_.pop_back();
    if (!e.layer) {
        cairo_restore(cr_);
        ApplyState();
        return;
    }
    // Set as source under the transform of the push, so that it lands where drawn.
    cairo_pop_group_to_source(cr_);
    cairo_save(cr_);
    // An empty mask means no mask, so the whole layer is painted. The save above lets the restore
    // below take the mask's clip off again.
    if (!e.mask.IsEmpty()) {
        SetCairoMatrix(cr_, e.maskTransform);
        cairo_new_path(cr_);
        e.mask.AppendTo(cr_, true);
        cairo_set_fill_rule(cr_, e.mask.GetFillMode() == FillMode::Winding ? CAIRO_FILL_RULE_WINDING
                                                                         : CAIRO_FILL_RULE_EVEN_ODD);
        cairo_clip(cr_);
    }
    cairo_paint_with_alpha(cr_, e.opacity);
    cairo_restore(cr_);
    // Transform and antialiasing are not kept on the stack, so what was set inside the layer stays
    // in force after it.
    ApplyState();
}

void Canvas::PopAxisAlignedClip()
{
    // Pops only if the newest entry is a clip. A call that does not match, say with a layer still
    // open above the clip, is ignored and leaves the stack as it is.
    if (cr_ && !stack_.empty() && !stack_.back().layer)
        PopEntry();
}

void Canvas::PopLayer()
{
    // The counterpart for layers: the group is composed only when the layer is the newest entry,
    // so clips pushed inside it must be popped first.
    if (cr_ && !stack_.empty() && stack_.back().layer)
        PopEntry();
}

} // namespace gfx
