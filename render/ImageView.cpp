/*
 * Draws one picture, and optionally a text, into a surface sized to a window. Surface and picture
 * are made lazily by the first Draw and dropped together when the target is lost, so the next Draw
 * rebuilds them. Loading is delegated to the main render context.
 */
#include "render/ImageView.h"

#include "platform/gfx/TextFormat.h"
#include "render/RenderContext.h"

// The window is kept by reference and must outlive the view. The default fonts are taken from the
// main context now, so its fonts must be loaded before a view is built without its own.
ImageView::ImageView(const gfx::Window& window, std::wstring source, bool fromResource, uint32_t width,
                     uint32_t height, gfx::FontCollection fonts)
    : window_(window), source_(std::move(source)), fromResource_(fromResource), width_(width), height_(height),
      fonts_(fonts ? std::move(fonts) : MainRenderContext.SystemFonts)
{
}

gfx::Status ImageView::LoadBitmapFromFile(const std::filesystem::path& path, uint32_t width, uint32_t height,
                                          gfx::Bitmap& out) const
{
    return MainRenderContext.LoadBitmapFromFile(path, width, height, out);
}

gfx::Status ImageView::LoadBitmapFromResource(const std::wstring& name, uint32_t width, uint32_t height,
                                              gfx::Bitmap& out) const
{
    return MainRenderContext.LoadBitmapFromResource(name, width, height, out);
}

gfx::Status ImageView::Draw(float x, float y)
{
    // Picture alone decides whether set-up runs. If loading fails, Target is already there and the
    // next call only tries the load again.
    if (!Picture) {
        if (!Target) {
            const gfx::Bitmap surface =
                gfx::Bitmap::Create(window_.ClientPixelSize(), gfx::DesktopDpi().x / 96.0f);
            if (!surface)
                return gfx::Status::TooLarge;
            Target = gfx::Canvas(surface);
        }
        const gfx::Status loaded = fromResource_ ? LoadBitmapFromResource(source_, width_, height_, Picture)
                                                 : LoadBitmapFromFile(source_, width_, height_, Picture);
        if (!gfx::Succeeded(loaded))
            return loaded;
    }
    if (window_.IsOccluded())
        return gfx::Status::Ok;
    Target.BeginDraw();
    Target.Clear(BackgroundColour);
    Target.DrawBitmap(Picture, gfx::PointF{x, y});
    const gfx::Status s = Target.EndDraw();
    // A lost target is reported as Ok; the picture is missing until the next Draw.
    if (s == gfx::Status::RecreateTarget) {
        ReleaseDeviceResources();
        return gfx::Status::Ok;
    }
    return s;
}

gfx::Status ImageView::DrawWithText(float x, float y, std::wstring_view text, float tx, float ty)
{
    const gfx::Status drawn = Draw(x, y);
    // Tests Target and not the status, because Draw can return Ok after having released it.
    if (!Target)
        return drawn;
    gfx::TextFormat format;
    gfx::TextFormat::Create(fonts_, "MS Shell Dlg", gfx::kFontWeightNormal, gfx::FontStyle::Normal,
                            gfx::kFontStretchNormal, 12, "en-us", format);
    // A second pass without Clear, so the text lands over the picture just drawn.
    Target.BeginDraw();
    Target.DrawText(text, format, {tx, ty, tx + 200, ty + 20}, gfx::Brush::Solid({0, 0, 0, 1}));
    return Target.EndDraw();
}

// Both must go together: Draw creates Target only while Picture is empty, so resetting Target
// alone would leave it drawing without a surface.
void ImageView::ReleaseDeviceResources()
{
    Target.Reset();
    Picture.Reset();
}
