/*
 * Makes an entry of the wind library the active one and brings the rest of the display into line
 * with it. Keys, wheel and weather pages all end in SelectWindEntry, which loads the entry first
 * and only then updates layers, bars, routing results, meteogram and displayed time. The hooks
 * installed at the end give the shell read access to the active file under the library's mutex.
 */
#include "app/WindFileSelection.h"

#include "app/GribLibrarySteps.h"
#include "app/LayerButtons.h"
#include "app/MapCommands.h"
#include "app/MapFitting.h"
#include "app/Redraw.h"
#include "app/RoutingClearedNotice.h"
#include "app/RefreshDisplay.h"
#include "app/ShellHooks.h"
#include "app/ShowMessage.h"
#include "app/StatusTitle.h"
#include "core/ProgramLog.h"
#include "core/RoutingConfig.h"
#include "core/Settings.h"
#include "core/TextConversions.h"
#include "core/Viewport.h"
#include "render/TimeScaleBar.h"
#include "render/ToolbarSetup.h"
#include "shellstate/ShellState.h"
#include "weather/WindLibrary.h"

#include <algorithm>
#include <mutex>

namespace {

// Lets a selection go through when some hooks are not filled, since an empty std::function would
// throw.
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
    // SelectWindEntry is handed over as the way to choose an entry, so stepping has the same
    // effects as a direct choice.
    StepToLoadingEntry(TheWindLibrary, step, SelectWindEntry);
    RedrawMainWindow();
}

} // namespace

bool SelectWindEntry(int n)
{
    // Loading comes first, so on failure none of the display changes below are made.
    if (!TheWindLibrary.LoadEntry(n))
        return false;
    if (Settings.Gribs.DisplayAfterSelection) {
        SetLayerShown(MainViewport.Winds.ShowArrows, MainBtnWindArrows, true);
        SetLayerShown(MainViewport.Winds.ShowGradient, MainBtnWindGradient, true);
    }
    // The manual wind goes off before the hooks run, so they already see the file's wind as the
    // one in force.
    CurrentRoutingConfig.UniqueWind = false;
    Call(Hooks.UpdateParameterToolbar);
    Call(Hooks.UpdateTimeBarRange);
    UpdateStatusBar();
    // Asked before the results are cleared, because the note is due only if there was a track to
    // lose.
    const bool routingShown = Hooks.TrackPointCount && Hooks.TrackPointCount() > 0;
    ClearRoutingResultsViaHook();
    if (routingShown)
        NoteRoutingClearedByWindChoice();
    if (MeteogramMode)
        Call(Hooks.ComputeMeteogram);
    ShowTimeAfterEntryChoice();
    return true;
}

bool SelectWindEntryFromPage(int n)
{
    if (SelectWindEntry(n))
        return true;
    std::string name, reason = TheWindLibrary.LoadFailure(n);
    {
        // The name is read under the lock and only for an index in range; otherwise it stays empty
        // and the message still appears. The test for n >= 0 must come before the cast, which
        // would turn -1 into a huge number.
        std::lock_guard<LibraryMutex> lock(TheWindLibrary.Mutex());
        if (n >= 0 && std::size_t(n) < TheWindLibrary.entries.size())
            name = TheWindLibrary.entries[std::size_t(n)].Name;
    }
    // Makes sure that the log and the message give some reason when the library has none recorded.
    if (reason.empty())
        reason = "the file cannot be read as a wind file";
    ProgramLog::Line("Wind file refused: " + name + ": " + reason);
    ShowMessage(L"Corvane", Utf8ToWide(name + "\n" + reason), 0);
    return false;
}

void SelectNextWindEntry() { StepWindFile(1); }
void SelectPreviousWindEntry() { StepWindFile(-1); }

// With the manual wind on, the library is not asked at all.
bool FitViewToWindGrib() { return !CurrentRoutingConfig.UniqueWind && FitViewToActiveGrib(TheWindLibrary); }

void InstallWindFileHooks()
{
    Hooks.StepWindFile = StepWindFile;
    Hooks.ActiveWindFileLoads = [] {
        // ActiveWindData needs the mutex held by its caller, so each hook here locks before
        // calling it.
        std::lock_guard<LibraryMutex> lock(TheWindLibrary.Mutex());
        return ActiveWindData() != nullptr;
    };
    Hooks.ActiveWindTimeSteps = [](std::vector<double>& steps) {
        std::lock_guard<LibraryMutex> lock(TheWindLibrary.Mutex());
        const WindGrib* data = ActiveWindData();
        if (!data)
            return false;
        // Copied while the lock is held, so the caller's list stays valid when another file
        // becomes active. On false the list is left as it was.
        steps = data->stepTimes;
        return true;
    };
    Hooks.ActiveWindFileContains = [](float lon, float lat) {
        std::lock_guard<LibraryMutex> lock(TheWindLibrary.Mutex());
        const WindGrib* data = ActiveWindData();
        return data && data->ContainsLonLat(lon, lat);
    };
    Hooks.FitViewToWindGrib = FitViewToWindGrib;
}
