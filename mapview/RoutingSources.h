#pragma once
#include <vector>

struct RoutingPoint;
struct RoutingResults;
struct StoredRouting;

// What the routing layers read through MapSources, each null while there
// is none.
const std::vector<RoutingPoint>* RoutingTrack();  // the TrackVector
const RoutingResults* MapRoutingResults();
int MapRoutingNumber();  // the current routing's number, 0 while none
int StoredRoutingCount();
// The entry of the stored-routings list, null for an index that names none.
const StoredRouting* StoredRoutingAt(int index);
int SelectedStoredRoutingIndex();  // -1 none
// The time zone (days) the routing's times are shown in: the selected
// stored routing's, TimeZoneOffset while none is selected.
double ShownRoutingTimeZone();
