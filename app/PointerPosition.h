#pragma once
#include "core/LonLat.h"

// The pointer of a mouse message (client device pixels) as DIPs and as a
// position: lon = (x / DpiScale.x - TransX) / Zoom folded into -180..180,
// lat = 2 atan(exp(-(y / DpiScale.y - TransY) / Zoom * pi / 180)) - pi / 2.
// Fills MouseGeoPosition with the integer DIPs and the position.
void ReadPointer(int x, int y);

// The position under a DIP point of MainViewport, as ReadPointer finds it.
LonLat PointerPosition(double xDips, double yDips);
