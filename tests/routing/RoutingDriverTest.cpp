#include "EngineHarness.h"

#include "core/Configuration.h"
#include "core/LanguageTable.h"
#include "core/RoutingConfig.h"
#include "navobjects/Route.h"
#include "navobjects/ShapeList.h"
#include "render/RenderContext.h"
#include "routing/RoutingDriver.h"
#include "routing/RoutingFile.h"
#include "routing/RoutingReports.h"
#include "routing/RoutingState.h"
#include "routing/StoredRoutings.h"
#include "shellstate/ShellState.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <functional>

namespace {

// The driver's shell over the test's polar, a steady wind and a route in
// open water; it records what the driver asked of it.
class TestShell : public RoutingShell, public RoutingObserver {
public:
    // Building a shell also replaces the global UserRoute with these points, so a shell must exist
    // before a test counts on the route.
    explicit TestShell(std::vector<LonLat> points)
        : polar(std::filesystem::path(CORVANE_SOURCE_DIR "/Data/Polars/First 31.7.pol"), false), wind(225.0, 14.0)
    {
        UserRoute.Clear();
        for (LonLat p : points) UserRoute.Append(p);
    }
    const Polar* CurrentPolar() const override { return &polar; }
    // The environment points at this shell's own wind member, so it must not be used after the
    // shell is gone. Nothing else is filled in, which leaves the other fields at their defaults.
    RoutingEnvironment Environment() override
    {
        RoutingEnvironment env;
        env.wind = &wind;
        return env;
    }
    const std::vector<std::vector<LonLat>>& BarrierLines() override { return barriers; }
    // Built afresh from the globals on each call, so a test can change UserRoute or the
    // configuration after SetUp and the next run sees it.
    RoutingRoute Route() override { return RoutingRoute::FromWaypoints(UserRoute.Points, CurrentRoutingConfig); }
    int RoutePointCount() const override { return int(UserRoute.Points.size()); }
    int LegsOnLand() const override { return legsOnLand; }
    // The answer is independent of the wind the environment carries: a test can report missing
    // wind at the departure with -2 while the uniform wind is still there for the run itself.
    int WindAt(LonLat, double) override { return windAnswer; }
    DateTime DisplayedTime() const override { return departure; }
    void SetWindIntensity(double factor) override { intensities.push_back(factor); }
    RoutingObserver* Observer() override { return this; }
    void ShowError(const std::wstring& caption, const std::wstring& text) override
    {
        // Caption and text are joined with a bar so that one string comparison checks both.
        errors.push_back(caption + L"|" + text);
    }
    void Redraw(bool, const DateTime&, int, int, int) override
    {
        // The count goes up before the hook runs, so a hook that reads it already sees the current
        // redraw.
        ++redraws;
        if (onRedraw) onRedraw();
    }

