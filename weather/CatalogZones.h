#pragma once
// The outlines of a weather or wave catalogue's files and their titles with
// the two boxes the mouse uses, and the lines of a GRIB grid.

#include "core/Viewport.h"
#include "weather/GribEntry.h"
#include "weather/GribGrid.h"

#include <vector>

class RenderContext;
namespace gfx {
class Brush;
}

// The screen point of an entry's title corner (Lon_1, Lat_2); false when
// it is not in view.
bool ZoneTitleCorner(const Viewport& view, const GribEntry& entry, float& x, float& y);
// The square box and the cross box beside a title corner.
void ZoneLabelBoxes(float x, float y, GribLabelBox& square, GribLabelBox& cross);

// Every entry in order: a selected one solid, the others dashed and only
// with the view's ShowZonesNonSelected. Entries that get boxes have them
// written into LabelBox1 and LabelBox2. boldDisplayed: the title of the
// displayed, selected entry in bold.
void DrawCatalogZones(RenderContext& rc, const Viewport& view, std::vector<GribEntry>& entries,
                      const gfx::Brush& brush, bool boldDisplayed);

// One line a row, then one a column, where the view shows them.
void DrawGribGridLines(RenderContext& rc, const Viewport& view, const GribGrid& grid, const gfx::Brush& brush);
