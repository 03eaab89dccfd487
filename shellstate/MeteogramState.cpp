/*
 * Defines the meteogram's shared values; at the start no parameter is shown.
 */
#include "shellstate/MeteogramState.h"

LonLat MeteogramPoint;
std::vector<WeatherSample> MeteogramSamples;
MeteogramScales MeteogramScale;
std::array<int, 2> MeteogramShownSlots{};
int MeteogramFirstParameter = 0, MeteogramSecondParameter = 0;
double MeteogramHoverTime = 0;
