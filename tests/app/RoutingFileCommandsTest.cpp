// The routing file commands on the program's own globals: a routing saved
// through command 390 with its numbered name, read back after the state of
// a fresh start through the open box, exported through 393 (CSV) and 392
// (GPX and KML), checked by Python's csv, gpsbabel, OGR and xmllint; the
// trace's files; refused files and unwritable paths reported.
#include "MapCommandsFixture.h"
#include "routing/EngineHarness.h"

#include "app/NmeaInput.h"
#include "app/RouteFileCommands.h"
#include "app/RoutingCommand.h"
#include "app/RoutingFileCommands.h"
#include "navobjects/Route.h"
#include "nmea/NmeaHandler.h"
#include "routing/RoutingFile.h"
#include "routing/RoutingState.h"
#include "routing/StoredRoutings.h"
#include "support/FileBytes.h"
#include "support/GpxTools.h"
#include "support/PythonCsv.h"
#include "support/ShellCommand.h"

#include <deque>

namespace {

// Drives the file commands in-process, with the file box replaced by a handler that records each
// request in boxesAsked_ and hands back the next path queued in answers_. A test sets up the
// globals, queues its answer, issues the command, then checks the recorded box, the globals and
// the written file, partly with outside tools. The answer must be queued first, because the box is
// answered while the command runs. The commands work on globals that outlive a test, so Fresh()
// resets them before and after each one, and in mid-test to stand for a restart.
class RoutingFileCommands : public MapCommandsTest {
protected:
    void SetUp() override
    {
        MapCommandsTest::SetUp();
        InstallRoutingCommand();
        InstallRouteFileCommands();
        InstallRoutingFileCommands();
        RecordDialog(623);
        // The request is recorded before the queue is looked at, so an unanswered box still
        // counts. With no answer left it returns an empty path.
        ui::SetFileChooserHandler([this](const ui::FileChoice& c) {
            boxesAsked_.push_back(c);
            if (answers_.empty()) return std::filesystem::path();
            const auto path = answers_.front();
            answers_.pop_front();
            return path;
        });
        // The tests also write files straight into these folders, and an ofstream does not create
        // a missing directory.
        std::filesystem::create_directories(RoutingsFolder);
        std::filesystem::create_directories(TracesFolder);
        std::filesystem::create_directories(RoutesFolder);
        Fresh();
        // The offset is in days: 2.0 / 24 is two hours. The file names expected below depend on
        // it, and Fresh() leaves it alone, so it also holds after a simulated restart.
        TimeZoneOffset = 2.0 / 24;
    }
    void TearDown() override
    {
        // The handler holds this fixture's pointer, so it has to go before the fixture does.
        ui::SetFileChooserHandler({});
        Fresh();
        MainNmeaLive().traceLine.clear();
        MapCommandsTest::TearDown();
    }
    // The routing's state as the program starts.
    static void Fresh()
    {
        CurrentRoutingResults = RoutingResults();
        StoredRoutingList.clear();
        // -1 means no selection; 0 would point into the list just emptied.
        SelectedStoredRouting = -1;
        RoutingRunCounter = RoutingRunNumber = 0;
        UserRoute.Clear();
        CurrentRoutingConfig = RoutingConfig();
    }
    // Valid only once a box has been asked for: back() on an empty vector is undefined.
    const ui::FileChoice& LastBox() const { return boxesAsked_.back(); }

    std::deque<std::filesystem::path> answers_;
    std::vector<ui::FileChoice> boxesAsked_;
};

// A two-leg routing from 1 June 2026 12:00 UTC in a steady wind.
RoutingResults TwoLegResult(std::vector<LonLat>& route)
{
    // The harness has its own results, so the run leaves the program's globals untouched until a
    // test copies them in. The waypoints go back through `route`, because the tests also need them
    // as UserRoute and as the expected destination.
    EngineHarness h;
    const UniformWind wind(250, 14);
    h.env.wind = &wind;
    const LonLat a{-3, 47}, b = Towards(a, 0, 12), c = Towards(b, 120, 10);
    route = {a, b, c};
    h.SetRoute(route);
    h.Engine().RunRoutingOverRoute(h.departure);
    return h.results;
}

bool XmlWellFormed(const std::filesystem::path& file)
{
    // xmllint exits with a status other than 0 on malformed XML. Only well-formedness is checked
    // here, not the GPX or KML schema.
    return gpxtools::RunTool("xmllint --noout " + gpxtools::Q(file)).status == 0;
}

} // namespace

