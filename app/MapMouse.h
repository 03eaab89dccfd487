#pragma once
#include "core/LonLat.h"

#include <vector>

// The main window's mouse handlers, with client positions in device
// pixels and the key bits of the message. InstallMapMouse puts them into
// Hooks for MainWndProc.
void OnMainLeftButtonDown(int x, int y, unsigned keys);
void OnMainLeftButtonUp(int x, int y, unsigned keys);
void OnMainMouseMove(int x, int y, unsigned keys);
void OnMainMouseWheel(int screenX, int screenY, int delta, unsigned keys);
void InstallMapMouse();

// Timer 51: the bars hide again unless the left button is down, the
// playback runs or the pointer is at most 10 DIPs below TimeBar.
void OnBarsHoverTimer();

// The decisions of the route edits, distances in metres between
// minLength and maxLength (nautical miles):
// a click of route drawing appends p only to an empty route or beyond
// minLength from the last point;
bool RouteAppendAllowed(const std::vector<LonLat>& points, LonLat p, float minLength);
// a dragged point s moves to p only while its legs to both neighbours
// (3704 m standing in for a one-point route) stay strictly between the limits.
bool RouteDragAllowed(const std::vector<LonLat>& points, int s, LonLat p, float minLength, float maxLength);

// The position snapped to the first mark of the mark files within 0.01
// degree on both axes while [Route] Magnet is on.
LonLat SnapToMarkFiles(LonLat p);
