#pragma once
#include <string>

// The speed figures the polar edit dialog shows for a true wind angle and
// speed, with the boat heading into a true wind from the north.
struct PolarSpeedFigures {
    double vmg = 0.0;  // knots, BSP x cos(TWA)
    double aws = 0.0;  // apparent wind speed, knots
    double awa = 0.0;  // apparent wind angle, 0 to 180 degrees
};
// twa in degrees (0 to 180), tws and bsp in knots.
PolarSpeedFigures ComputePolarSpeedFigures(double twa, double tws, double bsp);

// The five texts of the dialog: boat speed, VMG and AWS as "%.2f kt", AWA as
// "%.2f °", and "TWA: %0.1f ° - BSP: %0.2f kt" of the best VMG angle and the
// boat speed there.
struct PolarSpeedTexts {
    std::wstring boatSpeed, vmg, aws, awa, bestVmg;
};
PolarSpeedTexts MakePolarSpeedTexts(double twa, double tws, double bsp, double bestTwa, double bestBsp);
