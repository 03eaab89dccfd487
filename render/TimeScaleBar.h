#pragma once
#include "core/DateTime.h"
#include "platform/gfx/GfxTypes.h"
#include "platform/gfx/Window.h"

#include <cstdint>
#include <string>
#include <vector>

class RenderContext;

// Integer rectangle of a widget, DIPs.
struct WidgetRect {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    friend bool operator==(const WidgetRect&, const WidgetRect&) = default;
};

// The date axis over the map: a strip spanning the dates of the loaded
// weather or of the last routing, shaded day by day with weekends tinted,
// a mark at the present time, a cursor at the displayed date, up to two
// highlighted ranges and a caption. Coordinates are DIPs of the map window;
// dates are day counts in displayed time (UTC plus the time-zone offset).
class TimeScaleBar {
public:
    TimeScaleBar() = default;

    void Setup(const gfx::Window* window, int x, int y, int width, int height, int margin, std::wstring caption);
    // New x and width (after a window resize); the ticks follow.
    void Resize(int x, int width);
    void SetDates(const DateTime& start, const DateTime& end);
    void SetRangeA(double start, double end) { rangeA_ = {start, end}; }
    void SetRangeB(double start, double end) { rangeB_ = {start, end}; }
    void ShowRangeA(bool show) { showRangeA_ = show; }
    void ShowRangeB(bool show) { showRangeB_ = show; }
    bool RangeAShown() const { return showRangeA_; }
    bool RangeBShown() const { return showRangeB_; }

    DateTime DateAtPixel(int px) const;
    // The fraction along the bar, clamped to 0..1; the out-of-range flag stays.
    void SetCursorFromPixel(int px);
    // Clamped to 0..1, and the out-of-range flag tells whether it had to be.
    void SetCursorFraction(float fraction);
    float GetCursorFraction() const { return cursorFraction_; }
    bool OutOfRange() const { return outOfRange_; }

    bool Contains(int px, int py) const { return x_ < px && px < right_ && y_ < py && py < bottom_; }
    WidgetRect GetRect() const { return {x_, y_, right_, bottom_}; }
    WidgetRect GetOuterRect() const { return {x_, y_ - margin_, right_, bottom_ + margin_}; }
    gfx::RectF GetOuterRectF() const
    {
        return {float(x_), float(y_ - margin_), float(right_), float(bottom_ + margin_)};
    }

    // Draws with the present time `now` (displayed time); the overload
    // without it reads the clock plus the time-zone offset.
    void Draw(RenderContext& rc) const;
    void Draw(RenderContext& rc, double now) const;

    bool visible = false;
    std::wstring caption;

    // Pixel offsets from x of each midnight inside the span, and the
    // weekend bands as (start, end) pairs of offsets.
    const std::vector<int32_t>& DayTicks() const { return dayTicks_; }
    const std::vector<int32_t>& WeekendBands() const { return weekendBands_; }
    float PixelsPerDay() const { return pixelsPerDay_; }
    const DateTime& Start() const { return start_; }
    const DateTime& End() const { return end_; }
    int X() const { return x_; }
    int Y() const { return y_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    int Right() const { return right_; }
    int Bottom() const { return bottom_; }
    int Margin() const { return margin_; }

private:
    struct Range {
        double start = 0.0, end = 0.0;
    };
    void ComputeTicks();
    void DrawRangeA(RenderContext& rc) const;
    void DrawRangeB(RenderContext& rc) const;
    float XAt(double t) const;

    const gfx::Window* window_ = nullptr;
    int x_ = 0, y_ = 0, width_ = 0, height_ = 0, right_ = 0, bottom_ = 0, margin_ = 0;
    float cursorFraction_ = 0.0f;
    int cursorWidth_ = 4, cursorHeight_ = 2;
    std::vector<int32_t> dayTicks_;
    std::vector<int32_t> weekendBands_;
    float pixelsPerDay_ = 0.0f;
    DateTime start_, end_;
    Range rangeA_, rangeB_;
    bool showRangeA_ = false, showRangeB_ = false;
    bool outOfRange_ = false;
};

// The main date axis and the smaller one below it.
extern TimeScaleBar TimeBar;
extern TimeScaleBar SecondTimeBar;
