/*
 * Compares a drawn picture with a stored PNG pixel by pixel and fails when the share of differing
 * pixels is above the caller's limit; with CORVANE_UPDATE_GOLDENS set to 1 it stores the picture
 * as the new golden instead.
 */
#include "WidgetFixture.h"

#include "platform/gfx/ImageDecoder.h"

#include <cstdlib>
#include <cstring>

namespace widgets_test {

void ExpectMatchesGolden(const gfx::Bitmap& picture, const std::string& name, int channelTolerance,
                         double maxShare)
{
    const std::filesystem::path golden = kSource / "tests" / "render" / "golden" / (name + ".png");
    const char* update = std::getenv("CORVANE_UPDATE_GOLDENS");
    if (update && std::strcmp(update, "1") == 0) {
        std::filesystem::create_directories(golden.parent_path());
        ASSERT_EQ(picture.WritePng(golden), gfx::Status::Ok);
        return;
    }
    gfx::Bitmap expected;
    ASSERT_EQ(gfx::DecodeImageFile(golden, expected), gfx::Status::Ok) << golden;
    const gfx::SizeU a = picture.PixelSize(), b = expected.PixelSize();
    ASSERT_EQ(a, b) << name;
    uint64_t differing = 0;
    for (uint32_t y = 0; y < a.height; ++y) {
        for (uint32_t x = 0; x < a.width; ++x) {
            const uint32_t p = picture.PixelAt(x, y), q = expected.PixelAt(x, y);
            for (int shift = 0; shift < 32; shift += 8) {
                const int d = std::abs(int((p >> shift) & 0xFF) - int((q >> shift) & 0xFF));
                // One channel beyond the tolerance is enough; leaving the loop keeps a pixel from
                // being counted up to four times.
                if (d > channelTolerance) {
                    ++differing;
                    break;
                }
            }
        }
    }
    // For 260 x 220 pixels, 57 differing ones are a share of about 0.001.
    const double share = double(differing) / double(uint64_t(a.width) * a.height);
    EXPECT_LE(share, maxShare) << name << ": " << differing << " pixels differ";
}

} // namespace widgets_test
