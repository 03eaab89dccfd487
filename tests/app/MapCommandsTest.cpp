// The map's commands as injected command records, a table per group of the
// menus: each command's effect, what it needs (a point, a selection, no
// second window) and how it ends.
#include "MapCommandsFixture.h"

#include "app/AppShutdown.h"
#include "app/PositionReports.h"
#include "core/Configuration.h"
#include "core/ProgramLog.h"
#include "core/TextConversions.h"
#include "navobjects/BarrierSet.h"
#include "navobjects/GpxFileSets.h"
#include "navobjects/Shape.h"
#include "support/TempFolder.h"

#include <fstream>
#include <sstream>

namespace {

// Reads in binary mode, so the bytes come back as they were written. A file that cannot be opened
// gives an empty string, which is why some tests check separately that a file exists.
std::string ReadText(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Moves on by one character after each hit, so overlapping hits count too: "aa" occurs twice in
// "aaa". Counting "<rtept" finds opening tags only, because a closing tag has a slash after the
// bracket.
int Count(const std::string& text, const std::string& what)
{
    int n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

// The marks, barriers and panels are globals that outlive a test, so each test starts by emptying
// them. The helpers place the cursor and the route by window pixels, and the commands then find
// their point in the shared state, as a command record carries no coordinates.
class CommandsTest : public MapCommandsTest {
protected:
    void SetUp() override
    {
        MapCommandsTest::SetUp();
        TheUserMarks = UserMarks();
        // The path has to be set after the assignment above, which replaces the whole object
        // together with its path.
        TheUserMarks.FilePath = data_ / "Config" / "Marks.gpx";
        // The marks start hidden so that a test can see a command switch them on.
        MainViewport.Marks.Show = false;
        Barriers.FileNames.clear();
        Barriers.Enabled.clear();
        Barriers.Folder = BarriersFolder;
        std::filesystem::create_directories(BarriersFolder);
        PanelList.Clear();
        PanelList.selected = -1;
    }
    // The cursor of the command as a right click leaves it.
    void CursorAt(int x, int y)
    {
        // The pixel and its geographic position are stored together and have to agree: some
        // commands take the position, others look up a chart by the pixel.
        const LonLat p = At(float(x), float(y));
        MouseGeoPosition = {x, y, p.lon, p.lat};
    }
    // Puts the points on one pixel row, so that each has its own longitude. The legs are computed
    // once, after the last point is in.
    void RouteOf(std::initializer_list<int> xs, int y = 300)
    {
        UserRoute.Clear();
        for (int x : xs)
            UserRoute.Append(At(float(x), float(y)));
        UserRoute.ComputeLegs(CurrentRoutingConfig, LandTest());
    }
    // The longitudes are enough to tell which points are left and in what order, since RouteOf
    // gives the points one common row.
    std::vector<float> RouteLongitudes() const
    {
        std::vector<float> out;
        for (const LonLat& p : UserRoute.Points)
            out.push_back(p.lon);
        return out;
    }
    std::string LogText() const { return ReadText(ProgramLog::Path()); }
};

TEST_F(CommandsTest, NewDrawingObjectsStartAtTheCursorWithTheirModes)
{
    struct Case {
        int command;
        int type;
        bool* mode;
        bool dialog;  // the Shape dialog opens at once
        bool nmea;
    };
    // 60 and 61 open the dialog at once. 62 to 64 raise a flag under which the drawing goes on. 65
    // does neither, but is run with the NMEA input receiving.
    const Case cases[] = {
        {60, ShapeText, nullptr, true, false},          {61, ShapeCircle, nullptr, true, false},
        {62, ShapeFigure, &FigureAddMode, false, false}, {63, ShapeRbl, &RblEndPending, false, false},
        {64, ShapeMultiRbl, &MultiRblAddMode, false, false}, {65, ShapeErbl, nullptr, false, true},
    };
    RecordDialog(626);
    for (const Case& c : cases) {
        // Old shapes and the old file go before each case, so that the count of one and the saved
        // file can only come from this command.
        std::filesystem::remove(ObjectsFile);
        DrawingObjects = std::make_unique<ShapeList>(ObjectsFile);
        dialogs_.clear();
        MainViewport.Marks.Show = false;
        // The flags are cleared in each round, so a flag left by the previous case cannot pass for
        // this one.
        FigureAddMode = RblEndPending = MultiRblAddMode = false;
        NmeaReceiving[0] = c.nmea;
        // The boat is given a position of its own, so that the second end of the line can be told
        // from the first, which lies at the cursor.
        Settings.BoatData.Lon = 1.5f;
        Settings.BoatData.Lat = 2.5f;
        CursorAt(250, 350);
        Command(c.command);
        ASSERT_EQ(DrawingObjects->Shapes.size(), 1u) << c.command;
        const Shape& s = *DrawingObjects->Shapes[0];
        // The type is asked of the selection and not of the shape, which also proves that the new
        // object is left selected.
        EXPECT_EQ(DrawingObjects->GetSelectedType(), c.type) << c.command;
        EXPECT_FLOAT_EQ(s.Points[0].lon, MouseGeoPosition.lon) << c.command;
        EXPECT_FLOAT_EQ(s.Points[0].lat, MouseGeoPosition.lat) << c.command;
        EXPECT_TRUE(MainViewport.Marks.Show) << c.command;
        EXPECT_TRUE(std::filesystem::exists(ObjectsFile)) << c.command << " saved";
        EXPECT_EQ(dialogs_.size(), c.dialog ? 1u : 0u) << c.command;
        if (c.mode) {
            EXPECT_TRUE(*c.mode) << c.command;
        }
        if (c.type == ShapeErbl) {
            EXPECT_FLOAT_EQ(s.Points[1].lon, 1.5f) << "the other end on the boat";
        }
    }
    // The electronic bearing line needs the NMEA input.
    std::filesystem::remove(ObjectsFile);
    DrawingObjects = std::make_unique<ShapeList>(ObjectsFile);
    // Both input flags are down now, and the command has to leave the list empty instead of adding
    // a line without a boat position.
    NmeaReceiving[0] = NmeaReceiving[1] = false;
    Command(65);
    EXPECT_TRUE(DrawingObjects->Shapes.empty());
}

TEST_F(CommandsTest, ShapeEditsWorkOnTheSelectedObject)
{
    RecordDialog(626);
    CursorAt(200, 200);
    auto figure = std::make_unique<Figure>(At(200, 200));
    figure->AppendPoint(At(300, 200));
    figure->AppendPoint(At(300, 300));
    DrawingObjects->Add(std::move(figure));
    // The list owns the figure after the move above. This plain pointer stays good until command
    // 74 deletes the object, so it is not used after that.
    Figure* f = static_cast<Figure*>(DrawingObjects->Shapes[0].get());
    f->SelectedVertex = 2;

    Command(66);  // the midpoint of vertices 1 and 2 before vertex 2
    ASSERT_EQ(f->Points.size(), 4u);
    // Vertices 1 and 2 share the same x, so only the latitude can show that the new point lies
    // halfway between them. The tolerance covers float rounding.
    EXPECT_NEAR(f->Points[2].lat, (At(300, 200).lat + At(300, 300).lat) / 2, 1e-5);
    EXPECT_TRUE(FigureVertexDrag);
    f->SelectedVertex = 0;
    // Takes out the selected vertex 0, which brings the four points back to three.
    Command(67);
    EXPECT_EQ(f->Points.size(), 3u);
    Command(72);
    EXPECT_TRUE(ShapeMoveDrag);
    // A toggle: the first call locks and the second unlocks, and the global flag and the object's
    // own flag have to change together.
    Command(75);
    EXPECT_TRUE(ShapesLocked);
    EXPECT_TRUE(f->bLocked);
    Command(75);
    EXPECT_FALSE(ShapesLocked);
    EXPECT_FALSE(f->bLocked);
    Command(73);
    EXPECT_EQ(dialogs_, std::vector<int>{626});
    Command(74);
    EXPECT_TRUE(DrawingObjects->Shapes.empty());
    Command(73);  // nothing selected any more
    EXPECT_EQ(dialogs_, std::vector<int>{626});
}

TEST_F(CommandsTest, RouteCommandsEditAndSaveTheRoute)
{
    // Taken at row 0 while the route lies at row 300. The exact comparison below works because the
    // longitude depends on x alone.
    const float lon[] = {At(200, 0).lon, At(300, 0).lon, At(400, 0).lon, At(500, 0).lon};
    struct Case {
        int command;
        int selected;
        std::vector<int> kept;  // points left, by their first index
        int selectedAfter;      // -2: not checked
        bool drawMode;
    };
    // 102 removes the picked point, 103 those before it and 104 those after it. With point 2
    // picked, 103 keeps points 2 and 3, and the selection moves to 0 because the picked point is
    // now the first. 108 reverses the order. 107 and 109 both empty the route, but 107 ends the
    // drawing and 109 starts it. 101 goes on drawing with the points kept.
    const Case cases[] = {
        {102, 1, {0, 2, 3}, -2, false}, {103, 2, {2, 3}, 0, false},      {104, 1, {0, 1}, -2, false},
        {107, 1, {}, -2, false},        {108, 0, {3, 2, 1, 0}, -2, false}, {109, 1, {}, -2, true},
        {101, 1, {0, 1, 2, 3}, -2, true},
    };
    for (const Case& c : cases) {
        RouteOf({200, 300, 400, 500});
        UserRoute.Selected = c.selected;
        RouteDrawMode = c.command == 107;  // 107 ends the drawing
        // The file is removed first, so that the points counted in it below were written by this
        // command.
        std::filesystem::remove(RouteFile);
        Command(c.command);
        std::vector<float> expected;
        for (int i : c.kept)
            expected.push_back(lon[i]);
        EXPECT_EQ(RouteLongitudes(), expected) << c.command;
        if (c.selectedAfter != -2) {
            EXPECT_EQ(UserRoute.Selected, c.selectedAfter) << c.command;
        }
        EXPECT_EQ(RouteDrawMode, c.drawMode) << c.command;
        // 101 only enters the drawing mode and leaves the points alone, so no saved file is asked
        // of it.
        if (c.command != 101) {
            EXPECT_EQ(Count(ReadText(RouteFile), "<rtept"), int(c.kept.size())) << c.command << " saved";
        }
    }
    // 102-104 need a point: an empty route is not written.
    UserRoute.Clear();
    std::filesystem::remove(RouteFile);
    for (int command : {102, 103, 104})
        Command(command);
    EXPECT_FALSE(std::filesystem::exists(RouteFile));
    // 100: the insertion before the picked leg's end.
    RouteOf({200, 300, 400});
    // An insertion index of 2 means the new point goes between points 1 and 2. The selection moves
    // to that index while the insertion is pending.
    UserRoute.InsertIndex = 2;
    Command(100);
    EXPECT_TRUE(RouteInsertPending);
    EXPECT_EQ(UserRoute.Selected, 2);
}

TEST_F(CommandsTest, RouteCommandsReachTheRoutingAndTheWaypointDialog)
{
    // The hooks write into one list, so the order of the calls is checked as well as the calls
    // themselves.
    std::vector<std::string> calls;
    Hooks.ClearRoutingResults = [&] { calls.push_back("clear"); };
    Hooks.AvoidLandOnRoute = [&] { calls.push_back("avoid land"); };
    Hooks.ExportRouteDialog = [&] { calls.push_back("export"); };
    Hooks.UpdateTimeBarRange = [&] { calls.push_back("time bar"); };
    RecordDialog(635);
    RouteOf({200, 300});
    RoutingRunValid = false;
    Command(106);
    // The old results are cleared and the time bar is brought up to date before the route is led
    // around the land.
    EXPECT_EQ(calls, (std::vector<std::string>{"clear", "time bar", "avoid land"}));
    EXPECT_TRUE(RoutingRunValid);
    EXPECT_EQ(Count(ReadText(RouteFile), "<rtept"), 2);
    calls.clear();
    Command(105);
    EXPECT_EQ(calls, std::vector<std::string>{"export"});
    // Command 110 serves route waypoints, so a selected barrier has to keep the dialog shut even
    // though a route exists.
    Barriers.SelectedLine = 0;
    Command(110);  // a barrier is selected: not the route's waypoint
    EXPECT_TRUE(dialogs_.empty());
    Barriers.SelectedLine = -1;
    Command(110);
    EXPECT_EQ(dialogs_, std::vector<int>{635});
}

TEST_F(CommandsTest, MeasuringCommandsEditTheLine)
{
    struct Case {
        int command;
        int selected;
        int left;
        bool mode;
    };
    // The line has three points. 117 removes the picked one and leaves 2. 118 with the last one
    // picked removes the two before it, and 119 with the first one picked removes the two after
    // it. 120 and 122 both empty the line, but only 122 goes on measuring. 116 resumes with the
    // points kept, and 121 reverses them.
    const Case cases[] = {{117, 1, 2, false}, {118, 2, 1, false}, {119, 0, 1, false}, {120, 0, 0, false},
                          {122, 0, 0, true},  {116, 0, 3, true},  {121, 0, 3, false}};
    for (const Case& c : cases) {
        TheMeasureLine.Clear();
        for (int x : {200, 300, 400})
            TheMeasureLine.Append(At(float(x), 300));
        TheMeasureLine.ComputeLegs(CurrentRoutingConfig);
        TheMeasureLine.Selected = c.selected;
        MeasureMode = false;
        // Copied before the command runs, because reversing the line moves this point to the end.
        const LonLat first = TheMeasureLine.Points.front();
        Command(c.command);
        EXPECT_EQ(int(TheMeasureLine.Points.size()), c.left) << c.command;
        EXPECT_EQ(MeasureMode, c.mode) << c.command;
        if (c.command == 121) {
            EXPECT_EQ(TheMeasureLine.Points.back().lon, first.lon) << "reversed";
        }
        if (c.command == 118) {
            // The picked point was number 2. With the two before it gone it is the first, so the
            // selection has to become 0.
            EXPECT_EQ(TheMeasureLine.Selected, 0);
        }
    }
    TheMeasureLine.Clear();
    for (int command : {117, 118, 119})
        Command(command);  // need a point: nothing happens
    EXPECT_TRUE(TheMeasureLine.Points.empty());
    // Works as the route's insertion does: the index picked becomes the selection while the new
    // point is pending.
    TheMeasureLine.InsertIndex = 1;
    Command(115);
    EXPECT_TRUE(MeasureInsertPending);
    EXPECT_EQ(TheMeasureLine.Selected, 1);
}

TEST_F(CommandsTest, BarrierCommandsOnTheSelectedBarrier)
{
    const LonLat a = At(200, 200), b = At(300, 200), c = At(400, 200), d = At(500, 250);
    struct Case {
        int command;
        int line, vertex;
        std::vector<std::size_t> sizes;  // points of each barrier left
        std::vector<std::wstring> names;
    };
    // Barrier 0 has one point and barrier 1 has three. 132 removes a vertex, and with the last
    // vertex the whole barrier goes. 133 from vertex 2 drops the two before it, 134 from vertex 0
    // the two after it, and 135 removes the barrier. Lines and LineNames are matched by index, so
    // the names have to shrink along with the lines.
    const Case cases[] = {
        {132, 0, 0, {3}, {L"Long"}},          // a one-point barrier goes with its name
        {132, 1, 1, {1, 2}, {L"One", L"Long"}},
        {133, 1, 2, {1, 1}, {L"One", L"Long"}},
        {134, 1, 0, {1, 1}, {L"One", L"Long"}},
        {135, 1, 0, {1}, {L"One"}},
        {132, -1, -1, {1, 3}, {L"One", L"Long"}},  // nothing selected: nothing deleted
    };
    for (const Case& k : cases) {
        Barriers.Lines = {{d}, {a, b, c}};
        Barriers.LineNames = {L"One", L"Long"};
        // Both indexes are set in each round, and -1 in both stands for no selection.
        Barriers.SelectedLine = k.line;
        Barriers.SelectedVertex = k.vertex;
        Command(k.command);
        std::vector<std::size_t> sizes;
        for (const auto& line : Barriers.Lines)
            sizes.push_back(line.size());
        EXPECT_EQ(sizes, k.sizes) << k.command << " on " << k.line;
        EXPECT_EQ(Barriers.LineNames, k.names) << k.command << " on " << k.line;
    }
    Barriers.SelectedLine = 1;
    // The lock is set first so that its release can be seen: starting to draw unlocks the barriers
    // and drops the selection.
    CurrentRoutingConfig.Lock = true;
    Command(136);
    EXPECT_FALSE(CurrentRoutingConfig.Lock);
    EXPECT_TRUE(BarrierDrawMode);
    EXPECT_EQ(Barriers.SelectedLine, -1);
    Command(140);
    EXPECT_TRUE(CurrentRoutingConfig.Lock);
    Command(130);
    EXPECT_TRUE(BarrierInsertPending);
    // Cleared by hand, since 136 has already raised it, so that 131 has to raise it again.
    BarrierDrawMode = false;
    Command(131);
    EXPECT_TRUE(BarrierDrawMode);
}

TEST_F(CommandsTest, DeletingEveryBarrierClearsTheFileList)
{
    std::ofstream(BarriersFolder / "Shoal.gpx")
        << "<?xml version=\"1.0\"?><gpx version=\"1.1\"><rte><name>Shoal</name>"
           "<rtept lat=\"47\" lon=\"-3\"/><rtept lat=\"47.1\" lon=\"-3\"/></rte></gpx>";
    // The list names the file without its extension, while the file in the folder is Shoal.gpx.
    // The load has to bring the two together before there is anything to delete.
    std::ofstream(BarriersFile) << "<files><file name=\"Shoal\" /></files>";
    Barriers.Load(BarriersFolder, BarriersFile);
    ASSERT_EQ(Barriers.Lines.size(), 1u);
    Command(137);
    EXPECT_TRUE(Barriers.Lines.empty());
    // Deleting empties the lines in memory and the list of files. Without the second step the
    // barrier would be loaded again from the list.
    EXPECT_EQ(ReadText(BarriersFile).find("Shoal"), std::string::npos) << ReadText(BarriersFile);
    EXPECT_TRUE(std::filesystem::exists(BarriersFolder / "Shoal.gpx")) << "the file itself stays";
}

TEST_F(CommandsTest, BarrierFilesAreWrittenUnderTheChosenNameWhole)
{
    // The save dialog's name in UTF-8, never narrowed to one byte per character.
    const std::filesystem::path one = BarriersFolder / u8"Île d'Ouessant Ø.gpx";
    const std::filesystem::path all = BarriersFolder / u8"Barrières été.gpx";
    // The answers are used up from the front, one for each call. The empty path at the end stands
    // for a cancelled dialog.
    std::vector<std::filesystem::path> answers = {one, all, {}};
    std::vector<std::wstring> titles;
    Hooks.ChooseBarrierFile = [&](const std::wstring& title, const std::filesystem::path& folder) {
        titles.push_back(title);
        EXPECT_EQ(folder, BarriersFolder);
        // A copy and not a reference, because the next line erases the element.
        const std::filesystem::path answer = answers.front();
        answers.erase(answers.begin());
        return answer;
    };
    // One barrier of two points and one of a single point: the selected one alone gives two route
    // points in its file, and both together give two routes.
    Barriers.Lines = {{At(200, 200), At(300, 250)}, {At(400, 400)}};
    Barriers.LineNames = {L"A", L"B"};
    Barriers.SelectedLine = 0;
    Command(138);
    Command(139);
    Command(138);  // cancelled
    // The hook is asked three times with the same title, so the cancelled call did reach the
    // dialog and simply wrote nothing.
    EXPECT_EQ(titles, (std::vector<std::wstring>(3, LanguageTable.Wide(243))));
    EXPECT_EQ(Count(ReadText(one), "<rtept"), 2);
    EXPECT_EQ(Count(ReadText(all), "<rte>"), 2);
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(BarriersFolder))
        files += entry.path().extension() == ".gpx";
    EXPECT_EQ(files, 2) << "no file under a narrowed name";
}

TEST_F(CommandsTest, MarkCommandsOnTheSelectedMark)
{
    RecordDialog(616);
    CursorAt(300, 300);
    // One command adds a mark at the cursor, selects it, shows the marks, saves the file and opens
    // the dialog.
    Command(145);
    ASSERT_EQ(TheUserMarks.Count(), 1);
    EXPECT_EQ(TheUserMarks.Selected, 0);
    EXPECT_TRUE(MainViewport.Marks.Show);
    EXPECT_EQ(dialogs_, std::vector<int>{616});
    EXPECT_TRUE(std::filesystem::exists(TheUserMarks.FilePath));

    TheMeasureLine.Clear();
    // This older point has to be gone after the command: the new measurement starts with the mark
    // as its only point.
    TheMeasureLine.Append(At(100, 100));
    Command(149);  // a new measurement from the mark
    ASSERT_EQ(TheMeasureLine.Points.size(), 1u);
    EXPECT_FLOAT_EQ(TheMeasureLine.Points[0].lon, MouseGeoPosition.lon);
    EXPECT_TRUE(MeasureMode);
    Command(148);
    EXPECT_TRUE(MarkMoveMode);
    // The origin holds the position from which the move starts. The mark was made at the cursor,
    // so the two agree.
    EXPECT_FLOAT_EQ(MarkMoveOrigin.lat, MouseGeoPosition.lat);
    Command(146);
    EXPECT_EQ(dialogs_, (std::vector<int>{616, 616}));
    Command(147);
    EXPECT_EQ(TheUserMarks.Count(), 0);
    // Cleared by hand, so that command 148 without a selection can be seen not to raise it.
    MarkMoveMode = false;
    Command(146);  // no selection
    Command(148);
    EXPECT_EQ(dialogs_.size(), 2u);
    EXPECT_FALSE(MarkMoveMode);
}

TEST_F(CommandsTest, LaylinesWaypointMeteogramAndWindCurve)
{
    CursorAt(350, 250);
    Command(155);
    EXPECT_TRUE(LaylineTargetPending);
    LaylineTargetActive = true;
    Command(156);
    EXPECT_FALSE(LaylineTargetActive);
    LaylineUpwind = false;
    Command(157);
    EXPECT_TRUE(LaylineUpwind);
    // The type is the id less 165, so this order gives 2, 0 and 1. Each command changes the value
    // left by the one before, and none can pass on a leftover.
    for (int command : {167, 165, 166}) {
        Command(command);
        EXPECT_EQ(MainViewport.Meteogram.WindCurveType, command - 165);
        EXPECT_EQ(ConfigInt(L"Meteogram", L"WindCurveType"), command - 165) << "written at once";
    }
    // The first call takes the cursor as the waypoint, and the second switches it off again.
    Command(251);
    EXPECT_TRUE(GotoWaypointActive);
    EXPECT_FLOAT_EQ(GotoWaypoint.lon, MouseGeoPosition.lon);
    Command(251);
    EXPECT_FALSE(GotoWaypointActive);

    int meteograms = 0;
    Hooks.ComputeMeteogram = [&] { ++meteograms; };
    // Live mode is on beforehand, so that the command can be seen to switch it off and to keep the
    // old state in SavedLiveMode.
    LiveMode = true;
    Command(420);
    EXPECT_TRUE(MeteogramMode);
    EXPECT_FALSE(LiveMode);
    EXPECT_TRUE(SavedLiveMode);
    EXPECT_EQ(meteograms, 1);
}

TEST_F(CommandsTest, TheSailOfABoxIsRemovedOnlyWhenTheSetHasIt)
{
    std::vector<std::wstring> removed;
    Hooks.SailNames = [] { return std::vector<std::wstring>{L"M0J2", L"M1S4"}; };
    Hooks.RemoveSail = [&](const std::wstring& name) { removed.push_back(name); };
    PolarViewMode = true;
    // Three boxes face two sail names. A box belongs to the name with the same index, so the third
    // box has none.
    PolarViewButtons.sails = {RectF4{100, 100, 150, 120}, RectF4{100, 130, 150, 150}, RectF4{100, 160, 150, 180}};
    // The window of the fixture answers the menu with this id, so the right click below also runs
    // the command.
    window_.menuChoice = 170;
    // y 140 lies in the second box, from 130 to 150, so index 1 picks M1S4.
    RightClick(120, 140);
    ASSERT_EQ(window_.menus.size(), 1u);
    EXPECT_EQ(LastMenu().Layout(), std::vector<int>{170});
    EXPECT_EQ(LastMenu().items[0].text, LanguageTable.Wide(986));
    EXPECT_EQ(removed, std::vector<std::wstring>{L"M1S4"});
    // The captured name is used once and then cleared, so that a later 170 without a menu removes
    // nothing.
    EXPECT_TRUE(SailToRemove.empty());
    // The third box has no configuration in the set: no menu, nothing captured.
    RightClick(120, 170);
    EXPECT_EQ(window_.menus.size(), 1u);
    Command(170);
    EXPECT_EQ(removed.size(), 1u);
}

TEST_F(CommandsTest, ChartInformationIsShownWhileTheChartIsHighlighted)
{
    std::vector<std::string> events;
    // The two entries differ on purpose: one has an edition date and no caption of its own, the
    // other an edition text, a description and a caption. Each way of building the box is thus
    // seen once.
    RasterChartEntry bsb;
    bsb.name = L"Approches de Brest";
    bsb.path = "/charts/bsb/7401.KAP";
    bsb.edition.Set(5, 3, 2024, 0, 0, 0, 0);
    RasterChartEntry plexa;
    plexa.name = L"Rade de Brest";
    plexa.path = "/charts/plexa/brest.plx";
    plexa.editionText = L"2023-2";
    plexa.description = L"Scale 1:20000";
    plexa.infoCaption = L"FR-Brest";
    Hooks.RasterChartSelection = [&](int kind) {
        // The selection depends on the kind, with two charts of kind 0 and one of kind 1. This
        // sets which of the ids below are in range.
        return kind == 0 ? std::vector<RasterChartEntry>{bsb, bsb} : std::vector<RasterChartEntry>{plexa};
    };
    Hooks.HighlightRasterChart = [&](int kind, int index, bool on) {
        events.push_back((on ? "on " : "off ") + std::to_string(kind) + "/" + std::to_string(index));
    };
    // Replaces the fixture's handler so that the box lands in the same list as the highlights. It
    // still has to fill boxes_, which the text checks read.
    ui::SetMessageBoxHandler([&](const std::wstring& caption, const std::wstring& text, ui::BoxKind kind) {
        events.push_back("box");
        boxes_.push_back({caption, text});
        EXPECT_EQ(kind, ui::BoxKind::Information);
        return int(ui::BoxOk);
    });
    Command(202);
    Command(210);
    // 202 is index 1 of kind 0, and 210 is index 0 of kind 1. The highlight goes on before the box
    // opens and off after it closes, so the user sees which chart the text is about.
    EXPECT_EQ(events, (std::vector<std::string>{"on 0/1", "box", "off 0/1", "on 1/0", "box", "off 1/0"}));
    ASSERT_EQ(boxes_.size(), 2u);
    // Without a caption of its own the chart takes its file name, less the folder and the
    // extension.
    EXPECT_EQ(boxes_[0].caption, L"7401");
    EXPECT_EQ(boxes_[0].text, L"Approches de Brest\n/charts/bsb/7401.KAP\nEdition: 05/03/2024");
    EXPECT_EQ(boxes_[1].caption, L"FR-Brest");
    EXPECT_EQ(boxes_[1].text, L"Rade de Brest\n/charts/plexa/brest.plx\nEdition: 2023-2\nScale 1:20000");
    // Ids past the selection as it is now are refused, not read past its end.
    events.clear();
    // 203 would be index 2 of two charts, and 211 index 1 of one.
    for (int command : {203, 209, 211, 218})
        Command(command);
    EXPECT_TRUE(events.empty());
}

TEST_F(CommandsTest, MapToolsReportAndQuery)
{
    CursorAt(400, 300);
    CurrentTime.Set(1, 6, 2026, 12, 0, 0, 0);
    Command(222);
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].caption, LanguageTable.Wide(433));
    // A search from the end limited to position 0 tests whether the text starts with the tab.
    EXPECT_EQ(boxes_[0].text.rfind(L"\t", 0), 0u) << WideToUtf8(boxes_[0].text);
    EXPECT_NE(boxes_[0].text.find(LanguageTable.Wide(859)), std::wstring::npos) << WideToUtf8(boxes_[0].text);
    CurrentTime.Set(1, 6, 2031, 12, 0, 0, 0);  // past the model's five years
    // Outside the model's years a warning replaces the report, and it comes with a different
    // caption.
    Command(222);
    ASSERT_EQ(boxes_.size(), 2u);
    EXPECT_EQ(boxes_[1].caption, L"Corvane");
    EXPECT_EQ(boxes_[1].text.rfind(L"WARNING", 0), 0u);

