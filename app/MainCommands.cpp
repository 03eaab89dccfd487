// The commands of the map's and the panels' pop-up menus, by group as the
// menus offer them. Each either changes state and redraws, opens a dialog,
// or only sets a mode that the next mouse event completes.
#include "app/AppShutdown.h"
#include "app/DialogHooks.h"
#include "app/MainWindowProc.h"
#include "app/MapCommands.h"
#include "app/MouseSupport.h"
#include "app/PositionReports.h"
#include "app/Redraw.h"
#include "app/ShellHooks.h"
#include "app/ShowMessage.h"
#include "app/ToolbarStates.h"
#include "app/ViewModes.h"
#include "charts/CoastlineReader.h"
#include "core/Configuration.h"
#include "core/LanguageTable.h"
#include "core/ProgramLog.h"
#include "core/RoutingConfig.h"
#include "core/Settings.h"
#include "core/SettingsFile.h"
#include "core/TextConversions.h"
#include "core/Viewport.h"
#include "dialogs/MessageDialogs.h"
#include "navobjects/BarrierSet.h"
#include "navobjects/MeasureLine.h"
#include "navobjects/Route.h"
#include "navobjects/ShapeList.h"
#include "navobjects/UserMarks.h"
#include "platform/ui/UiMessage.h"
#include "platform/ui/UiTimers.h"
#include "render/ItemPanel.h"
#include "render/Toolbar.h"
#include "render/ToolbarSetup.h"
#include "shellstate/ShellState.h"

#include <wx/app.h>
#include <wx/filedlg.h>

#include <memory>

// Carries out numbered menu commands for the map and its panels. OnMainCommand sorts the number by
// range into one handler per group, and the handlers work on shared globals such as the user
// route, the barriers, the marks and the viewport. Commands that wait for the mouse only set a
// flag, for example RouteInsertPending, and return. Work done elsewhere goes through Hooks, whose
// entries may be unset and are tested before each call. SailToRemove carries the sail's name into
// command 170.
std::wstring SailToRemove;

