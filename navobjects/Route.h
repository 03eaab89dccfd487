#pragma once
#include "core/LonLat.h"

#include <vector>

// The user's route: turning points in passage order, leg i running from
// point i to point i + 1. This holds what the stored routings copy; the
// legs and the editing operations come with the route itself.
struct Route {
    std::vector<LonLat> Points;
    int Selected = -1;  // index of the selected point, -1 when none
};
