#pragma once
#include <string>

// What lies under the mouse (MouseGeoPosition) for the mouse handlers and
// the map's menu, and the request zone's grips and tile download size.

// The first barrier point strictly within PixelsForSelection of the mouse
// on both axes selects it (its barrier, index and name); nothing changes
// while a barrier is drawn, dragged or has a pending insertion.
void PickBarrierPoint();

// A tide station, else a tidal-stream station, whose marker holds the
// mouse: SelectedStationKind, Index and Name; false (kind 0) when none.
bool PickStationAtMouse();
// The same by exact name, tide stations first.
bool FindTideOrStreamStation(std::string name);

// The request zone's grip under (x, y) DIPs, tested strictly in the order
// inside, NW, N, NE, S, W, E, SW, SE: sets AreaBoxDragMode and the cursor;
// false (mode 0, cursor unchanged) when none.
bool SetAreaBoxCursor(int x, int y);

// Tiles of the zone for the levels TileZoomFrom..TileZoomTo, 8500 bytes
// each, and the size as "(124.5 KB)". The latitudes in either order, as the
// download takes them; a zone across 180 degrees counts its columns across
// the wrap.
void EstimateTileDownloadSize(int& tiles, std::string& text);

// The grips from the zone's corners on the screen, then the size estimate
// in the tile maps dialog while it is open.
void UpdateAreaBoxHandles();
