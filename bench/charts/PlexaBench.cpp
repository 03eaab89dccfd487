// Plexa charts over the fake chart library: selecting and placing 2000
// charts of 100 tiles for a view, against the bare conversions of their tile
// corners; and turning a 256 x 256 8-bit tile into a bitmap, against a plain
// copy of its rows. Each ratio is a counter of its benchmark.
#include "charts/ChartViewPort.h"
#include "charts/PlexaChartSet.h"
#include "charts/PlexaLibrary.h"
#include "charts/PlexaTileBitmap.h"
#include "core/Viewport.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <unistd.h>

namespace {

// Elapsed seconds by the steady clock, which does not jump when the system time is set.
double Seconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

#ifdef FAKE_PLEXA_LIBRARY
// Shows 20 degrees of longitude, from 5 W to 15 E, as 1920 / 96 = 20. TransX of 480 puts 5 W at
// pixel 0. This view and the chart folder are compiled only when FAKE_PLEXA_LIBRARY is defined;
// the tile benchmarks further down do without it.
Viewport PlexaView()
{
    Viewport v;
    v.DpiX = v.DpiY = 1.0f;
    v.ClientWidth = 1920;
    v.ClientHeight = 1080;
    v.Zoom = 96.0;
    v.TransX = 5.0 * v.Zoom;
    v.TransY = MercatorY(60.0) * v.Zoom;
    v.West = -5.0f;
    v.East = float(-5.0 + 1920 / v.Zoom);
    v.North = 60.0f;
    v.South = v.YToLat(1080);
    v.ScaleDenominator = 300000;
    v.OpacityRaster = 1.0f;
    return v;
}

// 2000 charts of 10 x 10 tiles at scales that suit the view, scattered over
// and around it.
struct PlexaFolder {
    std::filesystem::path path = std::filesystem::temp_directory_path() / ("plexa-bench-" + std::to_string(getpid()));
    PlexaFolder()
    {
        std::filesystem::create_directories(path);
        std::mt19937 rng(5);
        std::uniform_real_distribution<double> lon(-8, 18), lat(40, 62), size(0.3, 2.5);
        const int scales[] = {250000, 300000, 350000, 500000, 1000000};
        for (int i = 0; i < 2000; ++i) {
            // Degrees per chart pixel: the outline is 1000 pixels wide, so a drawn size of 2 gives
            // a step of 0.002 and a chart 2 degrees across.
            const double step = size(rng) / 1000.0;
            std::ofstream out(path / ("c" + std::to_string(i) + ".plexa"));
            out << "scale " << scales[rng() % 5] << "\ngeoref " << lon(rng) << " " << lat(rng) << " " << step << " "
                << step << "\noutline 0 0 1000 0 1000 1000 0 1000\n";
            // Ten rows of ten 100-pixel tiles fill the 1000 x 1000 outline exactly, the last one
            // starting at 900.
            for (int r = 0; r < 10; ++r)
                for (int c = 0; c < 10; ++c)
                    out << "tile " << c * 100 << " " << r * 100 << " 100 100 8 336699\n";
        }
    }
    ~PlexaFolder()
    {
        // The error code overload keeps a failed removal from throwing out of the destructor.
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

// Built on the first call and shared by later ones, so the 2000 files are written once even if the
// benchmark function is run several times. The folder is declared first: its files exist when the
// set is built, and it is deleted only after the set is destroyed. The library is rebound before
// the set is constructed.
PlexaChartSet& Charts()
{
    static PlexaFolder folder;
    static PlexaChartSet set = [] {
        PlexaLibRebindForTests(FAKE_PLEXA_LIBRARY);
        return PlexaChartSet({folder.path.string()});
    }();
    return set;
}

void BM_PlexaSelect2000(benchmark::State& state)
{
    PlexaChartSet& set = Charts();
    const Viewport view = PlexaView();
    const ChartViewPort vp = MakeChartViewPort(view, 1.0, 0.5);
    for (auto _ : state)
        benchmark::DoNotOptimize(set.SelectCharts(view, vp));
    // One more selection timed by hand, as the ratio needs a single pass to hold against a single
    // pass of conversions. It also leaves the placements that the loop below walks.
    const auto selectStart = std::chrono::steady_clock::now();
    set.SelectCharts(view, vp);
    const double select = Seconds(selectStart);
    // The floor: converting the corners of the same tiles and nothing else.
    const auto start = std::chrono::steady_clock::now();
    int converted = 0;
    // Two opposite corners are converted for each tile, so a placed chart of 100 tiles costs 200
    // calls of PixelToGeo and 100 of GeoToPixel. A chart with several placements is converted once
    // for each.
    for (const auto& placement : set.placements) {
        PlexaChartItem& chart = *set.charts[std::size_t(placement.chartIndex)];
        for (const PlexaTileInfo& tile : chart.tiles) {
            double lon = 0, lat = 0;
            converted += chart.PixelToGeo(tile.t4, tile.t5, lon, lat);
            converted += chart.PixelToGeo(tile.t4 + tile.width, tile.t5 + tile.height, lon, lat);
            benchmark::DoNotOptimize(GeoToPixel(view, lat, lon));
        }
    }
    const double floor = Seconds(start);
    state.counters["charts"] = double(set.charts.size());
    state.counters["placed"] = double(set.placements.size());
    state.counters["drawn"] = double(set.displayList.size());
    state.counters["converted"] = converted;
    // A floor too short for the clock gives 0 instead of a division by zero.
    state.counters["ratio_to_conversions"] = floor > 0 ? select / floor : 0.0;
}
BENCHMARK(BM_PlexaSelect2000)->Unit(benchmark::kMillisecond);
#endif

// An 8-bit tile in memory: a 40-byte header followed by 256 palette entries of four bytes, and the
// pixel rows apart from them. The tile holds pointers into the two vectors, so they must not be
// resized, and a copy of the struct would still point into the original's buffers.
struct Tile8 {
    std::vector<std::uint8_t> header = std::vector<std::uint8_t>(40 + 256 * 4);
    std::vector<std::uint8_t> rows = std::vector<std::uint8_t>(256 * 256);
    PlexaTileInfo tile{};
    Tile8()
    {
        // The negative height marks rows stored from the top down, as usual for device-independent
        // bitmaps, so the first row in memory is the top one.
        PlexaDibHeader h{40, 256, -256, 1, 8, 0, 0, 0, 0, 256, 0};
        std::memcpy(header.data(), &h, 40);
        for (int i = 0; i < 256; ++i) {
            header[std::size_t(40 + 4 * i)] = std::uint8_t(i);
            header[std::size_t(41 + 4 * i)] = std::uint8_t(255 - i);
            header[std::size_t(42 + 4 * i)] = std::uint8_t(i * 7);
        }
        // Since 31 is odd, the 256 pixels of a row use every palette entry once. The second term
        // shifts the rows: row 0 starts with 0 and row 1 with 1.
        for (std::size_t i = 0; i < rows.size(); ++i)
            rows[i] = std::uint8_t(i * 31 + i / 256);
        tile.width = tile.height = 256;
        tile.bitmapInfo = header.data();
        tile.pixels = rows.data();
    }
};

void CopyRows(const Tile8& t)
{
    // The bitmap is created inside the copy, since the conversion also starts from an empty one.
    // The lock is declared after it and so is released before the bitmap goes.
    gfx::Bitmap out = gfx::Bitmap::Create({256, 256});
    gfx::PixelLock lock(out);
    for (std::uint32_t y = 0; y < 256; ++y)
        std::memcpy(lock.Row(y), t.rows.data() + 256 * y, 256);
    benchmark::DoNotOptimize(lock.Data());
}

void BM_PlexaTileConversion8Bit(benchmark::State& state)
{
    const Tile8 t;
    for (auto _ : state) {
        gfx::Bitmap out;
        benchmark::DoNotOptimize(PlexaTileToBitmap(t.tile, out));
    }
    // Both sides are timed here with the same number of passes, so the count cancels out in the
    // ratio. The framework's own loop above gives the benchmark's reported time and plays no part
    // in it.
    constexpr int n = 200;
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < n; ++i) {
        gfx::Bitmap out;
        benchmark::DoNotOptimize(PlexaTileToBitmap(t.tile, out));
    }
    const double ours = Seconds(start);
    start = std::chrono::steady_clock::now();
    for (int i = 0; i < n; ++i)
        CopyRows(t);
    const double copy = Seconds(start);
    state.counters["ratio_to_row_copy"] = copy > 0 ? ours / copy : 0.0;
}
BENCHMARK(BM_PlexaTileConversion8Bit)->Unit(benchmark::kMicrosecond);

// The peer: the same rows copied as they are into a bitmap of the same size.
void BM_PlexaTileRowCopy(benchmark::State& state)
{
    const Tile8 t;
    for (auto _ : state)
        CopyRows(t);
}
BENCHMARK(BM_PlexaTileRowCopy)->Unit(benchmark::kMicrosecond);

} // namespace
