// The left button over the map window: button-down walks the chain of
// what is drawn over the map, the first element that claims the point
// handles it; what is left is the free map (an edit click or a pan start).
// Button-up ends the first drag in its order.
#include "app/DialogHooks.h"
#include "app/EditCancel.h"
#include "app/MapFitting.h"
#include "app/MapMouse.h"
#include "app/MapPicking.h"
#include "app/MouseSupport.h"
#include "app/Playback.h"
#include "app/PointerPosition.h"
#include "app/Redraw.h"
#include "app/RefreshDisplay.h"
#include "app/ShellHooks.h"
#include "app/ShowMessage.h"
#include "app/TimeBars.h"
#include "app/ViewModes.h"
#include "app/WorkerThreads.h"
#include "charts/CoastlineReader.h"
#include "core/Configuration.h"
#include "core/LanguageTable.h"
#include "core/TextConversions.h"
#include "core/RoutingConfig.h"
#include "core/Settings.h"
#include "core/SettingsFile.h"
#include "core/Viewport.h"
#include "mapview/WindowControls.h"
#include "navobjects/BarrierSet.h"
#include "navobjects/MeasureLine.h"
#include "navobjects/Route.h"
#include "navobjects/ShapeList.h"
#include "options/OptionsState.h"
#include "navobjects/UserMarks.h"
#include "platform/ui/UiTimers.h"
#include "render/ItemPanel.h"
#include "render/LegendPanels.h"
#include "render/RepeaterPanel.h"
#include "render/TimeScaleBar.h"
#include "render/VerticalToolbar.h"
#include "shellstate/ShellState.h"

#include <wx/app.h>
#include <wx/filedlg.h>

#include <algorithm>
#include <array>

