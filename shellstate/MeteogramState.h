#pragma once
// What the shell computes for the meteogram and its two layers read: the
// point, one weather sample per step of the active wind file, the vertical
// scales, the shown parameters and the read-out's time.
//
// Parameters are numbered 1 wind, 2 cloud cover, 3 convection (CAPE),
// 4 precipitation, 5 humidity, 6 temperature, 7 pressure.

#include "core/LonLat.h"
#include "weather/WeatherSample.h"

#include <array>
#include <vector>

struct MeteogramScales {
    double WindTop = 30;  // knots: 30, 60, 90, 120 or 150
    double PressureTop = 0, PressureRange = 0;        // hPa
    double TemperatureTop = 0, TemperatureRange = 0;  // degrees Celsius
    double RainTop = 0;                               // mm
    double CapeTop = 1000;                            // J/kg: 1000, 3000 or 6000
};

extern LonLat MeteogramPoint;
extern std::vector<WeatherSample> MeteogramSamples;
extern MeteogramScales MeteogramScale;
// The shown parameters in the order they were chosen (0: an empty slot),
// and the lowest and highest of them (0 when none); the first one's scale
// is written on the left.
extern std::array<int, 2> MeteogramShownSlots;
extern int MeteogramFirstParameter, MeteogramSecondParameter;
// The day count (UTC) the read-out shows, written by every panel draw.
extern double MeteogramHoverTime;