// Takes one routing through save, reset, load and export. `result` and `route` stay as local
// copies, since Fresh() wipes the globals they are compared with.
TEST_F(RoutingFileCommands, SavedRoutingIsLoadedOnAFreshStartAndExported)
{
    if (!ToolExists("gpsbabel") || !ToolExists("ogrinfo") || !ToolExists("xmllint") ||
        !ToolExists("/usr/bin/python3"))
        GTEST_SKIP() << "tools missing";
    std::vector<LonLat> route;
    const RoutingResults result = TwoLegResult(route);
    // Stops here on a short track, because back() and the comparisons of neighbouring steps and
    // rows below need several steps.
    ASSERT_GT(result.track.size(), 2u);
    CurrentRoutingResults = result;
    UserRoute.Points = route;
    // The time step, boat name and run number are set before saving and wiped by Fresh(), so
    // finding them again after the load shows that the file carried them.
    CurrentRoutingConfig.Timestep = 15;
    CurrentRoutingConfig.BoatName = L"Ti Zef";
    RoutingRunNumber = RoutingRunCounter = 1;
    AddStoredRouting(RoutingRunInfo(), false);
    ASSERT_EQ(SelectedStoredRouting, 0);

    // 12:00 UTC at two hours east: the base "2026-06-01 - 1400", number 1 taken.
    std::ofstream(RoutingsFolder / "2026-06-01 - 1400 - 1.rtg").flush();
    // Opening the stream creates an empty file, which is enough to occupy a name. With the plain
    // name and number 1 both present, the box has to propose number 2.
    std::ofstream(RoutingsFolder / "2026-06-01 - 1400.rtg").flush();
    const auto saved = RoutingsFolder / "2026-06-01 - 1400 - 2.rtg";
    answers_ = {saved};
    Command(390);
    ASSERT_EQ(boxesAsked_.size(), 1u);
    EXPECT_TRUE(LastBox().save);
    EXPECT_EQ(LastBox().title, LanguageTable.Wide(28));
    EXPECT_EQ(LastBox().filterName, L"Routing (*.rtg)");
    EXPECT_EQ(LastBox().pattern, L"*.rtg");
    EXPECT_EQ(LastBox().defaultExtension, L"rtg");
    EXPECT_EQ(LastBox().folder, RoutingsFolder);
    // The handler returns `saved` whatever name is proposed, so this check, not the file's
    // existence, is what tests the numbering.
    EXPECT_EQ(LastBox().fileName, L"2026-06-01 - 1400 - 2.rtg");
    ASSERT_TRUE(std::filesystem::exists(saved));

    // The next start: nothing stored, the defaults in force.
    Fresh();
    // Removed so that the Route.gpx read back further down can only have been written by the load.
    std::filesystem::remove(data_ / "Config" / "Route.gpx");
    answers_ = {saved};
    ASSERT_TRUE(OpenRoutingFileDialog());
    EXPECT_FALSE(LastBox().save);
    EXPECT_EQ(LastBox().title, LanguageTable.Wide(29));
    EXPECT_EQ(LastBox().folder, RoutingsFolder);
    ASSERT_EQ(CurrentRoutingResults.track.size(), result.track.size());
    EXPECT_EQ(CurrentRoutingResults.track.back().time.dayCount, result.track.back().time.dayCount);
    EXPECT_EQ(CurrentRoutingResults.pool.size(), result.pool.size());
    EXPECT_EQ(CurrentRoutingConfig.Timestep, 15);
    EXPECT_EQ(CurrentRoutingConfig.BoatName, L"Ti Zef");
    EXPECT_EQ(UserRoute.Points.size(), 3u);
    ASSERT_EQ(StoredRoutingList.size(), 1u);
    EXPECT_EQ(StoredRoutingList[0].number, 1);
    EXPECT_EQ(StoredRoutingList[0].timeZoneDays, 2.0 / 24);
    EXPECT_EQ(SelectedStoredRouting, 0);
    EXPECT_EQ(RoutingRunCounter, 1);
    Route written;
    written.ReadGpx(data_ / "Config" / "Route.gpx");
    EXPECT_EQ(written.Points.size(), 3u) << "the loaded route is the user's route file";

    // CSV with one chosen column, through the column dialog.
    Settings.RoutingExport = {};
    Settings.RoutingExport.HDG = true;
    const auto csv = home_.path() / "routing.csv";
    answers_ = {csv};
    Command(393);
    // A single entry means the column dialog opened once for the export, and not during the save
    // or the load before it.
    EXPECT_EQ(dialogs_, (std::vector<int>{623}));
    EXPECT_EQ(LastBox().title, LanguageTable.Wide(584));
    EXPECT_EQ(LastBox().filterName, L"Excel (*.csv)");
    EXPECT_EQ(LastBox().folder, DownloadFolder);
    EXPECT_EQ(LastBox().fileName.substr(0, 8), L"Routing ");
    const auto rows = PythonCsvRows(csv);
    // The track closes on the arrival, a step of no length: its row ends
    // the table, once.
    ASSERT_EQ(rows.size(), result.track.size() + 1);
    EXPECT_EQ(rows[0], "Time|LAT|LON|HDG");
    EXPECT_EQ(std::count(rows[1].begin(), rows[1].end(), '|'), 3) << rows[1];  // the header's fields
    EXPECT_EQ(std::count(rows.back().begin(), rows.back().end(), '|'), 3) << rows.back();
    EXPECT_NE(rows.back(), rows[rows.size() - 2]);
    const std::string bytes = ReadText(csv);
    // Read from the raw bytes, because a CSV reader gives the same rows with or without a final
    // line end.
    EXPECT_NE(bytes.substr(bytes.size() - 2), "\r\n");

    // The result as a route: GPX and KML by the extension.
    const auto gpx = RoutesFolder / "routing.gpx", kml = RoutesFolder / "routing.kml";
    answers_ = {gpx};
    Command(392);
    EXPECT_EQ(LastBox().title, LanguageTable.Wide(244));
    EXPECT_EQ(LastBox().filterName, L"Route (*.gpx, *kml)");
    EXPECT_EQ(LastBox().folder, RoutesFolder);
    answers_ = {kml};
    Command(392);
    EXPECT_TRUE(XmlWellFormed(gpx));
    EXPECT_TRUE(XmlWellFormed(kml));
    // Counts the steps whose drawn position differs from the one before; the first always counts.
    // For steps at P, Q, Q this gives 2, so the GPX must hold 3 points with the destination, while
    // the KML, which keeps repeated positions, must hold 4.
    std::size_t distinct = 1;
    for (std::size_t i = 1; i < result.track.size(); ++i)
        if (result.track[i].positionDrawn.lon != result.track[i - 1].positionDrawn.lon ||
            result.track[i].positionDrawn.lat != result.track[i - 1].positionDrawn.lat)
            ++distinct;
    // The transform filter turns route points into waypoints, the form in which they are listed
    // here.
    const auto babel = gpxtools::BabelPoints("gpx", gpx, "-x transform,wpt=rte");
    ASSERT_EQ(babel.size(), distinct + 1) << "the step starts and the destination";
    // 1e-5 degree is about a metre of latitude, which leaves room for rounding in the written
    // text.
    EXPECT_NEAR(babel.front().lon, result.track.front().previousPosition.lon, 1e-5);
    EXPECT_NEAR(babel.back().lat, route.back().lat, 1e-5);
    const auto placemarks = gpxtools::OgrPoints(kml);
    ASSERT_EQ(placemarks.size(), result.track.size() + 1);
    EXPECT_NEAR(placemarks.back().lon, route.back().lon, 1e-5);
    EXPECT_NEAR(placemarks.back().lat, route.back().lat, 1e-5);
    EXPECT_TRUE(boxes_.empty());
}

