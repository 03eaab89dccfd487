// BMP pictures through the image decoder; a picture that decodes is
// exported as a 24-bit BMP, which must decode to the same opaque pixels.
#include "fuzz/FuzzSupport.h"
#include "core/BmpFile.h"
#include "platform/gfx/ImageDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    gfx::Bitmap bitmap;
    if (gfx::DecodeImageData({data, size}, bitmap) != gfx::Status::Ok) return 0;
    const gfx::SizeU pixels = bitmap.PixelSize();
    FUZZ_CHECK(pixels.width > 0 && pixels.height > 0 && pixels.width <= gfx::kMaxBitmapSide &&
               pixels.height <= gfx::kMaxBitmapSide);
    if (std::uint64_t(pixels.width) * pixels.height > 1u << 20) return 0;  // the export of big ones costs too much

    const std::filesystem::path copy = fuzz::ScratchFolder() / "copy.bmp";
    {
        gfx::PixelLock lock(bitmap);
        const BitmapPixels view{int(lock.Width()), int(lock.Height()), int(lock.Stride()), lock.Data()};
        FUZZ_CHECK(SaveBmpFile(view, 24, copy) == BmpWriteResult::Ok);
    }
    gfx::Bitmap back;
    FUZZ_CHECK(gfx::DecodeImageFile(copy, back) == gfx::Status::Ok);
    FUZZ_CHECK(back.PixelSize().width == pixels.width && back.PixelSize().height == pixels.height);
    for (std::uint32_t y = 0; y < pixels.height; ++y)
        for (std::uint32_t x = 0; x < pixels.width; ++x) {
            const std::uint32_t p = bitmap.PixelAt(x, y);
            if (p >> 24 == 0xFF) FUZZ_CHECK(back.PixelAt(x, y) == p);
        }
    return 0;
}
