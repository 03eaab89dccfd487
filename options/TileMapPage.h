#pragma once
#include "options/PageRows.h"

class wxWindow;

// Page 713 of the chart category: the web tile source, tiles from the
// internet or the cache only, and the tile layer's opacity.
PageDescription TileMapRows();
wxWindow* MakeTileMapPage(wxWindow* parent);
