#pragma once
#include <functional>
#include <string_view>

class ChartDatabase;
class RenderContext;

// The chart sets the chart layer draws, each filled in by its owner when
// it is created (a null database or an empty function draws nothing).
struct ChartLayerSources {
    ChartDatabase* s57Database = nullptr;  // with the S-52 library ready:
    bool s52Ready = false;
    // The CM93 composite chart: its render and its cell outlines.
    std::function<void(RenderContext&)> cm93Render, cm93Outlines;
    // Raster sets: BSB/KAP (render, outlines, release of the charts not in
    // use) and Plexa (render, outlines); each false while not loaded.
    std::function<bool(RenderContext&)> bsbRender, plexaRender;
    std::function<void(RenderContext&)> bsbOutlines, plexaOutlines, bsbReleaseUnselected;
    std::function<void(RenderContext&)> mbTiles;     // the MBTiles package
    std::function<void(RenderContext&)> webTiles;    // the web tile layer
    std::function<bool(RenderContext&)> bathymetry;  // false: no grid loaded
    // Starts the release of the S-57 charts the view no longer uses.
    std::function<void()> releaseCharts;
};
extern ChartLayerSources ChartSources;

// Composes the chart layer into the window target (just cleared to the sea
// colour), copies it into the chart cache and clears MainViewport.ViewChanged.
// With web tiles and a chart kind both on, the tiles show on land only,
// through the land mask of the coastline cells.
void ComposeChartLayer(RenderContext& rc);
// After a move of the view by whole pixels, and nothing else, since the
// last composition: moves the chart cache with the view and composes only
// the uncovered strips into it (each layer drawn clipped to a strip, whose
// bounds the target's clip tells), then clears MainViewport.ViewMoved.
// False, with nothing done, when the picture cannot be moved.
bool MoveChartLayer(RenderContext& rc);
// Paints the chart cache, as it shows the view, over the window target
// (drawing, no clip pushed) in the frame's pixels.
void PaintChartCache(RenderContext& rc);

// The vector charts of [Map] TypeVector (0 S-57, 1 CM93), then the memory
// test that starts the release of unused S-57 charts.
void DrawVectorChartLayer(RenderContext& rc);
// The raster charts of [Map] TypeRaster (0 BSB/KAP, 1 Plexa).
void DrawRasterChartLayer(RenderContext& rc);

// The attribution of the OpenStreetMap coastline in the map's lower right.
inline constexpr std::wstring_view OsmAttribution = L"\u00A9 OpenStreetMap contributors";
void DrawCoastAttribution(RenderContext& rc);
