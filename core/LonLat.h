#pragma once

// A position of every point list: longitude then latitude, degrees, 32-bit.
// The polygon and segment tests also use it as a plain float pair (x, y).
struct LonLat {
    float lon = 0.0f;
    float lat = 0.0f;
};

// The same position to the bit (no tolerance): a repeated vertex.
inline bool SamePosition(LonLat a, LonLat b) { return a.lon == b.lon && a.lat == b.lat; }

// A box by its north-west and south-east corners.
struct LonLatBox {
    LonLat northWest, southEast;
};

// The box of two opposite corners given in any order. Corners 180 degrees
// of longitude or more apart span the 180th meridian: the west corner is
// then the one of the larger longitude.
inline LonLatBox OrderedCorners(LonLat a, LonLat b)
{
    const float gap = a.lon > b.lon ? a.lon - b.lon : b.lon - a.lon;
    const float low = a.lon < b.lon ? a.lon : b.lon, high = a.lon < b.lon ? b.lon : a.lon;
    const bool across180 = gap >= 180.0f;
    return {{across180 ? high : low, a.lat > b.lat ? a.lat : b.lat},
            {across180 ? low : high, a.lat > b.lat ? b.lat : a.lat}};
}

// The same pair in 64-bit floats (chart coverage polygons).
struct DoublePair {
    double x = 0.0;
    double y = 0.0;
};
