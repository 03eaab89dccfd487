#pragma once
#include "core/LonLat.h"

#include <vector>

// Moving the map view so that something fills the map window. Each only sets
// Zoom, TransX and TransY of MainViewport (the boat centring also the
// follow fractions); the caller redraws. Every fit switches boat following
// off and writes MoveTheMap = 0 at once.

// What covers the map beside the toolbar: the repeater grid on the right
// (while RepeaterGrid.shown) and the repeater graph on the left.
extern float RepeaterGridWidth;  // DIPs

void CentreViewOnBoat();
// The same on a given position (the simulation's start).
void CentreViewOn(LonLat position);
// While NMEA data arrive: the follow fractions from the current view.
void RememberBoatScreenPlace();
void StopFollowingBoat();
// False when the corners share a longitude or a latitude.
bool FitViewToBox(LonLat a, LonLat b);
// False for fewer than 2 points.
bool FitViewToRoute(const std::vector<LonLat>& points);

// The fit shared by all: the box lon1..lon2 (lon1 > lon2 crosses 180),
// latA..latB, filling 1/k of the map, e DIPs below its middle.
void FitViewToLonLatBox(float lon1, float lon2, float latA, float latB, float k, float e);