    Command(221);
    ASSERT_EQ(boxes_.size(), 3u);
    EXPECT_EQ(boxes_[2].caption, LanguageTable.Wide(784));
    EXPECT_NE(boxes_[2].text.find(L"Sun\trise "), std::wstring::npos) << WideToUtf8(boxes_[2].text);
    EXPECT_NE(boxes_[2].text.find(L"Moon phase: "), std::wstring::npos);

    PointerTrajectoryShown = false;
    Command(223);
    EXPECT_TRUE(PointerTrajectoryShown);

    RecordDialog(624);
    RecordDialog(631);
    bool s57 = true;
    int chartAt = -1;
    Hooks.ChartFamilyPresent = [&](int family) { return family == 0 ? s57 : true; };
    // The hook checks the pixel as well, since the command has to ask for the chart at the cursor.
    Hooks.S57ChartAt = [&](int x, int y) {
        EXPECT_EQ(x, 400);
        EXPECT_EQ(y, 300);
        return chartAt;
    };
    MainViewport.TypeVector = 0;
    Command(224);  // no S-57 chart at the cursor
    chartAt = 3;
    // The same command as before, but now a chart is found. The first call adds nothing to the
    // list, which leaves two openings of 624 and one of 631.
    Command(224);
    MainViewport.TypeVector = 1;
    Command(224);  // the CM93 composite chart
    Command(220);
    EXPECT_EQ(dialogs_, (std::vector<int>{624, 624, 631}));
}