namespace {

using mouse::Hand;
using mouse::Pointer;

void Redraw() { RedrawMainWindow(); }

// An unset hook answers false, as if it had not claimed the click; calling an empty std::function
// would throw.
template <class... A>
bool Ask(const std::function<bool(A...)>& hook, A... a)
{
    return hook && hook(a...);
}

// Unset hooks are skipped for the same reason as in Ask.
void Call(const std::function<void()>& hook)
{
    if (hook)
        hook();
}

// A dialog opened from a press runs its own loop: the map lets the mouse go.
void ReleaseForDialog()
{
    if (MainWindow)
        MainWindow->ReleaseMouse();
}

// Repeater types whose history the graph shows.
bool IsGraphType(int type)
{
    return (type >= 2 && type <= 9) || (type >= 31 && type <= 36) || type == 40 || type == 43 || type == 44;
}

constexpr std::array<int, 7> kGraphDurations = {1, 2, 5, 10, 20, 30, 60};

// Takes the next listed duration strictly above or below, so a value off the list moves onto it: 7
// goes up to 10 or down to 5. At the ends it stays at 60 or 1.
int NextGraphDuration(int minutes, bool up)
{
    if (up) {
        for (int d : kGraphDurations)
            if (d > minutes)
                return d;
        return 60;
    }
    // Walked from the largest down, so the first smaller value found is the nearest one.
    for (auto it = kGraphDurations.rbegin(); it != kGraphDurations.rend(); ++it)
        if (*it < minutes)
            return *it;
    return 1;
}

void ClearInstrumentHistories()
{
    InstrumentHistoryCleared = true;
    Call(Hooks.ClearInstrumentHistories);
}

// The read-out of the repeater graph at the pointer's height.
void GraphReadout(int my)
{
    const auto& s = RepeaterGraphSamples;
    const float y = float(my);
    // Looks for the first pair of neighbours whose heights enclose the pointer; y has to fall or
    // stay level from one sample to the next for a pair to match. Writing i + 1 < size keeps the
    // unsigned count from wrapping on an empty list. If no pair matches, the former read-out
    // stays.
    for (std::size_t i = 0; i + 1 < s.size(); ++i) {
        if (!(s[i].y >= y && y >= s[i + 1].y))
            continue;
        // The nearer sample wins, the first one on a tie, and nothing is interpolated: between
        // heights 100 and 90 a pointer at 96 reads the sample at 100, one at 94 the sample at 90.
        const GraphSample& g = (s[i].y - y <= y - s[i + 1].y) ? s[i] : s[i + 1];
        // The zone offset goes into the text alone; the time kept for the graph's cursor below is
        // the sample's own.
        const DateTime t = DateTime::FromDayCount(g.time + TimeZoneOffset);
        char value[32];
        std::snprintf(value, sizeof value, "%g", g.value);
        InstrumentGraphClickText.text = t.FormatLocalized(4, LanguageTable) + " : " + value;
        InstrumentGraphClickText.time = g.time;
        InstrumentGraphClickText.shown = true;
        return;
    }
}

// The file dialogs of the polar view's sail set.
std::string ChooseSailFile(bool save)
{
    // An empty result means that no file was chosen, which the callers test before they use a
    // hook.
    if (!wxTheApp)
        return {};
    ReleaseForDialog();
    wxFileDialog dialog(MainWindow ? MainWindow->Owner() : nullptr, wxString(LanguageTable.Wide(584)),
                        SailsFolder.string(), "", "Sail (*.sail)|*.sail",
                        save ? (wxFD_SAVE | wxFD_OVERWRITE_PROMPT) : (wxFD_OPEN | wxFD_FILE_MUST_EXIST));
    if (dialog.ShowModal() != wxID_OK)
        return {};
    std::string path = dialog.GetPath().utf8_string();
    // The search for a dot starts after the last slash, so a dot in a folder name does not count:
    // "/my.data/jib" gets ".sail" added, "/data/jib.txt" stays as it is. Without a slash, npos + 1
    // wraps to 0 and the whole string is searched.
    if (save && path.find('.', path.find_last_of('/') + 1) == std::string::npos)
        path += ".sail";
    return path;
}

// Returns true on every path, so nothing further down the chain sees a click while this view is
// up. PolarGridClick is cleared first and set again just when the point lies in none of the
// controls.
bool PolarViewClick(int mx, int my)
{
    const float x = float(mx), y = float(my);
    PolarGridClick = false;
    PolarViewRects& p = PolarViewButtons;
    if (p.close.StrictlyContains(x, y)) {
        LeaveSailSetView();
        return true;
    }
    for (std::size_t i = 0; i < p.sails.size(); ++i)
        if (p.sails[i].StrictlyContains(x, y)) {
            // A click on the selected sail deselects it; -1 means none.
            SelectedSail = SelectedSail == int(i) ? -1 : int(i);
            Redraw();
            return true;
        }
    if (p.addSail.StrictlyContains(x, y)) {
        ReleaseForDialog();
        OpenDialog(625);
        Redraw();
    } else if (p.defaults.StrictlyContains(x, y)) {
        Call(Hooks.SailSetDefaults);
        Redraw();
    } else if (p.load.StrictlyContains(x, y)) {
        const std::string path = ChooseSailFile(false);
        // A missing hook counts as a failed load and brings up the message, while a cancelled
        // dialog ends quietly.
        if (!path.empty() && !(Hooks.SailSetLoad && Hooks.SailSetLoad(path)))
            ShowMessage(L"Corvane", LanguageTable.Wide(988), 0);
    } else if (p.saveAs.StrictlyContains(x, y)) {
        const std::string path = ChooseSailFile(true);
        if (!path.empty() && Hooks.SailSetSaveAs)
            Hooks.SailSetSaveAs(path);
    } else if (p.save.StrictlyContains(x, y)) {
        Call(Hooks.SailSetSave);
    } else {
        PolarGridClick = true;
        Redraw();
    }
    return true;
}

// False lets the chain go on: when the boat is hidden, when no NMEA input has come in, or when no
// button is hit. Button 0 switches SchemaDisplay, and that flag decides what the other buttons
// mean.
bool BoatDataClick(int mx, int my)
{
    if (!MainViewport.Boat.ShowBoat || !mouse::NmeaInputReceived())
        return false;
    int hit = -1;
    // The comparisons are strict, so a point on a button's edge misses it; the first button that
    // contains the point wins.
    for (std::size_t i = 0; i < BoatDisplayButtons.size(); ++i)
        if (BoatDisplayButtons[i].rect.left < mx && mx < BoatDisplayButtons[i].rect.right &&
            BoatDisplayButtons[i].rect.top < my && my < BoatDisplayButtons[i].rect.bottom) {
            hit = int(i);
            break;
        }
    if (hit < 0)
        return false;
    auto& boat = MainViewport.Boat;
    if (hit == 0) {
        boat.SchemaDisplay = !boat.SchemaDisplay;
        WriteSetting(L"BoatData", L"SchemaDisplay");
        Redraw();
    } else if (boat.SchemaDisplay) {
        if (hit == 1) {
            boat.ShowPolar = !boat.ShowPolar;
            WriteSetting(L"BoatData", L"ShowPolar");
            if (!LiveMode)
                Redraw();
        } else if (hit == 2) {
            VmgPanelShown = !VmgPanelShown;
            Redraw();
        } else {
            ClearInstrumentHistories();
            if (!LiveMode)
                Redraw();
        }
    } else if (hit <= 4) {
        // Buttons 1 to 4 give lengths of 15, 30, 45 and 60.
        boat.LengthArrow = 15 * hit;
        WriteSetting(L"BoatData", L"LengthArrow");
        Redraw();
    } else {
        boat.ShowTrace = !boat.ShowTrace;
        WriteSetting(L"BoatData", L"ShowTrace");
        TraceSampleDue = true;
        Redraw();
    }
    return true;
}

// A click of an edit mode on the free map; false when none is on.
bool EditModeClick()
{
    // The order of the branches is a priority: if several modes are on, the first whose condition
    // holds takes the click alone. A mode that lacks its drawing object, or barrier drawing under
    // Lock, fails its test, and the click can then reach FreeMapClick.
    const LonLat p = Pointer();
    if (RouteDrawMode) {
        // Snapping comes before the length test, so the test judges the point that would really be
        // appended.
        const LonLat q = SnapToMarkFiles(p);
        if (RouteAppendAllowed(UserRoute.Points, q, MainViewport.Route.MinLength)) {
            UserRoute.Append(q);
            UserRoute.ComputeLegs(CurrentRoutingConfig, RoutingCoastlines);
        }
        UserRoute.WriteGpx(RouteFile);
    } else if (MeasureMode) {
        TheMeasureLine.Append(SnapToMarkFiles(p));
        TheMeasureLine.ComputeLegs(CurrentRoutingConfig);
    } else if (FigureAddMode && DrawingObjects) {
        DrawingObjects->AppendPointToSelectedFigure(p);
    } else if (RblEndPending && DrawingObjects && DrawingObjects->GetSelectedRbl()) {
        DrawingObjects->GetSelectedRbl()->SetEnd(p);
        // A single click sets the end and finishes this mode, whereas the modes that append points
        // stay on for the next click.
        RblEndPending = false;
        DrawingObjects->Save();
    } else if (MultiRblAddMode && DrawingObjects) {
        DrawingObjects->AppendPointToSelectedMultiRbl(p);
    } else if (BarrierDrawMode && !CurrentRoutingConfig.Lock) {
        // Without a valid selected line the point starts a new one. An empty name is pushed along
        // with it, so that Lines and LineNames stay in step, and the new line is selected so that
        // the next click extends it.
        const int line = Barriers.SelectedLine;
        if (line < 0 || line >= int(Barriers.Lines.size())) {
            Barriers.Lines.push_back({p});
            Barriers.LineNames.push_back(L"");
            Barriers.SelectedLine = int(Barriers.Lines.size()) - 1;
        } else {
            Barriers.Lines[std::size_t(line)].push_back(p);
        }
    } else {
        return false;
    }
    Redraw();
    return true;
}

// Clicking the selected target again closes dialog 601 and clears the selection, 0 meaning none.
// For another target the new number is stored before the dialog is opened, and a dialog already
// open is closed first. The follow hook runs in both cases.
void AisTargetClick(unsigned mmsi)
{
    const bool open = DialogIsOpen(601);
    if (mmsi == SelectedAisMmsi && SelectedAisMmsi != 0) {
        CloseDialog(601);
        SelectedAisMmsi = 0;
    } else {
        SelectedAisMmsi = mmsi;
        if (open)
            CloseDialog(601);
        OpenDialog(601);
    }
    Redraw();
    Call(Hooks.FollowSelectedAisTarget);
}

// Step 25 of the chain: the zone, the stations, AIS, laylines, the
// waypoint panel, and the pan start.
void FreeMapClick(int mx, int my)
{
    // SetAreaBoxCursor serves as the hit test for the box's grips. It comes ahead of the armed
    // state, so a grip of a shown box is taken before a new corner is set.
    if (AreaBoxShown && SetAreaBoxCursor(mx, my)) {
        LastDragPoint = {mx, my};
        AreaBoxHandleDrag = true;
        return;
    }
    // While the box is armed the press ends here and no pan can start. The first corner is set
    // once; the release supplies the opposite one.
    if (AreaBoxArmed) {
        if (!AreaBoxFirstCorner) {
            AreaBox[0] = Pointer();
            AreaBoxFirstCorner = true;
        }
        PartialRenderRequested = true;
        Redraw();
        return;
    }
    if (MainViewport.Currents.ShowTides && PickStationAtMouse()) {
        ReleaseForDialog();
        OpenDialog(631);
        return;
    }
    if (AisShown)
        if (const unsigned mmsi = mouse::AisTargetAtPointer()) {
            // A number of 0 means no target under the pointer, and the press goes on.
            AisTargetClick(mmsi);
            return;
        }
    // An active target near the pointer is picked up here and put down by the button-up. A pending
    // one is placed by the next branch, at the press itself.
    if (LaylineTargetActive && !LaylineTargetDrag && mouse::NearPointer(LaylineTarget)) {
        LaylineTargetDrag = true;
        return;
    }
    if (LaylineTargetPending && !LaylineTargetActive) {
        LaylineTarget = Pointer();
        LaylineTargetPending = false;
        LaylineTargetActive = true;
        Redraw();
        return;
    }
    // Just the close and move areas of the panel take the press; elsewhere on it the press goes on
    // and can start a pan.
    if (GotoWaypointActive) {
        if (GotoWaypointPanel.close.StrictlyContains(float(mx), float(my))) {
            GotoWaypointActive = false;
            PartialRenderRequested = true;
            Redraw();
            return;
        }
        if (GotoWaypointPanel.move.StrictlyContains(float(mx), float(my))) {
            GotoWaypointDrag = true;
            return;
        }
    }
    // What nothing else claimed starts a pan, anchored at the press point. A pan already under way
    // keeps its first anchor.
    if (!MapPanDrag) {
        MapPanDrag = true;
        DragAnchor = {mx, my};
        Redraw();
    }
}

} // namespace

