// The depth layer and the safety mask: one bitmap over the view, sampled
// from the grid at every pixel (or every 2 x 2 pixels at small scales).
#include "charts/BathyGrid.h"

#include "core/Viewport.h"
#include "platform/gfx/Canvas.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <thread>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979323846;

// Colours one bitmap over the visible part of the world and draws it onto the target. colour turns
// an elevation into a premultiplied pixel; it runs on several threads at once, so it may only read
// shared data.
template <class Colour>
void DrawSamples(BathyGrid& grid, gfx::Canvas& target, const Viewport& view, Colour colour)
{
    if (!grid.loaded || !(view.Zoom > 0))
        return;
    const float widthDips = float(view.WidthDips()), heightDips = float(view.HeightDips());
    const float left = std::clamp(view.LonToX(view.West), 0.0f, widthDips);
    const float right = std::clamp(view.LonToX(view.East), 0.0f, widthDips);
    const float top = std::clamp(view.LatToY(view.North), 0.0f, heightDips);
    const float bottom = std::clamp(view.LatToY(view.South), 0.0f, heightDips);
    const int width = int(right - left), height = int(bottom - top);

    // Dropped before the returns below, so that no picture of an earlier view stays behind.
    grid.bitmap.Reset();
    if (width <= 0 || height <= 0)
        return;
    gfx::Bitmap bitmap = gfx::Bitmap::Create({uint32_t(width), uint32_t(height)});
    if (!bitmap)
        return;

    // Every row shares its latitude and every column its longitude: each is
    // placed in the grid once.
    const int step = view.Zoom < view.Factor4 ? 2 : 1;
    // With a step of 2 the odd entries stay unset and are not read.
    std::vector<BathyGrid::AxisSample> columns(static_cast<std::size_t>(width));
    for (int q = 0; q < width; q += step) {
        // Pixels to degrees; a view across the date line is wrapped, so 190 becomes -170.
        double lon = (q + left - view.TransX) / view.Zoom;
        while (lon < -180)
            lon += 360;
        while (lon > 180)
            lon -= 360;
        columns[std::size_t(q)] = grid.SampleLongitude(float(lon));
    }
    {
        gfx::PixelLock lock(bitmap);
        if (!lock.Data())
            return;
        // Bands of rows on a few threads: each writes its own rows, and the
        // grid and the colours are only read.
        const auto band = [&](int first, int last) {
            for (int p = first; p < last && p + step <= height; p += step) {
                // The inverse Mercator projection, with y growing downwards: m = 0 gives latitude
                // 0 and m = 180 about 85.05.
                const double m = -((p + top - view.TransY) / view.Zoom);
                const float lat = float((2 * std::atan(std::exp(m * kPi / 180)) - kPi / 2) * 180 / kPi);
                const BathyGrid::AxisSample y = grid.SampleLatitude(lat);
                auto* row = reinterpret_cast<uint32_t*>(lock.Row(uint32_t(p)));
                // Rows outside the grid keep the pixels Create gave them, as does an odd last row
                // at step 2.
                if (!y.inside)
                    continue;
                for (int q = 0; q + step <= width; q += step) {
                    float value = 0;
                    const uint32_t pixel = grid.DepthAt(columns[std::size_t(q)], y, value) ? colour(value) : 0;
                    row[q] = pixel;
                    if (step == 2)
                        row[q + 1] = pixel;
                }
                if (step == 2)
                    std::memcpy(lock.Row(uint32_t(p + 1)), row, std::size_t(width) * 4);
            }
        };
        const int threads = int(std::clamp(std::thread::hardware_concurrency(), 1u, 4u));
        // Height 101 at step 2 with 4 threads gives 50 pairs, 13 a band, so 26 rows: bands start
        // at 0, 26, 52 and 78. A pair split between bands would have two threads writing the same
        // row.
        const int rows = (height / step + threads - 1) / threads * step;  // a multiple of the step
        std::vector<std::thread> workers;
        for (int t = 1; t < threads && t * rows < height; ++t)
            workers.emplace_back(band, t * rows, (t + 1) * rows);
        // The calling thread draws the first band itself, then waits: the workers use its locals
        // and the locked pixels.
        band(0, rows);
        for (std::thread& w : workers)
            w.join();
    }
    // The lock ended with the block above, before the bitmap is drawn.
    grid.bitmap = bitmap;
    target.DrawBitmap(bitmap, {left, top, right, bottom}, view.Bathymetry.Opacity, gfx::Interpolation::Linear);
}

} // namespace

void BathyGrid::Draw(gfx::Canvas& target, const Viewport& view, bool safetyMode)
{
    if (safetyMode) {
        DrawSafetyMask(target, view);
        return;
    }
    const auto& b = view.Bathymetry;
    DrawSamples(*this, target, view, [&b](float v) {
        return BathyBandPixel(v, b.ShallowContour, b.SafetyContour, b.DeepContour);
    });
}

void BathyGrid::DrawSafetyMask(gfx::Canvas& target, const Viewport& view)
{
    // With a safety depth of -10, a value of -8 turns red and -12 stays transparent.
    const float safety = view.Bathymetry.SafetyDepth;
    DrawSamples(*this, target, view, [safety](float v) { return BathySafetyPixel(v, safety); });
}
