#pragma once
#include "core/LonLat.h"

#include <string>

class RenderContext;

// The laylines of the mark (LaylineTarget, while LaylineTargetActive and
// NMEA input arrives): the wind arrow, the laylines at the best VMG angle
// on each tack, the same corrected for the current, the crossing of the
// boat's course with one of them and the distance and time to it.
struct LaylineInputs {
    LonLat mark, boat;
    double twd = 0, tws = 0, cog = 0, sog = 0, bsp = 0;
    double set = 0, drift = 0;  // current
    double polarNow = 0;        // polar speed at the present true wind
    double angle = 0;           // best VMG angle (upwind or downwind)
    double speedAtAngle = 0;    // polar speed at that angle
};

struct LaylinePlan {
    double w = 0;               // bearing the wind blows to
    double b1 = 0, b2 = 0;      // laylines from the mark: red, green
    bool corrected = false;     // the current-corrected laylines exist
    double c1 = 0, c2 = 0;      // their screen angles (degrees)
    int crossing = 0;           // 0 none, 1 red, 2 green
    LonLat point;
    double distance = 0;        // metres from the boat
    std::string text;           // "LAYLINE : ..."
};

LaylinePlan PlanLaylines(const LaylineInputs& in);
void DrawLaylines(RenderContext& rc);
