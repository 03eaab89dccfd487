/*
 * Lays out and paints a horizontal strip that maps a span of dates onto pixels. Setup fixes the
 * geometry and SetDates the span; SetDates and Resize both go through ComputeTicks, which caches
 * midnights and weekend bands as offsets from x_. Draw paints from that cache, back to front, with
 * the cursor over the stripes, ranges and caption. XAt and DateAtPixel are the two directions of
 * one linear mapping. The cursor is held as a fraction, so it keeps its place in the span when the
 * bar is resized.
 */
#include "render/TimeScaleBar.h"

#include "core/Settings.h"
#include "core/SystemUtilities.h"
#include "render/RenderContext.h"
#include "render/WidgetDrawing.h"

#include <algorithm>
#include <cmath>

TimeScaleBar TimeBar;
TimeScaleBar SecondTimeBar;

namespace {
// Days 5 and 6 count as the weekend: Saturday and Sunday in a week numbered from Monday as 0.
bool IsWeekend(double dayCount)
{
    const int d = DateTime::FromDayCount(dayCount).DayOfWeek();
    return d == 5 || d == 6;
}
} // namespace

// Leaves the dates and cached ticks alone, so SetDates or Resize has to follow before the stripes
// fit a new width. The bar comes out hidden; a caller sets visible afterwards.
void TimeScaleBar::Setup(const gfx::Window* window, int x, int y, int width, int height, int margin,
                         std::wstring text)
{
    window_ = window;
    x_ = x;
    y_ = y;
    width_ = width;
    height_ = height;
    right_ = x + width;
    bottom_ = y + height;
    margin_ = margin;
    caption = std::move(text);
    cursorWidth_ = 4;
    cursorHeight_ = height + 2;
    cursorFraction_ = 0.0f;
    visible = false;
    showRangeA_ = showRangeB_ = false;
}

void TimeScaleBar::Resize(int x, int width)
{
    x_ = x;
    width_ = width;
    right_ = x + width;
    bottom_ = y_ + height_;
    ComputeTicks();
}

void TimeScaleBar::SetDates(const DateTime& start, const DateTime& end)
{
    start_ = start;
    end_ = end;
    ComputeTicks();
}

// Walks the midnights from the first one at or after the start up to, but not including, the end.
// With start 100.5, end 104.5 and width 400, the ticks are 50, 150, 250 and 350, and a day is 100
// wide. If days 102 and 103 are the weekend, the bands are 150, 250, 250, 350.
void TimeScaleBar::ComputeTicks()
{
    const double start = start_.dayCount, end = end_.dayCount;
    if (start == 0.0)
        return;  // no dates yet: the ticks of the previous ones stay
    const double span = end - start;
    pixelsPerDay_ = float(width_ / span);
    // Cleared before the span is checked, so an unusable span leaves no ticks and Draw fills the
    // bar with one colour.
    dayTicks_.clear();
    weekendBands_.clear();
    // A span that is not positive has no midnight inside it; one that is
    // not finite would never end the walk below.
    if (!(span > 0.0) || !std::isfinite(span))
        return;
    bool inWeekend = IsWeekend(start);
    if (inWeekend)
        weekendBands_.push_back(0);
    for (double d = std::ceil(start); d < end; d += 1.0) {
        const int32_t t = int32_t((d - start) / span * width_);
        dayTicks_.push_back(t);
        // Closing the band at this midnight, then reopening it there if the new day is also a
        // weekend day, keeps the list in whole pairs.
        if (inWeekend)
            weekendBands_.push_back(t);
        inWeekend = IsWeekend(d);
        if (inWeekend)
            weekendBands_.push_back(t);
    }
    if (inWeekend)
        weekendBands_.push_back(width_);
}

// Not clamped: pixels outside the bar give dates outside the span. With x_ 100, width 800 and a
// span of 4 days, pixel 300 is one day after the start.
DateTime TimeScaleBar::DateAtPixel(int px) const
{
    const double start = start_.dayCount, end = end_.dayCount;
    return DateTime::FromDayCount(start + double(px - x_) * (end - start) / width_);
}

void TimeScaleBar::SetCursorFromPixel(int px)
{
    const float f = width_ != 0 ? float(px - x_) / float(width_) : 0.0f;
    cursorFraction_ = std::clamp(f, 0.0f, 1.0f);
}