TEST(SunMoonReport, ABodyThatNeitherRisesNorSetsShowsNoTimes)
{
    SunMoonTimes t, before;
    ComputeSunMoonTimes(t, 1750000000, 15.0, 78.0);  // Svalbard in June: the sun stays up
    // The report also needs the times of the day before, 86400 seconds earlier.
    ComputeSunMoonTimes(before, 1750000000 - 86400, 15.0, 78.0);
    const std::wstring text = SunMoonReportText(15.0f, 78.0f, 12000.0, t, before, 0.0);
    // The row stays in place with dashes in each column, the transit included.
    EXPECT_NE(text.find(L"Sun\trise --:--\ttransit --:--\tset --:--"), std::wstring::npos) << WideToUtf8(text);
}

TEST_F(CommandsTest, GribServiceModelsFromTheSecondOne)
{
    std::vector<std::string> calls;
    // The hooks hold these by reference, so the test changes the outcome of the next command by
    // setting them.
    int status = 0;
    bool downloaded = true;
    Hooks.ReadGribAccount = [&](std::vector<std::wstring>& models) {
        models = {L"GFS", L"ARPEGE", L"ICON"};
        return status;
    };
    Hooks.MakeGribModelCurrent = [&](int m) { calls.push_back("model " + std::to_string(m)); };
    Hooks.GribDownloadOk = [&] { return downloaded; };
    Hooks.LoadDownloadedFiles = [&] { calls.push_back("load"); };
    RecordDialog(611, [&] { calls.push_back("download"); });
    RecordDialog(613, [&] { calls.push_back("account"); });

    Command(231);
    // The model index is the id less 230. The model is made current before the dialog opens, and
    // the files are loaded only after the download succeeded.
    EXPECT_EQ(calls, (std::vector<std::string>{"model 1", "download", "load"}));
    EXPECT_TRUE(boxes_.empty());
    calls.clear();
    downloaded = false;
    Command(232);
    // After a failure nothing is loaded: the message is shown, and the account dialog follows.
    EXPECT_EQ(calls, (std::vector<std::string>{"model 2", "download", "account"}));
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].caption, LanguageTable.Wide(772));
    EXPECT_EQ(boxes_[0].text, LanguageTable.Wide(773) + L"\n" + LanguageTable.Wide(774) + L"\n" + LanguageTable.Wide(775));
    // A download the user cancelled is no failure: nothing is said.
    calls.clear();
    boxes_.clear();
    bool cancelled = true;
    Hooks.GribDownloadCancelled = [&] { return cancelled; };
    Command(232);
    EXPECT_EQ(calls, (std::vector<std::string>{"model 2", "download"}));
    EXPECT_TRUE(boxes_.empty());
    cancelled = false;
    calls.clear();
    // 233 gives index 3, one past the last of the three models. It has to be refused before a
    // model is made current.
    Command(233);  // a fourth model does not exist
    EXPECT_TRUE(calls.empty());
    // A negative status means the account could not be read, so the account dialog opens and no
    // model is chosen.
    status = -1;
    Command(231);
    EXPECT_EQ(calls, std::vector<std::string>{"account"});
}

