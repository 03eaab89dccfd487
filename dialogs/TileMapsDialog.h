#pragma once
// Window 615, the tile maps download: the source, the first and last zoom
// levels, the tiles of the area box with their estimated size, "Download
// if not present", and the button that starts a download of the box into
// the tile cache or cancels the one running. Its work is in
// charts/TileDownloadThread.
#include "charts/TileDownloadThread.h"

#include <functional>
#include <string>

class wxDialog;
class wxWindow;

// What the window needs of the shell, filled in at start-up.
struct TileMapsDialogServices {
    // A download of the request (source, server and data folder filled in
    // by the shell); false while the last one has not ended.
    std::function<bool(TileDownloadRequest, TileDownloader::Callbacks)> start;
    std::function<void()> cancel;  // the running download, without waiting
    std::function<void()> stop;    // cancelled and waited for
    // The area box's grips placed again and the estimate shown.
    std::function<void()> updateZoneHandles;
    std::function<void()> redrawMainWindow;
    // The source chosen in the window ([TileMap] Type).
    std::function<void(int source)> selectSource;
};
extern TileMapsDialogServices TileMapsDialogShell;

// The window while it is open, else null.
extern wxDialog* TileMapsWindow;
// Opens it (once) over the owner, the area box shown on the map.
void OpenTileMapsDialog(wxWindow* owner);
// Ends it: the download cancelled and waited for, TileMapsWindow,
// TileMapsOpen and the area box flags cleared, the map redrawn.
void CloseTileMapsDialog();
// The estimate of the idle window: "12 tiles (102.0 KB)".
void ShowTileMapsEstimate(int tiles, const std::string& sizeText);
// The tile layers' zoom level, in the current-zoom field.
void ShowTileMapsZoom(int zoom);
