#pragma once
#include "core/LonLat.h"

class RenderContext;
namespace gfx {
class Brush;
}

// The user's route over the map: legs as their cut tracks (dotted where a
// piece crosses land), an arrow head at the end of each leg, a circle at
// every turning point (filled when the point is on land), and while points
// are being added a rubber-band leg to the mouse. Rebuilds the route's
// ScreenLegs, which its leg hit test reads.
void DrawUserRoute(RenderContext& rc);

// The rubber band from a last point to the mouse (metres away), cut as a
// leg of the route is: pieces of at most StraitSegment nautical miles, each
// dashed. Shared by the route and the measuring tool.
void DrawRubberBandPieces(RenderContext& rc, LonLat from, LonLat mouse, double metres, const gfx::Brush& brush,
                          float width);
