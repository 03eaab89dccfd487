/*
 * Writes small generated pictures with SaveBmpFile and checks the result in two ways: by the exact
 * file size, and by letting Python's PIL decode the file and print chosen pixels. MakePixels gives
 * each pixel a colour derived from its position, so a swapped channel or a flipped row shows up in
 * the printed values. The last test passes unusable bitmaps and an unreachable path, and checks
 * that a file already there survives.
 */
#include "core/BmpFile.h"
#include "support/ShellCommand.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <vector>

namespace {

// A 33 x 10 picture whose every pixel tells its place: B = x, G = y, R = x + y.
std::vector<std::uint8_t> MakePixels(int width, int height, int stride)
{
    // The filler 0xEE stays in the bytes between the end of the pixels and the end of the row,
    // where the stride is wider than width * 4.
    std::vector<std::uint8_t> data(static_cast<std::size_t>(stride) * height, 0xEE);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            std::uint8_t* p = &data[static_cast<std::size_t>(y) * stride + x * 4];
            p[0] = static_cast<std::uint8_t>(x);
            // Green steps by 10 per row, so row 9 holds 90 and still fits in a byte.
            p[1] = static_cast<std::uint8_t>(y * 10);
            p[2] = static_cast<std::uint8_t>(x + y);
            p[3] = 255;
        }
    return data;
}

// Passes the script through an environment variable, so its own quotes and line breaks need no
// shell escaping. The argument stands between single quotes and must not contain one.
std::string RunPython(const std::string& script, const std::string& arg)
{
    ::setenv("CORVANE_SCRIPT", script.c_str(), 1);
    const std::string command = "/usr/bin/python3 -c \"$CORVANE_SCRIPT\" '" + arg + "'";
    return CommandOutput(command);
}

} // namespace

TEST(BmpFile, SizesFollowTheRowRounding)
{
    TempHome home;
    // The stride is 144 bytes while the pixels take 132, so a writer that copied whole source rows
    // would give a different file size.
    const int width = 33, height = 10, stride = width * 4 + 12;
    const auto data = MakePixels(width, height, stride);
    const BitmapPixels pixels{width, height, stride, data.data()};
    struct Case { int bits; std::uint32_t row; std::uintmax_t fileSize; };
    const Case cases[] = {{32, 132, 14 + 40 + 1320}, {24, 100, 14 + 40 + 1000}};  // 99 bytes round up to 100
    for (const auto& c : cases) {
        const auto file = home.path() / ("p" + std::to_string(c.bits) + ".bmp");
        ASSERT_EQ(SaveBmpFile(pixels, c.bits, file), BmpWriteResult::Ok);
        EXPECT_EQ(BmpRowSize(width, c.bits), c.row);
        EXPECT_EQ(std::filesystem::file_size(file), c.fileSize);
    }
}

TEST(BmpFile, PilReadsWhatWeWrite)
{
    TempHome home;
    const int width = 33, height = 10;
    const auto data = MakePixels(width, height, width * 4);
    const BitmapPixels pixels{width, height, width * 4, data.data()};
    const std::string script = R"(
import sys
from PIL import Image
im = Image.open(sys.argv[1]); im.load()
print(im.format, im.size[0], im.size[1], im.mode)
for x, y in [(0, 0), (32, 0), (0, 9), (32, 9), (17, 4)]:
    print(x, y, *im.getpixel((x, y))[:3])
)";
    for (int bits : {24, 32}) {
        const auto file = home.path() / "picture.bmp";
        ASSERT_EQ(SaveBmpFile(pixels, bits, file), BmpWriteResult::Ok);
        std::string expected = "BMP 33 10 RGB\n";
        // Four corners and one inner point are read; (17, 4) must print red 21, green 40, blue 17.
        for (auto [x, y] : {std::pair{0, 0}, {32, 0}, {0, 9}, {32, 9}, {17, 4}})
            expected += std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(x + y) + " "
                        + std::to_string(y * 10) + " " + std::to_string(x) + "\n";  // R G B
        EXPECT_EQ(RunPython(script, file.string()), expected) << bits << " bits";
    }
}

TEST(BmpFile, RefusesBadInputAndKeepsTheOldFile)
{
    TempHome home;
    const auto data = MakePixels(4, 4, 16);
    const auto file = home.path() / "old.bmp";
    std::ofstream(file) << "old";
    // Refused in turn: a depth of 16 bits, a stride of 8 where four pixels need 16 bytes, a zero
    // width and a null pixel pointer.
    EXPECT_EQ(SaveBmpFile({4, 4, 16, data.data()}, 16, file), BmpWriteResult::BadBitmap);
    EXPECT_EQ(SaveBmpFile({4, 4, 8, data.data()}, 32, file), BmpWriteResult::BadBitmap);
    EXPECT_EQ(SaveBmpFile({0, 4, 16, data.data()}, 32, file), BmpWriteResult::BadBitmap);
    EXPECT_EQ(SaveBmpFile({4, 4, 16, nullptr}, 32, file), BmpWriteResult::BadBitmap);
    EXPECT_EQ(SaveBmpFile({4, 4, 16, data.data()}, 32, home.path() / "no" / "x.bmp"), BmpWriteResult::CannotWrite);
    EXPECT_EQ(std::filesystem::file_size(file), 3u);
}