void TimeScaleBar::SetCursorFraction(float fraction)
{
    outOfRange_ = false;
    cursorFraction_ = fraction;
    if (fraction < 0.0f || fraction > 1.0f) {
        cursorFraction_ = fraction < 0.0f ? 0.0f : 1.0f;
        outOfRange_ = true;
    }
}

// Returns a position in the window, x_ included, unlike the tick offsets. It does not clamp, so
// the range drawing picks its case or clips t first.
float TimeScaleBar::XAt(double t) const
{
    const double s0 = start_.dayCount, s1 = end_.dayCount;
    return float(x_ + (t - s0) * width_ / (s1 - s0));
}

void TimeScaleBar::Draw(RenderContext& rc) const { Draw(rc, UtcNowPlus(TimeZoneOffset)); }

void TimeScaleBar::Draw(RenderContext& rc, double now) const
{
    if (!visible)
        return;
    gfx::Canvas& c = rc.Target;
    const float x = float(x_), y = float(y_), right = float(right_);
    const float innerTop = y + 1, innerBottom = y + height_ - 1;
    {
        AliasedScope aliased(c);
        c.FillRectangle(GetOuterRectF(), rc.Theme(ThemeSlotId::ToolbarsBackground));

        const gfx::Brush& even = rc.Theme(ThemeSlotId::ToolbarsColorTooltime0);
        const gfx::Brush& odd = rc.Theme(ThemeSlotId::ToolbarsColorTooltime1);
        if (dayTicks_.empty()) {
            c.FillRectangle({x, innerTop, right, innerBottom}, odd);
        } else {
            // The part before the first midnight is odd, so the day that starts at tick 0 is even
            // and the colours alternate from there.
            c.FillRectangle({x, innerTop, x + dayTicks_.front(), innerBottom}, odd);
            for (std::size_t k = 0; k < dayTicks_.size(); ++k) {
                const float left = x + dayTicks_[k];
                const float bandRight = k + 1 < dayTicks_.size() ? left + pixelsPerDay_ : right;
                c.FillRectangle({left, innerTop, bandRight, innerBottom}, k % 2 == 0 ? even : odd);
            }
        }

        const uint32_t weekendColour = rc.ThemeSlots[std::size_t(ThemeSlotId::ToolbarsColorTooltime3)].colour;
        const gfx::Brush weekend = ColorRefBrush(weekendColour, 0.25f);
        for (std::size_t i = 0; i + 1 < weekendBands_.size(); i += 2)
            c.FillRectangle({x + weekendBands_[i], innerTop, x + weekendBands_[i + 1], innerBottom}, weekend);
    }

    const double s0 = start_.dayCount, s1 = end_.dayCount;
    if (s0 <= now && now <= s1) {
        const float nx = float(int((now - s0) * width_ / (s1 - s0) + x));
        c.DrawLine({nx, innerTop}, {nx, innerBottom}, rc.Black, 1.0f);
    }

    if (showRangeA_)
        DrawRangeA(rc);
    if (showRangeB_)
        DrawRangeB(rc);

    rc.TextShell9.SetTextAlignment(gfx::TextAlignment::Leading);
    if (!caption.empty()) {
        gfx::TextLayout layout;
        gfx::TextMetrics m;
        if (ShrunkLayout(caption, rc.TextShell8, 80.0f, float(height_), layout, m))
            c.DrawTextLayout({(width_ - m.width) / 2 + x, (height_ - m.height) / 2 + y}, layout, rc.Gray);
    }

    {
        AliasedScope aliased(c);
        // Taking off half the cursor's width of 4 centres it: x 100, width 800 and fraction 0.5
        // give 498 to 502.
        const float cx = x + width_ * cursorFraction_ - 2;
        c.FillRectangle({cx, y - 1, cx + cursorWidth_, y - 1 + cursorHeight_}, rc.Black);
    }

    if (outOfRange_) {
        const float ym = y + height_ * 0.5f;
        // SetCursorFraction leaves exactly 0 for a value below the span and 1 for one above it,
        // which is how this test picks the arrow's side.
        if (cursorFraction_ != 0.0f) {
            c.DrawLine({right + 8, ym}, {right, ym}, rc.Black, 1.0f);
            c.DrawLine({right + 8, ym}, {right + 4, ym - 4}, rc.Black, 1.0f);
            c.DrawLine({right + 8, ym}, {right + 4, ym + 4}, rc.Black, 1.0f);
        } else {
            c.DrawLine({x - 8, ym}, {x, ym}, rc.Black, 1.0f);
            c.DrawLine({x - 8, ym}, {x - 4, ym - 4}, rc.Black, 1.0f);
            c.DrawLine({x - 8, ym}, {x - 4, ym + 4}, rc.Black, 1.0f);
        }
    }
}

