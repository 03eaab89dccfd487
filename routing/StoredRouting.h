#pragma once
#include "core/RoutingPoint.h"
#include "core/ScreenPoint.h"
#include "navobjects/Route.h"
#include "nmea/AisTarget.h"
#include "nmea/AisTrackSample.h"
#include "routing/IsochroneSegment.h"
#include "routing/RoutingConfig.h"
#include "routing/RoutingRunInfo.h"

#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

// One kept routing result: a complete copy of a run (or of a routing file,
// a passage simulation or an NMEA log) with its name, colour, route, track,
// isochrones, point pool, summary and configuration, so that any earlier
// result can be shown, compared, saved or restored. A plain value: copying
// copies every vector and string (the entry stays independent of the
// source), moving takes them over (when the list grows).
struct StoredRouting {
    std::int32_t number = 0;                         // the run number
    std::string name;                                // "07 - " and the track's duration
    bool shown = false;                              // drawn on the map
    std::int32_t colour = 0;                         // 0x00BBGGRR, from the routing palette
    double timeZoneDays = 0.0;                       // time-zone offset when stored; first in routing files
    Route route;                                     // the user's route of the run
    std::vector<RoutingPoint> track;                 // the best route found
    std::vector<ScreenPoint> trackScreenPoints;      // the track as last projected on the map
    std::vector<std::vector<RoutingPoint>> legIsochrones;  // of the last leg
    std::vector<std::vector<RoutingPoint>> allIsochrones;  // of every leg
    std::vector<std::vector<IsochroneSegment>> isochroneEdges;
    std::vector<RoutingPoint> pool;                  // every point the router made
    bool fromNmeaLog = false;                        // made from an NMEA log
    bool fromSweep = false;                          // made by a parameter sweep
    RoutingRunInfo runInfo;
    std::vector<std::int32_t> sweepMembers;          // run numbers of the runs of the same sweep
    std::array<double, 12> statistics{};             // (minimum, maximum) pairs of the run
    RoutingConfig config;                            // the settings the run was computed with
    std::unordered_map<std::uint32_t, AisTarget> aisTargets;  // of an NMEA log, by MMSI
    std::vector<std::vector<AisTrackSample>> aisSteps;       // of an NMEA log, one list per time step
    // Further tracks: the sensitivity variants of a run (power, wind
    // intensity and wind lag, each minus and plus), or tracks of an NMEA log.
    std::array<std::vector<RoutingPoint>, 6> sensitivityTracks;
};