TEST_F(CommandsTest, RoutingCommandsGoToTheRoutingAndAMissingDialogIsLogged)
{
    std::vector<std::string> calls;
    Hooks.RerunRouting = [&] { calls.push_back("rerun"); };
    Hooks.SaveRoutingFile = [&] { calls.push_back("save"); };
    Hooks.QuickSaveRouting = [&] { calls.push_back("quick"); };
    Hooks.ExportRoutingAsRoute = [&] { calls.push_back("as route"); };
    Hooks.ExportRoutingCsv = [&] { calls.push_back("csv"); };
    Hooks.BuildBarrierOffsets = [&](double metres) { calls.push_back("offsets " + std::to_string(int(metres))); };
    RecordDialog(614, [&] { calls.push_back("gap"); });
    // The gap is in nautical miles and the hook gets metres: 0.5 times 1852 is 926.
    Settings.Route.LateralGap = 0.5;
    for (int command : {389, 390, 391, 392, 393, 394})
        Command(command);
    // The last command opens its dialog before the offsets are built, so a gap changed there is
    // already in use.
    EXPECT_EQ(calls,
              (std::vector<std::string>{"rerun", "save", "quick", "as route", "csv", "gap", "offsets 926"}));
    // One of these commands also asks for dialog 623, which has no opener here. The gap is logged,
    // and the commands after it still run.
    EXPECT_NE(LogText().find("Dialog 623 is not available"), std::string::npos) << LogText();
}

