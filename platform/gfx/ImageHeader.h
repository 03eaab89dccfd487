#pragma once
#include "platform/gfx/GfxTypes.h"

#include <cstdint>
#include <span>

// The picture size that a BMP, PNG or JPEG file announces, read from its
// header before any decoder sees the bytes: the decoders allocate the
// whole picture from these fields, whatever follows them.
namespace gfx {

enum class ImageFormat { Other, Bmp, Png, Jpeg };

struct ImageHeader {
    ImageFormat format = ImageFormat::Other;
    uint32_t width = 0, height = 0;
    // Where the pixel rows of an uncompressed BMP end; 0 when the header
    // does not tell (the BMP decoder takes a file cut short and leaves the
    // missing rows undefined).
    uint64_t pixelsEnd = 0;
    // The fewest bytes a file of this size can hold: a Huffman-coded JPEG
    // codes each 8 x 8 block of its finest component in a bit at least, a
    // run-length BMP each row in two bytes (its end-of-line code). The
    // decoders fill what a short file lacks and allocate the whole picture
    // first, so a few bytes declaring a huge picture cost seconds and
    // gigabytes.
    uint64_t leastBytes = 0;
};

// Ok with the format and size of a BMP, PNG or JPEG, or with format Other
// for any other content (left to the decoder). BadData for one of the
// three whose header is cut short or names no size.
Status ReadImageHeader(std::span<const uint8_t> bytes, ImageHeader& out);

// A size a bitmap can have: both sides within kMaxBitmapSide and the
// pixels within kMaxBitmapPixels.
bool FitsBitmap(uint64_t width, uint64_t height);

} // namespace gfx
