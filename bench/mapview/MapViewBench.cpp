#include "bench/FreshHome.h"
#include "shellstate/ShellState.h"
#include "app/ChartStartup.h"
#include "app/ViewModes.h"
#include "charts/ChartDatabase.h"
#include "mapview/ChartLayer.h"
#include "s52/S52plib.h"
#include "vector/S57ChartDriver.h"
#include "vector/S57ClassRegistrar.h"
#include "vector/SencCacheFolder.h"
#include "charts/CoastlineReader.h"
#include "core/Configuration.h"
#include "core/Settings.h"
#include "core/Viewport.h"
#include "core/RoutingConfig.h"
#include "core/RoutingPoint.h"
#include "mapview/ColourSettings.h"
#include "mapview/FrameLayers.h"
#include "mapview/LayerRegistrations.h"
#include "mapview/RenderFrame.h"
#include "render/DpiScale.h"
#include "render/LegendPanels.h"
#include "render/RenderContext.h"
#include "render/Toolbar.h"
#include "render/ToolbarSetup.h"
#include "render/VerticalToolbar.h"
#include "routing/RoutingEngine.h"
#include "routing/StoredRouting.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// Map frames of the compositor over the shipped coastline cells around
// Brittany, with the grid, the toolbars, the time bar and the panels:
// complete frames (chart cache painted, and with the chart layer composed
// again) and partial frames, at two window sizes and two DPIs; and a
// complete 1920 x 1080 frame with a routing result (300 isochrones of 400
// points, their fronts, the track and ten shown stored tracks) against the
// same frame without it, the ratio printed at the end, and the same frame
// after a 100-pixel pan, a zoom step and a change of the routing; and complete frames
// of an S-57 cell of a hydrographic office (a real one beside the
// repository) after a zoom step, against a 33 ms limit, and after a
// 100-pixel pan, against a 16 ms one.
namespace {

// To look at the frames measured: CORVANE_BENCH_PNG_DIR names a folder that
// takes the first timed frame of each benchmark.
void WriteFirstFrame(const std::string& name, bool& first)
{
    if (const char* folder = std::getenv("CORVANE_BENCH_PNG_DIR"); folder && first) {
        MainRenderContext.Target.TargetBitmap().WritePng(std::filesystem::path(folder) / (name + ".png"));
    }
    first = false;
}

const std::filesystem::path kSource = CORVANE_BENCH_SOURCE_DIR;

// To see where a frame's time goes: with CORVANE_BENCH_STAGES set, the
// mean time of each stage of the timed frames is printed at exit, a stage
// running from one layer's call to the next ("before the layers": the view
// moved or zoomed and the chart layer; the last background layer takes the
// copy into the frame cache with it, the last overlay the frame's end).
class FrameStages {
public:
    FrameStages(const char* what) : what_(what) {}
    ~FrameStages()
    {
        if (frames_ == 0)
            return;
        std::vector<std::pair<double, std::string>> rows;
        double total = 0;
        for (const auto& [name, seconds] : seconds_) {
            rows.push_back({seconds / double(frames_) * 1e3, name});
            total += rows.back().first;
        }
        std::sort(rows.rbegin(), rows.rend());
        std::printf("stages of %s (%lld frames, %.2f ms):", what_, frames_, total);
        for (const auto& [ms, name] : rows)
            if (ms >= 0.05)
                std::printf(" %s %.2f;", name.c_str(), ms);
        std::printf("\n");
    }
    void Begin()
    {
        if (!std::getenv("CORVANE_BENCH_STAGES"))
            return;
        stage_ = "before the layers";
        last_ = std::chrono::steady_clock::now();
        LayerCallObserver = [this](LayerId id) { Mark(LayerName(id)); };
    }
    void End()
    {
        if (!LayerCallObserver)
            return;
        Mark("");
        ++frames_;
        LayerCallObserver = nullptr;
    }

private:
    void Mark(const char* next)
    {
        const auto now = std::chrono::steady_clock::now();
        seconds_[stage_] += std::chrono::duration<double>(now - last_).count();
        stage_ = next, last_ = now;
    }
    const char* what_;
    std::map<std::string, double> seconds_;
    long long frames_ = 0;
    std::string stage_;
    std::chrono::steady_clock::time_point last_;
};

void Prepare(uint32_t width, uint32_t height, float dpi)
{
    static gfx::OffscreenWindow window;
    static bool configured = false;
    if (!configured) {
        // The home (with the real cell's SENC file and database) goes at exit.
        const std::filesystem::path data = MakeFreshBenchHome();
        LoadConfiguration(kSource, data);
        MainRenderContext.Initialize(kSource);
        RenderingCoastlines.Init(kSource / "Data" / "Gshhs");
        configured = true;
    }
    gfx::SetDesktopDpi({dpi, dpi});
    MainRenderContext.ReleaseDeviceResources();
    window.SetClientPixelSize({width, height});
    MapWindow = &window;
    DpiScale = {dpi / 96.0f, dpi / 96.0f};
    MainViewport.DpiX = DpiScale.x;
    MainViewport.DpiY = DpiScale.y;
    SetViewportClientSize(MainViewport, int(width), int(height));
    // About 48 N 3 W at 60 DIP a degree (the second coastline level).
    MainViewport.Zoom = 60;
    MainViewport.TransX = width / DpiScale.x / 2 + 3.0 * 60;
    MainViewport.TransY = height / DpiScale.y / 2 + MercatorY(48.0) * 60;
    ViewUpdateInputs inputs;
    inputs.measureMemory = false;
    UpdateViewport(MainViewport, inputs);
    UpdateCoastlineLevel(RenderingCoastlines, MainViewport);
    MainViewport.ShowShorelines = true;
    CoastGridMode = true;
    MainToolbar.Shown = TimeBar.visible = true;
    SaveColorSettings(MainRenderContext);
    static bool widgets = false;
    if (!widgets) {
        InitMainToolbar(&window, MainToolbarInputs{});
        InitRoutingToolbar(&window);
        widgets = true;
    }
    MainToolbar.Relayout(MainViewport);
    RoutingToolbar.Relayout(MainViewport);
    InitTimeBar(&window);
    BuildLegendPanels(&window);
    MainViewport.ViewChanged = true;
    RenderFrame();
}

void Args(benchmark::internal::Benchmark* b)
{
    for (int dpi : {96, 144})
        for (auto [w, h] : {std::pair{1400, 900}, std::pair{1920, 1080}})
            b->Args({w, h, dpi});
    b->ArgNames({"w", "h", "dpi"})->Unit(benchmark::kMillisecond);
}

void SetUp(const benchmark::State& state)
{
    Prepare(uint32_t(state.range(0)) * uint32_t(state.range(2)) / 96, uint32_t(state.range(1)) * uint32_t(state.range(2)) / 96,
            float(state.range(2)));
}

void CompleteFrame(benchmark::State& state)
{
    SetUp(state);
    for (auto _ : state) {
        PartialRenderRequested = false;
        RenderFrame();
    }
}
BENCHMARK(CompleteFrame)->Apply(Args);

void CompleteFrameComposingCharts(benchmark::State& state)
{
    SetUp(state);
    for (auto _ : state) {
        MainViewport.ViewChanged = true;
        RenderFrame();
    }
}
BENCHMARK(CompleteFrameComposingCharts)->Apply(Args);

void PartialFrame(benchmark::State& state)
{
    SetUp(state);
    for (auto _ : state) {
        PartialRenderRequested = true;
        MouseGeoPosition.x = (MouseGeoPosition.x + 7) % 600;
        RenderFrame();
    }
}
BENCHMARK(PartialFrame)->Apply(Args);

// A routing from 48 N 3 W: isochrone k is a ring of 400 points at
// 0.04 k degrees, each reached from its neighbour on ring k - 1; the track
// runs out along one ray, the stored tracks along ten others.
struct RoutingScene {
    RoutingResults results;
    std::vector<StoredRouting> routings;

