#pragma once

// A position of every point list: longitude then latitude, degrees, 32-bit.
// The polygon and segment tests also use it as a plain float pair (x, y).
struct LonLat {
    float lon = 0.0f;
    float lat = 0.0f;
};

// The same position to the bit (no tolerance): a repeated vertex.
inline bool SamePosition(LonLat a, LonLat b) { return a.lon == b.lon && a.lat == b.lat; }

// The same pair in 64-bit floats (chart coverage polygons).
struct DoublePair {
    double x = 0.0;
    double y = 0.0;
};
