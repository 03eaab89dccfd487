#pragma once
// Whether the presentation state shows an object at all: its extent against
// the view's box, and the display filter.
struct ChartViewPort;
struct ObjRazRules;

// Latitudes overlap and longitudes overlap as they stand or shifted by
// +360 or -360 degrees; touching boxes meet.
bool ObjectExtentMeetsRect(const ObjRazRules* rules, const ChartViewPort& view);
