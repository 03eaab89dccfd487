/*
 * Decides what lies under the pointer and builds the matching context menu. The picks run hit
 * tests in a fixed order, and these leave their selections in shared objects such as UserRoute,
 * TheMeasureLine and Barriers. The builder reads those selections to choose its items, so
 * PickMapMenuCase has to run before BuildMapMenu for the same click. Menus hold command ids,
 * picture numbers and language lines; the work itself is done by the command handler when an id
 * comes back.
 */
#include "app/MapMenus.h"

#include "app/MapCommands.h"
#include "app/MapPicking.h"
#include "app/MenuHelpers.h"
#include "app/MouseSupport.h"
#include "app/NmeaInput.h"
#include "app/RefreshDisplay.h"
#include "app/ShellHooks.h"
#include "core/LanguageTable.h"
#include "core/RoutingConfig.h"
#include "core/TextConversions.h"
#include "core/Viewport.h"
#include "navobjects/BarrierSet.h"
#include "navobjects/MeasureLine.h"
#include "navobjects/Route.h"
#include "navobjects/ShapeList.h"
#include "navobjects/UserMarks.h"
#include "nmea/NmeaHandler.h"
#include "shellstate/ShellState.h"
#include "tides/TideStationList.h"

#include <algorithm>

namespace {

const std::wstring& Line(int n) { return LanguageTable.Wide(n); }

// An item with its picture (bitmap, language line).
void Item(ui::MenuModel& m, int id, int bitmap, int line) { AppendBitmapMenuItem(m, bitmap, Line(line), id); }

// A run of items with pictures: command id, bitmap, language line.
struct Row {
    int id, bitmap, line;
};

// The array length is deduced from the table, so a row added to a table appears in its menu
// without a count to update.
template <std::size_t N>
void Items(ui::MenuModel& m, const Row (&rows)[N])
{
    for (const Row& r : rows)
        Item(m, r.id, r.bitmap, r.line);
}

// The rows appear in the menu in table order. This tail is shared by the menus of a route point
// and of a route leg.
constexpr Row kRouteTail[] = {{108, 918, 403}, {106, 915, 196}, {394, 811, 853}, {107, 912, 402}, {105, 919, 706}};
constexpr Row kMarkMenu[] = {{149, 892, 640}, {148, 894, 688}, {146, 893, 686}, {147, 891, 687}};
constexpr Row kFigureMenu[] = {{66, 864, 414}, {67, 863, 412}, {68, 865, 943}};
// Same pictures and texts as kFigureMenu but ids 69 to 71 instead of 66 to 68, so the id alone
// tells the command handler which kind of object was clicked.
constexpr Row kMultiRblMenu[] = {{69, 864, 414}, {70, 863, 412}, {71, 865, 943}};
constexpr Row kObjectMenu[] = {{72, 957, 933}, {73, 956, 934}, {74, 952, 935}};
constexpr Row kNewObjects[] = {{60, 960, 931}, {61, 951, 932}, {62, 954, 940},
                               {63, 959, 944}, {64, 958, 1001}, {65, 953, 945}};
constexpr Row kBarrierTail[] = {{131, 807, 413}, {135, 801, 409}, {138, 808, 243}, {139, 808, 951}};
constexpr Row kPositionReports[] = {{221, 800, 784}, {222, 889, 433}, {223, 909, 254}};

// Must be the start of a menu: InsertMenuTitle puts the title first but its separator last, so the
// two stand together only in an empty model.
ui::MenuModel Titled(int line)
{
    ui::MenuModel m;
    InsertMenuTitle(m, 962, Line(line));
    return m;
}

// The route's and the measuring line's point edits: the deletes before and
// after the point (after a separator) only on a line of two points or more,
// and each only where there are points on that side.
void SideDeletes(ui::MenuModel& m, int count, int selected, int before[3], int after[3])
{
    // before and after hold id, bitmap and language line, in the order of Row. Leaving ahead of
    // the separator keeps a single point from getting an empty section.
    if (count <= 1)
        return;
    m.AppendSeparator();
    // With three points, selection 0 offers only the delete after, 1 offers both and 2 only the
    // delete before.
    if (selected != 0)
        Item(m, before[0], before[1], before[2]);
    if (selected != count - 1)
        Item(m, after[0], after[1], after[2]);
}

void LockItem(ui::MenuModel& m)
{
    // The id is 75 in both states; only the picture and the text follow ShapesLocked.
    m.AppendSeparator();
    if (ShapesLocked)
        Item(m, 75, 961, 992);
    else
        Item(m, 75, 955, 991);
}

// A vertex other than the first: the first point of every object gives the
// object's own menu (move, edit, delete), so that menu stays reachable.
bool SelectedVertexBeyondFirst()
{
    // DrawingObjects is dereferenced unchecked, so callers test it first, as PickMapMenuCase does.
    // The indices are checked against the present sizes before use.
    const ShapeList& list = *DrawingObjects;
    const int i = list.SelectedIndex;
    if (i < 0 || i >= int(list.Shapes.size()))
        return false;
    const auto& shape = list.Shapes[std::size_t(i)];
    return shape && shape->SelectedVertex > 0 && shape->SelectedVertex < int(shape->Points.size());
}

// Step 8 of the map menu: the nearer of the nearest tide station and the
// nearest tidal-stream station, in plain degrees (a tie: the stream station).
bool PickNearestStation()
{
    const float lon = MouseGeoPosition.lon, lat = MouseGeoPosition.lat;
    struct Found {
        int kind = 0, index = -1;
        double d2 = 0;
    } best;
    const TideStationList* lists[2] = {&TideStations, &ReferencePorts};
    // Kind 1 is TideStations and kind 2 ReferencePorts, each at lists[kind - 1]. Running from 2
    // down with a strict comparison below is what gives a tie to the stream station.
    for (int kind = 2; kind >= 1; --kind) {
        std::int32_t index = -1;
        const TideStationList& list = *lists[kind - 1];
        if (!list.NearestStation(lon, lat, index) || index < 0 || index >= int(list.Stations.size()))
            continue;
        const TideStation& s = list.Stations[std::size_t(index)];
        // Squared distance is enough for comparing: 0.3 degrees of longitude and 0.4 of latitude
        // give 0.25. Kind 0 means nothing found yet, so the first hit is taken whatever its
        // distance.
        const double d2 = double(s.Lon - lon) * (s.Lon - lon) + double(s.Lat - lat) * (s.Lat - lat);
        if (best.kind == 0 || d2 < best.d2)
            best = {kind, index, d2};
    }
    // Without a station the previous selection stays untouched, unlike in PickStationAtMouse,
    // which clears it first.
    if (best.kind == 0)
        return false;
    SelectedStationKind = best.kind;
    SelectedStationIndex = best.index;
    SelectedStationName = Utf8ToWide(lists[best.kind - 1]->Stations[std::size_t(best.index)].Name);
    return true;
}

// Also false while there is no own boat, whose pointer is tested before the wind is read.
bool ApparentWindValid() { return MainNmeaLive().ownBoat && MainNmeaLive().ownBoat->AWA.valid; }

ui::MenuModel MapMenu()
{
    ui::MenuModel m = Titled(1000);
    const bool route = !UserRoute.Points.empty();
    if (route)
        Item(m, 101, 917, 407);
    // The item is there with or without a route; only its text changes, and the same holds for
    // command 122 of the measuring line below.
    Item(m, 109, 911, route ? 418 : 417);
    m.AppendSeparator();

    ui::MenuModel objects;
    Items(objects, kNewObjects);
    m.AppendSubmenu(Line(930), std::move(objects));

    // Offered only when no layline target is active yet and the own boat has a valid apparent wind
    // from received input.
    if (!LaylineTargetActive && mouse::NmeaInputReceived() && ApparentWindValid())
        Item(m, 155, 885, 849);
    Item(m, 145, 890, 685);
    Item(m, 136, 809, 416);
    if (!Barriers.Lines.empty())
        Item(m, 140, 806, CurrentRoutingConfig.Lock ? 625 : 624);
    m.AppendSeparator();

    const bool measured = !TheMeasureLine.Points.empty();
    if (measured)
        Item(m, 116, 858, 709);
    Item(m, 122, 853, measured ? 711 : 710);
    if (measured)
        Item(m, 120, 854, 707);
    m.AppendSeparator();

    if (!AreaBoxShown)
        Item(m, 414, 950, 594);

    ui::MenuModel weather;
    // Without the hook held is 0 and neither entry is checked; 1 checks command 416 and 2 checks
    // 417.
    const int held = Hooks.BulletinHeld ? Hooks.BulletinHeld() : 0;
    weather.AppendItem(416, Line(1008), held == 1);
    weather.AppendItem(417, Line(1009), held == 2);
    std::vector<std::wstring> models;
    if (Hooks.ReadGribAccount)
        Hooks.ReadGribAccount(models);
    if (models.size() > 1) {
        weather.AppendSeparator();
        // The first name is skipped, so models[1] gets id 231 and models[19] gets 249, the last id
        // of the range; longer lists are cut there. The size test above keeps a single name from
        // leaving a bare separator.
        for (std::size_t i = 1; i < models.size() && 230 + int(i) <= 249; ++i)
            weather.AppendItem(230 + int(i), models[i]);
    }
    m.AppendSubmenu(Line(776), std::move(weather));

    m.AppendSeparator();
    Item(m, 251, 910, 555);
    // The order of the tests matters: each hook is checked before it is called, and the position
    // is looked up only once the file is known to load.
    if (!CurrentRoutingConfig.UniqueWind && Hooks.ActiveWindFileLoads && Hooks.ActiveWindFileLoads() &&
        Hooks.ActiveWindFileContains && Hooks.ActiveWindFileContains(MouseGeoPosition.lon, MouseGeoPosition.lat))
        Item(m, 420, 899, 661);

    // The pick has to come first because it fills SelectedStationName, which the item's text then
    // uses. Building this menu therefore also replaces the selected station that command 220 can
    // refer to.
    if (PickNearestStation())
        AppendBitmapMenuItem(m, 963, Line(738) + SelectedStationName, 220);

    Items(m, kPositionReports);

    const Viewport& v = MainViewport;
    if (v.RasterActive) {
        ui::MenuModel charts;
        const int kind = v.TypeRaster == 1 ? 1 : 0;
        if (Hooks.RasterChartSelection) {
            const std::vector<RasterChartEntry> list = Hooks.RasterChartSelection(kind);
            // Kind 0 uses ids 201 to 209 and kind 1 uses 210 to 218. The limit of nine entries
            // keeps the first run from reaching 210, where the second begins.
            for (std::size_t k = 0; k < list.size() && k < 9; ++k)
                charts.AppendItem((kind == 0 ? 201 : 210) + int(k), list[k].name);
        }
        m.AppendSubmenu(Line(126), std::move(charts));
    } else if (v.VectorActive) {
        Item(m, 224, 949, 895);
    }
    return m;
}

} // namespace

