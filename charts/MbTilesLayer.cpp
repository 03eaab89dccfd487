/*
 * Paints map tiles out of the listed MBTiles packages. DrawMbTilesLayer picks the zoom level,
 * closes packages no longer listed and tries the others in order until DrawPackage finds a tile;
 * PackageAt keeps their connections open from frame to frame in OpenPackages. That map has no
 * lock, so two draws must not run at once. A failing package is dropped from the map and its text
 * queued in MbTilesMessages until TakePending collects it.
 */
#include "charts/MbTilesLayer.h"

#include "charts/MbTilesPackage.h"
#include "charts/WebTileLayer.h"
#include "charts/WebTiles.h"
#include "core/FileNames.h"
#include "core/TextConversions.h"
#include "core/Viewport.h"
#include "platform/gfx/ImageDecoder.h"
#include "render/RenderContext.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <map>
#include <memory>

bool MbTilesMessages::Note(const std::string& package, const std::wstring& text)
{
    // Keyed by the package alone, so a package that fails on each frame, even with another text,
    // is queued once.
    if (!told_.insert(package).second)
        return false;
    pending_.push_back(text);
    return true;
}

std::vector<std::wstring> MbTilesMessages::TakePending()
{
    std::vector<std::wstring> out;
    // The queue is emptied but told_ keeps its entries, so a message already taken does not
    // return.
    out.swap(pending_);
    return out;
}

namespace {

// Draws the package's tiles of the view; true when it held any.
bool DrawPackage(RenderContext& rc, const Viewport& view, MbTilesPackage& package, int z)
{
    const int x0 = LonToTileX(view.West, z), x1 = LonToTileX(view.East, z);
    const int y0 = LatToTileY(view.North, z), y1 = LatToTileY(view.South, z);
    // Rows at this zoom level. Rows here count from the north and the package's from the south: at
    // zoom 3, row 2 is read as 8 - 1 - 2 = 5.
    const int n = 1 << z;
    bool any = false;
    std::vector<uint8_t> bytes;
    for (int i = x0; i <= x1; ++i) {
        const int c = WrapTileColumn(i, z);
        for (int y = y0; y <= y1; ++y) {
            if (!package.ReadTile(z, c, n - 1 - y, bytes))
                continue;
            // Set before decoding: a tile that exists but cannot be decoded still ends the search,
            // and no later package is drawn in its place.
            any = true;
            // At the image's own size, whatever it is; stretched onto the tile.
            gfx::Bitmap bitmap;
            if (!gfx::Succeeded(gfx::DecodeImageData(bytes, bitmap)))
                continue;
            const TileScreenRect r = TileRectOnScreen(view, c, y, z);
            const gfx::RectF rect{r.left, r.top, r.right, r.bottom};
            // Aliased edges: neighbouring tiles meet without a seam.
            rc.Target.SetAntialiasMode(gfx::AntialiasMode::Aliased);
            rc.Target.DrawBitmap(bitmap, rect, view.TileMap.Opacity, gfx::Interpolation::Linear);
            rc.Target.SetAntialiasMode(gfx::AntialiasMode::PerPrimitive);
            if (view.OutlinesRaster)
                rc.Target.DrawRectangle(rect, rc.Black, 1.0f);
        }
    }
    return any;
}

// The packages opened by earlier frames, kept open while they stay listed
// and their files unchanged.
struct OpenPackage {
    std::filesystem::file_time_type written;
    std::uintmax_t size = 0;
    std::unique_ptr<MbTilesPackage> package;
};
std::map<std::string, OpenPackage> OpenPackages;

// The package of the path, opened again when its file changed; throws as
// the package does.
MbTilesPackage& PackageAt(const std::string& path)
{
    std::error_code error;
    const std::filesystem::file_time_type written = std::filesystem::last_write_time(path, error);
    const std::uintmax_t size = error ? 0 : std::filesystem::file_size(path, error);
    // This adds an empty entry for a new path; if the constructor below throws, the caller erases
    // it.
    OpenPackage& open = OpenPackages[path];
    if (!open.package || error || open.written != written || open.size != size) {
        // The old connection is closed before the new one opens, so the two do not overlap.
        open.package.reset();
        open.package = std::make_unique<MbTilesPackage>(path);
        open.written = written;
        open.size = size;
    }
    return *open.package;
}

} // namespace

void DrawMbTilesLayer(RenderContext& rc, const Viewport& view, const MbTilesLayerInputs& inputs,
                      MbTilesMessages& messages)
{
    const int z = ViewTileZoom(view);
    if (inputs.tileMapsDialogOpen && inputs.showZoom)
        inputs.showZoom(z);
    std::erase_if(OpenPackages, [&](const auto& open) {
        return !inputs.packages ||
               std::find(inputs.packages->begin(), inputs.packages->end(), open.first) == inputs.packages->end();
    });
    if (!inputs.packages || z < 0 || z > MaxTileZoom)
        return;
    LatLonBox viewBox;
    viewBox.Set(view.South, view.West, view.North, view.East);
    for (const std::string& path : *inputs.packages) {
        try {
            MbTilesPackage& package = PackageAt(path);
            if (z < package.minZoom || z > package.maxZoom)
                continue;
            // A view box with west beyond east is invalid: packages with bounds are then skipped,
            // those without are still tried.
            if (package.hasBounds && (!viewBox.valid || !MbTilesBoxesMeet(package.bounds, viewBox)))
                continue;
            if (DrawPackage(rc, view, package, z))
                return;
        } catch (const std::exception& e) {
            // Closed here so that the next frame opens the file afresh and can recover.
            OpenPackages.erase(path);
            messages.Note(path, L"MBTiles exception: " + Utf8ToWide(FileNameOf(path)) + L": " + Utf8ToWide(e.what()));
        } catch (...) {
            OpenPackages.erase(path);
            messages.Note(path, L"MBTiles exception: " + Utf8ToWide(FileNameOf(path)) + L": unknown error");
        }
    }
}
