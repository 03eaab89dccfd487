/*
 * Tests how pictures are recognised by content, measured from their headers, decoded, scaled,
 * written as PNG and looked up by name. Most inputs are built in memory, by small helpers that lay
 * out the bytes or by libjpeg, so a test can damage one known field and expect one known status.
 * Some go through files in a temporary folder, others straight to DecodeImageData or
 * ReadImageHeader. Pixels are compared as 0xAARRGGBB values. The size tests expect a few bytes
 * announcing a huge picture to be refused, and one measures in a child process that no large
 * memory was taken.
 */
#include "platform/gfx/ImageDecoder.h"
#include "platform/gfx/ImageHeader.h"
#include "platform/gfx/ImageResources.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>
#include <jpeglib.h>

#include <fstream>
#include <vector>

using namespace gfx;

namespace {

class ImageFiles : public ::testing::Test {
protected:
    std::filesystem::path Write(const char* name, const std::vector<uint8_t>& bytes) const
    {
        // The stream is a temporary, so it is flushed and closed at the end of this statement and
        // the file is complete before its path is returned. An empty vector still creates a file,
        // of length zero.
        std::ofstream(dir / name, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        return dir / name;
    }
    TempFolder temp{"image"};
    // Initialised from temp, so it must stay declared after it: members are constructed in the
    // order of their declaration.
    const std::filesystem::path dir = temp.path();
};

// Appends the low bytes of value, lowest first: 54 in 4 bytes becomes 36 00 00 00. At most 4
// bytes, as shifting a 32-bit value further is undefined.
void PutLE(std::vector<uint8_t>& v, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        v.push_back(uint8_t(value >> (8 * i)));
}

// A 24-bit BMP, rows stored bottom-up and padded to 4 bytes.
std::vector<uint8_t> Bmp24(uint32_t w, uint32_t h, const std::vector<uint32_t>& rgbTopDown)
{
    // Rounds the row up to a multiple of 4: 3 pixels take 9 bytes and give a row of 12, 8 pixels
    // take 24 and need no padding.
    const uint32_t row = (w * 3 + 3) / 4 * 4;
    std::vector<uint8_t> v{'B', 'M'};
    // Pixels start at 54, after a 14-byte file header and a 40-byte info header. Other tests patch
    // fields by their offset in this layout: height at 22, bits per pixel at 28, colours used at
    // 46.
    PutLE(v, 54 + row * h, 4);
    PutLE(v, 0, 4);
    PutLE(v, 54, 4);
    PutLE(v, 40, 4);
    PutLE(v, w, 4);
    PutLE(v, h, 4);
    PutLE(v, 1, 2);
    PutLE(v, 24, 2);
    PutLE(v, 0, 4);
    PutLE(v, row * h, 4);
    PutLE(v, 2835, 4);
    PutLE(v, 2835, 4);
    PutLE(v, 0, 4);
    PutLE(v, 0, 4);
    // Tests y before lowering it, so the unsigned counter also reaches row 0 and then stops: h = 2
    // visits rows 1 and 0.
    for (uint32_t y = h; y-- > 0;) {
        for (uint32_t x = 0; x < w; ++x) {
            const uint32_t c = rgbTopDown[y * w + x];
            // Blue goes first, so 0x102030 is stored as 30 20 10.
            v.push_back(uint8_t(c));
            v.push_back(uint8_t(c >> 8));
            v.push_back(uint8_t(c >> 16));
        }
        for (uint32_t p = w * 3; p < row; ++p)
            v.push_back(0);
    }
    return v;
}

// A solid-colour JPEG made by libjpeg.
std::vector<uint8_t> Jpeg(uint32_t w, uint32_t h, uint8_t r, uint8_t g, uint8_t b)
{
    jpeg_compress_struct c;
    jpeg_error_mgr err;
    // The error handler has to be in place before jpeg_create_compress, which may already report
    // through it.
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // With a null buffer and size 0 libjpeg allocates the output itself and replaces it as it
    // grows. The caller owns the result and frees it below.
    jpeg_mem_dest(&c, &buffer, &size);
    c.image_width = w;
    c.image_height = h;
    // The input format must be set before jpeg_set_defaults, which derives the other settings from
    // the colour space.
    c.input_components = 3;
    c.in_color_space = JCS_RGB;
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, 95, TRUE);
    jpeg_start_compress(&c, TRUE);
    std::vector<uint8_t> row(3 * w);
    for (uint32_t x = 0; x < w; ++x) {
        row[3 * x] = r;
        row[3 * x + 1] = g;
        row[3 * x + 2] = b;
    }
    // jpeg_write_scanlines advances next_scanline, which ends the loop; the same row is passed
    // each time.
    while (c.next_scanline < h) {
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&c, rows, 1);
    }
    jpeg_finish_compress(&c);
    // Buffer and size are final only after jpeg_finish_compress. Destroying the compressor does
    // not free the buffer, hence the separate free.
    std::vector<uint8_t> out(buffer, buffer + size);
    jpeg_destroy_compress(&c);
    std::free(buffer);
    return out;
}

