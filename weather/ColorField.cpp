/*
 * Turns values sampled by position into a colour bitmap over the map. GridScreenBox finds the
 * window part to fill, FillColorField converts its pixels back to longitude and latitude for the
 * sampler, and DrawColorField puts the result into the same box. The box and the view must
 * therefore belong together through all three steps.
 */
#include "weather/ColorField.h"

#include "render/RenderContext.h"
#include "weather/ParallelFor.h"
#include "weather/WeatherColorClasses.h"

#include <algorithm>
#include <cmath>
#include <cstring>

ColorFieldBox GridScreenBox(const Viewport& view, const GribGrid& grid)
{
    ColorFieldBox box;
    const double width = view.WidthDips(), height = view.HeightDips();
    double left = 0, right = width;
    if (!grid.wraps) {
        const double span = grid.dx * (grid.nx - 1);
        const double west = grid.west * view.Zoom + view.TransX;
        const double turn = 360.0 * view.Zoom;
        double best = -1;
        // With Zoom 10, TransX 1900 and a window 1000 wide, a grid from 170 to 190 starts at 3600,
        // outside the window; the copy one turn (3600) to the west covers 0 to 200 and is taken.
        for (int k = -1; k <= 1; ++k) {
            const double l = west + k * turn, r = l + span * view.Zoom;
            const double overlap = std::min(r, width) - std::max(l, 0.0);
            if (overlap > best) {
                best = overlap;
                left = l;
                right = r;
            }
        }
    }
    const double top = view.LatToY(float(grid.north)), bottom = view.LatToY(float(grid.south));
    box.left = float(std::clamp(left, 0.0, width));
    box.right = float(std::clamp(right, 0.0, width));
    box.top = float(std::clamp(top, 0.0, height));
    box.bottom = float(std::clamp(bottom, 0.0, height));
    // The bitmap size drops the fraction while the edges keep it: edges at 10.25 and 20.75 give 10
    // pixels.
    box.width = std::max(0, int(box.right - box.left));
    box.height = std::max(0, int(box.bottom - box.top));
    return box;
}

gfx::Bitmap FillColorField(const Viewport& view, const ColorFieldBox& box, const ColorSampler& sample)
{
    // A lambda of three parameters fits only the numbered overload, so this call does not come
    // back here.
    return FillColorField(view, box, [&sample](float lon, float lat, std::size_t) { return sample(lon, lat); });
}

std::size_t ColorFieldBlocks(const ColorFieldBox& box)
{
    // Each side is halved before multiplying: 7 by 5 pixels make 3 x 2 = 6 blocks, numbered 0 to
    // 5. A caller can size a per-block table with this.
    return box.width < 2 || box.height < 2 ? 0 : std::size_t(box.width / 2) * std::size_t(box.height / 2);
}

gfx::Bitmap FillColorField(const Viewport& view, const ColorFieldBox& box, const NumberedColorSampler& sample)
{
    if (box.width < 2 || box.height < 2)
        return {};
    gfx::Bitmap bitmap = gfx::Bitmap::Create({uint32_t(box.width), uint32_t(box.height)});
    if (!bitmap)
        return {};
    {
        // The lock ends (the pixels marked changed) before the bitmap leaves.
        gfx::PixelLock lock(bitmap);
        if (!lock.Data())
            return {};
        // Rounding down keeps the second row and column of each block inside the bitmap.
        const uint32_t blockRows = lock.Height() / 2, blockColumns = lock.Width() / 2;
        // Each block row writes its own two pixel rows, so the threads need no lock between them
        // for the pixels.
        ParallelFor(blockRows, [&](size_t row, size_t) {
            const uint32_t r = uint32_t(row) * 2;
            const float lat = view.YToLat(box.top + r);
            auto* upper = reinterpret_cast<uint32_t*>(lock.Row(r));
            auto* lower = reinterpret_cast<uint32_t*>(lock.Row(r + 1));
            for (uint32_t b = 0; b < blockColumns; ++b) {
                const uint32_t c = b * 2;
                const uint32_t word =
                    Premultiply(sample(view.XToLon(box.left + c), lat, row * std::size_t(blockColumns) + b));
                upper[c] = upper[c + 1] = lower[c] = lower[c + 1] = word;
            }
        });
    }
    return bitmap;
}

void DrawColorField(RenderContext& rc, const Viewport& view, const ColorFieldBox& box, const gfx::Bitmap& bitmap)
{
    if (!bitmap)
        return;
    // The box may be a fraction of a pixel larger than the bitmap, which is stretched to fit with
    // linear interpolation.
    rc.Target.DrawBitmap(bitmap, {box.left, box.top, box.right, box.bottom}, view.OpacityWeather,
                         gfx::Interpolation::Linear);
}
