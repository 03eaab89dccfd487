/*
 * Checks the drawing resources of a dialog control and of a picture view against an offscreen
 * window. Both make their target on the first call that needs it, keep it for later calls, and
 * drop it when the device is lost, so that the next call builds it again. The tests tell a kept
 * object from a rebuilt one by its native pointer, and read single pixels back to see what was
 * drawn.
 */
#include "render/DialogRenderContext.h"
#include "render/ImageView.h"
#include "render/RenderContext.h"

#include "platform/gfx/ImageResources.h"
#include "support/FileBytes.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <unistd.h>

namespace {

const std::filesystem::path kSource = CORVANE_SOURCE_DIR;

TEST(DialogRenderContext, MakesItsResourcesOnceForTheControl)
{
    DialogRenderContext dc;
    ASSERT_EQ(dc.Initialize(kSource), gfx::Status::Ok);
    EXPECT_EQ(dc.DialogText.Family(), "MS Shell Dlg");
    EXPECT_EQ(dc.DialogText.Size(), 11);
    EXPECT_EQ(dc.Fonts.Resolve("MS Shell Dlg").family, "Liberation Sans");
    EXPECT_EQ(dc.StrokeDash.Properties().dashStyle, gfx::DashStyle::Dash);
    EXPECT_EQ(dc.StrokeDot.Properties().lineJoin, gfx::LineJoin::Round);

    gfx::OffscreenWindow control({240, 120});
    EXPECT_EQ(dc.Resize(control), gfx::Status::Ok);  // no target: nothing
    EXPECT_FALSE(dc.Target);
    ASSERT_EQ(dc.CreateDeviceResources(control), gfx::Status::Ok);
    EXPECT_EQ(dc.Target.PixelSize(), (gfx::SizeU{240, 120}));
    EXPECT_EQ(dc.Bitmap.Mode(), gfx::AlphaMode::Ignore);
    EXPECT_EQ(dc.Magenta.GetColor(), gfx::Color::FromRgb(0xFF00FF));
    const auto* surface = dc.Target.TargetBitmap().Native();
    EXPECT_EQ(dc.CreateDeviceResources(control), gfx::Status::Ok);
    EXPECT_EQ(dc.Target.TargetBitmap().Native(), surface);  // nothing made again

    control.SetClientPixelSize({300, 90});
    ASSERT_EQ(dc.Resize(control), gfx::Status::Ok);
    EXPECT_EQ(dc.Target.PixelSize(), (gfx::SizeU{300, 90}));
    EXPECT_EQ(dc.Bitmap.PixelSize(), (gfx::SizeU{300, 90}));

    // A lost device shows as RecreateTarget from EndDraw. The owner then releases the device
    // resources, and CreateDeviceResources makes the target and the brushes anew.
    dc.Target.BeginDraw();
    dc.Target.SimulateDeviceLoss();
    if (dc.Target.EndDraw() == gfx::Status::RecreateTarget)
        dc.ReleaseDeviceResources();
    EXPECT_FALSE(dc.Target);
    EXPECT_FALSE(dc.Black);
    ASSERT_EQ(dc.CreateDeviceResources(control), gfx::Status::Ok);
    EXPECT_TRUE(dc.Black);
    // Release also gives up the text formats, which Initialize made.
    dc.Release();
    EXPECT_FALSE(dc.DialogText);
}

class ImageViewTest : public ::testing::Test {
protected:
    ImageViewTest()
    {
        const std::filesystem::path config[] = {kSource / "Data/Fonts/fonts.conf"};
        // ASSERT_EQ cannot be used in a constructor, because it returns from the function it
        // stands in.
        EXPECT_EQ(gfx::FontCollection::Load(config, fonts), gfx::Status::Ok);
    }

    // A red picture of w x h pixels.
    std::filesystem::path Picture(uint32_t w, uint32_t h)
    {
        gfx::Bitmap b = gfx::Bitmap::Create({w, h});
        gfx::Canvas c(b);
        c.BeginDraw();
        c.Clear({1, 0, 0, 1});
        c.EndDraw();
        EXPECT_EQ(b.WritePng(dir / "picture.png"), gfx::Status::Ok);
        return dir / "picture.png";
    }
    uint32_t Probe(const ImageView& v, float x, float y) const
    {
        // The position is cut to whole pixels. The result has alpha in the top byte and blue in
        // the lowest: opaque red is 0xFFFF0000.
        return v.Target.TargetBitmap().PixelAt(uint32_t(x), uint32_t(y));
    }