// The CRC-32 that PNG chunks carry, worked out bit by bit without a table. 0 - (crc & 1) is all
// ones when the low bit is set and zero otherwise, so the polynomial is applied only for a set
// bit.
uint32_t Crc32(const uint8_t* p, std::size_t n)
{
    uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < n; ++i) {
        crc ^= p[i];
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
    }
    return ~crc;
}

// Appends length, type, data and CRC, with both numbers highest byte first. The length counts the
// data alone, 00 00 00 0D for a 13-byte IHDR, while the CRC covers type and data. The type must
// have at least four characters.
void PutChunk(std::vector<uint8_t>& v, const char* type, const std::vector<uint8_t>& data)
{
    for (int i = 3; i >= 0; --i)
        v.push_back(uint8_t(data.size() >> (8 * i)));
    const std::size_t start = v.size();
    v.insert(v.end(), type, type + 4);
    v.insert(v.end(), data.begin(), data.end());
    const uint32_t crc = Crc32(v.data() + start, v.size() - start);
    for (int i = 3; i >= 0; --i)
        v.push_back(uint8_t(crc >> (8 * i)));
}

// A PNG that announces a size but holds no pixels.
std::vector<uint8_t> PngHeaderOnly(uint32_t w, uint32_t h)
{
    std::vector<uint8_t> v{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> header;
    for (uint32_t value : {w, h})
        for (int i = 3; i >= 0; --i)
            header.push_back(uint8_t(value >> (8 * i)));
    // 8 bits per channel, RGBA, then default compression and filter and no interlacing. With the
    // two sizes this makes the 13 bytes of an IHDR.
    for (uint8_t b : {8, 6, 0, 0, 0})
        header.push_back(b);
    PutChunk(v, "IHDR", header);
    // Only the two-byte zlib header: the chunk and its CRC are valid, but no pixel data follows.
    PutChunk(v, "IDAT", {0x78, 0x9C});
    PutChunk(v, "IEND", {});
    return v;
}

TEST_F(ImageFiles, DecodesBmpRowsTopDown)
{
    const auto path = Write("rows.bmp", Bmp24(3, 2, {0xFF0000, 0x00FF00, 0x0000FF, 0x102030, 0xFFFFFF, 0x000000}));
    Bitmap b;
    ASSERT_EQ(DecodeImageFile(path, b), Status::Ok);
    ASSERT_EQ(b.PixelSize(), (SizeU{3, 2}));
    const uint32_t expected[] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFF102030, 0xFFFFFFFF, 0xFF000000};
    // i runs through the rows from the top: i = 4 is column 1 of row 1, the white pixel. The file
    // has no alpha, so 0xFF is expected in the top byte.
    for (uint32_t i = 0; i < 6; ++i)
        EXPECT_EQ(b.PixelAt(i % 3, i / 3), expected[i]) << i;
    EXPECT_FLOAT_EQ(b.DeviceScale(), 1);
}

