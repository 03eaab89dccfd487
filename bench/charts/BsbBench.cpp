// BSB/KAP drawing: refills of a 1920 x 1080 view buffer from a 10000 x 8000
// chart at factors 1, 2.5 and 4, with and without smoothing, and a pan of
// one buffer pixel, against GDAL's RasterIO of the same window to the same
// size (nearest and average) in the same run. Both keep the rows they read:
// our row cache, GDAL's block cache.
//
// Then the real NOAA charts beside the repository (Mercator, polyconic,
// Lambert conic): a 1920 x 1080 view (or the whole chart where it is
// smaller) at one raster pixel a view pixel and at 4 (the largest chart),
// filled through the source rectangle against GDAL's RasterIO of the same
// window, and through the georeference (the way the program draws these
// three charts) against GDAL's warp of the chart onto the view, each with a
// limit of twice GDAL's time. GDAL's read writes one byte a pixel, the view
// four: the time of writing the view's pixels once is printed beside it.
#include "bench/RatioReporter.h"
#include "charts/Bsb.h"
#include "core/Viewport.h"
#include "platform/gfx/Canvas.h"
#include "tests/support/ChartMiddle.h"
#include "tests/support/KapWriter.h"

#include <benchmark/benchmark.h>
#include <gdal.h>
#include <gdal_utils.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <unistd.h>

namespace {

constexpr int kWidth = 10000, kHeight = 8000;
constexpr int kViewWidth = 1920, kViewHeight = 1080;

const std::filesystem::path& Folder()
{
    static const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("corvane-bench-kap-" + std::to_string(::getpid()));
    return folder;
}

// A chart as charts are: large areas of one colour (sea, land, depth
// bands), lines every 50 pixels, soundings and text as scattered dots.
const std::filesystem::path& ChartFile()
{
    static const std::filesystem::path file = [] {
        std::filesystem::create_directories(Folder());
        kap::Image image = kap::MakeImage(kWidth, kHeight);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                int v = 1 + (x / 400 + y / 300) % 6;
                if (x % 50 == 0 || y % 50 == 0) v = 7;
                if ((x * 31 + y * 17) % 97 == 0) v = 8 + (x + y) % 8;
                image.At(x, y) = std::uint8_t(v);
            }
        kap::Header h;
        h.width = kWidth;
        h.height = kHeight;
        for (int i = 1; i <= 15; ++i) h.palette.push_back({(37 * i) % 256, (91 * i) % 256, (53 * i) % 256});
        h.refs = {{0, 0, 49.0, -6.0}, {kWidth, 0, 49.0, -4.0}, {0, kHeight, 47.9, -6.0}, {kWidth, kHeight, 47.9, -4.0}};
        h.ply = {{0, 0, 49.0, -6.0}, {0, 0, 49.0, -4.0}, {0, 0, 47.9, -4.0}, {0, 0, 47.9, -6.0}};
        const std::filesystem::path path = Folder() / "bench.kap";
        kap::Save(path, kap::File(h.Text(), image, 4));
        return path;
    }();
    return file;
}

// The window of a view at factor f around the chart's middle.
RegionRect Window(double f)
{
    const int w = int(std::lround(kViewWidth * f)), h = int(std::lround(kViewHeight * f));
    return {(kWidth - w) / 2, (kHeight - h) / 2, w, h};
}

// A chart ready to draw at factor f, its view record set (the magnified
// path places pixels from it).
struct Drawn {
    Bsb chart;
    RegionRect source, destination{0, 0, kViewWidth, kViewHeight};
    explicit Drawn(double f)
    {
        chart.Open(ChartFile().string());
        chart.BuildRowIndex();
        chart.viewBuffer = gfx::Bitmap::Create({kViewWidth, kViewHeight}, 1.0f, gfx::AlphaMode::Ignore);
        source = Window(f);
        ChartViewPort vp;
        double x = source.x + source.width / 2.0, y = source.y + source.height / 2.0;
        chart.storedView.pixWidth = kViewWidth;
        chart.storedView.pixHeight = kViewHeight;
        // The position of the window's middle, from the chart's reference points.
        vp.centreLon = -6.0 + 2.0 * x / kWidth;
        vp.centreLat = 49.0 - 1.1 * y / kHeight;
        vp.viewScalePpm = chart.rasterPixelsPerMetre / f;
        vp.pixWidth = kViewWidth;
        vp.pixHeight = kViewHeight;
        vp.valid = true;
        chart.PrepareView(vp);
    }
};