    Polar polar;
    UniformWind wind;
    std::vector<std::vector<LonLat>> barriers;
    DateTime departure = [] {
        DateTime d;
        d.Set(1, 6, 2026, 12, 0, 0, 0);
        return d;
    }();
    int legsOnLand = 0;
    int windAnswer = 0;
    int redraws = 0;
    std::function<void()> onRedraw;
    std::vector<double> intensities;
    std::vector<std::wstring> errors;
};

// Puts the routing globals into a known state around each test. CurrentRoutingResults and
// RoutingFlags are not reset here and may hold what an earlier test left, so a test that depends
// on them must set them or make a run first.
class RoutingDriver : public ::testing::Test {
protected:
    // Must be callable more than once within a test, because the sweep range test calls it again
    // for each of its cases. Whatever a run changes and a later case reads has to be reset here.
    void SetUp() override
    {
        ASSERT_TRUE(LoadLanguage(CORVANE_SOURCE_DIR, "English"));
        CurrentRoutingConfig = RoutingConfig();
        // With the engine off, missing wind at the departure is a reason to refuse. The fixed step
        // and the absent tack loss keep the runs simple, and the sensitivity variants stay off
        // unless a test asks for them.
        CurrentRoutingConfig.Engine = false;
        CurrentRoutingConfig.TackDuration = 0;
        CurrentRoutingConfig.Timestep = 60;
        CurrentRoutingConfig.TimestepAuto = false;
        CurrentRoutingConfig.TestSensitivityPolar = false;
        StoredRoutingList.clear();
        SelectedStoredRouting = -1;
        RoutingRunCounter = RoutingRunNumber = 0;
        DepartureChosen = false;
        // A hook set by an earlier test may hold references to that test's locals, so it has to be
        // dropped before another run could call it.
        RoutingSweeps = RoutingSweepHooks();
        StoredRoutingShell = StoredRoutingServices();
        // Three points make two legs, with target indices 1 and 2; the rerun test needs both. On a
        // repeated call the new shell is complete before the old one is destroyed, and the global
        // pointer is moved to it straight afterwards.
        shell = std::make_unique<TestShell>(std::vector<LonLat>{{-5.0f, 47.0f}, {-4.6f, 47.25f}, {-4.2f, 47.1f}});
        TheRoutingShell = shell.get();
    }
    void TearDown() override
    {
        // The global pointer is cleared while the shell still exists, since the shell is destroyed
        // with the fixture right after this.
        TheRoutingShell = nullptr;
        UserRoute.Clear();
    }
    std::unique_ptr<TestShell> shell;
};

TEST_F(RoutingDriver, PowerSweepStoresOneRunPerValueWithItsMembers)
{
    RoutingConfig& c = CurrentRoutingConfig;
    c.ScanPolar = true;
    c.ScanStart = true;  // only the first switch in the table's order sweeps
    // Both ends belong to the range: 80, 85, 90, 95 and 100 give (100 - 80) / 5 + 1 = 5 runs.
    c.MinPolar = 80, c.MaxPolar = 100, c.StepPolar = 5;
    c.Power = 100;
    c.ScanDeselect = false;
    ASSERT_TRUE(ExecuteRouting());
    ASSERT_EQ(StoredRoutingList.size(), 5u);
    const std::vector<std::int32_t> members{1, 2, 3, 4, 5};
    for (std::size_t i = 0; i < 5; ++i) {
        const StoredRouting& e = StoredRoutingList[i];
        // Numbers count from 1 while list positions count from 0, so entry 2 is run 3, made at 80
        // + 5 * 2 = 90 percent.
        EXPECT_EQ(e.number, int(i) + 1);
        EXPECT_EQ(e.runInfo.runNumber, int(i) + 1);
        EXPECT_EQ(e.runInfo.powerPercent, 80 + 5 * int(i));
        // The start switch is on as well, yet the shift stays 0 and the wind factor 100: one sweep
        // varies one value.
        EXPECT_EQ(e.runInfo.startShiftHours, 0);
        EXPECT_EQ(e.runInfo.windFactorPercent, 100);
        EXPECT_EQ(e.runInfo.polarName, "First 31.7");
        EXPECT_TRUE(e.fromSweep);
        // Even the first entry lists all five numbers, although it was made before the later runs
        // existed, so the members have to be filled in once the sweep is over.
        EXPECT_EQ(e.sweepMembers, members);
        EXPECT_EQ(e.config.PowerInEffect, 80 + 5 * int(i)) << "the configuration the run was made with";
        EXPECT_FALSE(e.track.empty());
    }
    // A slower boat takes longer.
    EXPECT_GT(StoredRoutingList[0].track.back().time.dayCount, StoredRoutingList[4].track.back().time.dayCount);
    EXPECT_EQ(c.PowerInEffect, 100);
    EXPECT_EQ(c.StartShiftInEffect, 0);
    // The last run of the sweep ends up selected: position 4 holds run number 5.
    EXPECT_EQ(SelectedStoredRouting, 4);
    EXPECT_EQ(RoutingRunCounter, 5);
    EXPECT_TRUE(c.ScanPolar) << "ScanDeselect off keeps the switches";
}

TEST_F(RoutingDriver, SweepRangesThatNeverEndOrNeverStart)
{
    struct Case {
        int min, max, step;
        std::size_t runs;
    };
    const Case cases[] = {
        {80, 100, 0, 1},   // a step of 0 runs Min once
        {80, 100, -5, 1},  // so does a negative one
        {100, 80, 5, 0},   // Min above Max runs nothing
        {90, 90, 5, 1},
    };
    for (const Case& k : cases) {
        // The fixture has already run this once; calling it again empties the stored list and
        // restores the default switches, so the count below belongs to this case alone.
        SetUp();
        CurrentRoutingConfig.ScanPolar = true;
        CurrentRoutingConfig.MinPolar = k.min, CurrentRoutingConfig.MaxPolar = k.max;
        CurrentRoutingConfig.StepPolar = k.step;
        // A sweep that makes no run still returns true: a false result stands for a refusal, and
        // an empty range is not one.
        ASSERT_TRUE(ExecuteRouting());
        EXPECT_EQ(StoredRoutingList.size(), k.runs) << k.min << " " << k.max << " " << k.step;
        if (k.runs) {
            EXPECT_EQ(StoredRoutingList[0].runInfo.powerPercent, k.min);
        }
        EXPECT_EQ(CurrentRoutingConfig.PowerInEffect, CurrentRoutingConfig.Power);
        EXPECT_FALSE(CurrentRoutingConfig.ScanPolar) << "ScanDeselect clears the switches";
        // With no run, nothing failed: no report.
        if (!k.runs) {
            EXPECT_TRUE(shell->errors.empty());
        }
    }
}

TEST_F(RoutingDriver, EscapeInASweepStoresTheRunAndRestoresTheSweptValue)
{
    RoutingConfig& c = CurrentRoutingConfig;
    c.ScanWindIntensity = true;
    // Left alone this would be five runs, 90 to 110. Stopping in the second leaves 90 and 95.
    c.MinWindIntensity = 90, c.MaxWindIntensity = 110, c.StepWindIntensity = 5;
    // Escape during the second run, as the watcher does.
    shell->onRedraw = [] {
        // RoutingRunNumber is the run in progress, counted from 1, so the first run finishes
        // untouched and the flags change at the first redraw of the second.
        if (RoutingRunNumber == 2) {
            RoutingFlags.active = false;
            RoutingFlags.stopRequested = true;
            RoutingFlags.status = RoutingRunFlags::Stopped;
        }
    };
    ASSERT_TRUE(ExecuteRouting());
    ASSERT_EQ(StoredRoutingList.size(), 2u);
    EXPECT_EQ(StoredRoutingList[1].runInfo.windFactorPercent, 95);
    EXPECT_EQ(StoredRoutingList[1].runInfo.routingStatus, RoutingRunFlags::Stopped);
    // The member list names the runs that were really made, not the five that were planned.
    for (const auto& e : StoredRoutingList) EXPECT_EQ(e.sweepMembers, (std::vector<std::int32_t>{1, 2}));
    ASSERT_FALSE(shell->intensities.empty());
    // The shell receives a factor and the run summary a percentage: 1.0 here is the same setting
    // as the 100 checked below.
    EXPECT_EQ(shell->intensities.back(), 1.0) << "the factors are put back on the stop path too";
    EXPECT_EQ(c.WindFactorInEffect, 100);
    ASSERT_EQ(shell->errors.size(), 1u) << "a stopped last run shows the failure report";
    // The causes of both runs add up after the two opening lines.
    EXPECT_EQ(shell->errors[0].rfind(L"Routing failed|The routing found no route.\n\nRejected points:\n\n", 0), 0u);
}

TEST_F(RoutingDriver, SingleRunStoresAnEmptySummaryAndComesBackAfterTheVariants)
{
    CurrentRoutingConfig.TestSensitivityPolar = true;
    int variants = 0;
    RoutingSweeps.sensitivity = [&] {
        // A variant overwrites the result globals.
        ++variants;
        // Leaves a power of 90 and a track of one point behind, values the main run cannot be
        // mistaken for, so the checks further down can tell whether the main run was put back.
        CurrentRoutingConfig.PowerInEffect = 90;
        CurrentRoutingResults.track.resize(1);
        StoreSensitivityTrack(0);
    };
    ASSERT_TRUE(ExecuteRouting());
    EXPECT_EQ(variants, 1);
    ASSERT_EQ(StoredRoutingList.size(), 1u);
    const StoredRouting& e = StoredRoutingList[0];
    // A run outside a sweep carries run number 0 and no polar name in its summary, although the
    // entry itself is still numbered 1 in its name.
    EXPECT_EQ(e.runInfo.runNumber, 0);
    EXPECT_TRUE(e.runInfo.polarName.empty());
    EXPECT_FALSE(e.fromSweep);
    EXPECT_EQ(e.sensitivityTracks[0].size(), 1u);
    EXPECT_EQ(SelectedStoredRouting, 0);
    EXPECT_EQ(CurrentRoutingResults.track.size(), e.track.size()) << "the main run is current again";
    // Together with the comparison above this rules out the variant's track of one point having
    // been left in both places.
    EXPECT_GT(e.track.size(), 2u);
    EXPECT_EQ(CurrentRoutingConfig.PowerInEffect, 100);
    EXPECT_EQ(e.name.substr(0, 5), "01 - ");
    // The colour follows the run number, so the first run takes entry 1 of the table and not entry
    // 0.
    EXPECT_EQ(e.colour, StoredRoutingColors[1]);
}

TEST_F(RoutingDriver, RefusalsMakeNoRun)
{
    shell->legsOnLand = 2;
    EXPECT_FALSE(ExecuteRouting());
    // Errors pile up over the whole test, so each refusal is read at the next index: 0, 1, then 2.
    ASSERT_EQ(shell->errors.size(), 1u);
    EXPECT_EQ(shell->errors[0], L"Routing|2 legs cross land.");
    shell->legsOnLand = 1;
    EXPECT_FALSE(ExecuteRouting());
    EXPECT_EQ(shell->errors[1], L"Routing|1 leg crosses land.");
    shell->legsOnLand = 0;
    // No wind at the departure and no engine.
    shell->windAnswer = -2;
    EXPECT_FALSE(ExecuteRouting());
    EXPECT_EQ(shell->errors[2], L"Routing|No wind data at the departure.");
    CurrentRoutingConfig.Engine = true;
    EXPECT_TRUE(ExecuteRouting()) << "the engine can leave without wind";
    // A true result means the run was attempted, not that it was stored, so both outcomes are
    // accepted here.
    EXPECT_TRUE(StoredRoutingList.empty() || StoredRoutingList.size() == 1u);
    UserRoute.Clear();
    EXPECT_FALSE(ExecuteRouting()) << "fewer than two points";
}

TEST_F(RoutingDriver, Reruns)
{
    ASSERT_TRUE(ExecuteRouting());
    // A full copy, because each rerun overwrites CurrentRoutingResults and the old isochrones are
    // needed for comparison.
    const RoutingResults before = CurrentRoutingResults;
    ASSERT_GE(before.allIsochrones.size(), 2u);
    ASSERT_GE(before.legIsochrones.size(), 2u);

    // From a point of the last leg: the earlier isochrones of that leg stay.
    const RoutingPoint& lastLegPoint = before.legIsochrones[1][0];
    // Target indices count route points from 0, so 2 is the last of the three points and this
    // isochrone point belongs to the second leg.
    ASSERT_EQ(lastLegPoint.targetIndex, 2);
    RerunRouting(lastLegPoint.poolIndex);
    EXPECT_EQ(StoredRoutingList.size(), 2u);
    EXPECT_EQ(StoredRoutingList.back().number, 2);
    EXPECT_EQ(CurrentRoutingResults.allIsochrones.size(), before.allIsochrones.size());
    ASSERT_GE(CurrentRoutingResults.legIsochrones.size(), 2u);
    EXPECT_EQ(CurrentRoutingResults.legIsochrones[0].front().time.dayCount, before.legIsochrones[0].front().time.dayCount);
    EXPECT_FALSE(CurrentRoutingResults.track.empty());
    // A rerun reuses part of the old pool. No point may name a parent at or past the new end, or
    // walking back along a track would leave the pool.
    for (const RoutingPoint& p : CurrentRoutingResults.pool)
        EXPECT_LT(p.parentIndex, std::int32_t(CurrentRoutingResults.pool.size()));

    // From an earlier leg: every later leg is made again.
    const RoutingPoint firstLegPoint = CurrentRoutingResults.allIsochrones[1][0];
    // This point is held by value since the rerun replaces the very results it was taken from, and
    // its time is still needed afterwards.
    ASSERT_EQ(firstLegPoint.targetIndex, 1);
    RerunRouting(firstLegPoint.poolIndex);
    EXPECT_EQ(StoredRoutingList.size(), 3u);
    // The rerun started in the first leg, yet the track ends at target 2, so it went on through
    // the second leg.
    EXPECT_EQ(CurrentRoutingResults.track.back().targetIndex, 2);
    EXPECT_GE(CurrentRoutingResults.allIsochrones.size(), 2u);
    // The isochrone the chosen point lies on is kept with its time; the new work starts after it.
    EXPECT_EQ(CurrentRoutingResults.allIsochrones[1].front().time.dayCount, firstLegPoint.time.dayCount);

    // Outside the pool nothing happens; an empty edge list is never popped.
    RerunRouting(-1);
    // The pool's size is the first index past its end, so this and -1 test both sides of the valid
    // range.
    RerunRouting(std::int64_t(CurrentRoutingResults.pool.size()));
    EXPECT_EQ(StoredRoutingList.size(), 3u);
    CurrentRoutingResults.isochroneEdges.clear();
    RerunRouting(CurrentRoutingResults.legIsochrones.back()[0].poolIndex);
    EXPECT_EQ(StoredRoutingList.size(), 4u);
}

// What the map draws of the results (every isochrone point with what its
// colour is read from, the fronts, the track, the pool's size and the
// statistics) as one number.
std::uint64_t DrawnContent(const RoutingResults& r)
{
    std::uint64_t h = 0x243F6A8885A308D3ull;
    // Mixes the bit pattern of the value, not its number, so the smallest change counts. The
    // rotation makes the result depend on order, and the unsigned multiplication simply wraps on
    // overflow.
    const auto mix = [&h](double v) {
        std::uint64_t w;
        std::memcpy(&w, &v, 8);
        h = (std::rotl(h, 23) ^ w) * 0x9E3779B97F4A7C15ull;
    };
    const auto point = [&](const RoutingPoint& p) {
        for (double v : {double(p.positionDrawn.lon), double(p.positionDrawn.lat), double(p.previousPositionDrawn.lon),
                         double(p.previousPositionDrawn.lat), double(p.kept), p.speedOverGround, p.waterWindSpeed,
                         double(p.engineOn), p.time.dayCount, double(p.sailName.size())})
            mix(v);
    };
    for (const auto* isochrones : {&r.legIsochrones, &r.allIsochrones}) {
        // Sizes go in ahead of the contents so that the same points divided differently, such as
        // two and one against one and two, give different results.
        mix(double(isochrones->size()));
        for (const auto& isochrone : *isochrones) {
            mix(double(isochrone.size()));
            for (const RoutingPoint& p : isochrone) point(p);
        }
    }
    mix(double(r.isochroneEdges.size()));
    for (const auto& front : r.isochroneEdges) {
        mix(double(front.size()));
        for (const IsochroneSegment& e : front)
            for (float v : {e.lon1, e.lat1, e.lon2, e.lat2}) mix(v);
    }
    mix(double(r.track.size()));
    for (const RoutingPoint& p : r.track) point(p);
    mix(double(r.pool.size()));
    for (double v : r.statistics) mix(v);
    return h;
}

// The map keeps its pictures of the results while their revision stays:
// every way they change (a run and each redraw within it, the passages, a
// rerun, a stored routing or a file made current, the resets) gives a new
// one, or a stale routing would stay on the screen.
TEST_F(RoutingDriver, EveryChangeOfWhatTheMapDrawsGivesANewRevision)
{
    // The starting point is whatever the results hold now; from here on content and revision are
    // always compared with the previous look.
    std::uint64_t content = DrawnContent(CurrentRoutingResults), revision = CurrentRoutingResults.revision;
    int changes = 0;
    std::string step;
    const auto look = [&] {
        const std::uint64_t now = DrawnContent(CurrentRoutingResults);
        // The check runs in one direction: changed content needs a new revision, while a new
        // revision with unchanged content is allowed.
        if (now != content) {
            ++changes;
            EXPECT_NE(CurrentRoutingResults.revision, revision) << step;
        }
        content = now;
        revision = CurrentRoutingResults.revision;
    };
    shell->onRedraw = look;  // the observer draws in the middle of a run
    // Performs one step, looks once more after it, and requires that at least one look during or
    // after the step saw a change; otherwise the revision check would have had nothing to test. An
    // ASSERT inside a step leaves just that step's lambda, so the look still follows.
    const auto run = [&](const std::string& what, const std::function<void()>& change) {
        step = what;
        const int before = changes;
        change();
        look();
        EXPECT_GT(changes, before) << what << " changed nothing";
    };
    CurrentRoutingConfig.Method = 2;
    run("isochrone run", [] { ASSERT_TRUE(ExecuteRouting()); });
    EXPECT_GT(shell->redraws, 2);
    ASSERT_GE(CurrentRoutingResults.legIsochrones.size(), 2u);
    run("rerun", [] { RerunRouting(CurrentRoutingResults.legIsochrones[1][0].poolIndex); });
    run("stored routing restored", [] {
        // After the rerun the second entry is current, so going back to entry 0 really changes the
        // results.
        SelectedStoredRouting = 0;
        ASSERT_TRUE(RestoreStoredRouting());
    });
    const TempFolder folder;
    // Saved before the passages replace the results, so that loading the file later brings back
    // something different from what is current.
    ASSERT_TRUE(SaveRoutingFile(folder / "run.rtg"));
    for (int method : {0, 1}) {
        CurrentRoutingConfig.Method = method;
        run("passage " + std::to_string(method), [] { ASSERT_TRUE(ExecuteRouting()); });
    }
    run("file loaded", [&] { ASSERT_EQ(LoadRoutingFile(folder / "run.rtg"), RoutingFileLoad::Loaded); });
    run("statistics reset", [] { ResetRoutingStatistics(); });
    // The statistics reset has emptied the pool, so another run fills the results again and gives
    // the clearing something to change.
    CurrentRoutingConfig.Method = 2;
    run("isochrone run", [] { ASSERT_TRUE(ExecuteRouting()); });
    run("cleared", [] { ClearRoutingResults(); });
}

TEST_F(RoutingDriver, StatisticsResetKeepsTheRejectsOfASweep)
{
    // Sets recognisable values first: the reset has to keep the rejects and the failed status,
    // while it switches the active flag on, empties the pool and moves the sweep index on from -1
    // to 0.
    CurrentRoutingResults.rejects.land = 3;
    RoutingFlags.status = RoutingRunFlags::Failed;
    RoutingFlags.active = false;
    SweepRunIndex = -1;
    CurrentRoutingResults.pool.resize(4);
    ResetRoutingStatistics();
    EXPECT_EQ(SweepRunIndex, 0);
    EXPECT_EQ(CurrentRoutingResults.rejects.land, 3);
    EXPECT_EQ(RoutingFlags.status.load(), RoutingRunFlags::Failed);
    EXPECT_TRUE(RoutingFlags.active.load());
    EXPECT_TRUE(CurrentRoutingResults.pool.empty());
    // The reset leaves the largest double here, whereas the full clearing below leaves the largest
    // float widened to a double. The two starting values differ and must not be merged.
    EXPECT_EQ(CurrentRoutingResults.statistics[0], 1.7976931348623157e308);
    EXPECT_EQ(CurrentRoutingResults.statistics[1], 0.0);
    ClearRoutingResults();
    EXPECT_EQ(CurrentRoutingResults.rejects.land, 0);
    EXPECT_EQ(RoutingFlags.status.load(), RoutingRunFlags::Found);
    EXPECT_EQ(CurrentRoutingResults.statistics[0], 3.4028234663852886e38);
}

TEST_F(RoutingDriver, SelectionlessCommandsDoNothing)
{
    SelectedStoredRouting = -1;
    EXPECT_FALSE(RestoreStoredRouting());
    // A track is present, so the refusal below comes from the missing selection and not from an
    // empty track.
    CurrentRoutingResults.track.resize(3);
    EXPECT_FALSE(ConvertRoutingToFigure());
    DeselectStoredRouting();
    EXPECT_EQ(SelectedStoredRouting, -1);
}

// The figure of the selected routing's track names itself with the shipped
// icon Routing-1.
TEST_F(RoutingDriver, FigureOfTheTrackTakesTheRoutingIcon)
{
    // The render context, the marks folder and an empty shape list are set up before the
    // conversion, which adds its figure to that list and gives it an icon bitmap.
    ASSERT_TRUE(gfx::Succeeded(MainRenderContext.Initialize(CORVANE_SOURCE_DIR)));
    TempFolder folder{"figure"};
    MarksDataFolder = std::filesystem::path(CORVANE_SOURCE_DIR) / "Data" / "Marks";
    DrawingObjects = std::make_unique<ShapeList>(folder.path() / "Shapes.txt");
    ASSERT_TRUE(ExecuteRouting());
    ASSERT_EQ(SelectedStoredRouting, 0);
    ASSERT_TRUE(ConvertRoutingToFigure());
    ASSERT_EQ(DrawingObjects->Shapes.size(), 1u);
    const Shape& figure = *DrawingObjects->Shapes.front();
    EXPECT_EQ(figure.NameBitmap, L"Routing-1");
    ASSERT_TRUE(figure.IconBitmap);
    EXPECT_EQ(figure.IconBitmap.PixelSize().width, 24u);
    // The list was built on a path in the temporary folder and is held by a global, so it is
    // released before the folder object goes out of scope.
    DrawingObjects.reset();
}

// Durations come in days: 135 minutes is 135 / 1440 = 0.09375 days and reads as 2 h 15 min. Run
// numbers are padded to two digits, and longer ones such as 123 stay whole.
TEST(StoredRoutingNames, NumberAndDuration)
{
    ASSERT_TRUE(LoadLanguage(CORVANE_SOURCE_DIR, "English"));
    struct Case {
        int run;
        double days;
        const char* name;
    };
    const Case cases[] = {
        {7, (2 * 60 + 15) / 1440.0, "07 - 02 h 15 min"},
        {10, 0.0, "10 - 00 h 00 min"},
        {123, 0.5, "123 - 12 h 00 min"},
    };
    // The unit words are taken from the language table and swapped into the expected names, so the
    // test checks the layout and not the wording of the units.
    const std::string hours = LanguageTable.Text(333), minutes = LanguageTable.Text(334);
    for (const Case& k : cases) {
        std::string expected = k.name;
        expected.replace(expected.find(" h "), 3, " " + hours + " ");
        expected.replace(expected.find(" min"), 4, " " + minutes);
        EXPECT_EQ(StoredRoutingName(k.run, k.days), expected) << k.run;
    }
}

TEST(RoutingReports, FailureLinesInTheirOrder)
{
    ASSERT_TRUE(LoadLanguage(CORVANE_SOURCE_DIR, "English"));
    RoutingResults r;
    // The counts are set in a different order from the one expected: the report keeps its own,
    // barriers before land. The iteration limit shows no number although 9 is set.
    r.rejects.land = 4;
    r.rejects.barrier = 2;
    r.rejects.iterationLimit = 9;
    r.rejects.tooShallow = 1;
    EXPECT_EQ(RoutingFailureText(r, LanguageTable),
              L"The routing found no route.\n\nRejected points:\n\nBarriers 2\nLand 4\n"
              L"Maximum number of iterations reached\nWater too shallow 1\n");
    EXPECT_EQ(RoutingFailureCaption(LanguageTable), L"Routing failed");
}

TEST(RoutingReports, TimingsWithNothingMeasuredShowZeroPercent)
{
    // All totals are zero here, so each percentage would be a division by zero unless the text
    // builder handles that; it has to print 0%.
    RoutingTimings t;
    RoutingResults r;
    const std::string text = RoutingTimingsText(t, r, 0, 2, 0.0, 0);
    EXPECT_EQ(text.substr(0, text.find('\n')), "CHRONOROUTING - DELAUNAY PRUNING");
    EXPECT_NE(text.find("Points: \t0 (0%)\n"), std::string::npos);
    EXPECT_NE(text.find("   Triangles: \t0 (0%)\n"), std::string::npos);
    EXPECT_NE(text.find("Render: \t0 (0%) for 0 calls\n"), std::string::npos);
    EXPECT_NE(text.find("0 points for 0 valid (0%)\n"), std::string::npos);
    EXPECT_EQ(text.find("AlphaShape"), std::string::npos);
    // The third argument picks the pruning: 0 gives the Delaunay heading with a triangle line, 1
    // the alpha shape heading with its own line. Each text must lack the other's line.
    const std::string alpha = RoutingTimingsText(t, r, 1, 2, 0.0, 0);
    EXPECT_NE(alpha.find("ALPHA SHAPE PRUNING\n"), std::string::npos);
    EXPECT_NE(alpha.find("   AlphaShape: \t"), std::string::npos);
    EXPECT_EQ(alpha.find("Triangles"), std::string::npos);
}

} // namespace
