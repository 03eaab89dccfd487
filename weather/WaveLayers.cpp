// The wave layers: the height field, the direction arrows, the grid lines
// and the catalogue's zones.
#include "render/RenderContext.h"
#include "weather/ArrowLattice.h"
#include "weather/CatalogZones.h"
#include "weather/ColorField.h"
#include "weather/WaveLibrary.h"
#include "weather/WeatherColorClasses.h"
#include "weather/WindSymbols.h"

#include <cmath>

// Colours the map by wave height: a sampler gives the colour at a position, FillColorField makes a
// bitmap of it, and the bitmap is kept in heightBitmap. If the file has no heights or no step is
// in force, it returns early and leaves the earlier bitmap in place.
void WaveGrib::DrawHeightField(RenderContext& rc, const Viewport& view, double time)
{
    const int step = TimeStepIndex(time);
    if (!flags[kHTSGW] || step < 0)
        return;
    // With a common grid and a following step, the pair of steps is settled once here, which
    // spares a search for the time at every sample.
    const bool shared = sameGrid && size_t(step) + 1 < steps.size();
    SelectTimeStep(step);
    const ColorSampler sample = [&](float lon, float lat) {
        double h = 0, windWaves = -1, swell = -1;
        const bool ok = shared ? HeightBetweenSteps(lon, lat, time, h, step)
                               : WaveValuesAt(lon, lat, time, h, windWaves, swell);
        // A failed query, and the -1 that WaveValuesAt gives for a missing height, both end as
        // transparent.
        return ok && h > 0 ? colourScale[size_t(WaveHeightClass(h))] : transparentColour;
    };
    heightBitmap.Reset();
    const ColorFieldBox box = GridScreenBox(view, steps[size_t(step)].grid);
    heightBitmap = FillColorField(view, box, sample);
    DrawColorField(rc, view, box, heightBitmap);
}

// x and y place the arrows on the screen, while lon and lat are where the directions are looked
// up; a position without data draws nothing.
void WaveGrib::DrawArrowPair(RenderContext& rc, const Viewport& view, float x, float y, float lon, float lat,
                             double time)
{
    double windWaves = -1, swell = -1;
    if (!DirectionsAt(lon, lat, time, windWaves, swell))
        return;
    const float length = view.Winds.LengthArrow * 1.5f, width = view.Winds.ThicknessArrowBlack;
    const auto draw = [&](double direction, const gfx::Brush& brush, float w) {
        // DirectionsAt marks a missing direction with -1, so one arrow of the pair can be left
        // out.
        if (direction < 0)
            return;
        const WaveArrow a = WaveArrowLines({x, y}, direction, length);
        rc.Target.DrawLine({a.shaft.from.x, a.shaft.from.y}, {a.shaft.to.x, a.shaft.to.y}, brush, w);
        for (const SymbolLine& l : {a.head1, a.head2})
            rc.Target.DrawLine({l.from.x, l.from.y}, {l.to.x, l.to.y}, brush, w, rc.StrokeTriangle);
    };
    // The wide swell arrow goes first, so that the narrower wind-wave arrow stays visible on top
    // when both point the same way.
    draw(swell, rc.Orange, 2.0f * width);
    draw(windWaves, rc.Blue, width);
}

void WaveGrib::DrawDirectionArrows(RenderContext& rc, const Viewport& view, double time)
{
    const int step = TimeStepIndex(time);
    if (step < 0)
        return;
    SelectTimeStep(step);
    // The lattice covers the view and not the grid; nodes outside the grid are dropped by
    // DirectionsAt.
    ForEachLatticeNode(view, [&](float x, float y) {
        DrawArrowPair(rc, view, x, y, view.XToLon(x), view.YToLat(y), time);
    });
}

void WaveGrib::DrawGridArrows(RenderContext& rc, const Viewport& view, double time)
{
    const int step = TimeStepIndex(time);
    if (step < 0)
        return;
    SelectTimeStep(step);
    const GribGrid& grid = steps[size_t(step)].grid;
    for (int row = 0; row < grid.ny; ++row) {
        const float lat = float(grid.LatitudeOf(row));
        for (int column = 0; column < grid.nx; ++column) {
            const float lon = float(grid.LongitudeOf(column));
            // Only the drawing position is cut to whole pixels; the lookup keeps the exact grid
            // point.
            if (view.IsLonLatInView(lon, lat))
                DrawArrowPair(rc, view, std::trunc(view.LonToX(lon)), std::trunc(view.LatToY(lat)), lon, lat, time);
        }
    }
}

void WaveGrib::DrawGrid(RenderContext& rc, const Viewport& view, double time)
{
    const int step = TimeStepIndex(time);
    if (step < 0)
        return;
    SelectTimeStep(step);
    DrawGribGridLines(rc, view, steps[size_t(step)].grid, rc.Theme(ThemeSlotId::WindsColorGrid));
}

// Holds the library's lock during the whole drawing, because the object is used by reference and
// its selected step and bitmap are changed on the way.
void WaveLibrary::DrawLayer(RenderContext& rc, const Viewport& view, double time, int index, bool onGrid)
{
    std::lock_guard<LibraryMutex> lock(mutex_);
    // An entry can be in the list without a loaded object; it is skipped like an index out of
    // range.
    if (index < 0 || size_t(index) >= dataObjects.size() || !dataObjects[size_t(index)].object)
        return;
    WaveGrib& g = *dataObjects[size_t(index)];
    // The colour field comes first, as it would otherwise cover the grid lines and arrows.
    g.DrawHeightField(rc, view, time);
    if (onGrid) {
        g.DrawGrid(rc, view, time);
        g.DrawGridArrows(rc, view, time);
    } else {
        g.DrawDirectionArrows(rc, view, time);
    }
}

void WaveLibrary::DrawZones(RenderContext& rc, const Viewport& view)
{
    // The entries are read during the whole drawing, so the lock is held until it ends.
    std::lock_guard<LibraryMutex> lock(mutex_);
    DrawCatalogZones(rc, view, entries, rc.Theme(ThemeSlotId::WavesColorZones), false);
}