MapMenuCase PickMapMenuCase()
{
    const Viewport& v = MainViewport;
    const int mx = MouseGeoPosition.x, my = MouseGeoPosition.y;
    const bool lockOff = !CurrentRoutingConfig.Lock;
    // With the lock on, the barrier pick is skipped and Barriers.SelectedVertex may still hold an
    // earlier hit, which is why the Barrier case below tests lockOff again.
    if (lockOff)
        PickBarrierPoint();
    // Runs ahead of the routing test so that the route's selection is refreshed even when
    // RerunRouting is returned.
    UserRoute.HitTestPoint(mx, my, v);
    if (RoutingPointHovered && TrackPointCount() > 0)
        return MapMenuCase::RerunRouting;
    // While the route starts from the boat, its point 0 is no route point here and the search goes
    // on with the cases below.
    if (UserRoute.Selected >= 0 && !(UserRoute.Selected == 0 && CurrentRoutingConfig.FromBoat))
        return MapMenuCase::RoutePoint;
    TheMeasureLine.HitTestPoint(mx, my, v);
    if (TheMeasureLine.Selected >= 0)
        return MapMenuCase::MeasurePoint;
    // The points of both lines are tried before the legs of either. A point is also the end of a
    // leg, so testing legs first could hide the point's own menu.
    if (UserRoute.HitTestLeg(float(mx), float(my), v))
        return MapMenuCase::RouteLeg;
    if (TheMeasureLine.HitTestLeg(float(mx), float(my), v))
        return MapMenuCase::MeasureLeg;
    if (lockOff && Barriers.SelectedVertex >= 0)
        return MapMenuCase::Barrier;
    if (v.Marks.Show && TheUserMarks.HitTest(mx, my, v) >= 0)
        return MapMenuCase::Mark;
    // The three tests share one selection, so their order counts: a first vertex fails both vertex
    // cases and is left for HitTestOrigin to find.
    if (DrawingObjects) {
        if (DrawingObjects->HitTestFigureVertex(mx, my, v) && SelectedVertexBeyondFirst())
            return MapMenuCase::Figure;
        if (DrawingObjects->HitTestMultiRblVertex(mx, my, v) && SelectedVertexBeyondFirst())
            return MapMenuCase::MultiRbl;
        if (DrawingObjects->HitTestOrigin(mx, my, v))
            return MapMenuCase::Object;
    }
    if (LaylineTargetActive && !LaylineTargetPending && mouse::NearPointer(LaylineTarget))
        return MapMenuCase::Laylines;
    if (AreaBoxShown)
        return MapMenuCase::RequestArea;
    return MapMenuCase::Map;
}

