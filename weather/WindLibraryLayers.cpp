// The wind library's map layers: the index test, the manual wind.
#include "render/RenderContext.h"
#include "weather/ArrowLattice.h"
#include "weather/CatalogZones.h"
#include "weather/WeatherColorClasses.h"
#include "weather/WindLibrary.h"
#include "weather/WindSymbolDrawing.h"

#include <algorithm>
#include <cmath>

// Checks the index before use, as a negative one would turn huge in the cast. The pointer is
// borrowed from the slot, so callers take the lock first and keep it until they have finished
// drawing.
WindGrib* WindLibrary::Drawn(int index)
{
    if (index < 0 || size_t(index) >= dataObjects.size())
        return nullptr;
    return dataObjects[size_t(index)].object.get();
}

void WindLibrary::DrawArrows(RenderContext& rc, const Viewport& view, RoutingConfig& settings, double time,
                             int index, bool gust)
{
    std::lock_guard<LibraryMutex> lock(mutex_);
    // With the manual wind on, time, index and gust have no effect, and an index outside the data
    // objects still gives arrows.
    if (settings.UniqueWind) {
        DrawManual(rc, view, settings, view.Winds.ArrowCentered);
        return;
    }
    if (WindGrib* g = Drawn(index)) {
        if (view.Winds.ArrowCentered)
            g->DrawArrowsCentred(rc, view, time, gust);
        else
            g->DrawArrows(rc, view, time, gust);
    }
}

void WindLibrary::DrawArrowsOnGrid(RenderContext& rc, const Viewport& view, double time, int index, bool gust)
{
    std::lock_guard<LibraryMutex> lock(mutex_);
    if (WindGrib* g = Drawn(index))
        g->DrawArrowsOnGrid(rc, view, time, gust);
}

// Draws the same symbol at every lattice node, from the direction and force in the settings. It
// takes no time, so the arrows do not vary with the moment shown on the map.
void WindLibrary::DrawManual(RenderContext& rc, const Viewport& view, const RoutingConfig& settings, bool centred)
{
    // DrawManualArrows and DrawManualArrowsCentred come here without testing UniqueWind
    // themselves, so this is where they turn into no-ops.
    if (!settings.UniqueWind)
        return;
    const WindSymbolSize size = WindSymbolSizeOf(view);
    const double direction = settings.WindDirection, speed = settings.WindForce;
    // One speed means one pen, so it is chosen once outside the loop, unlike the GRIB symbols,
    // which need one per node.
    const SymbolPen pen = WindSymbolPen(rc, view, speed, colourCount_, interval_);
    ForEachLatticeNode(view, [&](float x, float y) {
        StrokeWindSymbol(rc, ManualWindSymbol({x, y}, direction, speed, size, centred, view.Winds.ShowWindBarbs),
                         pen);
    });
}

void WindLibrary::DrawManualArrows(RenderContext& rc, const Viewport& view, const RoutingConfig& settings)
{
    DrawManual(rc, view, settings, false);
}

void WindLibrary::DrawManualArrowsCentred(RenderContext& rc, const Viewport& view, const RoutingConfig& settings)
{
    DrawManual(rc, view, settings, true);
}

void WindLibrary::DrawGradient(RenderContext& rc, const Viewport& view, double time, int index, bool gust)
{
    std::lock_guard<LibraryMutex> lock(mutex_);
    if (WindGrib* g = Drawn(index))
        g->DrawGradient(rc, view, time, gust);
}

void WindLibrary::FillManualGradient(RenderContext& rc, const Viewport& view, int speed)
{
    // A zero interval would divide by zero below, and an empty scale would give the index -1.
    if (colourCount_ < 1 || interval_ < 1 || rc.ColourScale.empty())
        return;
    // With 20 colours in both tables and an interval of 5, 23 knots gives 23 / 5 = 4, and 250
    // knots gives 50, held at the last index 19. A negative speed counts as 0. The third bound
    // keeps the index inside rc.ColourScale when that is shorter than the library's own scale.
    const int i = std::min({colourCount_ - 1, std::max(0, speed) / interval_, int(rc.ColourScale.size()) - 1});
    const gfx::Brush brush = gfx::Brush::Solid(gfx::Color::FromColorRef(rc.ColourScale[size_t(i)]), view.OpacityWeather);
    // The fill runs without antialiasing and PerPrimitive is set afterwards, whatever mode was
    // active before. Leaving out the second call would give later shapes jagged edges.
    rc.Target.SetAntialiasMode(gfx::AntialiasMode::Aliased);
    rc.Target.FillRectangle({0, 0, float(view.WidthDips()), float(view.HeightDips())}, brush);
    rc.Target.SetAntialiasMode(gfx::AntialiasMode::PerPrimitive);
}

// Defines a layer method that locks, checks the index and forwards to one WindGrib method. It fits
// layers that need nothing beyond the time; DrawGradient and DrawPressureLayer take a further
// argument and are written out.
#define WIND_LIBRARY_LAYER(Entry, Draw)                                                                 \
    void WindLibrary::Entry(RenderContext& rc, const Viewport& view, double time, int index)           \
    {                                                                                                  \
        std::lock_guard<LibraryMutex> lock(mutex_);                                            \
        if (WindGrib* g = Drawn(index))                                                                \
            g->Draw(rc, view, time);                                                                   \
    }
WIND_LIBRARY_LAYER(DrawCloudLayer, DrawCloud)
WIND_LIBRARY_LAYER(DrawCapeLayer, DrawCape)
WIND_LIBRARY_LAYER(DrawHumidityLayer, DrawHumidity)
WIND_LIBRARY_LAYER(DrawRainLayer, DrawRain)
WIND_LIBRARY_LAYER(DrawTemperatureLayer, DrawTemperature)
WIND_LIBRARY_LAYER(DrawIsobars, DrawIsobars)
WIND_LIBRARY_LAYER(DrawGrid, DrawGrid)
#undef WIND_LIBRARY_LAYER

void WindLibrary::DrawPressureLayer(RenderContext& rc, const Viewport& view, double time, int index, bool centres)
{
    std::lock_guard<LibraryMutex> lock(mutex_);
    if (WindGrib* g = Drawn(index)) {
        // The field goes first so that the marks of the highs and lows lie on top of it.
        g->DrawPressure(rc, view, time);
        if (centres)
            g->DrawPressureCentres(rc, view, time);
    }
}

void WindLibrary::DrawZones(RenderContext& rc, const Viewport& view)
{
    // The lock covers writing as well as reading here, since the zone boxes are stored in the
    // entries during the drawing.
    std::lock_guard<LibraryMutex> lock(mutex_);
    DrawCatalogZones(rc, view, entries, rc.Theme(ThemeSlotId::WindsColorZones), true);
}
