// The mouse on the map, records injected through MainWndProc: the chain of
// claims of the left button, the end of the drags, hover, pan, edge
// scroll, the wheel's zoom and the cancel orders.
#include "MapMouseFixture.h"

#include "app/EditCancel.h"
#include "mapview/LayerRegistrations.h"
#include "app/MapPicking.h"
#include "app/Redraw.h"
#include "app/ShellHooks.h"
#include "app/ViewModes.h"
#include "app/WorkerThreads.h"
#include "core/PointKdTree.h"
#include "core/RoutingPoint.h"
#include "nmea/AisTarget.h"
#include "core/NavMath.h"
#include "platform/ui/Cursors.h"
#include "platform/ui/UiTimers.h"
#include "routing/StoredRouting.h"

#include <cmath>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <thread>
#include <tuple>

namespace {

// Says whether the press itself must present a frame before Down returns. The loop compares it
// with window_.presented grown or not, so Frame means at least one frame, not exactly one.
enum class Redrawn { None, Frame };

// One state of the map and the effect a press must have on it. Both members are std::function,
// because some cases capture the test's counters and centre by reference; plain function pointers
// could not hold them.
struct ChainCase {
    const char* name;
    std::function<void()> setUp;  // the state before the press at (400, 300)
    std::function<bool()> claimed;  // what the press must have done
    Redrawn redraw;
};

// Reads the file in binary, so the text compared is byte for byte what was written. A file that
// cannot be opened gives an empty string, which makes a later find fail its expectation instead of
// throwing.
std::string ReadText(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST_F(MapMouseTest, ButtonDownEndsAtTheFirstStepThatClaimsThePoint)
{
    // Kept outside the table because the hooks below count into them by reference. The loop sets
    // both back to 0 for each case.
    int optionsOpened = 0, toolbarAsked = 0;
    // Computed once, before the first case, and used by cases that run after later calls of SetUp.
    // It stays the point under (400, 300) as long as SetUp restores the same view.
    const LonLat centre = At(400, 300);
    // Each case places one candidate under the press and leaves the rest idle. MapPanDrag tells
    // the two outcomes apart: it is set when no step claims the point and the press falls through
    // to the pan. Pairs such as hidden and shown panel, or lock on and off, differ in one
    // condition, so a wrong claim points at that condition.
    const ChainCase cases[] = {
        {"free water starts a pan", [] {}, [] { return MapPanDrag && DragAnchor.x == 400 && DragAnchor.y == 300; },
         Redrawn::Frame},
        {"touch switch", [] {
             // The switch sits 2 and 1 DIPs from the press, well inside its radius of 22.4. The
             // expected press origin is 402, the switch's own place, and not the mouse's 400.
             MainViewport.TouchScreen.SwitchVisible = true;
             Settings.TouchScreen.X = 402;
             Settings.TouchScreen.Y = 301;
             TouchPadRadius = {22.4f, 22.4f};
         },
         [] { return TouchSwitchDrag && !MapPanDrag && TouchSwitchPressOrigin[0] == 402.0f; }, Redrawn::None},
        {"hidden repeater graph close circle claims nothing",
         [] { RepeaterGraphControls.close = {400, 300, 10}; }, [] { return MapPanDrag; }, Redrawn::Frame},
        {"shown repeater graph close circle", [] {
             RepeaterGraphShown = true;
             RepeaterGraphControls.close = {400, 300, 10};
         },
         [] { return !RepeaterGraphShown && !MapPanDrag; }, Redrawn::Frame},
        {"hidden VMG panel close circle claims nothing", [] { VmgPanelClose = {400, 300, 10}; },
         [] { return MapPanDrag; }, Redrawn::Frame},
        {"shown VMG panel close circle", [] {
             VmgPanelShown = true;
             VmgPanelClose = {400, 300, 10};
         },
         [] { return !VmgPanelShown && !MapPanDrag; }, Redrawn::Frame},
        {"live indicator without input opens the options", [&] {
             // The hook adds 1 just for category 3 with tab 2, so opening the options on another
             // page leaves the count at 0 and fails the case.
             LiveButton = {400, 300, 10};
             Hooks.OpenOptionsDialog = [&](int category, int tab) { optionsOpened += category == 3 && tab == 2; };
         },
         [&] { return optionsOpened == 1 && !MapPanDrag; }, Redrawn::Frame},
        {"route point", [&] { UserRoute.Points = {centre, At(600, 300)}; },
         [] { return RoutePointDrag && UserRoute.Selected == 0 && !MapPanDrag; }, Redrawn::None},
        {"first point of a boat-started route pans", [&] {
             // The same two points as the case above, but with FromBoat set the first point cannot
             // be grabbed, so the press goes on to the pan.
             UserRoute.Points = {centre, At(600, 300)};
             CurrentRoutingConfig.FromBoat = true;
         },
         [] { return !RoutePointDrag && MapPanDrag; }, Redrawn::Frame},
        {"measuring point", [&] { TheMeasureLine.Points = {At(200, 200), centre}; },
         [] { return MeasurePointDrag && TheMeasureLine.Selected == 1; }, Redrawn::None},
        {"barrier point with the lock off", [] {
             // The vertex is 2 DIPs off on each axis, so the case also needs the hit test's
             // tolerance. ScreenLines is filled by hand next to Lines, with the same indices, as
             // no frame is drawn here to project the barrier.
             CurrentRoutingConfig.Lock = false;
             Barriers.Lines = {{At(398, 302)}};
             Barriers.ScreenLines = {{{398, 302}}};
         },
         [] { return BarrierPointDrag && Barriers.SelectedVertex == 0; }, Redrawn::None},
        {"barrier point under the lock pans", [] {
             Barriers.Lines = {{At(398, 302)}};
             Barriers.ScreenLines = {{{398, 302}}};
         },
         [] { return !BarrierPointDrag && MapPanDrag; }, Redrawn::Frame},
        {"time bar", [] {
             // The bar spans x 300 to 500 and y 290 to 310, so the press lands in its middle.
             TimeBar.Setup(MapWindow, 300, 290, 200, 20, 2, L"");
             TimeBar.visible = true;
         },
         [] { return TimeBarDrag && TimeBarHoverFlags[0] && !MapPanDrag; }, Redrawn::Frame},
        {"a toolbar that takes the click", [&] {
             // The comma counts the call and then returns whether the coordinates are the press's
             // own. A count of 1 shows that the toolbar is asked once per press.
             Hooks.OnMainToolbarClick = [&](int x, int y) { return ++toolbarAsked, x == 400 && y == 300; };
         },
         [&] { return toolbarAsked == 1 && !MapPanDrag; }, Redrawn::None},
        {"route drawing appends", [] { RouteDrawMode = true; },
         [] { return UserRoute.Points.size() == 1 && !MapPanDrag; }, Redrawn::Frame},
        {"armed zone takes its first corner", [] { AreaBoxArmed = true; },
         [&] { return AreaBoxFirstCorner && AreaBox[0].lon == centre.lon && !MapPanDrag; }, Redrawn::Frame},
        {"laylines target placed", [] { LaylineTargetPending = true; },
         [] { return LaylineTargetActive && !LaylineTargetPending && !MapPanDrag; }, Redrawn::Frame},
    };
    for (const ChainCase& c : cases) {
        // The framework has already run SetUp once for the test. It is called again for each case
        // because the handlers work on globals: a panel or route left by the previous case would
        // claim this press.
        SetUp();
        optionsOpened = toolbarAsked = 0;
        c.setUp();
        // Read after the case's own set-up, so frames or captures caused there are not counted as
        // the work of the press.
        const int before = window_.presented, captures = window_.captures, releases = window_.releases;
        Down(400, 300);
        EXPECT_TRUE(c.claimed()) << c.name;
        EXPECT_EQ(window_.presented > before, c.redraw == Redrawn::Frame) << c.name;
        // The mouse is captured once whoever claims the point, even when a panel merely closes, so
        // each press needs its release to give the capture back.
        EXPECT_EQ(window_.captures, captures + 1) << c.name;
        Up(400, 300);
        EXPECT_FALSE(MapPanDrag || RoutePointDrag || MeasurePointDrag || BarrierPointDrag || TimeBarDrag) << c.name;
        EXPECT_GE(window_.releases, releases + 1) << c.name;
    }
}

TEST_F(MapMouseTest, ARepeaterCellOfAnotherTypeEndsTheClickWithoutRedraw)
{
    RepeaterGrid.Init(MapWindow, false, MainViewport);
    RepeaterGrid.SetColumnCount(1, MainViewport);
    RepeaterGrid.SetRowCount(1, MainViewport);
    // Type 10 has no graph, while type 3, used further down, has one. The press still stores the
    // type in RepeaterGraphKind, then ends the chain: neither a pan nor a frame follows.
    RepeaterGrid.SetCell(0, 0, 10, 0);
    RepeaterGrid.SetCellValue(0, 0, true, 3.0);
    RepeaterGrid.Layout(MainViewport);
    RepeaterGrid.shown = true;
    int left = 0, top = 0;
    // The cell's place comes from the layout, not from fixed numbers. The two ASSERTs make sure
    // that the point 5 DIPs inside the origin really hits the cell before the press is judged.
    ASSERT_TRUE(RepeaterGrid.GetRowOrigin(0, left, top));
    int row = -1, column = -1;
    ASSERT_TRUE(RepeaterGrid.CellAtPoint(left + 5, top + 5, row, column));
    const int before = window_.presented;
    Down(left + 5, top + 5);
    EXPECT_EQ(RepeaterGraphKind, 10);
    EXPECT_FALSE(RepeaterGraphShown);
    EXPECT_FALSE(MapPanDrag);
    EXPECT_EQ(window_.presented, before);

    RepeaterGrid.SetCell(0, 0, 3, 0);  // a graph type: shown, then hidden by a second click
    RepeaterGrid.SetCellValue(0, 0, true, 3.0);
    // No release is sent between the two presses, so it is the press that toggles the graph.
    Down(left + 5, top + 5);
    EXPECT_TRUE(RepeaterGraphShown);
    Down(left + 5, top + 5);
    EXPECT_FALSE(RepeaterGraphShown);
    RepeaterGrid.shown = false;
}

TEST_F(MapMouseTest, ButtonUpEndsTheFirstDragInItsOrder)
{
    // The flags are pointers to the global drag states. A case turns on everything in set, sends
    // one release, and checks which flags that single release cleared and which it left.
    struct UpCase {
        const char* name;
        std::vector<bool*> set;
        std::vector<bool*> clearedAfter;
        std::vector<bool*> keptAfter;
    };
    // More drags are set at once than a user could start, because that is what exposes the order.
    // An early claim ends the release and leaves the later flag true. The exceptions are steps
    // that end together: a pan with a panel drag, the barrier insertion with its point drag, and
    // the figure vertex with the RBL point.
    const UpCase cases[] = {
        {"a pan and a panel drag: the pan and the panel", {&MapPanDrag, &PanelDrag, &RoutePointDrag},
         {&MapPanDrag, &PanelDrag}, {&RoutePointDrag}},
        {"time bar before the edits", {&TimeBarDrag, &MeasurePointDrag}, {&TimeBarDrag}, {&MeasurePointDrag}},
        {"route point before measuring point", {&RoutePointDrag, &MeasurePointDrag}, {&RoutePointDrag},
         {&MeasurePointDrag}},
        {"the barrier insertion always ends", {&BarrierInsertPending, &BarrierPointDrag},
         {&BarrierInsertPending, &BarrierPointDrag}, {}},
        {"shape drags together", {&FigureVertexDrag, &RblPointDrag, &ShapeMoveDrag},
         {&FigureVertexDrag, &RblPointDrag}, {&ShapeMoveDrag}},
        {"the panned flag last", {&MapPanned, &GotoWaypointDrag}, {&GotoWaypointDrag}, {&MapPanned}},
        {"zone grip before everything", {&AreaBoxHandleDrag, &MapPanDrag}, {&AreaBoxHandleDrag}, {&MapPanDrag}},
    };
    for (const UpCase& c : cases) {
        SetUp();
        for (bool* f : c.set)
            *f = true;
        Up(400, 300);
        for (bool* f : c.clearedAfter)
            EXPECT_FALSE(*f) << c.name;
        for (bool* f : c.keptAfter)
            EXPECT_TRUE(*f) << c.name;
    }
}

TEST_F(MapMouseTest, ADragOfFifteenDipsPansTheMapAndAsksForTheCharts)
{
    const double x0 = MainViewport.TransX, y0 = MainViewport.TransY;
    Down(400, 300);
    MainViewport.ViewChanged = false;
    Move(410, 300);
    EXPECT_TRUE(MapPanned);
    // The shift is measured over the whole drag: 400 to 410 to 415 gives 15, and 300 to 296 gives
    // -4. Adding each move's full distance from the anchor would give 10 + 15 = 25.
    Move(415, 296);
    EXPECT_DOUBLE_EQ(MainViewport.TransX, x0 + 15);
    EXPECT_DOUBLE_EQ(MainViewport.TransY, y0 - 4);
    EXPECT_EQ(ui::CurrentCursor(), ui::CursorKind::SizeAll);
    Up(415, 296);
    EXPECT_FALSE(MapPanDrag || MapPanned);
}

TEST_F(MapMouseTest, RouteDrawingKeepsMinLengthButRewritesTheFileEveryClick)
{
    RouteDrawMode = true;
    Down(400, 300);
    Up(400, 300);
    ASSERT_EQ(UserRoute.Points.size(), 1u);
    // Removed so that its existence after the next click proves a new write, and not the one made
    // by the first click.
    std::filesystem::remove(RouteFile);
    // 0.4 NM east at this latitude: below MinLength 0.5.
    const LonLat first = UserRoute.Points[0];
    // Zoom is DIPs per degree of longitude. Dividing it by the metres in such a degree at this
    // latitude, the earth's radius times pi / 180 times the cosine, turns a distance in metres
    // into a horizontal distance on screen.
    const double dipsPerMetre = MainViewport.Zoom / (nav::EarthRadius * nav::Pi / 180.0 * std::cos(first.lat * nav::DegToRad));
    Down(400 + int(std::lround(0.4 * 1852 * dipsPerMetre)), 300);
    EXPECT_EQ(UserRoute.Points.size(), 1u);
    EXPECT_TRUE(std::filesystem::exists(RouteFile)) << "written although nothing was added";
    // The distance counts from the first point, since the click at 0.4 NM added none. 0.7 NM is
    // 1296.4 m, above the minimum of 0.5 NM, so this click appends.
    Down(400 + int(std::lround(0.7 * 1852 * dipsPerMetre)), 300);
    EXPECT_EQ(UserRoute.Points.size(), 2u);
    EXPECT_NE(ReadText(RouteFile).find("<rtept"), std::string::npos);
}

TEST_F(MapMouseTest, MagnetPutsTheClickExactlyOnTheMarkWithinAHundredthOfADegree)
{
    CurrentRoutingConfig.Magnet = true;
    const LonLat click = At(400, 300);
    // Both offsets, 0.005 and 0.004 degrees, are below 0.01. The other mark is half a degree away
    // and stands first in the list, so simply taking the first mark would fail.
    const LonLat mark{click.lon + 0.005f, click.lat - 0.004f};
    MarkFiles.FilePoints = {{LonLat{click.lon + 0.5f, click.lat}, mark}};
    MarkFiles.FilePointNames = {{L"far", L"near"}};
    RouteDrawMode = true;
    Down(400, 300);
    ASSERT_EQ(UserRoute.Points.size(), 1u);
    // Compared exactly, without a tolerance: the route point must carry the mark's own
    // coordinates, not a position converted back from the screen.
    EXPECT_EQ(UserRoute.Points[0].lon, mark.lon);
    EXPECT_EQ(UserRoute.Points[0].lat, mark.lat);
    MarkFiles.FilePoints.clear();
    MarkFiles.FilePointNames.clear();
}

TEST_F(MapMouseTest, ADraggedRoutePointStaysWhereALegWouldFallBelowMinLength)
{
    UserRoute.Points = {At(300, 300), At(400, 300), At(500, 300)};
    UserRoute.ComputeLegs(CurrentRoutingConfig, LandTest());
    Down(400, 300);
    ASSERT_TRUE(RoutePointDrag);
    Move(303, 300);  // about 0.3 km from point 0
    EXPECT_EQ(UserRoute.Points[1].lon, At(400, 300).lon) << "the point stays";
    EXPECT_TRUE(RoutePointDrag) << "the drag goes on";
    // The same drag continues without a new press, which shows that the refused move changed
    // neither the point nor the drag state.
    Move(420, 310);
    EXPECT_NEAR(UserRoute.Points[1].lon, At(420, 310).lon, 1e-6);
    EXPECT_NEAR(UserRoute.Points[1].lat, At(420, 310).lat, 1e-6);
    Up(420, 310);
    EXPECT_FALSE(RoutePointDrag);
}

TEST_F(MapMouseTest, EdgeScrollShiftsTheViewOnEveryMoveNearAnEdge)
{
    // A drawing mode is on and no button is down, so the shifts below come from the edge scroll
    // and not from a pan.
    RouteDrawMode = true;
    const double x0 = MainViewport.TransX;
    Move(10, 300);
    EXPECT_DOUBLE_EQ(MainViewport.TransX, x0 + 20);
    // The position is the same as before, yet the view shifts by another 20 DIPs: the step belongs
    // to the mouse message, not to a change of place.
    Move(10, 300);
    EXPECT_DOUBLE_EQ(MainViewport.TransX, x0 + 40);
    const double y0 = MainViewport.TransY;
    Move(400, 595);
    EXPECT_DOUBLE_EQ(MainViewport.TransY, y0 - 20);
    // Back in the middle the view rests, and the cursor becomes the hand again.
    Move(400, 300);
    EXPECT_DOUBLE_EQ(MainViewport.TransY, y0 - 20);
    EXPECT_EQ(ui::CurrentCursor(), ui::CursorKind::Hand);
}

TEST_F(MapMouseTest, StoredRoutingTrackHoveredOnlyBetweenItsEnds)
{
    StoredRouting routing;
    routing.shown = true;
    routing.trackScreenPoints = {{100, 100}, {200, 100}};
    MapSources.storedRoutingCount = [] { return 1; };
    // The source hands out a pointer to a local, so it is usable just while this test runs. Any
    // index but 0 gives null.
    MapSources.storedRouting = [&](int i) { return i == 0 ? &routing : nullptr; };
    struct Case {
        int x, y;
        int hovered;
    };
    // The track runs along y 100 from x 100 to 200. A distance of 3 DIPs hits on either side and 4
    // misses. The ends themselves are excluded: x 100 and x 200 miss at 1 DIP, while x 199 hits.
    const Case cases[] = {{150, 103, 0}, {150, 97, 0}, {150, 104, -1}, {100, 101, -1}, {200, 101, -1}, {199, 101, 0}};
    for (const Case& c : cases) {
        Move(c.x, c.y);
        EXPECT_EQ(HoveredStoredRouting, c.hovered) << c.x << "," << c.y;
    }
}

TEST_F(MapMouseTest, RoutingPointHoverChecksTheTreeIndexAgainstThePool)
{
    MainViewport.Routing.ShowIsochrones = true;
    Hooks.TrackPointCount = [] { return 1; };
    const LonLat p = At(400, 300);
    std::vector<RoutingPoint> pool(1);
    pool[0].position = p;
    pool[0].isochroneNumber = 0;
    // The tree indexes a larger array than the pool: its nearest is index 1.
    std::vector<KdPoint> points = {{p.lon + 1.0, p.lat}, {p.lon, p.lat}};
    PointKdTree tree;
    tree.Build(points);
    // The view holds pointers to the locals, so the later refill of points and rebuild of the tree
    // are seen without setting the source again.
    MapSources.routingPool = [&] { return RoutingPoolView{&pool, &points, &tree, 1}; };
    // With so wide a bound, distance cannot be the reason for the missing hover in the first half;
    // what remains is the index 1 against a pool of one entry. Reading the pool at that index
    // would run past its end.
    MainViewport.ViewWidthMetres = 1e9;  // a generous search bound
    Move(400, 300);
    EXPECT_FALSE(RoutingPointHovered);
    EXPECT_EQ(RoutingPointHoverIndex, -1);
    points = {{p.lon, p.lat}, {p.lon + 1.0, p.lat}};
    // The tree is rebuilt because the points changed places. The nearest one now has index 0,
    // which the pool does hold, so the same mouse position hovers.
    tree.Build(points);
    Move(400, 300);
    EXPECT_TRUE(RoutingPointHovered);
    EXPECT_EQ(RoutingPointHoverIndex, 0);
}

TEST_F(MapMouseTest, AMarkNameLongerThanTheTooltipIsCutNotOverrun)
{
    MainViewport.Marks.Type = 1;
    const std::wstring name(1000, L'M');
    MarkFiles.FilePoints = {{At(400, 300)}};
    MarkFiles.FilePointNames = {{name}};
    Move(400, 300);
    // The tooltip takes the first kMarkTooltipLength characters of the 1000. The move away must
    // then empty the text, or an old name would stay on show.
    EXPECT_EQ(MarkHoverText, name.substr(0, kMarkTooltipLength));
    Move(600, 100);
    EXPECT_TRUE(MarkHoverText.empty());
    MarkFiles.FilePoints.clear();
    MarkFiles.FilePointNames.clear();
}

TEST_F(MapMouseTest, AisTargetClicksOpenReplaceAndCloseTheDialog)
{
    std::map<std::uint32_t, AisTarget> targets;
    const LonLat a = At(300, 300), b = At(500, 300);
    targets[111].longitude = a.lon;
    targets[111].latitude = a.lat;
    targets[222].longitude = b.lon;
    targets[222].latitude = b.lat;
    MapSources.aisTargets = [&] { return &targets; };
    AisShown = true;
    std::vector<std::string> calls;
    bool open = false;
    // The three functions open the dialog, tell whether it is open, and close it. The shared flag
    // open makes the answer follow the calls, and the list records their order.
    Hooks.Dialogs[601] = {[&] { calls.push_back("open 601"), open = true; },
                          [&] { return open; },
                          [&] { calls.push_back("close 601"), open = false; }};
    RedrawMainWindow();  // the view's bounds
    Down(301, 299);
    EXPECT_EQ(SelectedAisMmsi, 111u);
    // Another target while the dialog is open: it is closed and opened again for the new one. The
    // third press hits the selected target, closes the dialog and sets the selection to 0. That
    // makes open, close, open, close.
    Down(500, 300);
    EXPECT_EQ(SelectedAisMmsi, 222u);
    Down(500, 300);
    EXPECT_EQ(SelectedAisMmsi, 0u);
    EXPECT_EQ(calls, (std::vector<std::string>{"open 601", "close 601", "open 601", "close 601"}));
    EXPECT_FALSE(MapPanDrag);
    Move(300, 300);
    EXPECT_TRUE(HoveredAisTarget.active);
    EXPECT_EQ(HoveredAisTarget.mmsi, 111u);
}

TEST_F(MapMouseTest, TheZoneIsDrawnWestToEastAcrossTheAntimeridian)
{
    MainViewport.Zoom = 30;  // 180 degrees at the centre, 170 E at x 100, 170 W at x 700
    // A longitude is drawn at TransX + longitude * Zoom. For 180 degrees at x 400 this gives
    // TransX = -5000; then x 100 is 5100 / 30 = 170, and x 700 is 5700 / 30 = 190, which is 170 W.
    MainViewport.TransX = 400 - 180.0 * 30;
    RedrawMainWindow();
    AreaBoxArmed = true;
    const int west = 100, east = 700;
    Down(west, 250);
    Move(east, 350);
    EXPECT_TRUE(AreaBoxShown);
    Up(east, 350);
    // Corner 0 is the north-west one and corner 1 the south-east one. Here the western longitude
    // is the larger number, 170 against -170, so sorting the corners by value would turn the zone
    // into the long way round the globe.
    EXPECT_NEAR(AreaBox[0].lon, 170.0f, 0.05f);
    EXPECT_NEAR(AreaBox[1].lon, -170.0f, 0.05f);
    EXPECT_GT(AreaBox[0].lat, AreaBox[1].lat);
    EXPECT_FALSE(AreaBoxArmed || AreaBoxFirstCorner);
}

TEST_F(MapMouseTest, ZoneGripsAreTestedStrictlyInTheirOrder)
{
    AreaBox[0] = At(300, 200);
    AreaBox[1] = At(500, 400);
    // The grips are derived from the two corners, so they must be recomputed after the corners are
    // set by hand.
    UpdateAreaBoxHandles();
    struct Case {
        int x, y, mode;
        ui::CursorKind cursor;
    };
    // The modes count the grips row by row from the north-west: 1 to 3 along the north edge, 4 to
    // 6 across the middle with 5 moving the whole zone, 7 to 9 along the south edge, and 0 for
    // none. At x 305 grips 1 and 2 meet; both tests are strict, so neither takes the point.
    const Case cases[] = {
        {400, 300, 5, ui::CursorKind::SizeAll}, {300, 200, 1, ui::CursorKind::SizeNWSE},
        {400, 200, 2, ui::CursorKind::SizeNS},  {500, 200, 3, ui::CursorKind::SizeNESW},
        {400, 400, 8, ui::CursorKind::SizeNS},  {300, 300, 4, ui::CursorKind::SizeWE},
        {500, 300, 6, ui::CursorKind::SizeWE},  {300, 400, 7, ui::CursorKind::SizeNESW},
        {500, 400, 9, ui::CursorKind::SizeNWSE}, {305, 200, 0, ui::CursorKind::Arrow},  // shared border
        {600, 300, 0, ui::CursorKind::Arrow},
    };
    for (const Case& c : cases) {
        // Reset for each case, as a miss is expected to leave the arrow, and a cursor left by the
        // previous grip would hide what this call did.
        ui::SetCursor(ui::CursorKind::Arrow);
        EXPECT_EQ(SetAreaBoxCursor(c.x, c.y), c.mode != 0) << c.x << "," << c.y;
        EXPECT_EQ(AreaBoxDragMode, c.mode) << c.x << "," << c.y;
        EXPECT_EQ(ui::CurrentCursor(), c.cursor) << c.x << "," << c.y;
    }
    // A grip dragged through the handlers: the north edge follows the mouse.
    AreaBoxShown = true;
    // The table's last case left the drag mode at 0. The move over the north grip comes before the
    // press, so the hover has picked the grip by then.
    Move(400, 200);
    Down(400, 200);
    EXPECT_TRUE(AreaBoxHandleDrag);
    Move(400, 150);
    EXPECT_NEAR(AreaBox[0].lat, At(400, 150).lat, 1e-4);
    Up(400, 150);
    EXPECT_FALSE(AreaBoxHandleDrag);
}

TEST_F(MapMouseTest, WheelZoomsAboutThePointerWithinTheLimits)
{
    // expectedFactor is the new zoom divided by the old one, after any limit has been applied.
    struct Case {
        const char* name;
        double zoom;
        int delta;
        unsigned keys;
        double expectedFactor;
    };
    const double minZoom = MainViewport.MinZoom, maxZoom = MainViewport.MaxZoom;
    // One wheel notch is a delta of 120. It multiplies the zoom by 1.3, or by 1.03 with shift, and
    // a notch down divides by the same number. In the last case 1.3 would overshoot, so the zoom
    // stops at the maximum, a factor of just 1.1.
    const Case cases[] = {
        {"up", 1000, 120, 0, 1.3},
        {"down", 1000, -120, 0, 1 / 1.3},
        {"up with shift", 1000, 120, ui::KeyShift, 1.03},
        {"down with shift", 1000, -120, ui::KeyShift, 1 / 1.03},
        {"down at the minimum stays", minZoom, -120, 0, 1.0},
        {"up near the maximum stops at it", maxZoom / 1.1, 120, 0, 1.1},
    };
    for (const Case& c : cases) {
        MainViewport.Zoom = c.zoom;
        MainViewport.TransX = 700;
        // Screen y is TransY minus the Mercator value times the zoom, so this puts latitude 45 at
        // y 300 for every zoom in the table.
        MainViewport.TransY = 300 + MercatorY(45.0) * c.zoom;
        const double x0 = MainViewport.TransX, y0 = MainViewport.TransY;
        const LonLat under = At(250, 150);
        Wheel(250, 150, c.delta, c.keys);
        const double f = c.expectedFactor;
        EXPECT_NEAR(MainViewport.Zoom, c.zoom * f, 1e-9 * c.zoom) << c.name;
        // Scaling by f about the pointer p moves the origin t to p * (1 - f) + f * t. With p 250,
        // t 700 and f 1.3 that is 835. At zoom 1000 the longitude under the pointer was (250 -
        // 700) / 1000 = -0.45, and after it (250 - 835) / 1300 = -0.45 again. The tolerance grows
        // with the offset, which is large at high zooms.
        EXPECT_NEAR(MainViewport.TransX, 250 * (1 - f) + f * x0, 1e-6 * std::fabs(x0) + 1e-6) << c.name;
        EXPECT_NEAR(MainViewport.TransY, 150 * (1 - f) + f * y0, 1e-6 * std::fabs(y0) + 1e-6) << c.name;
        EXPECT_NEAR(At(250, 150).lat, under.lat, 1e-4) << c.name << ": the point under the pointer stays";
        EXPECT_LE(MainViewport.Zoom, maxZoom) << c.name;
    }
}

TEST_F(MapMouseTest, SmoothZoomAppliesFiveGrowingSteps)
{
    MainViewport.ZoomSmooth = true;
    const double z0 = MainViewport.Zoom;
    Wheel(400, 300, 120);
    double product = 1;
    // The angles are -144, -108, -72, -36 and 0 degrees, so the step factors grow from about 1.007
    // to 1.075. Their product is about 1.244, hence the check that smooth zoom does not end at the
    // plain 1.3. The zoom is read straight after Wheel, so all five steps must be done when it
    // returns.
    for (int k = -144; k <= 0; k += 36)
        product *= 1 + 0.3 * 0.125 * (1 + std::cos(k * nav::Pi / 180));
    EXPECT_NEAR(MainViewport.Zoom, z0 * product, 1e-9 * z0);
    EXPECT_NE(product, 1.3);
}

TEST_F(MapMouseTest, WheelOverTheToolbarStepsFilesAndTilesButNeverZooms)
{
    LayOutToolbar();
    int windSteps = 0, windEntries = 1;
    // Both hooks read the locals by reference, so raising windEntries to 3 below takes effect
    // without new hooks.
    Hooks.WindEntryCount = [&] { return windEntries; };
    Hooks.StepWindFile = [&](int step) { windSteps += step; };
    const double z0 = MainViewport.Zoom;
    Wheel(ButtonCentreX(MainBtnWindGradient), 16, 120);
    EXPECT_EQ(windSteps, 0) << "one wind file: nothing";
    windEntries = 3;
    Wheel(ButtonCentreX(MainBtnWindGradient), 16, 120);
    Wheel(ButtonCentreX(MainBtnClouds), 16, -120);
    Wheel(ButtonCentreX(MainBtnClouds), 16, -120);
    // The clouds button steps the wind file as well: one step up and two down give 1 - 1 - 1 = -1.
    EXPECT_EQ(windSteps, -1);
    Wheel(ButtonCentreX(MainBtnTemperature), 16, 120);
    EXPECT_EQ(windSteps, -1) << "button 8 steps nothing";
    // 7 is the last tile type. A notch up wraps to 0, and a notch down from 0 wraps back to 7,
    // which must also reach the stored configuration.
    MainViewport.TileMap.Type = 7;
    Wheel(ButtonCentreX(MainBtnTiles), 16, 120);
    EXPECT_EQ(MainViewport.TileMap.Type, 0);
    EXPECT_EQ(MainToolbar.Buttons[MainBtnTiles].Tooltip, L"Google Satellite (internet)");
    Wheel(ButtonCentreX(MainBtnTiles), 16, -120);
    EXPECT_EQ(MainViewport.TileMap.Type, 7);
    EXPECT_EQ(ConfigInt(L"TileMap", L"Type"), 7);
    EXPECT_EQ(MainViewport.Zoom, z0);
}

TEST_F(MapMouseTest, ZoomStepKeepsTheWindowCentre)
{
    const LonLat centre = At(400, 300);
    // The first argument chooses in or out, the second the fine step: 1000 * 1.3 = 1300, then 1300
    // / 1.03. At the maximum a further step in leaves the zoom exactly as it is.
    ZoomStep(true, false);
    EXPECT_NEAR(MainViewport.Zoom, 1300, 1e-9);
    EXPECT_NEAR(At(400, 300).lon, centre.lon, 1e-5);
    EXPECT_NEAR(At(400, 300).lat, centre.lat, 1e-5);
    ZoomStep(false, true);
    EXPECT_NEAR(MainViewport.Zoom, 1300 / 1.03, 1e-9);
    MainViewport.Zoom = MainViewport.MaxZoom;
    ZoomStep(true, false);
    EXPECT_EQ(MainViewport.Zoom, MainViewport.MaxZoom);
}

struct CancelCase {
    std::vector<bool*> set;
    // Otherwise it points to one of the flags in set; the loop finds the cleared flag by comparing
    // addresses.
    bool* cancelled;  // null: nothing
};

TEST_F(MapMouseTest, EscapeAndTheRightClickCancelInTheirOrders)
{
    // Most cases pair a mode with one that comes later in the order, so the links together pin
    // down the chain. A new mode needs a pair with its neighbours here.
    const CancelCase escape[] = {
        {{&RouteDrawMode, &MeasureMode}, &RouteDrawMode},
        {{&MeasureMode, &FigureAddMode}, &MeasureMode},
        {{&FigureAddMode, &BarrierDrawMode}, &FigureAddMode},
        {{&MultiRblAddMode, &FigureVertexDrag}, &MultiRblAddMode},
        {{&FigureVertexDrag, &MultiRblVertexDrag}, &FigureVertexDrag},
        {{&MultiRblVertexDrag, &BarrierDrawMode}, &MultiRblVertexDrag},
        {{&BarrierDrawMode, &PolarDiagramShown}, &BarrierDrawMode},
        {{&PolarDiagramShown}, &PolarDiagramShown},
        {{&RblEndPending}, nullptr},  // Escape never clears it
    };
    // The order differs from Escape's: barrier drawing comes second instead of after the vertex
    // drags. A pending RBL end is cancelled here, while a figure vertex drag is not.
    const CancelCase rightClick[] = {
        {{&RouteDrawMode, &BarrierDrawMode}, &RouteDrawMode},
        {{&BarrierDrawMode, &MeasureMode}, &BarrierDrawMode},
        {{&MeasureMode, &FigureAddMode}, &MeasureMode},
        {{&FigureAddMode, &RblEndPending}, &FigureAddMode},
        {{&RblEndPending, &MultiRblAddMode}, &RblEndPending},
        {{&MultiRblAddMode}, &MultiRblAddMode},
        {{&FigureVertexDrag}, nullptr},
    };
    // The tuple stores each array as a pointer, which loses its length, so the count travels with
    // it. Both tuples then have the same type, as the braced list requires.
    for (auto [cases, count, cancel] :
         {std::tuple{escape, std::size(escape), &CancelEditByEscape},
          std::tuple{rightClick, std::size(rightClick), &CancelEditByRightClick}}) {
        for (std::size_t i = 0; i < count; ++i) {
            SetUp();
            for (bool* f : cases[i].set)
                *f = true;
            EXPECT_EQ(cancel(), cases[i].cancelled != nullptr) << i;
            for (bool* f : cases[i].set)
                EXPECT_EQ(*f, f != cases[i].cancelled) << i;
        }
    }
    // A second Escape clears the next one.
    SetUp();
    RouteDrawMode = MeasureMode = true;
    CancelEditByEscape();
    CancelEditByEscape();
    EXPECT_FALSE(RouteDrawMode || MeasureMode);
}

TEST_F(MapMouseTest, BarsHideThemselvesUnlessKept)
{
    Settings.Toolbars.AlwaysVisible = false;
    TimeBar.Setup(MapWindow, 300, 40, 200, 20, 2, L"");
    MainToolbar.Shown = false;
    Move(400, 50);  // over the bars: shown, timer 51 armed
    EXPECT_TRUE(MainToolbar.Shown);
    EXPECT_TRUE(BarsHoverState);
    EXPECT_TRUE(ui::IsTimerRunning(ui::TimerBarsHover));
    // The tick is injected as a message, so the test does not wait for the real timer.
    ui::UiMessage tick;
    tick.kind = ui::MessageKind::Timer;
    tick.id = ui::TimerBarsHover;
    MainWndProc(tick);
    EXPECT_TRUE(MainToolbar.Shown) << "the pointer is within 10 DIPs of the time bar";
    Move(400, 300);
    // The move away does not hide the bars by itself; the next tick finds the pointer far from
    // them, hides both and stops the timer.
    MainWndProc(tick);
    EXPECT_FALSE(MainToolbar.Shown || TimeBar.visible);
    EXPECT_FALSE(ui::IsTimerRunning(ui::TimerBarsHover));
    Move(400, 400);
    EXPECT_FALSE(MainToolbar.Shown) << "far from the bars they stay hidden";
}

TEST_F(MapMouseTest, TileCountsAcrossTheAntimeridianAndTheSizeText)
{
    // The zone is far smaller than a tile even at zoom 17, where one spans about 0.0027 degrees.
    // Each of the 15 levels from 3 to 17 therefore needs one tile, and 124.5 KB is 8.3 KB for
    // each.
    AreaBox[0] = {0.0005f, 0.0005f};
    AreaBox[1] = {0.0010f, 0.0001f};
    TileZoomFrom = 3;
    TileZoomTo = 17;
    int tiles = 0;
    std::string text;
    EstimateTileDownloadSize(tiles, text);
    EXPECT_EQ(tiles, 15);
    EXPECT_EQ(text, "(124.5 KB)");
    AreaBox[0] = {170.0f, 10.0f};
    AreaBox[1] = {-170.0f, -10.0f};
    // Zoom 3 has 8 columns of 45 degrees. 170 E falls in column 7 and 170 W in column 0; a plain 0
    // - 7 + 1 would give -6, and adding the 8 columns gives 2. The equator separates rows 3 and 4.
    TileZoomFrom = TileZoomTo = 3;
    EstimateTileDownloadSize(tiles, text);
    EXPECT_GT(tiles, 0) << "never negative across 180";
    EXPECT_EQ(tiles, 2 * 2);  // columns 7 and 0, rows 3 and 4
    // The zoom range is global, so the values set at the top are put back for whatever runs next.
    TileZoomFrom = 3;
    TileZoomTo = 17;
}

TEST_F(MapMouseTest, TouchPadEdgeCodes)
{
    MainViewport.SizeButtons = 32;
    struct Case {
        float x, y;
        int edge;
    };
    // Codes 0 to 3 are the corners, top left, top right, bottom left, bottom right; 4 is the
    // interior; 5 to 8 are the left, right, top and bottom edges of the 800 by 600 client area.
    const Case cases[] = {{10, 10, 0}, {790, 10, 1}, {10, 590, 2}, {790, 590, 3}, {400, 300, 4},
                          {10, 300, 5},  {790, 300, 6}, {400, 10, 7}, {400, 590, 8}};
    for (const Case& c : cases) {
        Settings.TouchScreen.X = c.x;
        Settings.TouchScreen.Y = c.y;
        UpdateTouchPadPlacement();
        EXPECT_EQ(TouchPadEdge, c.edge) << c.x << "," << c.y;
        EXPECT_FLOAT_EQ(TouchPadRadius[0], 32 * 1.4f * 0.5f);
    }
}

// A resize keeps the switch on the right or bottom edge it was placed on
// (codes 1, 3, 6 and 8); elsewhere it only stays inside the client area.
TEST_F(MapMouseTest, AResizeKeepsTheTouchSwitchOnItsEdge)
{
    MainViewport.SizeButtons = 32;
    // The switch's radius, 22.4 DIPs: its centre is held this far from the borders.
    const float s = 32 * 1.4f / 2;
    struct Case {
        float x, y;
        int edge;
        float toX, toY;
    };
    // The expected places are written before the limit at the left and top, which the max below
    // applies. For the first case x becomes 1400 - 22.4 = 1377.6, and y stays 10 in the table but
    // is expected at 22.4.
    const Case cases[] = {
        {790, 10, 1, 1400 - s, 10},      {790, 590, 3, 1400 - s, 900 - s}, {790, 300, 6, 1400 - s, 300},
        {400, 590, 8, 400, 900 - s},     {10, 590, 2, 10, 590},            {400, 300, 4, 400, 300},
        {1390, 890, 4, 1400 - s, 900 - s},  // outside the new area: held inside
    };
    for (const Case& c : cases) {
        Settings.TouchScreen.X = c.x;
        Settings.TouchScreen.Y = c.y;
        // Set by hand, so that a case can combine a place with a code that the placement would not
        // give it, as the last one does with 1390, 890 and code 4.
        TouchPadEdge = c.edge;
        OnMainSize(0, 1400, 900);
        EXPECT_FLOAT_EQ(Settings.TouchScreen.X, std::max(c.toX, s)) << c.edge;
        EXPECT_FLOAT_EQ(Settings.TouchScreen.Y, std::max(c.toY, s)) << c.edge;
    }
    // Shrunk: the edge is followed inwards.
    Settings.TouchScreen.X = 1377.6f;
    Settings.TouchScreen.Y = 450;
    TouchPadEdge = 6;
    // 1377.6 is the right edge of the 1400 wide window used above. In the 800 wide one the centre
    // must come to 777.6.
    OnMainSize(0, 800, 600);
    EXPECT_FLOAT_EQ(Settings.TouchScreen.X, 800 - s);
}

TEST_F(MapMouseTest, TouchSwitchReleasedInPlaceTogglesTouchModeAndFullScreen)
{
    MainViewport.TouchScreen.SwitchVisible = true;
    MainViewport.TouchScreen.SizeButtons = 48;
    MainViewport.TouchScreen.ScreenPixelsForSelection = 30;
    Settings.TouchScreen.X = 400;
    Settings.TouchScreen.Y = 300;
    TouchPadRadius = {22.4f, 22.4f};
    // Press and release at the same spot count as a click: touch mode goes on, the window goes
    // full screen, and the selection distance takes the touch setting of 30.
    Down(400, 300);
    Up(400, 300);
    EXPECT_TRUE(TouchScreenMode);
    EXPECT_TRUE(window_.fullScreen);
    EXPECT_EQ(MainViewport.PixelsForSelection, 30);
    Down(400, 300);
    // A shift of 20 and 10 DIPs makes this a drag, so the release stores the new place and leaves
    // the mode alone.
    Move(420, 310);
    Up(420, 310);
    EXPECT_TRUE(TouchScreenMode) << "a drag saves the place instead";
    EXPECT_EQ(ConfigInt(L"TouchScreen", L"X"), 420);
    EXPECT_EQ(ConfigInt(L"TouchScreen", L"Y"), 310);
    ToggleTouchScreenMode();
    EXPECT_FALSE(TouchScreenMode);
    EXPECT_FALSE(window_.fullScreen);
    // The distance used before touch mode is back, not the touch value of 30.
    EXPECT_EQ(MainViewport.PixelsForSelection, 5);
}

TEST_F(MapMouseTest, AMoveWhileTheAnimationRunsOnlyStopsIt)
{
    std::atomic<bool> release{false};
    // The worker idles until its running flag drops. The test leaves release false, so the Join
    // below returns because the move has asked the worker to stop; a move that did not would leave
    // the test waiting there.
    ASSERT_TRUE(AnimationWorker.Start([&](const std::atomic<bool>& running) {
        while (running && !release)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }));
    RouteDrawMode = true;
    const double x0 = MainViewport.TransX;
    Move(10, 300);  // would scroll the view
    AnimationWorker.Join();
    // At x 10 a drawing mode would add 20 DIPs to the view. The unchanged value shows that the
    // move was used up by stopping the animation.
    EXPECT_EQ(MainViewport.TransX, x0);
    EXPECT_FALSE(AnimationWorker.Running());
}

} // namespace

namespace {

TEST_F(MapMouseTest, DraggedPointsObjectsPanelsAndTheTimeBarFollowTheMouse)
{
    // A barrier point, with the lock off.
    CurrentRoutingConfig.Lock = false;
    // The sections below share one state, with no SetUp between them, so each uses a spot of its
    // own that earlier objects do not claim. Lines and ScreenLines must describe the same
    // vertices, because the press is tested on screen and the drag writes the geographic point.
    Barriers.Lines = {{At(300, 300), At(400, 300)}};
    Barriers.LineNames = {L"reef"};
    Barriers.ScreenLines = {{{300, 300}, {400, 300}}};
    Down(400, 300);
    ASSERT_TRUE(BarrierPointDrag);
    Move(420, 330);
    EXPECT_NEAR(Barriers.Lines[0][1].lon, At(420, 330).lon, 1e-6);
    EXPECT_NEAR(Barriers.Lines[0][1].lat, At(420, 330).lat, 1e-6);
    Up(420, 330);
    EXPECT_FALSE(BarrierPointDrag);

    // A measuring point.
    TheMeasureLine.Points = {At(200, 200), At(250, 260)};
    Down(250, 260);
    ASSERT_TRUE(MeasurePointDrag);
    Move(270, 280);
    ASSERT_EQ(TheMeasureLine.Points.size(), 2u);
    EXPECT_NEAR(TheMeasureLine.Points[1].lon, At(270, 280).lon, 1e-6);
    Up(270, 280);

    // A circle: the hover selects it, the press moves it, the release saves.
    MainViewport.Marks.Show = true;
    DrawingObjects->Add(std::make_unique<Circle>(At(600, 450)));
    // Cleared so that the selection checked after the move can come from the hover alone.
    DrawingObjects->SelectedIndex = -1;
    Move(600, 450);
    ASSERT_TRUE(DrawingObjects->HasSelection());
    Down(600, 450);
    ASSERT_TRUE(ShapeMoveDrag);
    Move(640, 420);
    Up(640, 420);
    EXPECT_FALSE(ShapeMoveDrag);
    // The press was on the circle's centre, so moving by the mouse's 40 and -30 DIPs puts the
    // centre exactly under the release.
    EXPECT_NEAR(DrawingObjects->Shapes[0]->Points[0].lon, At(640, 420).lon, 1e-6);
    EXPECT_TRUE(std::filesystem::exists(DrawingObjects->FilePath));

    // A panel by its title bar.
    PanelDescription d;
    d.window = MapWindow;
    d.x = 500;
    d.y = 100;
    // The list takes ownership; the raw pointer is for reading the panel and holds while the list
    // keeps it.
    ItemPanel* panel = PanelList.Add(std::make_unique<ItemPanel>(d));
    panel->visible = panel->draggable = true;
    panel->Layout();
    // The title rectangle is known after Layout, so the grab point is computed from it and does
    // not depend on the panel's size.
    const int tx = int(panel->titleRect.left + panel->titleRect.right) / 2;
    const int ty = int(panel->titleRect.top + panel->titleRect.bottom) / 2;
    const int x0 = panel->x, y0 = panel->y;
    Move(tx, ty);  // the hover leaves the circle's selection
    Down(tx, ty);
    ASSERT_TRUE(PanelDrag);
    Move(tx - 30, ty + 12);
    EXPECT_EQ(panel->x, x0 - 30);
    EXPECT_EQ(panel->y, y0 + 12);
    Up(tx - 30, ty + 12);
    EXPECT_FALSE(PanelDrag);

    // The time bar: the displayed time follows the cursor over the wind file's dates.
    Hooks.ActiveWindFileRange = [](double& first, double& last) { return first = 10000, last = 10004, true; };
    TimeBar.Setup(MapWindow, 200, 550, 400, 20, 2, L"");
    TimeBar.visible = true;
    Down(300, 560);
    ASSERT_TRUE(TimeBarDrag);
    Move(500, 300);  // off the bar: its hover ends first
    Move(500, 300);  // then the drag follows
    // The bar starts at x 200 and is 400 wide, so x 500 is 300 / 400 = 0.75 of it, and 10000 +
    // 0.75 * 4 = 10003. The pointer's y does not matter during the drag.
    EXPECT_NEAR(CurrentTime.dayCount, 10003.0, 1e-6);
    Up(500, 300);
    EXPECT_FALSE(TimeBarDrag);
}

TEST_F(MapMouseTest, HoveringALegAsksForAPartialFrame)
{
    UserRoute.Points = {At(200, 300), At(600, 300)};
    UserRoute.ComputeLegs(CurrentRoutingConfig, LandTest());
    // The order matters: the legs are computed, the layers registered, and a frame drawn, since
    // the hover works on the legs as they were last drawn. Without that frame the move would find
    // no leg.
    RegisterMapLayers();
    RedrawMainWindow();  // the route layer draws the legs the hover tests
    Move(400, 302);
    EXPECT_TRUE(RouteHoverFlags[0]);
    // 2 DIPs from the leg count as a hover, and the highlight is asked for as a partial frame. At
    // 80 DIPs, in the move below, the flag must drop again.
    EXPECT_EQ(CurrentFrame.kind, FrameKind::Partial);
    Move(400, 380);
    EXPECT_FALSE(RouteHoverFlags[0]);
}

} // namespace
