#pragma once
// The highs and lows of a table of pressures: interior nodes strictly above
// or below every one of their eight neighbours. A node without a value
// (NaN) is never a centre and is no neighbour.

#include <cstdint>
#include <vector>

struct PressureCentre {
    int32_t column = 0;  // 1 .. columns - 2
    int32_t row = 0;     // 1 .. rows - 2
    double value = 0;    // hPa
    int32_t kind = 0;    // 1 high, 2 low
};

// Rows in ascending order, then columns; the width is the first row's.
std::vector<PressureCentre> FindPressureCentres(const std::vector<std::vector<double>>& table);

// The circle's radius: (value - 1013.2) x 0.3 + 3 for a high, mirrored for
// a low; never below 1.
double PressureCentreRadius(const PressureCentre& centre);
