#pragma once
// Picking the points and legs of the navigation objects on screen. Screen
// positions are DIP of the view.

#include "core/LonLat.h"
#include "core/ScreenPoint.h"

#include <cstddef>
#include <vector>

struct Viewport;

// The first of the points whose screen position lies strictly within r of
// (x, y) on both axes; -1 when none does.
int PointNear(const std::vector<LonLat>& points, float x, float y, float r, const Viewport& view);

// The leg hit test over the first `legCount` polylines of `legs`: true with
// the leg index and the foot of the perpendicular, nothing else changed.
bool HitTestScreenLegs(const std::vector<std::vector<ScreenPoint>>& legs, size_t legCount, float x, float y,
                       float radius, int& leg, ScreenPoint& foot);

// The leg of `points` whose polyline as last drawn (`screenLegs`) passes
// nearer than PixelsForSelection: true with the leg index, the index a point
// inserted there takes, and the bearing from the picked position to the
// leg's end; nothing changed when no leg does.
bool PickLeg(const std::vector<LonLat>& points, const std::vector<std::vector<ScreenPoint>>& screenLegs, float x,
             float y, const Viewport& view, int& leg, int& insertIndex, float& bearing);
