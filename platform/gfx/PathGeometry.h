#pragma once
#include "platform/gfx/Brush.h"
#include "platform/gfx/GfxTypes.h"

#include <memory>
#include <span>
#include <vector>

typedef struct _cairo cairo_t;

namespace gfx {

enum class FillMode { Alternate, Winding };
enum class FigureBegin { Filled, Hollow };
enum class FigureEnd { Open, Closed };
enum class SweepDirection { CounterClockwise, Clockwise };
enum class ArcSize { Small, Large };

// An elliptical arc from the current point to `point`, as in SVG.
struct ArcSegment {
    PointF point;
    SizeF size;              // radii
    float rotationAngle = 0; // degrees
    SweepDirection sweepDirection = SweepDirection::Clockwise;
    ArcSize arcSize = ArcSize::Small;
};

// A shape made of figures of lines and curves, built once and drawn many
// times. Hollow figures are stroked but never filled; an open figure is
// closed for filling only. A default geometry is empty and draws nothing.
class PathGeometry {
public:
    PathGeometry() = default;

    static PathGeometry Rectangle(RectF r);
    static PathGeometry RoundedRectangle(const RoundedRect& r);
    static PathGeometry Ellipse(const EllipseF& e);
    // One figure through the points.
    static PathGeometry Polygon(std::span<const PointF> points, FigureEnd end = FigureEnd::Closed,
                                FigureBegin begin = FigureBegin::Filled);

    bool IsEmpty() const { return figures_.empty(); }
    explicit operator bool() const { return !IsEmpty(); }
    void Clear() { figures_.clear(); open_ = false; }

    void SetFillMode(FillMode mode) { fillMode_ = mode; }
    FillMode GetFillMode() const { return fillMode_; }

    // Building: BeginFigure, segments, EndFigure, as many times as needed.
    void BeginFigure(PointF start, FigureBegin begin = FigureBegin::Filled);
    void AddLine(PointF p);
    void AddLines(std::span<const PointF> points);
    void AddBezier(PointF control1, PointF control2, PointF end);
    void AddQuadraticBezier(PointF control, PointF end);
    void AddArc(const ArcSegment& arc);
    void EndFigure(FigureEnd end = FigureEnd::Closed);

    std::size_t FigureCount() const { return figures_.size(); }

    // The bounds of every figure, after the transform when one is given.
    RectF GetBounds(const Matrix3x2& transform = {}) const;
    bool FillContainsPoint(PointF p, const Matrix3x2& transform = {}) const;
    bool StrokeContainsPoint(PointF p, float strokeWidth, const StrokeStyle& style = {},
                             const Matrix3x2& transform = {}) const;

    // Adds the path to a cairo context (in its current user space); hollow
    // figures are left out when filling.
    void AppendTo(cairo_t* cr, bool forFill) const;

private:
    enum class Op { Line, Curve };
    struct Segment {
        Op op;
        PointF p1, p2, p3;  // Line: p1; Curve: controls p1, p2, end p3
    };
    struct Figure {
        PointF start;
        bool filled = true;
        bool closed = false;
        std::vector<Segment> segments;
    };
    PointF Current() const;

    FillMode fillMode_ = FillMode::Alternate;
    std::vector<Figure> figures_;
    bool open_ = false;
};

// Applies a stroke style's line settings (width, caps, joins, dashes) to a
// cairo context. Solid lines take the start cap; dashed lines the dash cap.
void ApplyStrokeStyle(cairo_t* cr, float width, const StrokeStyle& style);

} // namespace gfx