void BM_KapRefill(benchmark::State& state, double f, bool smoothing)
{
    Drawn d(f);
    for (auto _ : state) benchmark::DoNotOptimize(d.chart.RefillViewBuffer(d.source, d.destination, smoothing));
    state.SetItemsProcessed(state.iterations() * kViewWidth * kViewHeight);
}

// A pan of one buffer pixel to the right and back, at a whole factor.
void BM_KapPan(benchmark::State& state, int k)
{
    Drawn d(k);
    d.source = Window(k);
    d.chart.RefillViewBuffer(d.source, d.destination, false);
    const VOSKRegion whole(d.destination);
    int step = k;
    for (auto _ : state) {
        d.source.x += step;
        step = -step;
        benchmark::DoNotOptimize(d.chart.UpdateViewBuffer(d.source, d.destination, whole, false));
    }
}

// The drawing through the georeference (skewed charts, other projections):
// a pan of one window pixel to the right and back at factor 1, the buffer
// moved and one column mapped; nothing drawn on screen.
void BM_KapWarpPan(benchmark::State& state)
{
    Bsb chart;
    chart.Open(ChartFile().string());
    chart.BuildRowIndex();
    Viewport view;
    view.Zoom = kWidth / 2.0;  // a raster pixel a window pixel
    view.TransX = kViewWidth / 2.0 + 5.0 * view.Zoom;
    view.TransY = kViewHeight / 2.0 + MercatorY(48.45) * view.Zoom;
    ChartViewPort vp;
    vp.centreLon = -5.0;
    vp.centreLat = 48.45;
    vp.viewScalePpm = chart.rasterPixelsPerMetre;
    vp.pixWidth = kViewWidth;
    vp.pixHeight = kViewHeight;
    vp.dpiX = vp.dpiY = 1.0f;
    chart.PrepareView(vp);
    gfx::Bitmap target = gfx::Bitmap::Create({kViewWidth, kViewHeight});
    gfx::Canvas canvas(target);
    const VOSKRegion none(0, 0, 0, 0);
    chart.RenderWarped(canvas, vp, view, none);
    double step = 1.0;
    for (auto _ : state) {
        view.TransX += step;
        step = -step;
        benchmark::DoNotOptimize(chart.RenderWarped(canvas, vp, view, none));
    }
}

void BM_GdalWindow(benchmark::State& state, double f, GDALRIOResampleAlg resampling)
{
    GDALAllRegister();
    GDALDatasetH ds = GDALOpen(ChartFile().c_str(), GA_ReadOnly);
    if (!ds) {
        state.SkipWithError("GDAL cannot open the chart");
        return;
    }
    GDALRasterBandH band = GDALGetRasterBand(ds, 1);
    std::vector<std::uint8_t> out(std::size_t(kViewWidth) * kViewHeight);
    const RegionRect s = Window(f);
    GDALRasterIOExtraArg extra;
    INIT_RASTERIO_EXTRA_ARG(extra);
    extra.eResampleAlg = resampling;
    for (auto _ : state) {
        const CPLErr e = GDALRasterIOEx(band, GF_Read, s.x, s.y, s.width, s.height, out.data(), kViewWidth,
                                        kViewHeight, GDT_Byte, 0, 0, &extra);
        benchmark::DoNotOptimize(e);
    }
    state.SetItemsProcessed(state.iterations() * kViewWidth * kViewHeight);
    GDALClose(ds);
}

