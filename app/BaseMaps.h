#pragma once
#include "charts/BathyGrid.h"
#include "charts/MbTilesLayer.h"
#include "charts/TileDownloadThread.h"

#include <functional>
#include <memory>
#include <string>

// The shell's side of the base maps: the one bathymetry grid, the place
// names, the web tile and MBTiles layers of the map, and the tile download of
// the tile-maps dialog. The main toolbar, the bathymetry options page and the
// tile-maps dialog call the functions below.

extern std::unique_ptr<BathyGrid> CurrentBathyGrid;  // null until a grid is loaded
extern bool BathymetrySafetyMode;  // the depth layer shows the safety mask
extern MbTilesMessages MbTilesFailures;
// The tile-maps dialog's current-zoom field, set by the dialog while it is
// open (TileMapsOpen); the tile layers write their zoom level into it.
extern std::function<void(int zoom)> TileMapsZoomField;

// Start-up: the place names of Data/Cities/Cities.txt ("Cities"), and the
// configured grid when [Bathymetry] LoadAtStartup is on ("Bathymetry": the
// grid answers depths, its display stays off).
void LoadPlaceNamesAtStart();
void LoadBathymetryAtStart();
// The map's layers: web tiles, MBTiles, the depth layer and the place
// names, and the depth under the mouse for the status strip.
void RegisterBaseMapLayers();

// The grid file of [Bathymetry] File: Bathy folder + File + ".dtm"; empty
// when File is empty or not a bare file name.
std::filesystem::path ConfiguredBathymetryFile();
// Loads the configured grid and switches its display on (button 19 checked);
// when there is no such file the display goes off. A file that exists but
// cannot be read is refused with a message. False when nothing was loaded.
bool LoadBathymetryFile();
// The bathymetry page's import: the ESRI ASCII grid chosen in the file
// dialog, read and written to the Bathy folder as title + ".dtm", then the
// configured grid loaded. The title, or empty when cancelled or refused.
std::string ImportBathymetryGrid();

// Main toolbar: 17 MBTiles, 18 web tiles (and its wheel: the source), 19
// bathymetry. Each assumes its button is enabled, updates the buttons and
// the settings it changes, asks for the chart layer again and redraws.
void ToggleMbTilesDisplay();
void ToggleWebTileDisplay();
void StepWebTileSource(int delta);  // down (delta <= 0): Type - 1, 7 after 0
void SelectWebTileSource(int source);  // the tile-maps dialog's list
void ToggleBathymetryDisplay();
// Button 18's tooltip: the source's name and " (internet)" or " (cache)".
void UpdateTileSourceTooltip();

// The tile-maps dialog: a download of the request with the source, its
// server and the data folder of the settings; false while the download
// started last still runs. Callbacks run on the user-interface thread.
bool StartTileDownload(TileDownloadRequest request, TileDownloader::Callbacks callbacks);
void CancelTileDownload();
// Shut-down: the downloads cancelled and joined.
void StopTileDownloads();
// Shut-down: the map's tile fetches cancelled, transfers under way
// included, and joined.
void StopViewTileFetches();
