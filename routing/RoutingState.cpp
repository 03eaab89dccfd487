/*
 * Holds the routing's global objects, with a lookup for the selected stored routing and the reset
 * of the stopwatches before a run.
 */
#include "routing/RoutingState.h"

RoutingResults CurrentRoutingResults;
RoutingRunFlags RoutingFlags;
std::int32_t RoutingRunCounter = 0;
std::int32_t RoutingRunNumber = 0;
std::int32_t SweepRunIndex = -1;
std::vector<StoredRouting> StoredRoutingList;
std::int32_t SelectedStoredRouting = -1;
RoutingTimings RoutingStopwatches;

StoredRouting* SelectedStoredRoutingEntry()
{
    // Catches both -1 and an index past the end. The pointer returned below lasts only until the
    // list reallocates.
    if (SelectedStoredRouting < 0 || std::size_t(SelectedStoredRouting) >= StoredRoutingList.size()) return nullptr;
    return &StoredRoutingList[std::size_t(SelectedStoredRouting)];
}

void RoutingTimings::StartRun()
{
    // A stage stopwatch added to the struct must be added here too, or its time carries over
    // between runs.
    for (Stopwatch* w : {&fans, &points, &polar, &current, &wave, &wind, &coasts, &barriers, &bathy, &clearing, &pruning,
                         &triangles, &edges, &sortUnique, &intersect, &result, &isochrones, &final})
        w->Reset();
    total.Restart();
}
