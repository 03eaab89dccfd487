#include "app/RoutingPagesWiring.h"

#include "app/DialogHooks.h"
#include "app/MapCommands.h"
#include "app/MapFitting.h"
#include "app/RefreshDisplay.h"
#include "app/RouteFileCommands.h"
#include "app/RoutingFileCommands.h"
#include "app/ShellHooks.h"
#include "app/ShowMessage.h"
#include "app/TimeBars.h"
#include "app/ToolbarStates.h"
#include "navobjects/Route.h"
#include "options/RoutingPagesShell.h"
#include "shellstate/ShellState.h"
#include "weather/WindLibrary.h"

void InstallRoutingPagesServices()
{
    auto& s = RoutingPagesShell;
    s.clearRoutingResults = ClearRoutingResultsViaHook;
    s.trackPointCount = [] { return Hooks.TrackPointCount ? Hooks.TrackPointCount() : 0; };
    s.updateTimeBarRange = [] { UpdateTimeBarRange(); };
    s.refreshDisplay = RefreshDisplay;
    s.fitViewToRoute = [] {
        FitViewToRoute(UserRoute.Points);
        PartialRenderRequested = false;
    };
    s.departurePickers = [](wxDatePickerCtrl* date, wxTimePickerCtrl* time) {
        DepartureDatePicker = date;
        DepartureTimePicker = time;
        if (date || time)
            SetGribTimeControls();
    };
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
