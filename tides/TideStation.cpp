#include "tides/TideStation.h"

namespace {

// Constituent k of a station: the table column it comes from, the divisor of
// that column's amplitude (single precision) and a phase shift.
struct Derivation {
    int column;
    float divisor;
    float phaseShift;
};

// Columns: 0 Sa, 1 K1, 2 O1, 3 Q1, 4 M2, 5 N2, 6 S2, 7 MN4, 8 M4, 9 MS4.
constexpr Derivation kDerivations[TideConstituentCount] = {
    {0, 1.0f, 0.0f},     // 0 Sa
    {1, 1.0f, 0.0f},     // 1 K1
    {2, 1.0f, 0.0f},     // 2 O1
    {3, 1.0f, 0.0f},     // 3 Q1
    {1, -3.0f, 0.0f},    // 4 P1
    {2, 5.3f, 0.0f},     // 5 O1 nodal satellite
    {1, 7.4f, 0.0f},     // 6 K1 nodal satellite
    {4, 1.0f, 0.0f},     // 7 M2
    {5, 1.0f, 0.0f},     // 8 N2
    {6, 1.0f, 0.0f},     // 9 S2
    {5, 7.6f, 0.0f},     // 10 2N2
    {5, 6.3f, 0.0f},     // 11 MU2
    {5, 5.3f, 0.0f},     // 12 NU2
    {4, -35.0f, 0.0f},   // 13 L2
    {6, 3.7f, 0.0f},     // 14 K2
    {6, 17.0f, -283.0f}, // 15 T2: the solar perigee, 283 degrees, in the phase
    {4, -27.0f, 0.0f},   // 16 M2 nodal satellite
    {6, 12.0f, 0.0f},    // 17 K2 nodal satellite
    {7, 1.0f, 0.0f},     // 18 MN4
    {8, 1.0f, 0.0f},     // 19 M4
    {9, 1.0f, 0.0f},     // 20 MS4
};

}  // namespace

// The hour term is 15 T with T the hours of the zone day, which puts the
// mean sun's hour angle 180 degrees off; the 90-degree terms of the diurnal
// rows (K1 + 90, O1 - 90...) absorb that half-turn, so that the published
// phase lags of the tables apply as they stand.
const std::array<ConstituentMultipliers, TideConstituentCount> TideMultipliers = {{
    {0, 0, 1, 0, 0, 0, 0},    // Sa
    {1, 0, 1, 0, 0, 0, 1},    // K1
    {1, -2, 1, 0, 0, 0, -1},  // O1
    {1, -3, 1, 1, 0, 0, -1},  // Q1
    {1, 0, -1, 0, 0, 0, 1},   // P1 (negative amplitude: + 180)
    {1, -2, 1, 0, -1, 0, -1}, // O1 nodal satellite
    {1, 0, 1, 0, 1, 0, 1},    // K1 nodal satellite
    {2, -2, 2, 0, 0, 0, 0},   // M2
    {2, -3, 2, 1, 0, 0, 0},   // N2
    {2, 0, 0, 0, 0, 0, 0},    // S2
    {2, -4, 2, 2, 0, 0, 0},   // 2N2
    {2, -4, 4, 0, 0, 0, 0},   // MU2
    {2, -3, 4, -1, 0, 0, 0},  // NU2
    {2, -1, 2, -1, 0, 0, 0},  // L2 (negative amplitude: + 180)
    {2, 0, 2, 0, 0, 0, 0},    // K2
    {2, 0, -1, 0, 0, 0, 0},   // T2
    {2, -2, 2, 0, -1, 0, 0},  // M2 nodal satellite
    {2, 0, 2, 0, 1, 0, 0},    // K2 nodal satellite
    {4, -5, 4, 1, 0, 0, 0},   // MN4
    {4, -4, 4, 0, 0, 0, 0},   // M4
    {4, -2, 2, 0, 0, 0, 0},   // MS4
}};

TideStation MakeTideStation(const TideTableRecord& row, std::int32_t index)
{
    TideStation s;
    s.Name = row.name;
    s.Index = index;
    s.Lon = row.longitude;
    s.Lat = row.latitude;
    s.UtcOffset = row.utcOffset;
    s.Z0 = static_cast<double>(static_cast<float>(row.Z0) / 100.0f);
    s.HasConstants = row.hasConstants;
    for (int k = 0; k < TideConstituentCount; ++k) {
        const Derivation& d = kDerivations[k];
        s.Amplitudes[k] = static_cast<float>(row.amplitudes[d.column]) / d.divisor;
        s.Phases[k] = static_cast<float>(row.phases[d.column]) + d.phaseShift;
    }
    // Single-precision sum of the semidiurnal amplitudes, N2 first.
    constexpr int kSemidiurnal[] = {8, 7, 9, 10, 11, 12, 13, 14, 15, 16, 17};
    float sum = 0.0f;
    for (int k : kSemidiurnal) sum += s.Amplitudes[k];
    s.RangeUnit = static_cast<double>(sum) / 5.0;
    return s;
}