TEST_F(RoutingFileCommands, RefusedFilesAndUnwritablePathsAreReported)
{
    std::vector<LonLat> route;
    CurrentRoutingResults = TwoLegResult(route);
    UserRoute.Points = route;
    // The "absent" folder is never made, so each command gets its path from the box and then fails
    // to open the file.
    const auto missing = home_.path() / "absent" / "x";
    answers_ = {missing.string() + ".rtg"};
    Command(390);
    answers_ = {missing.string() + ".csv"};
    Command(393);
    answers_ = {missing.string() + ".gpx"};
    Command(392);
    ASSERT_EQ(boxes_.size(), 3u);
    for (const Box& b : boxes_) EXPECT_NE(b.text.find(L"cannot be written"), std::wstring::npos);

    boxes_.clear();
    const auto broken = RoutingsFolder / "broken.rtg";
    std::ofstream(broken) << "not a routing";
    // Remembered because a refused file must leave the routing in memory as it is, and must add
    // nothing to the stored list.
    const std::size_t trackSize = CurrentRoutingResults.track.size();
    EXPECT_FALSE(LoadRoutingFileAndShow(broken));
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].caption, L"Corvane");
    EXPECT_EQ(boxes_[0].text, LanguageTable.Wide(490));
    EXPECT_EQ(CurrentRoutingResults.track.size(), trackSize);
    EXPECT_TRUE(StoredRoutingList.empty());
    EXPECT_FALSE(LoadRoutingFileAndShow(RoutingsFolder / "absent.rtg"));
    EXPECT_EQ(boxes_.size(), 1u) << "a file that cannot be opened is passed over";

    // Without a track nothing asks.
    Fresh();
    Command(390);
    Command(392);
    EXPECT_EQ(ExportRoutingCsv(), 0);
    // Still the three boxes of the failed writes: loading by path asks for none, and neither do
    // the three calls without a track.
    EXPECT_TRUE(boxesAsked_.size() == 3u) << boxesAsked_.size();
}