void OnMainLeftButtonDown(int x, int y, unsigned /*keys*/)
{
    // A press that stops an animation does nothing else, and it returns before the mouse is
    // captured.
    if (mouse::StopAnimation())
        return;
    // With the mouse captured, the button-up arrives even when the pointer has left the window.
    // OnMainLeftButtonUp lets it go again, and so does ReleaseForDialog ahead of a dialog.
    if (MainWindow)
        MainWindow->CaptureMouse();
    // Has to run first: the coordinates used from here on are read back from MouseGeoPosition, not
    // from x and y.
    ReadPointer(x, y);
    const int mx = MouseGeoPosition.x, my = MouseGeoPosition.y;
    const float fx = float(mx), fy = float(my);
    const Viewport& view = MainViewport;

    // 1. The touch-screen switch.
    if (view.TouchScreen.SwitchVisible) {
        // As long as no pad radius is set, 0.7 of the button size stands in: 28 for a size of 40.
        const float r = TouchPadRadius[0] > 0.0f ? TouchPadRadius[0] : view.SizeButtons * 0.7f;
        if (CircleF{Settings.TouchScreen.X, Settings.TouchScreen.Y, r}.StrictlyContains(fx, fy)) {
            TouchSwitchDrag = true;
            // The place at the press is kept so that the button-up can tell a click, which toggles
            // the mode, from a drag, which stores the new place.
            TouchSwitchPressOrigin = {Settings.TouchScreen.X, Settings.TouchScreen.Y};
            return;
        }
    }
    // 2. A repeater cell with a valid value.
    int row = 0, column = 0;
    if (RepeaterGrid.shown && RepeaterGrid.CellAtPoint(mx, my, row, column) && RepeaterGrid.IsCellValid(row, column)) {
        const int type = RepeaterGrid.GetCellType(row, column);
        // Has to be worked out before RepeaterGraphKind is overwritten on the next line. A second
        // click on the type on show hides the graph, while a click on another graph type switches
        // to it.
        const bool sameShown = RepeaterGraphShown && RepeaterGraphKind == type;
        RepeaterGraphKind = type;
        RepeaterGraphCell = {row, column};
        if (IsGraphType(type)) {
            RepeaterGraphShown = !sameShown;
            Redraw();
        }
        // A valid cell uses up the press even if its type has no graph.
        return;
    }
    // 3, 4. The repeater graph's controls and read-out, only while it is shown.
    if (RepeaterGraphShown) {
        const RepeaterGraphRects& g = RepeaterGraphControls;
        // A reference into Settings: WriteSetting is given a section and a key but no value, so
        // the new duration has to be in place before that call.
        int& minutes = Settings.Repeaters.GraphDurationMin;
        if (g.close.StrictlyContains(fx, fy)) {
            RepeaterGraphShown = false;
            Redraw();
            return;
        }
        if (g.plus.StrictlyContains(fx, fy) || g.minus.StrictlyContains(fx, fy)) {
            minutes = NextGraphDuration(minutes, g.plus.StrictlyContains(fx, fy));
            WriteSetting(L"Repeaters", L"GraphDurationMin");
            Redraw();
            return;
        }
        if (g.clear.StrictlyContains(fx, fy)) {
            ClearInstrumentHistories();
            if (!LiveMode)
                Redraw();
            return;
        }
        if (g.area.StrictlyContains(fx, fy)) {
            GraphReadout(my);
            return;
        }
    }
    // 5. The VMG panel's close circle, only while it is shown.
    if (VmgPanelShown && VmgPanelClose.StrictlyContains(fx, fy)) {
        VmgPanelShown = false;
        Redraw();
        return;
    }
    // 6. The meteogram.
    if (MeteogramMode && Ask(Hooks.ActiveWindFileLoads)) {
        // With a wind file that loads, the meteogram uses up the press wherever it falls;
        // otherwise the whole block is skipped and the chain goes on.
        const MeteogramRects& m = MeteogramButtons;
        for (int box = 1; box <= 9; ++box) {
            if (!m.boxes[std::size_t(box - 1)].StrictlyContains(fx, fy))
                continue;
            // Boxes 1 to 7 stand for a parameter and need it to be available; an unavailable one
            // still uses up the press. Boxes 8 and 9 go straight to the hook and leave the clicked
            // parameter as it was.
            if (box <= 7 && !Ask(Hooks.MeteogramBoxAvailable, box))
                return;
            if (box <= 7)
                MeteogramClickedParameter = box;
            if (Hooks.MeteogramBoxClicked)
                Hooks.MeteogramBoxClicked(box);
            Redraw();
            return;
        }
        if (m.close.StrictlyContains(fx, fy)) {
            LiveMode = SavedLiveMode;
            MeteogramMode = false;
            Redraw();
        } else if (m.time.StrictlyContains(fx, fy)) {
            MeteogramCursorActive = true;
            if (Hooks.MeteogramTimeAt)
                CurrentTime = DateTime::FromDayCount(Hooks.MeteogramTimeAt(mx));
            RefreshDisplay(2);
            Redraw();
        }
        return;
    }
    // 7. The polar view takes every click.
    if (!MeteogramMode && PolarViewMode && PolarViewClick(mx, my))
        return;
    // 8. The caption buttons of the borderless window.
    if (view.Borderless) {
        if (CaptionButtonRects[0].StrictlyContains(fx, fy)) {
            if (MainWindow) {
                // Released beforehand, as a minimised window may not get the button-up that would
                // do it.
                MainWindow->ReleaseMouse();
                MainWindow->Minimise();
            }
            return;
        }
        if (CaptionButtonRects[1].StrictlyContains(fx, fy)) {
            ToggleFullScreen();
            return;
        }
        if (CaptionButtonRects[2].StrictlyContains(fx, fy)) {
            // The tick is stopped before the window closes, so that it does not fire during the
            // shut-down.
            ui::KillTimer(ui::TimerLiveTick);
            TickTimerId = 0;
            if (MainWindow) {
                MainWindow->ReleaseMouse();
                MainWindow->Close();  // the shut-down runs as the window goes
            }
            return;
        }
    }
    // 9. The live indicator.
    if (LiveButton.StrictlyContains(fx, fy)) {
        // Without NMEA input there is nothing to go live with, so the options dialog opens and
        // LiveMode stays as it is.
        if (!mouse::NmeaInputReceived()) {
            ReleaseForDialog();
            if (Hooks.OpenOptionsDialog)
                Hooks.OpenOptionsDialog(3, 2);
        } else {
            LiveMode = !LiveMode;
            // The boat's place on the screen is taken just when live mode goes on, and just if the
            // map is to move with the boat.
            if (LiveMode && Settings.BoatData.MoveTheMap)
                RememberBoatScreenPlace();
        }
        Redraw();
        return;
    }
    // 10. The playback buttons.
    if (!LiveMode) {
        int& increment = Settings.Windows.MovieIncrement;
        if (PlaybackControls[1].StrictlyContains(fx, fy)) {
            if (PlaybackWorker.Running())
                StopPlayback();
            else
                StartPlayback();
            return;
        }
        if (PlaybackControls[0].StrictlyContains(fx, fy) || PlaybackControls[2].StrictlyContains(fx, fy)) {
            // The outer buttons change the increment by one within 1 to 30: minus at 1 stays at 1,
            // plus at 30 stays at 30.
            increment = PlaybackControls[0].StrictlyContains(fx, fy) ? std::max(1, increment - 1)
                                                                     : std::min(30, increment + 1);
            WriteSetting(L"Windows", L"MovieIncrement");
            return;
        }
    }
    // 11. The boat display buttons.
    if (BoatDataClick(mx, my))
        return;
    // 12. The data zones of the weather, current and wave files.
    if (Hooks.WeatherZoneAt)
        if (const int rectangle = Hooks.WeatherZoneAt(mx, my)) {
            // A rectangle number of 0 means that the point lies in no zone, and the chain goes on.
            if (Hooks.WeatherZoneClicked)
                Hooks.WeatherZoneClicked(mx, my, rectangle);
            Redraw();
            return;
        }
    // 13-15. Points of the route, the measuring line and the barriers.
    UserRoute.HitTestPoint(mx, my, view);
    // HitTestPoint leaves its result in Selected, negative for a miss. While the route is being
    // drawn a hit is passed over, so that EditModeClick can still append there. Point 0 cannot be
    // dragged when the route starts from the boat.
    if (UserRoute.Selected >= 0 && !RouteDrawMode && !(UserRoute.Selected == 0 && CurrentRoutingConfig.FromBoat)) {
        RoutePointDrag = true;
        return;
    }
    TheMeasureLine.HitTestPoint(mx, my, view);
    // As with the route, a hit does not start a drag while the line is being measured out.
    if (TheMeasureLine.Selected >= 0 && !MeasureMode) {
        MeasurePointDrag = true;
        return;
    }
    // Under Lock the barriers are not even picked, so a press on one goes on down the chain;
    // EditModeClick refuses to add points under the same flag.
    if (!CurrentRoutingConfig.Lock) {
        PickBarrierPoint();
        if (Barriers.SelectedVertex >= 0 && !BarrierDrawMode) {
            BarrierPointDrag = true;
            return;
        }
    }
    // 16. The drawing object the hover selected.
    if (DrawingObjects && !FigureAddMode && !RblEndPending && !MultiRblAddMode && !ShapeMoveDrag &&
        DrawingObjects->HasSelection() && !DrawingObjects->IsSelectedLocked()) {
        // Indexed by type - 1: types 1 and 2 both move the whole shape, types 3 to 6 drag a
        // vertex, point or end. The range test below keeps the index inside the table, so a new
        // type needs an entry here and a wider test.
        static bool* const drags[] = {&ShapeMoveDrag, &ShapeMoveDrag, &FigureVertexDrag, &RblPointDrag,
                                      &MultiRblVertexDrag, &ErblEndDrag};
        const int type = DrawingObjects->GetSelectedType();
        if (type >= 1 && type <= 6) {
            *drags[type - 1] = true;
            return;
        }
    }
    // 17-20. The panels.
    if (Ask(Hooks.OnPanelCornerClick, mx, my))
        return;
    if (PanelList.SelectByTitleBar(mx, my)) {
        Hand();
        // The anchor is the press point, as for a map pan; PanelDrag tells the two apart.
        DragAnchor = {mx, my};
        PanelDrag = true;
        return;
    }
    if (ItemPanel* boats = LegendPanels[PanelBoats]; boats && boats->visible) {
        const int id = boats->ItemIdAt(mx, my);
        // Item ids start at 0; a negative one means that no item was hit, and the press goes on
        // even over the visible panel.
        if (id >= 0) {
            if (Hooks.SelectBoat)
                Hooks.SelectBoat(id);
            Redraw();
            return;
        }
    }
    if (Ask(Hooks.OnStoredRoutingsPanelClick, mx, my))
        return;
    // 21, 22. The time bars.
    if (TimeBar.visible && TimeBar.Contains(mx, my)) {
        // Choosing a time by hand ends live mode.
        if (mouse::NmeaInputReceived())
            LiveMode = false;
        TimeBarDrag = TimeBarHoverFlags[0] = true;
        SetTimeFromTimeBar(mx);
        Redraw();
        return;
    }
    // The press missed this bar, so a drag flag still set from before is cleared here; the second
    // bar does the same below.
    TimeBarDrag = false;
    // Without track points there is no index to choose, so the bar is passed over even when it is
    // visible.
    if (SecondTimeBar.visible && TrackPointCount() > 0 && SecondTimeBar.Contains(mx, my)) {
        if (mouse::NmeaInputReceived())
            LiveMode = false;
        SecondTimeBarDrag = TimeBarHoverFlags[1] = true;
        SetTrackIndexFromSecondTimeBar(mx);
        Redraw();
        return;
    }
    SecondTimeBarDrag = false;
    // 23. The toolbars.
    if (Ask(Hooks.OnMainToolbarClick, mx, my))
        return;
    if (RoutingToolbar.Shown && Ask(Hooks.OnRoutingToolbarClick, mx, my))
        return;
    // 24, 25. The free map.
    if (EditModeClick())
        return;
    FreeMapClick(mx, my);
}