    static LonLat At(int ring, int ray, int rays)
    {
        const double a = 2 * 3.141592653589793 * ray / rays, r = 0.04 * ring;
        return {float(-3 + r * std::cos(a) / std::cos(48 * 3.141592653589793 / 180)), float(48 + r * std::sin(a))};
    }
    static RoutingPoint Step(LonLat from, LonLat to, int ring)
    {
        RoutingPoint p;
        p.previousPosition = p.previousPositionDrawn = from;
        p.position = p.positionDrawn = to;
        p.startTime.dayCount = 16000 + ring / 24.0;
        p.time.dayCount = 16000 + (ring + 1) / 24.0;
        p.speedOverGround = 2 + ring % 5;
        p.waterWindSpeed = 5 + ring % 7;
        p.kept = true;
        return p;
    }
    static std::vector<RoutingPoint> Ray(int ray)
    {
        std::vector<RoutingPoint> track;
        for (int k = 1; k <= 300; ++k)
            track.push_back(Step(At(k - 1, ray, 400), At(k, ray, 400), k));
        return track;
    }
    RoutingScene()
    {
        for (int k = 1; k <= 300; ++k) {
            std::vector<RoutingPoint>& ring = results.allIsochrones.emplace_back();
            std::vector<IsochroneSegment>& front = results.isochroneEdges.emplace_back();
            for (int i = 0; i < 400; ++i) {
                ring.push_back(Step(At(k - 1, i, 400), At(k, i, 400), k));
                const LonLat a = At(k, i, 400), b = At(k, i + 1, 400);
                front.push_back({a.lon, a.lat, b.lon, b.lat});
            }
        }
        results.pool.resize(120000);
        results.track = Ray(0);
        results.statistics = {2, 6, 5, 11};
        routings.resize(11);
        for (int i = 0; i < 11; ++i) {
            routings[std::size_t(i)].shown = true;
            routings[std::size_t(i)].colour = 0x102030 * (i + 1);
            routings[std::size_t(i)].track = Ray(i * 36);
        }
    }
};

void RegisterLayersOnce()
{
    static bool registered = false;
    if (!registered) {
        RegisterMapLayers();
        registered = true;
    }
}

enum class RoutingCase { Without, Repeated, AfterPan, AfterChange, AfterZoom };

struct RoutingTiming {
    double seconds = 0;
    long long frames = 0;
    double Mean() const { return seconds / double(frames); }
};

struct FramePair {
    RoutingTiming times[5];
    double first = 0;
    ~FramePair()
    {
        const RoutingTiming &without = times[int(RoutingCase::Without)], &with = times[int(RoutingCase::Repeated)],
                            &pan = times[int(RoutingCase::AfterPan)], &change = times[int(RoutingCase::AfterChange)],
                            &zoom = times[int(RoutingCase::AfterZoom)];
        const char* what = "complete 1920 x 1080 frame with a routing of 300 x 400 isochrone points, its fronts and ten "
                           "stored tracks";
        if (with.frames > 0 && without.frames > 0)
            std::printf("%s: time ratio to the frame without them %.3f\n", what, with.Mean() / without.Mean());
        if (with.frames > 0)
            std::printf("%s: time ratio to a 16 ms frame %.3f\n", what, with.Mean() / 16e-3);
        if (first > 0)
            std::printf("the first such frame (the routing layers drawn): time ratio to a 16 ms frame %.3f\n",
                        first / 16e-3);
        if (pan.frames > 0)
            std::printf("such a frame after a 100-pixel pan (the uncovered strips drawn): time ratio to a 16 ms frame %.3f\n",
                        pan.Mean() / 16e-3);
        if (zoom.frames > 0)
            std::printf("such a frame after a zoom step (the chart composed and the routing layers drawn): time ratio "
                        "to a 16 ms frame %.3f\n",
                        zoom.Mean() / 16e-3);
        if (change.frames > 0)
            std::printf("such a frame after the routing changed (its layers drawn): time ratio to a 16 ms frame %.3f\n",
                        change.Mean() / 16e-3);
        // The first frame after a zoom step or a new routing against its limit.
        if (zoom.frames > 0)
            std::printf("such a frame after a zoom step: time ratio to a 33 ms limit %.3f\n", zoom.Mean() / 33e-3);
        if (change.frames > 0)
            std::printf("such a frame after the routing changed: time ratio to a 33 ms limit %.3f\n",
                        change.Mean() / 33e-3);
    }
} framePair;

void RoutingFrame(benchmark::State& state, RoutingCase c)
{
    static RoutingScene scene;
    const bool routing = c != RoutingCase::Without;
    Prepare(1920, 1080, 96);
    RegisterLayersOnce();
    MainViewport.Routing.RenderMode = 1;
    MainViewport.Routing.ShowSegments = MainViewport.Routing.ShowIsochrones = true;
    MainViewport.Routing.Thickness = 3;
    if (routing) {
        MapSources.trackPointCount = [] { return int(scene.results.track.size()); };
        MapSources.trackPoints = [] { return &scene.results.track; };
        MapSources.selectedTrackPoint = [] { return 150; };
        MapSources.selectedStoredRouting = [] { return 0; };
        MapSources.storedRoutingCount = [] { return int(scene.routings.size()); };
        MapSources.storedRouting = [](int i) { return &scene.routings[std::size_t(i)]; };
        MapSources.routingResults = [] { return &scene.results; };
        MapSources.routingNumber = [] { return 0; };
    }
    CurrentTime.dayCount = 16000 + 150.5 / 24;
    // The first frame draws the routing layers, the next ones paint their
    // kept pictures while nothing changes: that frame is timed apart.
    const auto first = std::chrono::steady_clock::now();
    PartialRenderRequested = false;
    RenderFrame();
    if (routing && framePair.first == 0)  // the benchmark runs more than once
        framePair.first = std::chrono::duration<double>(std::chrono::steady_clock::now() - first).count();
    ViewUpdateInputs inputs;
    inputs.measureMemory = false;
    bool forth = true, firstFrame = true;
    RoutingTiming& timing = framePair.times[int(c)];
    static FrameStages stages[5] = {{"RoutingFrame/without_routing"}, {"RoutingFrame/with_routing"},
                                    {"RoutingFrame/with_routing_after_pan"}, {"RoutingFrame/with_routing_after_change"},
                                    {"RoutingFrame/with_routing_after_zoom"}};
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        stages[int(c)].Begin();
        if (c == RoutingCase::AfterPan) {
            // As a drag of the map does.
            MainViewport.TransX += forth ? 100 : -100;
            UpdateViewport(MainViewport, inputs);
            MainViewport.ViewMoved = true;
            forth = !forth;
        } else if (c == RoutingCase::AfterChange) {
            scene.results.Changed();
        }
        if (c == RoutingCase::AfterZoom) {
            // The step draws its frame, as a key or the wheel does.
            ZoomStep(forth, false);
            forth = !forth;
        } else {
            PartialRenderRequested = false;
            RenderFrame();
        }
        stages[int(c)].End();
        timing.seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        ++timing.frames;
        WriteFirstFrame("RoutingFrame-" + std::to_string(int(c)), firstFrame);
    }
    MapSources = MapDataSources();
}
BENCHMARK_CAPTURE(RoutingFrame, without_routing, RoutingCase::Without)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RoutingFrame, with_routing, RoutingCase::Repeated)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RoutingFrame, with_routing_after_pan, RoutingCase::AfterPan)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RoutingFrame, with_routing_after_change, RoutingCase::AfterChange)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RoutingFrame, with_routing_after_zoom, RoutingCase::AfterZoom)->Unit(benchmark::kMillisecond);

