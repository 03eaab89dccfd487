/*
 * Turns the device-independent bitmap of a decoded tile into an opaque 32-bit gfx::Bitmap with the
 * top row first. PlexaTileToBitmap checks the header against the tile record and the limits before
 * it reads a palette entry or a pixel, and returns a status for the first check that fails.
 * PlexaDibStride gives the padded row length for stepping through the source, and its 0 for an
 * unsupported depth serves as the depth check.
 */
#include "charts/PlexaTileBitmap.h"

#include <cstdlib>
#include <cstring>

namespace {

// Tiles are a few hundred pixels a side; this bounds the allocation.
constexpr std::int32_t kMaxTileSide = 16384;

std::uint32_t Opaque(std::uint32_t r, std::uint32_t g, std::uint32_t b)
{
    return 0xFF000000u | (r << 16) | (g << 8) | b;
}

// Over white: c a + 255 (1 - a), rounded.
std::uint32_t OverWhite(std::uint32_t c, std::uint32_t a)
{
    // Black at a 128 gives (0 + 32385 + 127) / 255 = 127; at a 0 the result is 255 whatever c is.
    return (c * a + 255u * (255u - a) + 127u) / 255u;
}

} // namespace

// Rows are padded to whole groups of four bytes: 10 pixels of 24 bits are 240 bits, (240 + 31) /
// 32 = 8 groups, so 32 bytes.
std::int64_t PlexaDibStride(int bitCount, std::int64_t width)
{
    std::int64_t bits = 0;
    switch (bitCount) {
    case 1:
    case 4:
    case 8:
    case 24:
    case 32: bits = bitCount * width; break;
    default: return 0;
    }
    return (bits + 31) / 32 * 4;
}

PlexaDibStatus PlexaTileToBitmap(const PlexaTileInfo& tile, gfx::Bitmap& out)
{
    // Emptied first, so a failed check leaves no earlier image in out.
    out.Reset();
    if (!tile.bitmapInfo || !tile.pixels)
        return PlexaDibStatus::NoImage;
    PlexaDibHeader h;
    // Copied out because the pointer need not be aligned for the struct.
    std::memcpy(&h, tile.bitmapInfo, sizeof h);
    if (h.size < sizeof h || h.planes != 1 || h.compression != 0)
        return PlexaDibStatus::BadHeader;
    const std::int32_t width = h.width;
    const bool topDown = h.height < 0;
    // INT32_MIN has no positive counterpart, so it must be refused before the negation below.
    if (h.height == INT32_MIN || width <= 0 || h.height == 0)
        return PlexaDibStatus::BadHeader;
    const std::int32_t height = topDown ? -h.height : h.height;
    if (width != tile.width || height != tile.height)
        return PlexaDibStatus::SizeMismatch;
    if (width > kMaxTileSide || height > kMaxTileSide)
        return PlexaDibStatus::TooLarge;
    const int bits = h.bitCount;
    const std::int64_t stride = PlexaDibStride(bits, width);
    if (stride == 0)
        return PlexaDibStatus::BadDepth;
    std::uint32_t palette[256] = {};
    std::uint32_t entries = 0;
    if (bits <= 8) {
        // A count of 0 means a full table, 16 entries at 4 bits. Refusing more than the depth can
        // index also keeps the loops within palette.
        entries = h.colorsUsed ? h.colorsUsed : 1u << bits;
        if (entries > (1u << bits))
            return PlexaDibStatus::BadHeader;
        // The table follows the header's own stated size, which may exceed sizeof h. Its entries
        // are four bytes, starting with blue, green and red.
        const auto* table = static_cast<const std::uint8_t*>(tile.bitmapInfo) + h.size;
        for (std::uint32_t i = 0; i < entries; ++i)
            palette[i] = Opaque(table[4 * i + 2], table[4 * i + 1], table[4 * i]);
        // Indices past the table are black, as unused entries are.
        for (std::uint32_t i = entries; i < 256; ++i)
            palette[i] = Opaque(0, 0, 0);
    }

    out = gfx::Bitmap::Create({std::uint32_t(width), std::uint32_t(height)});
    if (!out)
        return PlexaDibStatus::NoMemory;
    const auto* pixels = static_cast<const std::uint8_t*>(tile.pixels);
    gfx::PixelLock lock(out);
    for (std::int32_t y = 0; y < height; ++y) {
        // Bottom-up images store the last row first: with height 3, output row 0 reads stored row
        // 2.
        const std::uint8_t* src = pixels + stride * (topDown ? y : height - 1 - y);
        auto* dst = reinterpret_cast<std::uint32_t*>(lock.Row(std::uint32_t(y)));
        switch (bits) {
        case 1:
            // The leftmost pixel is the highest bit: x 10 reads byte 1 shifted right by 5.
            for (std::int32_t x = 0; x < width; ++x)
                dst[x] = palette[(src[x >> 3] >> (7 - (x & 7))) & 1];
            break;
        case 4:
            // The left pixel of a pair is the upper half: x 4 and x 5 both read byte 2, upper half
            // then lower.
            for (std::int32_t x = 0; x < width; ++x)
                dst[x] = palette[(x & 1) ? src[x >> 1] & 0x0F : src[x >> 1] >> 4];
            break;
        case 8:
            for (std::int32_t x = 0; x < width; ++x)
                dst[x] = palette[src[x]];
            break;
        case 24:
            for (std::int32_t x = 0; x < width; ++x)
                dst[x] = Opaque(src[3 * x + 2], src[3 * x + 1], src[3 * x]);
            break;
        case 32:
            // The fourth byte is taken as opacity and blended away, so the output is opaque like
            // that of the other depths.
            for (std::int32_t x = 0; x < width; ++x) {
                const std::uint8_t* p = src + 4 * x;
                const std::uint32_t a = p[3];
                dst[x] = Opaque(OverWhite(p[2], a), OverWhite(p[1], a), OverWhite(p[0], a));
            }
            break;
        }
    }
    return PlexaDibStatus::Ok;
}
