#pragma once
#include <string>

// The heavy work of the chart pages after a folder dialog, without a window:
// each runs the folder dialog through ChartPages and, when its list changed,
// rebuilds the chart family, switches the layers and restores LiveMode.
// Each returns whether it rebuilt anything (the page then shows the counts
// again).

// S-57 (dialog 608): the database rebuilt in the area box when one is
// shown, else from every folder, then loaded; vector charts on when it
// holds charts.
bool RebuildS57Charts();
// CM93 (dialog 606): the composite chart deleted; the cells of the first
// folder counted into [Map] CM93nCharts when it is a CM93 tree; the
// composite made again when there are cells.
bool RebuildCm93Charts();
// BSB (605, kind 0) and Plexa (609, kind 1): the set cleared and rebuilt
// from its list (an empty list leaves it cleared); raster charts on, and
// vector charts off, when either set is ready.
bool RebuildRasterCharts(int kind);
// MBTiles (607): the packages found again whatever the dialog did, and
// button 17 enabled by them.
void RescanMbTiles();

// [Map] TypeRaster after a rebuild of `pressed` (0 BSB, 1 Plexa): the
// pressed kind when its set is ready, else the other kind when ready, else
// the value it had.
int TypeRasterAfterRebuild(int pressed, bool bsbReady, bool plexaReady, int current);

// The ends of the vector page's changes: (a) chart layer and redraw, (b)
// the S-52 state hash then (a), (c) the style's mariner parameters then (b).
enum class VectorTail { Redraw, Hash, Mariner };
void RunVectorTail(VectorTail tail);

// The colours the vector charts are drawn in (1 day, 2 dusk, 3 night),
// shown at once; day while there is no S-57 reader.
void ShowChartColours(int scheme);
int ChartColours();

// A chart count as the pages show it: the count, a blank and entry 126.
std::wstring ChartCountText(int count);
