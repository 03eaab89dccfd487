#pragma once
#include "core/NavData.h"

#include <array>
#include <string>
#include <vector>

// The comparison of two stretches of live data (632): for each record its
// time span and the spread of the true wind speed, apparent wind angle,
// boat speed and VMG, with the boat speed as a share of the polar's.
struct SampleSpread {
    int count = 0;  // valid samples
    double minimum = 0.0, mean = 0.0, maximum = 0.0;
};

struct RecordStatistics {
    int samples = 0;
    double seconds = 0.0;  // (last - first sample time) x 86400
    SampleSpread tws, awa, bsp, vmg;
    SampleSpread polarPercent;  // the samples' BSP as a percentage of the polar's
};

RecordStatistics ComputeRecordStatistics(const std::vector<NavData>& samples);

// The window's table: a label, then Record A's and Record B's text ("-"
// where a record has no valid sample).
std::vector<std::array<std::wstring, 3>> ComparisonRows(const RecordStatistics& a, const RecordStatistics& b);
