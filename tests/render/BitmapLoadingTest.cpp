/*
 * Checks that pictures load from files and from registered resources at the size asked, and that
 * recolouring gives exact bytes. The fixture writes its own PNG files into a temporary folder, and
 * the tests load them back through the render context, whose theme slot holds the accent colour.
 * The pixel functions run on plain memory with padded rows, while the recolouring loaders are
 * checked on a few pixels of a decoded picture. Colours are premultiplied by alpha.
 */
#include "render/BitmapRecolour.h"
#include "render/RenderContext.h"

#include "platform/gfx/ImageResources.h"
#include "support/FileBytes.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <fstream>
#include <iterator>
#include <unistd.h>
#include <vector>

namespace {

using Pixel = std::array<uint8_t, 4>;  // blue, green, red, alpha

class BitmapLoading : public ::testing::Test {
protected:
    BitmapLoading()
    {
        // The recolouring loaders take no accent parameter; they read this slot, so it must be set
        // before they are called.
        rc.ThemeSlots[std::size_t(ThemeSlotId::ToolbarsButton)].colour = kAccent;
    }

    // A PNG of w x h premultiplied pixels, row by row.
    std::filesystem::path Picture(const char* name, uint32_t w, uint32_t h, const std::vector<Pixel>& pixels = {})
    {
        gfx::Bitmap b = gfx::Bitmap::Create({w, h});
        {
            // The inner block ends the lock before WritePng reads the bitmap.
            gfx::PixelLock lock(b);
            for (uint32_t i = 0; i < w * h; ++i) {
                const Pixel p = pixels.empty() ? Pixel{0x40, 0x80, 0xC0, 0xFF} : pixels[i];
                // Pixel i lies in row i / w at byte 4 x (i % w): with w = 4, i = 6 is row 1, byte
                // 8.
                std::memcpy(lock.Row(i / w) + 4 * (i % w), p.data(), 4);
            }
        }
        EXPECT_EQ(b.WritePng(dir / name), gfx::Status::Ok);
        return dir / name;
    }
    static Pixel At(const gfx::Bitmap& b, uint32_t x, uint32_t y)
    {
        // PixelAt gives blue in the lowest byte, so shifting by 0, 8, 16 and 24 yields the order
        // of Pixel.
        const uint32_t v = b.PixelAt(x, y);
        return {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
    }

    static constexpr uint32_t kAccent = 0x00996633;  // red 0x33, green 0x66, blue 0x99
    RenderContext rc;
    TempFolder temp{"bitmaps"};
    // Members are built in the order they are declared, so temp has to stay above dir.
    const std::filesystem::path dir = temp.path();
};

TEST_F(BitmapLoading, ZeroSizesKeepTheAspectRatioTruncated)
{
    const auto wide = Picture("wide.png", 64, 32);
    const auto tall = Picture("tall.png", 3, 7);
    struct Case {
        const std::filesystem::path& path;
        uint32_t w, h;
        gfx::SizeU expected;
    };
    // With one side zero it follows from the other, cut down to whole pixels; with both given the
    // picture is stretched, as 64 x 32 to 10 x 10.
    const Case cases[] = {
        {wide, 0, 0, {64, 32}},  {wide, 0, 48, {96, 48}}, {wide, 48, 0, {48, 24}},
        {wide, 10, 10, {10, 10}}, {tall, 0, 10, {4, 10}},  // 10 / 7 x 3 = 4.29
        {tall, 10, 0, {10, 23}},                           // 10 / 3 x 7 = 23.3
    };
    for (const Case& c : cases) {
        gfx::Bitmap b;
        ASSERT_EQ(rc.LoadBitmapFromFile(c.path, c.w, c.h, b), gfx::Status::Ok);
        EXPECT_EQ(b.PixelSize(), c.expected) << c.path << " " << c.w << " x " << c.h;
        EXPECT_EQ(b.DeviceScale(), 1.0f);
        EXPECT_EQ(At(b, c.expected.width / 2, c.expected.height / 2), (Pixel{0x40, 0x80, 0xC0, 0xFF}));
    }
    gfx::Bitmap natural;
    ASSERT_EQ(rc.LoadBitmapFromFileUnscaled(tall, natural), gfx::Status::Ok);
    EXPECT_EQ(natural.PixelSize(), (gfx::SizeU{3, 7}));
}

TEST_F(BitmapLoading, FailuresLeaveTheOutputAsItWas)
{
    // The copy shares its native handle with before, so equal handles at the end prove that no
    // failed load replaced out.
    const gfx::Bitmap before = gfx::Bitmap::Create({2, 2});
    gfx::Bitmap out = before;
    std::ofstream(dir / "garbage.png") << "not a picture";
    EXPECT_EQ(rc.LoadBitmapFromFile(dir / "missing.png", 0, 0, out), gfx::Status::NotFound);
    EXPECT_EQ(rc.LoadBitmapFromFileUnscaled(dir / "garbage.png", out), gfx::Status::BadData);
    EXPECT_EQ(rc.LoadTintedBitmapFromFile(dir / "missing.png", out, 1, 2, 3), gfx::Status::NotFound);
    EXPECT_EQ(rc.LoadRecoloredBitmapFromFile(dir / "missing.png", 8, 8, out), gfx::Status::NotFound);
    EXPECT_EQ(rc.LoadBitmapFromResource(L"PNG_Missing", 0, 0, out), gfx::Status::NotFound);
    gfx::RegisterImageResource(L"PNG_Empty", {});
    EXPECT_EQ(rc.LoadRecoloredBitmapFromResource(L"PNG_Empty", 4, 4, out), gfx::Status::NotFound);
    EXPECT_EQ(out.Native(), before.Native());
}

TEST_F(BitmapLoading, ResourcesLoadLikeFiles)
{
    gfx::RegisterImageResource(L"PNG_Splash", ReadBytes(Picture("splash.png", 97, 60)));
    gfx::Bitmap b;
    ASSERT_EQ(rc.LoadBitmapFromResource(L"PNG_Splash", 0, 30, b), gfx::Status::Ok);
    EXPECT_EQ(b.PixelSize(), (gfx::SizeU{48, 30}));  // 30 / 60 x 97 = 48.5
    gfx::UnregisterImageResource(L"PNG_Splash");
}

// The three recolourings, pixel by pixel, on rows with padding after them.
TEST(BitmapRecolour, TintNegativeAndAccentFillByteByByte)
{
    const uint32_t accent = 0x00996633;  // red 0x33, green 0x66, blue 0x99
    // Tint scales by alpha and by darkness: opaque red keeps about 0.7 of the colour, so 255, 128
    // and 64 become 178, 89 and 44, and white becomes black. Negative turns pixels of alpha 128 or
    // more white at their own alpha, and the others into the accent at 255 less their alpha: 127
    // gives 128, and blue 153 x 128 / 255 = 76.8 is cut to 76. Fill keeps the alpha and replaces
    // the colour, leaving a fully transparent pixel alone.
    struct Case {
        const char* what;
        Pixel in, tint, negative, fill;
    };
    // Tint colour red 255, green 128, blue 64.
    const Case cases[] = {
        {"opaque black", {0, 0, 0, 255}, {64, 128, 255, 255}, {255, 255, 255, 255}, {0x99, 0x66, 0x33, 255}},
        {"half black", {0, 0, 0, 128}, {32, 64, 128, 128}, {128, 128, 128, 128}, {76, 51, 25, 128}},
        {"just under half", {0, 0, 0, 127}, {31, 63, 127, 127}, {76, 51, 25, 128}, {76, 50, 25, 127}},
        {"transparent", {9, 9, 9, 0}, {9, 9, 9, 0}, {0x99, 0x66, 0x33, 255}, {9, 9, 9, 0}},
        {"opaque red", {0, 0, 255, 255}, {44, 89, 178, 255}, {255, 255, 255, 255}, {0x99, 0x66, 0x33, 255}},
        {"opaque white", {255, 255, 255, 255}, {0, 0, 0, 255}, {255, 255, 255, 255}, {0x99, 0x66, 0x33, 255}},
    };
    constexpr uint32_t w = 3, stride = 4 * w + 4;  // two rows of three and four spare bytes
    constexpr std::size_t n = std::size(cases);
    static_assert(n == 2 * w);
    auto run = [&](auto edit, Pixel Case::*expected, const char* name) {
        // 0xEE marks the spare bytes, so an edit that runs past a row's pixels shows up below.
        std::vector<uint8_t> rows(2 * stride, 0xEE);
        for (std::size_t i = 0; i < n; ++i)
            std::memcpy(&rows[(i / w) * stride + 4 * (i % w)], cases[i].in.data(), 4);
        edit(rows.data());
        for (std::size_t i = 0; i < n; ++i) {
            Pixel got;
            std::memcpy(got.data(), &rows[(i / w) * stride + 4 * (i % w)], 4);
            EXPECT_EQ(got, cases[i].*expected) << name << ": " << cases[i].what;
        }
        for (uint32_t row = 0; row < 2; ++row)
            for (uint32_t k = 4 * w; k < stride; ++k)
                EXPECT_EQ(rows[row * stride + k], 0xEE) << name << ": padding touched";
    };
    run([](uint8_t* p) { TintPixels(p, w, 2, stride, 255, 128, 64); }, &Case::tint, "tint");
    run([&](uint8_t* p) { NegativeOnAccent(p, w, 2, stride, accent); }, &Case::negative, "negative");
    run([&](uint8_t* p) { FillWithAccent(p, w, 2, stride, accent); }, &Case::fill, "fill");
}

TEST_F(BitmapLoading, RecolouringLoadersEditTheDecodedPixels)
{
    const auto icon = Picture("icon.png", 2, 1, {{0, 0, 0, 255}, {0, 0, 0, 0}});
    gfx::Bitmap tinted, negative, filled;
    // The tint is passed as red, green, blue and read back blue first, so 10, 20, 30 appears as
    // 30, 20, 10.
    ASSERT_EQ(rc.LoadTintedBitmapFromFile(icon, tinted, 10, 20, 30), gfx::Status::Ok);
    EXPECT_EQ(At(tinted, 0, 0), (Pixel{30, 20, 10, 255}));
    EXPECT_EQ(At(tinted, 1, 0), (Pixel{0, 0, 0, 0}));

    ASSERT_EQ(rc.LoadRecoloredBitmapFromFile(icon, 0, 0, negative), gfx::Status::Ok);
    EXPECT_EQ(At(negative, 0, 0), (Pixel{255, 255, 255, 255}));
    EXPECT_EQ(At(negative, 1, 0), (Pixel{0x99, 0x66, 0x33, 255}));

    // The file loader above made black pixels white; the resource loader fills with the accent,
    // and it also refuses a zero side that the file loader accepts.
    gfx::RegisterImageResource(L"PNG_Icon", ReadBytes(Picture("square.png", 4, 4, std::vector<Pixel>(16, {0, 0, 0, 255}))));
    ASSERT_EQ(rc.LoadRecoloredBitmapFromResource(L"PNG_Icon", 8, 6, filled), gfx::Status::Ok);
    EXPECT_EQ(filled.PixelSize(), (gfx::SizeU{8, 6}));  // exactly the size asked
    EXPECT_EQ(At(filled, 4, 3), (Pixel{0x99, 0x66, 0x33, 255}));
    EXPECT_EQ(rc.LoadRecoloredBitmapFromResource(L"PNG_Icon", 0, 6, filled), gfx::Status::InvalidArgument);
    gfx::UnregisterImageResource(L"PNG_Icon");
}

} // namespace
