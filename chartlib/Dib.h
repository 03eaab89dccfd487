#pragma once
// Windows device-independent bitmaps as the exports hand them out: a
// BITMAPINFO block (header and colour table) and a block of pixel rows,
// both from the C heap.
#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)
struct BitmapInfoHeader {
    std::uint32_t biSize;
    std::int32_t biWidth;
    std::int32_t biHeight;
    std::uint16_t biPlanes;
    std::uint16_t biBitCount;
    std::uint32_t biCompression;
    std::uint32_t biSizeImage;
    std::int32_t biXPelsPerMeter;
    std::int32_t biYPelsPerMeter;
    std::uint32_t biClrUsed;
    std::uint32_t biClrImportant;
};
struct RgbQuad {
    std::uint8_t blue, green, red, reserved;
};
struct BitmapInfo {
    BitmapInfoHeader header;
    RgbQuad colors[1];
};
#pragma pack(pop)
static_assert(sizeof(BitmapInfoHeader) == 40);

struct PngColor {
    std::uint8_t red, green, blue;
};

// Bytes per row; 0 for an unknown bit count.
std::int64_t DibRowStride(int bitCount, std::int64_t width);
std::int64_t DibRowStrideAndMasks(int bitCount, std::int64_t width, std::uint32_t masks[3]);
// Size of the BITMAPINFO block for this bit count; 0 for a refused one.
std::size_t DibHeaderSize(int bitCount);

enum class DibAllocResult { Ok, BadDepth, OutOfMemory };
// Builds the header and colour table and allocates the rows (malloc).
DibAllocResult DibAlloc(int width, int height, int bitCount, int colorType, const PngColor* palette,
                        int paletteCount, bool topDown, BitmapInfo** header, unsigned char** pixels);
