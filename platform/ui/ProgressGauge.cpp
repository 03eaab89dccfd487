/*
 * Draws a two-colour bar whose filled part is the value's share of the range. Over a BitmapWindow
 * the gauge installs Draw as the window's Overlay, and each change of value asks for a repaint of
 * just the bar's rectangle.
 */
#include "platform/ui/ProgressGauge.h"

#include "platform/ui/BitmapWindow.h"

#include <wx/brush.h>
#include <wx/dc.h>
#include <wx/pen.h>

namespace ui {

namespace {

// Red is in the low byte: 0x00FF8000 gives red 0, green 128, blue 255.
wxColour FromColorRef(std::uint32_t c)
{
    return wxColour(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

} // namespace

// A range of 0 or less becomes 1, because Draw divides by it.
ProgressGauge::ProgressGauge(wxWindow& parent, int x, int y, int width, int height, int range,
                             std::uint32_t background, std::uint32_t bar)
    : parent_(parent), map_(dynamic_cast<BitmapWindow*>(&parent)), x_(x), y_(y), width_(width), height_(height),
      range_(range > 0 ? range : 1), background_(background), bar_(bar)
{
    if (map_)
        map_->Overlay = [this](wxDC& dc) { Draw(dc); };
    ShowNow();
}

ProgressGauge::~ProgressGauge()
{
    // The overlay holds a pointer to this gauge, so it goes first; the repaint after it then shows
    // the window without the bar.
    if (map_)
        map_->Overlay = nullptr;
    ShowNow();
}

void ProgressGauge::SetValue(int value)
{
    const int clamped = value < 0 ? 0 : value > range_ ? range_ : value;
    if (clamped == value_)
        return;
    value_ = clamped;
    ShowNow();
}

void ProgressGauge::Draw(wxDC& dc) const
{
    // Multiplied in 64 bits so that a large range cannot overflow: width 200, value 1 of 3 gives
    // 66. The ground then starts at x_ + 66, so the two rectangles meet without overlapping.
    const int done = int(static_cast<long long>(width_) * value_ / range_);
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(FromColorRef(background_)));
    dc.DrawRectangle(x_ + done, y_, width_ - done, height_);
    if (done > 0) {
        dc.SetBrush(wxBrush(FromColorRef(bar_)));
        dc.DrawRectangle(x_, y_, done, height_);
    }
}

void ProgressGauge::ShowNow()
{
    const wxRect rect(x_, y_, width_, height_);
    if (map_) {
        map_->RepaintOverlay(rect);
        return;
    }
    parent_.RefreshRect(rect, false);
    parent_.Update();
}

ProgressGauge* CreateProgressGauge(wxWindow* parent, int x, int y, int width, int height, int range,
                                   std::uint32_t background, std::uint32_t bar)
{
    if (!parent || width <= 0 || height <= 0)
        return nullptr;
    const double s = parent->GetContentScaleFactor() > 0 ? parent->GetContentScaleFactor() : 1.0;
    return new ProgressGauge(*parent, int(x / s), int(y / s), int(width / s), int(height / s), range, background,
                             bar);
}

void SetGaugePosition(ProgressGauge& gauge, int position) { gauge.SetValue(position); }

} // namespace ui
