#pragma once
// A tide station: the harmonic constants of one table row completed with the
// constituents derived from them, ready for height prediction.

#include <array>
#include <cstdint>
#include <string>

#include "tides/TideTableRecord.h"

inline constexpr int TideConstituentCount = 21;

struct TideStation {
    std::string Name;
    std::int32_t Index = 0;  // position in its list, the table's row number
    float Lon = 0.0f;
    float Lat = 0.0f;
    double UtcOffset = 0.0;  // hours; the phases refer to UTC + UtcOffset
    double Z0 = 0.0;         // metres above chart datum
    // Millimetres and degrees per constituent. A negative amplitude stands
    // for a half-turn in its argument.
    std::array<float, TideConstituentCount> Amplitudes{};
    std::array<float, TideConstituentCount> Phases{};
    double RangeUnit = 0.0;  // millimetres; the scale of the tide coefficient
    bool HasConstants = true;
};

// Multipliers of the astronomical argument of each constituent, in the
// order: 15 T (hour angle of the mean sun), s (Moon's mean longitude), h
// (Sun's mean longitude), p (lunar perigee), N' (minus the Moon's node), the
// solar perigee (unused: T2 carries it in its phase) and 90 degrees.
struct ConstituentMultipliers {
    std::int32_t mT, ms, mh, mp, mN, mP, mC;
};
extern const std::array<ConstituentMultipliers, TideConstituentCount> TideMultipliers;

// How many times a constituent carries M2's nodal factor and angle: the
// compound quarter-diurnals MN4 (M2 + N2, N2 modulating as M2), M4 (2 M2)
// and MS4 (M2 + S2); the others carry their nodal modulation in satellites.
inline constexpr std::array<int, TideConstituentCount> TideM2NodalPowers = {
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 2, 1};

// The station built from one table row; index becomes its Index.
TideStation MakeTideStation(const TideTableRecord& row, std::int32_t index);
