/*
 * PNG images, mostly made by the generator script, are packed into an archive, decoded by entry
 * name and compared as DIBs with the pixels PIL reads from the same image. DecodeBytes does the
 * packing and decoding and hands the buffers to a Decoded, which frees them; DibToRgb turns any of
 * the bit counts back into plain RGB so that one comparison serves every image type. The other
 * tests check the DIB's layout, the padding of rows, the refusal of damaged images and the reuse
 * of the last decoded one.
 */
#include "chartlib/GenericStream.h"
#include "chartlib/PngDecoder.h"
#include "ChartFixtures.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>
#include <zlib.h>

namespace {

// The DIB's pixels as 8-bit RGB rows, top first.
std::vector<std::uint8_t> DibToRgb(const BitmapInfo* info, const unsigned char* pixels)
{
    const BitmapInfoHeader& h = info->header;
    // The decoder writes top-down DIBs, whose height is negative; negating it gives the row count.
    const int w = h.biWidth, rows = -h.biHeight, b = h.biBitCount;
    // The colour table follows the 40-byte header directly.
    const auto* table = reinterpret_cast<const RgbQuad*>(reinterpret_cast<const unsigned char*>(info) + 40);
    const std::int64_t stride = DibRowStride(b, w);
    std::vector<std::uint8_t> out;
    for (int y = 0; y < rows; ++y) {
        const unsigned char* row = pixels + y * stride;
        for (int x = 0; x < w; ++x) {
            if (b <= 8) {
                const int bit = x * b;
                // The leftmost pixel sits in the highest bits. With 4 bits, pixel 0 is shifted
                // right by 8 - 4 - 0 = 4 and pixel 1 by 8 - 4 - 4 = 0, then the mask 15 keeps one
                // index.
                const int index = (row[bit / 8] >> (8 - b - bit % 8)) & ((1 << b) - 1);
                out.insert(out.end(), {table[index].red, table[index].green, table[index].blue});
            } else {
                const unsigned char* p = row + x * (b / 8);
                // DIB pixels are stored blue, green, red. With 32 bits the fourth byte is alpha,
                // which is left out of the comparison.
                out.insert(out.end(), {p[2], p[1], p[0]});
            }
        }
    }
    return out;
}

// Owns the two buffers taken from a decoder and releases them with free, which accepts null after
// a failed decode. It must not be copied, or both copies would free the same memory; hence it is
// passed by reference.
struct Decoded {
    int result = 0;
    BitmapInfo* header = nullptr;
    unsigned char* pixels = nullptr;
    ~Decoded()
    {
        std::free(header);
        std::free(pixels);
    }
};

// Returns void and fills out, because ASSERT_NE can be used just in functions without a result.
void DecodeBytes(const TempFolder& folder, const std::string& png, Decoded& out)
{
    const auto archive = WriteArchive(folder / "a.zip", {{"tile.png", png}});
    int error = 0;
    zip_t* z = zip_open(archive.c_str(), ZIP_RDONLY, &error);
    ASSERT_NE(z, nullptr);
    PngDecoder decoder(false);
    out.result = decoder.DecodeEntry(z, "tile.png");
    // Taken before the decoder goes out of scope, so the caller owns the buffers and can read them
    // afterwards.
    out.header = decoder.TakeHeader();
    out.pixels = decoder.TakePixels();
    zip_close(z);
}

} // namespace

TEST(PngDecoder, MatchesPilForEveryTypeDepthAndInterlace)
{
    struct Case {
        int type, depth, bits;
    };
    // bits: the DIB's bit count with alpha stripped and 16 bits cut to 8.
    const Case cases[] = {{0, 1, 1}, {0, 2, 8}, {0, 4, 4}, {0, 8, 8}, {0, 16, 8}, {2, 8, 24}, {2, 16, 24},
                          {3, 1, 1}, {3, 2, 24}, {3, 4, 4}, {3, 8, 8}, {4, 8, 8}, {4, 16, 8}, {6, 8, 24},
                          {6, 16, 24}};
    TempFolder folder("png");
    for (const Case& c : cases)
        for (const std::string options : {"", "--interlace", "--trns"}) {
            SCOPED_TRACE(std::to_string(c.type) + "/" + std::to_string(c.depth) + " " + options);
            // Neither size is a round one: at 1 bit a row of 37 pixels needs 5 bytes and is padded
            // to 8, so unused bits and padding bytes are both exercised.
            const std::string png = GeneratedPng(folder, c.type, c.depth, 37, 11, options);
            ASSERT_FALSE(png.empty());
            // PIL reads the file that GeneratedPng left in the folder, which gives an independent
            // result for the same bytes.
            ASSERT_TRUE(RunGenerator("rgb '" + (folder / "gen.png").string() + "' '" + (folder / "pil.rgb").string() + "'"));
            const std::string pil = folder.Read("pil.rgb");
            Decoded d;
            DecodeBytes(folder, png, d);
            ASSERT_EQ(d.result, 1);
            // Expanded images turn their tRNS into alpha, which a DIB keeps.
            const bool expanded = (c.type == 3 && c.depth == 2) || (c.type == 2 && c.depth == 16);
            // Applies to 2-bit palette and 16-bit RGB images: with --trns they come out with 32
            // bits, the other types keep the count from the table.
            const int bits = options == "--trns" && expanded ? 32 : c.bits;
            EXPECT_EQ(d.header->header.biBitCount, bits);
            EXPECT_EQ(d.header->header.biHeight, -11);
            const auto ours = DibToRgb(d.header, d.pixels);
            EXPECT_EQ(std::string(ours.begin(), ours.end()), pil);
        }
}

