#pragma once
#include <filesystem>
#include <string_view>
#include <vector>

// The wind colour scale: one colour (0x00BBGGRR) per band of wind speed,
// colour i for i * WindColorInterval to (i + 1) * WindColorInterval knots.
extern std::vector<int> WindColors;
extern int WindColorCount;
extern int WindColorInterval;  // knots; 0 before the first load

// Reads <program folder>/Data/Colors/Wind.txt: lines "RGB/r,g,b" (each value
// kept modulo 256) and "INTERVAL/n" (the last one counts); other lines are
// ignored. A file that cannot be opened, or one without an interval above 0
// or without colours, gives the built-in 26-colour scale of 3 kt bands.
// Returns false when the built-in scale was used.
bool LoadWindColorScale(const std::filesystem::path& file);
// The file under ProgramFolder.
bool LoadWindColorScale();

// The built-in scale, 0 - 3 kt to 75 - 78 kt.
const std::vector<int>& BuiltInWindColors();
