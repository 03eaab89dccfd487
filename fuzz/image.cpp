// Pictures through the image decoder (PNG, JPEG and BMP; the other formats
// are refused), then scaled as the toolbars and panels scale them.
#include "fuzz/FuzzSupport.h"
#include "platform/gfx/ImageDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    gfx::Bitmap bitmap;
    const gfx::Status status = gfx::DecodeImageData({data, size}, bitmap);
    if (status != gfx::Status::Ok) {
        FUZZ_CHECK(!bitmap);
        return 0;
    }
    const gfx::SizeU pixels = bitmap.PixelSize();
    FUZZ_CHECK(pixels.width > 0 && pixels.height > 0 &&
               std::uint64_t(pixels.width) * pixels.height <= gfx::kMaxBitmapPixels);
    if (std::uint64_t(pixels.width) * pixels.height > 1u << 22) return 0;
    for (const gfx::SizeU to : {gfx::SizeU{24, 24}, gfx::SizeU{pixels.width / 2 + 1, pixels.height / 3 + 1},
                                gfx::SizeU{1, 1}}) {
        gfx::Bitmap scaled;
        FUZZ_CHECK(gfx::ScaleBitmap(bitmap, to.width, to.height, scaled) == gfx::Status::Ok);
        FUZZ_CHECK(scaled.PixelSize().width == to.width && scaled.PixelSize().height == to.height);
    }
    return 0;
}