// The real cell: the database built over its folder once (its SENC file
// made then), the program's presentation library and settings.
const std::filesystem::path kRealCell =
    kSource.parent_path() / "shared" / "realdata" / "s57" / "US4MD81M";

struct S57View {
    std::unique_ptr<S52plib> lib;
    std::unique_ptr<S57ChartDriver> driver;
    std::unique_ptr<ChartDatabase> db;
    bool ready = false;

    S57View()
    {
        if (!std::filesystem::exists(kRealCell / "US4MD81M.000"))
            return;
        Prepare(1920, 1080, 96);
        const std::filesystem::path enc = kSource / "Data" / "Enc";
        lib = std::make_unique<S52plib>(enc / "S52RAZDS.RLE", false);
        if (!lib->loaded)
            return;
        InitS57ClassRegistrar(enc);
        lib->SetColourScheme(L"DAY_BRIGHT");
        // The texts and soundings shown, decluttered, as the program's
        // settings have them at first.
        ApplyS57SettingsToLibrary(*lib);
        driver = std::make_unique<S57ChartDriver>(&lib->Lookups());
        db = std::make_unique<ChartDatabase>(*driver);
        const std::filesystem::path home = std::getenv("HOME");
        SencFolder = home / "SENC";
        std::filesystem::create_directories(SencFolder);
        if (db->Build({kRealCell.string() + "/"}, home / "DatabaseS57") != 1 || db->Load(home / "DatabaseS57") != 1)
            return;
        ready = true;
    }
};

