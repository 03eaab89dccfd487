// Tile images of the chart library turned into opaque bitmaps: every bit
// count, both row orders, alpha over white, and the headers refused.
#include "charts/PlexaTileBitmap.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// A DIB in memory: header, colour table and rows, and the tile record.
struct Dib {
    std::vector<std::uint8_t> header;
    std::vector<std::uint8_t> rows;
    PlexaTileInfo tile{};
    Dib(int width, int height, int bits, std::vector<std::uint32_t> palette = {})
    {
        PlexaDibHeader h{};
        h.size = 40;
        h.width = width;
        h.height = height;
        h.planes = 1;
        h.bitCount = std::uint16_t(bits);
        h.colorsUsed = std::uint32_t(palette.size());
        header.resize(40 + 4 * palette.size());
        std::memcpy(header.data(), &h, 40);
        for (std::size_t i = 0; i < palette.size(); ++i) {
            header[40 + 4 * i] = palette[i] & 0xFF;
            header[41 + 4 * i] = (palette[i] >> 8) & 0xFF;
            header[42 + 4 * i] = (palette[i] >> 16) & 0xFF;
        }
        rows.assign(std::size_t(PlexaDibStride(bits, width) * (height < 0 ? -height : height)), 0);
        tile.width = width;
        tile.height = height < 0 ? -height : height;
        tile.bitmapInfo = header.data();
        tile.pixels = rows.data();
    }
    PlexaDibHeader& Header() { return *reinterpret_cast<PlexaDibHeader*>(header.data()); }
    std::uint8_t* Row(int stored) { return rows.data() + PlexaDibStride(Header().bitCount, tile.width) * stored; }
};

std::uint32_t Rgb(const gfx::Bitmap& b, int x, int y) { return b.PixelAt(std::uint32_t(x), std::uint32_t(y)); }

} // namespace

TEST(PlexaTileBitmap, EveryBitCountAndRowOrder)
{
    const std::uint32_t a = 0x123456, b = 0xFEDCBA;
    // 1 bit, bottom-up: stored row 0 is the lowest row; the first pixel is the high bit.
    Dib one(3, 2, 1, {a, b});
    one.Row(0)[0] = 0b01000000;
    one.Row(1)[0] = 0b10100000;
    // 4 bits, top-down, odd width: the high nibble comes first.
    Dib four(3, -2, 4, {a, b});
    four.Row(0)[0] = 0x01;
    four.Row(0)[1] = 0x10;
    four.Row(1)[0] = 0x10;
    // 8 bits with a short table: an index past it is black.
    Dib eight(2, -1, 8, {a, b});
    eight.Row(0)[0] = 1;
    eight.Row(0)[1] = 9;
    // 24 bits, blue first.
    Dib bgr(2, -1, 24);
    const std::uint8_t bgrRow[] = {0x56, 0x34, 0x12, 0xBA, 0xDC, 0xFE};
    std::memcpy(bgr.Row(0), bgrRow, 6);
    // 32 bits: straight alpha over white.
    Dib bgra(2, -1, 32);
    const std::uint8_t bgraRow[] = {0x56, 0x34, 0x12, 0xFF, 0x00, 0x00, 0xFF, 0x80};
    std::memcpy(bgra.Row(0), bgraRow, 8);

    struct Case {
        const char* name;
        Dib& dib;
        std::vector<std::vector<std::uint32_t>> expected;  // rows top to bottom, 0xRRGGBB
    };
    const std::uint32_t halfRed = 0xFF7F7F;  // 255 * 0.5 + 255 * 0.5 on red, 255 * 127 / 255 elsewhere
    const Case cases[] = {
        {"1 bit", one, {{b, a, b}, {a, b, a}}},
        {"4 bits", four, {{a, b, b}, {b, a, a}}},
        {"8 bits", eight, {{b, 0x000000}}},
        {"24 bits", bgr, {{a, b}}},
        {"32 bits", bgra, {{a, halfRed}}},
    };
    for (const Case& c : cases) {
        gfx::Bitmap out;
        ASSERT_EQ(PlexaTileToBitmap(c.dib.tile, out), PlexaDibStatus::Ok) << c.name;
        for (std::size_t y = 0; y < c.expected.size(); ++y)
            for (std::size_t x = 0; x < c.expected[y].size(); ++x)
                EXPECT_EQ(Rgb(out, int(x), int(y)), 0xFF000000u | c.expected[y][x]) << c.name << " " << x << "," << y;
    }
}

TEST(PlexaTileBitmap, HeadersThatDoNotFitTheRecordAreRefused)
{
    struct Case {
        const char* name;
        void (*spoil)(Dib&);
        PlexaDibStatus status;
    };
    const Case cases[] = {
        {"no pixels", [](Dib& d) { d.tile.pixels = nullptr; }, PlexaDibStatus::NoImage},
        {"wider than recorded", [](Dib& d) { d.Header().width = 5; }, PlexaDibStatus::SizeMismatch},
        {"shorter than recorded", [](Dib& d) { d.tile.height = 3; }, PlexaDibStatus::SizeMismatch},
        {"16 bits", [](Dib& d) { d.Header().bitCount = 16; }, PlexaDibStatus::BadDepth},
        {"compressed", [](Dib& d) { d.Header().compression = 1; }, PlexaDibStatus::BadHeader},
        {"table too long", [](Dib& d) { d.Header().colorsUsed = 3; }, PlexaDibStatus::BadHeader},
        {"short header", [](Dib& d) { d.Header().size = 12; }, PlexaDibStatus::BadHeader},
        {"zero height", [](Dib& d) { d.Header().height = 0; }, PlexaDibStatus::BadHeader},
    };
    for (const Case& c : cases) {
        Dib dib(4, -2, 1, {0, 0xFFFFFF});
        c.spoil(dib);
        gfx::Bitmap out;
        EXPECT_EQ(PlexaTileToBitmap(dib.tile, out), c.status) << c.name;
        EXPECT_FALSE(out) << c.name;
    }
}
