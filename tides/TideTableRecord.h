#pragma once
// The built-in tables of harmonic tide constants: 19 reference ports and
// 1053 tide stations of the world. Their rows come from the CSV files of
// Data/TideTables/, turned into constant data when the program is built.

#include <cstdint>

// One row of either table. The ten constituent columns are, in order:
// Sa, K1, O1, Q1, M2, N2, S2, MN4, M4, MS4.
struct TideTableRecord {
    const char* name;             // upper case, blanks significant
    std::int32_t Z0;              // centimetres: mean level above chart datum
    std::int32_t amplitudes[10];  // millimetres, never negative
    std::int32_t phases[10];      // degrees 0 to 360, in the zone of utcOffset
    float latitude;               // degrees, north positive
    float longitude;              // degrees, east positive
    std::int32_t utcOffset;       // hours: zone time = UTC + offset
    bool hasConstants;            // false: a place without known constants,
                                  // kept for its index but never offered
};

inline constexpr int TideConstituentColumns = 10;

extern const TideTableRecord ReferencePortTable[];
extern const std::int16_t ReferencePortCount;  // 19
extern const TideTableRecord TideStationTable[];
extern const std::int16_t TideStationCount;  // 1053