// --- The real charts ---

constexpr double kRealLimit = 2.0;  // times GDAL's read of the same window

std::filesystem::path RealChart(const char* file)
{
    return std::filesystem::path(CORVANE_SOURCE_DIR).parent_path() / "shared" / "realdata" / "bsb" / file;
}

// A real chart opened, with the position of its middle raster pixel.
struct RealView {
    Bsb chart;
    bool ok = false;
    ChartMiddle middle;
    double f = 1.0;
    int width = 0, height = 0;  // of the view, in window pixels
    RealView(const char* file, double factor) : f(factor)
    {
        if (!chart.Open(RealChart(file).string()) || !chart.BuildRowIndex()) return;
        middle = FindChartMiddle(chart);
        width = std::min(kViewWidth, int(chart.rasterWidth / f));
        height = std::min(kViewHeight, int(chart.rasterHeight / f));
        ok = true;
    }
    ChartViewPort Record() const { return MiddleView(chart, middle, f, width, height); }
    WarpView Warp() const
    {
        WarpView w;
        w.zoom = middle.pixelsPerDegree / f;
        w.transX = width / 2.0 - middle.lon * w.zoom;
        w.transY = height / 2.0 + MercatorY(middle.lat) * w.zoom;
        w.width = width;
        w.height = height;
        return w;
    }
    // The chart opened by GDAL too.
    GDALDatasetH OpenWithGdal(benchmark::State& state, const char* file) const
    {
        GDALAllRegister();
        GDALDatasetH ds = ok ? GDALOpen(RealChart(file).c_str(), GA_ReadOnly) : nullptr;
        if (!ds) state.SkipWithError("GDAL cannot open the real chart");
        return ds;
    }
};

// The view's pixels from the source rectangle (the chart's own axes).
void BM_RealKapRefill(benchmark::State& state, const char* file, double f)
{
    RealView v(file, f);
    if (!v.ok) {
        state.SkipWithError("the real chart is not there");
        return;
    }
    const ChartViewPort vp = v.Record();
    v.chart.PrepareView(vp);
    v.chart.viewBuffer = gfx::Bitmap::Create({std::uint32_t(v.width), std::uint32_t(v.height)}, 1.0f,
                                             gfx::AlphaMode::Ignore);
    const RegionRect source = v.chart.sourceRect, destination{0, 0, v.width, v.height};
    for (auto _ : state) benchmark::DoNotOptimize(v.chart.RefillViewBuffer(source, destination, false));
    state.SetItemsProcessed(state.iterations() * v.width * v.height);
}

// The view's pixels through the georeference, as a chart in another
// projection or skewed is drawn.
void BM_RealKapWarp(benchmark::State& state, const char* file, double f)
{
    RealView v(file, f);
    if (!v.ok) {
        state.SkipWithError("the real chart is not there");
        return;
    }
    v.chart.PrepareView(v.Record());
    const WarpView w = v.Warp();
    std::vector<std::uint32_t> pixels(std::size_t(v.width) * v.height);
    for (auto _ : state) {
        v.chart.WarpIntoBuffer(pixels.data(), v.width, w, {0, 0, v.width, v.height});
        benchmark::DoNotOptimize(pixels.data());
    }
    state.SetItemsProcessed(state.iterations() * v.width * v.height);
}

