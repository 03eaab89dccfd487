/*
 * Turns numbered picture resources into menu entries with an image. A picture is decoded,
 * converted to a plain pixel buffer, stretched to the wanted size and converted back, or used as
 * decoded when the size already fits. Items and titles share this path and differ in size, id and
 * place in the menu.
 */
#include "app/MenuHelpers.h"

#include "core/StretchBitmap.h"
#include "platform/gfx/ImageDecoder.h"
#include "platform/gfx/ImageResources.h"
#include "render/DpiScale.h"

#include <cstring>

namespace {

Bitmap32 ToBitmap32(gfx::Bitmap& bitmap)
{
    gfx::PixelLock lock(bitmap);
    Bitmap32 out;
    out.width = int(lock.Width());
    out.height = int(lock.Height());
    out.pixels.resize(std::size_t(out.width) * std::size_t(out.height) * 4);
    // Copied row by row because the locked bitmap gives out its rows one at a time, while the
    // buffer is packed: a picture 13 wide takes 52 bytes a row.
    for (int y = 0; y < out.height; ++y)
        std::memcpy(out.pixels.data() + std::size_t(y) * std::size_t(out.width) * 4, lock.Row(uint32_t(y)),
                    std::size_t(out.width) * 4);
    return out;
}

gfx::Bitmap FromBitmap32(const Bitmap32& picture)
{
    gfx::Bitmap out = gfx::Bitmap::Create({uint32_t(picture.width), uint32_t(picture.height)});
    if (!out)
        return out;
    gfx::PixelLock lock(out);
    for (int y = 0; y < picture.height; ++y)
        std::memcpy(lock.Row(uint32_t(y)), picture.pixels.data() + std::size_t(y) * std::size_t(picture.width) * 4,
                    std::size_t(picture.width) * 4);
    return out;
}

ui::MenuEntry PictureItem(int bitmap, std::wstring text, int id, gfx::Bitmap image)
{
    ui::MenuEntry e;
    e.id = id;
    e.text = std::move(text);
    e.picture = bitmap;
    e.image = std::move(image);
    return e;
}

} // namespace

gfx::Bitmap MenuPicture(int bitmap, int width, int height)
{
    gfx::Bitmap source;
    const auto bytes = gfx::FindImageResource(L"BMP_" + std::to_wstring(bitmap));
    // Any failure gives an empty bitmap, and the callers still add their entry with its text. The
    // empty test comes first, so nothing is decoded without data.
    if (bytes.empty() || !gfx::Succeeded(gfx::DecodeImageData(bytes, source)) || width <= 0 || height <= 0)
        return {};
    const gfx::SizeU size = source.PixelSize();
    if (int(size.width) == width && int(size.height) == height)
        return source;
    // The stretch is given a 13 by 13 rectangle whatever size the decoded picture has.
    PixelRect rect{0, 0, 13, 13};
    return FromBitmap32(StretchBitmap(ToBitmap32(source), rect, width, height));
}

void AppendBitmapMenuItem(ui::MenuModel& menu, int bitmap, std::wstring text, int id)
{
    // The cast cuts the fraction off: a scale of 1.5 gives 19, not 20.
    const int w = int(13 * DpiScale.x), h = int(13 * DpiScale.y);
    menu.items.push_back(PictureItem(bitmap, std::move(text), id, MenuPicture(bitmap, w, h)));
}

void InsertMenuTitle(ui::MenuModel& menu, int bitmap, std::wstring text)
{
    // Id 0 marks an entry without a command. The title goes to the front, but the separator to the
    // end, so the menu should still be empty.
    menu.items.insert(menu.items.begin(), PictureItem(bitmap, std::move(text), 0, MenuPicture(bitmap, 13, 13)));
    menu.AppendSeparator();
}
