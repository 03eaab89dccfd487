#pragma once
// A node of a tidal-current atlas and a triangle of an atlas mesh, and the
// current a node gives at a moment of the tide.
//
// A node holds two tables of 13 hourly current vectors (knots) for the
// hours -6 .. +6 from high water (from low water when HighWaterBased is 0)
// at its reference port: slot i is hour i - 6. The spring table is for a
// tide of coefficient 95, the neap table for 45; other coefficients
// interpolate or extrapolate between them.

#include <array>
#include <cstdint>
#include <string>

class TideStationList;
struct TideHour;

struct CurrentVector {
    float east = 0.0f, north = 0.0f;  // knots
};

using CurrentTable = std::array<CurrentVector, 13>;

struct CurrentAtlasPoint {
    float Lon = 0.0f, Lat = 0.0f;
    CurrentTable SpringTable{};  // coefficient 95
    CurrentTable NeapTable{};    // coefficient 45
    std::string PortName;
    std::int32_t PortIndex = -1;  // in the reference ports; -1: no current here
    std::uint8_t HighWaterBased = 1;
    std::string FileTitle;
};

struct MeshTriangle {
    std::int32_t a = 0, b = 0, c = 0;  // indices of the source's nodes
};

// The two table slots around a number of hours and the weight of the
// second: slot 12 (+6 h) runs on into slot 0 (-6 h) and back.
struct AtlasSlots {
    int first = 6, second = 6;
    float fraction = 0.0f;
};
AtlasSlots AtlasTableSlots(float hours);

// The node's tables at a number of hours and a coefficient, in single
// precision; the coefficient is not limited.
CurrentVector AtlasTableValue(const CurrentAtlasPoint& node, float hours, float coefficient);

// Whether a tide hour comes from a timetable: the timetable answers all
// zeros where it does not cover the moment or knows no such port.
bool KnownTideHour(const TideHour& hour);

// The hours a node's tables count at a tide hour.
double NodeHours(const CurrentAtlasPoint& node, const TideHour& hour);

// The tide at a node's port: false for a node without a port, or where the
// ports' timetable says nothing.
bool NodeTideHour(const CurrentAtlasPoint& node, const TideStationList& ports, double time, TideHour& hour);

// Whether the atlases answer at a time: from the first day after the first
// timetable date to the day before the last.
bool WithinAtlasSpan(const TideStationList& ports, double time);
