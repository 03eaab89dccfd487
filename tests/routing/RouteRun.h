#pragma once
#include <vector>

#include "core/LonLat.h"
#include "core/RoutingPoint.h"
#include "routing/RoutingEngine.h"

// One plain run of the router from `from` to `to`: the ETA (seconds from
// the departure), whether it arrived, and the track.
struct RouteRun {
    double etaSeconds = 0;
    bool arrived = false;
    std::vector<RoutingPoint> track;
};

inline RouteRun RunRoute(const Polar& polar, const RoutingConfig& config, const RoutingEnvironment& env, LonLat from,
                         LonLat to, const DateTime& departure)
{
    const RoutingRoute route = RoutingRoute::FromWaypoints({from, to}, config);
    const std::vector<std::vector<LonLat>> barriers;
    RoutingResults results;
    results.Clear();
    RoutingRunFlags flags;
    flags.active = true;
    RoutingEngine engine(config, polar, nullptr, env, route, barriers, results, flags);
    engine.RunRoutingOverRoute(departure);
    RouteRun run;
    run.arrived = flags.active && !results.track.empty() && results.bestArrivalIndex != 0;
    run.track = results.track;
    if (!results.track.empty()) run.etaSeconds = (results.track.back().time.dayCount - departure.dayCount) * 86400;
    return run;
}
