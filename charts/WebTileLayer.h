#pragma once
#include "charts/WebTileFetcher.h"

#include <filesystem>
#include <functional>
#include <string>

class RenderContext;
struct Viewport;

// What the web tile layer needs beyond the view and its [TileMap] options.
struct WebTileLayerInputs {
    std::filesystem::path dataFolder;  // the tile cache is its Maps folder
    std::string host;                  // server of the view's source
    float mapBottom = 0;               // bottom of the map area, DIPs
    bool tileMapsDialogOpen = false;   // outlines the tiles; shows the zoom level
    std::function<void(int zoom)> showZoom;  // the dialog's current-zoom field
    // With ByInternet on, the view's tiles are handed here to be fetched
    // (WebTileFetcher::Request); the layer draws what the cache holds now.
    std::function<void(std::vector<WebTileJob>)> fetch;
};

// The tiles of the view's source ([TileMap] Type) that cover the view, from
// the cache, at the zoom level that suits the view, and the source's
// attribution in the lower right corner. With ByInternet on, the view's
// tiles are asked of the server too; they are drawn once they arrive (a
// failed download leaves the cached tile as it was).
void DrawWebTileLayer(RenderContext& rc, const Viewport& view, const WebTileLayerInputs& inputs);

// The screen rectangle of tile (x, y) at zoom z: x through Viewport::LonToX,
// y the Mercator ordinate of the tile's north and south edges.
struct TileScreenRect {
    float left, top, right, bottom;
};
TileScreenRect TileRectOnScreen(const Viewport& view, int x, int y, int z);
