#pragma once
// The overlays that show the wind and current where the user points: the
// wind pointer dropped by "Go to this point" (GotoWaypoint) with its box and
// close circle, the trails of the wind particle animation, and the drift
// paths from the mouse over the next ten days (key Y).

#include "core/LonLat.h"

#include <functional>
#include <string>
#include <vector>

class CoastlineReader;
class RenderContext;
struct WeatherSample;

// The pointer box's text (UTF-8): with the manual wind one line, else two
// from the sample (nothing when there is no weather: null).
std::string WindPointerText(bool manualWind, double manualDirection, double manualKnots, const WeatherSample* sample);

// One 10-minute step of a drift path: where it ends, the bearing it went
// (degrees), and the day whose mark stands there (0: none).
struct DriftStep {
    LonLat to;
    double bearing = 0;
    int day = 0;
};

// The wind at a point and time: false where there is none; direction it
// comes from (degrees) and knots.
using DriftWindAt = std::function<bool(float lon, float lat, double time, double& from, double& knots)>;
// The current: false where there is none; direction it flows to and knots.
using DriftCurrentAt = std::function<bool(float lon, float lat, double time, double& to, double& knots)>;
using DriftInside = std::function<bool(float lon, float lat)>;

// 10-minute steps for 10 days from `time` (day count). The wind path stops
// where the wind gives out or the step leaves the grid; the current path
// where the current gives out, or before a step that crosses a coast or
// ends on land.
std::vector<DriftStep> WindDriftPath(LonLat start, double time, const DriftWindAt& windAt, const DriftInside& inGrid);
std::vector<DriftStep> CurrentDriftPath(LonLat start, double time, const DriftCurrentAt& currentAt,
                                        CoastlineReader& coast);

void DrawWindPointer(RenderContext& rc);
void DrawWindParticles(RenderContext& rc);
void DrawWindDriftPath(RenderContext& rc);
void DrawCurrentDriftPath(RenderContext& rc);

// The layers of this file in their slots.
void RegisterWindOverlays();
