#pragma once

// A latitude/longitude box in degrees. Its longitudes may run past +180 or
// below -180 (a box across the 180th meridian); every test answers as it
// would for the same box or point moved by a whole number of turns.
struct LatLonBox {
    double minLat = 0.0;  // south
    double minLon = 0.0;  // west
    double maxLat = 0.0;  // north
    double maxLon = 0.0;  // east
    bool valid = false;

    // Valid only when min <= max on both axes.
    void Set(double minLat, double minLon, double maxLat, double maxLon);
    // Inclusive, grown by the margin. The valid flag is not consulted.
    bool ContainsPoint(double lat, double lon, double margin) const;
    // Strictly inside; false when either box is invalid.
    bool Contains(const LatLonBox& other) const;
    // An invalid box becomes (margin, margin, margin, margin) and valid.
    void Enlarge(double margin);
    // An invalid box becomes the point (dlat, dlon) and valid.
    void Translate(double dlon, double dlat);
    // The narrowest union of the two, choosing how each side of the 180th
    // meridian is written.
    void Expand(const LatLonBox& other);
    // True when the boxes do not meet (within 1e-6) or either is invalid.
    bool IntersectOut(const LatLonBox& other) const;
};
