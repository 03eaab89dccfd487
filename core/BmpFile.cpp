/*
 * Turns a 32-bit picture in memory into the bytes of a BMP file and writes them in one go.
 * SaveBmpFile checks the picture, sizes one buffer with BmpRowSize, and puts the headers and then
 * the flipped rows into it. The disk is touched only at the end, so a rejected picture leaves the
 * file alone.
 */
#include "core/BmpFile.h"
#include "core/FileUtilities.h"
#include "core/LittleEndian.h"

#include <cstdio>
#include <vector>

// Rounds the bits up to whole 32-bit words: 5 pixels at 24 bits are 120 bits, (120 + 31) / 32 = 4
// words, 16 bytes. The product is taken in 64 bits so that a wide row does not overflow it.
std::uint32_t BmpRowSize(int width, int bitsPerPixel)
{
    return static_cast<std::uint32_t>((static_cast<std::uint64_t>(width) * bitsPerPixel + 31) / 32 * 4);
}

BmpWriteResult SaveBmpFile(const BitmapPixels& pixels, int bitsPerPixel, const std::filesystem::path& file)
{
    if (!pixels.data || pixels.width <= 0 || pixels.height <= 0 || pixels.stride < pixels.width * 4
        || (bitsPerPixel != 24 && bitsPerPixel != 32))
        return BmpWriteResult::BadBitmap;

    constexpr std::uint32_t kFileHeader = 14, kInfoHeader = 40;
    const std::uint64_t rowSize = BmpRowSize(pixels.width, bitsPerPixel);
    const std::uint64_t imageSize = rowSize * static_cast<std::uint64_t>(pixels.height);
    // The header holds both sizes in 32 bits, so a larger picture cannot be described.
    if (kFileHeader + kInfoHeader + imageSize > 0xFFFFFFFFu)
        return BmpWriteResult::BadBitmap;

    // The zero fill also supplies the padding at the end of each row, which the copy loop leaves
    // untouched.
    std::vector<std::uint8_t> bytes(kFileHeader + kInfoHeader + imageSize, 0);
    LittleEndianWriter header(bytes);
    header.Put<std::uint8_t>('B');
    header.Put<std::uint8_t>('M');
    header.Put(static_cast<std::uint32_t>(bytes.size()));  // file size
    header.Put<std::uint16_t>(0);
    header.Put<std::uint16_t>(0);
    header.Put(kFileHeader + kInfoHeader);                 // pixel offset
    header.Put(kInfoHeader);
    header.Put<std::int32_t>(pixels.width);
    header.Put<std::int32_t>(pixels.height);               // positive: rows bottom-up
    header.Put<std::uint16_t>(1);                          // planes
    header.Put(static_cast<std::uint16_t>(bitsPerPixel));
    header.Put<std::uint32_t>(0);                          // no compression
    header.Put(static_cast<std::uint32_t>(imageSize));
    header.Put<std::int32_t>(0);                           // pixels per metre, x and y
    header.Put<std::int32_t>(0);
    header.Put<std::uint32_t>(0);                          // colours used: no table above 8 bits
    header.Put<std::uint32_t>(0);

    const int bytesPerPixel = bitsPerPixel / 8;
    for (int y = 0; y < pixels.height; ++y) {
        const std::uint8_t* source = pixels.data + static_cast<std::size_t>(y) * pixels.stride;
        // Top row 0 lands in the last place, height - 1 rows after the headers.
        std::uint8_t* row = bytes.data() + kFileHeader + kInfoHeader
                            + static_cast<std::size_t>(pixels.height - 1 - y) * rowSize;
        for (int x = 0; x < pixels.width; ++x)
            for (int c = 0; c < bytesPerPixel; ++c)
                row[x * bytesPerPixel + c] = source[x * 4 + c];
    }

    if (!ReplaceFileContents(file, bytes)) {
        std::fprintf(stderr, "Could not write in to file %s\n", file.c_str());
        return BmpWriteResult::CannotWrite;
    }
    return BmpWriteResult::Ok;
}
