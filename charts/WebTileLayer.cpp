#include "charts/WebTileLayer.h"

#include "charts/WebTiles.h"
#include "core/Viewport.h"
#include "render/AttributionBox.h"
#include "render/RenderContext.h"

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

namespace {

struct TileJob {
    std::string url;
    std::filesystem::path file;
};

// Fetches every tile at once on a few helper threads, joined before the
// tiles are drawn: the frame waits for the slowest tile, not for all of
// them one after the other.
void FetchTiles(const std::vector<TileJob>& jobs, const net::DownloadOptions& options, int parallel)
{
    std::atomic<std::size_t> next{0};
    auto work = [&] {
        for (std::size_t i = next++; i < jobs.size(); i = next++)
            net::DownloadToFile(jobs[i].url, jobs[i].file, options);
    };
    std::vector<std::thread> threads;
    const std::size_t count = std::min<std::size_t>(std::size_t(std::max(parallel, 1)), jobs.size());
    for (std::size_t t = 0; t < count; ++t)
        threads.emplace_back(work);
    for (std::thread& t : threads)
        t.join();
}

void DrawAttribution(RenderContext& rc, const Viewport& view, const WebTileLayerInputs& inputs, int z)
{
    const float right = float(view.WidthDips()), bottom = inputs.mapBottom;
    DrawAttributionBox(rc, {right - 160.0f, bottom - 13.0f, right, bottom}, TileAttribution(view.TileMap.Type, z),
                       rc.TextShell11);
}

} // namespace

TileScreenRect TileRectOnScreen(const Viewport& view, int x, int y, int z)
{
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
    if (z >= 0 && z <= MaxTileZoom) {
        const int source = view.TileMap.Type;
        const int x0 = LonToTileX(view.West, z), x1 = LonToTileX(view.East, z);
        const int y0 = LatToTileY(view.North, z), y1 = LatToTileY(view.South, z);
        struct Tile {
            int column, row;
        };
        std::vector<Tile> tiles;
        std::vector<TileJob> jobs;
        for (int i = x0; i <= x1; ++i) {
            const int c = WrapTileColumn(i, z);
            std::error_code ec;
            std::filesystem::create_directories(TileCachePath(inputs.dataFolder, source, z, c, 0).parent_path(), ec);
            for (int y = y0; y <= y1; ++y) {
                tiles.push_back({c, y});
                if (view.TileMap.ByInternet)
                    jobs.push_back({TileSourceUrl(source, inputs.host, z, c, y),
                                    TileCachePath(inputs.dataFolder, source, z, c, y)});
            }
        }
        FetchTiles(jobs, inputs.download, inputs.parallelDownloads);

        gfx::Bitmap bitmap;  // one tile alive at a time
        for (const Tile& t : tiles) {
            bitmap.Reset();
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
