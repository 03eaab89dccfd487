#pragma once
#include <cstdint>
#include <filesystem>

// Export of a picture as a Windows BMP file: the 14-byte file header, the
// 40-byte information header (no compression, no colour table at 24 and 32
// bits) and the rows bottom-up, each padded to a multiple of 4 bytes.

// 32-bit pixels in memory order B, G, R, A (a Cairo ARGB32 surface on a
// little-endian machine), top row first, rows stride bytes apart. The
// fourth byte is written as it is at 32 bits and dropped at 24; pictures
// meant for export are opaque.
struct BitmapPixels {
    int width = 0;
    int height = 0;
    int stride = 0;
    const std::uint8_t* data = nullptr;
};

enum class BmpWriteResult {
    Ok,
    BadBitmap,     // no pixels, a size of 0, a stride too short, or a depth other than 24 or 32
    CannotWrite,   // the file could not be created or written; an old file stays as it was
};

BmpWriteResult SaveBmpFile(const BitmapPixels& pixels, int bitsPerPixel, const std::filesystem::path& file);

// Bytes of one padded row and of the whole image at a depth.
std::uint32_t BmpRowSize(int width, int bitsPerPixel);
