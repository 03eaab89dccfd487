/*
 * Draws a polar diagram off screen and checks single pixels against places worked out from the
 * .pol text alone. The fixture sets 96 DPI and a scale of 1 and creates the device; a test then
 * builds a Polar, calls Draw on a white ground and reads pixels back. The ring and curve checks go
 * through a PNG that is written and decoded again, the checks for absent drawing read the target
 * directly.
 */
#include "platform/gfx/ImageDecoder.h"
#include "platform/gfx/Window.h"
#include "render/DpiScale.h"
#include "render/RenderContext.h"
#include "routing/Polar.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

namespace {

const std::filesystem::path kPolar = CORVANE_SOURCE_DIR "/Data/Polars/First 31.7.pol";

// The table as the .pol text gives it: row 0 the wind speeds, column 0 the angles.
std::vector<std::vector<double>> ReadPol(const std::filesystem::path& path)
{
    std::ifstream in(path);
    std::vector<std::vector<double>> rows;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::vector<double> row;
        // Only the first field of the first line becomes 0.0: it is the text corner, on which
        // std::stod would throw.
        std::string field;
        while (fields >> field) row.push_back(rows.empty() && row.empty() ? 0.0 : std::stod(field));
        if (!row.empty()) rows.push_back(row);
    }
    return rows;
}

struct Rgb {
    int r, g, b;
};
Rgb Pixel(const gfx::Bitmap& bitmap, float x, float y)
{
    const std::uint32_t p = bitmap.PixelAt(std::uint32_t(std::lround(x)), std::uint32_t(std::lround(y)));
    return {int(p >> 16 & 0xFF), int(p >> 8 & 0xFF), int(p & 0xFF)};
}
// Whether some pixel within one pixel of (x, y) passes the test.
template <class Test>
bool Near(const gfx::Bitmap& bitmap, float x, float y, Test test)
{
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (test(Pixel(bitmap, x + float(dx), y + float(dy)))) return true;
    return false;
}

class PolarDiagram : public ::testing::Test {
protected:
    void SetUp() override
    {
        gfx::SetDesktopDpi({96, 96});
        DpiScale = {1.0f, 1.0f};
        ASSERT_EQ(rc.Initialize(CORVANE_SOURCE_DIR), gfx::Status::Ok);
        window.SetClientPixelSize({kWidth, kHeight});
        ASSERT_EQ(rc.CreateDeviceResources(window), gfx::Status::Ok);
    }
    // A failed ASSERT in here leaves only this helper, and the calling test goes on with its pixel
    // checks.
    void Draw(const Polar& polar)
    {
        rc.Target.BeginDraw();
        rc.Target.Clear({1, 1, 1, 1});
        polar.Draw(rc, int(kWidth), int(kHeight));
        ASSERT_EQ(rc.Target.EndDraw(), gfx::Status::Ok);
    }
    static constexpr std::uint32_t kWidth = 900, kHeight = 700;
    gfx::OffscreenWindow window;
    RenderContext rc;
    TempFolder folder;
};

TEST_F(PolarDiagram, RingsAndCurveNodesWhereTheTableSaysAsPng)
{
    const auto table = ReadPol(kPolar);
    ASSERT_GT(table.size(), 3u);
    // The extents and the scale from the text.
    double maxX = 0, minY = 1000, maxY = -100, maxSpeed = 0;
    for (std::size_t r = 1; r < table.size(); ++r)
        for (std::size_t c = 1; c < table[r].size(); ++c) {
            // Screen y grows downwards, so 0 degrees points up and has a negative y: 6 kn at 90
            // degrees lies at (6, 0), at 180 degrees at (0, 6).
            const double a = table[r][0] * M_PI / 180, v = table[r][c];
            maxX = std::max(maxX, v * std::sin(a));
            minY = std::min(minY, -v * std::cos(a));
            maxY = std::max(maxY, -v * std::cos(a));
            maxSpeed = std::max(maxSpeed, v);
        }
    // Pixels per knot, with the curves filling 80% of the height. For y from -5 to 5 that is 560 /
    // 10 = 56, and the zero-speed point y0 below falls at 70 + 280 = 350.
    const double s = kHeight * 0.8 / (maxY - minY);
    const double x0 = (kWidth - s * maxX) * 0.5, y0 = (kHeight - (s * maxY - s * minY)) * 0.5 - s * minY;

    Polar polar(kPolar, false);
    ASSERT_TRUE(polar.Usable());
    EXPECT_NEAR(polar.extentMaxSpeed, maxSpeed, 1e-5);
    Draw(polar);
    const auto path = folder / "polar.png";
    ASSERT_EQ(rc.Target.TargetBitmap().WritePng(path), gfx::Status::Ok);
    gfx::Bitmap png;
    ASSERT_EQ(gfx::DecodeImageFile(path, png), gfx::Status::Ok);

    // The limit on red leaves out the white ground; blue at least about as strong as red leaves
    // out the red and orange curves.
    auto grey = [](Rgb p) { return p.r < 245 && std::abs(p.r - p.b) < 80 && p.b > p.r - 5; };
    // The vertical diameter of every ring, from the top to the bottom of ring 1 (dotted: a pixel of some dot).
    for (int i = 1; i <= int(maxSpeed) + 1; ++i) {
        // Seven rows, each widened by one pixel in Near, so a gap between two dots does not count
        // as a missing ring.
        bool any = false;
        for (int k = -3; k <= 3 && !any; ++k)
            any = Near(png, float(x0), float(y0 - i * s + k), grey);
        EXPECT_TRUE(any) << "ring " << i;
    }
    // The curve of the first column (red) and the third (orange) at 90 degrees.
    auto red = [](Rgb p) { return p.r > 180 && p.g < 120 && p.b < 120; };
    auto orange = [](Rgb p) { return p.r > 200 && p.g > 100 && p.g < 210 && p.b < 100; };
    // At 90 degrees the cosine is 0, so a curve node lies level with y0, s times its speed to the
    // right.
    for (std::size_t r = 1; r < table.size(); ++r)
        if (table[r][0] == 90) {
            EXPECT_TRUE(Near(png, float(x0 + s * table[r][1]), float(y0), red)) << table[r][1];
            EXPECT_TRUE(Near(png, float(x0 + s * table[r][3]), float(y0), orange)) << table[r][3];
        }

    // No curves with every flag cleared; the scale stays after an edit.
    Polar edited(kPolar, false);
    // The edited curve would sit 1.2 times as far out at the unchanged scale, which is where the
    // last loop looks for red.
    edited.ScaleAll(1.2);
    EXPECT_EQ(edited.extentMaxSpeed, polar.extentMaxSpeed);
    std::fill(edited.curveFlags.begin(), edited.curveFlags.end(), false);
    Draw(edited);
    for (std::size_t r = 1; r < table.size(); ++r)
        if (table[r][0] == 90) {
            EXPECT_FALSE(Near(rc.Target.TargetBitmap(), float(x0 + s * table[r][1] * 1.2), float(y0), red));
        }
}

TEST_F(PolarDiagram, UnusablePolarDrawsNothing)
{
    const auto path = folder.Write("broken.pol", "TWS/TWA\n");
    Polar polar(path, false);
    Draw(polar);
    // Every seventh pixel each way is sampled; the mask drops the top byte, so only the colour has
    // to be white.
    for (std::uint32_t y = 0; y < kHeight; y += 7)
        for (std::uint32_t x = 0; x < kWidth; x += 7)
            ASSERT_EQ(rc.Target.TargetBitmap().PixelAt(x, y) & 0xFFFFFF, 0xFFFFFFu);
}

} // namespace
