// The routing command as the program runs it on Space: the main window's
// routing shell and driver (the boat-speed sensitivity test's two runs
// after the main one, a redraw of the map after each isochrone) over a
// 1600 x 1000 off-screen map, the wind read by the wind library from a GRIB
// file of the drifting low, on the passage and quality of the preset
// Preset/quality:6/complete:1 (RoutingBench.cpp), whose time it is
// compared with at the end.

#include "bench/FreshHome.h"
#include "app/RoutingCommand.h"
#include "bench/GribFileWriter.h"
#include "bench/RatioReporter.h"
#include "bench/routing/DriftingLow.h"
#include "charts/CoastlineReader.h"
#include "core/Configuration.h"
#include "core/RoutingConfig.h"
#include "core/Settings.h"
#include "core/Viewport.h"
#include "mapview/ColourSettings.h"
#include "mapview/LayerRegistrations.h"
#include "mapview/RenderFrame.h"
#include "navobjects/Route.h"
#include "platform/ui/EscapeKey.h"
#include "platform/ui/PostToUi.h"
#include "render/DpiScale.h"
#include "render/RenderContext.h"
#include "app/AppInitialise.h"
#include "routing/Polar.h"
#include "routing/RoutingState.h"
#include "shellstate/ShellState.h"
#include "weather/WindLibrary.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

const std::filesystem::path kSource = CORVANE_SOURCE_DIR;

// The field every 3 hours from 10 January 2026 00 UTC, u and v in m/s.
void WriteDriftingLow(const std::filesystem::path& path)
{
    using G = DriftingLowGrid;
    const double north = G::Lat0 + (G::Rows - 1) * G::Step, east = G::Lon0 + (G::Columns - 1) * G::Step;
    GribFileWriter file(path.string(), "regular_ll_sfc_grib2",
                        {G::Columns, G::Rows, north, G::Lon0 + 360, G::Lat0, east, G::Step, G::Step});
    file.SetLong("dataDate", 20260110);
    file.SetLong("dataTime", 0);
    file.SetLong("bitsPerValue", 16);
    std::vector<double> u(size_t(G::Columns * G::Rows)), v(u.size());
    for (int k = 0; k < G::Times; ++k) {
        for (int r = 0; r < G::Rows; ++r)
            for (int c = 0; c < G::Columns; ++c) {
                const size_t i = size_t(r * G::Columns + c);
                DriftingLowWind(k * 3.0, G::Lon0 + c * G::Step, north - r * G::Step, u[i], v[i]);
                u[i] *= 1852.0 / 3600.0;
                v[i] *= 1852.0 / 3600.0;
            }
        file.SetProduct(0, 2, 2, 103, k * 3);
        file.Write(u);
        file.SetProduct(0, 2, 3, 103, k * 3);
        file.Write(v);
    }
}

// The program's state as after its start on a fresh home, with the wind
// file in its catalogue, the shipped polar, the route of the preset and
// the routing page's highest quality with the complete pruning.
bool Prepare()
{
    static gfx::OffscreenWindow window;
    const std::filesystem::path data = MakeFreshBenchHome();
    LoadConfiguration(kSource, data);
    ui::MarkUiThread();
    ui::SetEscapeKeyProbe([] { return false; });
    MainRenderContext.Initialize(kSource);
    RegisterMapLayers();
    RenderingCoastlines.Init(kSource / "Data" / "Gshhs");
    RoutingCoastlines.Init(kSource / "Data" / "Gshhs");
    WriteDriftingLow(data / "Gribs" / "drifting-low.grb2");
    const uint32_t colours[] = {0xFF0000, 0x00FF00};
    if (!TheWindLibrary.Init(data / "Gribs", data / "Config" / "Winds.xml", 2, colours, 5, 100) ||
        TheWindLibrary.entries.empty())
        return false;
    for (GribEntry& e : TheWindLibrary.entries) e.Selected = true;
    TheWindLibrary.LoadSelected();

    gfx::SetDesktopDpi({96, 96});
    window.SetClientPixelSize({1600, 1000});
    MapWindow = &window;
    DpiScale = {1, 1};
    MainViewport.DpiX = MainViewport.DpiY = 1;
    SetViewportClientSize(MainViewport, 1600, 1000);
    ViewUpdateInputs inputs;
    inputs.measureMemory = false;
    UpdateViewport(MainViewport, inputs);
    SaveColorSettings(MainRenderContext);

    RoutingConfig& c = CurrentRoutingConfig;
    c.UniqueWind = false;
    c.Quality = 6;
    c.PruningMethod = 1;
    c.CoastsQuality = 1;  // the preset's coastline level
    PolarPtr = std::make_unique<Polar>(kSource / "Data" / "Polars" / "First 31.7.pol", c.SplineInterpolation);
    if (!PolarPtr->Usable()) return false;
    Settings.Toolbars.Sounds = false;
    UserRoute.Clear();
    UserRoute.Append({-3.5f, 47.3f});
    UserRoute.Append({-9.0f, 44.2f});
    DepartureTime.Set(10, 1, 2026, 0, 0, 0, 0);
    DepartureChosen = true;
    CurrentTime = DepartureTime;
    InstallRoutingCommand();
    MainViewport.ViewChanged = true;
    RenderFrame();
    return true;
}

void ProgramRouting(benchmark::State& state)
{
    static const bool ready = Prepare();
    if (!ready) {
        state.SkipWithError("no wind file, polar or map");
        return;
    }
    CurrentRoutingConfig.Quality = int(state.range(0));
    CurrentRoutingConfig.PruningMethod = int(state.range(1));
    bool routed = false;
    for (auto _ : state) {
        StoredRoutingList.clear();
        SelectedStoredRouting = -1;
        routed = ToggleRouting();
    }
    if (!routed || StoredRoutingList.empty() || CurrentRoutingResults.track.empty()) {
        state.SkipWithError("no routing made");
        return;
    }
    const StoredRouting& e = StoredRoutingList.back();
    const double start = e.track.front().startTime.dayCount;
    state.counters["eta_h"] = (e.track.back().time.dayCount - start) * 24;
    for (int k : {0, 1})
        if (!e.sensitivityTracks[size_t(k)].empty())
            state.counters[k == 0 ? "slower_eta_h" : "faster_eta_h"] =
                (e.sensitivityTracks[size_t(k)].back().time.dayCount - start) * 24;
    state.counters["isochrones"] = double(e.legIsochrones.size());
}
BENCHMARK(ProgramRouting)
    ->ArgNames({"quality", "complete"})
    ->Args({6, 1})
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto program = reporter.seconds.find("ProgramRouting/quality:6/complete:1/iterations:1/real_time");
    const auto preset = reporter.seconds.find("Preset/quality:6/complete:1/iterations:1");
    if (program != reporter.seconds.end() && preset != reporter.seconds.end() && preset->second > 0)
        std::printf("routing on Space (sensitivity runs, redraws) / the preset's engine run alone, quality 6 "
                    "complete: time ratio %.3f (limit 1.5)\n",
                    program->second / preset->second);
    benchmark::Shutdown();
    return 0;
}
