#pragma once
#include "platform/gfx/Brush.h"
#include "platform/gfx/GfxTypes.h"

class RenderContext;
struct NavData;

// The own boat on the map: its trace, then the boat symbol (hull, range
// circles, heading and course vectors) or, with SchemaDisplay, the
// sailing diagram. Reads MapSources.ownBoat and traceLine.
void DrawTrace(RenderContext& rc);
void DrawBoatSymbol(RenderContext& rc, const NavData& own);
void DrawBoatSchema(RenderContext& rc, const NavData& own);

// Where the boat sits on the screen (DIPs).
gfx::PointF BoatScreenPoint(const NavData& own);
// The hull's direction: up when not live, else the heading, or the course
// when the heading is missing (0 or the lowest float) and differs.
double BoatOrientation(const NavData& own, bool live);
// The boat is live while either NMEA input receives.
bool BoatIsLive();
// Both barbs of an arrow head at `end` of the vector from `start`.
void DrawArrowHead(RenderContext& rc, gfx::PointF start, gfx::PointF end, float barb, const gfx::Brush& brush,
                   float width);

void RegisterLiveBoatLayers();
