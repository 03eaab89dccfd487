// The wind symbols of a GRIB file: on the lattice and at the grid points.
#include "render/RenderContext.h"
#include "weather/ArrowLattice.h"
#include "weather/CatalogZones.h"
#include "weather/WindGrib.h"
#include "weather/WindSymbolDrawing.h"

#include <cmath>

// Asks for the wind at the position of each lattice node and draws a symbol there. The pen is
// chosen per node because the colour follows the local speed.
void WindGrib::DrawSymbols(RenderContext& rc, const Viewport& view, double time, bool gust, bool centred)
{
    const WindSymbolSize size = WindSymbolSizeOf(view);
    ForEachLatticeNode(view, [&](float x, float y) {
        double direction = 0, speed = 0;
        // This return leaves the lambda, not the method: a node without wind stays blank and the
        // lattice goes on.
        if (!WindAt(view.XToLon(x), view.YToLat(y), time, direction, speed, gust))
            return;
        const WindSymbol s = GribWindSymbol({x, y}, direction, speed, size, centred, view.Winds.ShowWindBarbs);
        StrokeWindSymbol(rc, s, WindSymbolPen(rc, view, speed, colorTables.scaleCount, colorTables.scaleInterval));
    });
}

void WindGrib::DrawArrows(RenderContext& rc, const Viewport& view, double time, bool gust)
{
    const int step = TimeStepIndex(time);
    // A negative index means the file has no step for this time. It must be caught before the step
    // is selected or used as an index.
    if (step < 0)
        return;
    SelectTimeStep(step);
    DrawSymbols(rc, view, time, gust, false);
}

void WindGrib::DrawArrowsCentred(RenderContext& rc, const Viewport& view, double time, bool gust)
{
    DrawSymbols(rc, view, time, gust, true);
}

void WindGrib::DrawArrowsOnGrid(RenderContext& rc, const Viewport& view, double time, bool gust)
{
    const int step = TimeStepIndex(time);
    if (step < 0)
        return;
    SelectTimeStep(step);
    const WindSymbolSize size = WindSymbolSizeOf(view);
    // The symbol positions come from the grid of the step found above, while the wind at each
    // point is asked for the exact time.
    const GribGrid& grid = steps[size_t(step)].grid;
    for (int row = 0; row < grid.ny; ++row) {
        const float lat = float(grid.LatitudeOf(row));
        for (int column = 0; column < grid.nx; ++column) {
            const float lon = float(grid.LongitudeOf(column));
            // Testing the view first spares the wind lookup for points that would not be seen,
            // which matters when a large grid is zoomed in.
            if (!view.IsLonLatInView(lon, lat))
                continue;
            double direction = 0, speed = 0;
            if (!WindAt(lon, lat, time, direction, speed, gust))
                continue;
            // The anchor drops its fraction, so 412.7 becomes 412; trunc rounds towards zero, so
            // -0.6 becomes 0.
            const ScreenPoint p{std::trunc(view.LonToX(lon)), std::trunc(view.LatToY(lat))};
            // Centred is fixed to true here whatever the view's ArrowCentered says, so that the
            // middle of the shaft marks the grid point.
            const WindSymbol s = GribWindSymbol(p, direction, speed, size, true, view.Winds.ShowWindBarbs);
            StrokeWindSymbol(rc, s,
                             WindSymbolPen(rc, view, speed, colorTables.scaleCount, colorTables.scaleInterval));
        }
    }
}

void WindGrib::DrawGrid(RenderContext& rc, const Viewport& view, double time)
{
    const int step = TimeStepIndex(time);
    if (step < 0)
        return;
    SelectTimeStep(step);
    // Grid lines are drawn without antialiasing to stay crisp; PerPrimitive is set again
    // afterwards for the drawing that follows.
    rc.Target.SetAntialiasMode(gfx::AntialiasMode::Aliased);
    DrawGribGridLines(rc, view, steps[size_t(step)].grid, rc.Theme(ThemeSlotId::WindsColorGrid));
    rc.Target.SetAntialiasMode(gfx::AntialiasMode::PerPrimitive);
}
