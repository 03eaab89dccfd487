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
