#pragma once
// The sector lights near the mouse (shellstate/LightSectorList.h) as
// translucent areas of their range: a disc for an all-round light, a pie
// for a sectored one.

#include "platform/gfx/GfxTypes.h"

#include <vector>

struct LightSector;
struct Viewport;
class RenderContext;

// What one light covers on the screen: a disc (centre and radius) or a
// polygon from the centre round the arc; neither for a sector narrower
// than 0.3 degrees.
struct LightSectorShape {
    bool disc = false;
    gfx::PointF centre;
    float radius = 0;
    std::vector<gfx::PointF> points;
};
LightSectorShape LightSectorShapeOf(const LightSector& light, const Viewport& view);

void DrawLightSectors(RenderContext& rc);
void RegisterLightSectorLayer();
