#pragma once
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

// What the chart pages need of the shell and of chart code that sits above
// the options dialog or has not landed. The shell fills these at start-up;
// an empty entry does nothing (or answers "no", 0, empty).
struct ChartPageHooks {
    // Main toolbar: the map-type buttons (15 vector, 16 raster, 17 MBTiles)
    // and the vector chart kind (0 S-57, 1 CM93).
    std::function<void(int kind)> setMapTypeButtons;
    std::function<void(int type)> setVectorChartType;
    std::function<void()> tileSourceName;
    std::function<void()> setBusyCursor;
    std::function<void()> setArrowCursor;
    std::function<void(int milliseconds)> pause;

    // A folder dialog (605 BSB, 606 CM93, 607 MBTiles, 608 S-57, 609 Plexa)
    // on its list; true when a folder was added or removed.
    std::function<bool(int templateId)> runFolderDialog;
    // Window 634 shown over the main window for a database build, its
    // progress, and hidden again.
    std::function<void()> showBuildWindow;
    std::function<void(int index, int count, const std::wstring& path)> buildProgress;
    std::function<void()> hideBuildWindow;
    // Why no S-57 cell can be read (the object-class tables missing), or
    // empty when cells can be read.
    std::function<std::wstring()> s57ReaderProblem;

    // CM93: the composite chart deleted, and made again from the folder
    // list (none without CM93 charts; it may set CM93nCharts to 0).
    std::function<void()> deleteCm93Composite;
    std::function<void()> initCm93Charts;

    // Raster sets: 0 BSB, 1 Plexa. Whether the set exists and is ready, its
    // chart count, cleared (charts deleted, not ready), replaced by a new
    // set from the folder list (BSB: folders scanned again and the list file
    // rewritten), and the BSB set given the view.
    std::function<bool(int kind)> rasterSetExists;
    std::function<bool(int kind)> rasterSetReady;
    std::function<int(int kind)> rasterChartCount;
    std::function<void(int kind)> clearRasterSet;
    std::function<void(int kind)> rebuildRasterSet;
    std::function<void()> setBsbViewPort;

    // Coastlines: the shapefile import (chooser and console), the drawing
    // reader opened again, the high-resolution flag of both readers, the
    // land fill's opacity.
    std::function<void()> importCoastlineShapefile;
    std::function<void()> reopenDrawCoastlines;
    std::function<void(bool on)> setHighResolutionCoastlines;
    std::function<void(float opacity)> setLandOpacity;

    // Bathymetry: the grid of [Bathymetry] File loaded (or the layer off,
    // button 19 released), the import of an ESRI ASCII grid into the Bathy
    // folder (its name, empty when cancelled or refused), and the
    // safety-depth display with button 19's tooltip and icon.
    std::function<void()> loadBathymetryFile;
    std::function<std::string()> importBathymetryGrid;
    std::function<bool()> showSafetyDepth;
    std::function<void(bool on)> setShowSafetyDepth;

    // Web pages opened in the browser.
    std::function<void(const std::string& address)> openWebPage;
};

extern ChartPageHooks ChartPages;

// Addresses of the pages' web links.
extern const char* const CoastlineDownloadAddress;
extern const char* const EmodnetPortalAddress;