struct S57Frames {
    const char* what;
    double limit;
    double seconds = 0;
    long long frames = 0;
    ~S57Frames()
    {
        if (frames > 0)
            std::printf("complete 1920 x 1080 frame of the S-57 cell US4MD81M %s: time ratio to a %.0f ms limit %.3f\n",
                        what, limit * 1e3, seconds / double(frames) / limit);
    }
};
S57Frames afterZoom{"after a zoom step", 33e-3}, afterPan{"after a 100-pixel pan", 16e-3};

// The cell across the window, the vector charts on, a frame drawn (the
// cell opened from its SENC file).
bool ShowCell(S57View& view)
{
    if (!view.ready)
        return false;
    Prepare(1920, 1080, 96);
    RegisterLayersOnce();
    ChartSources.s57Database = view.db.get();
    ChartSources.s52Ready = true;
    const ChartTableEntry& cell = view.db->Entry(0);
    MainViewport.VectorActive = true;
    MainViewport.TypeVector = 0;
    // A 1920 x 1080 screen at 96 DPI: the view's scale picks the cell.
    MainViewport.DesktopWidth = 1920;
    MainViewport.DesktopHeight = 1080;
    MainViewport.ScreenWidthMm = 508;
    MainViewport.ScreenHeightMm = 286;
    SetViewportClientSize(MainViewport, 1920, 1080);
    MainViewport.Zoom = 1920 / (cell.eastLon - cell.westLon);
    MainViewport.TransX = 960 - (cell.westLon + cell.eastLon) / 2 * MainViewport.Zoom;
    MainViewport.TransY = 540 + MercatorY((cell.southLat + cell.northLat) / 2) * MainViewport.Zoom;
    ViewUpdateInputs inputs;
    inputs.measureMemory = false;
    UpdateViewport(MainViewport, inputs);
    MainViewport.ViewChanged = true;
    PartialRenderRequested = false;
    RenderFrame();
    if (const char* png = std::getenv("CORVANE_BENCH_PNG"))  // to look at the frame measured
        MainRenderContext.Target.TargetBitmap().WritePng(png);
    return true;
}