TEST_F(CommandsTest, PanelAnchorsAndTheirLayoutRule)
{
    struct Case {
        int command;
        int anchor;
        bool togglesWhenVertical;  // else when horizontal; 404 never toggles
        bool layoutOnly;
    };
    const Case cases[] = {
        {404, 4, false, true}, {405, 0, true, false}, {406, 1, true, false}, {407, 2, true, false},
        {408, 3, true, false}, {409, 5, false, false}, {410, 6, false, false}, {411, 7, true, false},
        {412, 8, true, false},
    };
    // Each command is tried on a vertical and on a horizontal panel. 405 lays a vertical panel
    // flat and leaves a horizontal one alone, while 409 stands a horizontal one up and leaves a
    // vertical one alone.
    for (const Case& c : cases)
        for (bool vertical : {true, false}) {
            // A new panel in each round keeps the layout changed by one command out of the next
            // case.
            PanelList.Clear();
            PanelDescription d;
            d.window = &window_.surface;
            d.vertical = vertical;
            d.switchable = true;
            ItemPanel* panel = PanelList.Add(std::make_unique<ItemPanel>(d));
            // The commands act on the selected panel, and Clear leaves the test to select the new
            // one itself.
            PanelList.selected = 0;
            Command(c.command);
            EXPECT_EQ(panel->anchor, c.anchor) << c.command;
            const bool toggled = !c.layoutOnly && vertical == c.togglesWhenVertical;
            EXPECT_EQ(panel->vertical, toggled ? !vertical : vertical) << c.command << (vertical ? " vertical" : "");
        }
    ItemPanel* panel = PanelList.At(0);
    // The values are noted first because each command flips one property, so the checks hold
    // whatever the last panel started with.
    const bool t = panel->tooltips, n = panel->noOverlap, g = panel->draggable, v = panel->vertical;
    Command(402);
    Command(403);
    Command(401);
    Command(400);
    EXPECT_NE(panel->tooltips, t);
    EXPECT_NE(panel->noOverlap, n);
    EXPECT_NE(panel->draggable, g);
    EXPECT_NE(panel->vertical, v);
}

