#pragma once
// The map view of a program run after the view keys move it.

// One step out (F6) about the middle of a client of width x height DIPs,
// `factor` the [Map] ZoomFactor of the run.
inline void StepOutAboutTheMiddle(double factor, int width, int height, double& zoom, double& transX, double& transY)
{
    const double c = 1 / factor;
    zoom *= c;
    transX = width / 2 * (1 - c) + c * transX;
    transY = height / 2 * (1 - c) + c * transY;
}
