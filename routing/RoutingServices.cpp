/*
 * Builds the router's own copy of a user route, from a route with its legs computed or from bare
 * points.
 */
#include "routing/RoutingServices.h"

#include "navobjects/Route.h"

RoutingRoute RoutingRoute::FromRoute(const Route& route)
{
    RoutingRoute legs;
    legs.waypoints = route.Points;
    legs.legLengths.assign(route.LegDistances.begin(), route.LegDistances.end());
    legs.legBearings.assign(route.LegBearings.begin(), route.LegBearings.end());
    legs.focus1 = route.FocusA;
    legs.focus2 = route.FocusB;
    legs.longestLeg = route.MaxLeg;
    legs.totalLength = route.TotalDistance;
    return legs;
}

RoutingRoute RoutingRoute::FromWaypoints(const std::vector<LonLat>& points, const RoutingConfig& config)
{
    Route route;
    route.Points = points;
    // This must come before FromRoute, which only copies the leg values and computes none.
    route.ComputeLegs(config, LandTest());
    return FromRoute(route);
}
