// The depth layer of a 4000 x 4000 grid over a 1920 x 1080 window, sampled
// every 2 x 2 pixels (below Factor4) and at every pixel; the ratio of each
// mean draw to a 16 ms frame is printed at the end.
#include "charts/BathyGrid.h"
#include "core/Viewport.h"
#include "platform/gfx/Canvas.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>

namespace {

// The grid is filled on the first call, which Draw makes before its timed loop, and both
// benchmarks then use the same one.
BathyGrid& Grid()
{
    static BathyGrid grid = [] {
        BathyGrid g;
        g.ncols = g.nrows = 4000;
        g.xllcorner = -8;
        g.yllcorner = 40;
        g.cellsize = 0.0025;  // 10 degrees square
        g.halfCell = g.cellsize / 2;
        g.cells.resize(std::size_t(4000) * 4000);
        // Row by row, with smooth waves between about -130 and 10, so the values lie on both sides
        // of zero.
        for (int r = 0; r < 4000; ++r)
            for (int c = 0; c < 4000; ++c)
                g.cells[std::size_t(r) * 4000 + std::size_t(c)] =
                    float(-60 + 70 * std::sin(r * 0.003) * std::cos(c * 0.002));
        g.loaded = true;
        return g;
    }();
    return grid;
}

// Centres the window on 3 degrees west, 45 north, the middle of the grid. At zoom 1000 TransX is
// 960 + 3000 = 3960, which gives West -3.96 and East -2.04, well inside the grid's -8 to 2.
Viewport View(double zoom)
{
    Viewport v;
    v.DpiX = v.DpiY = 1;
    v.ClientWidth = 1920;
    v.ClientHeight = 1080;
    v.Zoom = zoom;
    v.TransX = 960 - (-3.0) * zoom;
    v.TransY = 540 + MercatorY(45.0) * zoom;
    v.West = float((0 - v.TransX) / zoom);
    v.East = float((1920 - v.TransX) / zoom);
    v.North = v.YToLat(0);
    v.South = v.YToLat(1080);
    v.Factor4 = 1948;
    v.Bathymetry = {-10, -10, -20, -50, 0.57f};
    return v;
}

// Adds up the draws of every run of its benchmark and prints their mean when the program ends: a
// mean of 8 ms gives 0.500. Without draws it prints nothing, which also avoids a division by zero.
struct FrameTiming {
    const char* what;
    double seconds = 0;
    long long draws = 0;
    ~FrameTiming()
    {
        if (draws > 0)
            std::printf("BathyGrid::Draw 1920 x 1080 over 4000 x 4000, %s: time ratio to a 16 ms frame %.3f\n", what,
                        seconds / double(draws) / 16e-3);
    }
};
FrameTiming blocks{"2 x 2 sampling"}, pixels{"every pixel"};

void Draw(benchmark::State& state, double zoom, FrameTiming& timing)
{
    BathyGrid& grid = Grid();
    const Viewport view = View(zoom);
    gfx::Bitmap target = gfx::Bitmap::Create({1920, 1080});
    gfx::Canvas canvas(target);
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        canvas.BeginDraw();
        grid.Draw(canvas, view, false);
        canvas.EndDraw();
        timing.seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        ++timing.draws;
        benchmark::DoNotOptimize(grid.bitmap);
    }
}

// The zooms lie on either side of the view's Factor4 of 1948, so that each benchmark takes a
// different sampling.
void BathyDrawBlocks(benchmark::State& state) { Draw(state, 1000, blocks); }
void BathyDrawPixels(benchmark::State& state) { Draw(state, 2000, pixels); }
// UseRealTime makes the library choose its iteration count by wall time, the kind of time the
// printed ratio uses.
BENCHMARK(BathyDrawBlocks)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BathyDrawPixels)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
