/*
 * Draws the latitude and longitude lines of the main view with their labels. The zoom picks a
 * spacing, that spacing decides which lines are black, and each line is then projected, dropped if
 * it falls outside the frame, filled as a thin rectangle and labelled. Both loops start at a whole
 * degree, so the lines stay on round values while the map is panned.
 */
#include "mapview/LatLonGrid.h"

#include "shellstate/ShellState.h"
#include "charts/CoastlineReader.h"
#include "core/FixedPositionText.h"
#include "core/TextConversions.h"
#include "core/Viewport.h"
#include "mapview/RenderFrame.h"
#include "render/RenderContext.h"
#include "render/RepeaterPanel.h"

#include <cmath>
#include <numbers>

GridSpacing GridSpacingForZoom(double zoom, int factor2, int factor3, int factor4)
{
    if (zoom < factor2)
        return {1.0, 1, true};
    if (zoom < factor3)
        return {1.0 / 6.0, 10, false};
    if (zoom < factor4)
        return {1.0 / 12.0, 50, false};
    return {1.0 / 60.0, 60, false};
}

bool IsMajorGridLine(double v, const GridSpacing& spacing)
{
    // The tenth of a step keeps a product that rounds just below a whole number from being
    // truncated one too low. At 10' spacing, 1 degree gives (1 + 0.0167) * 10 = 10.17, so 10 and
    // major; 50' gives 8.5, so 8 and minor.
    return static_cast<long long>((std::fabs(v) + 0.1 * spacing.step) * spacing.g) % 10 == 0;
}

namespace {

std::wstring Label(const std::string& text)
{
    std::wstring wide = Windows1252ToWide(text);
    if (wide.size() > 30)
        wide.resize(30);
    return wide;
}

} // namespace

void DrawLatLonGrid(RenderContext& rc)
{
    const Viewport& view = MainViewport;
    // A view without a scale has no lines to place.
    if (!(view.Zoom > 0.0) || !std::isfinite(view.Zoom) || !std::isfinite(view.TransY))
        return;
    const GridSpacing spacing = GridSpacingForZoom(view.Zoom, view.Factor2, view.Factor3, view.Factor4);
    const bool minorLines = RenderingCoastlines.Level() != 0;
    const float width = CurrentFrame.dips.right, height = CurrentFrame.dips.bottom;
    const bool live = NmeaReceiving[0] || NmeaReceiving[1];
    const float labelBottom = (height - StatusStripHeight) - (live ? 20.0f : 0.0f);
    const gfx::TextFormat& format = rc.TextShell10;

    auto lineBrush = [&](double v) -> const gfx::Brush* {
        if (IsMajorGridLine(v, spacing))
            return &rc.Black;
        // Null tells both loops to skip the line together with its label.
        return minorLines ? &rc.Theme(ThemeSlotId::MapColorMapGrid) : nullptr;
    };

    // Meridians. The counts are bounded by the visible span over the step.
    const double west = std::floor(view.West), east = std::ceil(view.East);
    for (long long i = 0;; ++i) {
        const double v = west + double(i) * spacing.step;
        // Written as a negated test so that a NaN bound ends the loop too. The cap is far above
        // need: 360 degrees at 1' is 21600 lines.
        if (!(v < east) || i > 400000)
            break;
        const gfx::Brush* brush = lineBrush(v);
        if (!brush)
            continue;
        const float x = view.LonToX(float(v));
        if (!(x >= 0.0f && x <= width))
            continue;
        // A line a pixel wide along an axis is its rectangle, filled the
        // fast way where a stroke is scan-converted.
        rc.Target.FillRectangle({x - 0.5f, 0, x + 0.5f, height}, *brush);
        // A view running past the antimeridian counts on beyond 180, so 190 is labelled as -170.
        const float shown = float(v > 180.0 ? v - 360.0 : v);
        const std::wstring text = Label(spacing.wholeDegrees ? FormatLonDeg(shown) : FormatLonDegMin(shown));
        rc.Target.DrawText(text, format, {x + 5.0f, labelBottom - 15.0f, x + 85.0f, labelBottom}, rc.Black);
    }

    // Parallels, at the Mercator ordinate of each latitude.
    const float right = width;
    const float labelLeft = RepeaterGrid.shown ? right - float(RepeaterGrid.GridWidth()) - 40.0f : right - 40.0f;
    const double south = std::floor(view.South), north = std::ceil(view.North);
    for (long long i = 0;; ++i) {
        const double v = south + double(i) * spacing.step;
        if (!(v < north) || i > 400000)
            break;
        const gfx::Brush* brush = lineBrush(v);
        if (!brush)
            continue;
        // v * pi / 360 is half the latitude in radians. The equator gives ln(tan 45) = 0 and lands
        // on TransY; 60 north gives -1.317, or 75.5 degrees' worth of Zoom above it, since y grows
        // downward.
        const double m = std::log(std::tan(std::numbers::pi / 4.0 - v * std::numbers::pi / 360.0));
        const float y = float(m * 180.0 / std::numbers::pi * view.Zoom + view.TransY);
        if (!(y >= 0.0f && y <= height))
            continue;
        rc.Target.FillRectangle({0, y - 0.5f, width, y + 0.5f}, *brush);
        const std::wstring text = Label(spacing.wholeDegrees ? FormatLatDeg(float(v)) : FormatLatDegMin(float(v)));
        rc.Target.DrawText(text, format, {labelLeft, y, right, y + 15.0f}, rc.Black);
    }
}
