// Strokes drawn onto bands of a picture against the same strokes drawn
// whole: polylines across many bands, bevelled joints near the bands'
// edges, lone lines, a translucent pen, at 96 and 144 DPI, under a clip.
#include "platform/gfx/Canvas.h"
#include "platform/gfx/StrokeRecord.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

using namespace gfx;

namespace {

// Builds the same scene at each call: the seed is fixed, and braced initialisers draw their random
// numbers from left to right, so x comes before y.
StrokeRecord Scene()
{
    std::mt19937 random(84);
    std::uniform_real_distribution<float> at(-10, 210), step(-14, 14);
    const Brush pens[] = {Brush::Solid({0.8f, 0.1f, 0.2f, 1}), Brush::Solid({0.1f, 0.3f, 0.9f, 1}),
                          Brush::Solid({0.2f, 0.7f, 0.1f, 0.5f})};
    StrokeRecord record;
    for (int stroke = 0; stroke < 60; ++stroke) {
        std::vector<PointF> points;
        std::vector<std::size_t> starts;
        for (int figure = 0; figure < 4; ++figure) {
            // Each start is the index of a figure's first point, so it is taken before the points
            // are added: 0 for the first figure, 2 for the second.
            starts.push_back(points.size());
            PointF p{at(random), at(random)};
            // The first figure is a lone line of 2 points, the others have 3 to 42. The tripled
            // vertical step, up to 42 either way, carries polylines across many rows.
            const int count = figure == 0 ? 2 : 3 + int(random() % 40);
            for (int i = 0; i < count; ++i) {
                points.push_back(p);
                p = {p.x + step(random), p.y + step(random) * 3};
            }
        }
        const Brush& pen = pens[stroke % 3];
        const float width = stroke % 4 == 0 ? 2.0f : 1.0f;
        // Every fifth stroke goes in without its starts, so the record is not told where its
        // figures begin.
        if (stroke % 5 == 0)
            record.AddLines(points, pen, width, nullptr, AntialiasMode::Aliased);
        else
            record.AddPolylines(points, starts, pen, width, AntialiasMode::Aliased);
    }
    return record;
}

std::vector<uint32_t> Pixels(const Bitmap& b)
{
    // Rows follow one another, so pixel (x, y) lies at y * width + x, and equal indexes in two
    // pictures of one size mean the same pixel.
    std::vector<uint32_t> out;
    for (uint32_t y = 0; y < b.PixelSize().height; ++y)
        for (uint32_t x = 0; x < b.PixelSize().width; ++x)
            out.push_back(b.PixelAt(x, y));
    return out;
}

}  // namespace

TEST(StrokeRecord, BandsGiveThePixelsOfTheStrokesDrawnWhole)
{
    const StrokeRecord record = Scene();
    // Runs the jobs in order on the calling thread, with 0 as each one's second argument.
    const auto inTurn = [](std::size_t n, const std::function<void(std::size_t, std::size_t)>& fn) {
        for (std::size_t i = 0; i < n; ++i)
            fn(i, 0);
    };
    for (const float scale : {1.0f, 1.5f})
        for (const bool clipped : {false, true}) {
            std::vector<uint32_t> pictures[2];
            // Picture 0 is drawn whole and picture 1 in bands, on fresh canvases set up alike.
            for (int banded = 0; banded < 2; ++banded) {
                Canvas canvas(Bitmap::Create({uint32_t(200 * scale), uint32_t(200 * scale)}, scale));
                canvas.BeginDraw();
                canvas.Clear({1, 1, 1, 1});
                if (clipped)
                    canvas.PushAxisAlignedClip({20, 30, 170, 150}, AntialiasMode::Aliased);
                if (banded)
                    record.DrawInBands(canvas, 7, inTurn);
                else
                    record.Draw(canvas, -std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity());
                canvas.EndDraw();
                pictures[banded] = Pixels(canvas.TargetBitmap());
            }
            // Two blank pictures would also be equal, so more than a twentieth of the pixels must
            // differ from the white background: over 2000 of 40000 at scale 1.
            std::size_t inked = 0, differ = 0;
            for (std::size_t i = 0; i < pictures[0].size(); ++i) {
                inked += pictures[0][i] != 0xFFFFFFFFu;
                differ += pictures[0][i] != pictures[1][i];
            }
            EXPECT_GT(inked, pictures[0].size() / 20) << "scale " << scale;
            // No tolerance is given: a half-transparent stroke laid twice on a row that two bands
            // share would already show here.
            EXPECT_EQ(differ, 0u) << "scale " << scale << (clipped ? ", clipped" : "");
        }
}
