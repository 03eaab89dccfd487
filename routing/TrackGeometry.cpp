/*
 * Derives two things from the finished results of the routing engine: the line segments that draw
 * an isochrone, and the minimum and maximum values along the track. Both methods work on results_
 * and hold a ChangeOnExit for as long as they modify it.
 */
#include <algorithm>

#include "core/NavMath.h"
#include "routing/RoutingEngine.h"

void RoutingEngine::BuildIsochroneEdges(int r)
{
    if (r < 0 || size_t(r) >= results_.legIsochrones.size()) return;
    const ChangeOnExit change{results_};
    const StageTimer timer(Watch(&RoutingTimings::isochrones));
    const auto& isochrone = results_.legIsochrones[size_t(r)];
    std::vector<IsochroneSegment> segments;
    const RoutingPoint* a = nullptr;
    RoutingPoint leg;  // only its two positions matter to the land test
    for (const auto& b : isochrone) {
        // Points not kept are passed over, so the kept points on either side of them become
        // neighbours.
        if (!b.kept) continue;
        if (a) {
            // Land is tested between the computed positions, while the length limit and the stored
            // segment use the drawn ones.
            leg.previousPosition = a->position;
            leg.position = b.position;
            const bool land = env_.coastline && env_.coastline->CrossesLand(leg);
            if (!land && GreatCircleDistance(a->positionDrawn.lon, a->positionDrawn.lat, b.positionDrawn.lon,
                                             b.positionDrawn.lat) < 37049.0)
                segments.push_back({a->positionDrawn.lon, a->positionDrawn.lat, b.positionDrawn.lon, b.positionDrawn.lat});
        }
        // The point moves on even when its segment was refused, so land or a long distance leaves
        // a gap in the line.
        a = &b;
    }
    // A list is added even when it holds no segments.
    results_.isochroneEdges.push_back(std::move(segments));
}

void RoutingEngine::UpdateTrackStatistics()
{
    auto& track = results_.track;
    if (track.size() < 2) return;
    const ChangeOnExit change{results_};
    // With four points, 1 and 2 get the wind speed of the next point minus their own; the first is
    // set to zero and the last keeps its value.
    track[0].windSpeedChange = 0.0;
    for (size_t i = 1; i + 1 < track.size(); ++i)
        track[i].windSpeedChange = track[i + 1].waterWindSpeed - track[i].waterWindSpeed;

    auto& s = results_.statistics;
    auto take = [&](size_t pair, double value) {
        // Pair 2 uses s[4] and s[5]. The values already there are only widened, as nothing here
        // resets them.
        s[2 * pair] = std::min(s[2 * pair], value);
        s[2 * pair + 1] = std::max(s[2 * pair + 1], value);
    };
    // Weather values a point does not have leave the statistics alone.
    auto takeWeather = [&](size_t pair, const StepWeatherValue& v) {
        if (v.valid) take(pair, v.value);
    };
    for (const auto& p : track) {
        take(0, p.speedOverGround);
        take(1, p.waterWindSpeed);
        takeWeather(2, p.Weather(StepWeather::Rain));
        takeWeather(3, p.Weather(StepWeather::Temperature));
        takeWeather(4, p.Weather(StepWeather::WaveHeight));
        takeWeather(5, p.Weather(StepWeather::Cape));
    }
    // This is the minimum of the rain pair, which is not allowed below zero.
    if (s[4] < 0.0) s[4] = 0.0;
}
