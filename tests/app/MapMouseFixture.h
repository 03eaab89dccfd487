/*
 * Puts the program's global state into one known condition before each test and feeds mouse
 * messages to the window procedure. SetUp runs the shell's set-up, clears the interaction state,
 * installs the handlers, fixes the view, empties the map's objects and draws once, in that order.
 * The helpers then turn a position into a message for MainWndProc, and At gives the geographic
 * position under a view point, so a test can place an object exactly where it will click. State
 * that lives in globals and isn't reset here carries over from one test to the next.
 */
#pragma once
// The map window with the mouse handlers installed: a view of 800 x 600
// DIPs at one DIP per pixel, Zoom 1000 and the default offsets, and the
// edit state cleared. Mouse records go through MainWndProc.
#include "ShellFixture.h"

#include "app/MainWindowProc.h"
#include "app/MapMouse.h"
#include "app/Redraw.h"
#include "core/RoutingConfig.h"
#include "core/Viewport.h"
#include "mapview/RenderFrame.h"
#include "mapview/WindowControls.h"
#include "navobjects/BarrierSet.h"
#include "navobjects/GpxFileSets.h"
#include "navobjects/MeasureLine.h"
#include "navobjects/Route.h"
#include "navobjects/ShapeList.h"
#include "navobjects/UserMarks.h"
#include "options/OptionsState.h"
#include "render/ItemPanel.h"
#include "render/LegendPanels.h"
#include "render/RepeaterPanel.h"
#include "render/TimeScaleBar.h"
#include "render/Toolbar.h"
#include "render/ToolbarSetup.h"
#include "render/VerticalToolbar.h"
#include "shellstate/ShellState.h"

#include <memory>

// Ends whatever drag, pending action or hover a previous test left behind. The modes are separate
// global flags, so a new one has to be added to the list below, or a test that stops halfway would
// pass it on.
inline void ClearMapInteraction()
{
    for (bool* flag :
         {&RouteDrawMode, &RoutePointDrag, &RouteInsertPending, &BarrierDrawMode, &BarrierPointDrag,
          &BarrierInsertPending, &MeasureMode, &MeasurePointDrag, &MeasureInsertPending, &FigureAddMode, &RblEndPending,
          &MultiRblAddMode, &FigureVertexDrag, &RblPointDrag, &MultiRblVertexDrag, &ErblEndDrag, &ShapeMoveDrag,
          &ShapesLocked, &MarkMoveMode, &LaylineTargetPending, &LaylineTargetActive, &LaylineTargetDrag,
          &GotoWaypointActive, &GotoWaypointDrag, &MapPanDrag, &MapPanned, &PanelDrag, &TimeBarDrag,
          &SecondTimeBarDrag, &TouchSwitchDrag, &MeteogramMode, &PolarViewMode, &PolarDiagramShown,
          &ReopenOptions, &ReopenOptionsAfterSails, &RepeaterGraphShown, &VmgPanelShown, &AreaBoxArmed, &AreaBoxFirstCorner,
          &AreaBoxShown, &AreaBoxHandleDrag, &AisShown, &BarsHoverState, &PartialRenderRequested,
          &TouchScreenMode, &RoutingPointHovered, &GpsIndicatorHovered})
        *flag = false;
    RouteHoverFlags = {};
    TimeBarHoverFlags = {};
    FilmButtonFlags = {};
    // -1 stands for no routing, since 0 is a valid index.
    HoveredStoredRouting = -1;
    SelectedAisMmsi = 0;
    HoveredAisTarget = {};
    AreaBoxDragMode = 0;
    ZoneHandles = {};
    MarkHoverText.clear();
    HoveredBarrierName.clear();
    RepeaterGraphControls = {};
    VmgPanelClose = {};
    GotoWaypointPanel = {};
    CaptionButtonRects = {};
    LiveButton = {};
    PlaybackControls = {};
    MapSources = MapDataSources();
}

class MapMouseTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        ClearMapInteraction();
        InstallMapMouse();
        Viewport& v = MainViewport;
        v.DpiX = v.DpiY = 1.0f;
        v.Borderless = false;
        SetViewportClientSize(v, 800, 600);
        // With these values a view point x, y lies at longitude (x - 700) / 1000 degrees and
        // Mercator ordinate (5200 - y) / 1000 degrees. The point (400, 300) is thus at -0.3 and
        // 4.9.
        v.Zoom = 1000;
        v.TransX = 700;
        v.TransY = 5200;
        v.PixelsForSelection = 5;
        v.ZoomFactor = 1.3;
        v.ZoomSmooth = false;
        v.Route.MinLength = 0.5f;
        v.Route.MaxLength = 5000.0f;
        v.Marks.Type = 3;
        v.Currents.ShowTides = false;
        v.TouchScreen.SwitchVisible = false;
        // The lock is on by default, so a test that edits or picks barriers has to switch it off
        // itself.
        CurrentRoutingConfig.Lock = true;
        CurrentRoutingConfig.Magnet = false;
        CurrentRoutingConfig.FromBoat = false;
        Settings.Toolbars.AlwaysVisible = true;
        Settings.Toolbars.Sounds = false;
        UserRoute.Clear();
        TheMeasureLine.Clear();
        Barriers.Lines.clear();
        Barriers.LineNames.clear();
        Barriers.ScreenLines.clear();
        Barriers.SelectedLine = Barriers.SelectedVertex = -1;
        MarkFiles.FilePoints.clear();
        MarkFiles.FilePointNames.clear();
        DrawingObjects = std::make_unique<ShapeList>(data_ / "Config" / "Objects.xml");
        RouteFile = data_ / "Config" / "Route.gpx";
        MainToolbar.Buttons.clear();
        MainToolbar.Shown = false;
        RoutingToolbar.Shown = false;
        TimeBar.visible = SecondTimeBar.visible = false;
        RepeaterGrid.shown = false;
        PanelList.Clear();
        // Taken by reference, so the array's own entries become null and not a copy of each
        // pointer.
        for (ItemPanel*& p : LegendPanels)
            p = nullptr;
        RedrawMainWindow();  // fills the frame cache: later partial renders can reuse it
    }

    // Twenty-five buttons of 32 DIPs in a row at the top, 40 DIPs apart.
    void LayOutToolbar()
    {
        MainToolbar.Buttons.clear();
        // Button i covers 40 * i to 40 * i + 32, which leaves a gap of 8 DIPs. From index 20 on
        // the buttons start at 800 or more, past the right edge of the view.
        for (int i = 0; i < MainToolbarCount; ++i)
            MainToolbar.Buttons.emplace_back(i, 0, L"", 40 * i, 0, 40 * i + 32, 32, true, L"");
        MainToolbar.Shown = true;
    }
    static int ButtonCentreX(int index) { return 40 * index + 16; }

    std::intptr_t Send(ui::MessageKind kind, int x, int y, unsigned keys = 0, int delta = 0)
    {
        ui::UiMessage m;
        m.kind = kind;
        m.x = x;
        m.y = y;
        m.keys = keys;
        m.delta = delta;
        return MainWndProc(m);
    }
    void Down(int x, int y) { Send(ui::MessageKind::LeftButtonDown, x, y, ui::KeyLeftButton); }
    void Up(int x, int y) { Send(ui::MessageKind::LeftButtonUp, x, y); }
    // No button is reported as held unless the caller passes it, so the moves of a drag need
    // ui::KeyLeftButton in keys.
    void Move(int x, int y, unsigned keys = 0) { Send(ui::MessageKind::MouseMove, x, y, keys); }
    void Wheel(int x, int y, int delta, unsigned keys = 0) { Send(ui::MessageKind::MouseWheel, x, y, keys, delta); }

    // The position under a DIP point of the view.
    static LonLat At(float x, float y)
    {
        LonLat p;
        // Uses the viewport as it is at the time of the call, so a test that changes Zoom or the
        // offsets must do so before it asks for positions.
        MainViewport.ScreenToLonLat(x, y, p);
        return p;
    }
};