TEST_F(RoutingFileCommands, ARouteFileThatGivesNoPointLeavesTheRouteAndItsFileAsTheyWere)
{
    UserRoute.Points = {{-3, 47}, {-3.2f, 47.3f}, {-3.5f, 47.4f}};
    ASSERT_TRUE(UserRoute.WriteGpx(RouteFile));
    const std::string kept = ReadText(RouteFile);
    // Three ways to yield no route point: XML cut inside an attribute, valid GPX with only a
    // waypoint, and a file with no bytes.
    const struct {
        const char* name;
        const char* bytes;
    } cases[] = {
        {"cut.gpx", "<?xml version=\"1.0\"?><gpx><rte><rtept lat=\"47.6\" lon=\"-4"},
        {"waypoints.gpx", "<?xml version=\"1.0\"?><gpx><wpt lat=\"47.6\" lon=\"-4.3\"/></gpx>"},
        {"empty.kml", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        boxes_.clear();
        const auto file = RoutesFolder / c.name;
        std::ofstream(file) << c.bytes;
        answers_ = {file};
        EXPECT_FALSE(ImportRouteDialog());
        ASSERT_EQ(boxes_.size(), 1u);
        EXPECT_NE(boxes_[0].text.find(LanguageTable.Wide(1095)), std::wstring::npos);
        EXPECT_NE(boxes_[0].text.find(file.wstring()), std::wstring::npos);
        EXPECT_EQ(UserRoute.Points.size(), 3u);
        // Compares the whole text, so a rewrite with even slightly different content would show.
        EXPECT_EQ(ReadText(RouteFile), kept);
    }
    // A good one replaces both.
    const auto good = RoutesFolder / "good.gpx";
    std::ofstream(good) << "<?xml version=\"1.0\"?><gpx><rte><rtept lat=\"47.6\" lon=\"-4.3\"/>"
                           "<rtept lat=\"48\" lon=\"-4.6\"/></rte></gpx>";
    answers_ = {good};
    boxes_.clear();
    EXPECT_TRUE(ImportRouteDialog());
    EXPECT_TRUE(boxes_.empty());
    ASSERT_EQ(UserRoute.Points.size(), 2u);
    // Read into a separate Route, so the check covers the file on disk and not just the points in
    // memory.
    Route back;
    back.ReadGpx(RouteFile);
    ASSERT_EQ(back.Points.size(), 2u);
    EXPECT_FLOAT_EQ(back.Points[1].lat, 48);
    EXPECT_FLOAT_EQ(back.Points[1].lon, -4.6f);
}

TEST_F(RoutingFileCommands, TraceIsSavedUnderTheDaysNameAndReadBack)
{
    if (!ToolExists("gpsbabel")) GTEST_SKIP() << "gpsbabel missing";
    // A reference to the live trace, so the clearing below empties what the program holds and the
    // import is seen through the same name.
    std::vector<LonLat>& trace = MainNmeaLive().traceLine;
    trace = {{-4.5f, 48.25f}, {-4.25f, 48.375f}, {-4.0f, 48.5f}};
    answers_ = {TracesFolder / "trace.gpx"};
    ExportTraceGpx();
    EXPECT_EQ(LastBox().title, LanguageTable.Wide(637));
    EXPECT_EQ(LastBox().folder, TracesFolder);
    EXPECT_EQ(LastBox().filterName, L"Gpx (*.gpx)");
    const std::wstring name = LastBox().fileName;
    // Ten characters of date and four of extension. The date itself depends on the day of the run,
    // so only its length is checked.
    ASSERT_EQ(name.size(), 14u) << "yyyy-mm-dd.gpx";
    EXPECT_EQ(name.substr(10), L".gpx");
    const auto babel = gpxtools::BabelPoints("gpx", TracesFolder / "trace.gpx", "-x transform,wpt=rte");
    ASSERT_EQ(babel.size(), 3u);
    EXPECT_NEAR(babel[1].lat, 48.375, 1e-6);

    // The trace is emptied and hidden first, so both the points and the visible flag must come
    // from the import.
    trace.clear();
    MainViewport.Boat.ShowTrace = false;
    answers_ = {TracesFolder / "trace.gpx"};
    ImportTraceGpx();
    EXPECT_EQ(LastBox().title, LanguageTable.Wide(238));
    EXPECT_FALSE(LastBox().save);
    ASSERT_EQ(trace.size(), 3u);
    EXPECT_EQ(trace[2].lon, -4.0f);
    EXPECT_TRUE(MainViewport.Boat.ShowTrace);
}

// A data folder without its Traces or Routes folder (one made before they
// existed, or cleared by hand): each box opens in its folder all the same.
TEST_F(RoutingFileCommands, TheTraceAndRouteBoxesOpenInTheirFoldersMadeWhenMissing)
{
    std::vector<bool> there;
    // Looks at the folder while the box is being asked for, since one made only afterwards would
    // look the same once the call returns. The empty path leaves no file chosen. This handler
    // replaces the fixture's, so boxesAsked_ stays empty here.
    ui::SetFileChooserHandler([&](const ui::FileChoice& c) {
        there.push_back(std::filesystem::is_directory(c.folder));
        return std::filesystem::path();
    });
    UserRoute.Points = {{-4.0f, 47.0f}, {-3.0f, 47.5f}};
    struct Box {
        const char* name;
        void (*open)();
    };
    for (const Box& box : {Box{"Save Trace", [] { ExportTraceGpx(); }}, Box{"Open Trace", [] { ImportTraceGpx(); }},
                           Box{"Export the route", [] { ExportRouteDialog(); }},
                           Box{"Import a route", [] { ImportRouteDialog(); }}}) {
        // Both folders go before every box, so that none benefits from a folder made for the
        // previous one.
        std::filesystem::remove_all(TracesFolder);
        std::filesystem::remove_all(RoutesFolder);
        there.clear();
        box.open();
        ASSERT_EQ(there.size(), 1u) << box.name;
        EXPECT_TRUE(there[0]) << box.name << ": its folder is missing when the box opens";
    }
}

TEST_F(RoutingFileCommands, QuickSaveTakesTheNextFreeNumberAndAsksNothing)
{
    std::vector<LonLat> route;
    CurrentRoutingResults = TwoLegResult(route);
    UserRoute.Points = route;
    RoutingRunNumber = RoutingRunCounter = 1;
    AddStoredRouting(RoutingRunInfo(), false);
    Command(391);
    // The second save finds Routing-1.rtg in place and must move on to number 2 instead of
    // overwriting it.
    Command(391);
    EXPECT_TRUE(boxesAsked_.empty());
    for (const char* name : {"Routing-1.rtg", "Routing-2.rtg"}) {
        const auto bytes = ReadBytes(RoutingsFolder / name);
        // A new object for each file, so the track size cannot be left over from the file before.
        RoutingFileContents contents;
        EXPECT_TRUE(DecodeRoutingFile(bytes, contents)) << name;
        EXPECT_EQ(contents.track.size(), CurrentRoutingResults.track.size()) << name;
    }
    // Without a track nothing is written.
    CurrentRoutingResults.track.clear();
    Command(391);
    // Number 3 is the next free one, so this is the name a write would have taken.
    EXPECT_FALSE(std::filesystem::exists(RoutingsFolder / "Routing-3.rtg"));
}