TEST_F(ImageFiles, DecodesJpegByContentWhateverItsName)
{
    const auto path = Write("picture.png", Jpeg(16, 8, 200, 100, 50));
    Bitmap b;
    ASSERT_EQ(DecodeImageFile(path, b), Status::Ok);
    ASSERT_EQ(b.PixelSize(), (SizeU{16, 8}));
    // JPEG is lossy, so a pixel in the middle is compared with a tolerance of 3 per channel.
    const uint32_t p = b.PixelAt(8, 4);
    EXPECT_EQ(p >> 24, 0xFFu);
    EXPECT_NEAR(double(p >> 16 & 0xFF), 200, 3);
    EXPECT_NEAR(double(p >> 8 & 0xFF), 100, 3);
    EXPECT_NEAR(double(p & 0xFF), 50, 3);
}

TEST_F(ImageFiles, PngKeepsPremultipliedPixelsThroughWriteAndRead)
{
    Bitmap b = Bitmap::Create({3, 1});
    {
        PixelLock lock(b);
        // Bytes are blue, green, red, alpha, with colours already multiplied by alpha: 20 40 FF FF
        // reads back as 0xFFFF4020. In the third pixel red equals alpha, which is full red at half
        // opacity.
        const uint8_t pixels[12] = {0x20, 0x40, 0xFF, 0xFF, 0, 0, 0, 0, 0x40, 0x00, 0x80, 0x80};
        std::memcpy(lock.Row(0), pixels, sizeof pixels);
    }
    const auto path = dir / "round.png";
    ASSERT_EQ(b.WritePng(path), Status::Ok);
    Bitmap back;
    ASSERT_EQ(DecodeImageFile(path, back), Status::Ok);
    EXPECT_EQ(back.PixelAt(0, 0), 0xFFFF4020u);
    EXPECT_EQ(back.PixelAt(1, 0), 0u);
    const uint32_t half = back.PixelAt(2, 0);
    EXPECT_EQ(half >> 24, 0x80u);
    // PNG stores colours not multiplied by alpha, so converting there and back may round by one
    // step.
    EXPECT_NEAR(double(half >> 16 & 0xFF), 0x80, 1);
    EXPECT_NEAR(double(half & 0xFF), 0x40, 1);
}

TEST_F(ImageFiles, BadPicturesAreRefused)
{
    Bitmap b;
    EXPECT_EQ(DecodeImageFile(dir / "missing.png", b), Status::NotFound);
    EXPECT_EQ(DecodeImageFile(Write("text.png", {'h', 'e', 'l', 'l', 'o'}), b), Status::BadData);
    EXPECT_EQ(DecodeImageFile(Write("empty.bmp", {}), b), Status::BadData);
    std::vector<uint8_t> truncated = Bmp24(8, 8, std::vector<uint32_t>(64, 0x123456));
    // Leaves the 54 header bytes and 6 bytes of pixels, two of the 64 announced.
    truncated.resize(60);
    EXPECT_EQ(DecodeImageData(truncated, b), Status::BadData);
    EXPECT_EQ(DecodeImageData(PngHeaderOnly(4, 4), b), Status::BadData);
    EXPECT_EQ(DecodeImageData(PngHeaderOnly(40000, 40000), b), Status::TooLarge);  // never allocated
    // Only success is ruled out here; which error is reported is left open.
    EXPECT_NE(DecodeImageData(PngHeaderOnly(2000000, 2000000), b), Status::Ok);
    Bitmap small = Bitmap::Create({4, 4});
    const auto png = dir / "cut.png";
    ASSERT_EQ(small.WritePng(png), Status::Ok);
    std::filesystem::resize_file(png, std::filesystem::file_size(png) / 2);
    EXPECT_EQ(DecodeImageFile(png, b), Status::BadData);
    std::vector<uint8_t> jpeg = Jpeg(32, 32, 1, 2, 3);
    // Arithmetic coding named by the frame header (found by fuzzing: a
    // damaged stream of it decoded without end).
    std::vector<uint8_t> arithmetic = jpeg;
    // Finds the baseline frame marker FF C0 and turns it into FF C9, the marker for arithmetic
    // coding. Writing k + 1 < size avoids the wrap of size - 1 on an empty vector.
    for (std::size_t k = 0; k + 1 < arithmetic.size(); ++k)
        if (arithmetic[k] == 0xFF && arithmetic[k + 1] == 0xC0) {
            arithmetic[k + 1] = 0xC9;
            break;
        }
    EXPECT_EQ(DecodeImageData(arithmetic, b), Status::BadData);
    jpeg.resize(jpeg.size() / 2);
    EXPECT_EQ(DecodeImageData(jpeg, b), Status::BadData);
    // A TGA header of 60000 x 60000 pixels: no format but BMP, PNG and JPEG
    // reaches a decoder (found by fuzzing: it allocated before its check).
    const std::vector<uint8_t> tga{0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x60, 0xEA, 0x60, 0xEA, 32, 0};
    EXPECT_EQ(DecodeImageData(tga, b), Status::BadData);
    EXPECT_FALSE(b);  // untouched by every failure
}

