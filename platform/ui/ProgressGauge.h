#pragma once
#include <cstdint>

class wxDC;
class wxWindow;

namespace ui {

class BitmapWindow;

// A progress bar over a window, at a rectangle in device pixels, drawn flat
// in its own colours (0x00BBGGRR): `background` for the ground, `bar` for
// the part done. The window draws it over its picture, at once on every
// change: the long operation that steps it keeps the toolkit's loop busy,
// so that no control of the toolkit could lay itself out or paint meanwhile.
// Over a BitmapWindow it stays through the window's repaints; the window is
// drawn again without it when the gauge goes.
class ProgressGauge {
public:
    ProgressGauge(wxWindow& parent, int x, int y, int width, int height, int range, std::uint32_t background,
                  std::uint32_t bar);
    ~ProgressGauge();
    ProgressGauge(const ProgressGauge&) = delete;
    ProgressGauge& operator=(const ProgressGauge&) = delete;

    int GetRange() const { return range_; }
    int GetValue() const { return value_; }
    // Clamped to the range, shown at once.
    void SetValue(int value);
    // In the window's own coordinates.
    int Left() const { return x_; }
    int Top() const { return y_; }
    int Width() const { return width_; }
    int Height() const { return height_; }

    void Draw(wxDC& dc) const;

private:
    void ShowNow();

    wxWindow& parent_;
    BitmapWindow* map_;
    int x_, y_, width_, height_, range_, value_ = 0;
    std::uint32_t background_, bar_;
};

// The gauge, or null when the rectangle is empty or there is no window.
ProgressGauge* CreateProgressGauge(wxWindow* parent, int x, int y, int width, int height, int range,
                                   std::uint32_t background, std::uint32_t bar);

// The gauge's position, shown at once.
void SetGaugePosition(ProgressGauge& gauge, int position);

} // namespace ui
