#pragma once
#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Window.h"

#include <wx/image.h>
#include <wx/window.h>

#include <functional>

namespace ui {

// A copy of a premultiplied bitmap as a wxImage with straight alpha.
wxImage ToWxImage(const gfx::Bitmap& bitmap);

// A window whose picture is drawn headless into a gfx surface: the owner's
// Paint callback draws the frame for ClientPixelSize(), and the paint
// handler blits the bitmap it returns.
class BitmapWindow : public wxWindow, public gfx::Window {
public:
    BitmapWindow(wxWindow* parent, wxWindowID id = wxID_ANY, const wxPoint& pos = wxDefaultPosition,
                 const wxSize& size = wxDefaultSize);

    gfx::SizeU ClientPixelSize() const override;
    bool IsOccluded() const override { return !IsShownOnScreen(); }

    std::function<gfx::Bitmap()> Paint;
    // Drawn over the picture (a progress bar that must show while the
    // loop is busy).
    std::function<void(wxDC&)> Overlay;
    // The rectangle shown again now: the overlay, which covers it, or
    // without one the picture painted last (the owner is not asked for a
    // new one).
    void RepaintOverlay(const wxRect& rect);

private:
    void OnPaint(wxPaintEvent& event);

    gfx::Bitmap shown_;
    bool overlayOnly_ = false;
    wxRect overlayRect_;
};

} // namespace ui
