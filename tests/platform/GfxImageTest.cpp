#include "platform/gfx/ImageDecoder.h"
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
        std::ofstream(dir / name, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        return dir / name;
    }
    TempFolder temp{"image"};
    const std::filesystem::path dir = temp.path();
};

void PutLE(std::vector<uint8_t>& v, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        v.push_back(uint8_t(value >> (8 * i)));
}

// A 24-bit BMP, rows stored bottom-up and padded to 4 bytes.
std::vector<uint8_t> Bmp24(uint32_t w, uint32_t h, const std::vector<uint32_t>& rgbTopDown)
{
    const uint32_t row = (w * 3 + 3) / 4 * 4;
    std::vector<uint8_t> v{'B', 'M'};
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
    for (uint32_t y = h; y-- > 0;) {
        for (uint32_t x = 0; x < w; ++x) {
            const uint32_t c = rgbTopDown[y * w + x];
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
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&c, &buffer, &size);
    c.image_width = w;
    c.image_height = h;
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
    while (c.next_scanline < h) {
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&c, rows, 1);
    }
    jpeg_finish_compress(&c);
    std::vector<uint8_t> out(buffer, buffer + size);
    jpeg_destroy_compress(&c);
    std::free(buffer);
    return out;
}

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
    for (uint8_t b : {8, 6, 0, 0, 0})
        header.push_back(b);
    PutChunk(v, "IHDR", header);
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
    truncated.resize(60);
    EXPECT_EQ(DecodeImageData(truncated, b), Status::BadData);
    EXPECT_EQ(DecodeImageData(PngHeaderOnly(4, 4), b), Status::BadData);
    EXPECT_EQ(DecodeImageData(PngHeaderOnly(40000, 40000), b), Status::TooLarge);  // never allocated
    EXPECT_NE(DecodeImageData(PngHeaderOnly(2000000, 2000000), b), Status::Ok);
    Bitmap small = Bitmap::Create({4, 4});
    const auto png = dir / "cut.png";
    ASSERT_EQ(small.WritePng(png), Status::Ok);
    std::filesystem::resize_file(png, std::filesystem::file_size(png) / 2);
    EXPECT_EQ(DecodeImageFile(png, b), Status::BadData);
    std::vector<uint8_t> jpeg = Jpeg(32, 32, 1, 2, 3);
    jpeg.resize(jpeg.size() / 2);
    EXPECT_EQ(DecodeImageData(jpeg, b), Status::BadData);
    EXPECT_FALSE(b);  // untouched by every failure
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
    for (uint32_t x : {0u, 5u, 9u})
        EXPECT_EQ(scaled.PixelAt(x, 3), 0xFF906030u) << x;
    EXPECT_EQ(ScaleBitmap(b, 0, 6, scaled), Status::InvalidArgument);
}

TEST(ImageResources, AreFoundByName)
{
    RegisterImageResource(L"PNG_Test", {1, 2, 3});
    EXPECT_EQ(FindImageResource(L"PNG_Test").size(), 3u);
    EXPECT_TRUE(FindImageResource(L"PNG_Other").empty());
    UnregisterImageResource(L"PNG_Test");
    EXPECT_TRUE(FindImageResource(L"PNG_Test").empty());
}

} // namespace