void OnMainLeftButtonUp(int x, int y, unsigned /*keys*/)
{
    // While an animation runs, the release changes nothing: the mouse is not let go here and the
    // drag flags stay as they are.
    if (AnimationWorker.Running())
        return;
    if (MainWindow)
        MainWindow->ReleaseMouse();
    ReadPointer(x, y);
    if (TouchSwitchDrag) {
        TouchSwitchDrag = false;
        // Comparing floats exactly works here, because the origin was copied from these same
        // fields: a switch that was not moved is equal to it bit for bit.
        if (Settings.TouchScreen.X == TouchSwitchPressOrigin[0] && Settings.TouchScreen.Y == TouchSwitchPressOrigin[1]) {
            ToggleTouchScreenMode();
        } else {
            // Stored as whole numbers with the fraction cut off: 120.7 is written as 120.
            ConfigIni.WriteInt(L"TouchScreen", L"X", int(Settings.TouchScreen.X));
            ConfigIni.WriteInt(L"TouchScreen", L"Y", int(Settings.TouchScreen.Y));
        }
        return;
    }
    if (AreaBoxHandleDrag) {
        AreaBoxHandleDrag = false;
        // A grip dragged past the opposite one: the corner on the left of
        // the screen and the northern latitude first again.
        if (MainViewport.LonToX(AreaBox[0].lon) > MainViewport.LonToX(AreaBox[1].lon))
            std::swap(AreaBox[0].lon, AreaBox[1].lon);
        if (AreaBox[0].lat < AreaBox[1].lat)
            std::swap(AreaBox[0].lat, AreaBox[1].lat);
        // The handles follow from the corners, so they are renewed after the swaps; the hook that
        // saves the zone runs last, on the ordered box.
        UpdateAreaBoxHandles();
        PartialRenderRequested = false;
        Redraw();
        Call(Hooks.SaveGribZoneFromDialog);
        return;
    }
    if (AreaBoxFirstCorner) {
        // The press set one corner and the release sets the other. Ordering them makes AreaBox[0]
        // the north-west corner whichever way the drag went.
        const LonLatBox box = OrderedCorners(AreaBox[0], Pointer());
        AreaBox[0] = box.northWest;
        AreaBox[1] = box.southEast;
        UpdateAreaBoxHandles();
        // Both flags go off together, so the next press is an ordinary one again.
        AreaBoxArmed = AreaBoxFirstCorner = false;
        PartialRenderRequested = false;
        Redraw();
        return;
    }
    // There is no return in this step: a pan still has to reach the MapPanned branch at the end of
    // the chain.
    if (MapPanDrag) {
        MapPanDrag = false;
        Call(Hooks.ProjectStoredRoutingTracks);
    }
    // These three drags need nothing but their flag cleared. The return keeps the release from
    // also ending a mode further down.
    for (bool* drag : {&PanelDrag, &TimeBarDrag, &SecondTimeBarDrag})
        if (*drag) {
            *drag = false;
            return;
        }
    BarrierInsertPending = false;
    // The release point, taken after ReadPointer above; moved marks and the layline target are put
    // down here.
    const LonLat p = Pointer();
    // From here on one release ends one thing, the first in this order that is on.
    if (RoutePointDrag) {
        RoutePointDrag = false;
    } else if (MeasurePointDrag) {
        MeasurePointDrag = false;
    } else if (FigureVertexDrag || RblPointDrag || MultiRblVertexDrag || ErblEndDrag) {
        // The four point drags share one ending: whichever was on, all are cleared and the objects
        // are saved once.
        FigureVertexDrag = RblPointDrag = MultiRblVertexDrag = ErblEndDrag = false;
        if (DrawingObjects)
            DrawingObjects->Save();
    } else if (BarrierPointDrag) {
        BarrierPointDrag = false;
    } else if (MarkMoveMode) {
        MarkMoveMode = false;
        // The move comes before WriteGpx, so the file gets the new position.
        TheUserMarks.MoveSelected(p.lon, p.lat);
        TheUserMarks.WriteGpx();
        Redraw();
    } else if (ShapeMoveDrag) {
        ShapeMoveDrag = false;
        if (DrawingObjects)
            DrawingObjects->Save();
        Redraw();
    } else if (LaylineTargetDrag) {
        LaylineTargetDrag = false;
        LaylineTarget = p;
        Redraw();
    } else if (GotoWaypointDrag) {
        GotoWaypointDrag = false;
    } else if (MapPanned) {
        // Reached after a pan because the MapPanDrag step does not return; with MapPanned unset,
        // the release asks for no redraw here.
        MapPanned = false;
        Redraw();
    }
}
