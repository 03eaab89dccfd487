/*
 * Works out row strides, channel masks and header sizes for a bit count and builds an unfilled
 * bitmap from them. DibAlloc asks DibHeaderSize first, so an unsupported depth is refused before
 * memory is taken, and then sizes the rows with DibRowStride. Header and rows are separate blocks,
 * each to be released with free.
 */
#include "chartlib/Dib.h"

#include <cstdlib>
#include <cstring>

std::int64_t DibRowStride(int bitCount, std::int64_t w)
{
    switch (bitCount) {
    // Rows are padded to whole 4-byte units: 33 one-bit pixels need 64 / 32 = 2 units, so 8 bytes.
    case 1: return (w + 31) / 32 * 4;
    case 4: return ((w + 1) / 2 + 3) & ~std::int64_t{3};
    case 8: return (w + 3) & ~std::int64_t{3};
    case 15:
    case 16: return (2 * w + 3) & ~std::int64_t{3};
    // Five pixels take 15 bytes, which rounds up to 16.
    case 24: return (3 * w + 3) & ~std::int64_t{3};
    case 32: return 4 * w;
    default: return 0;
    }
}

std::int64_t DibRowStrideAndMasks(int bitCount, std::int64_t width, std::uint32_t masks[3])
{
    // Palette depths and unknown bit counts leave with all three masks zero.
    masks[0] = masks[1] = masks[2] = 0;
    if (bitCount == 15) {
        masks[0] = 0x7C00; masks[1] = 0x3E0; masks[2] = 0x1F;
    } else if (bitCount == 16) {
        masks[0] = 0xF800; masks[1] = 0x7E0; masks[2] = 0x1F;
    } else if (bitCount == 24 || bitCount == 32) {
        masks[0] = 0xFF0000; masks[1] = 0xFF00; masks[2] = 0xFF;
    }
    return DibRowStride(bitCount, width);
}

std::size_t DibHeaderSize(int bitCount)
{
    switch (bitCount) {
    case 1: return 40 + 2 * 4;
    case 4: return 40 + 16 * 4;
    case 8: return 40 + 256 * 4;
    case 15:
    case 16:
    case 24:
    case 32: return 40;
    default: return 0;
    }
}

DibAllocResult DibAlloc(int width, int height, int bitCount, int colorType, const PngColor* palette,
                        int paletteCount, bool topDown, BitmapInfo** header, unsigned char** pixels)
{
    *header = nullptr;
    *pixels = nullptr;
    const std::size_t headerSize = DibHeaderSize(bitCount);
    if (headerSize == 0)
        return DibAllocResult::BadDepth;
    auto* info = static_cast<BitmapInfo*>(std::calloc(1, headerSize));
    if (!info)
        return DibAllocResult::OutOfMemory;
    BitmapInfoHeader& h = info->header;
    h.biSize = 40;
    h.biWidth = width;
    h.biHeight = topDown ? -height : height;
    h.biPlanes = 1;
    h.biBitCount = static_cast<std::uint16_t>(bitCount == 15 ? 16 : bitCount);
    const int entries = bitCount <= 8 ? 1 << bitCount : 0;
    // The table is reached by offset because BitmapInfo declares a single colour, while the block
    // holds up to 256.
    auto* table = reinterpret_cast<RgbQuad*>(reinterpret_cast<unsigned char*>(info) + 40);
    if (entries) {
        const int n = paletteCount < entries ? paletteCount : entries;
        if (bitCount != 1)
            h.biClrUsed = static_cast<std::uint32_t>(n);
        if (colorType == 0) {
            // Grey: an even ramp over the whole table.
            for (int i = 0; i < entries; ++i) {
                // Dividing by entries - 1 makes the last entry exactly 255: 4-bit greys step by
                // 17, 1-bit gives 0 and 255.
                const auto v = static_cast<std::uint8_t>(i * 255 / (entries - 1));
                table[i] = {v, v, v, 0};
            }
        } else if (palette) {
            for (int i = 0; i < n; ++i)
                table[i] = {palette[i].blue, palette[i].green, palette[i].red, 0};
        }
    }
    // The product is formed in 64 bits, and from the positive height even when the header stores
    // it negated for top-down rows.
    const std::int64_t size = DibRowStride(bitCount, width) * static_cast<std::int64_t>(height);
    auto* rows = static_cast<unsigned char*>(std::malloc(size > 0 ? static_cast<std::size_t>(size) : 1));
    if (!rows) {
        // Both outputs are still null here, so the header block has to be released before leaving.
        std::free(info);
        return DibAllocResult::OutOfMemory;
    }
    *header = info;
    *pixels = rows;
    return DibAllocResult::Ok;
}