// GDAL's read of the raster window the view covers, to the view's size.
void BM_RealGdalWindow(benchmark::State& state, const char* file, double f)
{
    RealView v(file, f);
    GDALDatasetH ds = v.OpenWithGdal(state, file);
    if (!ds) return;
    GDALRasterBandH band = GDALGetRasterBand(ds, 1);
    std::vector<std::uint8_t> out(std::size_t(v.width) * v.height);
    const int w = int(std::lround(v.width * f)), h = int(std::lround(v.height * f));
    const int x = (v.chart.rasterWidth - w) / 2, y = (v.chart.rasterHeight - h) / 2;
    GDALRasterIOExtraArg extra;
    INIT_RASTERIO_EXTRA_ARG(extra);
    extra.eResampleAlg = GRIORA_NearestNeighbour;
    for (auto _ : state) {
        const CPLErr e =
            GDALRasterIOEx(band, GF_Read, x, y, w, h, out.data(), v.width, v.height, GDT_Byte, 0, 0, &extra);
        benchmark::DoNotOptimize(e);
    }
    state.SetItemsProcessed(state.iterations() * v.width * v.height);
    GDALClose(ds);
}

// Writing every pixel of the view once (32 bits a pixel): the least any
// refill costs, where GDAL's read writes one byte a pixel.
void BM_ViewPixelsWritten(benchmark::State& state, const char* file, double f)
{
    RealView v(file, f);
    std::vector<std::uint32_t> pixels(std::size_t(std::max(v.width, 1)) * std::max(v.height, 1));
    std::uint32_t colour = 0;
    for (auto _ : state) {
        std::fill(pixels.begin(), pixels.end(), ++colour);
        benchmark::DoNotOptimize(pixels.data());
    }
}

// GDAL's warp of the chart onto the view's Mercator plane (EPSG:3857),
// nearest neighbour, as the program-run tests compare with: GDAL's picture
// of what the view shows of a skewed chart or one in another projection.
void BM_RealGdalWarp(benchmark::State& state, const char* file, double f)
{
    RealView v(file, f);
    GDALDatasetH ds = v.OpenWithGdal(state, file);
    if (!ds) return;
    const WarpView w = v.Warp();
    const double metres = 6378137.0 * M_PI / 180.0;
    const double west = -w.transX / w.zoom * metres, east = (w.width - w.transX) / w.zoom * metres;
    const double north = w.transY / w.zoom * metres, south = (w.transY - w.height) / w.zoom * metres;
    std::vector<std::string> args = {"-of", "MEM", "-t_srs", "EPSG:3857", "-r", "near", "-te",
                                     std::to_string(west), std::to_string(south), std::to_string(east),
                                     std::to_string(north), "-ts", std::to_string(w.width), std::to_string(w.height)};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    GDALWarpAppOptions* options = GDALWarpAppOptionsNew(argv.data(), nullptr);
    for (auto _ : state) {
        int error = 0;
        GDALDatasetH out = GDALWarp("", nullptr, 1, &ds, options, &error);
        benchmark::DoNotOptimize(out);
        if (out) GDALClose(out);
    }
    GDALWarpAppOptionsFree(options);
    state.SetItemsProcessed(state.iterations() * v.width * v.height);
    GDALClose(ds);
}

