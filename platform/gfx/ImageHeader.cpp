#include "platform/gfx/ImageHeader.h"

#include "platform/gfx/Bitmap.h"

namespace gfx {
namespace {

uint32_t LittleEndian(std::span<const uint8_t> b, std::size_t at, int bytes)
{
    uint32_t v = 0;
    for (int i = 0; i < bytes; ++i)
        v |= uint32_t(b[at + i]) << (8 * i);
    return v;
}

uint32_t BigEndian(std::span<const uint8_t> b, std::size_t at, int bytes)
{
    uint32_t v = 0;
    for (int i = 0; i < bytes; ++i)
        v = v << 8 | b[at + i];
    return v;
}

// The file header, then an information header of 12 bytes (16-bit sizes)
// or of 16 bytes and more (32-bit sizes, the height negative for rows
// stored top-down).
Status ReadBmp(std::span<const uint8_t> b, ImageHeader& out)
{
    if (b.size() < 18)
        return Status::BadData;
    const uint64_t offset = LittleEndian(b, 10, 4), infoSize = LittleEndian(b, 14, 4);
    if ((infoSize != 12 && infoSize < 16) || 14 + infoSize > b.size())
        return Status::BadData;
    int64_t width = 0, height = 0;
    uint32_t bits = 0, compression = 0;
    if (infoSize == 12) {
        width = LittleEndian(b, 18, 2);
        height = LittleEndian(b, 20, 2);
        bits = LittleEndian(b, 24, 2);
    } else {
        width = int32_t(LittleEndian(b, 18, 4));
        height = int32_t(LittleEndian(b, 22, 4));
        bits = LittleEndian(b, 28, 2);
        compression = infoSize >= 20 ? LittleEndian(b, 30, 4) : 0;
    }
    if (height < 0)
        height = -height;
    if (width <= 0 || height == 0 || width > UINT32_MAX || height > UINT32_MAX)
        return Status::BadData;
    // The decoder allocates the palette the header counts: at most 2^bits
    // entries of 4 bytes below 16 bits, and all of them within the file.
    if (infoSize >= 36) {
        const uint64_t colours = LittleEndian(b, 46, 4);
        if ((bits <= 8 && colours > (uint64_t(1) << bits)) || 14 + infoSize + colours * 4 > b.size())
            return Status::BadData;
    }
    out.format = ImageFormat::Bmp;
    out.width = uint32_t(width);
    out.height = uint32_t(height);
    // Run-length and embedded codings: their length says nothing.
    if ((compression == 0 || compression == 3) && bits > 0)
        out.pixelsEnd = offset + (uint64_t(width) * bits + 31) / 32 * 4 * uint64_t(height);
    if (compression == 1 || compression == 2)  // RLE8, RLE4
        out.leastBytes = offset + 2 * uint64_t(height);
    return Status::Ok;
}

// The signature, then the IHDR chunk: length, type, width, height.
Status ReadPng(std::span<const uint8_t> b, ImageHeader& out)
{
    if (b.size() < 24 || b[12] != 'I' || b[13] != 'H' || b[14] != 'D' || b[15] != 'R')
        return Status::BadData;
    const uint32_t width = BigEndian(b, 16, 4), height = BigEndian(b, 20, 4);
    if (width == 0 || height == 0 || width > INT32_MAX || height > INT32_MAX)
        return Status::BadData;
    out.format = ImageFormat::Png;
    out.width = width;
    out.height = height;
    return Status::Ok;
}

// The markers from SOI up to the first frame header (SOFn), skipping what
// lies between markers as libjpeg does. A scan or the end of the image
// before any frame header: no picture.
Status ReadJpeg(std::span<const uint8_t> b, ImageHeader& out)
{
    std::size_t i = 2;
    for (;;) {
        while (i < b.size() && b[i] != 0xFF)
            ++i;
        while (i < b.size() && b[i] == 0xFF)
            ++i;
        if (i >= b.size())
            return Status::BadData;
        const uint8_t marker = b[i++];
        if (marker == 0x00 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8))
            continue;  // a stuffed byte, or a marker without a length
        if (marker == 0xD9 || marker == 0xDA)
            return Status::BadData;
        if (i + 2 > b.size())
            return Status::BadData;
        const uint32_t length = BigEndian(b, i, 2);
        const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        // Arithmetic coding (SOF9 to SOF15): libjpeg decodes a damaged
        // stream of it without end.
        if (frame && marker >= 0xC9)
            return Status::BadData;
        if (frame) {
            // length, precision, height, width
            if (length < 8 || i + 7 > b.size())
                return Status::BadData;
            const uint32_t height = BigEndian(b, i + 3, 2), width = BigEndian(b, i + 5, 2);
            if (width == 0 || height == 0)
                return Status::BadData;  // a height given later (DNL): not read by libjpeg either
            out.format = ImageFormat::Jpeg;
            out.width = width;
            out.height = height;
            out.leastBytes = (uint64_t(width + 7) / 8 * ((height + 7) / 8) + 7) / 8;
            return Status::Ok;
        }
        if (length < 2)
            return Status::BadData;
        i += length;
    }
}

} // namespace

bool FitsBitmap(uint64_t width, uint64_t height)
{
    return width <= kMaxBitmapSide && height <= kMaxBitmapSide && width * height <= kMaxBitmapPixels;
}

Status ReadImageHeader(std::span<const uint8_t> bytes, ImageHeader& out)
{
    out = ImageHeader{};
    const auto starts = [&](std::initializer_list<uint8_t> signature) {
        if (bytes.size() < signature.size())
            return false;
        std::size_t k = 0;
        for (uint8_t s : signature)
            if (bytes[k++] != s)
                return false;
        return true;
    };
    if (starts({'B', 'M'}))
        return ReadBmp(bytes, out);
    if (starts({0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'}))
        return ReadPng(bytes, out);
    if (starts({0xFF, 0xD8}))
        return ReadJpeg(bytes, out);
    return Status::Ok;
}

} // namespace gfx
