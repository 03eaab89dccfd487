#pragma once

// Whether a station at lon, lat lies in the view's bounds (inclusive), or,
// when the east bound passes 180, at lon + 360.
bool StationInView(float lon, float lat, float west, float east, float south, float north);
