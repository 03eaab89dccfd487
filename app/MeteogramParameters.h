#pragma once
// The meteogram's choice of parameters and its scales: at most two of the
// seven curves shown, and the active wind file sampled at the meteogram's
// point with the vertical scales rounded for drawing.

#include "shellstate/MeteogramState.h"

#include <vector>

// Start-up, once the settings are read: none or three and more curves on
// become Wind (and Pressure when there were three or more), written back;
// then the shown slots from the settings.
void NormaliseMeteogramParameters();
// The parameter MeteogramClickedParameter (1..7) shown or hidden: a third
// choice replaces the one chosen earlier, a shown one clicked is hidden.
// The seven switches are written to Config.ini.
void ToggleMeteogramParameter();
// MeteogramSamples and MeteogramScale from the active wind file at
// MeteogramPoint, one sample per step; nothing changes when the file does
// not load.
void SampleMeteogram();

// The scales of a list of samples: the wind top the first of 30, 60, 90,
// 120 not below the highest wind (gust where there is one), else 150;
// pressure to tens, temperature and rain by CeilTen and FloorTen, CAPE
// 1000, 3000 or 6000. Only valid values count.
MeteogramScales MeteogramScalesOf(const std::vector<WeatherSample>& samples);
// The meteogram's setting of a parameter 1..7 (null outside).
bool* MeteogramParameterSetting(int parameter);
