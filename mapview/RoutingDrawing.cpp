#include "mapview/RoutingDrawing.h"

#include "core/RoutingPoint.h"
#include "core/Viewport.h"
#include "mapview/RoutingBarbs.h"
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
