// Tile images as the chart library hands them out: two 16-bit sides of the
// tile record, then a DIB header with its colour table and the pixel rows.
// Only inputs that hold every byte the header promises are converted (the
// library's blocks are as large as their headers say); the conversion must
// refuse the rest or give an opaque bitmap of the recorded size.
#include "fuzz/FuzzSupport.h"
#include "charts/PlexaTileBitmap.h"

#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 4 + sizeof(PlexaDibHeader))
        return 0;
    std::uint16_t sides[2];
    std::memcpy(sides, data, 4);
    PlexaDibHeader h;
    std::memcpy(&h, data + 4, sizeof h);
    const std::int64_t width = h.width, height = h.height < 0 ? -std::int64_t(h.height) : h.height;
    if (h.size < sizeof h || h.size > 1024 || width <= 0 || height <= 0 || width > 4096 || height > 4096)
        return 0;
    const std::int64_t stride = PlexaDibStride(h.bitCount, width);
    const std::size_t table = h.bitCount <= 8 ? 4u << h.bitCount : 0;
    if (stride <= 0 || stride * height > (1 << 24))
        return 0;
    const std::size_t headerBytes = h.size + table, pixelBytes = std::size_t(stride * height);
    if (size < 4 + headerBytes + pixelBytes)
        return 0;
    PlexaTileInfo tile{};
    tile.width = sides[0];
    tile.height = sides[1];
    std::vector<std::uint8_t> header(data + 4, data + 4 + headerBytes);
    std::vector<std::uint8_t> pixels(data + 4 + headerBytes, data + 4 + headerBytes + pixelBytes);
    tile.bitmapInfo = header.data();
    tile.pixels = pixels.data();
    gfx::Bitmap out;
    if (PlexaTileToBitmap(tile, out) != PlexaDibStatus::Ok) {
        FUZZ_CHECK(!out);
        return 0;
    }
    FUZZ_CHECK(out.PixelSize().width == sides[0] && out.PixelSize().height == sides[1]);
    for (std::uint32_t y = 0; y < out.PixelSize().height; y += 7)
        for (std::uint32_t x = 0; x < out.PixelSize().width; x += 7)
            FUZZ_CHECK(out.PixelAt(x, y) >> 24 == 0xFF);
    return 0;
}
