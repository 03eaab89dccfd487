// The RGBA raster of an area pattern: a vector pattern drawn over the key
// colour, or a raster pattern's bitmap.
#include "platform/gfx/Canvas.h"
#include "s52/PixelBuffer.h"
#include "s52/RenderFromHPGL.h"
#include "s52/S52plib.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace {

// Larger rasters come only from garbled definitions.
constexpr int64_t LargestPatternSide = 1024;

} // namespace

// Each character of the rows stands for one pixel, row after row: 'A' takes the first colour
// entry, 'B' the second. A box without area or with a side above the limit gives an empty bitmap.
gfx::Bitmap S52plib::BuildImageFromRows(const S52Symbol& record)
{
    const int32_t w = record.boxWidth, h = record.boxHeight;
    if (w <= 0 || h <= 0 || w > LargestPatternSide || h > LargestPatternSide)
        return {};
    gfx::Bitmap image = gfx::Bitmap::Create({uint32_t(w), uint32_t(h)});
    if (!image || !record.bitmapRows)
        return image;
    const std::wstring& rows = *record.bitmapRows;
    const std::size_t entries = record.colourRefs.size() / 6;
    gfx::PixelLock lock(image);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            const std::size_t at = std::size_t(y) * std::size_t(w) + std::size_t(x);
            // Rows that end early are read as if filled up with '@', which sorts before 'A' and so
            // leaves the pixel unpainted.
            const wchar_t c = at < rows.size() ? rows[at] : L'@';
            if (c < L'A' || std::size_t(c - L'A') >= entries)
                continue;  // transparent
            const std::size_t k = std::size_t(c - L'A');
            const S52RgbColour& rgb = store.GetRgbColour(std::string_view(record.colourRefs).substr(k * 6 + 1, 5),
                                                         ColourTableIndex);
            uint8_t* px = lock.Row(uint32_t(y)) + 4 * x;
            // The bitmap stores blue first, whereas the PixelBuffer filled below stores red first.
            px[0] = rgb.b, px[1] = rgb.g, px[2] = rgb.r, px[3] = 255;
        }
    return image;
}

// Gets a bitmap from one of two sources, then copies it into an RGBA buffer. Returns null when
// there is no bitmap or when a vector pattern would be too large.
std::unique_ptr<PixelBuffer> S52plib::CreatePatternRaster(const S52Pattern& pattern, bool powerOfTwo)
{
    gfx::Bitmap image;
    bool ownAlpha = true;
    if (pattern.definition == 'R') {
        image = daiLoaded ? BuildImageFromRows(pattern) : store.GetSymbolImage(pattern.name.data());
    } else {
        // HPGL units per pixel, at 100 units to the millimetre: 4 pixels per millimetre give 25.
        const float u = 100.0f / ValidPixelsPerMillimetre(PixelsPerMillimetre);
        // The area is widened to take in the pivot, which may lie outside the box. 64-bit sums
        // keep position plus size from overflowing.
        const int64_t minX = std::min<int64_t>(pattern.boxX, pattern.pivotX);
        const int64_t minY = std::min<int64_t>(pattern.boxY, pattern.pivotY);
        const int64_t maxX = std::max<int64_t>(int64_t(pattern.boxX) + pattern.boxWidth, pattern.pivotX);
        const int64_t maxY = std::max<int64_t>(int64_t(pattern.boxY) + pattern.boxHeight, pattern.pivotY);
        // minDistance adds the gap between repeats. A span of 400 with distance 100 at 25 units
        // per pixel gives 20, and w becomes 21.
        const float fw = float(maxX - minX + pattern.minDistance) / u;
        const float fh = float(maxY - minY + pattern.minDistance) / u;
        // Written as a negated "less than" so that NaN is rejected too, before the conversion to
        // an integer.
        if (!(fw < float(LargestPatternSide)) || !(fh < float(LargestPatternSide)))
            return nullptr;
        int64_t w = int64_t(fw) + 1, h = int64_t(fh) + 1;
        if (w <= 0 || h <= 0)
            w = h = 2;
        image = gfx::Bitmap::Create({uint32_t(w), uint32_t(h)});
        if (!image)
            return nullptr;
        gfx::Canvas canvas(image);
        canvas.BeginDraw();
        // Smoothed edges would mix stroke and key colour. Such pixels no longer equal the key in
        // the copy below and would stay as an opaque fringe.
        canvas.SetAntialiasMode(gfx::AntialiasMode::Aliased);
        canvas.Clear({KeyColour.r / 255.0f, KeyColour.g / 255.0f, KeyColour.b / 255.0f, 1.0f});
        const int32_t pivotPixelX = int32_t(float(pattern.pivotX - minX) / u + 1);
        const int32_t pivotPixelY = int32_t(float(pattern.pivotY - minY) / u + 1);
        hpglRenderer->SetTargetCanvas(&canvas);
        hpglRenderer->Render(pattern.vector, pattern.colourRefs, pivotPixelX, pivotPixelY, pattern.pivotX,
                             pattern.pivotY, 0);
        // The canvas is local to this block, so the shared renderer must let go of it before it is
        // destroyed.
        hpglRenderer->SetTargetCanvas(nullptr);
        canvas.EndDraw();
        ownAlpha = false;  // the key colour marks what stays clear
    }
    if (!image)
        return nullptr;

    auto buffer = std::make_unique<PixelBuffer>();
    const gfx::SizeU size = image.PixelSize();
    buffer->width = int32_t(size.width);
    buffer->height = int32_t(size.height);
    // Gives the next power of two above the size: 20 becomes 32, and 32 becomes 64. width and
    // height still tell how much of the buffer the image fills.
    buffer->bufferWidth = powerOfTwo ? int32_t(1u << std::bit_width(size.width)) : buffer->width;
    buffer->bufferHeight = powerOfTwo ? int32_t(1u << std::bit_width(size.height)) : buffer->height;
    buffer->stride = buffer->bufferWidth * 4;
    buffer->right = buffer->bufferWidth - 1;
    buffer->depth = 32;
    buffer->staggered = pattern.fillType == 'S';
    // The zero fill leaves the padding beyond the image fully transparent.
    buffer->storage.assign(std::size_t(buffer->stride) * std::size_t(buffer->bufferHeight), 0);
    buffer->pixels = buffer->storage.data();
    for (uint32_t y = 0; y < size.height; ++y)
        for (uint32_t x = 0; x < size.width; ++x) {
            const uint32_t argb = image.PixelAt(x, y);
            uint8_t a = uint8_t(argb >> 24), r = uint8_t(argb >> 16), g = uint8_t(argb >> 8), b = uint8_t(argb);
            if (ownAlpha) {
                // Divides the premultiplied colour by its alpha, rounding to nearest: alpha 128
                // with red 64 gives 128. Alpha 0 is left out because it would divide by zero, and
                // at 255 nothing changes.
                if (a > 0 && a < 255) {  // back to straight colour
                    r = uint8_t(std::min(255, (r * 255 + a / 2) / a));
                    g = uint8_t(std::min(255, (g * 255 + a / 2) / a));
                    b = uint8_t(std::min(255, (b * 255 + a / 2) / a));
                }
            } else {
                a = r == KeyColour.r && g == KeyColour.g && b == KeyColour.b ? 0 : 255;
            }
            uint8_t* px = buffer->pixels + std::size_t(y) * std::size_t(buffer->stride) + 4 * x;
            px[0] = r, px[1] = g, px[2] = b, px[3] = a;
        }
    return buffer;
}
