/*
 * Times chart selection, rectangle tree inserts and searches, region arithmetic and polygon scan
 * conversion on generated data. Inputs come from fixed seeds or a formula and are built before the
 * timed loops, so runs of one build work on the same data. The selection benchmark passes its
 * records through a list file, which the database loads, and then repeats search, sort and
 * selection on one view. The tree and region benchmarks work in memory and hand a result to
 * DoNotOptimize, so that the compiler cannot drop the work.
 */
#include "charts/ChartDatabase.h"
#include "charts/CoverageRegion.h"
#include "charts/RTree.h"
#include "charts/VOSKRegion.h"
#include "core/Viewport.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <random>
#include <unistd.h>

namespace {
// The database needs a driver, but selection is timed on records alone, so this one hands out no
// chart and draws nothing.
class NoCells : public ChartCellDriver {
public:
    std::unique_ptr<ChartBase> NewChart() override { return nullptr; }
    int Init(ChartBase&, const std::wstring&, int) override { return 1; }
    bool RenderRegion(ChartBase&, RenderContext&, const ChartViewPort&, const VOSKRegion&) override { return false; }
};

// Builds a view from its north-west corner, with zoom in pixels per degree of longitude. The
// translations put that corner at pixel (0, 0): west 6 at zoom 160 gives TransX -960, and a width
// of 1280 then ends at 6 + 1280 / 160 = 14 degrees east.
Viewport MakeView(double west, double north, double zoom, int width, int height, double scale)
{
    Viewport v;
    v.DpiX = v.DpiY = 1.0f;
    v.ClientWidth = width;
    v.ClientHeight = height;
    v.Zoom = zoom;
    v.TransX = -west * zoom;
    v.TransY = MercatorY(north) * zoom;
    v.West = float(west);
    v.East = float(west + width / zoom);
    v.North = float(north);
    // Latitude is not linear in pixels under Mercator, so the south edge is read back from the
    // bottom row. This needs Zoom and TransY set first.
    v.South = v.YToLat(height);
    v.ScaleDenominator = scale;
    return v;
}

// Cells of 0.2 to 2 degrees with 40-point coverage polygons, at harbour to
// coastal scales, scattered over a 30 x 20 degree sea area.
std::vector<ChartFileRecord> Cells(int count)
{
    std::mt19937 rng(17);
    std::uniform_real_distribution<float> lon(-5, 25), lat(40, 60), size(0.2f, 2.0f);
    const int scales[] = {12000, 22000, 45000, 90000, 180000, 350000};
    std::vector<ChartFileRecord> records(count);
    for (auto& r : records) {
        // Declarators are evaluated in order, so the four draws keep a fixed sequence. Heights are
        // 0.6 of the drawn size, which makes them 0.12 to 1.2 degrees.
        const float w = lon(rng), s = lat(rng), dx = size(rng), dy = size(rng) * 0.6f;
        r.path = "/cells/c" + std::to_string(&r - records.data()) + ".000";
        r.westLon = w;
        r.eastLon = w + dx;
        r.southLat = s;
        r.northLat = s + dy;
        r.nativeScale = scales[rng() % 6];
        CoveragePolygon p;
        for (int i = 0; i < 40; ++i) {
            // The factor k swings between 0.6 and 1.0 five times round, giving a star that keeps
            // within the record's box. At i = 2, 5a is a quarter turn and k is 1.0; at i = 6 it is
            // three quarters and k is 0.6.
            const double a = 2 * M_PI * i / 40, k = 0.8 + 0.2 * std::sin(5 * a);
            p.push_back({float(s + dy / 2 + k * dy / 2 * std::sin(a)), float(w + dx / 2 + k * dx / 2 * std::cos(a))});
        }
        r.polygons = {p};
        r.outline = {{r.northLat, w}, {r.northLat, r.eastLon}, {s, r.eastLon}, {s, w}};
    }
    return records;
}

void BM_SelectForView(benchmark::State& state)
{
    // The process id keeps two runs at the same time from sharing a list file.
    const auto file = std::filesystem::temp_directory_path() / ("corvane-bench-db-" + std::to_string(::getpid()));
    auto records = Cells(int(state.range(0)));
    WriteChartListFile(file, records);
    NoCells driver;
    ChartDatabase db(driver);
    db.Load(file);
    std::filesystem::remove(file);
    // 1280 x 800 over about 8 degrees at 45 N, a 1:100 000 view.
    const Viewport view = MakeView(6, 50, 160, 1280, 800, 100000);
    const ChartViewPort vp = MakeChartViewPort(view, 1, 0.5);
    std::size_t kept = 0;
    for (auto _ : state) {
        // The list is searched afresh in each pass because the next two calls work on it in place;
        // a list already cut down would make later passes cheaper.
        std::vector<int> list = db.SearchView(view);
        db.SortByScale(list);
        db.SelectForView(list, view, vp);
        kept = list.size();
        benchmark::DoNotOptimize(list.data());
    }
    state.counters["selected"] = double(kept);
}
BENCHMARK(BM_SelectForView)->Arg(1000)->Unit(benchmark::kMicrosecond);

std::vector<RTreeRect> Boxes(int n)
{
    std::mt19937 rng(3);
    // The upper limits leave room for the largest size, so boxes end by 180 east and 80 north and
    // do not cross the date line.
    std::uniform_real_distribution<float> lon(-180, 178), lat(-80, 78), size(0, 2);
    std::vector<RTreeRect> boxes(n);
    for (auto& b : boxes) {
        const float x = lon(rng), y = lat(rng);
        b = {x, y, x + size(rng), y + size(rng)};
    }
    return boxes;
}

void BM_RTreeInsert(benchmark::State& state)
{
    const auto boxes = Boxes(int(state.range(0)));
    for (auto _ : state) {
        // A new tree for each pass, so the time covers growth from empty and also the tree's
        // destruction.
        RTree tree;
        for (int i = 0; i < int(boxes.size()); ++i) tree.Insert(boxes[i], i);
        benchmark::DoNotOptimize(tree.Root().count);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_RTreeInsert)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_RTreeSearch(benchmark::State& state)
{
    const auto boxes = Boxes(int(state.range(0)));
    RTree tree;
    for (int i = 0; i < int(boxes.size()); ++i) tree.Insert(boxes[i], i);
    // Boxes starts from the same seed, so these are the first 256 boxes of the tree itself. A
    // query, widened below, therefore covers a stored box and does not search empty space only.
    const auto queries = Boxes(256);
    std::size_t q = 0;
    long long hits = 0;
    for (auto _ : state) {
        RTreeRect r = queries[q++ % queries.size()];
        r.maxX += 8;
        r.maxY += 5;
        int found = 0;
        tree.Search(r, found, [](int) { return true; });
        hits += found;
    }
    benchmark::DoNotOptimize(hits);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RTreeSearch)->Arg(10000)->Arg(100000);

// Quilting work: a window less a few dozen chart regions.
void BM_RegionQuilting(benchmark::State& state)
{
    std::mt19937 rng(11);
    std::uniform_int_distribution<int> pos(0, 1200), size(20, 400);
    std::vector<VOSKRegion> charts;
    for (int i = 0; i < 40; ++i) charts.emplace_back(pos(rng), pos(rng), size(rng), size(rng));
    for (auto _ : state) {
        VOSKRegion covered(0, 0, 0, 0);
        // Taken by value because ODoSubtract changes the region; by reference, the next pass would
        // start from trimmed charts. Earlier charts win an overlap: if the first spans x 0 to 100
        // and the second 50 to 150 over the same rows, the second keeps 100 to 150.
        for (VOSKRegion r : charts) {
            if (!covered.IsEmpty()) r.ODoSubtract(covered);
            covered.ODoUnionWithRegion(r);
        }
        benchmark::DoNotOptimize(covered.BoxCount());
    }
}
BENCHMARK(BM_RegionQuilting)->Unit(benchmark::kMicrosecond);

// Scan conversion of a window-sized coverage polygon of many vertices.
void BM_PolygonRegion(benchmark::State& state)
{
    std::vector<VOSKRegion::Point> p;
    const int n = int(state.range(0));
    for (int i = 0; i < n; ++i) {
        // The radius swings between 380 and 620 thirteen times round, so x stays within 20 to
        // 1260. More vertices trace the same outline more finely.
        const double a = 2 * M_PI * i / n, k = 500 + 120 * std::sin(13 * a);
        p.push_back({int(640 + k * std::cos(a)), int(400 + k * 0.7 * std::sin(a))});
    }
    for (auto _ : state) {
        VOSKRegion r(n, p.data(), VOSKRegion::FillRule::EvenOdd);
        benchmark::DoNotOptimize(r.BoxCount());
    }
}
BENCHMARK(BM_PolygonRegion)->Arg(100)->Arg(2000)->Unit(benchmark::kMicrosecond);
}  // namespace
