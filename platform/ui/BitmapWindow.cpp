/*
 * Blits pictures drawn outside the toolkit into a window. A normal paint asks the Paint callback
 * for a bitmap, keeps it in shown_, converts it to straight alpha and draws the overlay on top.
 * RepaintOverlay sets a flag that lasts only for its own synchronous repaint, during which the
 * kept bitmap is used again.
 */
#include "platform/ui/BitmapWindow.h"

#include <wx/dcbuffer.h>
#include <wx/dcclient.h>

#include <cmath>

namespace ui {

wxImage ToWxImage(const gfx::Bitmap& bitmap)
{
    const gfx::SizeU size = bitmap.PixelSize();
    if (!bitmap || size.width == 0 || size.height == 0)
        return {};
    wxImage image(int(size.width), int(size.height), false);
    image.InitAlpha();
    unsigned char* rgb = image.GetData();
    unsigned char* alpha = image.GetAlpha();
    for (uint32_t y = 0; y < size.height; ++y)
        for (uint32_t x = 0; x < size.width; ++x) {
            const uint32_t p = bitmap.PixelAt(x, y);
            const unsigned a = p >> 24;
            const std::size_t i = std::size_t(y) * size.width + x;
            for (int c = 0; c < 3; ++c) {
                const unsigned v = (p >> (16 - 8 * c)) & 0xFF;  // red, green, blue
                // Undoes the premultiplication with rounding: value 64 at alpha 128 gives (16320 +
                // 64) / 128 = 128. A value above its alpha is capped at 255, and alpha 0 gives
                // black instead of a division by zero.
                rgb[3 * i + c] = a ? static_cast<unsigned char>(std::min(255u, (v * 255 + a / 2) / a)) : 0;
            }
            alpha[i] = static_cast<unsigned char>(a);
        }
    return image;
}

BitmapWindow::BitmapWindow(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size)
    : wxWindow(parent, id, pos, size, wxFULL_REPAINT_ON_RESIZE)
{
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &BitmapWindow::OnPaint, this);
}

gfx::SizeU BitmapWindow::ClientPixelSize() const
{
    const wxSize client = GetClientSize();
    const double scale = GetContentScaleFactor();
    return {uint32_t(std::lround(std::max(0, client.x) * scale)), uint32_t(std::lround(std::max(0, client.y) * scale))};
}

void BitmapWindow::OnPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    // An update region larger than the overlay's rectangle also needs the picture, so it takes the
    // full path below.
    if (overlayOnly_ && Overlay && overlayRect_.Contains(GetUpdateRegion().GetBox())) {
        Overlay(dc);  // it covers all that is repainted
        return;
    }
    if (!overlayOnly_)
        shown_ = Paint ? Paint() : gfx::Bitmap();
    const gfx::Bitmap& frame = shown_;
    if (!frame) {
        dc.SetBackground(GetBackgroundColour());
        dc.Clear();
    } else {
        dc.DrawBitmap(wxBitmap(ToWxImage(frame), -1, frame.DeviceScale()), 0, 0);
    }
    if (Overlay)
        Overlay(dc);
}

void BitmapWindow::RepaintOverlay(const wxRect& rect)
{
    overlayOnly_ = true;
    overlayRect_ = rect;
    RefreshRect(rect, false);
    // Paints before returning, while overlayOnly_ is still set; a later paint would call Paint
    // again.
    Update();
    overlayOnly_ = false;
}

} // namespace ui
