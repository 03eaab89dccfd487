#pragma once
#include <array>
#include <vector>

#include "core/DateTime.h"
#include "core/LonLat.h"
#include "core/RoutingPoint.h"

struct RoutingConfig;
struct Route;

// What the router asks of the rest of the program, as small interfaces:
// the weather, wave and current libraries, the coastline, the depth grid
// and the sun. The shell adapts the real libraries to them; tests and
// benchmarks give synthetic fields. Positions are degrees, times UTC day
// counts.

// The weather at one point and time as a routing step reads it: the wind
// (direction it comes from, knots), then the other values in the order of
// StepWeather, each with its presence flag.
struct RoutingWeatherSample {
    double windDirection = 0.0;
    double windSpeed = 0.0;
    std::array<StepWeatherValue, static_cast<std::size_t>(StepWeather::Count)> values{};

    StepWeatherValue& Value(StepWeather which) { return values[static_cast<std::size_t>(which)]; }
};

class RoutingWind {
public:
    virtual ~RoutingWind() = default;
    // Fills the wind part of the sample; the entry index that answered,
    // -1 for the manual wind, -2 (wind 0) when nothing covers the point.
    virtual int WeatherAt(float lon, float lat, double dayCount, const RoutingConfig& config,
                          RoutingWeatherSample& sample) const = 0;
    // True when wind exists there and then (always with the manual wind).
    virtual bool HasWeatherAt(float lon, float lat, const RoutingConfig& config, double dayCount) const = 0;
};

class RoutingWaves {
public:
    virtual ~RoutingWaves() = default;
    // Fills the wave values of the sample; the entry index, or -1.
    virtual int WavesAt(float lon, float lat, double dayCount, RoutingWeatherSample& sample) const = 0;
};

class RoutingCurrents {
public:
    virtual ~RoutingCurrents() = default;
    // Direction the water flows to (degrees) and speed (knots); the entry
    // index, or -1 when no current applies.
    virtual int CurrentAt(float lon, float lat, double dayCount, double& direction, double& knots) const = 0;
};

class RoutingCoastline {
public:
    virtual ~RoutingCoastline() = default;
    // True when the step from previousPosition to position crosses land.
    virtual bool CrossesLand(const RoutingPoint& step) const = 0;
};

class RoutingBathymetry {
public:
    virtual ~RoutingBathymetry() = default;
    // True when the grid holds a value there at or above the safety depth
    // (an elevation, negative below sea level); false outside the grid.
    virtual bool IsTooShallow(float lon, float lat, double safetyDepth) const = 0;
};

class RoutingAlmanac {
public:
    virtual ~RoutingAlmanac() = default;
    // True between evening and morning twilight there, at that UTC time.
    virtual bool IsDark(float lon, float lat, const DateTime& utc) const = 0;
};

// The services of one run. Only the wind is required; a null coastline is
// "no coastline open" (no land), a null depth grid passes every point, no
// current is still water, no waves leave the wave values absent, and no
// almanac is never dark.
struct RoutingEnvironment {
    const RoutingWind* wind = nullptr;
    const RoutingWaves* waves = nullptr;
    const RoutingCurrents* currents = nullptr;
    const RoutingCoastline* coastline = nullptr;
    const RoutingBathymetry* bathymetry = nullptr;
    const RoutingAlmanac* almanac = nullptr;
};

// The user route as the router reads it: the waypoints and, per leg, its
// length (metres), initial bearing (degrees) and the two foci of its
// corridor ellipse, plus the longest leg and the total (metres). The boat
// scan's time steps (seconds per leg) are read when ScanBoats is on.
struct RoutingRoute {
    std::vector<LonLat> waypoints;
    std::vector<double> legLengths;
    std::vector<double> legBearings;
    std::vector<LonLat> focus1, focus2;
    double longestLeg = 0.0;
    double totalLength = 0.0;
    std::vector<double> boatScanTimeSteps;

    // The legs of a route as its ComputeLegs left them.
    static RoutingRoute FromRoute(const Route& route);
    // A route of these points with its legs computed for the configuration
    // (the ellipse width from its Eccentricity); no land check.
    static RoutingRoute FromWaypoints(const std::vector<LonLat>& points, const RoutingConfig& config);
};
