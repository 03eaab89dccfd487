// A layer's kept picture: painted over the frame it gives the frame the
// layer drawn straight onto it, at 96 and 144 DPI and under a transform;
// it is drawn again when the key or the target changes.
#include "render/KeptPicture.h"
#include "render/RenderContext.h"

#include "support/AntialiasedPictures.h"

#include <gtest/gtest.h>

namespace {

// Half-transparent lines, a filled shape and text over a ground of two colours.
void Layer(RenderContext& rc, float shift)
{
    const gfx::Brush red = gfx::Brush::Solid(gfx::Color::FromRgb(0xFF0000), 0.5f);
    const gfx::Brush blue = gfx::Brush::Solid(gfx::Color::FromRgb(0x0000FF));
    for (int i = 0; i < 20; ++i)
        rc.Target.DrawLine({10.0f + shift, 10.0f + 7 * i}, {180.0f + shift, 150.0f - 5 * i}, red, 1.5f);
    rc.Target.FillEllipse({{100 + shift, 60}, 30, 20}, blue);
    rc.Target.DrawText(L"1015", rc.TextShell11, {20 + shift, 100, 120 + shift, 130}, blue);
}

void Ground(RenderContext& rc)
{
    rc.Target.Clear(gfx::Color::FromRgb(0x80C0A0));
    rc.Target.FillRectangle({0, 0, 100, 200}, gfx::Brush::Solid(gfx::Color::FromRgb(0x203040)));
}

class KeptPictureTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(rc.Initialize(CORVANE_SOURCE_DIR), gfx::Status::Ok); }

    gfx::Bitmap Frame(float scale, const gfx::Matrix3x2& transform, const std::function<void(RenderContext&)>& layer)
    {
        rc.Target = gfx::Canvas(gfx::Bitmap::Create({uint32_t(200 * scale), uint32_t(200 * scale)}, scale));
        rc.Target.BeginDraw();
        Ground(rc);
        rc.Target.SetTransform(transform);
        layer(rc);
        EXPECT_EQ(rc.Target.GetTransform().dx, transform.dx) << "the transform is given back";
        rc.Target.EndDraw();
        return rc.Target.TargetBitmap().Clone();
    }

    RenderContext rc;
    KeptPicture kept;
};

TEST_F(KeptPictureTest, PaintsWhatTheLayerWouldDrawOnTheFrame)
{
    for (float scale : {1.0f, 1.5f})
        for (const gfx::Matrix3x2& transform : {gfx::Matrix3x2::Identity(), gfx::Matrix3x2::Translation(15, -8)}) {
            const gfx::Bitmap direct = Frame(scale, transform, [](RenderContext& r) { Layer(r, 0); });
            kept.Forget();
            const gfx::Bitmap first = Frame(scale, transform, [&](RenderContext& r) {
                kept.Draw(r, 1, [](RenderContext& t) { Layer(t, 0); });
            });
            EXPECT_TRUE(SameButForAntialiasing(direct, first)) << scale << " " << transform.dx;
            bool drawn = false;
            const gfx::Bitmap again = Frame(scale, transform, [&](RenderContext& r) {
                kept.Draw(r, 1, [&](RenderContext& t) { drawn = true, Layer(t, 0); });
            });
            EXPECT_FALSE(drawn) << "the same key paints the kept picture";
            EXPECT_TRUE(SameButForAntialiasing(direct, again)) << scale << " " << transform.dx;
        }
}

TEST_F(KeptPictureTest, ANewKeyOrTargetDrawsTheLayerAgain)
{
    int draws = 0;
    const auto layer = [&](float shift) {
        return [&, shift](RenderContext& r) { kept.Draw(r, std::uint64_t(shift) + 7, [&, shift](RenderContext& t) { ++draws, Layer(t, shift); }); };
    };
    Frame(1, {}, layer(0));
    const gfx::Bitmap moved = Frame(1, {}, layer(40));
    EXPECT_EQ(draws, 2);
    EXPECT_TRUE(SameButForAntialiasing(Frame(1, {}, [](RenderContext& r) { Layer(r, 40); }), moved));
    Frame(1.5f, {}, layer(40));
    EXPECT_EQ(draws, 3) << "a target of another scale";
    Frame(1.5f, gfx::Matrix3x2::Translation(3, 0), layer(40));
    EXPECT_EQ(draws, 4) << "another transform";
    Frame(1.5f, gfx::Matrix3x2::Translation(3, 0), layer(40));
    EXPECT_EQ(draws, 4);
}

}  // namespace

