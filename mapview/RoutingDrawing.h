#pragma once
#include "platform/gfx/Brush.h"
#include "platform/gfx/GfxTypes.h"
#include "platform/gfx/StrokeRecord.h"

#include <vector>

struct SegmentColourOptions;

class RenderContext;
struct RoutingPoint;
namespace gfx {
class Canvas;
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

// A track's visible steps by the colour rules, `width` wide; in mode 2 each
// end gets a dot of `dotRadius` in the routing brush.
void DrawTrackSegments(RenderContext& rc, const std::vector<RoutingPoint>& track,
                       const SegmentColourOptions& options, float width, float dotRadius);

// The record's strokes onto bands of the canvas, on a few threads.
void DrawStrokesInBands(const gfx::StrokeRecord& record, gfx::Canvas& canvas);

// Lines drawn in order, each run of lines with the same pen stroked at once.
// Solid lines that go on from the previous line's end join it in one
// polyline, dropping joints less than half a DIP past the one before and
// joints the polyline would pass within a sixteenth of a pixel of; dotted
// lines stay separate, each starting its own pattern. Lines wholly beside
// the canvas's clip are left out. The pen is copied, so a brush may change colour
// between lines. Flushes at its end. With a record, the strokes go into it
// instead of onto the canvas.
class LineBatch {
public:
    // With a record the strokes go into it; `leaveOut` false draws every
    // line given, those beside the clip too.
    explicit LineBatch(gfx::Canvas& canvas, gfx::StrokeRecord* record = nullptr, bool leaveOut = true);
    // Into the record alone, for a canvas with this clip, scale and mode:
    // a batch that may run beside others on another thread.
    LineBatch(gfx::StrokeRecord& record, gfx::RectF clip, float deviceScale, gfx::AntialiasMode mode, bool leaveOut);
    ~LineBatch() { Flush(); }
    LineBatch(const LineBatch&) = delete;
    LineBatch& operator=(const LineBatch&) = delete;

    void Add(gfx::PointF from, gfx::PointF to, const gfx::Brush& brush, float width, const gfx::StrokeStyle* style);
    // The next line starts a polyline of its own, even where it goes on
    // from the last: what is drawn after it does not depend on what came
    // before.
    void Break() { broken_ = true; }
    void Flush();

private:
    gfx::Canvas* canvas_;  // null: the mode is mode_
    gfx::StrokeRecord* record_;
    gfx::AntialiasMode mode_ = gfx::AntialiasMode::PerPrimitive;
    gfx::RectF clip_;  // lines wholly beside it are left out
    bool leaveOut_;
    bool broken_ = false;
    std::vector<gfx::PointF> points_;  // polylines, or pairs of ends when dotted
    std::vector<std::size_t> starts_;  // where each polyline starts
    std::vector<gfx::PointF> pairs_;   // lone lines while flushing
    std::vector<gfx::PointF> dropped_; // joints dropped since the polyline's last kept one
    float tolerance_;                  // DIP
    gfx::Brush brush_;
    float width_ = 0;
    const gfx::StrokeStyle* style_ = nullptr;
};
