#include "mapview/RoutingDrawing.h"

#include "core/DrawingWorkers.h"
#include "core/RoutingPoint.h"
#include "core/Viewport.h"
#include "mapview/RoutingBarbs.h"
#include "mapview/RoutingSegmentColours.h"
#include "platform/gfx/Canvas.h"
#include "render/RenderContext.h"

#include <algorithm>
#include <functional>
#include <limits>
#include <utility>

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

// Points per stroke: cairo's cost per line falls up to a few dozen lines a
// path and grows again with paths that span much of the canvas (each stroke
// composites its whole extent).
constexpr std::size_t BatchPoints = 64;
// Joints one kept joint may stand for.
constexpr std::size_t MaxDropped = 32;

// Whether q lies within `tolerance` of the segment a-b.
bool NearSegment(gfx::PointF a, gfx::PointF b, gfx::PointF q, float tolerance)
{
    const float vx = b.x - a.x, vy = b.y - a.y, wx = q.x - a.x, wy = q.y - a.y;
    const float length2 = vx * vx + vy * vy;
    const float t = length2 > 0 ? std::clamp((wx * vx + wy * vy) / length2, 0.0f, 1.0f) : 0.0f;
    const float ex = wx - t * vx, ey = wy - t * vy;
    return ex * ex + ey * ey <= tolerance * tolerance;
}

// Whether every point lies within `tolerance` of the segment a-b, as
// NearSegment finds it for each, without stopping at the first far one (the
// loop runs on the vector unit).
bool AllNearSegment(gfx::PointF a, gfx::PointF b, const std::vector<gfx::PointF>& points, float tolerance)
{
    const float vx = b.x - a.x, vy = b.y - a.y;
    const float length2 = vx * vx + vy * vy;
    const float tolerance2 = tolerance * tolerance;
    bool all = true;
    for (const gfx::PointF& q : points) {
        const float wx = q.x - a.x, wy = q.y - a.y;
        const float t = length2 > 0 ? std::clamp((wx * vx + wy * vy) / length2, 0.0f, 1.0f) : 0.0f;
        const float ex = wx - t * vx, ey = wy - t * vy;
        all &= ex * ex + ey * ey <= tolerance2;
    }
    return all;
}

}  // namespace

LineBatch::LineBatch(gfx::Canvas& canvas, gfx::StrokeRecord* record, bool leaveOut)
    : canvas_(&canvas), record_(record), clip_(canvas.ClipBounds()), leaveOut_(leaveOut),
      tolerance_(0.0625f / std::max(canvas.DeviceScale(), 0.01f))
{
}

LineBatch::LineBatch(gfx::StrokeRecord& record, gfx::RectF clip, float deviceScale, gfx::AntialiasMode mode,
                     bool leaveOut)
    : canvas_(nullptr), record_(&record), mode_(mode), clip_(clip), leaveOut_(leaveOut),
      tolerance_(0.0625f / std::max(deviceScale, 0.01f))
{
}

void LineBatch::Add(gfx::PointF from, gfx::PointF to, const gfx::Brush& brush, float width,
                    const gfx::StrokeStyle* style)
{
    const float margin = width + 1;
    if (leaveOut_ && ((from.x < clip_.left - margin && to.x < clip_.left - margin) ||
        (from.y < clip_.top - margin && to.y < clip_.top - margin) ||
        (from.x > clip_.right + margin && to.x > clip_.right + margin) ||
        (from.y > clip_.bottom + margin && to.y > clip_.bottom + margin)))
        return;
    const bool broken = std::exchange(broken_, false);
    const bool same = !points_.empty() && width == width_ && style == style_ && brush.GetKind() == brush_.GetKind() &&
                      brush.GetColor() == brush_.GetColor() && brush.Opacity() == brush_.Opacity() &&
                      brush.GetKind() == gfx::Brush::Kind::Solid;
    if (!same) {
        Flush();
        brush_ = brush;
        width_ = width;
        style_ = style;
    }
    if (style_) {
        if (points_.size() >= BatchPoints)
            Flush();
        points_.push_back(from);
        points_.push_back(to);
        return;
    }
    if (points_.empty() || broken || !(from.x == points_.back().x && from.y == points_.back().y)) {
        if (points_.size() >= BatchPoints)
            Flush();
        dropped_.clear();
        starts_.push_back(points_.size());
        points_.push_back(from);
        points_.push_back(to);
        return;
    }
    if (points_.size() >= BatchPoints) {
        Flush();
        starts_.push_back(0);
        points_.push_back(from);
        points_.push_back(to);
        return;
    }
    const std::size_t n = points_.size();
    if (n - starts_.back() >= 2) {
        const gfx::PointF before = points_[n - 2], last = points_[n - 1];
        const float dx = last.x - before.x, dy = last.y - before.y;
        if (dx * dx + dy * dy < 0.25f) {
            points_.back() = to;
            return;
        }
        // The joint goes when the line from the one before to the new end
        // passes it, and every joint it stands for, within a sixteenth of a
        // pixel.
        if (dropped_.size() < MaxDropped && NearSegment(before, to, last, tolerance_) &&
            AllNearSegment(before, to, dropped_, tolerance_)) {
            dropped_.push_back(last);
            points_.back() = to;
            return;
        }
    }
    dropped_.clear();
    points_.push_back(to);
}

void LineBatch::Flush()
{
    if (points_.empty())
        return;
    gfx::StrokeRecord once;
    gfx::StrokeRecord& record = record_ ? *record_ : once;
    const gfx::AntialiasMode mode = canvas_ ? canvas_->GetAntialiasMode() : mode_;
    if (style_) {
        // A dot without antialiasing would vanish between pixel centres.
        record.AddLines(points_, brush_, width_, style_,
                        mode == gfx::AntialiasMode::Aliased ? gfx::AntialiasMode::Fast : mode);
    } else {
        record.AddPolylines(points_, starts_, brush_, width_, mode);
    }
    if (!record_)
        once.Draw(*canvas_, -std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity());
    points_.clear();
    starts_.clear();
    dropped_.clear();
}

void DrawStrokesInBands(const gfx::StrokeRecord& record, gfx::Canvas& canvas)
{
    // Two bands a thread: the solid lines without antialiasing are written
    // straight into the picture, and a band's rows stay in the processor's
    // cache; each band costs the other strokes that meet it a call.
    record.DrawInBands(canvas, 2 * DrawingWorkerCount(), RunOnDrawingWorkers);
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
