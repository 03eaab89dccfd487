#pragma once
#include "platform/gfx/GfxTypes.h"

class RenderContext;
struct RoutingPoint;
namespace gfx {
class Brush;
}

// Drawing pieces the result track and the stored tracks share.

// A routing point's step on the screen (DIP), start a and end b.
struct StepOnScreen {
    gfx::PointF a, b;
    gfx::PointF Mid() const { return {(a.x + b.x) / 2, (a.y + b.y) / 2}; }
};
// False when the step is not to be drawn in the view.
bool StepToScreen(const RoutingPoint& p, StepOnScreen& s);
// Where the boat stands at `time` (day count) on a step: along it by the
// time's share of the step, not limited to the step, or at its start when
// the step takes no time.
gfx::PointF BoatOnStep(const RoutingPoint& p, const StepOnScreen& s, double time);
// The fixed hull at `at`, turned by the heading, filled and outlined.
void DrawRoutingHull(RenderContext& rc, gfx::PointF at, double heading, const gfx::Brush& fill,
                     const gfx::Brush& outline, float width);
// The current arrow at a step's midpoint, coloured by the current along
// the course (green favourable, white none, red against).
void DrawStepCurrentArrow(RenderContext& rc, const RoutingPoint& p, gfx::PointF mid, float lengthArrow,
                          float headWidth, float shaftWidth);
