/*
 * Ties the tool windows to their numbers in Hooks.Dialogs and hands each one its owner and the
 * live data it works on. InstallToolDialogs fills the table once; the openers run later and read
 * the selection, viewport and current time at that moment. OnMainDoubleClick also opens its
 * windows by number, so it needs the table filled first. Each opener takes its owner from
 * DialogOwner, which lets the mouse go before the window appears.
 */
#include "app/ToolDialogs.h"

#include "app/DialogHooks.h"
#include "app/ListRows.h"
#include "app/MapCommands.h"
#include "app/NmeaInput.h"
#include "app/Redraw.h"
#include "app/ShellHooks.h"
#include "core/Configuration.h"
#include "core/LanguageTable.h"
#include "core/Settings.h"
#include "core/Viewport.h"
#include "dialogs/MarkDialog.h"
#include "dialogs/RepeaterColour.h"
#include "dialogs/RepeaterDialogs.h"
#include "dialogs/ShapeDialog.h"
#include "dialogs/ShortcutRows.h"
#include "dialogs/ShortcutsDialog.h"
#include "dialogs/TideDialog.h"
#include "dialogs/WaypointDialog.h"
#include "navobjects/Route.h"
#include "navobjects/ShapeList.h"
#include "navobjects/UserMarks.h"
#include "nmea/NmeaHandler.h"
#include "render/DialogRenderContext.h"
#include "render/RenderContext.h"
#include "render/RepeaterPanel.h"
#include "shellstate/ShellState.h"
#include "tides/TideStationList.h"

#include <wx/listctrl.h>

wxWindow* DialogOwner()
{
    if (!MainWindow)
        return nullptr;
    MainWindow->ReleaseMouse();
    return MainWindow->Owner();
}

namespace {

wxWindow* Owner() { return DialogOwner(); }

int PositionFormat() { return MainViewport.FormatLatLon; }

// The pointers lead to the program's own grid, settings and view, not to copies. `closed` may be
// empty, as for the window OpenRepeaters opens.
RepeaterWindowServices RepeaterServices(std::function<void()> closed)
{
    RepeaterWindowServices s;
    s.grid = &RepeaterGrid;
    s.settings = &ConfigIni;
    s.view = &MainViewport;
    s.pickColour = [](std::uint32_t& colour) { return PickRepeaterColor(colour); };
    s.redraw = [] {
        PartialRenderRequested = true;
        RedrawMainWindow();
    };
    s.closed = std::move(closed);
    return s;
}

void OpenMark() { RunMarkDialog(Owner(), TheUserMarks, PositionFormat()); }

void OpenShape()
{
    if (!DrawingObjects || !DrawingObjects->HasSelection())
        return;
    // The list keeps ownership and the dialog gets a reference, so the shape must stay in the list
    // until the dialog returns.
    Shape* shape = DrawingObjects->Shapes[std::size_t(DrawingObjects->SelectedIndex)].get();
    RunShapeDialog(Owner(), *shape, MainRenderContext);
}

void OpenWaypoint()
{
    // Passed as a function, so the position is read at each call and not once at opening; without
    // an own boat it gives no value.
    const auto boat = []() -> std::optional<LonLat> {
        const NavData* own = MainNmeaLive().ownBoat;
        if (!own)
            return std::nullopt;
        return own->BoatPosition;
    };
    if (RunWaypointDialog(Owner(), UserRoute, PositionFormat(), boat)) {
        SaveUserRoute();
        RedrawMainWindow();
    }
}

void OpenTide()
{
    // Kind 2 looks in the reference ports, kind 1 in the tide stations, and SelectedStationIndex
    // counts within that list. Other kinds open nothing.
    const TideStationList& list = SelectedStationKind == 2 ? ReferencePorts : TideStations;
    if (SelectedStationKind != 1 && SelectedStationKind != 2)
        return;
    RunTideDialog(Owner(), list, SelectedStationIndex, CurrentTime.dayCount, TimeZoneOffset, TideCurveContext,
                  LanguageTable);
}

void OpenShortcuts()
{
    OpenShortcutsDialog(
        Owner(), LanguageTable, FirstRunSession,
        [](wxListCtrl& list) {
            // InsertShortcutRow is not given the list, so the pointer is set before the rows go
            // in; the last callback clears it again.
            ShortcutsListView = &list;
            FillShortcutRows(LanguageTable, [](int row, const std::wstring& key, const std::wstring& action) {
                InsertShortcutRow(row, key, action);
            });
        },
        [] { ShortcutsListView = nullptr; });
}

void OpenRepeaters() { OpenRepeatersDialog(Owner(), RepeaterServices({})); }

} // namespace

void OnMainDoubleClick(int x, int y)
{
    // A drawing object wins over a mark at the same point: once one is hit, marks are not tried,
    // even if nothing is selected.
    if (DrawingObjects && DrawingObjects->HitTestOrigin(x, y, MainViewport)) {
        if (!DrawingObjects->HasSelection())
            return;
        // Saving right after this call relies on the window running to its end inside it.
        OpenDialog(626);
        DrawingObjects->Save();
        RedrawMainWindow();
        return;
    }
    // The mark window is given the whole list and no index, hence the test for a selected mark
    // besides the hit.
    if (TheUserMarks.HitTest(x, y, MainViewport) >= 0 && TheUserMarks.Selected >= 0) {
        OpenDialog(616);
        RedrawMainWindow();
    }
}

void InstallToolDialogs()
{
    // An entry holds the opener, the test for an open window and the closer. The first four leave
    // the last two empty; the repeaters and shortcuts windows can stay open, and their global
    // pointers tell whether they are.
    Hooks.Dialogs[616] = {OpenMark, {}, {}};
    Hooks.Dialogs[626] = {OpenShape, {}, {}};
    Hooks.Dialogs[635] = {OpenWaypoint, {}, {}};
    Hooks.Dialogs[631] = {OpenTide, {}, {}};
    Hooks.Dialogs[621] = {OpenRepeaters, [] { return RepeatersDialog != nullptr; }, CloseRepeatersDialog};
    Hooks.Dialogs[627] = {OpenShortcuts, [] { return ShortcutsDialog != nullptr; }, CloseShortcutsDialog};
    Hooks.OpenRepeaterDialog = [](int column, int row, int right, int top) {
        OpenRepeaterCellDialog(Owner(), column, row, right, top, RepeaterServices([] { RepeaterDialogOpen = false; }));
        // Read from the pointer after the call, because the earlier window's `closed` callback may
        // have cleared the flag during it.
        RepeaterDialogOpen = RepeaterCellDialog != nullptr;  // a window for another cell closed first
    };
    Hooks.OnMainDoubleClick = OnMainDoubleClick;
}
