// The CM93 composite over a generated three-scale view: the reference scale
// D covers the left third of a 1920 x 1080 window, C the next third and B
// the rest; the quilt's drawing and its regions are set against drawing
// scale D alone over the window.
#include "CM93CompositeBench.h"

#include "core/Settings.h"
#include "core/Viewport.h"
#include "render/RenderContext.h"
#include "s52/S52plib.h"
#include "tests/fixtures/CM93TreeWriter.h"
#include "tests/fixtures/CentredMapView.h"
#include "vector/cm93compchart.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
constexpr int Width = 1920, Height = 1080, Side = 60;  // Side x Side depth areas a cell
constexpr double Lat = 50.5, Lon = 1.5, Zoom = 4000;   // first pick D at 1 : 100000

// One view for both the generated tree and the drawing: the cells' east edges are computed from
// its pixels, so a change of Width or Zoom moves them along with the window.
Viewport& MapView()
{
    static Viewport v = CentredMapView(Lat, Lon, Zoom, Width, Height, 100000);
    return v;
}

// Undoes x = lon * Zoom + TransX. The window spans 1920 / 4000 = 0.48 degrees round 1.5 E, from
// 1.26 to 1.74, so pixel 640 lies at 1.42 and pixel 1280 at 1.58.
double LonAt(double x) { return (x - MapView().TransX) / Zoom; }

// A cell over the box: its coverage and a grid of clockwise depth areas.
cm93test::Cell GridCell(double lonMin, double lonMax, float depth)
{
    using namespace cm93test;
    Cell c = SquareCell(50.0, lonMin, 51.0, lonMax);
    Object cover;
    // Edges 0 and 1 are vectors that SquareCell has put in the cell. The grid's vectors are
    // appended after them, so these two indices stay valid.
    cover.otype = 1, cover.geotype = 4, cover.edges = {0, 1};
    cover.Text(1, "20000101");
    c.objects = {cover};
    // 65535 / 60 gives 1092 units a square. The last one ends at 59 * 1092 + 1091 = 65519, which
    // still fits in 16 bits.
    const int step = 65535 / Side;
    for (int row = 0; row < Side; ++row)
        for (int col = 0; col < Side; ++col) {
            const auto x0 = std::uint16_t(col * step), y0 = std::uint16_t(row * step);
            // One unit short of the next square, so neighbours do not share an edge: the first
            // ends at 1091 and the second starts at 1092.
            const auto x1 = std::uint16_t(x0 + step - 1), y1 = std::uint16_t(y0 + step - 1);
            c.vectors.push_back({{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}, {x0, y0}});
            Object area;
            area.otype = 2, area.geotype = 4, area.edges = {std::uint16_t(c.vectors.size() - 1)};
            // The shallow depth steps through 0, 5, 10 and 15 above the base, so squares side by
            // side differ. The deep value, base + 30, stays above them all.
            area.Real(2, depth + float((row + col) % 4) * 5).Real(3, depth + 30);
            c.objects.push_back(area);
        }
    return c;
}

const fs::path& Tree()
{
    static const fs::path root = [] {
        using namespace cm93test;
        const fs::path r = fs::temp_directory_path() / ("corvane-bench-quilt-" + std::to_string(::getpid()));
        WriteDictionary(r, {{"_m_sor", 1, "A"}, {"ITDARE", 2, "A"}},
                        {{"RECDAT", 1, "aSTRING"}, {"DRVAL1", 2, "aFLOAT"}, {"DRVAL2", 3, "aFLOAT"}});
        // All three cells start at 1.0 E and each coarser one reaches further east: D to a third
        // of the window, C to two thirds and B past its right edge. Where they overlap the finer
        // scale has data too, so the coarser one is needed only beyond it.
        const struct {
            char letter;
            double east;
            float depth;
        } scales[] = {{'D', LonAt(Width / 3.0), 0}, {'C', LonAt(Width * 2 / 3.0), 10}, {'B', 2.0, 20}};
        for (const auto& s : scales) {
            // The same position is used for all three, but the index depends on the scale, so it
            // is worked out for each letter.
            const int index = GetCM93CellIndex(Lat, Lon, CM93NativeScale(s.letter));
            WriteBytes(CM93CellPath(r / "", index, s.letter, '0'), GridCell(1.0, s.east, s.depth).Plain());
        }
        return r;
    }();
    return root;
}

