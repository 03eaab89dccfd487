// The SENC ingest: a generated file of about 50 000 features (points, lines
// with edge references, the edge and node tables), read into a chart; and,
// for one cell written by GDAL's S-57 writer, the ratio of the ingest of its
// SENC file to the SENC build from the cell.
#include "bench/RatioReporter.h"
#include "bench/s57/S57RealCellBench.h"
#include "vector/S57ClassRegistrar.h"
#include "vector/SencStream.h"
#include "tests/vector/SencTestWriter.h"
#include "tests/vector/TestLookups.h"
#include "vector/s57chart.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>

namespace {

// Times the reading of SENC data from memory and the writing of a SENC file from a cell, then
// prints ratios between the recorded times. One input is composed in memory by the test writer,
// the other is a small cell written by a script into a temporary folder. The order matters:
// WriteSENC/cell leaves the file that IngestSENC/cell loads, so it is registered first. main
// measures the real cell's memory peaks before all benchmarks and removes both scratch folders
// after the last ratio.
constexpr int Features = 50000;

const std::string& GeneratedSenc()
{
    static const std::string bytes = [] {
        SencTestWriter w;
        w.Header().Line("NAME=Bench cell").Line("DATE000=20190305").Line("SCALE=22000");
        std::vector<std::pair<int32_t, std::vector<double>>> edges;
        std::vector<std::tuple<int32_t, double, double>> nodes;
        for (int i = 0; i < Features; ++i) {
            // Lays the features out in rows of 1000: feature 2345 gets x = 345 and y = 2.
            const float x = float(i % 1000), y = float(i / 1000);
            // Even numbers become points and odd ones lines. Features 0 and 4 are BOYLAT, 2 and 6
            // are SOUNDG, 1 and 3 are DEPCNT.
            if (i % 2 == 0) {
                w.Feature(i % 4 == 0 ? "BOYLAT" : "SOUNDG", i, 1, {"SCAMIN (I) = 22000", "OBJNAM (S) = Buoy"}, "POINT")
                    .PointBlob(x, y);
            } else {
                // Node numbers are derived from the feature number so that no two lines share one:
                // feature 3 has edge 3 between nodes 6 and 7, feature 5 has edge 5 between nodes
                // 10 and 11. The same numbers must go into the tables below, or the references
                // would lead nowhere.
                const int32_t edge = i, start = 2 * i, end = 2 * i + 1;
                w.Feature("DEPCNT", i, 2, {"VALDCO (R) = 10"}, "LINESTRING")
                    .LineBlob({{x, y}, {x + 1, y + 1}}, -3.9f, -4.0f, 50.1f, 50.0f)
                    .References({start, edge, end});
                edges.push_back({edge, {x, y, x + 0.5, y + 0.5, x + 1, y + 1}});
                nodes.push_back({start, x - 1, y});
                nodes.push_back({end, x + 2, y});
            }
        }
        // The tables are collected during the loop and written once, after all the features that
        // refer to them.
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
    // Registers every class that GeneratedSenc writes; a class added there belongs here too.
    for (const char* c : {"BOYLAT", "SOUNDG", "DEPCNT"}) lookups.Add(c);
    for (auto _ : state) {
        // Each run starts with an empty chart and a stream at its beginning. Building and
        // destroying the chart are therefore part of the time.
        s57chart chart;
        chart.lookups = &lookups;
        SencStream in(bytes);
        benchmark::DoNotOptimize(chart.IngestSENC(in, L"BENCH"));
    }
    state.SetItemsProcessed(state.iterations() * Features);
    // The value is per iteration; the flag makes the library multiply it by the iterations and
    // divide by the time.
    state.counters["features/s"] = benchmark::Counter(double(Features), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_IngestSENC)->Unit(benchmark::kMillisecond);

constexpr int CellFeatures = 10000;

// A cell of lights and coastlines from the test generator, in a fresh folder.
const std::filesystem::path& BenchCell()
{
    static const std::filesystem::path cell = [] {
        // mkdtemp replaces the six X in place, so the string holds the real folder name
        // afterwards. An empty path stands for failure throughout this function's callers.
        std::string folder = "/tmp/corvane-bench-s57-XXXXXX";
        if (!::mkdtemp(folder.data())) return std::filesystem::path();
        const std::filesystem::path file = std::filesystem::path(folder) / "BENCH001.000";
        const std::string catalogue = std::string(CORVANE_SOURCE_DIR) + "/Data/Enc";
        const std::string command = "/usr/bin/python3 '" CORVANE_SOURCE_DIR "/tests/fixtures/make_s57_cells.py' '" +
                                    catalogue + "' '" + file.string() + "' bench " + std::to_string(CellFeatures);
        // The class tables are loaded along with the cell, so they are there for CellChart, which
        // calls BenchCell before it reads the header.
        InitS57ClassRegistrar(catalogue);
        return std::system(command.c_str()) == 0 ? file : std::filesystem::path();
    }();
    return cell;
}

// Gives a chart ready for WriteSENC, or null if the cell is missing or its header cannot be read.
// The header is built from what ReadBaseCellHeader has read, so the two calls keep this order.
std::unique_ptr<s57chart> CellChart()
{
    auto chart = std::make_unique<s57chart>();
    chart->fullPath = BenchCell().wstring();
    if (BenchCell().empty() || !chart->ReadBaseCellHeader(BenchCell()) || !chart->BuildHeaderFromCell())
        return nullptr;
    chart->reference_lat = 50.05;
    chart->reference_lon = -3.95;
    return chart;
}

// The file lies in a subfolder beside the cell, so removing the cell's folder removes it too.
std::filesystem::path SencOfBenchCell() { return BenchCell().parent_path() / "SENC" / "BENCH001.S57"; }

void BM_WriteSENC(benchmark::State& state)
{
    auto chart = CellChart();
    if (!chart) return state.SkipWithError("no bench cell");
    // Each run writes the same path again, and the last file stays for BM_IngestBuiltSENC.
    for (auto _ : state) benchmark::DoNotOptimize(chart->WriteSENC(BenchCell(), SencOfBenchCell()));
    state.SetItemsProcessed(state.iterations() * CellFeatures);
}

void BM_IngestBuiltSENC(benchmark::State& state)
{
    std::ifstream in(SencOfBenchCell(), std::ios::binary);
    // The file is loaded before the loop, so disk reads are not timed. The extra parentheses keep
    // the line from being parsed as a function declaration. The text is empty when WriteSENC/cell
    // did not run, as under a filter, and the benchmark is then skipped.
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.empty()) return state.SkipWithError("no SENC file built");
    TestLookups lookups;
    for (const char* c : {"LIGHTS", "COALNE"}) lookups.Add(c);
    for (auto _ : state) {
        s57chart chart;
        chart.lookups = &lookups;
        SencStream stream(bytes);
        benchmark::DoNotOptimize(chart.IngestSENC(stream, L"BENCH001"));
    }
    state.SetItemsProcessed(state.iterations() * CellFeatures);
}

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    // Before any benchmark has grown this process, which the children start from.
    const RealCellPeaks peaks = MeasureRealCellPeaks();
    RegisterRealCellBenchmarks();
    benchmark::RegisterBenchmark("WriteSENC/cell", BM_WriteSENC)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("IngestSENC/cell", BM_IngestBuiltSENC)->Unit(benchmark::kMillisecond);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double build = reporter.seconds["WriteSENC/cell"], ingest = reporter.seconds["IngestSENC/cell"];
    if (build > 0 && ingest > 0)
        std::printf("SENC of %d features: time ratio ingest/build %.3f\n", CellFeatures, ingest / build);
    // The "/1" is the benchmark's argument and selects the variant that changes the state before
    // each drawing.
    const double drawn = reporter.seconds["BM_RenderRegionViewOnD2D/1"], cairo = reporter.seconds["BM_CairoTriangles"];
    if (drawn > 0 && cairo > 0)
        std::printf("Dense cell at 1920 x 1080 after a state change: time ratio chart/Cairo %.3f\n", drawn / cairo);
    // A run's name carries its options ("/min_time:4.000") after the registered one.
    const auto seconds = [&](const std::string& name) {
        // A name sorts before all longer names that begin with it, so lower_bound lands on the
        // first candidate and rfind at position 0 checks the prefix. "SencBuild/US4MD81M" thus
        // finds "SencBuild/US4MD81M/min_time:4.000/real_time". A name without a run gives 0, and
        // its ratio is not printed.
        const auto it = reporter.seconds.lower_bound(name);
        return it != reporter.seconds.end() && it->first.rfind(name, 0) == 0 ? it->second : 0.0;
    };
    const double senc = seconds(RealCellBuildName), gdal = seconds(RealCellGdalName);
    if (senc > 0 && gdal > 0)
        std::printf("Real cell with 3 updates: time ratio SENC build/GDAL full read as ogrinfo -ro -al %.3f (goal <= 1.5)\n",
                    senc / gdal);
    const double bare = seconds(RealCellBareName);
    if (senc > 0 && bare > 0)
        std::printf("Real cell with 3 updates: time ratio SENC build/GDAL read without printing %.3f\n", senc / bare);
    // The peaks start at -1, so nothing is printed when the build could not be measured.
    if (peaks.buildMegabytes > 0)
        std::printf("Real cell with 3 updates: peak memory SENC build %.0f MB (goal <= 200), GDAL full read %.0f MB\n",
                    peaks.buildMegabytes, peaks.gdalMegabytes);
    RemoveRealCellScratch();
    std::error_code ec;
    // Takes the whole temporary folder, with the cell and the SENC subfolder in it.
    if (!BenchCell().empty()) std::filesystem::remove_all(BenchCell().parent_path(), ec);
    benchmark::Shutdown();
    return 0;
}
