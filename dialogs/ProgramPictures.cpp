/*
 * Draws the start-up pictures in memory, encodes them as PNG and registers the bytes under
 * resource names. RegisterProgramPictures loads the fonts once and runs Register for each picture,
 * which draws the sail, and for the splash also the title, before encoding. It must run before the
 * pictures are looked up by name.
 */
#include "dialogs/ProgramPictures.h"

#include "platform/gfx/Brush.h"
#include "platform/gfx/Canvas.h"
#include "platform/gfx/ImageResources.h"
#include "platform/gfx/TextFormat.h"
#include "platform/gfx/FontCollection.h"

#include <cairo.h>

#include <vector>

namespace {

// Cairo hands over the PNG in pieces, so each call appends to the vector passed as the closure.
cairo_status_t AppendBytes(void* closure, const unsigned char* data, unsigned int length)
{
    auto* bytes = static_cast<std::vector<uint8_t>*>(closure);
    bytes->insert(bytes->end(), data, data + length);
    return CAIRO_STATUS_SUCCESS;
}

// Empty for a null bitmap or a failed encoding; bytes already received are dropped so that a
// cut-off PNG is not returned.
std::vector<uint8_t> EncodePng(const gfx::Bitmap& bitmap)
{
    std::vector<uint8_t> bytes;
    if (bitmap && cairo_surface_write_to_png_stream(bitmap.Native(), AppendBytes, &bytes) != CAIRO_STATUS_SUCCESS)
        bytes.clear();
    return bytes;
}

// A sloop's main and jib over a strip of sea, in a w x h box at (x, y).
void DrawSail(gfx::Canvas& canvas, float x, float y, float w, float h)
{
    const gfx::Brush sea = gfx::Brush::Solid(gfx::Color::FromRgb(0x1E5A8C));
    const gfx::Brush sail = gfx::Brush::Solid(gfx::Color::FromRgb(0xFFFFFF));
    const gfx::Brush hull = gfx::Brush::Solid(gfx::Color::FromRgb(0x202830));
    // Sizes are fractions of the box, so one drawing serves both pictures. In the 96-pixel one the
    // sea starts at about 75 and the hull spans 70 to 79, so the hull, painted last, sits across
    // the waterline.
    canvas.FillRectangle({x, y + h * 0.78f, x + w, y + h}, sea);
    const gfx::PointF main[] = {{x + w * 0.48f, y + h * 0.08f}, {x + w * 0.48f, y + h * 0.70f}, {x + w * 0.16f, y + h * 0.70f}};
    const gfx::PointF jib[] = {{x + w * 0.53f, y + h * 0.16f}, {x + w * 0.82f, y + h * 0.70f}, {x + w * 0.53f, y + h * 0.70f}};
    const gfx::PointF body[] = {{x + w * 0.12f, y + h * 0.73f}, {x + w * 0.88f, y + h * 0.73f}, {x + w * 0.78f, y + h * 0.82f},
                                {x + w * 0.22f, y + h * 0.82f}};
    canvas.FillPolygon(main, sail);
    canvas.FillPolygon(jib, sail);
    canvas.FillPolygon(body, hull);
}

void Register(const wchar_t* name, uint32_t width, uint32_t height, bool withTitle, const gfx::FontCollection& fonts)
{
    gfx::Canvas canvas(gfx::Bitmap::Create({width, height}));
    if (!canvas)
        return;
    canvas.BeginDraw();
    canvas.Clear(gfx::Color::FromRgb(0x5B9BD5));
    if (withTitle) {
        DrawSail(canvas, 270, 20, 200, 230);
        gfx::TextFormat title;
        // Without a usable text format the splash is still registered, only without the name.
        if (gfx::Succeeded(gfx::TextFormat::Create(fonts, "MS Shell Dlg 2", gfx::kFontWeightBold,
                                                   gfx::FontStyle::Normal, gfx::kFontStretchNormal, 48, "en-us", title)))
            canvas.DrawText(L"Corvane", title, {20, 60, 300, 130}, gfx::Brush::Solid(gfx::Color::FromRgb(0xFFFFFF)));
        // The sail's box ends at 20 + 230 = 250, so this strip from 255 down does not cover it.
        canvas.FillRectangle({0, 255, float(width), float(height)}, gfx::Brush::Solid(gfx::Color::FromRgb(0xF0F0F0)));
    } else {
        DrawSail(canvas, 0, 0, float(width), float(height));
    }
    // Drawing is ended before the bitmap is read back for encoding.
    canvas.EndDraw();
    gfx::RegisterImageResource(name, EncodePng(canvas.TargetBitmap()));
}

} // namespace

void RegisterProgramPictures(const std::filesystem::path& programFolder)
{
    const std::filesystem::path config[] = {programFolder / "Data" / "Fonts" / "fonts.conf"};
    gfx::FontCollection fonts;
    gfx::FontCollection::Load(config, fonts);
    Register(L"PNG_Splash", 485, 300, true, fonts);
    Register(L"PNG_Corvane96", 96, 96, false, fonts);
}
