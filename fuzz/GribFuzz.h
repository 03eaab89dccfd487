#pragma once
// What both GRIB targets do with a file: load it as weather and as waves,
// then ask every step at its corners, its middle and a few points around.

#include "weather/ParallelFor.h"
#include "weather/WaveGrib.h"
#include "weather/WindGrib.h"

#include <cmath>
#include <string>

namespace fuzz {

// The targets take their budget from GribBudget.cpp, not from the memory of
// this machine: a file needing more than a small machine holds is refused
// rather than filling the memory of a shared one.
inline constexpr std::uint64_t kFuzzGribBudget = std::uint64_t(256) << 20;

// A load runs on as many threads as the process may use processors; here
// it decodes on the target's own thread: starting threads for every input
// cost more than the loads. The thread stays free to move between
// processors, so a busy one does not starve it.
inline void DecodeOnOwnThread() { ParallelWorkerLimit = 1; }

template <class Ask>
void AskAround(const GribData& g, Ask&& ask)
{
    for (size_t k = 0; k < g.steps.size(); ++k) {
        const GribGrid& grid = g.steps[k].grid;
        const double time = k < g.stepTimes.size() ? g.stepTimes[k] : 0.0;
        const double lons[] = {grid.west, grid.east, (grid.west + grid.east) / 2, grid.west + grid.dx / 3, 180.0,
                               -180.0};
        const double lats[] = {grid.south, grid.north, (grid.south + grid.north) / 2, grid.north - grid.dy / 3};
        for (double lon : lons)
            for (double lat : lats) ask(int(k), float(lon), float(lat), time);
    }
}

inline void LoadGribEveryWay(const std::string& path)
{
    WindGrib wind;
    if (wind.Load(path)) {
        FUZZ_CHECK(wind.stepCount == wind.steps.size() && wind.stepCount > 0);
        for (const GribTimeStep& s : wind.steps)
            FUZZ_CHECK(s.values.size() == s.PointCount() * wind.PointStride());
        AskAround(wind, [&](int step, float lon, float lat, double time) {
            WeatherSample sample;
            wind.WeatherAt(lon, lat, time, sample);
            wind.WeatherAtStep(lon, lat, step, sample);
            wind.WeatherAt(lon, lat, time + 0.01, sample);
            double direction = 0, speed = 0;
            if (wind.WindAtStep(lon, lat, step, direction, speed, false))
                FUZZ_CHECK(!(direction < 0.0) && !(direction > 360.0));
            wind.WindAt(lon, lat, time, direction, speed, true);
            double value = 0;
            wind.PressureAt(lon, lat, time, value);
            wind.RainBetweenSteps(lon, lat, time, value, step);
        });
        if (wind.stepCount > 1) wind.SelectTimeStep(int(wind.stepCount) - 1);
    }
    WaveGrib waves;
    if (waves.Load(path)) {
        AskAround(waves, [&](int step, float lon, float lat, double time) {
            WeatherSample sample;
            waves.WavesAt(lon, lat, time, sample);
            waves.WavesAtStep(lon, lat, step, sample);
            double a = 0, b = 0;
            waves.DirectionsAt(lon, lat, time, a, b);
        });
    }
}

}  // namespace fuzz
