#include "app/OptionsWiring.h"

#include "app/AppInitialise.h"
#include "app/ChartOptionsWiring.h"
#include "app/BoatPagesWiring.h"
#include "app/ForecastPagesWiring.h"
#include "app/Redraw.h"
#include "app/RefreshDisplay.h"
#include "app/RoutingPagesWiring.h"
#include "app/ShellHooks.h"
#include "app/ShowMessage.h"
#include "app/ViewModes.h"
#include "app/WeatherLibraries.h"
#include "options/OptionsShell.h"
#include "options/RunOptionsDialog.h"
#include "platform/ui/ColourDialog.h"
#include "shellstate/ShellState.h"

void InstallOptionsServices()
{
    OptionsShell.owner = [] { return MainWindow ? MainWindow->Owner() : nullptr; };
    OptionsShell.redrawMainWindow = RedrawMainWindow;
    OptionsShell.showMessage = [](const std::wstring& caption, const std::wstring& text, int kind) {
        return ShowMessage(caption, text, kind);
    };
    OptionsShell.clearNmeaMonitors = [] {
        if (Hooks.ClearNmeaMonitors)
            Hooks.ClearNmeaMonitors();
    };
    // The colour swatches' picker, and Start the routing through the routing's hooks.
    OptionsShell.pickColor = [](int& colour) {
        ui::ColourRef c = ui::ColourRef(colour);
        if (!ui::PickColor(c))
            return false;
        colour = int(c);
        return true;
    };
    OptionsShell.toggleRouting = [] {
        if (Hooks.ToggleRouting)
            Hooks.ToggleRouting();
    };
    OptionsShell.routingRunning = [] { return Hooks.RoutingSessionActive && Hooks.RoutingSessionActive(); };
    // The program pages: the bars after a button size, the icons, the
    // language's texts, the time zone, the busy cursor, the user folders.
    OptionsShell.relayoutBars = RelayoutBars;
    OptionsShell.loadParameterToolbarIcons = [] {
        if (Hooks.LoadParameterToolbarIcons)
            Hooks.LoadParameterToolbarIcons();
    };
    OptionsShell.applyLanguageChange = [] { RefreshLanguageTexts(); };
    OptionsShell.refreshDisplay = RefreshDisplay;
    OptionsShell.timeZoneChanged = ApplyTimeZoneChange;
    OptionsShell.setBusyCursor = SetBusyCursor;
    // A new GRIB folder: the routing of the former wind files goes only
    // when the folder has winds of its own.
    OptionsShell.reloadGribLibraries = [] {
        if (LoadWindsStep() && Hooks.ClearRoutingResults)
            Hooks.ClearRoutingResults();
        LoadCurrents();
        LoadWavesStep();
        if (Hooks.UpdateParameterToolbar)
            Hooks.UpdateParameterToolbar();
    };
    OptionsShell.loadDefaultPolar = [] { LoadDefaultPolar(); };
    // Tab on the map (the key table) and the other openers.
    Hooks.OpenOptionsDialog = [](int category, int item) { RunOptionsDialog(category, item); };
    InstallChartPageServices();
    InstallOptionsDialog();
    InstallRoutingPagesServices();
    InstallBoatPagesServices();
    InstallForecastPagesServices();
}
