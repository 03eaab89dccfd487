/*
 * Fills ForecastShell with the functions the forecast pages call, so that the pages reach the
 * libraries, time bar, toolbar and routing results through it. Wind, waves and currents each get
 * the same set of list operations. The rest are single services, several of them small lambdas
 * that look up shared state when called.
 */
#include "app/ForecastPagesWiring.h"

#include "app/CurrentAtlasList.h"
#include "app/GribFileOpening.h"
#include "app/GribListControls.h"
#include "app/LayerButtons.h"
#include "app/ShellHooks.h"
#include "app/TimeBars.h"
#include "app/ToolbarStates.h"
#include "app/WindFileSelection.h"
#include "core/RoutingConfig.h"
#include "core/Settings.h"
#include "core/Viewport.h"
#include "options/ForecastShell.h"
#include "platform/ui/MessageBox.h"
#include "render/TimeScaleBar.h"
#include "render/Toolbar.h"
#include "render/ToolbarSetup.h"
#include "shellstate/ShellState.h"
#include "weather/ManualWind.h"
#include "weather/WindLibrary.h"

#include <mutex>

namespace {

void SelectWindStepAtCurrentTime()
{
    // Held for the whole block, so the active data cannot be exchanged under the lock between
    // finding the step and selecting it.
    std::lock_guard<LibraryMutex> lock(TheWindLibrary.Mutex());
    if (WindGrib* data = TheWindLibrary.ActiveData()) {
        // A result of -1 means no step for the current time; the selection then stays where it
        // was.
        const int step = data->TimeStepIndex(CurrentTime.dayCount);
        if (step != -1)
            data->SelectTimeStep(step);
    }
}

void ShowManualWindLayers(bool isobarsOff)
{
    SetLayerShown(MainViewport.Winds.ShowArrows, MainBtnWindArrows, true);
    SetLayerShown(MainViewport.Winds.ShowGradient, MainBtnWindGradient, true);
    // When isobarsOff is false the isobars are left as they are, not switched on.
    if (isobarsOff)
        SetLayerShown(MainViewport.Winds.ShowIsobars, MainBtnIsobars, false);
    // The bar's visibility follows the setting before its range is updated.
    TimeBar.visible = Settings.Toolbars.AlwaysVisible;
    UpdateTimeBarRange();
}

} // namespace

void InstallForecastPagesServices()
{
    // Designated initialisers have to keep the order in which the members are declared; a member
    // left out would get its default value.
    ForecastShell.winds = {
        .fill = [](wxListCtrl& list) { FillWindGribList(list); },
        .activate = SelectWindEntryFromPage,
        .addFile = OpenWindGribFile,
        .setIntensity = SetWindIntensityCell,
        .setLag = SetWindLagCell,
        .move = MoveWindEntry,
    };
    ForecastShell.waves = {
        .fill = [](wxListCtrl& list) { FillWaveGribList(list); },
        .activate = SelectWaveEntryFromPage,
        .addFile = OpenWaveGribFile,
        .setIntensity = SetWaveIntensityCell,
        .setLag = SetWaveLagCell,
        .move = MoveWaveEntry,
    };
    // The current library's functions already have the shape the page needs, including the fill,
    // so they are assigned directly.
    ForecastShell.currents = {
        .fill = FillCurrentAtlasList,
        .activate = ActivateCurrentAtlas,
        .addFile = ImportGribFile,
        .setIntensity = SetAtlasIntensity,
        .setLag = SetAtlasLag,
        .move = MoveCurrentAtlas,
    };
    ForecastShell.rowColours = ListViewRowColor;
    ForecastShell.setGribTimeControls = SetGribTimeControls;
    ForecastShell.updateParameterToolbar = UpdateParameterToolbar;
    ForecastShell.updateTimeBarRange = [] { UpdateTimeBarRange(); };
    ForecastShell.updateTimeBarFromWaveGrib = [] { UpdateTimeBarFromWaveGrib(); };
    ForecastShell.selectGribStepAtCurrentTime = SelectWindStepAtCurrentTime;
    // The hook is tested at each call and not at installation, so it may be filled or replaced
    // later.
    ForecastShell.clearRoutingResults = [] {
        if (Hooks.ClearRoutingResults)
            Hooks.ClearRoutingResults();
    };
    // The routing configuration and the time are read at the call, so the interpolation uses their
    // values of that moment.
    ForecastShell.interpolateManualWind = [] { InterpolateManualWind(CurrentRoutingConfig, CurrentTime.dayCount); };
    ForecastShell.showManualWindLayers = ShowManualWindLayers;
    // The layer flag and the button change together; otherwise the button could still look pressed
    // with no waves drawn. The size test covers a toolbar not yet filled.
    ForecastShell.wavesGone = [] {
        ShowWavesLayer = false;
        if (MainToolbar.Buttons.size() > MainBtnWaves) {
            MainToolbar.Buttons[MainBtnWaves].Checked = false;
            MainToolbar.Buttons[MainBtnWaves].Enabled = false;
        }
    };
    // Only Enabled changes here: the checked state and the layer itself stay as they are.
    ForecastShell.enableWavesButton = [](bool enabled) {
        if (MainToolbar.Buttons.size() > MainBtnWaves)
            MainToolbar.Buttons[MainBtnWaves].Enabled = enabled;
    };
    ForecastShell.initManualWindPage = EnableManualWindControls;
    ForecastShell.updateManualWindDates = StoreManualWindDates;
    ForecastShell.setBusyCursor = [](bool busy) { busy ? ui::SetWaitCursor() : ui::SetArrowCursor(); };
}
