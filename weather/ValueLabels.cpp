/*
 * Writes short texts on the map at positions that belong to a GRIB step: the values of a field, or
 * a message in place of a missing one. Labels go either to the step's own grid points, projected
 * to the screen, or to a lattice of screen points, projected back to longitude and latitude. The
 * caller's text function decides what is written and may decline a position.
 */
#include "weather/ValueLabels.h"

#include "render/RenderContext.h"
#include "weather/ArrowLattice.h"

#include <cmath>

bool LatticeNodeInGrid(const GribData& g, float lon, float lat)
{
    if (lat < g.south || lat > g.north)
        return false;
    // A grid round the earth holds every longitude, those over its seam too.
    if (g.selectedStep >= 0 && size_t(g.selectedStep) < g.steps.size() && g.steps[size_t(g.selectedStep)].grid.wraps)
        return true;
    if (g.dateline) {
        // With west 170 and east -170, longitude -175 becomes 185 and lies within 170 to 190.
        const float l = lon < 0 ? lon + 360.0f : lon;
        return l >= g.west && l <= g.east + 360.0f;
    }
    return lon >= g.west && lon <= g.east;
}

void DrawValueLabels(RenderContext& rc, const Viewport& view, const GribData& grib, int step, const LabelText& text)
{
    if (step < 0 || size_t(step) >= grib.steps.size())
        return;
    gfx::TextFormat format = rc.TextShell12;
    format.SetTextAlignment(gfx::TextAlignment::Center);
    const auto label = [&](float x, float y, float lon, float lat) {
        if (const std::optional<std::string> t = text(lon, lat))
            rc.Target.DrawText(std::string_view(*t), format, {x, y, x + 30.0f, y + 10.0f}, rc.Black);
    };
    if (view.Winds.ShowGrid) {
        const GribGrid& grid = grib.steps[size_t(step)].grid;
        for (int row = 0; row < grid.ny; ++row) {
            const float lat = float(grid.LatitudeOf(row));
            for (int column = 0; column < grid.nx; ++column) {
                const float lon = float(grid.LongitudeOf(column));
                // The screen position is cut to whole pixels, but the text is asked for at the
                // exact grid point.
                if (view.IsLonLatInView(lon, lat))
                    label(std::trunc(view.LonToX(lon)), std::trunc(view.LatToY(lat)), lon, lat);
            }
        }
        return;
    }
    ForEachLatticeNode(view, [&](float x, float y) {
        const float lon = view.XToLon(x), lat = view.YToLat(y);
        // The test for a grid round the earth goes by selectedStep and not by step, so the caller
        // should have selected the same step before.
        if (LatticeNodeInGrid(grib, lon, lat))
            label(x, y, lon, lat);
    });
}

void DrawMissingFieldMessage(RenderContext& rc, const Viewport& view, const GribData& grib, int step,
                             const char* message)
{
    if (step < 0 || size_t(step) >= grib.steps.size())
        return;
    gfx::TextLayout layout;
    if (!gfx::Succeeded(gfx::TextLayout::Create(std::string_view(message), rc.TextShell12, 200, 30, layout)))
        return;
    const gfx::TextMetrics m = layout.GetMetrics();
    layout.SetMaxWidth(m.width);
    layout.SetMaxHeight(m.height);
    const GribGrid& grid = grib.steps[size_t(step)].grid;
    const size_t count = grid.PointCount();
    for (size_t p = 0; p < count; p += 100) {
        // Points are numbered row by row: with nx = 41, point 100 is column 18 of row 2.
        const float lon = float(grid.LongitudeOf(int(p % size_t(grid.nx))));
        const float lat = float(grid.LatitudeOf(int(p / size_t(grid.nx))));
        if (view.IsLonLatInView(lon, lat))
            rc.Target.DrawTextLayout({std::trunc(view.LonToX(lon)), std::trunc(view.LatToY(lat))}, layout, rc.Red);
    }
}