// Hit-tests nothing itself for the object cases but trusts the selections left by the pick. Only
// the Map case does a pick of its own, for the nearest station.
ui::MenuModel BuildMapMenu(MapMenuCase which)
{
    ui::MenuModel m;
    switch (which) {
    case MapMenuCase::RerunRouting:
        m.AppendItem(389, Line(852));
        break;
    case MapMenuCase::RoutePoint: {
        m = Titled(993);
        Item(m, 110, 916, 428);
        Item(m, 102, 913, 406);
        int before[3] = {103, 914, 405}, after[3] = {104, 930, 404};
        SideDeletes(m, int(UserRoute.Points.size()), UserRoute.Selected, before, after);
        Item(m, 101, 917, 407);
        Items(m, kRouteTail);
        break;
    }
    case MapMenuCase::RouteLeg:
        m = Titled(993);
        Item(m, 100, 929, 408);
        m.AppendSeparator();
        Items(m, kRouteTail);
        break;
    case MapMenuCase::MeasurePoint: {
        m = Titled(994);
        Item(m, 117, 855, 412);
        int before[3] = {118, 857, 411}, after[3] = {119, 856, 410};
        SideDeletes(m, int(TheMeasureLine.Points.size()), TheMeasureLine.Selected, before, after);
        Item(m, 116, 858, 709);
        Item(m, 121, 859, 708);
        Item(m, 122, 853, 711);
        Item(m, 120, 854, 707);
        break;
    }
    case MapMenuCase::MeasureLeg:
        m = Titled(994);
        Item(m, 115, 860, 712);
        m.AppendSeparator();
        Item(m, 121, 859, 708);
        Item(m, 120, 854, 707);
        break;
    case MapMenuCase::Barrier: {
        m = Titled(995);
        Item(m, 130, 805, 414);
        Item(m, 132, 802, 412);
        const int line = Barriers.SelectedLine;
        const bool valid = line >= 0 && line < int(Barriers.Lines.size());
        // A selected line outside the list counts as having no points, so the delete items are
        // left out instead of reading past the end.
        const int count = valid ? int(Barriers.Lines[std::size_t(line)].size()) : 0;
        int before[3] = {133, 804, 411}, after[3] = {134, 803, 410};
        SideDeletes(m, count, Barriers.SelectedVertex, before, after);
        // Closes the section that SideDeletes opened. Both use the same limit, so a barrier of one
        // point gets neither separator.
        if (count > 1)
            m.AppendSeparator();
        Items(m, kBarrierTail);
        m.AppendSeparator();
        // The text is fixed at 624, the one MapMenu uses with the lock off, since PickMapMenuCase
        // returns this case only then.
        Item(m, 140, 806, 624);
        break;
    }
    case MapMenuCase::Mark:
        m = Titled(996);
        Items(m, kMarkMenu);
        break;
    case MapMenuCase::Figure:
    case MapMenuCase::MultiRbl:
    case MapMenuCase::Object:
        m = Titled(997);
        if (which == MapMenuCase::Figure)
            Items(m, kFigureMenu);
        else if (which == MapMenuCase::MultiRbl)
            Items(m, kMultiRblMenu);
        else
            Items(m, kObjectMenu);
        LockItem(m);
        break;
    case MapMenuCase::Laylines:
        m = Titled(998);
        // Command 157 serves both directions; LaylineUpwind changes the text alone.
        m.AppendItem(157, Line(LaylineUpwind ? 845 : 844));
        m.AppendSeparator();
        m.AppendItem(156, Line(848));
        break;
    case MapMenuCase::RequestArea:
        m = Titled(999);
        Item(m, 415, 884, 595);
        if (!TileMapsOpen)
            Item(m, 418, 884, 603);
        Item(m, 419, 810, 602);
        break;
    case MapMenuCase::Map:
        m = MapMenu();
        break;
    }
    return m;
}

ui::MenuModel WindCurveMenu()
{
    ui::MenuModel m;
    for (int k = 0; k < 3; ++k)
        m.AppendItem(165 + k, Line(551 + k), MainViewport.Meteogram.WindCurveType == k);
    return m;
}

ui::MenuModel SailBoxMenu()
{
    ui::MenuModel m;
    // The item does not carry the sail: command 170 takes it from SailToRemove, which has to be
    // set when the menu is opened.
    m.AppendItem(170, Line(986));
    return m;
}
