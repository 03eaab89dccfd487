/*
 * Fills the function slots of RoutingPagesShell, through which the routing and route pages reach
 * the rest of the application without depending on it directly. Some slots take an existing
 * command as it is, others a small lambda that reads the global state when it is called, not when
 * it is installed. The installation has to run before a page uses a slot.
 */
#include "app/RoutingPagesWiring.h"

#include "app/DialogHooks.h"
#include "platform/ui/DateField.h"
#include "app/MapCommands.h"
#include "app/MapFitting.h"
#include "app/RouteFileCommands.h"
#include "app/RoutingFileCommands.h"
#include "app/ShellHooks.h"
#include "app/ShowMessage.h"
#include "app/TimeBars.h"
#include "app/ToolbarStates.h"
#include "navobjects/Route.h"
#include "options/RoutingPagesShell.h"
#include "shellstate/ShellState.h"
#include "weather/CurrentLibrary.h"
#include "weather/WindLibrary.h"

#include <mutex>

namespace {

// The active entry's intensity; the current source is loaded first.
template <class Library>
bool ActiveIntensity(Library& library, bool load, int& percent)
{
    // Held across the load, the index check and the read, so that no other holder of this mutex
    // can change the entries in between.
    std::lock_guard<LibraryMutex> lock(library.Mutex());
    if (load && !library.EnsureActiveLoaded())
        return false;
    // Without a valid active entry the caller's percent is left untouched. With three entries, an
    // index of 3 is refused just as -1 is.
    const int n = library.activeIndex;
    if (n < 0 || std::size_t(n) >= library.entries.size())
        return false;
    percent = library.entries[std::size_t(n)].Intensity;
    return true;
}

} // namespace

void InstallRoutingPagesServices()
{
    auto& s = RoutingPagesShell;
    s.clearRoutingResults = ClearRoutingResultsViaHook;
    // The hook is tested at each call, so it may be filled after this installation; until then the
    // count is 0.
    s.trackPointCount = [] { return Hooks.TrackPointCount ? Hooks.TrackPointCount() : 0; };
    s.updateTimeBarRange = [] { UpdateTimeBarRange(); };
    s.fitViewToRoute = [] {
        FitViewToRoute(UserRoute.Points);
        // Cleared after the fit, so that a request raised during the fit is dropped too.
        PartialRenderRequested = false;
    };
    s.departurePickers = [](ui::DateField* date, wxTimePickerCtrl* time) {
        // The raw pointers stay in these globals until the next call, so a page must pass nulls
        // before its controls are destroyed. Two nulls just forget the controls; otherwise the
        // times are set once both pointers are stored.
        DepartureDatePicker = date;
        DepartureTimePicker = time;
        if (date || time)
            SetGribTimeControls();
    };
    // The wind entry is read as it stands, without loading its file; the current library has to
    // load its active entry first and answers false if that fails.
    s.activeWindIntensity = [](int& percent) { return ActiveIntensity(TheWindLibrary, false, percent); };
    s.activeCurrentIntensity = [](int& percent) { return ActiveIntensity(TheCurrentLibrary, true, percent); };
    s.selectAllWindFiles = [] { TheWindLibrary.SelectAll(); };
    s.updateObjectButtons = UpdateObjectButtons;
    s.importRoute = ImportRouteDialog;
    s.exportRoute = ExportRouteDialog;
    s.routeFileName = [] { return RouteFileName; };
    s.setRouteFileName = [](const std::string& name) { RouteFileName = name; };
    s.saveRouting = SaveRoutingFileDialog;
    s.openRouting = OpenRoutingFileDialog;
    s.loadRouting = LoadRoutingFileAndShow;
    s.exportRoutingAsRoute = ExportRoutingAsRoute;
    s.exportRoutingCsv = [] { ExportRoutingCsv(); };
    s.fileNotWritten = ShowFileNotWritten;
    s.openDialog = OpenDialog;
}
