/*
 * Draws catalogue entries as latitude and longitude rectangles with titles, and rules the rows and
 * columns of a grid. Both drawings go through Parallel and Meridian, which limit a line to about
 * the visible latitudes and hand it to Edge for conversion to the screen. ZoneTitleCorner decides
 * whether an entry gets a title, and the boxes drawn beside it are stored in the entry itself.
 */
#include "weather/CatalogZones.h"

#include "render/RenderContext.h"

#include <algorithm>
#include <cmath>

bool ZoneTitleCorner(const Viewport& view, const GribEntry& e, float& x, float& y)
{
    const float lat = e.Lat_2;
    if (lat < view.South || lat > view.North)
        return false;
    float lon = e.Lon_1;
    // A view across the 180th meridian has an East above 180, so a longitude may fit only after a
    // full turn: with a view from 170 to 200, -175 is tested and placed as 185.
    if (!(lon >= view.West && lon <= view.East)) {
        if (!(view.East > 180.0f && lon + 360.0f >= view.West && lon + 360.0f <= view.East))
            return false;
        lon += 360.0f;
    }
    x = float(lon * view.Zoom + view.TransX);
    y = view.LatToY(lat);
    return true;
}

void ZoneLabelBoxes(float x, float y, GribLabelBox& square, GribLabelBox& cross)
{
    // Screen y grows downwards, so both boxes stand on the corner's level and reach 10 up; a gap
    // of 2 separates them.
    square = {x, y - 10, x + 10, y};
    cross = {x + 12, y - 10, x + 22, y};
}

namespace {

void Edge(RenderContext& rc, const Viewport& view, LonLat a, LonLat b, const gfx::Brush& brush,
          const gfx::StrokeStyle& style)
{
    float ax = 0, ay = 0, bx = 0, by = 0;
    if (view.SegmentToScreen(a, b, ax, ay, bx, by))
        rc.Target.DrawLine({ax, ay}, {bx, by}, brush, 1.0f, style);
}

// The poles have no Mercator ordinate: a meridian is cut a degree beyond
// the view, and a parallel beyond it is not drawn.
constexpr float kBeyondView = 1.0f, kPolarLimit = 89.9f;

void Meridian(RenderContext& rc, const Viewport& view, float lon, float latA, float latB, const gfx::Brush& brush,
              const gfx::StrokeStyle& style)
{
    // The two latitudes may come in either order. From -90 to 90 in a view of 40 to 60 the line
    // runs from 39 to 61; from 10 to 20 low is 39 and high 20, so nothing is drawn.
    const float low = std::max({std::min(latA, latB), view.South - kBeyondView, -kPolarLimit});
    const float high = std::min({std::max(latA, latB), view.North + kBeyondView, kPolarLimit});
    if (low <= high)
        Edge(rc, view, {lon, low}, {lon, high}, brush, style);
}

// A parallel from `west` eastwards over `span` degrees, in pieces of at
// most 90 degrees so that each goes the short way.
void Parallel(RenderContext& rc, const Viewport& view, float lat, double west, double span,
              const gfx::Brush& brush, const gfx::StrokeStyle& style)
{
    if (lat < view.South - kBeyondView || lat > view.North + kBeyondView)
        return;
    // A span of 200 gives three pieces of about 66.7 degrees, and a span of 0 still gives one.
    // Both ends are computed from `west`, so rounding does not add up from piece to piece.
    const int pieces = std::max(1, int(std::ceil(span / 90.0)));
    for (int k = 0; k < pieces; ++k)
        Edge(rc, view, {float(FoldLongitude(west + span * k / pieces)), lat},
             {float(FoldLongitude(west + span * (k + 1) / pieces)), lat}, brush, style);
}

// Degrees from one longitude eastwards to another.
double EastwardSpan(double from, double to)
{
    // From 170 to -170 the difference is -340, which becomes 20; equal longitudes give 0, not a
    // full turn.
    const double span = to - from;
    return span < 0 ? span + 360.0 : span;
}

}  // namespace

void DrawCatalogZones(RenderContext& rc, const Viewport& view, std::vector<GribEntry>& entries,
                      const gfx::Brush& brush, bool boldDisplayed)
{
    const gfx::StrokeStyle solid;
    for (GribEntry& e : entries) {
        if (!e.Selected && !view.Winds.ShowZonesNonSelected)
            continue;
        const gfx::StrokeStyle& style = e.Selected ? solid : rc.StrokeDash;
        const double span = EastwardSpan(e.Lon_1, e.Lon_2);
        Parallel(rc, view, e.Lat_1, e.Lon_1, span, brush, style);
        Parallel(rc, view, e.Lat_2, e.Lon_1, span, brush, style);
        Meridian(rc, view, e.Lon_1, e.Lat_1, e.Lat_2, brush, style);
        Meridian(rc, view, e.Lon_2, e.Lat_1, e.Lat_2, brush, style);
        float x = 0, y = 0;
        // The outline is already drawn here, so a zone whose title corner is out of view still
        // shows its edges but gets no boxes or title.
        if (!ZoneTitleCorner(view, e, x, y))
            continue;
        // Only an entry both selected and displayed goes without boxes; its title then moves left
        // into their place.
        const bool boxes = !(e.Selected && e.Displayed);
        if (boxes) {
            ZoneLabelBoxes(x, y, e.LabelBox1, e.LabelBox2);
            const GribLabelBox& s = e.LabelBox1;
            const GribLabelBox& c = e.LabelBox2;
            // Antialiasing is off just for the upright square, to keep its edges sharp, and must
            // be back on for the diagonals of the cross.
            rc.Target.SetAntialiasMode(gfx::AntialiasMode::Aliased);
            rc.Target.DrawRectangle({s.left, s.top, s.right, s.bottom}, brush, 1.0f, style);
            rc.Target.SetAntialiasMode(gfx::AntialiasMode::PerPrimitive);
            rc.Target.DrawLine({c.left, c.top}, {c.right, c.bottom}, brush, 1.0f, style);
            rc.Target.DrawLine({c.left, c.bottom}, {c.right, c.top}, brush, 1.0f, style);
        }
        const gfx::TextFormat& format = boldDisplayed && !boxes ? rc.TextShell9Bold : rc.TextShell9;
        gfx::TextLayout layout;
        if (!gfx::Succeeded(gfx::TextLayout::Create(std::wstring_view(e.Path), format, 300, 20, layout)))
            continue;
        const gfx::TextMetrics m = layout.GetMetrics();
        // The 300 by 20 layout serves to measure the title; it is then shrunk to the measured
        // size.
        layout.SetMaxWidth(m.width);
        layout.SetMaxHeight(m.height);
        rc.Target.DrawTextLayout({x + (boxes ? 26.0f : 14.0f), y - 14.0f}, layout, brush);
    }
}

void DrawGribGridLines(RenderContext& rc, const Viewport& view, const GribGrid& grid, const gfx::Brush& brush)
{
    if (grid.nx < 1 || grid.ny < 1)
        return;
    // A grid round the earth closes its rows over the seam.
    const double span = grid.dx * (grid.wraps ? grid.nx : grid.nx - 1);
    const float firstLat = float(grid.LatitudeOf(0)), lastLat = float(grid.LatitudeOf(grid.ny - 1));
    const gfx::StrokeStyle solid;
    for (int row = 0; row < grid.ny; ++row)
        Parallel(rc, view, float(grid.LatitudeOf(row)), grid.west, span, brush, solid);
    for (int column = 0; column < grid.nx; ++column)
        Meridian(rc, view, float(grid.LongitudeOf(column)), firstLat, lastLat, brush, solid);
}
