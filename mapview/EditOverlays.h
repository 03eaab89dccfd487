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

// The tile being downloaded (while the tile dialog is open and a download
// runs), then the request zone while it is shown: red at half opacity with
// its outline, dotted while the mouse draws or drags it. The zone's grips
// are placed again first.
void DrawZoneRectangles(RenderContext& rc);

// The dashed line from the boat to the NMEA input's destination waypoint,
// with a violet square on the waypoint, while [BoatData] ShowBoat is on.
void DrawWaypointLine(RenderContext& rc);

// The read-out of the measuring tool: totalMetres measured before, the
// rubber band's metres and bearing (degrees), the line's point count.
std::wstring MeasureReadoutText(double totalMetres, double metres, int points, double bearing);
