#pragma once
#include "charts/PlexaRecords.h"
#include "platform/gfx/Bitmap.h"

#include <cstdint>

// A tile image as the chart library decodes it: a Windows device-independent
// bitmap (a 40-byte header, a colour table for 1, 4 and 8 bits, rows padded
// to 4 bytes, bottom-up unless the height is negative) of 1, 4, 8, 24 (BGR)
// or 32 bits (BGRA, straight alpha).

#pragma pack(push, 1)
struct PlexaDibHeader {
    std::uint32_t size;
    std::int32_t width;
    std::int32_t height;
    std::uint16_t planes;
    std::uint16_t bitCount;
    std::uint32_t compression;
    std::uint32_t sizeImage;
    std::int32_t xPelsPerMeter;
    std::int32_t yPelsPerMeter;
    std::uint32_t colorsUsed;
    std::uint32_t colorsImportant;
};
#pragma pack(pop)
static_assert(sizeof(PlexaDibHeader) == 40);

// Why a tile image was refused.
enum class PlexaDibStatus { Ok, NoImage, BadHeader, SizeMismatch, BadDepth, TooLarge, NoMemory };

// Bytes per row of the pixel block; 0 for a bit count we do not read.
std::int64_t PlexaDibStride(int bitCount, std::int64_t width);

// The image as an opaque bitmap, every pixel composited over white. The
// header must agree with the tile record's width and height before a row
// is read.
PlexaDibStatus PlexaTileToBitmap(const PlexaTileInfo& tile, gfx::Bitmap& out);
