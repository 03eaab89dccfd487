#pragma once

// Reference ellipsoids and geodetic datums with their three-parameter
// shifts to WGS 84, and the Molodensky shift between two datums.

#include <cstdint>
#include <string_view>

struct Ellipsoid {
    const char* name;
    double a;                 // semi-major axis, metres
    double inverseFlattening;
};

struct Datum {
    const char* name;
    int16_t ellipsoid;        // row of EllipsoidTable
    double dx, dy, dz;        // metres, from this datum to WGS 84
};

inline constexpr int EllipsoidCount = 24;
inline constexpr int DatumCount = 130;
inline constexpr int Wgs84DatumIndex = 101;  // every WGS 84 equivalent falls back here

extern const Ellipsoid EllipsoidTable[EllipsoidCount];
extern const Datum DatumTable[DatumCount];

// Row of a datum name compared without blanks and letter case; 101 for any
// WGS 84 equivalent (WGS 84 ellipsoid, no shift), -1 when no row matches.
int FindDatumIndex(std::string_view name);

// Abridged Molodensky shift at height 0, from datum `from` to datum `to`
// (the shifts are those of `from` to WGS 84). An index outside the table
// leaves the position unchanged.
void MolodenskyShift(double lat, double lon, double& outLat, double& outLon, int from, int to);
