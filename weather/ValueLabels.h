#pragma once
// The value labels of the weather colour fields, and the red message of a
// step that lacks its field.

#include "core/Viewport.h"
#include "weather/GribData.h"

#include <functional>
#include <optional>
#include <string>

class RenderContext;

// The label text at a position, none where the field has no value there.
using LabelText = std::function<std::optional<std::string>(float lon, float lat)>;

// One label a point: with the view's ShowGrid at every grid point of the
// step in view, otherwise at the lattice nodes inside the selected grid.
// The text is centred in (x, y, x + 30, y + 10), hanging down from y.
void DrawValueLabels(RenderContext& rc, const Viewport& view, const GribData& grib, int step, const LabelText& text);

// The message at grid points 0, 100, 200, ... of the step that lie in view.
void DrawMissingFieldMessage(RenderContext& rc, const Viewport& view, const GribData& grib, int step,
                             const char* message);

// The lattice node test of the labels: inside the selected grid's bounds,
// a negative longitude taken + 360 for a grid across the 180th meridian;
// any longitude for a grid round the earth.
bool LatticeNodeInGrid(const GribData& grib, float lon, float lat);
