// Polygon tessellation of stars of 10^3 to 10^5 vertices with a hole per
// hundred vertices: the system tessellator, our triangulation and our
// trapezoids, each against CGAL's constrained Delaunay triangulation of
// the same rings in the same run.
#include "vector/PolyTessGeo.h"
#include "vector/TrapezoidatePolygon.h"

#include <CGAL/Constrained_Delaunay_triangulation_2.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <benchmark/benchmark.h>
#include <ogr_geometry.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <numbers>
#include <string>
#include <vector>

namespace {

using Ring = std::vector<std::pair<double, double>>;  // open

// Places n points around the centre with radii alternating between r0 for even and r1 for odd
// points, which gives the spikes. The sign of the angle sets the direction, so holes can run
// against the outer ring. The first point is not repeated; each consumer closes the ring in its
// own way.
Ring Star(int n, double cx, double cy, double r0, double r1, bool clockwise)
{
    Ring ring;
    for (int i = 0; i < n; ++i) {
        const double a = (clockwise ? -2 : 2) * std::numbers::pi * i / n, r = i % 2 ? r1 : r0;
        ring.push_back({std::round(cx + r * std::cos(a)), std::round(cy + r * std::sin(a))});
    }
    return ring;
}

// Coordinates in whole units (CM93 cell units; degrees x 10^-4 for S-57).
std::vector<Ring> Rings(int vertices)
{
    // The holes' vertices are taken off the outer ring to keep the total: 1000 vertices make 10
    // holes of 10 and an outer ring of 900.
    const int holes = vertices / 100;
    std::vector<Ring> rings{Star(vertices - 10 * holes, 0, 0, 900000, 1000000, false)};
    for (int h = 0; h < holes; ++h) {
        // Holes sit at even angles, but their radius jumps between 300000 and 696000, inside the
        // outer ring's inner radius of 900000. With 1000 holes, neighbours on one circle of radius
        // 300000 would be about 1900 units apart and overlap, being up to 6000 wide. The factor
        // moves neighbours at least 76000 apart in radius: hole 0 is at 300000, hole 1 at 376000.
        const double a = 2 * std::numbers::pi * h / holes, r = 300000 + 400000 * ((h * 7919) % 100) / 100.0;
        rings.push_back(Star(10, r * std::cos(a), r * std::sin(a), 1500, 3000, true));
    }
    return rings;
}

// Time and run count of one path at one size. PerRun gives 0 if nothing ran, which the printing
// takes as no result.
struct Ratio {
    double seconds = 0;
    long long runs = 0;
    double PerRun() const { return runs ? seconds / double(runs) : 0; }
};

// Collects the times of all paths and prints the ratios from its destructor. The one instance is
// global, so this happens at program exit, when every benchmark is done and the order in which
// they ran no longer matters. Sizes are matched by vertex count, and a size CGAL did not run is
// left out.
struct Ratios {
    std::map<std::string, std::map<int, Ratio>> byPath;  // path, vertices
    ~Ratios()
    {
        const auto& peer = byPath["CGAL"];
        for (const auto& [path, sizes] : byPath) {
            if (path == "CGAL") continue;
            for (const auto& [n, r] : sizes) {
                const auto it = peer.find(n);
                if (it != peer.end() && it->second.PerRun() > 0 && r.runs > 0)
                    std::printf("%s, %d vertices, to CGAL's constrained Delaunay triangulation: time ratio %.3f\n",
                                path.c_str(), n, r.PerRun() / it->second.PerRun());
            }
        }
    }
} ratios;

// Runs the work under the benchmark's loop and also keeps its own clock, because the ratios need
// times by path and size. The library may call a benchmark several times to find its iteration
// count; those trial runs add to the same entry, and the mean evens them out.
template <class Work>
void Timed(benchmark::State& state, const char* path, Work work)
{
    // References into a std::map stay valid when other entries are added.
    Ratio& r = ratios.byPath[path][int(state.range(0))];
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        work();
        r.seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        ++r.runs;
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

std::unique_ptr<OGRPolygon> ToOgr(const std::vector<Ring>& rings)
{
    auto polygon = std::make_unique<OGRPolygon>();
    for (const Ring& r : rings) {
        OGRLinearRing ring;
        for (const auto& [x, y] : r) ring.addPoint(x * 1e-4, y * 1e-4);
        // OGR gets closed rings, so the first point is added again.
        ring.addPoint(r.front().first * 1e-4, r.front().second * 1e-4);
        polygon->addRing(&ring);
    }
    return polygon;
}

// The polygon is built before Timed and does not count. Each run constructs and destroys a whole
// PolyTessGeo; the internal flag alone separates the two benchmarks below.
void Tessellate(benchmark::State& state, bool internal, const char* path)
{
    const auto polygon = ToOgr(Rings(int(state.range(0))));
    Timed(state, path, [&] {
        const PolyTessGeo geo(polygon.get(), true, 0, 0, internal, 0.0);
        benchmark::DoNotOptimize(geo.m_nvertex_max);
    });
}
void SystemTessellator(benchmark::State& state) { Tessellate(state, false, "PolyTessGeo through GLU"); }
void InternalTriangulation(benchmark::State& state) { Tessellate(state, true, "PolyTessGeo through TriangulatePolygon"); }

void Trapezoids(benchmark::State& state)
{
    std::vector<int> counts;
    // The points start after one leading (0, 0) pair, and the counts include each ring's repeated
    // first point. For 1000 vertices the counts are 901 and ten times 11, and xy holds 2 x (1 +
    // 1011) = 2024 numbers.
    std::vector<double> xy{0, 0};
    for (const Ring& r : Rings(int(state.range(0)))) {
        for (const auto& [x, y] : r) xy.insert(xy.end(), {x, y});
        xy.insert(xy.end(), {r.front().first, r.front().second});
        counts.push_back(int(r.size()) + 1);
    }
    Timed(state, "TrapezoidatePolygon", [&] {
        const auto tables = TrapezoidatePolygon(counts, xy);
        benchmark::DoNotOptimize(tables);
    });
}

void ConstrainedDelaunay(benchmark::State& state)
{
    using K = CGAL::Exact_predicates_inexact_constructions_kernel;
    using Cdt = CGAL::Constrained_Delaunay_triangulation_2<K, CGAL::Default, CGAL::Exact_predicates_tag>;
    std::vector<std::vector<K::Point_2>> rings;
    for (const Ring& r : Rings(int(state.range(0)))) {
        rings.emplace_back();
        for (const auto& [x, y] : r) rings.back().emplace_back(x * 1e-4, y * 1e-4);
    }
    Timed(state, "CGAL", [&] {
        Cdt cdt;
        // The last argument closes the ring, so the points are passed open. The constraints only
        // force edges: triangles inside the holes and out to the convex hull are built as well.
        for (const auto& r : rings) cdt.insert_constraint(r.begin(), r.end(), true);
        benchmark::DoNotOptimize(cdt.number_of_faces());
    });
}

// All four use the same sizes, since a ratio needs a CGAL time at the same vertex count.
BENCHMARK(ConstrainedDelaunay)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(SystemTessellator)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(InternalTriangulation)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(Trapezoids)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
