// The mouse moving over the map window: hover feedback, the drags and
// pending insertions, the pan, the edge scroll and the bars shown again.
// Most hover changes ask for a partial render.
#include "app/AreaBox.h"
#include "app/MapFitting.h"
#include "app/MapMouse.h"
#include "app/MapPicking.h"
#include "app/MouseSupport.h"
#include "app/PointerPosition.h"
#include "app/Redraw.h"
#include "app/RefreshDisplay.h"
#include "app/ShellHooks.h"
#include "app/TimeBars.h"
#include "app/ViewModes.h"
#include "charts/CoastlineReader.h"
#include "core/Configuration.h"
#include "core/PointKdTree.h"
#include "core/RoutingConfig.h"
#include "core/RoutingPoint.h"
#include "core/Settings.h"
#include "core/Viewport.h"
#include "mapview/TooltipTexts.h"
#include "mapview/WindowControls.h"
#include "navobjects/BarrierSet.h"
#include "navobjects/GpxFileSets.h"
#include "navobjects/MeasureLine.h"
#include "navobjects/Route.h"
#include "navobjects/ShapeList.h"
#include "navobjects/UserMarks.h"
#include "app/WorkerThreads.h"
#include "platform/ui/Cursors.h"
#include "platform/ui/KeyModifiers.h"
#include "platform/ui/UiTimers.h"
#include "render/ItemPanel.h"
#include "render/RepeaterPanel.h"
#include "render/TimeScaleBar.h"
#include "render/Toolbar.h"
#include "render/VerticalToolbar.h"
#include "routing/StoredRouting.h"
#include "shellstate/ShellState.h"

#include <algorithm>