struct Pairing {
    std::string ours, peer, text;
    double limit = 0.0;  // 0: a ratio only
};

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    ChartFile();  // written before anything is timed
    GDALSetCacheMax64(std::int64_t(512) << 20);  // room for the whole raster, as our row cache has
    std::vector<Pairing> pairs;
    for (double f : {1.0, 2.5, 4.0}) {
        char factor[16];
        std::snprintf(factor, sizeof factor, "%g", f);
        const std::string suffix = std::string("/factor:") + factor;
        for (bool smoothing : {true, false}) {
            const std::string name = std::string("KapRefill") + suffix + (smoothing ? "/smoothing" : "/nearest");
            benchmark::RegisterBenchmark(name.c_str(), BM_KapRefill, f, smoothing)->Unit(benchmark::kMillisecond);
            pairs.push_back({name, std::string("GdalRasterIO") + suffix + (smoothing ? "/average" : "/nearest"),
                             "refill 1920x1080 at factor " + std::string(factor) +
                                 (smoothing ? " with smoothing" : " without smoothing")});
        }
        benchmark::RegisterBenchmark(("GdalRasterIO" + suffix + "/nearest").c_str(), BM_GdalWindow, f,
                                     GRIORA_NearestNeighbour)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("GdalRasterIO" + suffix + "/average").c_str(), BM_GdalWindow, f, GRIORA_Average)
            ->Unit(benchmark::kMillisecond);
    }
    for (int k : {1, 4}) {
        const std::string name = "KapPanOnePixel/factor:" + std::to_string(k);
        benchmark::RegisterBenchmark(name.c_str(), BM_KapPan, k)->Unit(benchmark::kMillisecond);
        pairs.push_back({name, "GdalRasterIO/factor:" + std::to_string(k) + "/nearest",
                         "one-pixel pan at factor " + std::to_string(k) + " (GDAL reads the window)"});
    }
    benchmark::RegisterBenchmark("KapWarpPanOnePixel/factor:1", BM_KapWarpPan)->Unit(benchmark::kMillisecond);
    pairs.push_back({"KapWarpPanOnePixel/factor:1", "GdalRasterIO/factor:1/nearest",
                     "one-pixel pan through the georeference at factor 1 (GDAL reads the window)"});
    struct Real {
        const char* file;
        double f;
    };
    for (const Real& r : {Real{"14771_1.KAP", 1.0}, Real{"14771_1.KAP", 4.0}, Real{"12205_7.KAP", 1.0},
                          Real{"14988_2.KAP", 1.0}}) {
        char factor[16];
        std::snprintf(factor, sizeof factor, "%g", r.f);
        const std::string suffix = std::string("/") + r.file + "/factor:" + factor;
        const std::string refill = "RealKapRefill" + suffix, warp = "RealKapWarp" + suffix,
                          peer = "RealGdalRasterIO" + suffix + "/nearest";
        benchmark::RegisterBenchmark(refill.c_str(), BM_RealKapRefill, r.file, r.f)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(warp.c_str(), BM_RealKapWarp, r.file, r.f)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(peer.c_str(), BM_RealGdalWindow, r.file, r.f)->Unit(benchmark::kMillisecond);
        const std::string peerWarp = "RealGdalWarp" + suffix + "/nearest";
        benchmark::RegisterBenchmark(peerWarp.c_str(), BM_RealGdalWarp, r.file, r.f)->Unit(benchmark::kMillisecond);
        const std::string floor = "ViewPixelsWritten" + suffix;
        benchmark::RegisterBenchmark(floor.c_str(), BM_ViewPixelsWritten, r.file, r.f)->Unit(benchmark::kMillisecond);
        const std::string what = std::string(r.file) + " at factor " + factor;
        pairs.push_back({refill, peer, "refill of the real chart " + what + " (GDAL reads the window)", kRealLimit});
        pairs.push_back({floor, peer, "the view's pixels written once, " + what + " (GDAL reads the window)"});
        pairs.push_back({warp, peer, "refill through the georeference of the real chart " + what +
                                         " (GDAL reads the window)"});
        pairs.push_back({warp, peerWarp, "refill through the georeference of the real chart " + what +
                                             " (GDAL warps the chart onto the view)", kRealLimit});
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    int failed = 0;
    for (const Pairing& p : pairs) {
        const double ours = reporter.seconds[p.ours], peer = reporter.seconds[p.peer];
        if (!(ours > 0 && peer > 0)) continue;
        std::printf("KAP %s: time ratio Corvane/GDAL %s %.2f", p.text.c_str(),
                    p.peer.substr(p.peer.rfind('/') + 1).c_str(), ours / peer);
        if (p.limit > 0) {
            const bool pass = ours / peer <= p.limit;
            failed += !pass;
            std::printf(" (limit %.1f: %s)", p.limit, pass ? "pass" : "FAIL");
        }
        std::printf("\n");
    }
    if (failed) std::printf("KAP real charts: %d of the refills over the limit\n", failed);
    std::error_code ec;
    std::filesystem::remove_all(Folder(), ec);
    benchmark::Shutdown();
    return 0;
}
