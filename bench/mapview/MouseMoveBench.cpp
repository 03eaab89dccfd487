#include "app/MapMouse.h"
#include "app/ShellHooks.h"
#include "core/PointKdTree.h"
#include "core/RoutingPoint.h"
#include "core/Viewport.h"
#include "mapview/RenderFrame.h"
#include "platform/ui/PostToUi.h"
#include "render/DpiScale.h"
#include "render/Toolbar.h"
#include "routing/StoredRouting.h"
#include "shellstate/ShellState.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <random>
#include <vector>

// One mouse move over the free map while 20 stored routings of 2,000 track
// points each are shown and the routing's pool holds 100,000 points: the
// hover tests walk every segment and ask the pool's kd-tree. The frame is
// not drawn (no window), so the move's own work is measured; the ratio of
// its mean time to 1 ms is printed at the end.
namespace {

struct MoveScene {
    std::vector<StoredRouting> routings;
    std::vector<RoutingPoint> pool;
    std::vector<KdPoint> points;
    PointKdTree tree;

    MoveScene()
    {
        std::mt19937 random(7);
        std::uniform_real_distribution<float> x(0, 1400), y(0, 900);
        routings.resize(20);
        for (StoredRouting& r : routings) {
            r.shown = true;
            // A wandering track that keeps clear of the pointer's corner.
            float px = 700 + x(random) * 0.4f, py = y(random);
            for (int i = 0; i < 2000; ++i) {
                px = std::min(1400.0f, std::max(300.0f, px + (x(random) - 700) * 0.01f));
                py = std::min(900.0f, std::max(0.0f, py + (y(random) - 450) * 0.01f));
                r.trackScreenPoints.push_back({px, py});
            }
        }
        pool.resize(100000);
        points.resize(pool.size());
        std::uniform_real_distribution<double> lon(-10, 0), lat(40, 50);
        for (std::size_t i = 0; i < pool.size(); ++i) {
            points[i] = {lon(random), lat(random)};
            pool[i].position = {float(points[i].x), float(points[i].y)};
            pool[i].isochroneNumber = int(i % 50);
        }
        tree.Build(points);
    }
};

struct MoveTiming {
    double seconds = 0;
    long long moves = 0;
    ~MoveTiming()
    {
        if (moves > 0)
            std::printf("mouse move over 20 stored routings and a 100,000-point pool: time ratio to 1 ms %.4f\n",
                        seconds / double(moves) / 1e-3);
    }
} timing;

void MouseMoveOverRoutings(benchmark::State& state)
{
    static MoveScene scene;
    ui::MarkUiThread();
    const gfx::Window* window = MapWindow;
    MapWindow = nullptr;  // the move's own work, not the frame
    DpiScale = {1, 1};
    MainViewport.DpiX = MainViewport.DpiY = 1;
    SetViewportClientSize(MainViewport, 1400, 900);
    MainViewport.Zoom = 100;
    MainViewport.TransX = 700 + 5.0 * 100;
    MainViewport.TransY = 450 + MercatorY(45.0) * 100;
    MainViewport.ViewWidthMetres = 1e6;
    MainViewport.Routing.ShowIsochrones = true;
    MainToolbar.Shown = false;
    InstallMapMouse();
    Hooks.TrackPointCount = [] { return 1; };
    MapSources.storedRoutingCount = [] { return int(scene.routings.size()); };
    MapSources.storedRouting = [](int i) { return &scene.routings[std::size_t(i)]; };
    MapSources.routingPool = [] { return RoutingPoolView{&scene.pool, &scene.points, &scene.tree, 50}; };
    int step = 0;
    for (auto _ : state) {
        const int x = 50 + (step++ % 200);
        const auto start = std::chrono::steady_clock::now();
        OnMainMouseMove(x, 450, 0);
        timing.seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        ++timing.moves;
        benchmark::DoNotOptimize(HoveredStoredRouting);
    }
    MapSources = MapDataSources();
    Hooks = ShellHooks();
    MapWindow = window;
}
BENCHMARK(MouseMoveOverRoutings)->Unit(benchmark::kMicrosecond);

} // namespace
