#pragma once
#include "core/RoutingPoint.h"

#include <filesystem>
#include <vector>

struct StoredRouting;

// A recorded NMEA log read back as a track with AIS replay data.
struct NmeaLogOpenSettings {
    int NMEATimeStep = 1;                   // [BoatData], seconds between points and AIS steps
    double TimeZoneDifferenceAnalysis = 0;  // [Trace], hours
};

// One point per time step from the first dated sentence on: position,
// instrument values, the current and the true wind computed from them.
// False when the log cannot be read or holds no dated chunk.
bool ReadNmeaLogTrack(const std::filesystem::path& log, int timeStepSeconds, std::vector<RoutingPoint>& track);

// The AIS targets of the log, one list of samples per time step, and each
// target's history.
bool ReadNmeaLog(const std::filesystem::path& log, int timeStepSeconds, StoredRouting& routing);

// The track and its AIS data in `routing`, marked as made from an NMEA
// log; the caller stores it among the routings and shows it.
bool OpenNmeaLog(const std::filesystem::path& log, const NmeaLogOpenSettings& settings, StoredRouting& routing);
