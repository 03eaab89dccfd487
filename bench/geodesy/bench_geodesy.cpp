// ns per call of the navigation functions, the segment tests and the
// point-in-polygon test on polygons of 10^3 to 10^5 vertices.

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "core/NavMath.h"
#include "core/PolygonTests.h"

namespace {

// Latitudes stop at 70 degrees to keep the poles out of the timings; the seed makes the points
// repeatable.
std::vector<LonLat> RandomPoints(size_t n, unsigned seed)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> lon(-180.0f, 180.0f), lat(-70.0f, 70.0f);
    std::vector<LonLat> points(n);
    for (LonLat& p : points) p = {lon(rng), lat(rng)};
    return points;
}

const std::vector<LonLat>& Points()
{
    // The count must stay a power of two, since callers wrap their index with & 4095. Another size
    // needs another mask.
    static const std::vector<LonLat> points = RandomPoints(4096, 1);
    return points;
}

template <typename F>
void Pairwise(benchmark::State& state, F f)
{
    // Points are fetched before the timed loop, so generating them is not measured. Each call
    // takes two neighbours in the list, and index 4095 pairs with point 0.
    const auto& p = Points();
    size_t i = 0;
    for (auto _ : state) {
        const LonLat a = p[i & 4095], b = p[(i + 1) & 4095];
        benchmark::DoNotOptimize(f(a, b));
        ++i;
    }
}

void BM_InitialBearing(benchmark::State& s)
{
    Pairwise(s, [](LonLat a, LonLat b) { return InitialBearing(a.lon, a.lat, b.lon, b.lat); });
}
void BM_GreatCircleDistance(benchmark::State& s)
{
    Pairwise(s, [](LonLat a, LonLat b) { return GreatCircleDistance(a.lon, a.lat, b.lon, b.lat); });
}
void BM_DistGreatCircleNm(benchmark::State& s)
{
    // This function takes latitude before longitude, the reverse of GreatCircleDistance above.
    // Swapped arguments would still compile.
    Pairwise(s, [](LonLat a, LonLat b) { return DistGreatCircleNm(a.lat, a.lon, b.lat, b.lon); });
}
void BM_RhumbDestination(benchmark::State& s)
{
    // The longitude of b serves as a random angle, converted to radians. Returning the sum of both
    // outputs makes each of them count as used, so the compiler cannot drop the work behind
    // either.
    Pairwise(s, [](LonLat a, LonLat b) {
        float lon, lat;
        RhumbDestination(a.lon, a.lat, b.lon * nav::DegToRad, 5000.0, lon, lat);
        return lon + lat;
    });
}
void BM_EllipsoidDestination(benchmark::State& s)
{
    // Here the angle is passed in degrees, without the conversion RhumbDestination gets, and
    // latitude comes first.
    Pairwise(s, [](LonLat a, LonLat b) {
        double lat, lon;
        EllipsoidDestination(a.lat, a.lon, b.lon, 3.0, lat, lon);
        return lat + lon;
    });
}
void BM_GreatCircleIntersection(benchmark::State& s)
{
    Pairwise(s, [](LonLat a, LonLat b) {
        float lon, lat;
        return GreatCircleIntersection(a.lon, a.lat, 45.0, b.lon, b.lat, 300.0, lon, lat);
    });
}

template <typename F>
void Segments(benchmark::State& state, F f)
{
    // Four consecutive points make one call, and the window moves on by one point, so each point
    // takes every argument position in turn.
    const auto& p = Points();
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(f(p[i & 4095], p[(i + 1) & 4095], p[(i + 2) & 4095], p[(i + 3) & 4095]));
        ++i;
    }
}
void BM_SegmentsIntersect(benchmark::State& s) { Segments(s, SegmentsIntersect); }
void BM_SegmentsCross(benchmark::State& s) { Segments(s, SegmentsCross); }
void BM_SegmentIntersectionBounded(benchmark::State& s)
{
    Segments(s, [](LonLat a, LonLat b, LonLat c, LonLat d) {
        LonLat out;
        return SegmentIntersectionBounded(a, b, c, d, out);
    });
}

// A star-shaped polygon of n vertices around (0, 0).
std::vector<LonLat> Star(size_t n)
{
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> r(5.0f, 10.0f);
    std::vector<LonLat> v(n);
    // The angle grows steadily while the radius varies between 5 and 10, so the outline is ragged
    // but does not cross itself. With 1000 vertices the step is 0.36 degrees.
    for (size_t i = 0; i < n; ++i) {
        const double t = 6.283185307179586 * double(i) / double(n);
        const float radius = r(rng);
        v[i] = {float(radius * std::cos(t)), float(radius * std::sin(t))};
    }
    return v;
}

void BM_PointInPolygonF(benchmark::State& state)
{
    const auto polygon = Star(size_t(state.range(0)));
    std::mt19937 rng(5);
    // The square reaches past the largest radius of 10, so the queries mix points inside, points
    // outside and points in the ragged ring between.
    std::uniform_real_distribution<float> c(-11.0f, 11.0f);
    std::vector<LonLat> queries(256);
    for (LonLat& q : queries) q = {c(rng), c(rng)};
    size_t i = 0;
    for (auto _ : state) {
        const LonLat q = queries[i++ & 255];
        benchmark::DoNotOptimize(PointInPolygonF(polygon.data(), int(polygon.size()), q.lat, q.lon));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));  // vertices per second
}

void BM_PointInPolygon(benchmark::State& state)
{
    const auto star = Star(size_t(state.range(0)));
    std::vector<DoublePair> polygon;
    // Converted once before the loop, so only the test itself is timed.
    for (const LonLat& p : star) polygon.push_back({p.lon, p.lat});
    size_t i = 0;
    for (auto _ : state) {
        // Sixteen fixed points with x from -8 to 7 at y = 0.5. Those with x from -4 to 4 lie well
        // inside the smallest radius of 5; the outermost fall in the ragged ring.
        const float x = float(i++ & 15) - 8.0f;
        benchmark::DoNotOptimize(PointInPolygon(polygon.data(), int(polygon.size()), x, 0.5f));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

}  // namespace

BENCHMARK(BM_InitialBearing);
BENCHMARK(BM_GreatCircleDistance);
BENCHMARK(BM_DistGreatCircleNm);
BENCHMARK(BM_RhumbDestination);
BENCHMARK(BM_EllipsoidDestination);
BENCHMARK(BM_GreatCircleIntersection);
BENCHMARK(BM_SegmentsIntersect);
BENCHMARK(BM_SegmentsCross);
BENCHMARK(BM_SegmentIntersectionBounded);
// Runs with 1000, 10000 and 100000 vertices. Comparing vertices per second across them shows
// whether the cost grows in line with the size.
BENCHMARK(BM_PointInPolygonF)->RangeMultiplier(10)->Range(1000, 100000);
BENCHMARK(BM_PointInPolygon)->RangeMultiplier(10)->Range(1000, 100000);