namespace {

using mouse::Hand;

// The repeater cell types that get the hand cursor; types 17 to 20 are outside these ranges and
// are handled apart by the caller.
bool IsGraphType(int type)
{
    return (type >= 2 && type <= 9) || (type >= 31 && type <= 36) || type == 40 || type == 43 || type == 44;
}

// An unset hook counts as "no", since calling an empty std::function would throw.
bool Ask(const std::function<bool()>& hook) { return hook && hook(); }

// Keeps ShowBarsNearPointer from bringing the bars up over the map while something is being drawn
// or dragged near the top.
bool AnyEditDrag()
{
    return RouteDrawMode || MeasureMode || BarrierDrawMode || MapPanDrag || RoutePointDrag || MeasurePointDrag ||
           FigureVertexDrag || RblPointDrag || ErblEndDrag || MultiRblVertexDrag || BarrierPointDrag;
}

// Guards the vertex test of step 15: while one of these edits is under way, the test is not even
// run, so it cannot disturb the selected object.
bool AnyShapeEdit()
{
    return FigureAddMode || RblEndPending || MultiRblAddMode || FigureVertexDrag || RblPointDrag ||
           MultiRblVertexDrag || ErblEndDrag || ShapeMoveDrag;
}

// Only sets the flag. The redraw is a separate call, so a branch that ends the move early and has
// something new to show must call RedrawMainWindow itself.
void Partial() { PartialRenderRequested = true; }

// A stored routing's track passing within sqrt(10) DIPs of the pointer
// (the foot of the perpendicular strictly inside a segment).
int StoredRoutingAt(float x, float y)
{
    // Without the count hook there are no routings, and the loop is not entered.
    const int count = MapSources.storedRoutingCount ? MapSources.storedRoutingCount() : 0;
    for (int i = 0; i < count && MapSources.storedRouting; ++i) {
        const StoredRouting* r = MapSources.storedRouting(i);
        if (!r || !r->shown)
            continue;
        const auto& p = r->trackScreenPoints;
        for (std::size_t j = 0; j + 1 < p.size(); ++j) {
            const float dx = p[j + 1].x - p[j].x, dy = p[j + 1].y - p[j].y;
            const float len2 = dx * dx + dy * dy;
            // Two equal neighbouring points have no direction, and their zero length would be a
            // divisor below.
            if (len2 == 0.0f)
                continue;
            // The share of the segment at which the perpendicular from the pointer lands. For a
            // segment from (0, 0) to (10, 0) and the pointer at (4, 3), t is 40 / 100 = 0.4.
            const float t = ((x - p[j].x) * dx + (y - p[j].y) * dy) / len2;
            // Written as a negation so that a NaN is rejected too.
            if (!(t > 0.0f && t < 1.0f))
                continue;
            const float fx = p[j].x + t * dx - x, fy = p[j].y + t * dy - y;
            // Compares squares and so needs no root: a pointer 3 away gives 9 and hits, 4 away
            // gives 16 and misses. The first routing in list order wins, even if a later one is
            // nearer.
            if (fx * fx + fy * fy < 10.0f)
                return i;
        }
    }
    return -1;
}

// The isochrone point of the routing under the pointer.
bool RoutingPointHover()
{
    const Viewport& v = MainViewport;
    if (TrackPointCount() <= 0 || !MapSources.routingPool || !(v.Routing.ShowIsochrones || v.Routing.ShowSegments))
        return false;
    const RoutingPoolView pool = MapSources.routingPool();
    if (!pool.pool || pool.pool->empty())
        return false;
    // From here on, a search that finds nothing leaves no hovered point behind.
    RoutingPointHovered = false;
    RoutingPointHoverIndex = -1;
    if (!pool.tree || !pool.points)
        return false;
    // The search bound grows with the width shown, so the catch area keeps pace with the zoom: a
    // view 1,000,000 m wide gives 0.001.
    const double bound = v.ViewWidthMetres * 1e-4 / 100000.0;
    const auto index = pool.tree->Nearest({MouseGeoPosition.lon, MouseGeoPosition.lat}, *pool.points, bound);
    // The tree indexes its own point array: an index outside the pool is no point.
    if (index < 0 || std::size_t(index) >= pool.pool->size())
        return false;
    const RoutingPoint& p = (*pool.pool)[std::size_t(index)];
    // A point without an isochrone (-1), or with a number the pool does not count, cannot be
    // hovered.
    if (p.isochroneNumber == -1 || p.isochroneNumber >= pool.isochroneCount)
        return false;
    RoutingPointHoverIndex = int(index);
    RoutingPointHoverPos = p.position;
    RoutingPointHovered = true;
    Partial();
    return true;
}

// The bars shown again while the pointer is near them (up to 10 DIPs below
// the time bar), hidden by timer 51.
void ShowBarsNearPointer()
{
    if (Settings.Toolbars.AlwaysVisible || AnyEditDrag())
        return;
    // Measured from whichever bar reaches lower: a toolbar ending at 40 and a time bar ending at
    // 70 give a band down to 80.
    const float band = std::max(MainToolbar.Bottom, float(TimeBar.Bottom())) + 10.0f;
    if (float(MouseGeoPosition.y) > band)
        return;
    MainToolbar.Shown = true;
    // Each time bar comes up only when it has something to show: wind entries for the first, track
    // points for the second.
    TimeBar.visible = Hooks.WindEntryCount && Hooks.WindEntryCount() > 0;
    SecondTimeBar.visible = TrackPointCount() > 0;
    // The timer is started once per showing, not on each move; OnBarsHoverTimer clears the flag
    // when it hides the bars.
    if (!BarsHoverState) {
        ui::SetTimer(ui::TimerBarsHover, 3000);
        BarsHoverState = true;
    }
}

void SetMarkHover(const std::wstring& name)
{
    // The tooltip holds at most 255 characters, whatever a mark file names.
    MarkHoverText = name.substr(0, kMarkTooltipLength);
}

// Step 19's last case: the free map under the pointer. True when the
// move is done (no redraw).
bool FreeMapHover(int mx, int my)
{
    const Viewport& view = MainViewport;
    const float fx = float(mx), fy = float(my);
    // Stays true when a leg is under the pointer or has just been left. Only one branch runs per
    // move, so leaving a route leg clears its flag now, and the measuring line is tested on the
    // next move.
    bool legChanged = true;
    if (UserRoute.HitTestLeg(fx, fy, view)) {
        RouteHoverFlags = {true, false};
        Partial();
    } else if (RouteHoverFlags[0]) {
        RouteHoverFlags[0] = false;
        Partial();
    } else if (TheMeasureLine.HitTestLeg(fx, fy, view)) {
        RouteHoverFlags = {false, true};
        Partial();
    } else if (RouteHoverFlags[1]) {
        RouteHoverFlags[1] = false;
        Partial();
    } else {
        legChanged = false;
    }
    // The caller's redraw shows the change, and nothing further down is looked at while a leg is
    // hovered.
    if (legChanged)
        return false;
    if (view.Currents.ShowTides && SelectedStationKind != 0)
        Hand();
    // A locked configuration skips the pick, so no barrier vertex offers itself for dragging.
    if (!CurrentRoutingConfig.Lock) {
        PickBarrierPoint();
        if (Barriers.SelectedVertex >= 0) {
            Hand();
            return true;
        }
    }
    if (!Barriers.Lines.empty()) {
        const int hit = Barriers.HitTest(fx, fy);
        if (hit >= 0) {
            // The names are a separate list that can be shorter than the lines; a barrier without
            // an entry there gets an empty name.
            HoveredBarrierName = std::size_t(hit) < Barriers.LineNames.size() ? Barriers.LineNames[std::size_t(hit)] : L"";
            Partial();
            RedrawMainWindow();
            return true;
        }
        HoveredBarrierName.clear();
    }
    if (LaylineTargetActive && mouse::NearPointer(LaylineTarget)) {
        Hand();
        return true;
    }
    if (AreaBoxArmed)
        ui::SetCursor(ui::CursorKind::UpArrow);
    // The zone being drawn follows the mouse before its grips are tested:
    // its south-east grip is always under the pointer.
    if (AreaBoxHandleDrag) {
        DragAreaBox(mx, my);
        Partial();
    } else if (AreaBoxFirstCorner) {
        // The first corner is fixed, and the opposite one follows the pointer until the box is
        // finished.
        AreaBox[1] = mouse::Pointer();
        AreaBoxShown = true;
        Partial();
    } else if (AreaBoxShown && SetAreaBoxCursor(mx, my)) {
        return true;
    } else {
        // A hidden toolbar gives -1, which also keeps the Buttons index below from being
        // evaluated.
        const int button = MainToolbar.Shown ? MainToolbar.ButtonAt(mx, my) : -1;
        const int panel = PanelList.PanelIdAt(mx, my);
        if ((button >= 0 && MainToolbar.Buttons[std::size_t(button)].Enabled) ||
            (RoutingToolbar.Shown && RoutingToolbar.ButtonAt(mx, my) >= 0)) {
            Hand();
            Partial();
        } else if (panel >= 0) {
            for (std::size_t i = 0; i < PanelList.Size(); ++i) {
                const ItemPanel* p = PanelList.At(i);
                // Looks for the first visible panel that contains the pointer; the break below
                // then ends the search, so other panels do not affect the cursor.
                if (!p || !p->visible || !p->Contains(mx, my))
                    continue;
                bool hand = p->HitTitleBar(mx, my) || p->HitCornerBox(mx, my);
                for (const auto& item : p->items)
                    if (item->drawn && item->Inside(mx, my)) {
                        // Only items of kind "B" or "L" that were really drawn turn the cursor
                        // into a hand; over others in the panel the cursor stays as it was.
                        const std::string kind = item->GetKind();
                        hand = hand || kind == "B" || kind == "L";
                    }
                if (hand)
                    Hand();
                break;
            }
            Partial();
        } else if (GotoWaypointActive && (GotoWaypointPanel.close.StrictlyContains(fx, fy) ||
                                          GotoWaypointPanel.move.StrictlyContains(fx, fy))) {
            Hand();
            return true;
        } else if (GotoWaypointDrag) {
            Hand();
            GotoWaypoint = mouse::Pointer();
            Partial();
        } else {
            // A hit has already asked for the partial render, so it is drawn here and true tells
            // the caller not to draw again.
            if (RoutingPointHover()) {
                RedrawMainWindow();
                return true;
            }
            // Reached only when no leg, barrier, box, button or panel claimed the pointer.
            ShowBarsNearPointer();
            Partial();
        }
    }
    return false;
}

// Step 19: the edit modes and drags, first that applies. True when the
// move is done (no redraw).
bool EditAndDrag(int mx, int my)
{
    const Viewport& view = MainViewport;
    const LonLat p = mouse::Pointer();
    if (RouteDrawMode) {
        Hand();
        // The snapped place is written back into MouseGeoPosition itself, so that later readers of
        // the pointer's position get the mark's place and not the raw one.
        const LonLat snapped = SnapToMarkFiles(p);
        MouseGeoPosition.lon = snapped.lon;
        MouseGeoPosition.lat = snapped.lat;
        mouse::EdgeScroll();
    } else if (MeasureMode || (BarrierDrawMode && !CurrentRoutingConfig.Lock)) {
        // With the configuration locked, barrier drawing does not match here and the later cases
        // are tried.
        Hand();
        mouse::EdgeScroll();
    } else if (FigureAddMode || RblEndPending || MultiRblAddMode) {
        Hand();
    } else if (PanelDrag) {
        Hand();
        // Moves by the step since the last event, then resets the anchor. From an anchor of (100,
        // 100) to the mouse at (104, 98) the panel moves by (4, -2); without the reset the next
        // move would add that step again.
        PanelList.MoveSelected(mx - DragAnchor.x, my - DragAnchor.y);
        DragAnchor = {mx, my};
        Partial();
    } else if (PanelList.SelectByTitleBar(mx, my)) {
        Hand();
        return true;
    } else if (MapPanDrag) {
        ui::SetCursor(ui::CursorKind::SizeAll);
        MapPanned = true;
        // The pan adds up steps in the same way as the panel drag, so the anchor must follow each
        // one.
        MainViewport.TransX += mx - DragAnchor.x;
        MainViewport.TransY += my - DragAnchor.y;
        DragAnchor = {mx, my};
        MainViewport.ViewMoved = true;
        // Panning shifts the boat's place on the screen, so in live mode with the map following
        // the boat that place is recorded anew.
        if (LiveMode && Settings.BoatData.MoveTheMap)
            RememberBoatScreenPlace();
    } else if (RoutePointDrag) {
        // A position that breaks the leg length limits is ignored: the point stays at its last
        // allowed place, while the edge scroll still runs.
        if (RouteDragAllowed(UserRoute.Points, UserRoute.Selected, p, view.Route.MinLength, view.Route.MaxLength)) {
            // Deleting and inserting at the selected index replaces the point. The legs are then
            // computed again before the file is written, which happens on each accepted move and
            // not only at the end of the drag.
            UserRoute.DeleteSelected();
            UserRoute.InsertAtSelected(SnapToMarkFiles(p));
            UserRoute.ComputeLegs(CurrentRoutingConfig, RoutingCoastlines);
            UserRoute.WriteGpx(RouteFile);
        }
        mouse::EdgeScroll();
    } else if (MeasurePointDrag) {
        Hand();
        // The same replacement as for the route, but without length limits and without a file.
        TheMeasureLine.DeleteSelected();
        TheMeasureLine.InsertAtSelected(SnapToMarkFiles(p));
        TheMeasureLine.ComputeLegs(CurrentRoutingConfig);
        mouse::EdgeScroll();
    } else if (BarrierPointDrag && !CurrentRoutingConfig.Lock) {
        const int line = Barriers.SelectedLine, vertex = Barriers.SelectedVertex;
        // The selection may be -1 or no longer fit the lists, so both indices are checked before
        // the vertex is overwritten.
        if (line >= 0 && line < int(Barriers.Lines.size()) && vertex >= 0 &&
            vertex < int(Barriers.Lines[std::size_t(line)].size()))
            Barriers.Lines[std::size_t(line)][std::size_t(vertex)] = p;
        mouse::EdgeScroll();
    } else if (FigureVertexDrag || RblPointDrag || MultiRblVertexDrag || ErblEndDrag) {
        Hand();
        // The list of drawing objects may be absent; the hand and the partial render do not depend
        // on it.
        if (DrawingObjects) {
            if (FigureVertexDrag)
                DrawingObjects->MoveSelectedFigureVertex(p);
            else if (RblPointDrag)
                DrawingObjects->MoveSelectedRblPoint(p);
            else if (MultiRblVertexDrag)
                DrawingObjects->MoveSelectedMultiRblVertex(p);
            else
                DrawingObjects->MoveSelectedErblTarget(p);
        }
        Partial();
    } else if (MarkMoveMode) {
        Hand();
        Partial();
    } else if (ShapeMoveDrag) {
        Hand();
        if (DrawingObjects)
            DrawingObjects->MoveSelected(p);
        Partial();
    } else if (LaylineTargetPending) {
        Hand();
    } else if (LaylineTargetDrag) {
        Hand();
        LaylineTarget = p;
        Partial();
    } else if (RouteInsertPending) {
        // The first move after the request inserts the point once, then swaps the pending flag for
        // the drag flag, so that the following moves take the RoutePointDrag case and carry the
        // new point along.
        Hand();
        UserRoute.InsertAtSelected(SnapToMarkFiles(MovePosition));
        UserRoute.ComputeLegs(CurrentRoutingConfig, RoutingCoastlines);
        UserRoute.WriteGpx(RouteFile);
        RouteInsertPending = false;
        RoutePointDrag = true;
    } else if (MeasureInsertPending) {
        Hand();
        TheMeasureLine.InsertAtSelected(SnapToMarkFiles(MovePosition));
        TheMeasureLine.ComputeLegs(CurrentRoutingConfig);
        MeasureInsertPending = false;
        MeasurePointDrag = true;
    } else if (BarrierInsertPending && !CurrentRoutingConfig.Lock) {
        Hand();
        const int line = Barriers.SelectedLine, vertex = Barriers.SelectedVertex;
        if (line >= 0 && line < int(Barriers.Lines.size())) {
            auto& points = Barriers.Lines[std::size_t(line)];
            // The clamp permits the position one past the last point, which appends. In a line of
            // 4 points, a vertex of -1 inserts at 0 and one of 9 at 4.
            InsertPointAt(points, std::clamp(vertex, 0, int(points.size())), p);
        }
        BarrierInsertPending = false;
        BarrierPointDrag = true;
    } else {
        return FreeMapHover(mx, my);
    }
    return false;
}

// The edges count as outside, so of two boxes that share an edge neither is hit on it.
bool InBox(const gfx::RectF& r, int x, int y) { return r.left < x && x < r.right && r.top < y && y < r.bottom; }

} // namespace

