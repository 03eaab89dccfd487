/*
 * Measures RenderFrame for partial frames with animated wind particles and drift paths on screen.
 * Prepare runs once: it generates and loads the wind file, sets the view, draws a first full
 * frame, then seeds the particles and installs the map's data hooks. The benchmark loop requests a
 * partial frame, moves the pointer, times RenderFrame and adds the result to a file-wide total.
 * Setup and loop communicate through the program's own globals, such as MainViewport,
 * TheWindLibrary, WindParticles and MapSources.
 */
#include "bench/FreshHome.h"
#include "app/WindAnimation.h"
#include "charts/CoastlineReader.h"
#include "core/Configuration.h"
#include "core/DateTime.h"
#include "core/Viewport.h"
#include "mapview/ColourSettings.h"
#include "mapview/LayerRegistrations.h"
#include "mapview/RenderFrame.h"
#include "render/DpiScale.h"
#include "render/RenderContext.h"
#include "shellstate/ShellState.h"
#include "shellstate/WindAnimationState.h"
#include "weather/WindLibrary.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>

// A partial frame at 1920 x 1080 over a global wind file (one degree,
// written by ecCodes' grib_filter) while the animation's 3,000 particles
// have trails of 30 steps and both drift paths run from the pointer (a
// uniform current standing in for the current sources). The ratio of the
// mean frame time to the 8 ms a partial frame may take is printed at the end.
namespace {

const std::filesystem::path kSource = CORVANE_BENCH_SOURCE_DIR;

// Adds up frame times across every call the benchmark library makes to the function, trial runs
// included. The object is static, so its destructor prints the mean at program exit: 4 s over
// 1,000 frames is 4 ms, printed as 0.5.
struct FrameTiming {
    double seconds = 0;
    long long frames = 0;
    ~FrameTiming()
    {
        // No frame is counted when the setup failed or a filter left the benchmark out; the test
        // avoids a division by zero.
        if (frames > 0)
            std::printf("partial frame with 3,000 particles and both drift paths: time ratio to 8 ms %.4f\n",
                        seconds / double(frames) / 8e-3);
    }
} timing;

// The global file; false when ecCodes' tool failed.
bool MakeGlobalWind(const std::filesystem::path& folder)
{
    std::ostringstream rules;
    const std::filesystem::path file = folder / "global.grb2";
    rules << "set dataDate=20240305; set dataTime=0; set bitsPerValue=12;\n";
    // Writes six messages, the u and v components (parameter numbers 2 and 3) at three forecast
    // hours. Prepare sets the clock to 03:00, between the first two steps.
    for (int hours : {0, 6, 12})
        for (const char* field : {"2", "3"}) {
            rules << "set Ni=360; set Nj=181; set jScansPositively=0; set latitudeOfFirstGridPointInDegrees=90; "
                     "set longitudeOfFirstGridPointInDegrees=0; set latitudeOfLastGridPointInDegrees=-90; "
                     "set longitudeOfLastGridPointInDegrees=359; set iDirectionIncrementInDegrees=1; "
                     "set jDirectionIncrementInDegrees=1;\n"
                  << "set discipline=0; set parameterCategory=2; set parameterNumber=" << field
                  << "; set typeOfFirstFixedSurface=103; set scaleFactorOfFirstFixedSurface=0; "
                     "set scaledValueOfFirstFixedSurface=10; set productDefinitionTemplateNumber=0; "
                     "set indicatorOfUnitOfTimeRange=1; set forecastTime="
                  << hours << ";\nset bitmapPresent=0;\nset values={";
            // Values run west to east along each row, starting from the north. Dividing the column
            // by 60 gives six bands, so u rises from 8 to 13 and v from 3 to 8: column 130 is in
            // band 2 and gets 10 and 5.
            for (int k = 0; k < 360 * 181; ++k)
                rules << (k ? "," : "") << (field[0] == '2' ? 8 : 3) + (k % 360) / 60;
            rules << "};\nwrite \"" << file.string() << "\";\n";
        }
    // The temporary stream closes at the end of this statement, so the rules are on disk before
    // the tool reads them.
    std::ofstream(folder / "rules.txt") << rules.str();
    const std::string command = "grib_filter " + (folder / "rules.txt").string() +
                                " /usr/share/eccodes/samples/regular_ll_sfc_grib2.tmpl >/dev/null 2>&1";
    return std::system(command.c_str()) == 0 && std::filesystem::exists(file);
}

// Builds the scene in dependency order: configuration, render context, layers, wind file, wind
// library, viewport, first frame and finally particles. Returns false if the wind cannot be made
// or loaded, or if the particle count differs from the one named in the printed result.
bool Prepare()
{
    // Static because MapWindow keeps its address after this function returns.
    static gfx::OffscreenWindow window;
    const std::filesystem::path data = MakeFreshBenchHome();
    LoadConfiguration(kSource, data);
    MainRenderContext.Initialize(kSource);
    RegisterMapLayers();
    RoutingCoastlines.Init(kSource / "Data" / "Gshhs");
    RoutingCoastlines.SetResolution(0);
    if (!MakeGlobalWind(data / "Gribs"))
        return false;
    const uint32_t colours[] = {0xFF0000, 0x00FF00};
    if (!TheWindLibrary.Init(data / "Gribs", data / "Config" / "Winds.xml", 2, colours, 5, 100))
        return false;
    gfx::SetDesktopDpi({96, 96});
    window.SetClientPixelSize({1920, 1080});
    MapWindow = &window;
    DpiScale = {1, 1};
    MainViewport.DpiX = MainViewport.DpiY = 1;
    SetViewportClientSize(MainViewport, 1920, 1080);
    MainViewport.Zoom = 5.4;
    MainViewport.TransX = 960;
    MainViewport.TransY = 540;
    ViewUpdateInputs inputs;
    inputs.measureMemory = false;
    UpdateViewport(MainViewport, inputs);
    SaveColorSettings(MainRenderContext);
    CurrentTime = DateTime(5, 3, 2024, 3, 0, 0, 0);
    CurrentRoutingConfig.UniqueWind = false;
    // Draws the changed view once here, outside the timed loop, so this first frame does not enter
    // the mean.
    MainViewport.ViewChanged = true;
    RenderFrame();

    // A negative index turns into a huge unsigned one, on which at() throws instead of reading
    // outside the list.
    GribEntry entry = TheWindLibrary.entries.at(std::size_t(TheWindLibrary.activeIndex));
    const WindParticleArea area = VisibleWindArea(entry, MainViewport);
    {
        // Held while the count, the array and the trails are set up together. A std::mutex cannot
        // be locked twice by one thread, so StepWindParticles relies on its caller's lock.
        std::lock_guard<std::mutex> lock(WindParticlesMutex);
        WindParticleCount = WindParticleCountFor(area);
        WindParticles.assign(std::size_t(WindParticleCount), WindParticle());
        // Spreads the particles over 60 columns and 50 rows of the visible area: particle 125 goes
        // to column 5, row 2.
        for (std::size_t i = 0; i < WindParticles.size(); ++i) {
            WindParticles[i].lon = area.lonA + float(i % 60) * float(area.span) / 60.0f;
            WindParticles[i].lat = area.latB + float(i / 60) * (area.latA - area.latB) / 50.0f;
            WindParticles[i].age = 1000;  // no respawn while the trails grow
        }
        RoutingConfig settings = CurrentRoutingConfig;
        for (int step = 0; step < 30; ++step)
            StepWindParticles(area, CurrentTime.dayCount, settings);
    }
    MapSources.animationRunning = [] { return true; };
    MapSources.currentAt = [](float, float, double, double& to, double& knots) {
        to = 120;
        knots = 1.5;
        return true;
    };
    PointerTrajectoryShown = true;
    // WindParticleCountFor chooses the number from the area, so a change to the view or to that
    // rule shows up here.
    return WindParticleCount == 3000;
}

void PartialFrameWithWindOverlays(benchmark::State& state)
{
    // The library may call this function several times; the static keeps the setup, or its
    // failure, from the first call.
    static const bool ready = Prepare();
    if (!ready) {
        state.SkipWithError("no global wind file (grib_filter) or not 3,000 particles");
        return;
    }
    int step = 0;
    for (auto _ : state) {
        // Requested anew for each frame, before the clock starts.
        PartialRenderRequested = true;
        // The pointer over the open Atlantic.
        const float lon = -40.0f + float(step++ % 20);
        // The longitude steps from -40 to -21 and starts again, so successive frames have
        // different drift paths to compute. Pixel and geographic positions are set together to
        // keep them in agreement.
        MouseGeoPosition = {int(MainViewport.LonToX(lon)), int(MainViewport.LatToY(30)), lon, 30};
        const auto start = std::chrono::steady_clock::now();
        RenderFrame();
        timing.seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        ++timing.frames;
    }
}
BENCHMARK(PartialFrameWithWindOverlays)->Unit(benchmark::kMillisecond);

} // namespace
