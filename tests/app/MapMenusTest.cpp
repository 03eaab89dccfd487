// The right button as injected records: what it cancels first, what it
// leaves to the elements over the map, and the menu of each case as a
// table of its items (command ids in order, -1 a separator, -2 a submenu).
#include "MapCommandsFixture.h"

#include "app/MenuHelpers.h"
#include "app/NmeaInput.h"
#include "nmea/NmeaHandler.h"
#include "core/TextConversions.h"
#include "mapview/LayerRegistrations.h"
#include "navobjects/Shape.h"
#include "tides/TideStationList.h"
#include "tides/TideTableRecord.h"

namespace {

using Ids = std::vector<int>;

// Takes away what would add items to the map menu or catch the click before it, such as charts,
// marks and tide stations, so that the expected id lists stay short and fixed. A test puts back
// just the state it is about, clicks through MenuAt and compares the Layout of the result.
class MenusTest : public MapCommandsTest {
protected:
    void SetUp() override
    {
        // The base goes first because the marks path below is built from its data_.
        MapCommandsTest::SetUp();
        RegisterMapLayers();
        TheUserMarks = UserMarks();
        TheUserMarks.FilePath = data_ / "Config" / "Marks.gpx";
        MainViewport.Marks.Show = false;
        MainViewport.RasterActive = MainViewport.VectorActive = false;
        TideStations = TideStationList();
        ReferencePorts = TideStationList();
        CurrentRoutingConfig.UniqueWind = false;
    }
    void TearDown() override
    {
        // The station lists are globals that outlive the fixture, so they are emptied here as well
        // as in SetUp, for the sake of tests that use another fixture.
        TideStations = TideStationList();
        ReferencePorts = TideStationList();
        MapCommandsTest::TearDown();
    }
    // The menu a right click at (x, y) shows; an empty one when none.
    ui::MenuModel MenuAt(int x, int y)
    {
        // The record of shown menus is emptied first; otherwise LastMenu could hand back the menu
        // of an earlier click when this one opens none.
        window_.menus.clear();
        RightClick(x, y);
        return LastMenu();
    }
    static Ids Submenu(const ui::MenuModel& m, std::size_t index)
    {
        ui::MenuModel sub;
        // An index past the end yields an empty layout, so a missing submenu fails the comparison
        // instead of reading out of range.
        if (index < m.items.size())
            sub.items = m.items[index].items;
        return sub.Layout();
    }
    // Puts the points on the row y = 300, where the tests click. Route({200, 600}) therefore has
    // its leg pass through (400, 300) with both ends 200 DIPs away from the click.
    void Route(std::initializer_list<int> xs)
    {
        UserRoute.Clear();
        for (int x : xs)
            UserRoute.Append(At(float(x), 300));
        UserRoute.ComputeLegs(CurrentRoutingConfig, LandTest());
        RedrawMainWindow();  // the screen legs for the leg picks
    }
};

// The items every map menu ends with (no charts, no station, no wind file).
const Ids kMapTail = {221, 222, 223};

TEST_F(MenusTest, ARightClickFirstEndsTheEditModeAndOnlyThenOpensAMenu)
{
    // Listed in the order in which a right click looks at them, which matters once two are set
    // together. The loop sets one at a time and expects a single click to clear it and open no
    // menu.
    bool* const order[] = {&RouteDrawMode, &BarrierDrawMode, &MeasureMode, &FigureAddMode, &RblEndPending,
                           &MultiRblAddMode};
    for (bool* flag : order) {
        *flag = true;
        EXPECT_TRUE(MenuAt(400, 300).Empty());
        EXPECT_FALSE(*flag);
    }
    // Two at once: the first of the order only.
    RouteDrawMode = MeasureMode = true;
    EXPECT_TRUE(MenuAt(400, 300).Empty());
    EXPECT_FALSE(RouteDrawMode);
    EXPECT_TRUE(MeasureMode);
    EXPECT_TRUE(MenuAt(400, 300).Empty());
    EXPECT_FALSE(MeasureMode);
    const ui::MenuModel m = MenuAt(400, 300);
    ASSERT_FALSE(m.Empty());
    EXPECT_EQ(m.items[0].text, LanguageTable.Wide(1000));
}

TEST_F(MenusTest, WhatIsDrawnOverTheMapTakesTheRightClick)
{
    // At 300, 290 with a size of 200 by 20 the bar has the click point (400, 300) at its middle.
    TimeBar.Setup(MapWindow, 300, 290, 200, 20, 2, L"");
    TimeBar.visible = true;
    EXPECT_TRUE(MenuAt(400, 300).Empty()) << "the time bar";
    TimeBar.visible = false;

    int asked = 0;
    // A hook takes the click by returning true. The increment makes it do so and also counts the
    // calls, so the total of 2 further down shows that both hooks were asked exactly once.
    Hooks.OnMainToolbarRightClick = [&](int, int) { return ++asked > 0; };
    EXPECT_TRUE(MenuAt(400, 300).Empty()) << "the toolbar's own menu";
    // Emptied so that the next call counted can only come from the panel's hook, whichever of the
    // two is asked first.
    Hooks.OnMainToolbarRightClick = {};
    Hooks.OnStoredRoutingsPanelRightClick = [&](int, int) { return ++asked > 0; };
    EXPECT_TRUE(MenuAt(400, 300).Empty()) << "the stored-routings panel";
    Hooks.OnStoredRoutingsPanelRightClick = {};
    EXPECT_EQ(asked, 2);

    LiveButton = {400, 300, 10};
    NmeaReceiving[0] = true;
    LiveMode = true;
    LiveLayersOff = false;
    EXPECT_TRUE(MenuAt(400, 300).Empty());
    EXPECT_TRUE(LiveLayersOff) << "the live indicator switches the live layers";
    LiveButton = {};

    RepeaterGrid.Init(MapWindow, false, MainViewport);
    RepeaterGrid.SetColumnCount(1, MainViewport);
    RepeaterGrid.SetRowCount(1, MainViewport);
    RepeaterGrid.Layout(MainViewport);
    RepeaterGrid.shown = true;
    int left = 0, top = 0;
    // The click position is derived from the laid-out grid, so the grid needs its counts and its
    // Layout call before this point.
    ASSERT_TRUE(RepeaterGrid.GetRowOrigin(0, left, top));
    int right = 0, at = 0;
    // A window position other than zero makes the conversion visible: the dialog must receive the
    // row's origin plus 100 and 50, not the click point, which lies 5 further in both directions.
    Settings.Windows.X = 100;
    Settings.Windows.Y = 50;
    Hooks.OpenRepeaterDialog = [&](int column, int row, int r, int t) {
        EXPECT_EQ(column, 0);
        EXPECT_EQ(row, 0);
        right = r;
        at = t;
    };
    RepeaterDialogOpen = false;
    EXPECT_TRUE(MenuAt(left + 5, top + 5).Empty());
    // The hook above doesn't touch this flag, so it is the click handling that sets it.
    EXPECT_TRUE(RepeaterDialogOpen);
    EXPECT_EQ(right, left + 100);
    EXPECT_EQ(at, top + 50);
    RepeaterGrid.shown = false;
}

TEST_F(MenusTest, RoutePointMenusOfTheFirstTheMiddleAndTheLastPoint)
{
    const Ids tail = {108, 106, 394, 107, 105};
    // 103 needs points before the clicked one and 104 needs points after it. Of the points at 200,
    // 300 and 400, the first therefore lacks 103, the last lacks 104 and the middle one has both.
    struct Case {
        int point;
        Ids body;  // after the title and its separator
    };
    const Case cases[] = {
        {200, {110, 102, -1, 104, 101}},
        {300, {110, 102, -1, 103, 104, 101}},
        {400, {110, 102, -1, 103, 101}},
    };
    for (const Case& c : cases) {
        Route({200, 300, 400});
        Ids expected = {0, -1};
        expected.insert(expected.end(), c.body.begin(), c.body.end());
        expected.insert(expected.end(), tail.begin(), tail.end());
        EXPECT_EQ(MenuAt(c.point, 300).Layout(), expected) << c.point;
    }
    Route({300});
    Ids one = {0, -1, 110, 102, 101};
    one.insert(one.end(), tail.begin(), tail.end());
    EXPECT_EQ(MenuAt(300, 300).Layout(), one) << "one point: no deletes before or after";

    // The first point of a route from the boat is not the route's to edit.
    Route({200, 300, 400});
    CurrentRoutingConfig.FromBoat = true;
    EXPECT_EQ(MenuAt(200, 300).items[0].text, LanguageTable.Wide(1000));
}

TEST_F(MenusTest, TheMenuOfEachCase)
{
    struct Case {
        const char* name;
        std::function<void()> setUp;
        int title;  // language line, 0: no title
        Ids items;
    };
    const Case cases[] = {
        {"routing point", [this] {
             RoutingPointHovered = true;
             Hooks.TrackPointCount = [] { return 3; };
         },
         0, {389}},
        {"route leg", [this] { Route({200, 600}); }, 993, {0, -1, 100, -1, 108, 106, 394, 107, 105}},
        {"measuring point", [] {
             TheMeasureLine.Points = {At(300, 300), At(400, 300), At(500, 300)};
             TheMeasureLine.ComputeLegs(CurrentRoutingConfig);
         },
         994, {0, -1, 117, -1, 118, 119, 116, 121, 122, 120}},
        {"measuring leg", [] {
             // The click falls halfway between the two points, so it can only pick the leg. The
             // redraw is there for the screen legs, as in Route.
             TheMeasureLine.Points = {At(200, 300), At(600, 300)};
             TheMeasureLine.ComputeLegs(CurrentRoutingConfig);
             RedrawMainWindow();
         },
         994, {0, -1, 115, -1, 121, 120}},
        {"barrier of one point", [] {
             // Barriers answer the right click only without the lock; the case under the lock
             // further down has the same geometry and gets the map menu.
             CurrentRoutingConfig.Lock = false;
             Barriers.Lines = {{At(400, 300)}};
             Barriers.LineNames = {L"Rock"};
             // No redraw follows, so the screen points are written by hand. They have to agree
             // with the positions in Lines, here (400, 300) for both.
             Barriers.ScreenLines = {{{400, 300}}};
         },
         995, {0, -1, 130, 132, 131, 135, 138, 139, -1, 140}},
        {"barrier, middle point", [] {
             // The clicked vertex has a neighbour on either side, which brings in 133 and 134
             // between separators; the barrier of one point has neither.
             CurrentRoutingConfig.Lock = false;
             Barriers.Lines = {{At(300, 300), At(400, 300), At(500, 300)}};
             Barriers.LineNames = {L"Reef"};
             Barriers.ScreenLines = {{{300, 300}, {400, 300}, {500, 300}}};
         },
         995, {0, -1, 130, 132, -1, 133, 134, -1, 131, 135, 138, 139, -1, 140}},
        {"barrier under the lock", [] {
             Barriers.Lines = {{At(400, 300)}};
             Barriers.ScreenLines = {{{400, 300}}};
         },
         1000, {}},
        {"mark", [] {
             MainViewport.Marks.Show = true;
             TheUserMarks.Add(At(400, 300).lon, At(400, 300).lat);
         },
         996, {0, -1, 149, 148, 146, 147}},
        {"figure vertex", [] {
             // The origin is kept away from the click at (300, 200), so the hit is on the appended
             // vertex and gives 66 to 68, not the 72 to 74 of an object's origin.
             auto f = std::make_unique<Figure>(At(300, 200));
             f->AppendPoint(At(400, 300));
             DrawingObjects->Add(std::move(f));
         },
         997, {0, -1, 66, 67, 68, -1, 75}},
        {"multi-range vertex", [] {
             auto m = std::make_unique<MultiRangeBearingLine>(At(300, 200));
             m->AppendPoint(At(400, 300));
             DrawingObjects->Add(std::move(m));
         },
         997, {0, -1, 69, 70, 71, -1, 75}},
        {"object origin", [] { DrawingObjects->Add(std::make_unique<Circle>(At(400, 300))); }, 997,
         {0, -1, 72, 73, 74, -1, 75}},
        {"laylines target", [] {
             LaylineTargetActive = true;
             LaylineTarget = At(400, 300);
         },
         998, {0, -1, 157, -1, 156}},
        {"request zone", [] { AreaBoxShown = true; }, 999, {0, -1, 415, 418, 419}},
        {"request zone with the tile dialog open", [] {
             // The open dialog takes 418 out of the zone's menu and leaves 415 and 419.
             AreaBoxShown = true;
             TileMapsOpen = true;
         },
         999, {0, -1, 415, 419}},
    };
    for (const Case& c : cases) {
        // Each row gets a fresh fixture by hand. The test framework also runs its own SetUp before
        // the loop and its own TearDown after it, so both must bear being called twice in a row.
        SetUp();
        c.setUp();
        const ui::MenuModel m = MenuAt(400, 300);
        ASSERT_FALSE(m.Empty()) << c.name;
        if (c.title)
            EXPECT_EQ(m.items[0].text, LanguageTable.Wide(c.title)) << c.name;
        else
            EXPECT_EQ(m.items[0].text, LanguageTable.Wide(852)) << c.name;
        if (!c.items.empty()) {
            EXPECT_EQ(m.Layout(), c.items) << c.name;
        }
        // This class's SetUp doesn't clear the flag, so it is put back here before the next row.
        TileMapsOpen = false;
        TearDown();
    }
}

TEST_F(MenusTest, LockAndLaylineItemsFollowTheirState)
{
    DrawingObjects->Add(std::make_unique<Circle>(At(400, 300)));
    ShapesLocked = true;
    const ui::MenuModel locked = MenuAt(400, 300);
    const ui::MenuEntry* lock = locked.Find(75);
    ASSERT_TRUE(lock);
    EXPECT_EQ(lock->picture, 961);
    EXPECT_EQ(lock->text, LanguageTable.Wide(992));
    ShapesLocked = false;
    const ui::MenuModel unlocked = MenuAt(400, 300);
    EXPECT_EQ(unlocked.Find(75)->picture, 955);
    EXPECT_EQ(unlocked.Find(75)->text, LanguageTable.Wide(991));

    // A new list drops the circle, which sits on the same point as the laylines target and would
    // compete with it for the click.
    DrawingObjects = std::make_unique<ShapeList>(data_ / "Config" / "Objects.xml");
    LaylineTargetActive = true;
    LaylineTarget = At(400, 300);
    for (bool upwind : {false, true}) {
        LaylineUpwind = upwind;
        EXPECT_EQ(MenuAt(400, 300).Find(157)->text, LanguageTable.Wide(upwind ? 845 : 844));
    }
}

TEST_F(MenusTest, TheMapMenuFollowsTheRouteTheMeasurementAndTheBarriers)
{
    // The head is compared as a prefix of the layout and the tail separately, so what stands
    // between them, such as the weather submenu, is left to the next test.
    struct Case {
        const char* name;
        std::function<void()> setUp;
        Ids head;  // up to the zone item
        std::map<int, int> texts;  // command, language line
    };
    const Case cases[] = {
        {"nothing yet", [] {}, {0, -1, 109, -1, -2, 145, 136, -1, 122, -1, 414}, {{109, 417}, {122, 710}}},
        {"a route and a measurement", [] {
             UserRoute.Append(At(100, 100));
             TheMeasureLine.Append(At(100, 500));
         },
         {0, -1, 101, 109, -1, -2, 145, 136, -1, 116, 122, 120, -1, 414}, {{109, 418}, {122, 711}}},
        {"barriers, locked", [] { Barriers.Lines = {{At(100, 100), At(120, 100)}}; },
         {0, -1, 109, -1, -2, 145, 136, 140, -1, 122, -1, 414}, {{140, 625}}},
        {"barriers, unlocked", [] {
             Barriers.Lines = {{At(100, 100), At(120, 100)}};
             Barriers.ScreenLines = {{{100, 100}, {120, 100}}};
             CurrentRoutingConfig.Lock = false;
         },
         {0, -1, 109, -1, -2, 145, 136, 140, -1, 122, -1, 414}, {{140, 624}}},
        {"the laylines item with the apparent wind", [] {
             // Item 155 is expected with a source marked as receiving and an apparent wind angle
             // marked as valid; the other rows set neither and don't list it.
             NmeaReceiving[1] = true;
             MainNmeaLive().ownBoat->AWA = {35.0, true};
         },
         {0, -1, 109, -1, -2, 155, 145, 136, -1, 122, -1, 414}, {}},
    };
    for (const Case& c : cases) {
        SetUp();
        c.setUp();
        const ui::MenuModel m = MenuAt(400, 300);
        Ids layout = m.Layout();
        // The smaller of the two sizes keeps the copy inside a menu that is too short, which then
        // fails the comparison.
        Ids head(layout.begin(), layout.begin() + std::min(layout.size(), c.head.size()));
        EXPECT_EQ(head, c.head) << c.name;
        for (auto [id, line] : c.texts)
            EXPECT_EQ(m.Find(id) ? m.Find(id)->text : L"", LanguageTable.Wide(line)) << c.name << " " << id;
        Ids tail(layout.end() - 3, layout.end());
        EXPECT_EQ(tail, kMapTail) << c.name;
        // The live data is global, so a wind left valid would put 155 into the menus of later rows
        // and tests.
        MainNmeaLive().ownBoat->AWA = {-1.0, false};
        NmeaReceiving[1] = false;
        TearDown();
    }
}

TEST_F(MenusTest, TheMapMenusSubmenusAndTheirLists)
{
    std::vector<std::wstring> models = {L"GFS", L"ARPEGE", L"ICON", L"ECMWF"};
    // The hook copies models at every call, so shrinking the vector further down changes the next
    // menu without installing a new hook.
    Hooks.ReadGribAccount = [&](std::vector<std::wstring>& out) {
        out = models;
        return 0;
    };
    Hooks.BulletinHeld = [] { return 2; };
    const ui::MenuModel m = MenuAt(400, 300);
    ASSERT_GE(m.items.size(), 12u);
    // Positions count the title and the separators. In the layout 0, -1, 109, -1, -2, 145, 136,
    // -1, 122, -1, 414 the first submenu is at 4, and the weather submenu follows 414 at 11.
    const std::size_t objects = 4, weather = 11;
    EXPECT_EQ(m.items[objects].text, LanguageTable.Wide(930));
    EXPECT_EQ(Submenu(m, objects), (Ids{60, 61, 62, 63, 64, 65}));
    EXPECT_EQ(m.items[weather].text, LanguageTable.Wide(776));
    // Of the four models the first has no item of its own, so 231, 232 and 233 stand for the
    // second to the fourth and 231 reads ARPEGE. With a single model the separator goes too.
    EXPECT_EQ(Submenu(m, weather), (Ids{416, 417, -1, 231, 232, 233})) << "the models from the second one";
    EXPECT_FALSE(m.Find(416)->checked);
    EXPECT_TRUE(m.Find(417)->checked) << "a forecast is held";
    EXPECT_EQ(m.Find(231)->text, L"ARPEGE");
    models.resize(1);
    EXPECT_EQ(Submenu(MenuAt(400, 300), weather), (Ids{416, 417})) << "one model: none listed";

    // Twelve charts chosen for the view: nine listed, BSB from 201, Plexa from 210.
    std::vector<RasterChartEntry> charts(12);
    for (std::size_t i = 0; i < charts.size(); ++i)
        charts[i].name = L"Chart " + std::to_wstring(i);
    Hooks.RasterChartSelection = [&](int) { return charts; };
    MainViewport.RasterActive = true;
    for (int kind : {0, 1}) {
        MainViewport.TypeRaster = kind;
        const ui::MenuModel withCharts = MenuAt(400, 300);
        ASSERT_EQ(withCharts.items.back().kind, ui::MenuEntry::Kind::Submenu);
        EXPECT_EQ(withCharts.items.back().text, LanguageTable.Wide(126));
        const Ids listed = Submenu(withCharts, withCharts.items.size() - 1);
        ASSERT_EQ(listed.size(), 9u) << kind;
        // Each kind has a block of nine ids, 201 to 209 and 210 to 218, so a tenth chart of kind 0
        // would run into the ids of kind 1. Names count from 0, which makes the ninth "Chart 8".
        EXPECT_EQ(listed.front(), kind == 0 ? 201 : 210);
        EXPECT_EQ(listed.back(), kind == 0 ? 209 : 218);
        EXPECT_EQ(withCharts.Find(listed.back())->text, L"Chart 8");
    }
    MainViewport.RasterActive = false;
    MainViewport.VectorActive = true;
    EXPECT_EQ(MenuAt(400, 300).Layout().back(), 224);

    // The meteogram item needs the wind file to hold the pointer.
    bool contains = false;
    Hooks.ActiveWindFileLoads = [] { return true; };
    Hooks.ActiveWindFileContains = [&](float, float) { return contains; };
    EXPECT_FALSE(MenuAt(400, 300).Find(420));
    contains = true;
    EXPECT_TRUE(MenuAt(400, 300).Find(420));
    CurrentRoutingConfig.UniqueWind = true;
    EXPECT_FALSE(MenuAt(400, 300).Find(420)) << "not with the manual wind";
}

TEST_F(MenusTest, TheStationItemTakesTheNearerListAndATieTheStreamStation)
{
    const LonLat p = At(400, 300);
    // Builds a table record at the given position, so a station's distance from the pointer is set
    // by its longitude alone.
    auto row = [](const char* name, float lon, float lat) {
        TideTableRecord r{};
        r.name = name;
        r.longitude = lon;
        r.latitude = lat;
        r.hasConstants = true;
        return r;
    };
    struct Case {
        float tideOffset, streamOffset;  // degrees east of the pointer, 0: no station
        int kind;
        const wchar_t* name;
    };
    const Case cases[] = {
        {0.2f, 0.5f, 1, L"TIDE"}, {0.5f, 0.2f, 2, L"STREAM"}, {0.3f, 0.3f, 2, L"STREAM"},  // a tie: the stream
        {0.3f, 0, 1, L"TIDE"},    {0, 0.3f, 2, L"STREAM"},
    };
    for (const Case& c : cases) {
        // Both lists start empty because some rows load only one of them; a station left from the
        // row before would enter the comparison.
        TideStations = TideStationList();
        ReferencePorts = TideStationList();
        TideTableRecord tide = row("TIDE", p.lon + c.tideOffset, p.lat);
        TideTableRecord stream = row("STREAM", p.lon + c.streamOffset, p.lat);
        if (c.tideOffset)
            TideStations.LoadTable(&tide, 1);
        if (c.streamOffset)
            ReferencePorts.LoadTable(&stream, 1);
        const ui::MenuModel m = MenuAt(400, 300);
        const ui::MenuEntry* item = m.Find(220);
        ASSERT_TRUE(item) << c.tideOffset << " " << c.streamOffset;
        EXPECT_EQ(item->text, LanguageTable.Wide(738) + c.name);
        // Opening the menu also stores the chosen station in globals: kind 1 for one from
        // TideStations, 2 for one from ReferencePorts. In the tie both lie 0.3 degrees east, and
        // kind 2 wins.
        EXPECT_EQ(SelectedStationKind, c.kind);
        EXPECT_EQ(SelectedStationName, c.name);
    }
    TideStations = TideStationList();
    ReferencePorts = TideStationList();
    EXPECT_FALSE(MenuAt(400, 300).Find(220)) << "no station: no item";
}

TEST_F(MenusTest, EveryPictureIsLoadedAndStretchedByTheDpiFactor)
{
    struct Case {
        // The side is 13 times the factor with the fraction dropped: 1.5 gives 19.5 and so 19,
        // while 2.0 gives 26.
        float dpi;
        int side;
    };
    for (const Case& c : {Case{1.0f, 13}, Case{1.5f, 19}, Case{2.0f, 26}}) {
        DpiScale = {c.dpi, c.dpi};
        const ui::MenuModel m = MenuAt(400, 300);
        ASSERT_FALSE(m.Empty());
        EXPECT_EQ(m.items[0].image.PixelSize(), (gfx::SizeU{13, 13})) << "the title's picture is not stretched";
        int pictures = 0;
        // A std::function, because the lambda has to call itself to go down into the submenus.
        std::function<void(const std::vector<ui::MenuEntry>&)> walk = [&](const std::vector<ui::MenuEntry>& items) {
            for (const ui::MenuEntry& e : items) {
                walk(e.items);
                // The title has id 0 and keeps its 13 pixels, so it is left out here. The walk
                // into the children comes before this skip, so pictures inside a skipped entry
                // still count.
                if (e.picture == 0 || e.id == 0)
                    continue;
                ++pictures;
                // A failed ASSERT leaves only the current call of the lambda, and the walk goes on
                // in the levels above.
                ASSERT_TRUE(e.image) << e.picture;
                EXPECT_EQ(e.image.PixelSize(), (gfx::SizeU{uint32_t(c.side), uint32_t(c.side)})) << e.picture;
            }
        };
        walk(m.items);
        // The count catches a picture that is no longer assigned, which the skip above would pass
        // over in silence.
        EXPECT_EQ(pictures, 15) << c.dpi;
    }
    DpiScale = {1.0f, 1.0f};
    // Every picture the menus use is shipped.
    for (int id : {800, 801, 802, 803, 804, 805, 806, 807, 808, 809, 810, 811, 853, 854, 855, 856, 857, 858, 859,
                   860, 863, 864, 865, 884, 885, 889, 890, 891, 892, 893, 894, 899, 909, 910, 911, 912, 913, 914,
                   915, 916, 917, 918, 919, 929, 930, 949, 950, 951, 952, 953, 954, 955, 956, 957, 958, 959, 960,
                   961, 962, 963})
        EXPECT_TRUE(MenuPicture(id, 13, 13)) << id;
    // An id without a picture gives an empty image, which shows that the loop above is able to
    // fail.
    EXPECT_FALSE(MenuPicture(4242, 13, 13));
}

TEST_F(MenusTest, TheChoiceComesBackAsACommand)
{
    // The test window answers a shown menu with this id, as if the user had picked the item.
    window_.menuChoice = 109;
    RightClick(400, 300);
    EXPECT_TRUE(RouteDrawMode) << "New route";
    // The meteogram's wind-curve menu, the current curve checked.
    MeteogramMode = true;
    MainViewport.Meteogram.Wind = true;
    MeteogramCursorActive = false;
    EXPECT_TRUE(MenuAt(400, 300).Empty()) << "no cursor on the meteogram";
    MeteogramCursorActive = true;
    MainViewport.Meteogram.WindCurveType = 1;
    window_.menuChoice = 167;
    const ui::MenuModel m = MenuAt(400, 300);
    // The ids follow the curve type as 165 plus the type: type 1 checks 166, and the choice of 167
    // stores type 2. The model still has 166 checked because it was built before the command ran.
    EXPECT_EQ(m.Layout(), (Ids{165, 166, 167}));
    EXPECT_TRUE(m.Find(166)->checked);
    EXPECT_FALSE(m.Find(165)->checked);
    EXPECT_EQ(MainViewport.Meteogram.WindCurveType, 2);
    MeteogramMode = false;
}

} // namespace
