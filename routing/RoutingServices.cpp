#include "routing/RoutingServices.h"

#include <algorithm>

#include "core/NavMath.h"

RoutingRoute RoutingRoute::FromWaypoints(const std::vector<LonLat>& points, int eccentricityPercent)
{
    RoutingRoute route;
    route.waypoints = points;
    for (size_t i = 0; i + 1 < points.size(); ++i) {
        const LonLat a = points[i], b = points[i + 1];
        const double length = GreatCircleDistance(a.lon, a.lat, b.lon, b.lat);
        const double bearing = InitialBearing(a.lon, a.lat, b.lon, b.lat);
        route.legLengths.push_back(length);
        route.legBearings.push_back(bearing);
        route.longestLeg = std::max(route.longestLeg, length);
        route.totalLength += length;
        // Each focus lies (1 - e) / 2 of the leg from its end.
        const double inset = length * (1.0 - eccentricityPercent / 100.0) / 2.0;
        LonLat f1, f2;
        RhumbDestination(a.lon, a.lat, bearing * nav::DegToRad, inset, f1.lon, f1.lat);
        RhumbDestination(b.lon, b.lat, InitialBearing(b.lon, b.lat, a.lon, a.lat) * nav::DegToRad, inset, f2.lon,
                         f2.lat);
        route.focus1.push_back(f1);
        route.focus2.push_back(f2);
    }
    return route;
}
