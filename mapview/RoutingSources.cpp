/*
 * Gives the routing layers guarded access to the callbacks in MapSources, with a neutral answer
 * where a callback is not set.
 */
#include "mapview/RoutingSources.h"

#include "core/Settings.h"
#include "routing/StoredRouting.h"
#include "shellstate/ShellState.h"

const std::vector<RoutingPoint>* RoutingTrack()
{
    return MapSources.trackPoints ? MapSources.trackPoints() : nullptr;
}

const RoutingResults* MapRoutingResults()
{
    return MapSources.routingResults ? MapSources.routingResults() : nullptr;
}

int MapRoutingNumber() { return MapSources.routingNumber ? MapSources.routingNumber() : 0; }

int StoredRoutingCount()
{
    return MapSources.storedRoutingCount ? MapSources.storedRoutingCount() : 0;
}

const StoredRouting* StoredRoutingAt(int index)
{
    // The range is checked against the current count first, so the callback is asked only for
    // listed entries.
    if (index < 0 || index >= StoredRoutingCount() || !MapSources.storedRouting)
        return nullptr;
    return MapSources.storedRouting(index);
}

int SelectedStoredRoutingIndex()
{
    return MapSources.selectedStoredRouting ? MapSources.selectedStoredRouting() : -1;
}

double ShownRoutingTimeZone()
{
    // With nothing selected the index is -1, which StoredRoutingAt turns into null.
    const StoredRouting* selected = StoredRoutingAt(SelectedStoredRoutingIndex());
    return selected ? selected->timeZoneDays : TimeZoneOffset;
}
