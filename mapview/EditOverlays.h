#pragma once
#include <string>

class RenderContext;

// The barriers with their vertex handles (none while [Barriers] Lock is on) and
// the rubber band of the barrier being drawn; rebuilds Barriers.ScreenLines
// for the barrier hit test.
void DrawBarriers(RenderContext& rc);

// The measuring line with its point circles and, while MeasureMode is on,
// the rubber band to the mouse with the distance read-out; rebuilds
// TheMeasureLine.ScreenLegs and sets MeasuredSegment.
void DrawMeasureTool(RenderContext& rc);

// The read-out of the measuring tool: totalMetres measured before, the
// rubber band's metres and bearing (degrees), the line's point count.
std::wstring MeasureReadoutText(double totalMetres, double metres, int points, double bearing);
