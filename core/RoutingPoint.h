#pragma once
#include "core/DateTime.h"
#include "core/LonLat.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <span>
#include <string>

// One point of a routing, a simulated passage or a recorded track: the step
// that led to it, the boat's state on that step, the weather met and the
// router's bookkeeping. Angles in degrees, speeds in m/s (x 1.9433722907500877
// for knots), distances in metres, times as UTC day counts.

// The weather met on a step, in this order.
enum class StepWeather : std::size_t {
    Gust,           // knots, as the weather query gives it
    Pressure,       // PRES, hPa
    Rain,           // APCP, mm
    Humidity,       // HUMID, %
    CloudCover,     // TCDC, %
    Cape,           // J/kg
    Temperature,    // TEMP, degrees C
    WaveHeight,     // HTSGW, m
    WaveDirection,  // WVDIR
    WavePeriod,     // s
    SwellDirection, // SWDIR
    SwellPeriod,    // s
    Count
};

struct StepWeatherValue {
    bool valid = false;
    double value = 0.0;
};

struct RoutingPoint {
    // First, in one cache line: what the map reads of every isochrone point.
    bool kept = false;                  // set by the boat step; the router clears it when it prunes
    LonLat previousPositionDrawn;       // start of the step, kept for the map layers
    LonLat positionDrawn;               // the point's position, kept for the map layers
    std::int32_t legIndex = 0;          // target waypoint index - 1
    DateTime startTime;                 // start of the step
    bool valid = false;                 // wind data exist at the arrival time
    bool vmgClamped = false;            // the polar replaced the TWA by the best VMG angle
    double timeStep = 0.0;              // seconds
    LonLat previousPosition;            // start of the step
    double bearingAtStart = 0.0;        // BTW from the start of the step
    double currentDirection = 0.0;      // CD, where the current sets to
    double currentSpeed = 0.0;          // CS
    double currentGain = 0.0;           // boat water velocity . current velocity
    std::int32_t windResult = 0;        // catalogue entry that answered, -1 none
    std::int32_t currentResult = 0;
    std::int32_t waveResult = 0;
    double windDirection = 0.0;         // TWD
    double windSpeed = 0.0;             // TWS
    double waterWindDirection = 0.0;    // SWD, the wind over the moving water
    double waterWindSpeed = 0.0;        // SWS
    double trueWindAngle = 0.0;         // TWA
    double windSpeedChange = 0.0;       // next point's SWS minus this one's, set by the boat step
    double apparentWindAngle = 0.0;     // AWA
    double apparentWindSpeed = 0.0;     // AWS
    std::int32_t tack = 0;              // 0 or 1, the side the wind comes from
    bool engineOn = false;              // ENG
    double heading = 0.0;               // HDG
    double boatSpeed = 0.0;             // BSP, through the water
    double courseOverGround = 0.0;      // COG
    double speedOverGround = 0.0;       // SOG
    double stepDistance = 0.0;          // over ground
    bool night = false;                 // the start of the step was dark
    std::wstring sailName;              // sail configuration used
    std::array<StepWeatherValue, static_cast<std::size_t>(StepWeather::Count)> weatherValues{};
    std::int32_t targetIndex = 0;       // waypoint the step heads for
    DateTime time;                      // end of the step: the point's time
    LonLat position;
    double distanceToWaypoint = 0.0;    // DTW from the point
    double bearingToWaypoint = 0.0;     // BTW from the point
    double cumulativeDistance = 0.0;    // since the start of the routing
    double fuelUsed = 0.0;              // engine hours x consumption, summed
    double engineTime = 0.0;            // seconds under engine since the start
    std::int32_t poolIndex = 0;         // index in the router's point pool
    std::int32_t parentIndex = 0;       // pool index of the point the step started from
    bool arrived = false;               // cleared by the boat step; the router's own flag
    std::int32_t isochroneNumber = -1;  // -1: on no isochrone

    StepWeatherValue& Weather(StepWeather which) { return weatherValues[static_cast<std::size_t>(which)]; }
    const StepWeatherValue& Weather(StepWeather which) const
    {
        return weatherValues[static_cast<std::size_t>(which)];
    }
};

// The distance (metres) from the start of the step, where the boat stands
// at the point's start time, to the waypoint it heads for: the waypoint
// found again from the end of the step along its bearing and distance
// (great circles on the program's sphere). 0 at the arrival only.
double DistanceToWaypointAtStart(const RoutingPoint& point);

// The point record of routing files: 55 fields, 346 bytes, little-endian.
// Times are stored as day counts only; the sail name, the humidity, the
// weather validity flags and the drawing copies are not stored.
constexpr std::size_t RoutingPointRecordSize = 346;
using RoutingPointRecord = std::array<std::uint8_t, RoutingPointRecordSize>;

RoutingPointRecord EncodeRoutingPoint(const RoutingPoint& point);
// A fresh point from a record: the drawing copies are set from the
// positions and the calendar fields of both times derived from their day
// counts; the weather validity flags stay clear.
RoutingPoint DecodeRoutingPoint(std::span<const std::uint8_t, RoutingPointRecordSize> record);

// Stream forms for the routing-file reader and writer. ReadRoutingPoint
// returns false, leaving the point as it was, when the stream ends before a
// whole record.
bool WriteRoutingPoint(const RoutingPoint& point, std::ostream& out);
bool ReadRoutingPoint(RoutingPoint& point, std::istream& in);