// An RLE8 BMP of w x h pixels with a two-colour palette (black, red), its
// rows coded as `codes` says.
std::vector<uint8_t> Rle8Bmp(uint32_t w, uint32_t h, const std::vector<uint8_t>& codes)
{
    std::vector<uint8_t> v{'B', 'M'};
    // 62: the two headers and a palette of two 4-byte entries.
    const uint32_t offset = 14 + 40 + 2 * 4;
    PutLE(v, offset + uint32_t(codes.size()), 4);
    PutLE(v, 0, 4);
    PutLE(v, offset, 4);
    PutLE(v, 40, 4);
    PutLE(v, w, 4);
    PutLE(v, h, 4);
    PutLE(v, 1, 2);
    PutLE(v, 8, 2);
    PutLE(v, 1, 4);  // RLE8
    PutLE(v, uint32_t(codes.size()), 4);
    PutLE(v, 2835, 4);
    PutLE(v, 2835, 4);
    PutLE(v, 2, 4);
    PutLE(v, 0, 4);
    PutLE(v, 0, 4);
    // Stored as 00 00 FF 00, that is blue, green, red and a spare byte, so index 1 is red.
    PutLE(v, 0x00FF0000, 4);
    v.insert(v.end(), codes.begin(), codes.end());
    return v;
}

TEST(ImageHeaders, AFewBytesDeclaringAHugePictureAreRefusedBeforeDecoding)
{
    // Each within the bitmap limits; the decoders would allocate and fill
    // about 600 MB for each from a few bytes.
    std::vector<uint8_t> jpeg = Jpeg(16, 16, 9, 9, 9);
    // After the marker come a 2-byte length and one byte of precision, so height is at k + 5 and
    // width at k + 7, highest byte first. 15617 becomes 3D 01. The bound keeps k + 8 inside the
    // data.
    for (std::size_t k = 0; k + 8 < jpeg.size(); ++k)
        if (jpeg[k] == 0xFF && jpeg[k + 1] == 0xC0) {
            jpeg[k + 5] = 15617 >> 8, jpeg[k + 6] = 15617 & 0xFF;  // height
            jpeg[k + 7] = 10247 >> 8, jpeg[k + 8] = 10247 & 0xFF;  // width
            break;
        }
    const std::vector<uint8_t> rle = Rle8Bmp(10029, 14850, {0x00, 0x01});  // end of bitmap at once
    // Ensures that the size limit is not what refuses the JPEG, so BadData has to come from
    // another check.
    ASSERT_TRUE(FitsBitmap(10247, 15617));
    Bitmap b;
    EXPECT_EQ(DecodeImageData(jpeg, b), Status::BadData);
    EXPECT_EQ(DecodeImageData(rle, b), Status::BadData);
    EXPECT_FALSE(b);
    // A run-length picture that codes its rows still decodes.
    ASSERT_EQ(DecodeImageData(Rle8Bmp(4, 2, {4, 1, 0, 0, 4, 0, 0, 1}), b), Status::Ok);
    EXPECT_EQ(b.PixelAt(0, 0) & 0xFFFFFF, 0x000000u);  // rows are stored bottom-up
    EXPECT_EQ(b.PixelAt(3, 1) & 0xFFFFFF, 0xFF0000u);
}

