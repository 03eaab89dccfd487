/*
 * Turns the view's edges into a range of tile columns and rows at one zoom level and draws those
 * tiles from their cache files. The range is walked once to build the lists, the fetch callback
 * gets its jobs, and only then are the files loaded and drawn one by one. The attribution comes
 * last, so it lies over the tiles.
 */
#include "charts/WebTileLayer.h"

#include "charts/WebTiles.h"
#include "core/Viewport.h"
#include "render/AttributionBox.h"
#include "render/RenderContext.h"

#include <algorithm>
#include <vector>

namespace {

void DrawAttribution(RenderContext& rc, const Viewport& view, const WebTileLayerInputs& inputs, int z)
{
    const float right = float(view.WidthDips()), bottom = inputs.mapBottom;
    DrawAttributionBox(rc, {right - 160.0f, bottom - 13.0f, right, bottom}, TileAttribution(view.TileMap.Type, z),
                       rc.TextShell11);
}

} // namespace

TileScreenRect TileRectOnScreen(const Viewport& view, int x, int y, int z)
{
    // The right and bottom edges are the left and top edges of tiles x + 1 and y + 1, so
    // neighbours compute a shared edge from the same numbers.
    return {view.LonToX(float(TileXToLon(x, z))), view.LatToY(float(TileYToLat(y, z))),
            view.LonToX(float(TileXToLon(x + 1, z))), view.LatToY(float(TileYToLat(y + 1, z)))};
}

void DrawWebTileLayer(RenderContext& rc, const Viewport& view, const WebTileLayerInputs& inputs)
{
    if (!view.TileMap.Active)
        return;
    const int z = ViewTileZoom(view);
    if (inputs.tileMapsDialogOpen && inputs.showZoom)
        inputs.showZoom(z);
    // Outside this range no tile is drawn or asked for, but the attribution still appears.
    if (z >= 0 && z <= MaxTileZoom) {
        const int source = view.TileMap.Type;
        const int x0 = LonToTileX(view.West, z), x1 = LonToTileX(view.East, z);
        // Rows are counted from the north, so the northern edge gives the smaller number.
        const int y0 = LatToTileY(view.North, z), y1 = LatToTileY(view.South, z);
        struct Tile {
            int column, row;
        };
        std::vector<Tile> tiles;
        std::vector<WebTileJob> jobs;
        for (int i = x0; i <= x1; ++i) {
            const int c = WrapTileColumn(i, z);
            std::error_code ec;
            // Row 0 merely names a path whose parent is the column's folder, shared by all its
            // rows. A failure goes into ec and drawing carries on.
            std::filesystem::create_directories(TileCachePath(inputs.dataFolder, source, z, c, 0).parent_path(), ec);
            for (int y = y0; y <= y1; ++y) {
                tiles.push_back({c, y});
                if (view.TileMap.ByInternet && inputs.fetch)
                    jobs.push_back({TileSourceUrl(source, inputs.host, z, c, y),
                                    TileCachePath(inputs.dataFolder, source, z, c, y)});
            }
        }
        if (!jobs.empty())
            inputs.fetch(std::move(jobs));

        gfx::Bitmap bitmap;  // one tile alive at a time
        for (const Tile& t : tiles) {
            bitmap.Reset();
            // A tile that cannot be loaded, such as one not cached yet, leaves its place undrawn.
            if (!gfx::Succeeded(rc.LoadBitmapFromFile(TileCachePath(inputs.dataFolder, source, z, t.column, t.row),
                                                      256, 256, bitmap)))
                continue;
            const TileScreenRect r = TileRectOnScreen(view, t.column, t.row, z);
            const gfx::RectF rect{r.left, r.top, r.right, r.bottom};
            // Aliased edges: neighbouring tiles meet without a seam.
            rc.Target.SetAntialiasMode(gfx::AntialiasMode::Aliased);
            rc.Target.DrawBitmap(bitmap, rect, view.TileMap.Opacity, gfx::Interpolation::Linear);
            if (inputs.tileMapsDialogOpen)
                rc.Target.DrawRectangle(rect, rc.CornflowerBlue, 1.0f);
            rc.Target.SetAntialiasMode(gfx::AntialiasMode::PerPrimitive);
        }
    }
    DrawAttribution(rc, view, inputs, z);
}
