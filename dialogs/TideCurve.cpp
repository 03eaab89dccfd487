/*
 * Computes the tide of one local day at a station and draws it as a curve with its high and low
 * waters. ComputeTideDay gathers samples, extremes and a height range into a TideDay, TidePlotFor
 * fits that to a size, and DrawTideDay paints through the resulting TidePlot. Times are UTC day
 * counts; the offset, in days, serves only to find local midnight and to print local times.
 * ComputeTideDay does not check the station number, which is what TideStationExists is for.
 */
#include "dialogs/TideCurve.h"

#include "core/DateTime.h"
#include "render/DialogRenderContext.h"
#include "tides/TideStationList.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace {

constexpr float kLeft = 44, kRight = 12, kTop = 14, kBottom = 26;  // DIP around the frame
constexpr double kMinuteDays = 1.0 / 1440.0;

std::string TimeText(double utc, double offset)
{
    return DateTime::FromDayCount(utc + offset).TimeTextHM();
}

} // namespace

bool TideStationExists(const TideStationList& list, std::int32_t station)
{
    return station >= 0 && std::size_t(station) < list.Stations.size();
}

// An extreme counts when start <= Time < start + 1, so one exactly at the closing midnight belongs
// to the next day.
TideDay ComputeTideDay(const TideStationList& list, std::int32_t station, double time, double offset)
{
    TideDay day;
    day.offset = offset;
    // Local midnight as a UTC time: for time 100.95 and offset 0.25 the local time is 101.20, its
    // floor 101, and the start 100.75.
    day.start = std::floor(time + offset) - offset;
    const int samples = 1440 / kTideSampleMinutes;
    // Running up to and including `samples` adds the closing midnight, so the curve reaches the
    // right edge as long as the sample step divides 1440.
    for (int i = 0; i <= samples; ++i)
        day.heights.push_back(TideHeight(list, station, day.start + i * kTideSampleMinutes * kMinuteDays));
    // The local day overlaps two UTC days.
    for (double d : {std::floor(day.start), std::floor(day.start) + 1.0})
        for (const TideExtreme& e : DayTideExtremes(list, station, d))
            if (e.Time >= day.start && e.Time < day.start + 1.0)
                day.extremes.push_back(e);
    // The list always holds the sample for i = 0, so both iterators can be read. The true peaks
    // may fall between samples, which is why the extremes widen the range next.
    const auto [low, high] = std::minmax_element(day.heights.begin(), day.heights.end());
    day.low = *low;
    day.high = *high;
    for (const TideExtreme& e : day.extremes) {
        day.low = std::min(day.low, e.Height);
        day.high = std::max(day.high, e.Height);
    }
    // Whole metres around the curve, at least one.
    day.low = std::floor(day.low);
    // Heights from 0.4 to 3.2 give 0 to 4. A flat 2.0 gives 2 to 3, which keeps the range from
    // being zero.
    day.high = std::max(std::ceil(day.high), day.low + 1.0);
    return day;
}

float TidePlot::X(double time) const
{
    // A day is 1.0 in these times, so the difference is already the fraction of the width: noon
    // falls in the middle.
    return float(box.left + (time - start) * box.Width());
}

float TidePlot::Y(double height) const
{
    // Screen y grows downwards, hence the subtraction from the bottom. `high` must differ from
    // `low`, which TidePlotFor sees to.
    return float(box.bottom - (height - low) / (high - low) * box.Height());
}

TidePlot TidePlotFor(const TideDay& day, float width, float height)
{
    TidePlot plot;
    // A window smaller than the margins still gets a frame one unit wide and high instead of an
    // inverted one.
    plot.box = {kLeft, kTop, std::max(kLeft + 1, width - kRight), std::max(kTop + 1, height - kBottom)};
    plot.start = day.start;
    plot.low = day.low;
    plot.high = day.high > day.low ? day.high : day.low + 1.0;
    return plot;
}

void DrawTideDay(DialogRenderContext& c, const TideDay& day)
{
    gfx::Canvas& target = c.Target;
    const gfx::SizeF size = target.Size();
    const TidePlot plot = TidePlotFor(day, size.width, size.height);
    const gfx::RectF& box = plot.box;
    target.Clear(gfx::Color::FromRgb(0xFFFFFF));

    // Every sixth hour has a heavier line and every third a label; hour 24 is labelled 00.
    for (int hour = 0; hour <= 24; ++hour) {
        const float x = plot.X(day.start + hour / 24.0);
        target.DrawLine({x, box.top}, {x, box.bottom}, c.LightSlateGray, hour % 6 ? 0.5f : 1.0f, c.StrokeDot);
        if (hour % 3 == 0) {
            char text[8];
            std::snprintf(text, sizeof text, "%02d", hour % 24);
            target.DrawText(std::string_view(text), c.DialogText, {x - 10, box.bottom + 4, x + 14, box.bottom + 20},
                            c.Black);
        }
    }
    const int metres = int(plot.high - plot.low);
    // Limits the number of lines for large ranges: 5 metres give a step of 1, and 20 metres a step
    // of 2 with 11 lines.
    const int step = std::max(1, metres / 8);
    for (int m = 0; m <= metres; m += step) {
        const double h = plot.low + m;
        const float y = plot.Y(h);
        target.DrawLine({box.left, y}, {box.right, y}, c.LightSlateGray, 0.5f, c.StrokeDot);
        char text[16];
        std::snprintf(text, sizeof text, "%.0f m", h);
        target.DrawText(std::string_view(text), c.DialogText, {2, y - 8, box.left - 4, y + 8}, c.Black);
    }
    target.DrawRectangle(box, c.Black, 1.0f);

    std::vector<gfx::PointF> curve;
    curve.reserve(day.heights.size());
    // The time of a sample is rebuilt from its index, so the spacing must match the one in
    // ComputeTideDay.
    for (std::size_t i = 0; i < day.heights.size(); ++i)
        curve.push_back({plot.X(day.start + double(i) * kTideSampleMinutes * kMinuteDays), plot.Y(day.heights[i])});
    target.DrawPolyline(curve, c.Blue, 2.0f);

    for (const TideExtreme& e : day.extremes) {
        const gfx::PointF p{plot.X(e.Time), plot.Y(e.Height)};
        const gfx::Brush& brush = e.IsHighWater ? c.Red : c.Green;
        target.FillEllipse({p, 4, 4}, brush);
        char height[16];
        std::snprintf(height, sizeof height, " %.2f m", e.Height);
        const std::string text = TimeText(e.Time, day.offset) + height;
        // Above a high water and below a low one, flipped where that would
        // leave the frame (onto the hour labels under it).
        const bool below = e.IsHighWater ? p.y - 20 < box.top : p.y + 22 <= box.bottom;
        // The frame top is 14, so a high water at y = 30 has no room above (30 - 20 = 10) and its
        // text starts at 36.
        const float y = below ? p.y + 6 : p.y - 20;
        target.DrawText(std::string_view(text), c.DialogText, {p.x - 40, y, p.x + 60, y + 16}, brush);
    }
}