    TempFolder temp{"view"};
    const std::filesystem::path dir = temp.path();
    gfx::FontCollection fonts;
    gfx::OffscreenWindow window{{200, 120}};
};

TEST_F(ImageViewTest, DrawsThePictureAtItsNaturalSizeOnTheMenuColour)
{
    ImageView view(window, Picture(40, 20).wstring(), false, 0, 0, fonts);
    ASSERT_EQ(view.Draw(10, 30), gfx::Status::Ok);
    EXPECT_EQ(view.Picture.PixelSize(), (gfx::SizeU{40, 20}));
    EXPECT_EQ(view.Target.PixelSize(), (gfx::SizeU{200, 120}));
    // The picture covers x 10 to 49 and y 30 to 49, so the first two points lie inside it, and the
    // other two fall on the background.
    EXPECT_EQ(Probe(view, 11, 31), 0xFFFF0000u);
    EXPECT_EQ(Probe(view, 49, 49), 0xFFFF0000u);
    EXPECT_EQ(Probe(view, 51, 31), 0xFFF0F0F0u);
    EXPECT_EQ(Probe(view, 5, 5), 0xFFF0F0F0u);

    // The second draw neither makes the target nor loads the picture again.
    const auto* target = view.Target.TargetBitmap().Native();
    const auto* picture = view.Picture.Native();
    ASSERT_EQ(view.Draw(0, 0), gfx::Status::Ok);
    EXPECT_EQ(view.Target.TargetBitmap().Native(), target);
    EXPECT_EQ(view.Picture.Native(), picture);
    EXPECT_EQ(Probe(view, 1, 1), 0xFFFF0000u);
}

TEST_F(ImageViewTest, AMissingPictureIsTriedAgainAndALostTargetRemade)
{
    const std::filesystem::path path = dir / "picture.png";
    // The view is made before its file exists. The failed load keeps the target and leaves the
    // picture empty, so the next Draw tries the file again.
    ImageView view(window, path.wstring(), false, 0, 0, fonts);
    EXPECT_EQ(view.Draw(0, 0), gfx::Status::NotFound);
    EXPECT_TRUE(view.Target);
    EXPECT_FALSE(view.Picture);
    Picture(8, 8);
    ASSERT_EQ(view.Draw(0, 0), gfx::Status::Ok);
    EXPECT_EQ(Probe(view, 4, 4), 0xFFFF0000u);

    view.Target.SimulateDeviceLoss();
    EXPECT_EQ(view.Draw(0, 0), gfx::Status::Ok);  // answered by dropping target and picture
    EXPECT_FALSE(view.Target);
    EXPECT_FALSE(view.Picture);
    // Both are missing now, so this draw makes the target and loads the file once more.
    ASSERT_EQ(view.Draw(0, 0), gfx::Status::Ok);
    EXPECT_EQ(Probe(view, 4, 4), 0xFFFF0000u);
}

TEST_F(ImageViewTest, ResourcePicturesAndTextThatWrapsBelowItsBox)
{
    Picture(96, 60);
    gfx::RegisterImageResource(L"PNG_Splash", ReadBytes(dir / "picture.png"));
    // Width 48 with height 0 keeps the aspect ratio: 48 / 96 x 60 = 30.
    ImageView view(window, L"PNG_Splash", true, 48, 0, fonts);
    const std::wstring text = L"Loading the tide stations, the current atlases and the coastlines";
    ASSERT_EQ(view.DrawWithText(0, 0, text, 20, 40), gfx::Status::Ok);
    EXPECT_EQ(view.Picture.PixelSize(), (gfx::SizeU{48, 30}));
    // Dark ink below the 20-DIP box (the text wrapped), never right of 200 + 20.
    bool below = false, beyond = false;
    for (uint32_t y = 0; y < 120; ++y)
        for (uint32_t x = 0; x < 200; ++x)
            if ((Probe(view, x, y) & 0xFF) < 0x60) {
                // The red picture has a blue byte of 0 and passes the test for ink as well, but it
                // ends at row 29. The text box spans rows 40 to 59, so ink below row 62 must come
                // from a wrapped line.
                below = below || y > 62;
                beyond = beyond || x > 221;
            }
    EXPECT_TRUE(below);
    EXPECT_FALSE(beyond);
    gfx::UnregisterImageResource(L"PNG_Splash");
}

} // namespace
