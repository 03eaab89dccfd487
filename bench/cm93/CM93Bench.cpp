// CM93 cells: reading and converting a generated cell of 10^4 objects, and
// a view change over cells already loaded, as a ratio to listing the view's
// cells alone.
#include "CM93CompositeBench.h"
#include "bench/RatioReporter.h"
#include "tests/fixtures/CM93TreeWriter.h"
#include "tests/vector/TestLookups.h"
#include "vector/cm93chart.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
constexpr int CellObjects = 10000;
// Must be the cell that View() falls in, otherwise the read benchmark reports an error.
constexpr int CellIndex = 4201074;

const fs::path& BenchTree()
{
    static const fs::path root = [] {
        using namespace cm93test;
        const fs::path r = fs::temp_directory_path() / ("corvane-bench-tree-" + std::to_string(::getpid()));
        WriteDictionary(r, {{"DEPARE", 1, "A"}, {"BOYLAT", 2, "P"}, {"COALNE", 3, "L"}},
                        {{"OBJNAM", 1, "aSTRING"}, {"DRVAL1", 2, "aFLOAT"}, {"COLMAR", 3, "aBYTE"}});
        Cell c;
        // Objects come in threes that share one index, i / 3. It runs up to 9999 / 3 = 3333, so
        // 3334 squares and points are needed.
        for (int i = 0; i < CellObjects / 3 + 1; ++i) {
            const auto x = std::uint16_t(i * 13 % 60000), y = std::uint16_t(i * 7 % 60000);
            // The two vectors are the halves of a closed square: the first runs from (x, y) to the
            // opposite corner and the second returns. The limit of 60000 leaves room for the added
            // 100 in 16 bits.
            c.vectors.push_back({{x, y}, {std::uint16_t(x + 100), y}, {std::uint16_t(x + 100), std::uint16_t(y + 100)}});
            c.vectors.push_back({{std::uint16_t(x + 100), std::uint16_t(y + 100)}, {x, std::uint16_t(y + 100)}, {x, y}});
            c.points2d.push_back({x, y});
        }
        for (int i = 0; i < CellObjects; ++i) {
            Object o;
            // First of the two vectors of this object's square. For i = 7, i / 3 is 2, so a line
            // takes vector 4, an area vectors 4 and 5, and a buoy point 2. The otype and attribute
            // numbers are those of the dictionary above.
            const auto e = std::uint16_t(2 * (i / 3));
            switch (i % 3) {
            case 0: o.otype = 1, o.geotype = 4, o.edges = {e, std::uint16_t(e + 1)}, o.Real(2, 5.0f); break;
            case 1: o.otype = 2, o.geotype = 1, o.point = std::uint16_t(i / 3), o.Text(1, "Buoy"); break;
            default: o.otype = 3, o.geotype = 2, o.edges = {e}, o.Byte(3, 8); break;
            }
            c.objects.push_back(o);
        }
        // Appending an empty path adds the trailing separator to the root.
        WriteBytes(CM93CellPath(r / "", CellIndex, 'D', '0'), c.Plain());
        return r;
    }();
    return root;
}

ChartViewPort View()
{
    ChartViewPort vp;
    vp.box.Set(50.4, -1.4, 50.6, -1.1);
    vp.centreLat = 50.5;
    vp.centreLon = -1.25;
    vp.viewScalePpm = 0.01;
    vp.pixWidth = 800;
    vp.pixHeight = 600;
    return vp;
}

// A chart with all it points to. The chart is declared last and so destroyed first, while its
// lookups and manager still exist; the dictionary is only borrowed and must outlive it. The
// pointers are set before Init.
struct Loaded {
    TestLookups lookups;
    cm93manager manager;
    cm93chart chart;
    explicit Loaded(CM93Dictionary* dict)
    {
        for (const char* name : {"DEPARE", "BOYLAT", "COALNE"}) lookups.Add(name);
        chart.lookups = &lookups;
        chart.dict = dict;
        chart.manager = &manager;
        chart.Init(BenchTree() / "CM93.D", 0);
    }
};

CM93Dictionary& Dictionary()
{
    static CM93Dictionary d = [] {
        CM93Dictionary dict;
        dict.Load(BenchTree());
        return dict;
    }();
    return d;
}

void BM_ReadAndConvertCell(benchmark::State& state)
{
    // A new manager and chart in each pass, so that no cell is kept from the pass before. The time
    // includes Init as well as reading and converting.
    for (auto _ : state) {
        Loaded l(&Dictionary());
        l.chart.SetVPParms(View());
        if (l.chart.loaded_cells.size() != 1) state.SkipWithError("cell not loaded");
    }
    // The value 1 is multiplied by the iterations and divided by the time, which gives cells per
    // second.
    state.counters["cells/s"] = benchmark::Counter(1.0, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_SetVPParmsLoaded(benchmark::State& state)
{
    Loaded l(&Dictionary());
    const ChartViewPort vp = View();
    // Loads the cell before timing, so the loop measures only what a repeated call costs.
    l.chart.SetVPParms(vp);
    for (auto _ : state) l.chart.SetVPParms(vp);
}

void BM_GetVPCellArray(benchmark::State& state)
{
    Loaded l(&Dictionary());
    const ChartViewPort vp = View();
    for (auto _ : state) benchmark::DoNotOptimize(l.chart.GetVPCellArray(vp));
}

}  // namespace

// A main of its own, because the ratios combine the times of different benchmarks and can be
// printed only after all have run. The trees are removed last, since the benchmarks read from
// them.
int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RegisterBenchmark("ReadAndConvert/cell", BM_ReadAndConvertCell)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("SetVPParms/loaded", BM_SetVPParmsLoaded);
    benchmark::RegisterBenchmark("GetVPCellArray", BM_GetVPCellArray);
    RegisterCompositeBenchmarks();
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // The keys must match the names registered above. A benchmark left out by a filter has no
    // entry and reads as 0, so its ratio is not printed.
    const double set = reporter.seconds["SetVPParms/loaded"], list = reporter.seconds["GetVPCellArray"];
    if (set > 0 && list > 0) std::printf("SetVPParms on a loaded view / GetVPCellArray alone: %.2f\n", set / list);
    PrintCompositeRatios(reporter);
    RemoveCompositeTree();
    std::error_code ec;
    fs::remove_all(BenchTree(), ec);
    benchmark::Shutdown();
    return 0;
}
