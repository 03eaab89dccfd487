#pragma once
#include <memory>
#include <string>
#include <vector>

#include "SyntheticFields.h"
#include "support/TempFolder.h"
#include "core/NavMath.h"
#include "routing/Polar.h"
#include "routing/RoutingEngine.h"

// A polar of one speed at every angle from 0 to 180 degrees, 6 to 30 kt.
inline std::string ConstantPolarText(double knots)
{
    const std::string s = std::to_string(knots);
    std::string text = "TWS/TWA\t6\t30\n";
    for (int a : {0, 90, 180}) text += std::to_string(a) + "\t" + s + "\t" + s + "\n";
    return text;
}

// Everything one engine needs, owned together; members may be changed
// before Engine() builds it.
struct EngineHarness {
    explicit EngineHarness(const std::string& polarText = "", bool spline = false)
    {
        const auto path = polarText.empty() ? std::filesystem::path(CORVANE_SOURCE_DIR "/Data/Polars/First 31.7.pol")
                                            : folder.Write("test.pol", polarText);
        polar = std::make_unique<Polar>(path, polarText.empty() ? spline : false);
        config.Engine = false;
        config.PowerInEffect = 100;  // the driver's value for a plain run
        config.TackDuration = 0;
        results.Clear();
        flags.active = true;
        departure.Set(1, 6, 2026, 12, 0, 0, 0);
    }
    void SetRoute(const std::vector<LonLat>& points) { route = RoutingRoute::FromWaypoints(points, config); }
    RoutingEngine& Engine()
    {
        engine = std::make_unique<RoutingEngine>(config, *polar, nullptr, env, route, barriers, results, flags);
        return *engine;
    }
    // A start point at `where`, at the departure.
    RoutingPoint StartAt(LonLat where) const
    {
        RoutingPoint p;
        p.position = p.positionDrawn = p.previousPosition = p.previousPositionDrawn = where;
        p.time = p.startTime = departure;
        return p;
    }

    TempFolder folder;
    std::unique_ptr<Polar> polar;
    RoutingConfig config;
    RoutingEnvironment env;
    RoutingRoute route;
    std::vector<std::vector<LonLat>> barriers;
    RoutingResults results;
    RoutingRunFlags flags;
    DateTime departure;
    std::unique_ptr<RoutingEngine> engine;
};

inline LonLat Towards(LonLat from, double bearing, double nauticalMiles)
{
    LonLat to;
    RhumbDestination(from.lon, from.lat, bearing * nav::DegToRad, nauticalMiles * 1852, to.lon, to.lat);
    return to;
}

constexpr double Kn = 0.5145694444444444;  // the program's knot, m/s
