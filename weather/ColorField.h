#pragma once
// The colour-bitmap machinery shared by the wind gradient, the scalar
// weather layers and the wave heights: the screen box of a grid, a bitmap
// filled in 2 x 2 blocks (each sampled at its top-left pixel), and its
// drawing with the weather opacity.

#include "core/Viewport.h"
#include "platform/gfx/Bitmap.h"
#include "weather/GribGrid.h"

#include <cstddef>
#include <cstdint>
#include <functional>

class RenderContext;

// The part of the window a grid covers, clamped to the window. A grid that
// goes round the earth spans the window's width; the west bound of any
// other is placed at the copy (by 360 degrees) that meets the window best,
// and its east bound lies span x Zoom to the east of it (a grid across the
// 180th meridian is measured with east + 360).
struct ColorFieldBox {
    float left = 0, top = 0, right = 0, bottom = 0;
    int width = 0, height = 0;  // truncated
};
ColorFieldBox GridScreenBox(const Viewport& view, const GribGrid& grid);

// The colour word (0xAARRGGBB, straight alpha) of the block at a position;
// called from several threads at once.
using ColorSampler = std::function<uint32_t(float lon, float lat)>;

// A bitmap of the box's size, each 2 x 2 block the premultiplied word the
// sampler gives at the block's top-left pixel; a last odd row or column
// stays transparent. Empty when the box is smaller than 2 x 2 or the bitmap
// cannot be made.
gfx::Bitmap FillColorField(const Viewport& view, const ColorFieldBox& box, const ColorSampler& sample);
// The same with the block's number (row by row, blockColumns(box) a row)
// given to the sampler.
using NumberedColorSampler = std::function<uint32_t(float lon, float lat, std::size_t block)>;
gfx::Bitmap FillColorField(const Viewport& view, const ColorFieldBox& box, const NumberedColorSampler& sample);
// The blocks of the box's bitmap.
std::size_t ColorFieldBlocks(const ColorFieldBox& box);

// Draws the bitmap into the box with the view's weather opacity.
void DrawColorField(RenderContext& rc, const Viewport& view, const ColorFieldBox& box, const gfx::Bitmap& bitmap);