// To compare the pictures of two builds: CORVANE_BENCH_S57_VIEWS_DIR names a
// folder that takes the cell at a few views, each composed whole or moved
// with its strips drawn, as view-NN.png.
void WriteS57Views()
{
    const char* folder = std::getenv("CORVANE_BENCH_S57_VIEWS_DIR");
    if (!folder)
        return;
    ViewUpdateInputs inputs;
    inputs.measureMemory = false;
    int n = 0;
    const auto frame = [&] {
        PartialRenderRequested = false;
        RenderFrame();
        char name[32];
        std::snprintf(name, sizeof name, "view-%02d.png", n++);
        MainRenderContext.Target.TargetBitmap().WritePng(std::filesystem::path(folder) / name);
    };
    const auto pan = [&](double dx, double dy) {
        MainViewport.TransX += dx;
        MainViewport.TransY += dy;
        UpdateViewport(MainViewport, inputs);
        MainViewport.ViewMoved = true;
        frame();
    };
    frame();
    for (int k = 0; k < 3; ++k) {
        ZoomStep(true, false);
        frame();
        pan(100, 0);
        pan(-37, 53);
    }
    for (int k = 0; k < 5; ++k) {
        ZoomStep(false, false);
        frame();
        pan(-211, -90);
    }
}

void S57Frame(benchmark::State& state, bool zoom)
{
    static S57View view;
    if (!ShowCell(view)) {
        state.SkipWithError("no real S-57 cell US4MD81M beside the repository");
        return;
    }
    static bool viewsWritten = false;
    if (!std::exchange(viewsWritten, true)) {
        WriteS57Views();
        ShowCell(view);
    }
    S57Frames& timing = zoom ? afterZoom : afterPan;
    bool forth = true, firstFrame = true;
    ViewUpdateInputs inputs;
    inputs.measureMemory = false;
    static FrameStages stages[2] = {{"S57Frame/after_pan"}, {"S57Frame/after_zoom"}};
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        stages[zoom].Begin();
        if (zoom) {
            ZoomStep(forth, false);  // it draws the frame
        } else {
            MainViewport.TransX += forth ? 100 : -100;
            UpdateViewport(MainViewport, inputs);
            MainViewport.ViewMoved = true;
            PartialRenderRequested = false;
            RenderFrame();
        }
        stages[zoom].End();
        timing.seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        ++timing.frames;
        forth = !forth;
        WriteFirstFrame(zoom ? "S57Frame-after_zoom" : "S57Frame-after_pan", firstFrame);
    }
    ChartSources.s57Database = nullptr;
    MainViewport.VectorActive = false;
}
BENCHMARK_CAPTURE(S57Frame, after_zoom, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(S57Frame, after_pan, false)->Unit(benchmark::kMillisecond);

} // namespace
