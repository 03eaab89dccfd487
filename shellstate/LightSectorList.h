#pragma once
// The sector lights near the mouse, collected by the vector charts at each
// mouse move and drawn by the map's light-sector layer.

#include "vector/LightSector.h"

#include <vector>

extern std::vector<LightSector> LightSectorsAtCursor;
