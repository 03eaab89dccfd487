#pragma once
#include <filesystem>
#include <functional>
#include <string>

namespace ui {
class DateField;
}
class wxTimePickerCtrl;

// What the routing and route pages need of the shell, the routing commands
// and the time bars, which sit above the options dialog: the shell fills
// these in at start-up. An empty entry does nothing (or answers "no").
struct RoutingPagesServices {
    // The routing result.
    std::function<void()> clearRoutingResults;
    std::function<int()> trackPointCount;
    std::function<void()> updateTimeBarRange;
    // The view fitted to the user route, its bounds and the chart view
    // recomputed, the next render complete.
    std::function<void()> fitViewToRoute;
    // The departure pickers of the routing parameters page (null when the
    // page goes), limited to the wind file and set to the displayed time.
    std::function<void(ui::DateField* date, wxTimePickerCtrl* time)> departurePickers;
    // The intensity (percent) of the active wind entry, and of the active
    // current entry once it is loaded; false when there is none.
    std::function<bool(int& percent)> activeWindIntensity;
    std::function<bool(int& percent)> activeCurrentIntensity;
    // Every wind file of the library marked selected.
    std::function<void()> selectAllWindFiles;
    // The marks button from the marks, mark files and drawing objects there are.
    std::function<void()> updateObjectButtons;
    // The route's file boxes: the open box true when a route with points was
    // read; the route file name the route page shows, and its change.
    std::function<bool()> importRoute;
    std::function<void()> exportRoute;
    std::function<std::string()> routeFileName;
    std::function<void(const std::string& name)> setRouteFileName;
    // Routing files: the save box and .rtg file; the open box (true when a
    // file was loaded); a file loaded and shown; the exports.
    std::function<void()> saveRouting;
    std::function<bool()> openRouting;
    std::function<bool(const std::filesystem::path& file)> loadRouting;
    std::function<void()> exportRoutingAsRoute;
    std::function<void()> exportRoutingCsv;
    // The message that a file could not be written.
    std::function<void(const std::filesystem::path& file)> fileNotWritten;
    // A dialog of the main window by template id.
    std::function<void(int id)> openDialog;
};

extern RoutingPagesServices RoutingPagesShell;