// Kilobytes of a field of /proc/self/status.
int64_t StatusKilobytes(const char* field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    // Matches only at the start of a line, so the field is passed with its colon. atoll skips the
    // blanks and stops before the unit: "VmSize:  1234 kB" gives 1234. A missing field gives -1.
    while (std::getline(status, line))
        if (line.rfind(field, 0) == 0)
            return std::atoll(line.c_str() + std::strlen(field));
    return -1;
}

// A BMP file of 31 bytes: an old-style 12-byte header announcing side x
// side pixels at 24 bits, and five bytes of pixels.
std::vector<uint8_t> ThirtyOneByteBmp(uint16_t side)
{
    std::vector<uint8_t> v{'B', 'M'};
    PutLE(v, 31, 4);
    PutLE(v, 0, 4);
    // Pixels start at 26, after the 14-byte file header and the 12-byte one; the five pixel bytes
    // bring the file to 31.
    PutLE(v, 26, 4);
    PutLE(v, 12, 4);
    PutLE(v, side, 2);
    PutLE(v, side, 2);
    PutLE(v, 1, 2);
    PutLE(v, 24, 2);
    for (int i = 0; i < 5; ++i)
        v.push_back(0x7F);
    return v;
}

TEST(ImageHeaders, AHugePictureIsRefusedBeforeTheDecoderAllocatesIt)
{
    // The BMP decoder maps 2 GB for the first and decodes the second, a
    // 31-byte file, into a 1 GB picture.
    const std::vector<uint8_t> huge = ThirtyOneByteBmp(23000), cut = ThirtyOneByteBmp(16384);
    ASSERT_EQ(huge.size(), 31u);
    // Growth is the peak less the size at the start, so memory mapped and released again during
    // the calls counts too. The child exits with 0 only if all three statuses match and growth
    // stays below 65536 kB.
    const std::vector<uint8_t> png = PngHeaderOnly(40000, 40000);
    // In a child, whose peak of address space starts at its size.
    EXPECT_EXIT(
        {
            Bitmap b;
            const int64_t before = StatusKilobytes("VmSize:");
            const bool refused = DecodeImageData(huge, b) == Status::TooLarge &&
                                 DecodeImageData(cut, b) == Status::BadData &&
                                 DecodeImageData(png, b) == Status::TooLarge;
            const int64_t grown = StatusKilobytes("VmPeak:") - before;
            std::fprintf(stderr, "refused %d, address space grown by %lld kB\n", refused,
                         static_cast<long long>(grown));
            std::_Exit(refused && grown < 64 * 1024 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(ImageHeaders, SizesComeFromEachFormatsHeader)
{
    std::vector<uint8_t> bmp40 = Bmp24(3, 2, std::vector<uint32_t>(6, 0));
    std::vector<uint8_t> topDown = bmp40;
    const int32_t minusTwo = -2;
    // A negative height means that rows are stored top-down; the reader is expected to report its
    // magnitude, 2.
    std::memcpy(topDown.data() + 22, &minusTwo, 4);
    // An 8-bit picture whose header counts more colours than 8 bits hold,
    // and a 24-bit one counting more than the file holds: the decoder would
    // allocate their palettes (0xBBBBBB00 entries: 12 GB).
    std::vector<uint8_t> hugePalette = bmp40, longPalette = bmp40;
    const uint16_t eight = 8;
    const uint32_t colours = 0xBBBBBB00, beyondFile = 64;
    std::memcpy(hugePalette.data() + 28, &eight, 2);
    std::memcpy(hugePalette.data() + 46, &colours, 4);
    // 64 palette entries of 4 bytes would need 256 bytes, but the whole file has 78.
    std::memcpy(longPalette.data() + 46, &beyondFile, 4);
    const std::vector<uint8_t> jpeg = Jpeg(37, 21, 1, 2, 3);
    std::vector<uint8_t> noFrame = jpeg;
    noFrame.resize(20);  // SOI and part of APP0
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        Status status;
        ImageFormat format;
        uint32_t width, height;
    };
    // Reading a header applies no bitmap limit: 23000 x 23000 is Ok here although decoding it
    // gives TooLarge. Unknown content is also Ok, with format Other, while the decoder refuses it
    // as BadData. A refused header must leave format Other and size 0 x 0.
    const Case cases[] = {
        {"BMP", bmp40, Status::Ok, ImageFormat::Bmp, 3, 2},
        {"BMP rows top-down", topDown, Status::Ok, ImageFormat::Bmp, 3, 2},
        {"old-style BMP", ThirtyOneByteBmp(23000), Status::Ok, ImageFormat::Bmp, 23000, 23000},
        {"BMP cut in its header", {bmp40.begin(), bmp40.begin() + 40}, Status::BadData, ImageFormat::Other, 0, 0},
        {"BMP palette over its bits", hugePalette, Status::BadData, ImageFormat::Other, 0, 0},
        {"BMP palette beyond the file", longPalette, Status::BadData, ImageFormat::Other, 0, 0},
        {"PNG", PngHeaderOnly(4000000, 7), Status::Ok, ImageFormat::Png, 4000000, 7},
        {"PNG without IHDR", {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13}, Status::BadData,
         ImageFormat::Other, 0, 0},
        {"PNG of width 0", PngHeaderOnly(0, 7), Status::BadData, ImageFormat::Other, 0, 0},
        {"JPEG", jpeg, Status::Ok, ImageFormat::Jpeg, 37, 21},
        {"JPEG cut before its frame", noFrame, Status::BadData, ImageFormat::Other, 0, 0},
        {"text", {'h', 'e', 'l', 'l', 'o'}, Status::Ok, ImageFormat::Other, 0, 0},
    };
    for (const Case& c : cases) {
        // A new header for each case, so values from the previous one cannot satisfy the checks.
        ImageHeader h;
        EXPECT_EQ(ReadImageHeader(c.bytes, h), c.status) << c.what;
        EXPECT_EQ(h.format, c.format) << c.what;
        EXPECT_EQ(h.width, c.width) << c.what;
        EXPECT_EQ(h.height, c.height) << c.what;
    }
    ImageHeader h;
    ASSERT_EQ(ReadImageHeader(bmp40, h), Status::Ok);
    // Two padded rows of 12 bytes after the 54 header bytes end at 78, exactly the file size.
    EXPECT_EQ(h.pixelsEnd, bmp40.size());
}

TEST(ImageScaling, KeepsAUniformColourAtTheNewSize)
{
    Bitmap b = Bitmap::Create({4, 4});
    {
        PixelLock lock(b);
        for (uint32_t y = 0; y < 4; ++y)
            for (uint32_t x = 0; x < 4; ++x)
                std::memcpy(lock.Row(y) + 4 * x, "\x30\x60\x90\xFF", 4);
    }
    Bitmap scaled;
    ASSERT_EQ(ScaleBitmap(b, 10, 6, scaled), Status::Ok);
    EXPECT_EQ(scaled.PixelSize(), (SizeU{10, 6}));
    // Samples the left edge, the middle and the right edge: a filter that blended in anything from
    // outside the picture would change the edge colours. The bytes 30 60 90 FF read as 0xFF906030.
    for (uint32_t x : {0u, 5u, 9u})
        EXPECT_EQ(scaled.PixelAt(x, 3), 0xFF906030u) << x;
    EXPECT_EQ(ScaleBitmap(b, 0, 6, scaled), Status::InvalidArgument);
}

TEST(ImageResources, AreFoundByName)
{
    RegisterImageResource(L"PNG_Test", {1, 2, 3});
    EXPECT_EQ(FindImageResource(L"PNG_Test").size(), 3u);
    EXPECT_TRUE(FindImageResource(L"PNG_Other").empty());
    // The registration lasts until it is taken back, so the lookup that found three bytes must now
    // find none.
    UnregisterImageResource(L"PNG_Test");
    EXPECT_TRUE(FindImageResource(L"PNG_Test").empty());
}

} // namespace
