// IAC FLEET bulletins: one near the text limit (300 fronts, 300 isobars,
// 200 centres), decoded against splitting the same text into words with
// the standard library; it and one of a tenth of its size (about a busy
// day's analysis) drawn in a 1920 x 1080 frame against a 16 ms frame: the
// first frame, and the frames after it while the view stays.
#include "core/Viewport.h"
#include "downloads/IACFleetCode.h"
#include "render/RenderContext.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <sstream>
#include <string>

namespace {

// QLaLaLoLo in octant 0 (north, west of Greenwich).
std::string Position(int lat, int lon)
{
    char g[8];
    std::snprintf(g, sizeof g, "0%02d%02d", lat, lon);
    return g;
}

std::string MakeBulletin(int tenths)
{
    std::string t = "ZCZC\n10001 33300 01812\n99900";
    for (int k = 0; k < 20 * tenths; ++k)
        t += " 81385 " + Position(30 + k % 30, 10 + k % 40);
    t += "\n99911";
    for (int k = 0; k < 30 * tenths; ++k) {
        t += " 66" + std::to_string(k % 10) + "20";  // every front type
        for (int p = 0; p < 20; ++p)
            t += " " + Position(30 + k % 25 + p % 3, 10 + p + k % 20);
    }
    t += "\n99922";
    for (int k = 0; k < 30 * tenths; ++k) {
        t += " 44" + std::to_string(990 + k % 10);  // 990 to 999 hPa
        for (int p = 0; p < 30; ++p)
            t += " " + Position(30 + k % 30, 10 + p + k % 10);
    }
    return t + "\n19191\nNNNN\n";
}

const std::string& Bulletin()
{
    static const std::string text = MakeBulletin(10);
    return text;
}

struct Ratio {
    const char* what;
    double seconds = 0, peerSeconds = 0;
    long long runs = 0, peerRuns = 0;
    double peerPerRun = 0;  // set for a fixed limit
    double firstSeconds = 0;
    ~Ratio()
    {
        const double peer = peerPerRun > 0 ? peerPerRun : (peerRuns ? peerSeconds / double(peerRuns) : 0);
        if (runs > 0 && peer > 0)
            std::printf("%s: time ratio %.3f\n", what, seconds / double(runs) / peer);
        if (firstSeconds > 0 && peerPerRun > 0)
            std::printf("%s, the first frame (the bulletin drawn): time ratio %.3f\n", what, firstSeconds / peerPerRun);
    }
};
Ratio decoding{"IACFleetCode::Decode to splitting the text into words"};
Ratio drawing{"IACFleetCode::Draw 1920 x 1080, the whole bulletin, to a 16 ms frame", 0, 0, 0, 0, 16e-3};
Ratio drawingTenth{"IACFleetCode::Draw 1920 x 1080, a tenth of it, to a 16 ms frame", 0, 0, 0, 0, 16e-3};

template <class Work>
void Timed(benchmark::State& state, double& seconds, long long& runs, Work work)
{
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        work();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        ++runs;
    }
    state.SetBytesProcessed(state.iterations() * int64_t(Bulletin().size()));
}

void Decode(benchmark::State& state)
{
    IACFleetCode code;
    Timed(state, decoding.seconds, decoding.runs, [&] {
        code.Decode(Bulletin(), true);
        benchmark::DoNotOptimize(code.fronts.data());
    });
}
BENCHMARK(Decode)->Unit(benchmark::kMillisecond);

void SplitWords(benchmark::State& state)
{
    Timed(state, decoding.peerSeconds, decoding.peerRuns, [] {
        std::istringstream in(Bulletin());
        std::string word;
        std::size_t n = 0;
        while (in >> word)
            n += word.size();
        benchmark::DoNotOptimize(n);
    });
}
BENCHMARK(SplitWords)->Unit(benchmark::kMillisecond);

void DrawBulletin(benchmark::State& state, const std::string& text, Ratio& ratio)
{
    static RenderContext rc;
    rc.Initialize(CORVANE_BENCH_SOURCE_DIR);
    rc.Target = gfx::Canvas(gfx::Bitmap::Create({1920, 1080}));
    for (gfx::Brush* b : {&rc.White, &rc.Black, &rc.Red, &rc.Blue, &rc.Purple})
        *b = gfx::Brush::Solid(gfx::Color::FromRgb(0x336699));
    rc.Theme(ThemeSlotId::WindsColorIsobars) = gfx::Brush::Solid(gfx::Color::FromRgb(0x808080));
    Viewport view;
    view.DpiX = view.DpiY = 1;
    view.ClientWidth = 1920;
    view.ClientHeight = 1080;
    view.Zoom = 40;
    view.TransX = 960 + 30 * 40.0;
    view.TransY = 540 + MercatorY(45) * 40;
    ViewUpdateInputs in;
    in.measureMemory = false;
    UpdateViewport(view, in);
    IACFleetCode code;
    code.Decode(text, true);
    // The first frame draws the bulletin, the next ones paint its kept
    // picture while the view stays: that frame is timed apart.
    const auto start = std::chrono::steady_clock::now();
    rc.Target.BeginDraw();
    code.Draw(rc, view, true);
    rc.Target.EndDraw();
    ratio.firstSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    Timed(state, ratio.seconds, ratio.runs, [&] {
        rc.Target.BeginDraw();
        code.Draw(rc, view, true);
        rc.Target.EndDraw();
    });
}
void Draw(benchmark::State& state) { DrawBulletin(state, Bulletin(), drawing); }
void DrawTenth(benchmark::State& state)
{
    static const std::string text = MakeBulletin(1);
    DrawBulletin(state, text, drawingTenth);
}
BENCHMARK(Draw)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(DrawTenth)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
