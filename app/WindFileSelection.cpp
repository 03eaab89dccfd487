#include "app/WindFileSelection.h"

#include "app/LayerButtons.h"
#include "app/MapCommands.h"
#include "app/MapFitting.h"
#include "app/Redraw.h"
#include "app/RefreshDisplay.h"
#include "app/ShellHooks.h"
#include "app/StatusTitle.h"
#include "core/RoutingConfig.h"
#include "core/Settings.h"
#include "core/Viewport.h"
#include "render/TimeScaleBar.h"
#include "render/ToolbarSetup.h"
#include "shellstate/ShellState.h"
#include "weather/WindLibrary.h"

#include <algorithm>
#include <mutex>

namespace {

void Call(const std::function<void()>& hook)
{
    if (hook)
        hook();
}

// The active file's data, loaded; null when there is none. The caller holds
// the library's mutex.
WindGrib* ActiveWindData() { return TheWindLibrary.ActiveData(); }

void StepWindFile(int step)
{
    WindLibrary& library = TheWindLibrary;
    int count = 0, n = 0;
    {
        std::lock_guard<std::recursive_mutex> lock(library.Mutex());
        count = int(library.entries.size());
        n = library.activeIndex;
    }
    // Every entry once at most: a library of which no file loads ends here.
    for (int tried = 0; tried < count; ++tried) {
        n = ((n + step) % count + count) % count;
        if (SelectWindEntry(n))
            break;
    }
    RedrawMainWindow();
}

} // namespace

bool SelectWindEntry(int n)
{
    if (!TheWindLibrary.LoadEntry(n))
        return false;
    if (Settings.Gribs.DisplayAfterSelection) {
        SetLayerShown(MainViewport.Winds.ShowArrows, MainBtnWindArrows, true);
        SetLayerShown(MainViewport.Winds.ShowGradient, MainBtnWindGradient, true);
    }
    CurrentRoutingConfig.UniqueWind = false;
    Call(Hooks.UpdateParameterToolbar);
    Call(Hooks.UpdateTimeBarRange);
    UpdateStatusBar();
    ClearRoutingResultsViaHook();
    if (MeteogramMode)
        Call(Hooks.ComputeMeteogram);
    const int count = TrackPointCount();
    if (count < 2) {
        RefreshDisplay(2);
        return true;
    }
    const int index = std::min(count - 1, int(count * TimeBar.GetCursorFraction()));
    if (Hooks.SetTrackIndex)
        Hooks.SetTrackIndex(index);
    RefreshDisplay(0);
    return true;
}

void SelectNextWindEntry() { StepWindFile(1); }
void SelectPreviousWindEntry() { StepWindFile(-1); }

bool FitViewToWindGrib()
{
    if (CurrentRoutingConfig.UniqueWind)
        return false;
    float west = 0, north = 0, east = 0, south = 0;
    {
        std::lock_guard<std::recursive_mutex> lock(TheWindLibrary.Mutex());
        WindGrib* data = ActiveWindData();
        if (!data)
            return false;
        const int step = data->TimeStepIndex(CurrentTime.dayCount);
        if (step == -1)
            return false;
        data->SelectTimeStep(step);
        west = data->west;
        north = data->north;
        east = data->east;
        south = data->south;
    }
    FitViewToLonLatBox(west, east, north, south, 0.5f, 0.0f);
    return true;
}

void InstallWindFileHooks()
{
    Hooks.StepWindFile = StepWindFile;
    Hooks.ActiveWindFileLoads = [] {
        std::lock_guard<std::recursive_mutex> lock(TheWindLibrary.Mutex());
        return ActiveWindData() != nullptr;
    };
    Hooks.ActiveWindTimeSteps = [](std::vector<double>& steps) {
        std::lock_guard<std::recursive_mutex> lock(TheWindLibrary.Mutex());
        const WindGrib* data = ActiveWindData();
        if (!data)
            return false;
        steps = data->stepTimes;
        return true;
    };
    Hooks.ActiveWindFileContains = [](float lon, float lat) {
        std::lock_guard<std::recursive_mutex> lock(TheWindLibrary.Mutex());
        const WindGrib* data = ActiveWindData();
        return data && data->ContainsLonLat(lon, lat);
    };
    Hooks.FitViewToWindGrib = FitViewToWindGrib;
}