namespace {

void Redraw() { RedrawMainWindow(); }

void Call(const std::function<void()>& hook)
{
    // Calling an empty std::function throws std::bad_function_call, so an unset hook is passed
    // over and the command goes on.
    if (hook)
        hook();
}

LonLat Cursor() { return {MouseGeoPosition.lon, MouseGeoPosition.lat}; }

void SaveObjects()
{
    // DrawingObjects may be null, in which case there is nothing to write.
    if (DrawingObjects)
        DrawingObjects->Save();
}

// Used after the results have been cleared. The flag is set first, so the time bar hook already
// sees a valid run.
void RunValidAgain()
{
    RoutingRunValid = true;
    Call(Hooks.UpdateTimeBarRange);
}

// ---- Drawing objects (60-75) ----

// 60, 61: the object's dialog at once; 62-64 the mode that goes on drawing it.
void NewShape(int command)
{
    if (!DrawingObjects)
        return;
    // The start point of the new shape. For 65 it is the second point instead, since that line
    // begins at the boat.
    const LonLat p = Cursor();
    switch (command) {
    case 60:
    case 61:
        // The first branch names unique_ptr<Shape> because unique_ptr<Text> and unique_ptr<Circle>
        // do not convert to each other, and the conditional needs one common type.
        DrawingObjects->Add(command == 60 ? std::unique_ptr<Shape>(std::make_unique<Text>(p))
                                          : std::make_unique<Circle>(p));
        ShowMarks();
        OpenDialog(626);
        // Saved after the OpenDialog call, so changes the dialog has made by the time it returns
        // go into the file.
        SaveObjects();
        Redraw();
        break;
    case 62:
        DrawingObjects->Add(std::make_unique<Figure>(p));
        // ShowMarks also redraws, so the new figure gets its redraw without another call in this
        // case.
        ShowMarks();
        SaveObjects();
        FigureAddMode = true;
        break;
    case 63:
        DrawingObjects->Add(std::make_unique<RangeBearingLine>(p));
        ShowMarks();
        SaveObjects();
        // Set after the redraw inside ShowMarks, so the Redraw that follows is the first one to
        // run with the flag on.
        RblEndPending = true;
        Redraw();
        break;
    case 64:
        DrawingObjects->Add(std::make_unique<MultiRangeBearingLine>(p));
        ShowMarks();
        SaveObjects();
        MultiRblAddMode = true;
        break;
    case 65:
        // The line starts at the boat position held in Settings, so without NMEA input no shape is
        // added.
        if (!mouse::NmeaInputReceived())
            return;
        DrawingObjects->Add(
            std::make_unique<ElectronicBearingLine>(LonLat{Settings.BoatData.Lon, Settings.BoatData.Lat}, p));
        SaveObjects();
        ShowMarks();
        break;
    }
}

void ShapeCommand(int command)
{
    if (command >= 60 && command <= 65) {
        NewShape(command);
        return;
    }
    // NewShape makes the same check for itself; the commands from here on need an existing list.
    if (!DrawingObjects)
        return;
    ShapeList& list = *DrawingObjects;
    switch (command) {
    case 66:
        // The drag flag is set only when a figure is selected. Otherwise the command changes
        // nothing and falls through to the redraw.
        if (Figure* f = list.GetSelectedFigure()) {
            f->InsertMidpointBeforeSelected();
            FigureVertexDrag = true;
        }
        break;
    case 67:
        list.DeleteSelectedFigureVertex();
        SaveObjects();
        break;
    case 68:
        FigureAddMode = true;
        break;
    case 69:
        if (MultiRangeBearingLine* m = list.GetSelectedMultiRbl()) {
            m->InsertMidpointBeforeSelected();
            MultiRblVertexDrag = true;
        }
        break;
    case 70:
        list.DeleteSelectedMultiRblVertex();
        SaveObjects();
        break;
    case 71:
        MultiRblAddMode = true;
        break;
    case 72:
        // Only a flag changes, so this returns ahead of the common redraw.
        ShapeMoveDrag = true;
        return;
    case 73:
        if (!list.HasSelection())
            return;
        OpenDialog(626);
        SaveObjects();
        break;
    case 74:
        list.DeleteSelected();
        SaveObjects();
        // Called after the deletion, so it works from the list as it now stands.
        UpdateObjectButtons();
        break;
    case 75:
        // ShapesLocked records what the last 75 did. When false, all shapes are locked and it
        // becomes true; the next 75 unlocks them again. The flag must flip after the choice, not
        // before.
        if (ShapesLocked)
            list.UnlockAll();
        else
            list.LockAll();
        ShapesLocked = !ShapesLocked;
        break;
    }
    Redraw();
}

// ---- The user route (100-110) ----

void RouteCommand(int command)
{
    Route& route = UserRoute;
    // Read before any command runs, so 109 can still tell afterwards whether there was a route to
    // clear.
    const bool hasPoint = !route.Points.empty();
    switch (command) {
    case 100:
        RouteInsertPending = true;
        // The insert position becomes the selection at once, though the point itself is still to
        // come.
        route.Selected = route.InsertIndex;
        return;
    case 101:
        RouteDrawMode = true;
        return;
    case 102:
    case 103:
    case 104:
        if (!hasPoint)
            return;
        if (command == 102)
            route.DeleteSelected();
        else if (command == 103)
            route.DeleteBeforeSelected();
        else
            route.DeleteAfterSelected();
        // The legs are computed again and the file is rewritten after each of the three deletions.
        SaveUserRoute();
        // Once the points ahead of it are gone, the kept point is the first: with point 3 of 0 to
        // 4 selected, it moves to index 0.
        if (command == 103)
            route.Selected = 0;
        break;
    case 105:
        Call(Hooks.ExportRouteDialog);
        return;
    case 106:
        ClearRoutingResultsViaHook();
        // Written before the hook below runs, so the file holds the route as it was before land is
        // avoided.
        route.WriteGpx(RouteFile);
        RunValidAgain();
        Call(Hooks.AvoidLandOnRoute);
        break;
    case 107:
        // 107 ends drawing mode, whereas 109 clears the route and stays in drawing mode for a new
        // one.
        RouteDrawMode = false;
        route.Clear();
        SaveUserRoute();
        ClearRoutingResultsViaHook();
        RunValidAgain();
        break;
    case 108:
        ClearRoutingResultsViaHook();
        // The legs depend on the order of the points; SaveUserRoute computes them anew from the
        // reversed route before it writes.
        route.Reverse();
        SaveUserRoute();
        RunValidAgain();
        break;
    case 109:
        RouteDrawMode = true;
        // With no points there is nothing to clear, so the results and the route file stay
        // untouched and only the mode changes.
        if (hasPoint) {
            ClearRoutingResultsViaHook();
            route.Clear();
            RoutingRunValid = true;
            SaveUserRoute();
            Call(Hooks.UpdateTimeBarRange);
        }
        return;
    case 110:
        // The dialog opens only while no barrier line is selected, which SelectedLine marks with
        // -1.
        if (Barriers.SelectedLine == -1)
            OpenDialog(635);
        return;
    }
    Redraw();
}

// ---- The measuring line (115-122) ----

void MeasureCommand(int command)
{
    MeasureLine& line = TheMeasureLine;
    const bool hasPoint = !line.Points.empty();
    // Run after each change of the points. Unlike the route commands, these write no file, so
    // computing the legs takes the place of SaveUserRoute.
    auto legs = [&] { line.ComputeLegs(CurrentRoutingConfig); };
    switch (command) {
    case 115:
        MeasureInsertPending = true;
        line.Selected = line.InsertIndex;
        return;
    case 116:
        MeasureMode = true;
        return;
    case 117:
    case 118:
    case 119:
        if (!hasPoint)
            return;
        if (command == 117)
            line.DeleteSelected();
        else if (command == 118)
            line.DeleteBeforeSelected();
        else
            line.DeleteAfterSelected();
        legs();
        // As with 103, the kept point is now the first one.
        if (command == 118)
            line.Selected = 0;
        break;
    case 120:
        MeasureMode = false;
        line.Clear();
        legs();
        break;
    case 121:
        line.Reverse();
        legs();
        break;
    case 122:
        MeasureMode = true;
        // An empty line needs no clearing; the mode is switched on in either case.
        if (hasPoint) {
            line.Clear();
            legs();
        }
        return;
    }
    Redraw();
}

// ---- Barriers (130-140) ----

// The save dialog of 138 and 139: the chosen path kept whole (UTF-8), with
// ".gpx" added when the name has no extension; empty when cancelled.
std::filesystem::path ChooseBarrierFile()
{
    const std::wstring title = LanguageTable.Wide(243);
    // When set, the hook replaces the wx dialog altogether and its path is returned as it is. The
    // extension rule below applies to the wx dialog alone.
    if (Hooks.ChooseBarrierFile)
        return Hooks.ChooseBarrierFile(title, BarriersFolder);
    // A wx dialog cannot run without an application object. The empty path makes the caller stop
    // as it does after Cancel.
    if (!wxTheApp)
        return {};
    // A mouse capture still held by the map window would keep clicks from the modal dialog.
    if (MainWindow)
        MainWindow->ReleaseMouse();
    wxFileDialog dialog(MainWindow ? MainWindow->Owner() : nullptr, wxString(title),
                        wxString::FromUTF8(BarriersFolder.string()), "", "Barrier (*.gpx)|*.gpx",
                        wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    if (dialog.ShowModal() != wxID_OK)
        return {};
    std::filesystem::path path(dialog.GetPath().utf8_string());
    // "coast" becomes "coast.gpx", while "coast.v2" stays as it is, because "v2" counts as an
    // extension.
    if (!path.has_extension())
        path += ".gpx";
    return path;
}

// Both outputs are written even when the answer is false, so use them as indexes only after true.
bool SelectedBarrierPoint(int& line, int& vertex)
{
    line = Barriers.SelectedLine;
    vertex = Barriers.SelectedVertex;
    // The sizes are cast to int so that -1 compares as negative; as an unsigned value it would be
    // huge. The line is checked before Lines is indexed. In a line of four points vertex 3 passes
    // and 4 fails.
    return line >= 0 && line < int(Barriers.Lines.size()) && vertex >= 0 &&
           vertex < int(Barriers.Lines[std::size_t(line)].size());
}

void DeleteBarrier(int line)
{
    // Covers the -1 of an empty selection too, so 135 can pass SelectedLine without a check of its
    // own.
    if (line < 0 || line >= int(Barriers.Lines.size()))
        return;
    Barriers.Lines.erase(Barriers.Lines.begin() + line);
    // LineNames may be shorter than Lines. Erasing at the same index keeps the remaining names
    // beside their lines.
    if (line < int(Barriers.LineNames.size()))
        Barriers.LineNames.erase(Barriers.LineNames.begin() + line);
    Barriers.SelectedLine = Barriers.SelectedVertex = -1;
}

void BarrierCommand(int command)
{
    BarrierSet& set = Barriers;
    int line = -1, vertex = -1;
    switch (command) {
    case 130:
        BarrierInsertPending = true;
        return;
    case 131:
        BarrierDrawMode = true;
        return;
    case 132:
        if (!SelectedBarrierPoint(line, vertex))
            return;
        // Removing the only point would leave an empty line in the set, so the whole barrier goes,
        // with its name and both selections.
        if (set.Lines[std::size_t(line)].size() == 1)
            DeleteBarrier(line);
        else {
            ErasePointAt(set.Lines[std::size_t(line)], vertex);
            // Only the vertex is deselected. The line stays selected, so 135 can still delete it.
            set.SelectedVertex = -1;
        }
        break;
    case 133:
    case 134:
        if (!SelectedBarrierPoint(line, vertex))
            return;
        if (command == 133)
            ErasePointsBefore(set.Lines[std::size_t(line)], vertex);
        else
            ErasePointsAfter(set.Lines[std::size_t(line)], vertex);
        // The old index no longer fits: after 133 with vertex 3, the point kept from there stands
        // at 0.
        set.SelectedVertex = -1;
        break;
    case 135:
        DeleteBarrier(set.SelectedLine);
        break;
    case 136:
        // Clears the lock that 140 toggles and drops the selected line before drawing begins.
        CurrentRoutingConfig.Lock = false;
        BarrierDrawMode = true;
        set.SelectedLine = -1;
        return;
    case 137:
        set.Lines.clear();
        set.LineNames.clear();
        set.SelectedLine = set.SelectedVertex = -1;
        // The barrier files are switched off, not deleted: three file names give three false
        // entries. The list is written with these flags before Reload runs.
        set.Enabled.assign(set.FileNames.size(), false);
        set.WriteFileList(BarriersFile);
        set.Reload();
        break;
    case 138:
    case 139: {
        const std::filesystem::path path = ChooseBarrierFile();
        // An empty path means cancelled, so nothing is written.
        if (path.empty())
            return;
        // 138 writes the selected barrier, 139 the whole set.
        const bool written = command == 138 ? set.WriteGpx(path, set.SelectedLine) : set.ExportAllGpx(path);
        // A failure goes to the program log only; the command shows no message.
        if (!written)
            ProgramLog::Line("Barrier file not written: " + path.string());
        return;
    }
    case 140:
        CurrentRoutingConfig.Lock = !CurrentRoutingConfig.Lock;
        break;
    }
    Redraw();
}

// ---- Marks, laylines, waypoint, meteogram and sails ----

bool MarkSelected() { return TheUserMarks.Selected >= 0 && TheUserMarks.Selected < TheUserMarks.Count(); }

void MarkCommand(int command)
{
    UserMarks& marks = TheUserMarks;
    switch (command) {
    case 145:
        marks.Add(MouseGeoPosition.lon, MouseGeoPosition.lat);
        // ShowMarks redraws with the new mark before the dialog opens, so this case returns
        // without a further redraw.
        ShowMarks();
        OpenDialog(616);
        return;
    case 146:
        if (!MarkSelected())
            return;
        OpenDialog(616);
        break;
    case 147:
        marks.DeleteSelected();
        UpdateObjectButtons();
        break;
    case 148:
        if (!MarkSelected())
            return;
        MarkMoveMode = true;
        // The position is read before anything moves the mark.
        MarkMoveOrigin = {marks.GetSelectedLon(), marks.GetSelectedLat()};
        return;
    case 149:
        if (!MarkSelected())
            return;
        MeasureMode = true;
        // An earlier measurement is dropped, so the mark becomes the first point of the new line.
        if (!TheMeasureLine.Points.empty()) {
            TheMeasureLine.Clear();
            TheMeasureLine.ComputeLegs(CurrentRoutingConfig);
        }
        TheMeasureLine.Append({marks.GetSelectedLon(), marks.GetSelectedLat()});
        TheMeasureLine.ComputeLegs(CurrentRoutingConfig);
        break;
    }
    Redraw();
}

void ViewToolCommand(int command)
{
    switch (command) {
    case 155:
        LaylineTargetPending = true;
        return;
    case 156:
        LaylineTargetActive = false;
        break;
    case 157:
        LaylineUpwind = !LaylineUpwind;
        break;
    case 165:
    case 166:
    case 167:
        // The command number gives the curve type: 165 is 0, 166 is 1 and 167 is 2. The choice
        // goes to the settings at once.
        MainViewport.Meteogram.WindCurveType = command - 165;
        WriteSetting(L"Meteogram", L"WindCurveType");
        break;
    case 170:
        if (!SailToRemove.empty() && Hooks.RemoveSail)
            Hooks.RemoveSail(SailToRemove);
        // Cleared whether or not the hook ran, so a second 170 without a new name removes nothing.
        SailToRemove.clear();
        break;
    case 251:
        // Works as a switch: one call takes the cursor as waypoint and turns it on, the next turns
        // it off and leaves the coordinates as they were.
        if (GotoWaypointActive)
            GotoWaypointActive = false;
        else {
            GotoWaypoint = Cursor();
            GotoWaypointActive = true;
        }
        break;
    case 420:
        // The old value must be saved before the next line overwrites it. Both modes are changed
        // before the hook runs, so it already sees meteogram mode with live mode off.
        SavedLiveMode = LiveMode;
        LiveMode = false;
        MeteogramMode = true;
        Call(Hooks.ComputeMeteogram);
        break;
    }
    Redraw();
}

// ---- Charts and map tools ----

// 201-209 (BSB) and 210-218 (Plexa): the chart's information while it is
// highlighted. The index is checked against the selection as it is now.
void ChartInformation(int kind, int index)
{
    if (!Hooks.RasterChartSelection)
        return;
    // A local list, so the reference into it stays valid while the message is shown, even if the
    // selection changes meanwhile.
    const std::vector<RasterChartEntry> charts = Hooks.RasterChartSelection(kind);
    // Command 203 gives index 2 and so needs at least three charts.
    if (index < 0 || index >= int(charts.size()))
        return;
    const RasterChartEntry& chart = charts[std::size_t(index)];
    auto highlight = [&](bool on) {
        if (Hooks.HighlightRasterChart)
            Hooks.HighlightRasterChart(kind, index, on);
    };
    // Highlighted and redrawn ahead of the message so the chart stands out on the map meanwhile;
    // the same kind and index switch it off afterwards.
    highlight(true);
    Redraw();
    std::wstring text, caption;
    if (kind == 0) {
        text = chart.name + L"\n" + chart.path.wstring() + L"\nEdition: " + Utf8ToWide(chart.edition.Format(3));
        caption = chart.path.stem().wstring();
    } else {
        text = chart.name + L"\n" + chart.path.wstring() + L"\nEdition: " + chart.editionText + L"\n" +
               chart.description;
        caption = chart.infoCaption;
    }
    ShowMessage(caption, text, 1);
    highlight(false);
    Redraw();
}

void MapToolCommand(int command)
{
    // The first number of each range becomes index 0, so 201 and 210 both mean the first chart of
    // their kind.
    if (command >= 201 && command <= 209) {
        ChartInformation(0, command - 201);
        return;
    }
    if (command >= 210 && command <= 218) {
        ChartInformation(1, command - 210);
        return;
    }
    // An unset hook counts as a family that is not there.
    const auto present = [](int family) { return Hooks.ChartFamilyPresent && Hooks.ChartFamilyPresent(family); };
    switch (command) {
    case 220:
        OpenDialog(631);
        break;
    case 221:
        ResultMessageReport();
        break;
    case 222:
        ShowMagneticDeclination();
        break;
    case 223:
        PointerTrajectoryShown = !PointerTrajectoryShown;
        PartialRenderRequested = true;
        Redraw();
        break;
    case 224:
        // Vector type 0 also needs a chart under the pointer, where -1 stands for none. Type 1
        // needs only its family to be present.
        if (MainViewport.TypeVector == 0 && present(0) && Hooks.S57ChartAt &&
            Hooks.S57ChartAt(MouseGeoPosition.x, MouseGeoPosition.y) != -1)
            OpenDialog(624);
        else if (MainViewport.TypeVector == 1 && present(1))
            OpenDialog(624);
        break;
    }
}

// ---- GRIB service models (231-249) ----

void GribModelCommand(int command)
{
    std::vector<std::wstring> models;
    // -1 means that no account could be read, and an unset hook counts as the same.
    const int status = Hooks.ReadGribAccount ? Hooks.ReadGribAccount(models) : -1;
    const int m = command - 230;
    // 231 gives index 1, so entry 0 is not reached from here. With four entries 231 to 233 pass,
    // while 234 gives 4 and returns.
    if (status != -1 && m >= int(models.size()))
        return;
    if (status != -1) {
        if (Hooks.MakeGribModelCurrent)
            Hooks.MakeGribModelCurrent(m);
        OpenDialog(611);
        if (Hooks.GribDownloadOk && Hooks.GribDownloadOk()) {
            Call(Hooks.LoadDownloadedFiles);
            return;
        }
        // The user's own Cancel is no failure of the account.
        if (Hooks.GribDownloadCancelled && Hooks.GribDownloadCancelled())
            return;
    }
    // Reached when the account could not be read, or when the download neither succeeded nor was
    // cancelled. The message comes first, then dialog 613.
    ShowMessage(LanguageTable.Wide(772),
                LanguageTable.Wide(773) + L"\n" + LanguageTable.Wide(774) + L"\n" + LanguageTable.Wide(775), 0);
    OpenDialog(613);
}

// ---- Routing results, panels, weather files and window ----

void RoutingCommand(int command)
{
    switch (command) {
    case 389: Call(Hooks.RerunRouting); break;
    case 390: Call(Hooks.SaveRoutingFile); break;
    case 391: Call(Hooks.QuickSaveRouting); break;
    case 392: Call(Hooks.ExportRoutingAsRoute); break;
    case 393:
        OpenDialog(623);
        Call(Hooks.ExportRoutingCsv);
        break;
    case 394:
        OpenDialog(614);
        // Read after the dialog call, so a gap changed there counts. The factor is the metres in a
        // nautical mile: 0.5 gives 926.
        if (Hooks.BuildBarrierOffsets)
            Hooks.BuildBarrierOffsets(Settings.Route.LateralGap * 1852.0);
        Redraw();
        break;
    }
}

// 404-412: the anchor, then Layout or ToggleOrientation by the panel's
// orientation (the edge anchors 5 and 6 the other way round).
struct AnchorCommand {
    int command;
    int anchor;
    // Names the orientation in which the panel is turned; in the other one, and for Layout, it is
    // only laid out again.
    enum Rule { Layout, OrientationWhenVertical, OrientationWhenHorizontal } rule;
};
constexpr AnchorCommand kAnchorCommands[] = {
    {404, AnchorFree, AnchorCommand::Layout},
    {405, AnchorTopLeft, AnchorCommand::OrientationWhenVertical},
    {406, AnchorTopRight, AnchorCommand::OrientationWhenVertical},
    {407, AnchorBottomLeft, AnchorCommand::OrientationWhenVertical},
    {408, AnchorBottomRight, AnchorCommand::OrientationWhenVertical},
    {409, AnchorLeftEdge, AnchorCommand::OrientationWhenHorizontal},
    {410, AnchorRightEdge, AnchorCommand::OrientationWhenHorizontal},
    {411, AnchorTopEdge, AnchorCommand::OrientationWhenVertical},
    {412, AnchorBottomEdge, AnchorCommand::OrientationWhenVertical},
};

void PanelCommand(int command)
{
    // The sign is tested before the cast, which would turn -1 into a huge index.
    ItemPanel* panel = PanelList.selected >= 0 ? PanelList.At(std::size_t(PanelList.selected)) : nullptr;
    if (!panel)
        return;
    switch (command) {
    case 400:
        panel->ToggleOrientation();
        Redraw();
        return;
    case 401: panel->draggable = !panel->draggable; return;
    case 402: panel->tooltips = !panel->tooltips; return;
    case 403: panel->noOverlap = !panel->noOverlap; return;
    }
    for (const AnchorCommand& a : kAnchorCommands) {
        if (a.command != command)
            continue;
        // Set first, so the call that follows works with the new anchor.
        panel->anchor = a.anchor;
        // 409 turns a horizontal panel and lays out a vertical one; 411 does the reverse.
        const bool toggle = (a.rule == AnchorCommand::OrientationWhenVertical && panel->vertical) ||
                            (a.rule == AnchorCommand::OrientationWhenHorizontal && !panel->vertical);
        if (toggle)
            panel->ToggleOrientation();
        else
            panel->Layout();
        if (command != 410 || PanelList.selected == 0)
            Redraw();
        return;
    }
}

void ZoneAndWindowCommand(int command)
{
    switch (command) {
    case 414:
        AreaBoxArmed = true;
        // Drops the state of an earlier box, so the new one starts without a first corner.
        AreaBoxShown = AreaBoxFirstCorner = false;
        Redraw();
        break;
    case 415:
        if (!DialogIsOpen(612))
            OpenDialog(612);
        break;
    case 416:
        // 1 stands for a held analysis and 2 for a forecast. 416 clears an analysis and otherwise
        // downloads one, also when a forecast is held or the hook is unset.
        if (Hooks.BulletinHeld && Hooks.BulletinHeld() == 1)
            Call(Hooks.ClearBulletin);
        else
            Call(Hooks.DownloadAnalysisBulletin);
        Redraw();
        break;
    case 417:
        // The mirror of 416: only a held forecast is cleared, anything else leads to a download.
        if (!Hooks.BulletinHeld || Hooks.BulletinHeld() != 2)
            Call(Hooks.DownloadForecastBulletin);
        else
            Call(Hooks.ClearBulletin);
        Redraw();
        break;
    case 418:
        if (!DialogIsOpen(615)) {
            OpenDialog(615);
            // Asked again after the call, so the flag is set only if the dialog is really open.
            if (DialogIsOpen(615))
                TileMapsOpen = true;
        }
        Redraw();
        break;
    case 419:
        AreaBoxHandleDrag = AreaBoxFirstCorner = AreaBoxShown = false;
        Redraw();
        break;
    case 422:
        PartialRenderRequested = true;
        Redraw();
        if (MainWindow && MainWindow->Owner())
            RunAboutDialog(MainWindow->Owner());
        break;
    case 423: {
        // The window procedure handles the minimise command before the window itself is minimised.
        ui::UiMessage minimise;
        minimise.kind = ui::MessageKind::SysCommand;
        minimise.id = ui::SysCommandMinimize;
        MainWndProc(minimise);
        if (MainWindow)
            MainWindow->Minimise();
        break;
    }
    case 424:
        ToggleFullScreen();
        break;
    case 425:
        // Stopped before the shutdown, so the timer starts no further live ticks during it.
        ui::KillTimer(ui::TimerLiveTick);
        TickTimerId = 0;
        AppShutdown();
        break;
    }
}

} // namespace

void ShowMarks()
{
    MainViewport.Marks.Show = true;
    // The button is touched only if the toolbar has one at that index; the marks are shown in
    // either case.
    if (MainToolbar.Buttons.size() > MainBtnMarks) {
        MainToolbar.Buttons[MainBtnMarks].Checked = true;
        MainToolbar.Buttons[MainBtnMarks].Enabled = true;
    }
    Redraw();
}

void SaveUserRoute()
{
    // The legs come first, so they match the points by the time the file is written.
    UserRoute.ComputeLegs(CurrentRoutingConfig, RoutingCoastlines);
    UserRoute.WriteGpx(RouteFile);
}

void ClearRoutingResultsViaHook() { Call(Hooks.ClearRoutingResults); }

// Numbers between the ranges, such as 76 or 230, do nothing. 420 lies within the last range but
// belongs to ViewToolCommand, and 421 has no handler.
void OnMainCommand(int command, int /*notification*/)
{
    if (command >= 60 && command <= 75)
        ShapeCommand(command);
    else if (command >= 100 && command <= 110)
        RouteCommand(command);
    else if (command >= 115 && command <= 122)
        MeasureCommand(command);
    else if (command >= 130 && command <= 140)
        BarrierCommand(command);
    else if (command >= 145 && command <= 149)
        MarkCommand(command);
    else if ((command >= 155 && command <= 157) || (command >= 165 && command <= 167) || command == 170 ||
             command == 251 || command == 420)
        ViewToolCommand(command);
    else if (command >= 201 && command <= 224)
        MapToolCommand(command);
    else if (command >= 231 && command <= 249)
        GribModelCommand(command);
    else if (command >= 389 && command <= 394)
        RoutingCommand(command);
    else if (command >= 400 && command <= 412)
        PanelCommand(command);
    else if (command >= 414 && command <= 425 && command != 420 && command != 421)
        ZoneAndWindowCommand(command);
}
