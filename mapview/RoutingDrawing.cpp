#include "mapview/RoutingDrawing.h"

#include "core/RoutingPoint.h"
#include "core/Viewport.h"
#include "mapview/RoutingBarbs.h"
#include "mapview/RoutingSegmentColours.h"
#include "platform/gfx/Canvas.h"
#include "render/RenderContext.h"

bool StepToScreen(const RoutingPoint& p, StepOnScreen& s)
{
    return MainViewport.SegmentToScreen(p.previousPositionDrawn, p.positionDrawn, s.a.x, s.a.y, s.b.x, s.b.y);
}

gfx::PointF BoatOnStep(const RoutingPoint& p, const StepOnScreen& s, double time)
{
    const double span = p.time.dayCount - p.startTime.dayCount;
    if (span == 0.0)
        return s.a;
    const double f = (time - p.startTime.dayCount) / span;
    return {float(s.a.x + f * (s.b.x - s.a.x)), float(s.a.y + f * (s.b.y - s.a.y))};
}

void DrawRoutingHull(RenderContext& rc, gfx::PointF at, double heading, const gfx::Brush& fill,
                     const gfx::Brush& outline, float width)
{
    if (!rc.HullGeometry)
        rc.BuildFixedHullGeometry();
    if (!fill || !rc.HullGeometry)
        return;
    rc.Target.SetTransform(gfx::Matrix3x2::Rotation(float(heading)) * gfx::Matrix3x2::Translation(at.x, at.y));
    rc.Target.FillGeometry(rc.HullGeometry, fill);
    rc.Target.DrawGeometry(rc.HullGeometry, outline, width);
    rc.Target.SetTransform(gfx::Matrix3x2::Identity());
}

void DrawStepCurrentArrow(RenderContext& rc, const RoutingPoint& p, gfx::PointF mid, float lengthArrow,
                          float headWidth, float shaftWidth)
{
    const CurrentArrow a = CurrentArrowLines(mid, p.currentDirection, lengthArrow);
    const gfx::Brush& brush = p.currentGain > 0 ? rc.Green : p.currentGain == 0 ? rc.White : rc.Red;
    rc.Target.DrawLine(a.head1.from, a.head1.to, brush, headWidth, rc.StrokeRound);
    rc.Target.DrawLine(a.head2.from, a.head2.to, brush, headWidth, rc.StrokeRound);
    rc.Target.DrawLine(a.shaft.from, a.shaft.to, brush, shaftWidth);
}

namespace {

// Lines per stroke: cairo's cost per line falls up to a few dozen lines a
// path and grows again with long paths of crossing lines.
constexpr std::size_t BatchLines = 32;

}  // namespace

void LineBatch::Add(gfx::PointF from, gfx::PointF to, const gfx::Brush& brush, float width,
                    const gfx::StrokeStyle* style)
{
    const bool same = !ends_.empty() && width == width_ && style == style_ && brush.GetKind() == brush_.GetKind() &&
                      brush.GetColor() == brush_.GetColor() && brush.Opacity() == brush_.Opacity() &&
                      brush.GetKind() == gfx::Brush::Kind::Solid && ends_.size() < 2 * BatchLines;
    if (!same) {
        Flush();
        brush_ = brush;
        width_ = width;
        style_ = style;
    }
    ends_.push_back(from);
    ends_.push_back(to);
}

void LineBatch::Flush()
{
    if (!ends_.empty())
        canvas_.DrawLines(ends_, brush_, width_, style_ ? *style_ : gfx::StrokeStyle());
    ends_.clear();
}

void DrawTrackSegments(RenderContext& rc, const std::vector<RoutingPoint>& track,
                       const SegmentColourOptions& options, float width, float dotRadius)
{
    SegmentColourPicker picker(rc, options);
    LineBatch lines(rc.Target);
    for (const RoutingPoint& p : track) {
        StepOnScreen s;
        SegmentPen pen;
        if (!StepToScreen(p, s) || !picker.Pick(p, pen))
            continue;
        lines.Add(s.a, s.b, *pen.brush, width, pen.dotted ? &rc.StrokeDot : nullptr);
        if (options.mode == 2 && options.routing) {
            lines.Flush();
            rc.Target.FillEllipse({s.b, dotRadius, dotRadius}, *options.routing);
        }
    }
}