TEST(PngDecoder, PaletteTileLayout)
{
    TempFolder folder("png");
    Decoded d;
    DecodeBytes(folder, GeneratedPng(folder, 3, 8, 250, 100), d);
    ASSERT_EQ(d.result, 1);
    // 40 bytes of header and 256 entries of 4 bytes make 1064.
    EXPECT_EQ(DibHeaderSize(d.header->header.biBitCount), 1064u);
    EXPECT_EQ(d.header->header.biClrUsed, 256u);
    EXPECT_EQ(d.header->header.biHeight, -100);
    // A row of 250 bytes is padded to the next multiple of 4.
    EXPECT_EQ(DibRowStride(8, 250), 252);
    // Palette entries stored blue, green, red, 0.
    const auto* table = reinterpret_cast<const RgbQuad*>(reinterpret_cast<const unsigned char*>(d.header) + 40);
    EXPECT_EQ(table[1].red, 67);
    EXPECT_EQ(table[1].green, 171);
    EXPECT_EQ(table[1].blue, 226);
    EXPECT_EQ(table[1].reserved, 0);

    Decoded grey;
    DecodeBytes(folder, GeneratedPng(folder, 0, 4, 8, 2), grey);
    ASSERT_EQ(grey.result, 1);
    const auto* ramp = reinterpret_cast<const RgbQuad*>(reinterpret_cast<const unsigned char*>(grey.header) + 40);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(ramp[i].red, i * 17) << i;
}

TEST(PngDecoder, StrideTable)
{
    struct Case {
        int bits, width;
        std::int64_t stride;
    };
    // Rows are rounded up to 4 bytes: 33 bits take 5 bytes and become 8, three 24-bit pixels take
    // 9 and become 12. 2 bits is no DIB depth and gives 0. The last case is already a multiple of
    // 4.
    const Case cases[] = {{1, 1, 4}, {1, 33, 8}, {4, 7, 4}, {4, 9, 8}, {8, 250, 252}, {16, 3, 8},
                          {24, 3, 12}, {32, 3, 12}, {2, 10, 0}, {24, 100000, 300000}};
    for (const Case& c : cases)
        EXPECT_EQ(DibRowStride(c.bits, c.width), c.stride) << c.bits << " " << c.width;
}

TEST(PngDecoder, RefusesBrokenInput)
{
    TempFolder folder("png");
    const std::string good = GeneratedPng(folder, 2, 8, 64, 64);
    ASSERT_GT(good.size(), 100u);
    Decoded notPng, truncated, huge;
    DecodeBytes(folder, "GIF89a not a png at all", notPng);
    EXPECT_EQ(notPng.result, 0);
    // A cut image must fail, not decode stale bytes.
    DecodeBytes(folder, good.substr(0, good.size() - 40), truncated);
    EXPECT_EQ(truncated.result, 0);
    // A failed decode leaves no half-filled image to take.
    EXPECT_EQ(truncated.header, nullptr);
    // An IHDR claiming 100000 x 100000 RGB is refused before any allocation.
    std::string big = good;
    // 100000 as a big-endian 32-bit number, the byte order of PNG.
    const unsigned char side[4] = {0x00, 0x01, 0x86, 0xA0};
    // The signature takes 8 bytes, the chunk's length and type 4 each, so the width starts at 16
    // and the height at 20.
    big.replace(16, 4, reinterpret_cast<const char*>(side), 4);
    big.replace(20, 4, reinterpret_cast<const char*>(side), 4);
    // The checksum covers the chunk's type and its 13 data bytes, 17 in all from offset 12, and is
    // stored behind them at 29. It has to be right, or the image would be refused for its checksum
    // and the size would not be tested.
    const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(big.data() + 12), 17);
    for (int i = 0; i < 4; ++i)
        big[29 + i] = static_cast<char>((crc >> (24 - 8 * i)) & 0xFF);
    DecodeBytes(folder, big, huge);
    EXPECT_EQ(huge.result, 0);
}

TEST(PngDecoder, DecodeEntryKeepsTheLastImage)
{
    TempFolder folder("png");
    const auto archive = WriteArchive(folder / "a.zip", {{"t.png", GeneratedPng(folder, 2, 8, 5, 5)}});
    int error = 0;
    zip_t* z = zip_open(archive.c_str(), ZIP_RDONLY, &error);
    PngDecoder decoder;
    ASSERT_EQ(decoder.DecodeEntry(z, "t.png"), 1);
    const BitmapInfo* first = decoder.Header();
    ASSERT_EQ(decoder.DecodeEntry(z, "t.png"), 1);
    // The same address shows that the held image was returned for the same archive and name.
    EXPECT_EQ(decoder.Header(), first); // not decoded again
    // A held image does not stand in for an entry that is not there.
    EXPECT_EQ(decoder.DecodeEntry(z, "missing.png"), 0);
    zip_close(z);
}
