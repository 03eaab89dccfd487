#pragma once
#include "core/DateTime.h"
#include "core/LonLat.h"

#include <string>

class RenderContext;

// The man-overboard overlay: the point and its drift on the map, and the
// panel under the time bar with the event's time and position, the time
// elapsed, and the bearing and distance from the boat.
// UTF-8 texts.
struct MobTexts {
    std::string date, time, latitude, longitude, elapsed, bearing, distance;
    bool miles = false;  // the distance in NM, its unit drawn apart
};
MobTexts MakeMobTexts(LonLat boat, LonLat mob, const DateTime& mobTime, double nowLocal);

void DrawMobPanel(RenderContext& rc);