TEST_F(CommandsTest, ZoneBulletinsAndModelessDialogsOpenOnce)
{
    Command(414);
    EXPECT_TRUE(AreaBoxArmed);
    EXPECT_FALSE(AreaBoxShown);
    // The three flags are raised together, so that the one command has to clear each of them.
    AreaBoxShown = AreaBoxFirstCorner = AreaBoxHandleDrag = true;
    Command(419);
    EXPECT_FALSE(AreaBoxShown || AreaBoxFirstCorner || AreaBoxHandleDrag);

    int requestOpened = 0, tilesOpened = 0;
    bool requestOpen = false, tilesOpen = false;
    // The first function opens the dialog and the second tells whether it is open. The opener
    // raises the flag that the second reports, so the second round of the loop finds the dialog
    // open and must not open it again.
    Hooks.Dialogs[612] = {[&] { ++requestOpened, requestOpen = true; }, [&] { return requestOpen; }, {}};
    Hooks.Dialogs[615] = {[&] { ++tilesOpened, tilesOpen = true; }, [&] { return tilesOpen; }, {}};
    TileMapsOpen = false;
    for (int i = 0; i < 2; ++i) {
        Command(415);
        Command(418);
    }
    EXPECT_EQ(requestOpened, 1);
    EXPECT_EQ(tilesOpened, 1);
    EXPECT_TRUE(TileMapsOpen);

    struct Case {
        int command;
        int held;
        const char* call;
    };
    // Here 0 is no bulletin held, 1 the analysis and 2 the forecast. A command clears its own
    // bulletin when that is the one held, and otherwise downloads it, even when the other one is
    // held.
    const Case cases[] = {{416, 0, "analysis"}, {416, 1, "clear"},    {416, 2, "analysis"},
                          {417, 0, "forecast"}, {417, 1, "forecast"}, {417, 2, "clear"}};
    for (const Case& c : cases) {
        // A new string in each round, so the hooks that write to it are set again as well.
        std::string call;
        Hooks.BulletinHeld = [&] { return c.held; };
        Hooks.ClearBulletin = [&] { call = "clear"; };
        Hooks.DownloadAnalysisBulletin = [&] { call = "analysis"; };
        Hooks.DownloadForecastBulletin = [&] { call = "forecast"; };
        Command(c.command);
        EXPECT_EQ(call, c.call) << c.command << " holding " << c.held;
    }
}

