// Tide height evaluations per second, the day's high and low waters, and
// the kd-tree's nearest point for 10^3 to 10^5 points against a full scan.

#include <benchmark/benchmark.h>

#include <limits>
#include <random>
#include <vector>

#include "core/PointKdTree.h"
#include "tides/HighLowWaters.h"
#include "tides/TideStationList.h"

namespace {

// The list is filled once, on the first call, and then shared read-only by the tide benchmarks.
// They call this before their timed loops so that loading the ports stays out of the figures.
const TideStationList& Ports()
{
    static const TideStationList list = [] {
        TideStationList l;
        l.LoadReferencePorts();
        return l;
    }();
    return list;
}

void BM_TideHeight(benchmark::State& state)
{
    const TideStationList& ports = Ports();
    double t = 16861.0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(TideHeight(ports, 1, t));
        // The time moves on with each pass, so successive evaluations don't repeat the same input.
        t += 0.0007;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TideHeight);

void BM_DayTideExtremes(benchmark::State& state)
{
    const TideStationList& ports = Ports();
    double day = 16861.0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(DayTideExtremes(ports, 1, day));
        day += 1.0;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DayTideExtremes);

// The same seed gives the same points on each call. The tree and the full scan both use seed 1 for
// points and seed 2 for queries, so their times compare like with like.
std::vector<KdPoint> RandomPoints(size_t n, unsigned seed)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> lon(-180, 180), lat(-80, 80);
    std::vector<KdPoint> points(n);
    for (KdPoint& p : points) p = {lon(rng), lat(rng)};
    return points;
}

void BM_KdNearest(benchmark::State& state)
{
    const auto points = RandomPoints(size_t(state.range(0)), 1);
    const auto queries = RandomPoints(1024, 2);
    PointKdTree tree;
    tree.Build(points);
    size_t i = 0;
    for (auto _ : state) {
        // The mask wraps the index without a division: after query 1023 comes query 0. It works
        // because 1024 is a power of two, so the mask must change with the query count.
        benchmark::DoNotOptimize(tree.Nearest(queries[i++ & 1023], points, std::numeric_limits<double>::max()));
    }
    state.SetItemsProcessed(state.iterations());
}
// The sizes run are 1000, 10000 and 100000.
BENCHMARK(BM_KdNearest)->RangeMultiplier(10)->Range(1000, 100000);

void BM_BruteNearest(benchmark::State& state)
{
    const auto points = RandomPoints(size_t(state.range(0)), 1);
    const auto queries = RandomPoints(1024, 2);
    size_t i = 0;
    for (auto _ : state) {
        const KdPoint& q = queries[i++ & 1023];
        double best = std::numeric_limits<double>::max();
        std::int64_t index = -1;
        for (size_t j = 0; j < points.size(); ++j) {
            // Squared distance is enough to rank points, so no root is taken. With the strict
            // comparison below, the first of several equally near points is kept.
            const double d = (q.x - points[j].x) * (q.x - points[j].x) + (q.y - points[j].y) * (q.y - points[j].y);
            if (d < best) {
                best = d;
                index = std::int64_t(j);
            }
        }
        benchmark::DoNotOptimize(index);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_BruteNearest)->RangeMultiplier(10)->Range(1000, 100000);

void BM_KdBuild(benchmark::State& state)
{
    const auto points = RandomPoints(size_t(state.range(0)), 1);
    for (auto _ : state) {
        // The tree is made inside the loop, so each pass builds from an empty one, and its
        // construction and destruction are timed too.
        PointKdTree tree;
        tree.Build(points);
        benchmark::DoNotOptimize(tree.Nodes.data());
    }
}
BENCHMARK(BM_KdBuild)->RangeMultiplier(10)->Range(1000, 100000);

}  // namespace
