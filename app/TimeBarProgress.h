#pragma once
#include "render/TimeScaleBar.h"

namespace ui {
class ProgressGauge;
}

// The progress bar of a long operation of the main window (a bathymetry
// grid read, a routing run), laid exactly over the time bar in the time
// bar's colours ([Toolbars] ColorTooltime0 the ground, ColorTooltime1 the
// bar). While it exists the main window takes no input.

extern ui::ProgressGauge* ProgressBar;  // null when none (or when it could not be made)
extern int ProgressWidth;     // device pixels
extern int ProgressStep;      // the smooth bar's step

// Where the bar goes, in device pixels: the time bar's rectangle (DIPs),
// 2 DIPs higher and 4 DIPs taller, times the DPI factors, truncated.
struct ProgressGeometry {
    int x = 0, y = 0, width = 0, height = 0;
};
ProgressGeometry TimeBarProgressGeometry(const WidgetRect& bar, float dpiX, float dpiY);

// The smooth bar's step for a routing of a route of `routePoints` points,
// `routeMetres` long: with automatic time steps, width / (q x 1.5) / points
// with q from the quality; otherwise width over the expected steps (the
// route at the polar's weighted speed in steps of `timestepMinutes`). 0
// when a count or speed it divides by is 0.
int RoutingQualitySteps(int quality);
int SmoothProgressStep(int width, bool timestepAuto, int quality, int routePoints, double routeMetres,
                       double polarKnots, int timestepMinutes);

// The plain bar: range 0 to 100, step 0.
void CreateTimeBarProgress();
// The smooth bar of a routing run: range 0 to ProgressWidth, ProgressStep
// from the routing settings, the user's route and the polar.
void CreateTimeBarProgressSmooth();
void SetTimeBarProgress(int position);
// The smooth bar one step on.
void StepTimeBarProgress();
// Where the bar stands (0 without one).
int TimeBarProgressPosition();
void DestroyTimeBarProgress();