namespace {

// Squares and crossing lines on whole pixels about a point of the map at
// (x, y): moved by whole pixels they are the same pixels, moved.
void MovingLayer(RenderContext& rc, float x, float y)
{
    const gfx::Brush teal = gfx::Brush::Solid(gfx::Color::FromRgb(0x008080));
    const gfx::Brush half = gfx::Brush::Solid(gfx::Color::FromRgb(0xC00000), 0.5f);
    for (int i = -6; i <= 6; ++i)
        for (int j = -6; j <= 6; ++j)
            rc.Target.FillRectangle({x + 31.0f * i, y + 29.0f * j, x + 31.0f * i + 11, y + 29.0f * j + 7},
                                    (i + j) % 2 ? teal : half);
    rc.Target.SetAntialiasMode(gfx::AntialiasMode::Aliased);
    rc.Target.DrawLine({x - 150, y - 120}, {x + 170, y + 90}, teal);
    rc.Target.SetAntialiasMode(gfx::AntialiasMode::PerPrimitive);
}

}  // namespace

// A picture moved again and again, past its own width and height in sum,
// by whole pixels: painted over the frame it is the layer drawn whole there,
// pixel for pixel, and the layer was drawn only in the uncovered strips;
// under a clip it paints as the layer drawn whole under that clip.
TEST_F(KeptPictureTest, APictureMovedManyTimesIsTheLayerDrawnWholeThere)
{
    for (float scale : {1.0f, 1.5f}) {
        SCOPED_TRACE(scale);
        kept.Forget();
        double x = 100, y = 100;
        const auto frame = [&](bool movable, float& drawnArea) {
            drawnArea = 0;
            return Frame(scale, {}, [&](RenderContext& r) {
                kept.DrawMoving(r, 5, x, y, movable, [&](RenderContext& t) {
                    const gfx::RectF clip = t.Target.ClipBounds();
                    drawnArea += clip.Width() * clip.Height();
                    MovingLayer(t, float(x), float(y));
                });
            });
        };
        float area = 0;
        frame(true, area);
        const struct {
            double dx, dy;
        } moves[] = {{60, 0}, {72, 0}, {81, -21}, {-30, 90}, {0, 99}, {-189, -150}, {12, 15}};
        for (const auto& m : moves) {
            SCOPED_TRACE(testing::Message() << m.dx << ", " << m.dy);
            x += m.dx / scale;
            y += m.dy / scale;
            const gfx::Bitmap moved = frame(true, area);
            EXPECT_LT(area, 200.0f * 200.0f) << "only the strips drawn";
            const float size = 200.0f;
            EXPECT_NEAR(area, (std::fabs(m.dx) * size + std::fabs(m.dy) * size - std::fabs(m.dx * m.dy) / scale) / scale,
                        1.0f);
            const gfx::Bitmap direct = Frame(scale, {}, [&](RenderContext& r) { MovingLayer(r, float(x), float(y)); });
            EXPECT_TRUE(SameButForAntialiasing(direct, moved));
            kept.Forget();
            const gfx::Bitmap whole = frame(true, area);
            const gfx::SizeU pixels = whole.PixelSize();
            std::size_t differing = 0;
            for (uint32_t v = 0; v < pixels.height; ++v)
                for (uint32_t u = 0; u < pixels.width; ++u)
                    differing += whole.PixelAt(u, v) != moved.PixelAt(u, v);
            EXPECT_EQ(differing, 0u);
            // Moved on from the whole picture next time.
        }
        // Moved again, then painted under a clip.
        x += 42 / scale;
        frame(true, area);
        x += 42 / scale;
        const gfx::RectF clip{30, 20, 150, 170};
        const auto clipped = [&](const std::function<void(RenderContext&)>& layer) {
            return Frame(scale, {}, [&](RenderContext& r) {
                r.Target.PushAxisAlignedClip(clip, gfx::AntialiasMode::Aliased);
                layer(r);
                r.Target.PopAxisAlignedClip();
            });
        };
        const gfx::Bitmap underClip = clipped([&](RenderContext& r) {
            kept.DrawMoving(r, 5, x, y, true, [&](RenderContext& t) { MovingLayer(t, float(x), float(y)); });
        });
        const gfx::Bitmap direct = clipped([&](RenderContext& r) { MovingLayer(r, float(x), float(y)); });
        EXPECT_TRUE(SameButForAntialiasing(direct, underClip));
    }
}
