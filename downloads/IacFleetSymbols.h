#pragma once
// The shapes of the bulletin's symbols, in window DIPs, as pure functions:
// the layer fills and strokes what they return.

#include "core/LonLat.h"
#include "downloads/IacFleetTables.h"
#include "platform/gfx/GfxTypes.h"

#include <span>
#include <vector>

struct Viewport;

// A chain's points in the window: one shift of 0 or +-360 degrees for the
// whole chain, the one that brings its middle nearest the view's.
std::vector<gfx::PointF> ChainToScreen(const Viewport& view, std::span<const LonLat> chain);
// The chain's box, shifted as ChainToScreen shifts it, meets the view.
bool ChainMeetsView(const Viewport& view, std::span<const LonLat> chain);

// One mark along a front: a triangle (cold) or a half disc (warm), its
// outline closed by the caller.
enum class IacMarkShape { Triangle, Semicircle };
struct IacFrontMark {
    IacMarkShape shape;
    std::vector<gfx::PointF> outline;
};

// Marks every `spacing` DIPs along the line, `size` DIPs high. They stand
// on the left of the line's direction; the quasi-stationary front puts its
// half discs on the right. Warm: half discs; cold: triangles; occlusion and
// quasi-stationary: the two in turn.
std::vector<IacFrontMark> FrontMarks(std::span<const gfx::PointF> line, IacFrontMarks marks, float spacing = 36.0f,
                                     float size = 7.0f);

// The tropical-storm mark at a point: two hooks about a disc of `radius`.
std::vector<std::vector<gfx::PointF>> TropicalStormHooks(gfx::PointF centre, float radius);
