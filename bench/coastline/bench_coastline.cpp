// Land and crossing tests of the routing's coastline reader: ns per call on
// 1-20 NM legs along detailed coasts (Brittany, the Norwegian fjords, the
// Aegean) at levels i, h and f, warm (cells loaded) and cold (each call
// loads its cells again), the plain edge walk beside the indexed tests,
// and the load time of the densest cell.
//
// Reads the cell files from Data/Gshhs under the current folder (run from
// the repository root after scripts/build-coastlines), or the folder named
// by CORVANE_COASTLINES.

#include "charts/CoastlineReader.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <vector>

namespace fs = std::filesystem;

namespace {

fs::path CoastFolder()
{
    if (const char* folder = std::getenv("CORVANE_COASTLINES")) return folder;
    return fs::path("Data") / "Gshhs";
}

double Uniform(std::mt19937_64& g, double lo, double hi) { return lo + (hi - lo) * double(g() >> 11) * 0x1p-53; }

struct Leg {
    LonLat from, to;
};

struct Region {
    int west, east, south, north;
};
constexpr Region Regions[] = {{-6, -1, 47, 49}, {4, 9, 58, 63}, {22, 28, 36, 40}};

// Legs starting within 0.1 degree of a coastline vertex of the level.
std::vector<Leg> CoastalLegs(CoastlineReader& reader, std::size_t count)
{
    std::vector<LonLat> vertices;
    for (const Region& r : Regions)
        for (int lon = r.west; lon < r.east; ++lon)
            for (int lat = r.south; lat < r.north; ++lat)
                if (const CoastlineCell* cell = reader.GetCell(WrapCellLonIndex(lon), lat))
                    for (const CoastlineRing& ring : cell->LandRings())
                        for (const LonLat& v : ring)
                            if (v.lon != std::floor(v.lon) && v.lat != std::floor(v.lat))
                                vertices.push_back({v.lon > 180 ? v.lon - 360 : v.lon, v.lat});
    std::vector<Leg> legs;
    if (vertices.empty()) return legs;
    std::mt19937_64 g(42);
    while (legs.size() < count) {
        const LonLat v = vertices[std::size_t(Uniform(g, 0, double(vertices.size())))];
        const double x0 = v.lon + Uniform(g, -0.1, 0.1), y0 = v.lat + Uniform(g, -0.1, 0.1);
        const double nm = Uniform(g, 1, 20), bearing = Uniform(g, 0, 2 * M_PI);
        const double y1 = y0 + nm / 60 * std::cos(bearing);
        const double x1 = x0 + nm / 60 * std::sin(bearing) / std::cos(y0 * M_PI / 180);
        legs.push_back({{float(x0), float(y0)}, {float(x1), float(y1)}});
    }
    return legs;
}

bool Open(CoastlineReader& reader, int level, benchmark::State& state)
{
    reader.Init(CoastFolder(), {});
    reader.SetResolution(level);
    if (!reader.HasFile()) {
        state.SkipWithError("no coastline file: run scripts/build-coastlines");
        return false;
    }
    return true;
}

enum class Query { CrossesLand, CrossesLandPlain, IsLand, IsLandPlain };

bool Ask(CoastlineReader& reader, Query q, const Leg& leg)
{
    switch (q) {
    case Query::CrossesLand: return reader.CrossesLeg(leg.from, leg.to);
    case Query::CrossesLandPlain: return reader.CrossesLegPlain(leg.from, leg.to);
    case Query::IsLand: return reader.IsLand(leg.to);
    case Query::IsLandPlain: return reader.IsLandPlain(leg.to);
    }
    return false;
}

void Warm(benchmark::State& state, Query q)
{
    CoastlineReader reader;
    if (!Open(reader, int(state.range(0)), state)) return;
    const std::vector<Leg> legs = CoastalLegs(reader, 8192);
    for (const Leg& leg : legs) Ask(reader, q, leg);  // load every cell first
    std::size_t k = 0, yes = 0;
    for (auto _ : state) {
        yes += Ask(reader, q, legs[k]);
        k = (k + 1) % legs.size();
    }
    state.counters["share_true"] = double(yes) / double(state.iterations());
}

void Cold(benchmark::State& state, Query q)
{
    CoastlineReader reader;
    if (!Open(reader, int(state.range(0)), state)) return;
    const std::vector<Leg> legs = CoastalLegs(reader, 1024);
    std::size_t k = 0;
    for (auto _ : state) {
        state.PauseTiming();
        reader.Init(CoastFolder(), {});
        reader.SetResolution(int(state.range(0)));
        state.ResumeTiming();
        benchmark::DoNotOptimize(Ask(reader, q, legs[k]));
        k = (k + 1) % legs.size();
    }
}

// The cell of the regions with the most land vertices, loaded afresh.
void CellLoad(benchmark::State& state)
{
    CoastlineReader reader;
    const int level = int(state.range(0));
    if (!Open(reader, level, state)) return;
    int bestI = 0, bestJ = 0;
    std::size_t most = 0;
    for (const Region& r : Regions)
        for (int lon = r.west; lon < r.east; ++lon)
            for (int lat = r.south; lat < r.north; ++lat) {
                const CoastlineCell* cell = reader.GetCell(WrapCellLonIndex(lon), lat);
                std::size_t n = 0;
                for (const CoastlineRing& ring : cell->LandRings()) n += ring.size();
                if (n > most) most = n, bestI = WrapCellLonIndex(lon), bestJ = lat;
            }
    for (auto _ : state) {
        state.PauseTiming();
        reader.Init(CoastFolder(), {});
        reader.SetResolution(level);
        state.ResumeTiming();
        benchmark::DoNotOptimize(reader.GetCell(bestI, bestJ));
    }
    state.counters["vertices"] = double(most);
}

}  // namespace

BENCHMARK_CAPTURE(Warm, CrossesLand, Query::CrossesLand)->Arg(2)->Arg(3)->Arg(4);
BENCHMARK_CAPTURE(Warm, CrossesLandPlain, Query::CrossesLandPlain)->Arg(2)->Arg(3)->Arg(4);
BENCHMARK_CAPTURE(Warm, IsLand, Query::IsLand)->Arg(2)->Arg(3)->Arg(4);
BENCHMARK_CAPTURE(Warm, IsLandPlain, Query::IsLandPlain)->Arg(2)->Arg(3)->Arg(4);
BENCHMARK_CAPTURE(Cold, CrossesLand, Query::CrossesLand)->Arg(2)->Arg(3)->Arg(4)->Iterations(300);
BENCHMARK_CAPTURE(Cold, IsLand, Query::IsLand)->Arg(2)->Arg(3)->Arg(4)->Iterations(300);
BENCHMARK(CellLoad)->Arg(2)->Arg(3)->Arg(4)->Iterations(100)->Unit(benchmark::kMicrosecond);
