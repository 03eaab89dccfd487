#pragma once
#include <string>
#include <vector>

#include "core/LonLat.h"

// The corridor of a route: a polyline on each side at `distance` metres,
// with inner corners cut at the crossing of the offset legs and outer
// corners rounded by a bisector point, and segments longer than
// `straitSegmentNm` cut into equal pieces. Appends the right-hand line
// "vBarriersR" and the left-hand line "vBarriersL" to the barriers; a route
// of fewer than two points builds nothing.
void BuildBarrierOffsets(const std::vector<LonLat>& route, double distance, int straitSegmentNm,
                         std::vector<std::vector<LonLat>>& barriers, std::vector<std::wstring>& names);
