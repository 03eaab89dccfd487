/*
 * Turns picture files and named image resources into bitmaps, scaled or recoloured on request.
 * Each loader decodes into a local bitmap, takes it through the steps it needs and moves it to the
 * caller's output only after the last step that can fail. The pixel edits work in place under a
 * lock. Two loaders take their colour from the theme slots, so those must hold their colours
 * before the call; the tinting one gets it from its caller.
 */
#include "render/BitmapRecolour.h"
#include "render/RenderContext.h"

#include "platform/gfx/ImageDecoder.h"
#include "platform/gfx/ImageResources.h"

namespace {

// A zero width or height follows the other through the aspect ratio, in
// single precision and truncated; both zero keep the natural size.
gfx::Status ScaleKeepingAspect(gfx::Bitmap& bitmap, uint32_t width, uint32_t height)
{
    // When both sizes are given they are used as they are, even if that stretches the picture. A
    // natural size of 200 x 100 with width 50 and height 0 gives height 50 / 200 * 100 = 25.
    if (width == 0 && height == 0)
        return gfx::Status::Ok;
    const gfx::SizeU natural = bitmap.PixelSize();
    // Both natural sizes are divisors below, so a picture with an empty side is refused first.
    if (natural.width == 0 || natural.height == 0)
        return gfx::Status::InvalidArgument;
    if (width == 0)
        width = uint32_t(float(height) / float(natural.height) * float(natural.width));
    else if (height == 0)
        height = uint32_t(float(width) / float(natural.width) * float(natural.height));
    gfx::Bitmap scaled;
    const gfx::Status s = gfx::ScaleBitmap(bitmap, width, height, scaled);
    if (gfx::Succeeded(s))
        bitmap = std::move(scaled);
    return s;
}

gfx::Status DecodeResource(const std::wstring& name, gfx::Bitmap& out)
{
    const std::span<const uint8_t> bytes = gfx::FindImageResource(name);
    // An empty span is reported as NotFound and never reaches the decoder.
    if (bytes.empty())
        return gfx::Status::NotFound;
    return gfx::DecodeImageData(bytes, out);
}

// Runs the edit on the locked pixels and skips it when either side is 0. The lock ends with this
// function, so callers move the bitmap only after its release.
template <typename Edit>
void EditPixels(gfx::Bitmap& bitmap, Edit edit)
{
    gfx::PixelLock lock(bitmap);
    if (lock.Width() && lock.Height())
        edit(lock.Data(), lock.Width(), lock.Height(), lock.Stride());
}

} // namespace

gfx::Status RenderContext::LoadBitmapFromFile(const std::filesystem::path& path, uint32_t width, uint32_t height,
                                              gfx::Bitmap& out) const
{
    gfx::Bitmap bitmap;
    gfx::Status s = gfx::DecodeImageFile(path, bitmap);
    if (gfx::Succeeded(s))
        s = ScaleKeepingAspect(bitmap, width, height);
    if (gfx::Succeeded(s))
        out = std::move(bitmap);
    return s;
}

gfx::Status RenderContext::LoadBitmapFromFileUnscaled(const std::filesystem::path& path, gfx::Bitmap& out) const
{
    gfx::Bitmap bitmap;
    const gfx::Status s = gfx::DecodeImageFile(path, bitmap);
    if (gfx::Succeeded(s))
        out = std::move(bitmap);
    return s;
}

gfx::Status RenderContext::LoadBitmapFromResource(const std::wstring& name, uint32_t width, uint32_t height,
                                                  gfx::Bitmap& out) const
{
    gfx::Bitmap bitmap;
    gfx::Status s = DecodeResource(name, bitmap);
    if (gfx::Succeeded(s))
        s = ScaleKeepingAspect(bitmap, width, height);
    if (gfx::Succeeded(s))
        out = std::move(bitmap);
    return s;
}

gfx::Status RenderContext::LoadTintedBitmapFromFile(const std::filesystem::path& path, gfx::Bitmap& out, uint8_t red,
                                                    uint8_t green, uint8_t blue) const
{
    gfx::Bitmap bitmap;
    const gfx::Status s = gfx::DecodeImageFile(path, bitmap);
    if (!gfx::Succeeded(s))
        return s;
    EditPixels(bitmap, [&](uint8_t* p, uint32_t w, uint32_t h, std::ptrdiff_t stride) {
        TintPixels(p, w, h, stride, red, green, blue);
    });
    out = std::move(bitmap);
    return s;
}

gfx::Status RenderContext::LoadRecoloredBitmapFromFile(const std::filesystem::path& path, uint32_t width,
                                                       uint32_t height, gfx::Bitmap& out) const
{
    gfx::Bitmap bitmap;
    gfx::Status s = gfx::DecodeImageFile(path, bitmap);
    // Scaling comes before the recolouring, so the pixels edited are the final ones.
    if (gfx::Succeeded(s))
        s = ScaleKeepingAspect(bitmap, width, height);
    if (!gfx::Succeeded(s))
        return s;
    const uint32_t accent = AccentColour();
    EditPixels(bitmap, [&](uint8_t* p, uint32_t w, uint32_t h, std::ptrdiff_t stride) {
        NegativeOnAccent(p, w, h, stride, accent);
    });
    out = std::move(bitmap);
    return s;
}

gfx::Status RenderContext::LoadRecoloredBitmapFromResource(const std::wstring& name, uint32_t width, uint32_t height,
                                                           gfx::Bitmap& out) const
{
    // The scaled copy is the one recoloured and handed out. A width or height of 0 goes to
    // ScaleBitmap as it is, without the aspect-ratio step of the other loaders.
    gfx::Bitmap bitmap, scaled;
    gfx::Status s = DecodeResource(name, bitmap);
    if (gfx::Succeeded(s))
        s = gfx::ScaleBitmap(bitmap, width, height, scaled);  // exactly width x height
    if (!gfx::Succeeded(s))
        return s;
    const uint32_t accent = AccentColour();
    EditPixels(scaled, [&](uint8_t* p, uint32_t w, uint32_t h, std::ptrdiff_t stride) {
        FillWithAccent(p, w, h, stride, accent);
    });
    out = std::move(scaled);
    return s;
}
