// The router against the analytic optimum: uniform winds from 4 to 25 kt
// at wind angles all round, two polars, legs of 20 and 500 NM along the
// equator, without a current and with a 1.5 kt one. Each case prints
// nothing unless it leaves the goal; the summary line gives the ETA /
// optimum ratio (min/max) and how closely a replay of the router's
// headings through the polar and the current matches the ETA.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "routing/Polar.h"
#include "routing/RoutingEngine.h"
#include "tests/routing/HullOptimum.h"
#include "tests/routing/RouteRun.h"
#include "tests/routing/SyntheticFields.h"

namespace {

const char* const DefaultPolarPath = CORVANE_SOURCE_DIR "/Data/Polars/First 31.7.pol";

// A fast multihull of our own: best upwind near 45 degrees, gybing downwind near 150.
std::string MultihullPolarText()
{
    static const int angles[] = {30, 35, 40, 45, 50, 60, 70, 80, 90, 100, 110, 120, 130, 140, 150, 160, 170, 180};
    static const double shape[] = {0.45, 0.6, 0.7, 0.77, 0.82, 0.9, 0.96, 1.0, 1.0,
                                   0.98, 0.95, 0.9, 0.85, 0.78, 0.7, 0.6, 0.52, 0.47};
    static const int winds[] = {4, 6, 8, 10, 12, 14, 16, 20, 25, 30};
    std::string text = "TWS/TWA";
    for (int w : winds) text += "\t" + std::to_string(w);
    text += "\n";
    char cell[32];
    for (size_t r = 0; r < std::size(angles); ++r) {
        text += std::to_string(angles[r]);
        for (int w : winds) {
            const double lift = 1.0 + 0.004 * (w - 12) * (double(angles[r]) - 100.0) / 80.0;  // the shape moves with the wind
            std::snprintf(cell, sizeof cell, "\t%.2f", 1.3 * std::pow(double(w), 0.75) * shape[r] * lift);
            text += cell;
        }
        text += "\n";
    }
    return text;
}

struct Case {
    int polar;
    double windKnots, windFrom, miles, currentKnots, currentTo;
};

struct Outcome {
    Case c;
    double optimum = 0;   // seconds; infinite when the target cannot be reached
    bool arrived = false;
    double eta = 0;       // seconds
    double replayRatio = 0, missMetres = 0;
};

// Legs run east along the equator; the wind comes from every side of them.
std::vector<Case> Cases()
{
    static const double winds[] = {4, 7, 12, 18, 25};
    std::vector<Case> cases;
    int n = 0;
    for (int polar : {0, 1})
        for (double miles : {20.0, 500.0})
            for (double current : {0.0, 1.5})
                for (double knots : winds)
                    for (int angle = 0; angle <= 180; angle += 15, ++n) {
                        const double side = n % 2 ? -1 : 1;  // wind on either bow
                        const double from = std::fmod(90 + side * angle + 360, 360);
                        const double to = std::fmod(90 + 37.0 * n, 360);  // the current all round too
                        cases.push_back({polar, knots, from, miles, current, to});
                    }
    return cases;
}

Outcome Run(const Case& c, const Polar& polar)
{
    const LonLat from{-4.0f, 0.0f};
    LonLat to;
    RhumbDestination(from.lon, from.lat, hull::Pi / 2, c.miles * 1852, to.lon, to.lat);
    Outcome o;
    o.c = c;
    o.optimum = hull::FastestPassage(hull::GroundHull(polar, c.windFrom, c.windKnots, c.currentTo, c.currentKnots),
                                     from, to);

    const UniformWind wind(c.windFrom, c.windKnots);
    const UniformCurrent current(c.currentTo, c.currentKnots);
    RoutingEnvironment env;
    env.wind = &wind;
    if (c.currentKnots > 0) env.currents = &current;
    RoutingConfig config;
    config.Engine = false;
    config.PowerInEffect = 100;
    config.TackDuration = 0;  // the optimum has no tack loss
    DateTime departure;
    departure.Set(1, 6, 2026, 0, 0, 0, 0);
    const RouteRun run = RunRoute(polar, config, env, from, to, departure);
    o.arrived = run.arrived;
    if (!o.arrived) return o;
    o.eta = run.etaSeconds;
    const hull::Replay replay = hull::ReplayTrack(run.track, polar, from, to, c.windFrom, c.windKnots,
                                                  c.currentTo, c.currentKnots);
    o.replayRatio = replay.Arrival() / o.eta;
    o.missMetres = replay.missMetres;
    return o;
}

std::vector<Outcome> RunTable()
{
    const auto folder = std::filesystem::temp_directory_path() / ("corvane_bench_optimum_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const auto multihull = folder / "multihull.pol";
    std::ofstream(multihull) << MultihullPolarText();
    const Polar polars[] = {Polar(DefaultPolarPath, true), Polar(multihull, true)};
    std::filesystem::remove_all(folder);

    const std::vector<Case> cases = Cases();
    std::vector<Outcome> outcomes(cases.size());
    std::atomic<size_t> next{0};
    auto work = [&] {
        for (size_t i; (i = next++) < cases.size();) outcomes[i] = Run(cases[i], polars[cases[i].polar]);
    };
    std::vector<std::thread> threads;
    const unsigned count = std::max(1u, std::min(8u, std::thread::hardware_concurrency()));
    for (unsigned t = 0; t < count; ++t) threads.emplace_back(work);
    for (auto& t : threads) t.join();
    return outcomes;
}

// Positions are single precision: a track may gain a few centimetres at
// every step from their rounding, some 2e-5 of a 20 NM leg, which the goal's
// lower end allows for.
constexpr double GoalLow = 1.000 - 1e-4, GoalHigh = 1.002;
constexpr double ReplayTolerance = 1e-4;  // relative
constexpr double MissTolerance = 50;      // metres

void Report(const std::vector<Outcome>& outcomes)
{
    for (bool withCurrent : {false, true}) {
        double low = 1e9, high = 0, replayLow = 1e9, replayHigh = 0, miss = 0;
        const Outcome* worst = nullptr;
        int runs = 0, outside = 0, unreachable = 0, refused = 0, lost = 0;
        for (const Outcome& o : outcomes) {
            if ((o.c.currentKnots > 0) != withCurrent) continue;
            ++runs;
            const bool reachable = std::isfinite(o.optimum);
            if (!reachable) {
                ++unreachable;
                if (!o.arrived) ++refused;
                continue;
            }
            if (!o.arrived) {
                ++lost;
                std::printf("  no route: polar %d, %g kt from %g, %g NM, current %g kt to %g (optimum %.0f s)\n",
                            o.c.polar, o.c.windKnots, o.c.windFrom, o.c.miles, o.c.currentKnots, o.c.currentTo,
                            o.optimum);
                continue;
            }
            const double ratio = o.eta / o.optimum;
            low = std::min(low, ratio);
            if (ratio > high) high = ratio, worst = &o;
            replayLow = std::min(replayLow, o.replayRatio), replayHigh = std::max(replayHigh, o.replayRatio);
            miss = std::max(miss, o.missMetres);
            const bool bad = ratio < GoalLow || ratio > GoalHigh ||
                             std::fabs(o.replayRatio - 1) > ReplayTolerance || o.missMetres > MissTolerance;
            if (bad) {
                ++outside;
                std::printf("  outside: polar %d, %g kt from %g, %g NM, current %g kt to %g: ETA/optimum %.5f, "
                            "replay/ETA %.6f, miss %.0f m\n",
                            o.c.polar, o.c.windKnots, o.c.windFrom, o.c.miles, o.c.currentKnots, o.c.currentTo, ratio,
                            o.replayRatio, o.missMetres);
            }
        }
        std::printf("Hull optimum, %s: %d cases, ETA/optimum min %.5f max %.5f, replay/ETA min %.6f max %.6f, "
                    "replay miss max %.1f m; %d outside the goal, %d without a route; %d cannot be reached "
                    "(%d refused)\n",
                    withCurrent ? "1.5 kt current" : "no current", runs, low, high, replayLow, replayHigh, miss,
                    outside, lost, unreachable, refused);
        if (worst)
            std::printf("  slowest against the optimum: polar %d, %g kt from %g, %g NM, current %g kt to %g\n",
                        worst->c.polar, worst->c.windKnots, worst->c.windFrom, worst->c.miles, worst->c.currentKnots,
                        worst->c.currentTo);
    }
}

void OptimumTable(benchmark::State& state)
{
    std::vector<Outcome> outcomes;
    for (auto _ : state) outcomes = RunTable();
    Report(outcomes);
    state.counters["cases"] = double(outcomes.size());
}
BENCHMARK(OptimumTable)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
