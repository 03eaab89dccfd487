// The isochrone router on a 500 NM passage through a synthetic weather
// field that moves with time (a depression drifting east over a westerly
// flow, on a 0.5-degree grid every 3 hours, read bilinearly in space and
// linearly in time, as GRIB data are), with and without coastline tests
// against a scatter of islands. Reported per run: the time, isochrones,
// candidates per isochrone and microseconds per candidate; apart from the
// run, the cost of one boat step, one acceptance test and the pruning per
// candidate, the polar's spline against its bilinear speed, and reading
// the polar file. The presets of the routing page (every Quality with the
// Fast and the Complete pruning) time a 300 NM Biscay passage against the
// shipped coastlines. Each passage and preset prints its boat steps, exact
// ETA and fingerprints of its track, pool and outlines, so that a faster
// engine can be shown to route as before; the stage split times the
// open-sea passage's fans, pruning and rest with either pruning. The
// router against the analytic optimum is in OptimumBench.cpp.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "bench/routing/DriftingLow.h"
#include "core/NavMath.h"
#include "charts/CoastlineReader.h"
#include "core/PolygonTests.h"
#include "routing/Polar.h"
#include "routing/RoutingAdapters.h"
#include "routing/RoutingEngine.h"
#include "routing/RoutingTimings.h"
#include "routing/SailSet.h"

namespace {

constexpr double Pi = 3.141592653589793;
const char* const PolarPath = CORVANE_SOURCE_DIR "/Data/Polars/First 31.7.pol";

// Gridded wind (u, v in knots toward east and north) over 30-55 N, 25 W-5 E.
class GriddedWind : public RoutingWind {
public:
    static constexpr double Lon0 = DriftingLowGrid::Lon0, Lat0 = DriftingLowGrid::Lat0, Step = DriftingLowGrid::Step;
    static constexpr int Columns = DriftingLowGrid::Columns, Rows = DriftingLowGrid::Rows,
                         Times = DriftingLowGrid::Times;

