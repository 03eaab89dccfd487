#pragma once

// One drawing segment of an isochrone's edge list, degrees.
struct IsochroneSegment {
    float lon1 = 0.0f;
    float lat1 = 0.0f;
    float lon2 = 0.0f;
    float lat2 = 0.0f;
};
