// The keys of the map window: one row per key, walked in order. While the
// wind animation runs any key only stops it.
#include "app/DialogHooks.h"
#include "app/EditCancel.h"
#include "app/MapCommands.h"
#include "app/MapFitting.h"
#include "app/MouseSupport.h"
#include "app/Redraw.h"
#include "app/RefreshDisplay.h"
#include "app/ShellHooks.h"
#include "app/StatusTitle.h"
#include "app/TimeKeys.h"
#include "app/ToolbarStates.h"
#include "app/ViewModes.h"
#include "core/Configuration.h"
#include "core/LanguageTable.h"
#include "core/RoutingConfig.h"
#include "core/Settings.h"
#include "core/SettingsFile.h"
#include "core/Viewport.h"
#include "navobjects/Route.h"
#include "platform/ui/KeyModifiers.h"
#include "platform/ui/UiTimers.h"
#include "render/ItemPanel.h"
#include "render/LegendPanels.h"
#include "render/RepeaterPanel.h"
#include "render/TimeScaleBar.h"
#include "render/Toolbar.h"
#include "render/ToolbarSetup.h"
#include "charts/CoastlineReader.h"
#include "shellstate/ShellState.h"

#include <algorithm>

namespace {

// Turns a key press in the map window into an action. OnMainKeyDown gives a running wind animation
// the first claim on the key, then walks kKeys and calls the matching row with the modifiers. The
// actions change shared state such as CurrentTime, MainViewport and the user route, then redraw or
// refresh where needed. Left, Right, Home and End move along the track when it has points and
// through time otherwise. Unset hooks are skipped.
void Redraw() { RedrawMainWindow(); }

void Call(const std::function<void()>& hook)
{
    if (hook)
        hook();
}

// An unset hook gives false and leaves both values alone, so callers may use them only after true.
bool WindFileRange(double& first, double& last)
{
    return Hooks.ActiveWindFileRange && Hooks.ActiveWindFileRange(first, last);
}

// Stepping the time by key ends live mode, but only while NMEA input arrives; without input
// LiveMode keeps its value.
void LiveOffWhileReceiving()
{
    if (mouse::NmeaInputReceived() && LiveMode)
        LiveMode = false;
}

// Backspace, and the end of Delete.
void ClearResults()
{
    ClearRoutingResultsViaHook();
    Call(Hooks.DeselectStoredRouting);
    // Runs after the results are cleared and the stored routing deselected, so the range is worked
    // out from what is left.
    Call(Hooks.UpdateTimeBarRange);
    RoutingRunValid = true;
    Redraw();
}

void TimeStep(bool forward, ui::Modifiers m)
{
    LiveOffWhileReceiving();
    if (const int count = TrackPointCount(); count > 0) {
        const int index = SelectedTrackPointNow() + (forward ? 1 : -1);
        // The index stops at the ends: with 10 points, a step forward from 9 gives 10 and is held
        // at 9.
        if (Hooks.SetTrackIndex)
            Hooks.SetTrackIndex(std::clamp(index, 0, count - 1));
        RefreshDisplay(0);
        return;
    }
    double first = 0, last = 0;
    // The file's range limits the step only when the wind comes from a file and its range is
    // known. With a single manual wind the time moves freely.
    if (!CurrentRoutingConfig.UniqueWind && WindFileRange(first, last))
        CurrentTime = StepDisplayedTimeWithin(CurrentTime, forward, m.control, m.shift, first, last);
    else
        CurrentTime = StepDisplayedTime(CurrentTime, forward, m.control, m.shift);
    RefreshDisplay(2);
}

void WeatherStep(bool up)
{
    // A track takes precedence, and this return comes before live mode could be switched off.
    if (TrackPointCount() > 0)
        return;
    LiveOffWhileReceiving();
    std::vector<double> steps;
    // A manual wind has its own step rule. Without it the file's list of times is used; if there
    // is no list, CurrentTime stays and only the refresh follows.
    if (CurrentRoutingConfig.UniqueWind)
        CurrentTime = StepManualWindTime(CurrentTime, up);
    else if (Hooks.ActiveWindTimeSteps && Hooks.ActiveWindTimeSteps(steps))
        CurrentTime = DateTime::FromDayCount(NextWeatherStep(CurrentTime.dayCount, steps, up));
    RefreshDisplay(2);
}

// Home and End: the track point first, else the wind file's time.
void TrackOrFileEnd(bool end)
{
    if (const int count = TrackPointCount(); count > 0) {
        if (Hooks.SetTrackIndex)
            Hooks.SetTrackIndex(end ? count - 1 : 0);
        RefreshDisplay(0);
        return;
    }
    double first = 0, last = 0;
    // Without a wind file range the time stays as it is and no refresh is needed.
    if (!WindFileRange(first, last))
        return;
    CurrentTime = DateTime::FromDayCount(end ? last : first);
    RefreshDisplay(2);
}

void DeleteRoute()
{
    RouteDrawMode = false;
    UserRoute.Clear();
    // Cleared before ComputeLegs, which is given this configuration.
    CurrentRoutingConfig.FromBoat = false;
    Call(Hooks.ForgetRouteFileName);
    UserRoute.ComputeLegs(CurrentRoutingConfig, RoutingCoastlines);
    UserRoute.WriteGpx(RouteFile);
    // The hover flags would otherwise still speak of points that are gone.
    RouteHoverFlags = {};
    ClearResults();
}

void ToggleRepeaters()
{
    std::vector<ToolbarButton>& buttons = MainToolbar.Buttons;
    ToolbarButton* button = buttons.size() > MainBtnRepeaters ? &buttons[MainBtnRepeaters] : nullptr;
    // Hides when the grid is shown, and also when its button is absent or disabled, so the key
    // cannot bring up the grid in that state.
    const bool hide = RepeaterGrid.shown || !button || !button->Enabled;
    RepeaterGrid.shown = RepeaterGrid.shownBeforeHiding = !hide;
    if (button)
        button->Checked = !hide;
    // Showing the repeaters turns the boat on too; hiding them leaves it as it is.
    if (!hide)
        MainViewport.Boat.ShowBoat = true;
    Redraw();
}

// G: the grid of the first map button that is checked.
void ToggleMapGrid()
{
    auto checked = [](int index) {
        return MainToolbar.Buttons.size() > std::size_t(index) && MainToolbar.Buttons[std::size_t(index)].Checked;
    };
    // The coast map comes first: with both buttons checked only its grid changes.
    if (checked(MainBtnCoast)) {
        ToolbarButton& b = MainToolbar.Buttons[MainBtnCoast];
        CoastGridMode = !CoastGridMode;
        b.SetTooltip(LanguageTable.Wide(CoastGridMode ? 755 : 18));
        SetMainToolbarIcon(MainBtnCoast);
        // A partial render is requested only while the shorelines are hidden; otherwise a pending
        // request is dropped.
        PartialRenderRequested = !MainViewport.ShowShorelines;
    } else if (checked(MainBtnRasterChart)) {
        ToolbarButton& b = MainToolbar.Buttons[MainBtnRasterChart];
        RasterGridMode = !RasterGridMode;
        b.SetTooltip(LanguageTable.Wide(644) + (MainViewport.TypeRaster == 1 ? L" Plexa" : L" BSB") +
                     (RasterGridMode ? LanguageTable.Wide(756) : L""));
        SetMainToolbarIcon(MainBtnRasterChart);
        PartialRenderRequested = !MainViewport.RasterActive;
    }
    Redraw();
}

// F8 with the debug switch: English and French in turn. A language that
// cannot be loaded leaves the name and the table as they were.
void SwitchLanguage()
{
    // Kept so that a failed load can put the name back. Any language other than English switches
    // to English.
    const std::string previous = LanguageName;
    LanguageName = previous == "English" ? "French" : "English";
    if (!LoadLanguage(ProgramFolder, LanguageName))
        LanguageName = previous;
    RefreshLanguageTexts();
}

void Tab()
{
    if (!Settings.Toolbars.AlwaysVisible) {
        MainToolbar.Shown = TimeBar.visible = SecondTimeBar.visible = true;
        PartialRenderRequested = true;
        // The hover timer is stopped and its state reset, so it does not act on the bars that were
        // just shown.
        ui::KillTimer(ui::TimerBarsHover);
        BarsHoverState = false;
        Redraw();
    }
    // The capture is given up before the dialog opens, which needs the mouse for itself.
    if (MainWindow)
        MainWindow->ReleaseMouse();
    if (Hooks.OpenOptionsDialog)
        Hooks.OpenOptionsDialog(-1, -1);
}

void VectorToggle(const std::function<void()>& toggle)
{
    // A, L and S do nothing unless a vector chart is active.
    if (!MainViewport.VectorActive)
        return;
    toggle();
    // Set before the redraw, which has to see that the view changed.
    MainViewport.ViewChanged = true;
    Redraw();
}

// Opposite keys pass opposite steps: numpad 4 adds 100 to TransX and 6 takes 100 away, so one
// press of each returns to the start.
void Pan(double dx, double dy)
{
    MainViewport.TransX += dx;
    MainViewport.TransY += dy;
    Redraw();
}

struct KeyRow {
    // A Windows virtual-key code. Letters must be written as capitals: 'b' is 0x62, which is
    // numpad 2.
    int key;
    // A plain function pointer, so a row's lambda cannot capture and reaches its state through
    // globals.
    void (*act)(ui::Modifiers);
};

// Each code stands once. As the walk ends at the first match, a second row for the same key would
// never run.
const KeyRow kKeys[] = {
    {0x08, [](ui::Modifiers) { ClearResults(); }},
    {0x09, [](ui::Modifiers) { Tab(); }},
    {0x1B, [](ui::Modifiers) { CancelEditByEscape(); }},
    {0x20, [](ui::Modifiers) {
         // Space does nothing during an active routing session; an unset hook counts as no
         // session.
         if (!(Hooks.RoutingSessionActive && Hooks.RoutingSessionActive()))
             Call(Hooks.ToggleRouting);
     }},
    // The wind files (they redraw).
    {0x21, [](ui::Modifiers) {
         if (Hooks.StepWindFile)
             Hooks.StepWindFile(-1);
     }},
    {0x22, [](ui::Modifiers) {
         if (Hooks.StepWindFile)
             Hooks.StepWindFile(1);
     }},
    {0x23, [](ui::Modifiers) { TrackOrFileEnd(true); }},
    {0x24, [](ui::Modifiers) { TrackOrFileEnd(false); }},
    {0x25, [](ui::Modifiers m) { TimeStep(false, m); }},
    {0x27, [](ui::Modifiers m) { TimeStep(true, m); }},
    {0x26, [](ui::Modifiers) { WeatherStep(true); }},
    {0x28, [](ui::Modifiers) { WeatherStep(false); }},
    {0x2E, [](ui::Modifiers) { DeleteRoute(); }},
    {'1', [](ui::Modifiers) { SelectBoat(0); }},
    {'2', [](ui::Modifiers) { SelectBoat(1); }},
    {'3', [](ui::Modifiers) { SelectBoat(2); }},
    {'4', [](ui::Modifiers) { SelectBoat(3); }},
    {'A', [](ui::Modifiers) {
         VectorToggle([] {
             // Flipped first, so the hook is given the new state.
             AnchorInfoShown = !AnchorInfoShown;
             if (Hooks.SetAnchorInfoShown)
                 Hooks.SetAnchorInfoShown(AnchorInfoShown);
         });
     }},
    {'D', [](ui::Modifiers) { ToggleRepeaters(); }},
    {'G', [](ui::Modifiers) { ToggleMapGrid(); }},
    {'H', [](ui::Modifiers) { DialogIsOpen(627) ? CloseDialog(627) : OpenDialog(627); }},
    {0x70, [](ui::Modifiers) { DialogIsOpen(627) ? CloseDialog(627) : OpenDialog(627); }},
    {'L', [](ui::Modifiers) { VectorToggle(ToggleLightsDisplay); }},
    {'P', [](ui::Modifiers) {
         // Set and drawn before the dialog opens.
         PolarDiagramShown = true;
         Redraw();
         OpenDialog(619);
     }},
    {'S', [](ui::Modifiers) { VectorToggle(ToggleSoundings); }},
    {'T', [](ui::Modifiers) {
         // T has two meanings: the chart's texts while a vector chart is active, the boat's trace
         // otherwise.
         if (MainViewport.VectorActive) {
             Call(Hooks.ToggleS57Text);
             MainViewport.ViewChanged = true;
         } else {
             MainViewport.Boat.ShowTrace = !MainViewport.Boat.ShowTrace;
         }
         Redraw();
     }},
    // A running animation was stopped before the table: U only starts one.
    {'U', [](ui::Modifiers) { Call(Hooks.StartWindAnimation); }},
    {'Y', [](ui::Modifiers) {
         PointerTrajectoryShown = !PointerTrajectoryShown;
         PartialRenderRequested = true;
         Redraw();
     }},
    {'Z', [](ui::Modifiers) {
         MainViewport.Winds.ShowZones = !MainViewport.Winds.ShowZones;
         // With a single manual wind the switch still flips, but there is no redraw for it.
         if (!CurrentRoutingConfig.UniqueWind)
             Redraw();
     }},
    {0x62, [](ui::Modifiers) { Pan(0, -100); }},
    {0x64, [](ui::Modifiers) { Pan(100, 0); }},
    {0x66, [](ui::Modifiers) { Pan(-100, 0); }},
    {0x68, [](ui::Modifiers) { Pan(0, 100); }},
    {0x6B, [](ui::Modifiers m) { ZoomStep(true, m.shift); }},
    {0x76, [](ui::Modifiers m) { ZoomStep(true, m.shift); }},
    {0x6D, [](ui::Modifiers m) { ZoomStep(false, m.shift); }},
    {0x75, [](ui::Modifiers m) { ZoomStep(false, m.shift); }},
    {0x71, [](ui::Modifiers) {
         MainViewport.Boat.ShowBoat = true;
         CentreViewOnBoat();
         Redraw();
     }},
    {0x72, [](ui::Modifiers) {
         // Redraws only if the view was fitted.
         if (FitViewToRoute(UserRoute.Points))
             Redraw();
     }},
    {0x73, [](ui::Modifiers) {
         if (Hooks.FitViewToWindGrib && Hooks.FitViewToWindGrib())
             Redraw();
     }},
    {0x74, [](ui::Modifiers) { RefreshDisplay(1); }},
    {0x77, [](ui::Modifiers) {
         if (DefineSwitches.SWITCH_FR_ENG)
             SwitchLanguage();
         else
             Call(Hooks.SaveWindowScreenshot);
     }},
    {0x7A, [](ui::Modifiers) { ToggleFullScreen(); }},
    {0xDE, [](ui::Modifiers) {
         // Needs at least two track points. An open dialog is closed and opened again, unlike H,
         // which only closes it.
         if (TrackPointCount() < 2)
             return;
         if (DialogIsOpen(622))
             CloseDialog(622);
         OpenDialog(622);
     }},
};

} // namespace

bool OnMainKeyDown(int key, unsigned keys)
{
    if (mouse::StopAnimation())
        return true;
    for (const KeyRow& row : kKeys)
        if (row.key == key) {
            row.act(ui::ModifiersFromKeys(keys));
            return true;
        }
    // False tells the caller that no row took the key.
    return false;
}

// The keys 1 to 4 pass 0 to 3. The panel may be absent; the settings change all the same.
void SelectBoat(int boat)
{
    if (ItemPanel* boats = LegendPanels[PanelBoats])
        for (auto& item : boats->items)
            item->selected = item->id == boat;
    // Set before ReadBoatSettings, which takes no argument and so depends on the number stored
    // here.
    Settings.Routing.Number = boat;
    ReadBoatSettings();
    UpdateRoutingButtons(RoutingButtonForRenderMode(MainViewport.Routing.RenderMode));
    // The old results were worked out for the previous boat, so they go before the time bar is
    // updated.
    ClearRoutingResultsViaHook();
    Call(Hooks.UpdateTimeBarRange);
    RoutingRunValid = true;
    UpdateStatusBar();
    Redraw();
}