    explicit GriddedWind(double firstDay) : firstDay_(firstDay), u_(size_t(Columns * Rows * Times)), v_(u_.size())
    {
        for (int k = 0; k < Times; ++k)
            for (int r = 0; r < Rows; ++r)
                for (int c = 0; c < Columns; ++c) {
                    double u, v;
                    DriftingLowWind(k * 3.0, Lon0 + c * Step, Lat0 + r * Step, u, v);
                    const size_t i = Index(k, r, c);
                    u_[i] = float(u);
                    v_[i] = float(v);
                }
    }
    int WeatherAt(float lon, float lat, double day, const RoutingConfig&, RoutingWeatherSample& s) const override
    {
        double u, v;
        if (!Read(lon, lat, day, u, v)) return -2;
        s.windSpeed = std::hypot(u, v);
        s.windDirection = std::fmod(std::atan2(-u, -v) * 180 / Pi + 360, 360);
        return 0;
    }
    bool HasWeatherAt(float lon, float lat, const RoutingConfig&, double day) const override
    {
        double u, v;
        return Read(lon, lat, day, u, v);
    }

private:
    static size_t Index(int k, int r, int c) { return (size_t(k) * Rows + size_t(r)) * Columns + size_t(c); }
    bool Read(double lon, double lat, double day, double& u, double& v) const
    {
        const double x = (lon - Lon0) / Step, y = (lat - Lat0) / Step, t = (day - firstDay_) * 8;
        if (!(x >= 0 && y >= 0 && t >= 0 && x < Columns - 1 && y < Rows - 1 && t < Times - 1)) return false;
        const int c = int(x), r = int(y), k = int(t);
        const double fx = x - c, fy = y - r, ft = t - k;
        auto at = [&](const std::vector<float>& f, int kk) {
            const double a = f[Index(kk, r, c)], b = f[Index(kk, r, c + 1)];
            const double d = f[Index(kk, r + 1, c)], e = f[Index(kk, r + 1, c + 1)];
            return (a + (b - a) * fx) * (1 - fy) + (d + (e - d) * fx) * fy;
        };
        u = at(u_, k) * (1 - ft) + at(u_, k + 1) * ft;
        v = at(v_, k) * (1 - ft) + at(v_, k + 1) * ft;
        return true;
    }
    double firstDay_;
    std::vector<float> u_, v_;
};

// Small round islands, with their edges bucketed in a one-degree grid.
class Islands : public RoutingCoastline {
public:
    Islands()
    {
        std::mt19937 rng(7);
        std::uniform_real_distribution<float> lon(-22, -2), lat(33, 52), radius(0.05f, 0.3f);
        for (int i = 0; i < 60; ++i) {
            const float cx = lon(rng), cy = lat(rng), r = radius(rng);
            std::vector<LonLat> ring;
            for (int k = 0; k <= 48; ++k)
                ring.push_back({cx + r * float(std::cos(k * Pi / 24)) / float(std::cos(cy * Pi / 180)),
                                cy + r * float(std::sin(k * Pi / 24))});
            for (int k = 0; k + 1 < int(ring.size()); ++k) Add(ring[size_t(k)], ring[size_t(k) + 1]);
        }
    }
    bool CrossesLand(const RoutingPoint& step) const override
    {
        const LonLat a = step.previousPosition, b = step.position;
        const int c0 = Cell(std::min(a.lon, b.lon), -180), c1 = Cell(std::max(a.lon, b.lon), -180);
        const int r0 = Cell(std::min(a.lat, b.lat), -90), r1 = Cell(std::max(a.lat, b.lat), -90);
        for (int r = r0; r <= r1; ++r)
            for (int c = c0; c <= c1; ++c)
                for (const auto& [p, q] : buckets_[size_t(r * 360 + c)])
                    if (SegmentsCross(a, b, p, q)) return true;
        return false;
    }

private:
    static int Cell(float v, int origin) { return std::clamp(int(std::floor(v)) - origin, 0, 359); }
    void Add(LonLat p, LonLat q)
    {
        for (int r = Cell(std::min(p.lat, q.lat), -90); r <= Cell(std::max(p.lat, q.lat), -90); ++r)
            for (int c = Cell(std::min(p.lon, q.lon), -180); c <= Cell(std::max(p.lon, q.lon), -180); ++c)
                buckets_[size_t(r * 360 + c)].push_back({p, q});
    }
    std::vector<std::vector<std::pair<LonLat, LonLat>>> buckets_ = std::vector<std::vector<std::pair<LonLat, LonLat>>>(360 * 180);
};

struct Passage {
    Passage()
    {
        departure.Set(10, 1, 2026, 0, 0, 0, 0);
        wind = std::make_unique<GriddedWind>(departure.dayCount);
        const LonLat from{-12.0f, 36.0f};
        LonLat to;
        RhumbDestination(from.lon, from.lat, 20 * Pi / 180, 500 * 1852, to.lon, to.lat);
        route = RoutingRoute::FromWaypoints({from, to}, RoutingConfig());
    }
    DateTime departure;
    std::unique_ptr<GriddedWind> wind;
    Islands islands;
    RoutingRoute route;
    std::vector<std::vector<LonLat>> barriers;
    Polar polar{PolarPath, true};
};

Passage& ThePassage()
{
    static Passage passage;
    return passage;
}

// FNV-1a over bytes, so that a change of the engine can be shown to leave
// the route, the fronts and their outlines as they were.
class Fingerprint {
public:
    template <class T>
    void Add(const T& value)
    {
        const auto* b = reinterpret_cast<const unsigned char*>(&value);
        for (std::size_t i = 0; i < sizeof value; ++i) h_ = (h_ ^ b[i]) * 1099511628211ull;
    }
    unsigned long long Value() const { return h_; }

private:
    std::uint64_t h_ = 1469598103934665603ull;
};

// The track's positions and times; every pooled point's position, time and
// parent; each outline's segments in their own order (drawing order aside).
void PrintOutcome(const char* name, const RoutingResults& results, const DateTime& departure)
{
    if (results.track.empty()) return;
    Fingerprint track, pool, outlines;
    for (const RoutingPoint& p : results.track) {
        track.Add(p.position.lon), track.Add(p.position.lat);
        track.Add(p.time.dayCount);
    }
    for (const RoutingPoint& p : results.pool) {
        pool.Add(p.position.lon), pool.Add(p.position.lat);
        pool.Add(p.time.dayCount), pool.Add(p.parentIndex);
    }
    for (const auto& edges : results.isochroneEdges) {
        std::vector<std::array<float, 4>> sorted;
        for (const IsochroneSegment& e : edges) sorted.push_back({e.lon1, e.lat1, e.lon2, e.lat2});
        std::sort(sorted.begin(), sorted.end());
        for (const auto& e : sorted) outlines.Add(e);
        outlines.Add(sorted.size());
    }
    std::printf("%s: %d boat steps, %zu isochrones, ETA %.17g h, %zu track points, fingerprints track %016llx "
                "pool %016llx outlines %016llx\n",
                name, results.boatStepCount, results.legIsochrones.size(),
                (results.track.back().time.dayCount - departure.dayCount) * 24, results.track.size(), track.Value(),
                pool.Value(), outlines.Value());
}

// The points each front keeps (the parents of the next one's fans).
double KeptPerIsochrone(const RoutingResults& results)
{
    std::size_t kept = 0;
    for (const auto& isochrone : results.legIsochrones) kept += isochrone.size();
    return double(kept) / double(std::max<std::size_t>(1, results.legIsochrones.size()));
}

// The open-sea run with each pruning method (the spline polar, no sails),
// mean seconds a run, for the ratio printed at the end.
struct PruningRuns {
    double seconds[2] = {0, 0};
    ~PruningRuns()
    {
        if (seconds[0] > 0 && seconds[1] > 0)
            std::printf("open-sea passage pruned by alpha shapes / by the Delaunay triangles: time ratio %.3f\n",
                        seconds[1] / seconds[0]);
    }
} pruningRuns;

void RunPassage(benchmark::State& state, bool coastline, bool spline, bool sails, int pruning)
{
    Passage& p = ThePassage();
    Polar polar(PolarPath, spline);
    bool sailsRead = false;
    const SailSet sailSet(CORVANE_SOURCE_DIR "/Data/Sails/First 31.7.sail", sailsRead);
    RoutingEnvironment env;
    env.wind = p.wind.get();
    if (coastline) env.coastline = &p.islands;
    RoutingConfig config;
    config.PowerInEffect = 100;
    config.PruningMethod = pruning;
    RoutingResults results;
    RoutingRunFlags flags;
    std::int64_t candidates = 0, isochrones = 0;
    double seconds = 0;
    for (auto _ : state) {
        results.Clear();
        RoutingEngine engine(config, polar, sails ? &sailSet : nullptr, env, p.route, p.barriers, results, flags);
        const auto start = std::chrono::steady_clock::now();
        engine.RunRoutingOverRoute(p.departure);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        candidates += results.boatStepCount;
        isochrones += std::int64_t(results.legIsochrones.size());
        benchmark::DoNotOptimize(results.track.data());
    }
    if (results.track.empty()) state.SkipWithError("no track");
    if (!coastline && spline && !sails && (pruning == 0 || pruning == 1) && state.iterations() > 0)
        pruningRuns.seconds[pruning] = seconds / double(state.iterations());
    const double runs = double(state.iterations());
    state.counters["isochrones"] = double(isochrones) / runs;
    state.counters["candidates"] = double(candidates) / runs;
    state.counters["cand_per_iso"] = double(candidates) / double(std::max<std::int64_t>(1, isochrones));
    state.counters["kept_per_iso"] = KeptPerIsochrone(results);
    state.counters["us_per_cand"] = seconds * 1e6 / double(std::max<std::int64_t>(1, candidates));
    state.counters["eta_h"] = (results.track.back().time.dayCount - p.departure.dayCount) * 24;
    char name[96];
    std::snprintf(name, sizeof name, "RunPassage coastline %d spline %d sails %d pruning %d", int(coastline),
                  int(spline), int(sails), pruning);
    PrintOutcome(name, results, p.departure);
}
BENCHMARK_CAPTURE(RunPassage, open_sea_spline, false, true, false, 0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RunPassage, islands_spline, true, true, false, 0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RunPassage, open_sea_bilinear, false, false, false, 0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RunPassage, open_sea_spline_sails, false, true, true, 0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RunPassage, open_sea_alpha_shapes, false, true, false, 1)->Unit(benchmark::kMillisecond);

// The open-sea passage once with each pruning, timed by the engine's own
// stage stopwatches: the parents' fans (boat steps and candidate tests),
// the pruning, and the rest of the run (numbering, pooling, outlines,
// finishing). The fans' watch runs per parent, the boat steps' own per
// step, which adds a little to the fans. At the end, the ratio of the two
// runs and what it would be with each stage free.
// Each stage's seconds per run, one entry per call (repetition); the
// medians make the ratios.
struct StageSplit {
    std::vector<double> fans[2], pruning[2], total[2];
    static double Median(std::vector<double> v)
    {
        std::sort(v.begin(), v.end());
        return v.empty() ? 0.0 : v[v.size() / 2];
    }
    ~StageSplit()
    {
        double f[2], p[2], t[2], r[2];
        for (int m = 0; m < 2; ++m) {
            f[m] = Median(fans[m]), p[m] = Median(pruning[m]), t[m] = Median(total[m]);
            r[m] = t[m] - f[m] - p[m];
        }
        if (!(t[0] > 0 && t[1] > 0)) return;
        std::printf("alpha shapes / Delaunay triangles by stage: fans %.2f, pruning %.2f, rest %.2f, whole %.2f; "
                    "with free fans %.2f, with free pruning %.2f\n",
                    f[1] / f[0], p[1] / p[0], r[1] / r[0], t[1] / t[0], (p[1] + r[1]) / (p[0] + r[0]),
                    (f[1] + r[1]) / (f[0] + r[0]));
    }
} stageSplit;

void PassageStages(benchmark::State& state)
{
    Passage& p = ThePassage();
    const int method = int(state.range(0));
    Polar polar(PolarPath, true);
    RoutingEnvironment env;
    env.wind = p.wind.get();
    RoutingConfig config;
    config.PowerInEffect = 100;
    config.PruningMethod = method;
    RoutingResults results;
    RoutingRunFlags flags;
    RoutingTimings timings;
    double fans = 0, pruning = 0, total = 0;
    for (auto _ : state) {
        results.Clear();
        RoutingEngine engine(config, polar, nullptr, env, p.route, p.barriers, results, flags);
        engine.options.timings = &timings;
        timings.StartRun();
        engine.RunRoutingOverRoute(p.departure);
        timings.total.Stop();
        fans += timings.fans.Elapsed();
        pruning += timings.clearing.Elapsed();
        total += timings.total.Elapsed();
    }
    const double runs = double(state.iterations());
    fans /= runs, pruning /= runs, total /= runs;
    stageSplit.fans[method].push_back(fans);
    stageSplit.pruning[method].push_back(pruning);
    stageSplit.total[method].push_back(total);
    state.counters["fans_s"] = fans;
    state.counters["pruning_s"] = pruning;
    state.counters["rest_s"] = total - fans - pruning;
    state.counters["boat_steps"] = double(results.boatStepCount);
    state.counters["kept_per_iso"] = KeptPerIsochrone(results);
}
BENCHMARK(PassageStages)->ArgName("alpha")->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

// The routing page's presets: Quality 0 (lowest) to 6 (highest) with the
// Fast (0) or Complete (1) pruning, the program's other defaults, from off
// Quiberon to off Finisterre (296 NM) in the moving field, against the
// shipped low-resolution coastlines.
void Preset(benchmark::State& state)
{
    Passage& p = ThePassage();
    static CoastlineReader reader;
    if (!reader.HasFile()) {
        reader.Init(CORVANE_SOURCE_DIR "/Data/Gshhs", {});
        reader.SetResolution(1);
    }
    if (!reader.HasFile()) {
        state.SkipWithError("no coastline file");
        return;
    }
    CoastlineForRouting coast(reader);
    RoutingEnvironment env;
    env.wind = p.wind.get();
    env.coastline = &coast;
    RoutingConfig config;
    config.PowerInEffect = 100;
    config.Quality = int(state.range(0));
    config.PruningMethod = int(state.range(1));
    const RoutingRoute route = RoutingRoute::FromWaypoints({{-3.5f, 47.3f}, {-9.0f, 44.2f}}, config);
    RoutingResults results;
    RoutingRunFlags flags;
    for (auto _ : state) {
        results.Clear();
        RoutingEngine engine(config, p.polar, nullptr, env, route, p.barriers, results, flags);
        engine.RunRoutingOverRoute(p.departure);
        benchmark::DoNotOptimize(results.track.data());
    }
    if (results.track.empty()) state.SkipWithError("no track");
    state.counters["candidates"] = double(results.boatStepCount);
    state.counters["isochrones"] = double(results.legIsochrones.size());
    if (!results.track.empty())
        state.counters["eta_h"] = (results.track.back().time.dayCount - p.departure.dayCount) * 24;
    state.counters["status"] = flags.status.load();  // 0 found, 1 failed
    char name[64];
    std::snprintf(name, sizeof name, "Preset quality %d complete %d", config.Quality, config.PruningMethod);
    PrintOutcome(name, results, p.departure);
}
BENCHMARK(Preset)
    ->ArgNames({"quality", "complete"})
    ->ArgsProduct({{0, 1, 2, 3, 4, 5, 6}, {0, 1}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// One front of the run and the candidates its fans send, for the per-part costs.
struct Front {
    Front()
    {
        config.PowerInEffect = 100;
        Passage& p = ThePassage();
        env.wind = p.wind.get();
        RoutingEngine engine(config, p.polar, nullptr, env, p.route, p.barriers, results, flags);
        results.Clear();
        engine.RunRoutingOverRoute(p.departure);
        parents = results.legIsochrones[results.legIsochrones.size() / 2];
        timeStep = engine.LegTimeStep(0);
        pruneDistance = results.pruneDistance;
        RoutingPoint cand;
        for (auto& parent : parents)
            for (int k = -25; k <= 25; ++k) {
                engine.SimulateBoatStep(parent, cand, true, std::fmod(parent.bearingToWaypoint + 3 * k + 360, 360), 1,
                                        timeStep, false);
                if (engine.IsAcceptable(cand)) candidates.push_back(cand);
            }
    }
    RoutingConfig config;
    RoutingEnvironment env;
    RoutingResults results;
    RoutingRunFlags flags;
    std::vector<RoutingPoint> parents, candidates;
    double timeStep = 0, pruneDistance = 0;
};

Front& TheFront()
{
    static Front front;
    return front;
}

void BoatStep(benchmark::State& state)
{
    Front& f = TheFront();
    Passage& p = ThePassage();
    RoutingResults results;
    RoutingRunFlags flags;
    RoutingEngine engine(f.config, p.polar, nullptr, f.env, p.route, p.barriers, results, flags);
    const RoutingEngine::ShareReadings share(engine);  // as in a run: one reading per parent
    RoutingPoint cand;
    size_t i = 0;
    for (auto _ : state) {
        RoutingPoint& parent = f.parents[(i / 51) % f.parents.size()];
        engine.SimulateBoatStep(parent, cand, true, std::fmod(parent.bearingToWaypoint + 3.0 * double(i % 51) + 285, 360),
                                1, f.timeStep, false);
        benchmark::DoNotOptimize(cand.position);
        ++i;
    }
}
BENCHMARK(BoatStep);

void Acceptance(benchmark::State& state, bool coastline)
{
    Front& f = TheFront();
    Passage& p = ThePassage();
    RoutingEnvironment env = f.env;
    if (coastline) env.coastline = &p.islands;
    RoutingResults results;
    RoutingRunFlags flags;
    RoutingEngine engine(f.config, p.polar, nullptr, env, p.route, p.barriers, results, flags);
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(engine.IsAcceptable(f.candidates[i % f.candidates.size()]));
        ++i;
    }
}
BENCHMARK_CAPTURE(Acceptance, open_sea, false);
BENCHMARK_CAPTURE(Acceptance, islands, true);

void PrunePerCandidate(benchmark::State& state, int method)
{
    Front& f = TheFront();
    Passage& p = ThePassage();
    RoutingConfig config = f.config;
    config.PruningMethod = method;
    RoutingResults results;
    RoutingRunFlags flags;
    RoutingEngine engine(config, p.polar, nullptr, f.env, p.route, p.barriers, results, flags);
    results.pruneDistance = f.pruneDistance;
    std::vector<RoutingPoint> work;
    size_t kept = 0;
    double seconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        work = f.candidates;
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        if (method == 0)
            engine.PruneIsochroneDelaunay(1, work);
        else
            engine.PruneIsochroneAlphaShape(1, work);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        kept = work.size();
    }
    state.counters["candidates"] = double(f.candidates.size());
    state.counters["kept"] = double(kept);
    state.counters["us_per_cand"] = seconds * 1e6 / (double(f.candidates.size()) * double(state.iterations()));
}
BENCHMARK_CAPTURE(PrunePerCandidate, delaunay, 0)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(PrunePerCandidate, alpha_shape, 1)->Unit(benchmark::kMicrosecond);

// Speed queries as the router makes them: 51 angles per wind speed (the
// spline reuses its rows then), and a new wind speed on every query.
void PolarSpeed(benchmark::State& state, bool spline, bool newWindEveryQuery)
{
    const Polar polar(PolarPath, spline);
    size_t i = 0;
    for (auto _ : state) {
        const double tws = newWindEveryQuery ? 5.0 + double(i % 997) * 0.02 : 5.0 + double((i / 51) % 997) * 0.02;
        const double twa = 30.0 + double(i % 51) * 2.9;
        benchmark::DoNotOptimize(polar.GetSpeed(twa, tws));
        ++i;
    }
}
BENCHMARK_CAPTURE(PolarSpeed, bilinear, false, false);
BENCHMARK_CAPTURE(PolarSpeed, spline_fan, true, false);
BENCHMARK_CAPTURE(PolarSpeed, spline_every_wind, true, true);

// Reading the polar file: the table, the spline and the weighted speed,
// with the one best-VMG entry read (a routing works out those of the winds
// it meets), against working out every entry at once.
void PolarLoad(benchmark::State& state, bool everyEntry)
{
    for (auto _ : state) {
        Polar polar(PolarPath, true);
        if (everyEntry) polar.BuildVmgTables();
        benchmark::DoNotOptimize(polar.GetUpwindVmgAngle(12.0));
    }
}
BENCHMARK_CAPTURE(PolarLoad, first_entry, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(PolarLoad, every_entry, true)->Unit(benchmark::kMicrosecond);

void PolarClamp(benchmark::State& state)
{
    const Polar polar(PolarPath, true);
    size_t i = 0;
    for (auto _ : state) {
        double twa = 10.0 + double(i % 170);
        bool clamped = false;
        benchmark::DoNotOptimize(polar.GetSpeedClampedToVmg(twa, 5.0 + double((i / 51) % 997) * 0.02, clamped));
        ++i;
    }
}
BENCHMARK(PolarClamp);

}  // namespace
