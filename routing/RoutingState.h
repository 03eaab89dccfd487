#pragma once
// The routing's global state: the result of the last computation, the run
// flags shared with the Escape watcher, the run numbers, the stored
// routings and the stage stopwatches. One instance each, for the program's
// life; the user-interface thread alone touches everything but the flags'
// atomics.

#include "routing/RoutingEngine.h"
#include "routing/RoutingTimings.h"
#include "routing/StoredRouting.h"

#include <cstdint>
#include <vector>

// TrackVector, LegIsochrones, AllIsochrones, IsochroneEdges,
// RoutingPointPool, RoutingStatistics, RoutingRejectCounters and
// BoatStepCount of the last computation.
extern RoutingResults CurrentRoutingResults;
// RoutingStatus, RoutingActive, StopRequested and RoutingInProgress.
extern RoutingRunFlags RoutingFlags;

// Runs made since the start (routing files loaded count too), and the
// number of the run being made: the number of its stored routing.
extern std::int32_t RoutingRunCounter;
extern std::int32_t RoutingRunNumber;
// -1 when a sweep starts, one more per run of it.
extern std::int32_t SweepRunIndex;

// Every kept result in creation order, and the selected one (-1 none): the
// selected entry is the current result whose data are in
// CurrentRoutingResults.
extern std::vector<StoredRouting> StoredRoutingList;
extern std::int32_t SelectedStoredRouting;

// The entry of the list at the selected index, or null.
StoredRouting* SelectedStoredRoutingEntry();

// The stage stopwatches (used with CHRONO_ROUTING only).
extern RoutingTimings RoutingStopwatches;