// Frames range A, with a case for each way it can lie against the span. Where the range runs on
// past the bar, that side of the frame stays open. For a span of 10 to 20 on a bar at x 0 and 100
// wide, a range of 5 to 12 gets lines from 0 to 20 and an upright at 19.
void TimeScaleBar::DrawRangeA(RenderContext& rc) const
{
    gfx::Canvas& c = rc.Target;
    const gfx::Brush& b = rc.Theme(ThemeSlotId::ToolbarsColorTooltime2);
    const double s0 = start_.dayCount, s1 = end_.dayCount, a0 = rangeA_.start, a1 = rangeA_.end;
    const float x = float(x_), right = float(right_);
    const float top = float(y_ - 2), bottom = float(y_ + height_ + 2);
    constexpr float w = 2.0f;
    auto bracket = [&](float from, float to, float vertical, const gfx::StrokeStyle& style) {
        c.DrawLine({from, top}, {to, top}, b, w, style);
        c.DrawLine({from, bottom}, {to, bottom}, b, w, style);
        c.DrawLine({vertical, top}, {vertical, bottom}, b, w, style);
    };
    if (s0 > a1) {
        bracket(x - 10, x - 2, x - 3, rc.StrokeDot);
    } else if (s1 < a0) {
        bracket(right + 10, right + 2, right + 3, rc.StrokeDot);
    } else if (s0 > a0 && a1 < s1) {
        const float e = float(int(XAt(a1)));
        bracket(x, e, e - 1, {});
    } else if (s0 < a0 && a1 > s1) {
        const float b0 = float(int(XAt(a0)));
        c.DrawLine({b0, top}, {right, top}, b, w);
        c.DrawLine({b0, bottom}, {right, bottom}, b, w);
        c.DrawLine({b0 + 1, top}, {b0 + 1, bottom}, b, w);
    } else if (s0 > a0 && a1 > s1) {
        c.DrawLine({x, top}, {right, top}, b, w);
        c.DrawLine({x, bottom}, {right, bottom}, b, w);
    } else {
        // Reached when the range lies inside the span or shares an end with it, since the tests
        // above are strict; max and min keep the box on the bar.
        AliasedScope aliased(c);
        c.DrawRectangle({XAt(std::max(s0, a0)), top, XAt(std::min(s1, a1)), bottom}, b, w);
    }
}

// Sorts the cases as DrawRangeA does, but draws one thick line along the middle of the bar.
void TimeScaleBar::DrawRangeB(RenderContext& rc) const
{
    gfx::Canvas& c = rc.Target;
    const gfx::Brush& b = rc.Theme(ThemeSlotId::ToolbarsColorTooltime4);
    const double s0 = start_.dayCount, s1 = end_.dayCount, b0 = rangeB_.start, b1 = rangeB_.end;
    const float x = float(x_), right = float(right_);
    const float ym = (height_ + 2) * 0.5f + y_ - 1;
    constexpr float w = 4.0f;
    auto line = [&](float from, float to, const gfx::StrokeStyle& style = {}) {
        c.DrawLine({from, ym}, {to, ym}, b, w, style);
    };
    if (s0 > b1)
        line(x - 2.0f * margin_, x - 2, rc.StrokeDot);
    else if (s1 < b0)
        line(right + 2.0f * margin_, right + 2, rc.StrokeDot);
    else if (s0 > b0 && b1 < s1)
        line(x, float(int(XAt(b1))));
    else if (s0 < b0 && b1 > s1)
        line(float(int(XAt(b0))), right);
    else if (s0 > b0 && b1 > s1)
        line(x, right);
    else
        line(XAt(std::max(s0, b0)), XAt(std::min(s1, b1)));
}
