#pragma once
#include <string>

// The check, enable and icon states of the two toolbars kept in step with
// the display flags and the data there are, and their tooltips from the
// language table.

// The map-type buttons after a change of chart data: kind 0 switches every
// chart display off; 15, 16 and 17 set the button from the vector, raster
// or MBTiles display (which switches the other two off), 18 the web tiles'.
// [Map] RasterActive, VectorActive and [TileMap] Active are then written.
void SetMapTypeButtons(int kind);

// The icon file of a main-toolbar button for the display modes now (the
// wind grid, the wave, coast and raster grids, the bathymetry safety depth),
// and that icon given to the button (loaded at its next draw).
std::wstring MainToolbarIconFile(int index);
void SetMainToolbarIcon(int index);

// The icon of every main-toolbar button from the icon set ([Toolbars]
// MainIcons) and its second mode; then a redraw.
void LoadParameterToolbarIcons();
// The twenty routing-bar pictures again; then a redraw.
void LoadRoutingDisplayItems();

// The marks button: enabled, checked and [Marks] Show when marks, mark
// files or drawing objects exist.
void UpdateObjectButtons();

// [Map] TypeVector = type (0 S-57, 1 CM93), VectorActive from the charts
// there are, and the type moved to the kind that exists.
void SetVectorChartType(int type);

// The routing bar's colouring buttons: the one at `position` checked, the
// others not; the overlays from their flags; 18 and 19 only with a routing
// method above 1.
void UpdateRoutingButtons(int position);
// The routing bar position of a render mode: 1-8 itself, 9-12 one more,
// 14 gives 15; -1 for mode 13 and any other.
int RoutingButtonForRenderMode(int mode);

// The weather buttons after the active wind or wave file changed: each is
// enabled when the file holds its field, a disabled one is switched off,
// and of the checked field buttons only the first stays.
void UpdateParameterToolbar();

// Every tooltip of the two bars and the legend panels' titles from the
// language table.
void ApplyToolbarTexts();

// Fills the shell's hooks with the operations above.
void InstallToolbarStates();