S52plib& Library()
{
    static S52plib lib(CORVANE_SOURCE_DIR "/Data/Enc/S52RAZDS.RLE", false);
    // A static initialiser, so the colour scheme is set once and not on every call.
    static const bool ready = [] {
        lib.SetColourScheme(L"DAY_BRIGHT");
        return true;
    }();
    (void)ready;
    return lib;
}

// The composite chart, loaded and ready to draw, shared by the three benchmarks. Drawing stays
// open from the constructor to the destructor, so the timed loops contain no BeginDraw or EndDraw.
struct Quilt {
    RenderContext rc;
    cm93compchart chart;
    ChartViewPort vp = MakeChartViewPort(MapView(), 1, 0.5);
    bool ok = false;
    Quilt()
    {
        Settings.Map.DetailsCM93 = 0;
        gfx::OffscreenWindow window({Width, Height});
        chart.lookups = &Library().Lookups();
        // Evaluated left to right and stopped at the first failure, so the chart is not opened
        // without a loaded library and a device.
        ok = Library().loaded && rc.CreateDeviceResources(window) == gfx::Status::Ok && chart.Init(Tree(), 0) == 0;
        if (!ok) return;
        rc.Target.BeginDraw();
        chart.RenderViewOnD2D(rc, vp);  // loads the cells of all three scales
        chart.ComputeScaleRegions(vp);
        ok = true;
        // All three scales must have a chart with a region left to draw. If one were absent, the
        // quilt would do less work and the ratios would not be those of three scales.
        for (int i : {2, 3, 4}) ok = ok && chart.scale_charts[i] && !chart.scale_charts[i]->render_region.IsEmpty();
    }
    ~Quilt()
    {
        // The constructor may have returned before BeginDraw, so the state is checked first.
        if (rc.Target.IsDrawing()) rc.Target.EndDraw();
    }
};

Quilt& Loaded()
{
    static Quilt q;
    return q;
}

void BM_RenderQuilt(benchmark::State& state)
{
    Quilt& q = Loaded();
    if (!q.ok) return state.SkipWithError("tree not loaded");
    for (auto _ : state) benchmark::DoNotOptimize(q.chart.RenderViewOnD2D(q.rc, q.vp));
}

void BM_ComputeScaleRegions(benchmark::State& state)
{
    Quilt& q = Loaded();
    if (!q.ok) return state.SkipWithError("tree not loaded");
    for (auto _ : state) q.chart.ComputeScaleRegions(q.vp);
}

void BM_RenderReferenceAlone(benchmark::State& state)
{
    Quilt& q = Loaded();
    if (!q.ok) return state.SkipWithError("tree not loaded");
    cm93chart& d = *q.chart.scale_charts[4];
    // The whole window, not the third that this scale keeps in the quilt. This drawing is the
    // measure for both ratios.
    const VOSKRegion window(0, 0, Width, Height);
    for (auto _ : state) benchmark::DoNotOptimize(RenderS57ChartRegion(d, q.rc.Target, q.vp, window));
}

}  // namespace

// To be called after benchmark::Initialize and before the run. PrintCompositeRatios looks the
// times up by these names, so the two must change together.
void RegisterCompositeBenchmarks()
{
    benchmark::RegisterBenchmark("Composite/RenderViewOnD2D", BM_RenderQuilt)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Composite/ComputeScaleRegions", BM_ComputeScaleRegions)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Composite/ReferenceAlone", BM_RenderReferenceAlone)->Unit(benchmark::kMillisecond);
}

void PrintCompositeRatios(const RatioReporter& reporter)
{
    // Gives 0 for a benchmark that did not run, for instance when filtered out. Without the
    // reference time nothing is printed; otherwise each ratio is printed only if its own time is
    // there.
    const auto at = [&](const char* name) {
        const auto it = reporter.seconds.find(name);
        return it == reporter.seconds.end() ? 0.0 : it->second;
    };
    const double alone = at("Composite/ReferenceAlone");
    if (alone <= 0) return;
    if (const double quilt = at("Composite/RenderViewOnD2D"); quilt > 0)
        std::printf("Quilt of three scales / reference scale alone: %.2f\n", quilt / alone);
    if (const double regions = at("Composite/ComputeScaleRegions"); regions > 0)
        std::printf("ComputeScaleRegions / reference scale alone: %.4f\n", regions / alone);
}

// Call it after the last benchmark, as Tree() writes its files only once per process. If no
// composite benchmark has run, the call to Tree() here writes them just before they are deleted.
void RemoveCompositeTree()
{
    std::error_code ec;
    fs::remove_all(Tree(), ec);
}
