/*
 * Times four kinds of drawing, each as a complete BeginDraw to EndDraw pass on one shared
 * off-screen target. Context creates the render context and its device resources on first use, so
 * the benchmarks can run in any order or alone. Input data is prepared before the loops or
 * computed inside them from the item index.
 */
#include "render/RenderContext.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

// What a map frame costs on this back end: a 1400 x 900 DIP surface at 144
// DPI, long polylines (coastlines, routes), many small filled shapes (wind
// arrows), labels and a full-window bitmap paint (the frame cache).
namespace {

RenderContext& Context()
{
    static RenderContext rc;
    static bool ready = false;
    if (!ready) {
        // The DPI is set before the resources are created. At 144 DPI one DIP is 1.5 pixels, so
        // 2100 x 1350 pixels give the 1400 x 900 surface.
        gfx::SetDesktopDpi({144, 144});
        rc.Initialize(CORVANE_BENCH_SOURCE_DIR);
        rc.CreateDeviceResources(gfx::OffscreenWindow({2100, 1350}));
        ready = true;
    }
    return rc;
}

void Polylines(benchmark::State& state)
{
    RenderContext& rc = Context();
    std::vector<gfx::PointF> line;
    for (int i = 0; i < 2000; ++i)
        line.push_back({float(i) * 0.7f, 450 + 300 * std::sin(i * 0.05f)});
    for (auto _ : state) {
        rc.Target.BeginDraw();
        rc.Target.DrawPolyline(line, rc.Black, 1.5f, rc.StrokeRound);
        rc.Target.EndDraw();
    }
    // Counts points, not lines: 2,000 per pass, forming about 16 sine waves across the width.
    state.SetItemsProcessed(state.iterations() * int64_t(line.size()));
}
BENCHMARK(Polylines);

void WindArrows(benchmark::State& state)
{
    RenderContext& rc = Context();
    for (auto _ : state) {
        rc.Target.BeginDraw();
        // Places 20 arrows per row: number 45 has column 5 and row 2, so it sits at (365, 120),
        // turned by 315.
        for (int i = 0; i < 400; ++i) {
            rc.Target.SetTransform(gfx::Matrix3x2::Scale(0.5f, 0.5f) * gfx::Matrix3x2::Rotation(float(i * 7)) *
                                   gfx::Matrix3x2::Translation(float(40 + (i % 20) * 65), float(40 + (i / 20) * 40)));
            rc.Target.FillGeometry(rc.WindArrowGeometry, rc.Orange);
            rc.Target.DrawGeometry(rc.WindArrowGeometry, rc.Black, 1);
        }
        rc.Target.EndDraw();
    }
    state.SetItemsProcessed(state.iterations() * 400);
}
BENCHMARK(WindArrows);

void Labels(benchmark::State& state)
{
    RenderContext& rc = Context();
    for (auto _ : state) {
        rc.Target.BeginDraw();
        // Label 37 falls in column 7, row 3, giving a box from (930, 260) to (1060, 280).
        for (int i = 0; i < 100; ++i)
            rc.Target.DrawText(L"Port-Tudy 12.5 kn", rc.TextShell12,
                               {float(20 + (i % 10) * 130), float(20 + (i / 10) * 80), float(150 + (i % 10) * 130),
                                float(40 + (i / 10) * 80)},
                               rc.Black);
        rc.Target.EndDraw();
    }
    state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(Labels);

void FrameCachePaint(benchmark::State& state)
{
    RenderContext& rc = Context();
    const gfx::SizeF size = rc.Target.Size();
    for (auto _ : state) {
        rc.Target.BeginDraw();
        rc.Target.DrawBitmap(rc.FrameBitmap, {0, 0, size.width, size.height});
        rc.Target.EndDraw();
    }
}
BENCHMARK(FrameCachePaint);

} // namespace