// Runs the numbered cases in order, and a case that returns keeps the move from all later ones.
// Their order is thus the priority: panels and buttons over the map come before the tracks, marks
// and stations on it. Moving a case changes what wins where two overlap.
void OnMainMouseMove(int x, int y, unsigned /*keys*/)
{
    if (mouse::StopAnimation())
        return;
    // Comes before all that follows, because MouseGeoPosition is where the positions used below
    // are read from.
    ReadPointer(x, y);
    MovePosition = mouse::Pointer();
    ui::SetCursor(ui::CursorKind::Arrow);  // as the system resets it before each move
    if (Settings.S57.ShowLightSectors && Hooks.GetLightSectorsAtCursor)
        Hooks.GetLightSectorsAtCursor();
    const int mx = MouseGeoPosition.x, my = MouseGeoPosition.y;
    const float fx = float(mx), fy = float(my);
    const Viewport& view = MainViewport;

    // 1. The touch-screen switch follows the mouse inside the client area.
    if (TouchSwitchDrag) {
        const float rx = TouchPadRadius[0], ry = TouchPadRadius[1];
        const float w = float(view.WidthDips()), h = float(view.HeightDips());
        // The inner max keeps the upper limit from falling below the lower one, which std::clamp
        // does not allow. With a width of 50 and a radius of 40, w - rx is 10, so the limit
        // becomes 40 and X is 40.
        Settings.TouchScreen.X = std::clamp(fx, rx, std::max(rx, w - rx));
        Settings.TouchScreen.Y = std::clamp(fy, ry, std::max(ry, h - ry));
        UpdateTouchPadPlacement();
        RedrawMainWindow();
        return;
    }
    // 2-4. The repeater grid, the graph's controls, the VMG panel.
    RepeaterGribCellHovered = false;
    // Cleared on each move that gets here and set again only while the pointer is on a cell of
    // types 17 to 20.
    int row = 0, column = 0;
    if (RepeaterGrid.shown && RepeaterGrid.CellAtPoint(mx, my, row, column) && RepeaterGrid.IsCellValid(row, column)) {
        const int type = RepeaterGrid.GetCellType(row, column);
        if (IsGraphType(type))
            Hand();
        else if (type >= 17 && type <= 20)
            RepeaterGribCellHovered = true;
        return;
    }
    const RepeaterGraphRects& g = RepeaterGraphControls;
    if (RepeaterGraphShown && (g.close.StrictlyContains(fx, fy) || g.plus.StrictlyContains(fx, fy) ||
                               g.minus.StrictlyContains(fx, fy) || g.clear.StrictlyContains(fx, fy))) {
        Hand();
        return;
    }
    if (VmgPanelShown && VmgPanelClose.StrictlyContains(fx, fy)) {
        Hand();
        return;
    }
    // 5. The meteogram.
    if (MeteogramMode) {
        // The meteogram takes the whole move, even when there is no file to read out.
        if (!Ask(Hooks.ActiveWindFileLoads))
            return;
        // Flags 0 to 8 belong to boxes 1 to 9, flag 9 to the close button and flag 10 to the time
        // area.
        MeteogramHoverFlags.fill(false);
        const MeteogramRects& m = MeteogramButtons;
        int hit = -1;
        // Boxes 1 to 7 count only if the active file serves their curve, while 8 and 9 are always
        // live. A hit on box 8 sets flag 7, and the first box hit ends the search.
        for (int box = 1; box <= 9 && hit < 0; ++box)
            if (m.boxes[std::size_t(box - 1)].StrictlyContains(fx, fy) &&
                (box > 7 || (Hooks.MeteogramBoxAvailable && Hooks.MeteogramBoxAvailable(box))))
                hit = box - 1;
        if (hit < 0 && m.close.StrictlyContains(fx, fy))
            hit = 9;
        if (hit < 0 && m.time.StrictlyContains(fx, fy))
            hit = 10;
        MeteogramCursorActive = hit == 10;
        if (hit >= 0) {
            MeteogramHoverFlags[std::size_t(hit)] = true;
            Hand();
        }
        Partial();
        RedrawMainWindow();
        return;
    }
    // 6. The polar view.
    if (PolarViewMode) {
        const PolarViewRects& p = PolarViewButtons;
        PolarCloseHover = p.close.StrictlyContains(fx, fy);
        if (PolarCloseHover) {
            Hand();
            return;
        }
        bool over = false;
        for (const RectF4& r : p.sails)
            over = over || r.StrictlyContains(fx, fy);
        for (const RectF4* r : {&p.addSail, &p.defaults, &p.load, &p.saveAs, &p.save})
            over = over || r->StrictlyContains(fx, fy);
        if (over)
            Hand();
        RedrawMainWindow();
        return;
    }
    // 7. The caption buttons of the borderless window.
    if (view.Borderless)
        for (std::size_t i = 0; i < CaptionButtonRects.size(); ++i)
            if (CaptionButtonRects[i].StrictlyContains(fx, fy)) {
                CaptionButtonHover[i] = true;
                Partial();
                RedrawMainWindow();
                return;
            }
    // 8. The live indicator.
    if (LiveButton.StrictlyContains(fx, fy)) {
        Hand();
        GpsIndicatorHovered = true;
        Partial();
        RedrawMainWindow();
        return;
    }
    // The first move off the indicator clears its hover and goes on, so that whatever now lies
    // under the pointer is still handled.
    if (GpsIndicatorHovered) {
        GpsIndicatorHovered = false;
        Partial();
    }
    // 9. The boat display buttons.
    if (view.Boat.ShowBoat && mouse::NmeaInputReceived()) {
        // Cleared before the search, so that at most one button is left hovered.
        BoatDisplayButtonHover.fill(false);
        for (std::size_t i = 0; i < BoatDisplayButtons.size() && i < BoatDisplayButtonHover.size(); ++i)
            if (InBox(BoatDisplayButtons[i].rect, mx, my)) {
                Hand();
                BoatDisplayButtonHover[i] = true;
                Partial();
                RedrawMainWindow();
                return;
            }
    }
    // 10. The time bars.
    struct Bar {
        TimeScaleBar& bar;
        bool shown;
        bool& drag;
        bool& hover;
        void (*follow)(int);
    };
    // The entries hold references, so the loop writes the real drag and hover flags. The second
    // bar takes part only while there are track points.
    Bar bars[] = {{TimeBar, TimeBar.visible, TimeBarDrag, TimeBarHoverFlags[0], SetTimeFromTimeBar},
                  {SecondTimeBar, SecondTimeBar.visible && TrackPointCount() > 0, SecondTimeBarDrag,
                   TimeBarHoverFlags[1], SetTrackIndexFromSecondTimeBar}};
    for (Bar& b : bars) {
        if (b.shown && b.bar.Contains(mx, my)) {
            Hand();
            // During a drag the time follows the mouse and the hover flag is left alone.
            if (b.drag) {
                b.follow(mx);
                return;
            }
            b.hover = true;
            Partial();
            RedrawMainWindow();
            return;
        }
        // Leaving the bar clears its hover first, without ending the move. A drag that has left
        // the bar is then followed from the next move on, so it does not stop at the bar's edge.
        if (b.hover) {
            b.hover = false;
            Partial();
            RedrawMainWindow();
        } else if (b.drag) {
            b.follow(mx);
            return;
        }
    }
    // 11. The playback buttons.
    if (!LiveMode) {
        const int points = TrackPointCount();
        const int selected = SelectedTrackPointNow();
        // True when no track point is selected: with 5 points, a selection of -1 or 5 counts as
        // none and 4 as a point. Two of the three buttons respond only then.
        const bool noPoint = points == 0 || selected < 0 || selected >= points;
        struct Film {
            const RectF4& box;
            bool& hover;
            bool active;
        };
        const Film films[] = {{PlaybackControls[1], FilmButtonFlags[3], true},
                              {PlaybackControls[0], FilmButtonFlags[1], noPoint},
                              {PlaybackControls[2], FilmButtonFlags[2], noPoint}};
        // Every flag at once: the button left loses its hover as the next one takes it.
        bool over = false, changed = false;
        for (const Film& f : films) {
            // A button that is not active counts as not under the pointer, which also clears a
            // hover left from when it was.
            const bool inside = f.active && f.box.StrictlyContains(fx, fy);
            over = over || inside;
            changed = changed || inside != f.hover;
            f.hover = inside;
        }
        if (over)
            Hand();
        if (changed) {
            Partial();
            RedrawMainWindow();
            return;
        }
        // Resting on the same button needs no new drawing, but the map below must still not react.
        if (over)
            return;
    }
    // 12. The data zones of an entry other than the active one.
    if (Hooks.WeatherZoneAt && Hooks.WeatherZoneAt(mx, my) != 0) {
        Hand();
        return;
    }
    // 13. The stored routings' tracks.
    const int routing = StoredRoutingAt(fx, fy);
    if (routing >= 0) {
        HoveredStoredRouting = routing;
        Partial();
        RedrawMainWindow();
        return;
    }
    // The pointer has left the track hovered before; the number is reset, and the move goes on.
    if (HoveredStoredRouting >= 0) {
        HoveredStoredRouting = -1;
        Partial();
    }
    // 14. Points of the route and the measuring line.
    if (!RoutePointDrag && !RouteInsertPending) {
        UserRoute.HitTestPoint(mx, my, view);
        // The first point is not offered when the routing starts from the boat.
        if (UserRoute.Selected >= 0 && !(UserRoute.Selected == 0 && CurrentRoutingConfig.FromBoat)) {
            Hand();
            return;
        }
    }
    // The same protection of the selected index for the measuring line.
    if (!MeasurePointDrag && !MeasureInsertPending) {
        TheMeasureLine.HitTestPoint(mx, my, view);
        if (TheMeasureLine.Selected >= 0) {
            Hand();
            return;
        }
    }
    // 15. A vertex of a drawing object.
    if (view.Marks.Show && !AnyShapeEdit() && DrawingObjects && DrawingObjects->HitTestVertex(mx, my, view) &&
        !DrawingObjects->IsSelectedLocked() && DrawingObjects->GetSelectedType() != 6) {
        Hand();
        return;
    }
    // 16. The mark names.
    if (view.Marks.Type == 1) {
        // Names from the mark files win; the user's own marks are asked only when no file mark is
        // near.
        const std::wstring fileName = MarkFiles.NameAt(MouseGeoPosition.lat, MouseGeoPosition.lon, view);
        if (!fileName.empty()) {
            Hand();
            SetMarkHover(fileName);
            Partial();
            RedrawMainWindow();
            return;
        }
        const std::wstring userName = TheUserMarks.NameAt(MouseGeoPosition.lat, MouseGeoPosition.lon, view);
        // The pointer has left a named mark: the old text is removed and drawn away at once.
        if (userName.empty() && !MarkHoverText.empty()) {
            MarkHoverText.clear();
            Partial();
            RedrawMainWindow();
            return;
        }
        if (!userName.empty() && !MarkMoveMode) {
            Hand();
            // The name is cut before comparing because SetMarkHover stores it cut; a longer name
            // would otherwise differ each time and cause a redraw on each move. An unchanged name
            // lets the later steps run.
            if (userName.substr(0, kMarkTooltipLength) != MarkHoverText) {
                SetMarkHover(userName);
                Partial();
                RedrawMainWindow();
                return;
            }
        }
    }
    // 17. The tide stations.
    if (view.Currents.ShowTides) {
        const std::wstring hovered = StationHoverName;
        if (PickStationAtMouse())
            Hand();
        StationHoverName = SelectedStationName;
        // A partial render is requested only when the name changes, not on each move over the same
        // station.
        if (hovered != StationHoverName)
            Partial();
    }
    // 18. The AIS targets.
    if (AisShown) {
        // Reset first, so that a missing or empty target list leaves no target active; an mmsi of
        // 0 means none is under the pointer.
        HoveredAisTarget.active = false;
        const auto* targets = MapSources.aisTargets ? MapSources.aisTargets() : nullptr;
        if (targets && !targets->empty()) {
            HoveredAisTarget.mmsi = mouse::AisTargetAtPointer();
            if (HoveredAisTarget.mmsi != 0) {
                HoveredAisTarget.active = true;
                Hand();
            }
        }
    }
    // 19. The edits and drags, then the free map.
    if (EditAndDrag(mx, my))
        return;
    RedrawMainWindow();
}

void OnBarsHoverTimer()
{
    if (!BarsHoverState)
        return;
    // The bars stay while the left button is held, playback runs or the pointer is near them. With
    // the time bar ending at 70, a pointer at 80 keeps them and one at 81 does not.
    const bool keep = ui::LeftButtonHeldNow() || PlaybackWorker.Running() ||
                      float(MouseGeoPosition.y) <= float(TimeBar.Bottom()) + 10.0f;
    if (keep)
        return;  // the timer fires again in 3 s
    // The timer stops and the flag is cleared together, so that the next approach to the bars can
    // start a new countdown.
    ui::KillTimer(ui::TimerBarsHover);
    BarsHoverState = false;
    // If the bars were set to be always visible in the meantime, only the timer ends and they
    // stay.
    if (!Settings.Toolbars.AlwaysVisible) {
        MainToolbar.Shown = false;
        TimeBar.visible = SecondTimeBar.visible = false;
    }
    RedrawMainWindow();
}
