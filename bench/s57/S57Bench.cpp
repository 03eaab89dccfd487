// The SENC ingest: a generated file of about 50 000 features (points, lines
// with edge references, the edge and node tables), read into a chart.
#include "vector/SencStream.h"
#include "tests/vector/SencTestWriter.h"
#include "tests/vector/TestLookups.h"
#include "vector/s57chart.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int Features = 50000;

const std::string& GeneratedSenc()
{
    static const std::string bytes = [] {
        SencTestWriter w;
        w.Header().Line("NAME=Bench cell").Line("DATE000=20190305").Line("SCALE=22000");
        std::vector<std::pair<int32_t, std::vector<double>>> edges;
        std::vector<std::tuple<int32_t, double, double>> nodes;
        for (int i = 0; i < Features; ++i) {
            const float x = float(i % 1000), y = float(i / 1000);
            if (i % 2 == 0) {
                w.Feature(i % 4 == 0 ? "BOYLAT" : "SOUNDG", i, 1, {"SCAMIN (I) = 22000", "OBJNAM (S) = Buoy"}, "POINT")
                    .PointBlob(x, y);
            } else {
                const int32_t edge = i, start = 2 * i, end = 2 * i + 1;
                w.Feature("DEPCNT", i, 2, {"VALDCO (R) = 10"}, "LINESTRING")
                    .LineBlob({{x, y}, {x + 1, y + 1}}, -3.9f, -4.0f, 50.1f, 50.0f)
                    .References({start, edge, end});
                edges.push_back({edge, {x, y, x + 0.5, y + 0.5, x + 1, y + 1}});
                nodes.push_back({start, x - 1, y});
                nodes.push_back({end, x + 2, y});
            }
        }
        w.EdgeTable(edges);
        w.NodeTable(nodes);
        return w.bytes;
    }();
    return bytes;
}

void BM_IngestSENC(benchmark::State& state)
{
    const std::string& bytes = GeneratedSenc();
    TestLookups lookups;
    for (const char* c : {"BOYLAT", "SOUNDG", "DEPCNT"}) lookups.Add(c);
    for (auto _ : state) {
        s57chart chart;
        chart.lookups = &lookups;
        SencStream in(bytes);
        benchmark::DoNotOptimize(chart.IngestSENC(in, L"BENCH"));
    }
    state.SetItemsProcessed(state.iterations() * Features);
    state.counters["features/s"] = benchmark::Counter(double(Features), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_IngestSENC)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
