#pragma once
#include <functional>
#include <set>
#include <string>
#include <vector>

class RenderContext;
struct Viewport;

// Failures of the packages, each told once: the layer notes them while it
// draws, and the shell shows them after the frame.
class MbTilesMessages {
public:
    // True the first time a package fails.
    bool Note(const std::string& package, const std::wstring& text);
    std::vector<std::wstring> TakePending();

private:
    std::set<std::string> told_;
    std::vector<std::wstring> pending_;
};

struct MbTilesLayerInputs {
    const std::vector<std::string>* packages = nullptr;  // in list order
    bool tileMapsDialogOpen = false;
    std::function<void(int zoom)> showZoom;  // the tile-maps dialog's current-zoom field
};

// The tiles of the first package that has any for the view, at the zoom
// level that suits it, with [TileMap] Opacity and, with OutlinesRaster, a
// black outline round each. A package whose zoom limits or bounds leave the
// view out is passed over, and so is a package that fails (a damaged or
// missing file): it is told once ("MBTiles exception: ", its file name and
// the database's text) and the next package is tried.
void DrawMbTilesLayer(RenderContext& rc, const Viewport& view, const MbTilesLayerInputs& inputs,
                      MbTilesMessages& messages);