TEST_F(CommandsTest, WindowCommandsAndTheQuit)
{
    Command(424);
    EXPECT_TRUE(window_.fullScreen);
    Command(424);
    EXPECT_FALSE(window_.fullScreen);
    Command(423);
    EXPECT_EQ(window_.minimised, 1);
    EXPECT_TRUE(Minimised);
    // Cleared by hand so that the remaining commands do not run as in a minimised window.
    Minimised = false;
    Command(421);  // not a command of the program
    // The quit goes through the whole shut-down, and the clean finish is written to the
    // configuration on the way.
    Command(425);
    EXPECT_TRUE(ShutdownDone);
    EXPECT_EQ(ConfigInt(L"Windows", L"CleanFinish"), 1);
}

TEST_F(CommandsTest, NoCommandRunsWhileAProgressBarCoversTheTimeBar)
{
    RouteOf({200, 300});
    UserRoute.Selected = 0;
    // Without the lock-out, 102 would remove the picked point and 109 would empty the route and
    // start drawing. Two points and no drawing mode therefore show that both were dropped. The
    // flag is a global, so it is lowered again before the checks.
    ProgressLockout = true;
    Command(102);
    Command(109);
    ProgressLockout = false;
    EXPECT_EQ(UserRoute.Points.size(), 2u);
    EXPECT_FALSE(RouteDrawMode);
}

} // namespace
