#include "shellstate/ShellState.h"
#include "charts/CoastlineReader.h"
#include "core/Configuration.h"
#include "core/Settings.h"
#include "core/Viewport.h"
#include "mapview/ColourSettings.h"
#include "mapview/RenderFrame.h"
#include "render/DpiScale.h"
#include "render/LegendPanels.h"
#include "render/RenderContext.h"
#include "render/Toolbar.h"
#include "render/ToolbarSetup.h"
#include "render/VerticalToolbar.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

// Map frames of the compositor over the shipped coastline cells around
// Brittany, with the grid, the toolbars, the time bar and the panels:
// complete frames (chart cache painted, and with the chart layer composed
// again) and partial frames, at two window sizes and two DPIs.
namespace {

const std::filesystem::path kSource = CORVANE_BENCH_SOURCE_DIR;

void Prepare(uint32_t width, uint32_t height, float dpi)
{
    static gfx::OffscreenWindow window;
    static bool configured = false;
    if (!configured) {
        char pattern[] = "/tmp/corvane-bench-XXXXXX";
        const std::filesystem::path home = ::mkdtemp(pattern);
        ::setenv("HOME", home.c_str(), 1);
        const std::filesystem::path data = home / "Documents" / "Corvane";
        std::filesystem::create_directories(data / "Config");
        std::ofstream(data / "Config" / "Config.ini") << "[Version]\nFirstOpening=0\n";
        std::ofstream(data / "Config" / "Define.ini").flush();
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

} // namespace
