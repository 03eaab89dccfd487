/*
 * Checks that ui::ToWxImage turns a small gfx::Bitmap, filled through a PixelLock, into a wxImage
 * with separate alpha, and that an empty bitmap gives an image that is not Ok.
 */
#include "platform/ui/BitmapWindow.h"

#include <gtest/gtest.h>

#include <cstring>

// The window shows straight-alpha colours: each premultiplied pixel divided
// back by its alpha, transparent pixels black.
TEST(BitmapWindow, ImageHasStraightAlpha)
{
    gfx::Bitmap b = gfx::Bitmap::Create({3, 1}, 1.5f);
    {
        gfx::PixelLock lock(b);
        // Bytes run blue, green, red, alpha: red 0x80 at alpha 0x80 becomes 128 * 255 / 128 = 255.
        const uint8_t pixels[12] = {0x00, 0x00, 0x80, 0x80, 0x20, 0x40, 0x60, 0xFF, 0, 0, 0, 0};
        std::memcpy(lock.Row(0), pixels, sizeof pixels);
    }
    const wxImage image = ui::ToWxImage(b);
    ASSERT_EQ(image.GetWidth(), 3);
    struct Case {
        int x;
        unsigned char r, g, b, a;
    };
    const Case cases[] = {{0, 255, 0, 0, 0x80}, {1, 0x60, 0x40, 0x20, 0xFF}, {2, 0, 0, 0, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(image.GetRed(c.x, 0), c.r) << c.x;
        EXPECT_EQ(image.GetGreen(c.x, 0), c.g) << c.x;
        EXPECT_EQ(image.GetBlue(c.x, 0), c.b) << c.x;
        EXPECT_EQ(image.GetAlpha(c.x, 0), c.a) << c.x;
    }
    EXPECT_FALSE(ui::ToWxImage(gfx::Bitmap()).IsOk());
}
