// The sensitivity tests and the polar comparison against physics: over a
// straight route in a steady uniform wind, a boat of constant speed takes
// T / f when its speed is scaled by f, and so does a boat whose polar is
// proportional to the wind when the wind is scaled by f; a time shift of
// a steady wind changes nothing. The comparison's ETAs are checked against
// the convex-hull optimum of each polar.
#include "EngineHarness.h"
#include "HullOptimum.h"

#include "core/LanguageTable.h"
#include "core/RoutingConfig.h"
#include "navobjects/Route.h"
#include "routing/RoutingDriver.h"
#include "routing/RoutingState.h"
#include "routing/RoutingVariants.h"
#include "routing/StoredRoutings.h"
#include "shellstate/ShellState.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// A uniform wind that the second factor scales.
class ScaledWind : public RoutingWind {
public:
    ScaledWind(double from, double knots) : from_(from), knots_(knots) {}
    // Position, time and configuration are ignored, so a boat meets the same wind wherever it is;
    // the factor is read at each call, so changing it between two runs takes effect without a new
    // wind object.
    int WeatherAt(float, float, double, const RoutingConfig&, RoutingWeatherSample& sample) const override
    {
        sample.windDirection = from_;
        sample.windSpeed = knots_ * factor;
        return 0;
    }
    bool HasWeatherAt(float, float, const RoutingConfig&, double) const override { return true; }
    double factor = 1.0;

private:
    double from_, knots_;
};

// Plays the shell and the observer at once: Observer() hands out the same object, so Redraw()
// calls land here and reach onRedraw. The routing takes its wind, route and polar from it, while
// factors, shifts and defaultLoads record what the sweeps asked for, in order.
class VariantShell : public RoutingShell, public RoutingObserver {
public:
    VariantShell(const std::filesystem::path& polars, const std::filesystem::path& own, double windKnots)
        : polarsFolder(polars), ownPolar(own), wind(0.0, windKnots)
    {
        LoadDefaultPolar();
    }
    const Polar* CurrentPolar() const override { return polar.get(); }
    RoutingEnvironment Environment() override
    {
        RoutingEnvironment env;
        env.wind = &wind;
        return env;
    }
    const std::vector<std::vector<LonLat>>& BarrierLines() override { return barriers; }
    RoutingRoute Route() override { return RoutingRoute::FromWaypoints(UserRoute.Points, CurrentRoutingConfig); }
    int RoutePointCount() const override { return int(UserRoute.Points.size()); }
    DateTime DisplayedTime() const override { return departure; }
    RoutingObserver* Observer() override { return this; }
    // Lets a test act in the middle of a run, for instance to raise stopRequested as Escape would.
    // An unset onRedraw does nothing.
    void Redraw(bool, const DateTime&, int, int, int) override
    {
        if (onRedraw) onRedraw();
    }

    void SetSecondWindFactor(double f) override
    {
        wind.factor = f;
        factors.push_back(f);
    }
    // The steady wind itself is left alone. Only the request is noted, with a restore noted as 0,
    // so the list shows whether each shift was undone.
    void SetWindTimeShift(int hours) override { shifts.push_back(hours); }
    void RestoreWindTimeShift() override { shifts.push_back(0); }
    // A name without a file gives false before the polar is replaced, so the current one stays in
    // place.
    bool LoadComparisonPolar(const std::string& name) override
    {
        const std::filesystem::path path = ComparisonPolarFile(polarsFolder, name);
        if (path.empty()) return false;
        polar = std::make_unique<Polar>(path, false);
        return true;
    }
    std::filesystem::path ComparisonPolarsFolder() const override { return polarsFolder; }
    void LoadDefaultPolar() override
    {
        polar = std::make_unique<Polar>(ownPolar, false);
        ++defaultLoads;
    }

    std::filesystem::path polarsFolder, ownPolar;
    std::unique_ptr<Polar> polar;
    ScaledWind wind;
    std::vector<std::vector<LonLat>> barriers;
    DateTime departure = [] {
        DateTime d;
        d.Set(1, 6, 2026, 6, 0, 0, 0);
        return d;
    }();
    std::function<void()> onRedraw;
    std::vector<double> factors;
    std::vector<int> shifts;
    int defaultLoads = 0;
};

// Speed proportional to the wind: half of it at every angle, 6 to 30 kt.
const char* const kHalfWindPolar = "TWS/TWA\t6\t30\n0\t3\t15\n90\t3\t15\n180\t3\t15\n";

const LonLat kFrom{-4.0f, 0.0f};
// 20 NM due east, with the wind from 0 degrees on the beam along the straight line: at 6 kt the
// passage takes 20 / 6 = 3.33 h.
const LonLat kTo = Towards(kFrom, 90.0, 20.0);

// The routing works on globals (configuration, route, stored list, flags, hooks), so the fixture
// puts them in a known state before each test. A test that runs a routing calls MakeShell() after
// SetUp(), so that TheRoutingShell points at a live shell.
class RoutingVariants : public ::testing::Test {
protected:
    // Tests also call this themselves between cases, since GoogleTest runs it once per test;
    // whatever a case may change therefore has to be reset here.
    void SetUp() override
    {
        ASSERT_TRUE(LoadLanguage(CORVANE_SOURCE_DIR, "English"));
        RoutingConfig& c = CurrentRoutingConfig;
        c = RoutingConfig();
        c.Engine = false;
        c.TackDuration = 0;
        c.Method = 2;
        c.TestSensitivityPolar = c.TestSensitivityWindIntensity = c.TestSensitivityWindLag = false;
        StoredRoutingList.clear();
        SelectedStoredRouting = -1;
        RoutingRunCounter = RoutingRunNumber = 0;
        DepartureChosen = false;
        RoutingFlags.stopRequested = false;
        ClearRoutingResults();
        RoutingSweeps.sensitivity = RunRoutingSweeps;
        RoutingSweeps.boats = RunPolarComparison;
        StoredRoutingShell = StoredRoutingServices();
        UserRoute.Clear();
        UserRoute.Append(kFrom);
        UserRoute.Append(kTo);
    }
    void TearDown() override
    {
        // TearDown() runs before the fixture's members are destroyed, so the global pointer is
        // cleared while the shell still exists.
        TheRoutingShell = nullptr;
        RoutingSweeps = RoutingSweepHooks();
        RoutingFlags.stopRequested = false;
        UserRoute.Clear();
    }
    // Overwrites own.pol, builds a new shell on it and destroys any earlier one, so the recorded
    // factors, shifts and default loads start afresh.
    void MakeShell(const std::string& ownPolarText, double windKnots)
    {
        shell = std::make_unique<VariantShell>(folder.path(), folder.Write("own.pol", ownPolarText), windKnots);
        TheRoutingShell = shell.get();
        DepartureTime = shell->departure;
    }
    // Measures from the first point's start time to the last point's time; day counts are in days,
    // so a span of 0.125 gives 3 h. An empty track gives 0, which ASSERT_GT(t, 0.0) catches where
    // a test goes on to divide by it.
    static double Hours(const std::vector<RoutingPoint>& track)
    {
        return track.empty() ? 0.0 : (track.back().time.dayCount - track.front().startTime.dayCount) * 24.0;
    }

    TempFolder folder{"variants"};
    std::unique_ptr<VariantShell> shell;
};

TEST_F(RoutingVariants, BoatSpeedTestScalesTheEtaByThePower)
{
    // The delta is a percentage of the set power, not points added to it: 80 with a delta of 10
    // gives 80 x 0.9 = 72 and 80 x 1.1 = 88, not 70 and 90.
    struct Case {
        int power, delta;
        int lower, upper;  // the two runs' power
    };
    const Case cases[] = {{100, 10, 90, 110}, {80, 10, 72, 88}, {100, 25, 75, 125}};
    for (const Case& k : cases) {
        SetUp();
        MakeShell(ConstantPolarText(6.0), 14.0);
        CurrentRoutingConfig.Power = k.power;
        CurrentRoutingConfig.TestSensitivityPolar = true;
        CurrentRoutingConfig.TestSensitivityPolarDelta = k.delta;
        ASSERT_TRUE(ExecuteRouting());
        ASSERT_EQ(StoredRoutingList.size(), 1u) << "the tests add tracks, not routings";
        const StoredRouting& e = StoredRoutingList[0];
        const double t = Hours(e.track);
        ASSERT_GT(t, 0.0);
        // At power 80 the boat makes 4.8 kt and needs 20 / 4.8 = 4.17 h. Slot 0 holds the weaker
        // run, which should take 80 / 72 = 1.111 times as long, and slot 1 the stronger.
        EXPECT_NEAR(t, 20.0 / (6.0 * k.power / 100.0), 0.03 * t) << k.power;
        EXPECT_NEAR(Hours(e.sensitivityTracks[0]) / t, double(k.power) / k.lower, 0.01) << k.power;
        EXPECT_NEAR(Hours(e.sensitivityTracks[1]) / t, double(k.power) / k.upper, 0.01) << k.power;
        EXPECT_NEAR(e.sensitivityTracks[0][1].boatSpeed, 6.0 * k.lower / 100.0 * Kn, 1e-3) << k.power;
        // Slots 2 and 3 belong to the wind strength test, 4 and 5 to the wind timing test, and
        // both are off here.
        for (std::size_t v = 2; v < 6; ++v) EXPECT_TRUE(e.sensitivityTracks[v].empty()) << v;
        EXPECT_EQ(CurrentRoutingConfig.PowerInEffect, k.power);
        EXPECT_EQ(SelectedStoredRouting, 0);
        EXPECT_DOUBLE_EQ(CurrentRoutingResults.track.back().time.dayCount, e.track.back().time.dayCount)
            << "the main run is current again";
    }
}

TEST_F(RoutingVariants, WindStrengthAndTimingTests)
{
    // The polar gives half the wind, so 9, 10 and 11 kt make 4.5, 5 and 5.5 kt and passages of
    // 4.44, 4 and 3.64 h. All three winds lie between its 6 and 30 kt columns, where the speed
    // stays proportional.
    MakeShell(kHalfWindPolar, 10.0);
    RoutingConfig& c = CurrentRoutingConfig;
    c.TestSensitivityWindIntensity = c.TestSensitivityWindLag = true;
    c.TestSensitivityWindIntensityDelta = 10;
    c.TestSensitivityWindLagDelta = 3;
    ASSERT_TRUE(ExecuteRouting());
    ASSERT_EQ(StoredRoutingList.size(), 1u);
    const StoredRouting& e = StoredRoutingList[0];
    const double t = Hours(e.track);
    ASSERT_GT(t, 0.0);
    EXPECT_NEAR(Hours(e.sensitivityTracks[2]) / t, 1 / 0.9, 0.01);
    EXPECT_NEAR(Hours(e.sensitivityTracks[3]) / t, 1 / 1.1, 0.01);
    // A steady wind shifted in time is the same wind.
    EXPECT_NEAR(Hours(e.sensitivityTracks[4]), t, 1e-6);
    EXPECT_NEAR(Hours(e.sensitivityTracks[5]), t, 1e-6);
    EXPECT_TRUE(e.sensitivityTracks[0].empty());
    // Each run is followed by a return to 1.0. The doubles are compared exactly, so the sweep has
    // to arrive at the very values 0.9 and 1.1.
    EXPECT_EQ(shell->factors, (std::vector<double>{0.9, 1.0, 1.1, 1.0}));
    EXPECT_EQ(shell->shifts, (std::vector<int>{-3, 0, 3, 0})) << "each shift restored after its run";
    EXPECT_DOUBLE_EQ(shell->wind.factor, 1.0);

    // The manual wind has no GRIB steps: no shift is asked for.
    SetUp();
    MakeShell(kHalfWindPolar, 10.0);
    CurrentRoutingConfig.TestSensitivityWindLag = true;
    CurrentRoutingConfig.UniqueWind = true;
    // The steps are called one by one here instead of through ExecuteRouting(). The main run has
    // to be stored before the sweeps, which add their tracks to its entry.
    NeutralValuesInEffect(CurrentRoutingConfig);
    RunComputation();
    AddStoredRouting(RoutingRunInfo(), false);
    RunRoutingSweeps();
    EXPECT_TRUE(shell->shifts.empty());
}

TEST_F(RoutingVariants, EscapeInAFirstRunRestoresWhatTheTestChanged)
{
    struct Case {
        const char* name;
        bool power, wind;
        std::size_t stored;  // the variant the stopped run fills
    };
    // In the first case the two wind tests are on as well, so empty slots 2 to 5 show that the
    // stop ended the whole sweep and not just the boat speed test.
    const Case cases[] = {{"boat speed", true, true, 0}, {"wind strength", false, true, 2}};
    for (const Case& k : cases) {
        SetUp();
        MakeShell(kHalfWindPolar, 10.0);
        RoutingConfig& c = CurrentRoutingConfig;
        c.Power = 100;
        c.TestSensitivityPolar = k.power;
        c.TestSensitivityWindIntensity = k.wind;
        c.TestSensitivityWindLag = true;
        NeutralValuesInEffect(c);
        // The main run has to finish before onRedraw is set, or the stop would hit it instead of
        // the first test run.
        RunComputation();
        AddStoredRouting(RoutingRunInfo(), false);
        ASSERT_EQ(StoredRoutingList.size(), 1u);
        // Escape after the first isochrone of the first test run.
        shell->onRedraw = [] { RoutingFlags.stopRequested = true; };
        RunRoutingSweeps();
        const StoredRouting& e = StoredRoutingList[0];
        // A stopped run still leaves its partial track in its slot, while its partner run and the
        // later tests leave theirs empty.
        for (std::size_t v = 0; v < 6; ++v)
            EXPECT_EQ(e.sensitivityTracks[v].empty(), v != k.stored) << k.name << " " << v;
        EXPECT_EQ(c.PowerInEffect, 100) << k.name;
        EXPECT_DOUBLE_EQ(shell->wind.factor, 1.0) << k.name;
        EXPECT_TRUE(shell->shifts.empty()) << k.name << ": no later test ran";
        EXPECT_EQ(RoutingFlags.status.load(), int(RoutingRunFlags::Stopped)) << k.name;
    }
}

TEST_F(RoutingVariants, ComparisonPolarFileTakesBareNamesInThePolarsFolderOnly)
{
    folder.Write("a.pol", ConstantPolarText(5.0));
    std::filesystem::create_directories(folder / "sub");
    folder.Write("sub/b.pol", ConstantPolarText(5.0));
    // The file sub/b.pol exists on disk, so its refusal comes from the form of the name and not
    // from a missing file.
    const struct {
        const char* name;
        bool found;
    } cases[] = {{"a", true}, {"missing", false}, {"../a", false}, {"sub/b", false}, {"", false}, {"..", false}};
    for (const auto& k : cases)
        EXPECT_EQ(!ComparisonPolarFile(folder.path(), k.name).empty(), k.found) << k.name;
    // A long name is no reason to refuse (or cut) it.
    const std::string longName(240, 'p');
    folder.Write(longName + ".pol", ConstantPolarText(5.0));
    EXPECT_EQ(ComparisonPolarFile(folder.path(), longName), folder / (longName + ".pol"));
}

TEST_F(RoutingVariants, PolarComparisonRunsEachPolarThatLoads)
{
    std::filesystem::create_directories(folder / "Polars");
    TempFolder outside("outside");
    MakeShell(ConstantPolarText(6.0), 12.0);
    shell->polarsFolder = folder / "Polars";
    folder.Write("Polars/slow.pol", ConstantPolarText(5.0));
    folder.Write("Polars/fast.pol", kHalfWindPolar);
    folder.Write("x.pol", ConstantPolarText(9.0));  // beside the folder, not in it
    RoutingConfig& c = CurrentRoutingConfig;
    c.ScanBoats = true;
    c.ScanDeselect = false;
    c.PolarName0 = "slow", c.IRC0 = 1.05;
    c.PolarName1 = "fast", c.IRC1 = 0.95;
    c.PolarName2 = "missing";
    c.PolarName3 = "../x";
    ASSERT_TRUE(ExecuteRouting());
    // The list holds one entry for each polar that loads and none for the boat's own; the other
    // two names do not fail the run.
    ASSERT_EQ(StoredRoutingList.size(), 2u);
    const struct {
        const char* name;
        double irc;
        std::string text;
    } runs[] = {{"slow", 1.05, ConstantPolarText(5.0)}, {"fast", 0.95, kHalfWindPolar}};
    for (std::size_t i = 0; i < 2; ++i) {
        const StoredRouting& e = StoredRoutingList[i];
        EXPECT_EQ(e.runInfo.polarName, runs[i].name);
        EXPECT_DOUBLE_EQ(e.runInfo.ratingFactor, runs[i].irc);
        EXPECT_EQ(e.runInfo.powerPercent, 100);
        EXPECT_EQ(e.number, int(i) + 1);
        EXPECT_TRUE(e.fromSweep);
        // The same text is loaded into a separate polar, so the optimum does not depend on what
        // the shell has loaded. In 12 kt of wind "slow" makes 5 kt and needs about 14400 s, "fast"
        // makes 6 kt and needs about 12000 s.
        const Polar reference(folder.Write("reference.pol", runs[i].text), false);
        const double optimum = hull::FastestPassage(hull::GroundHull(reference, 0.0, 12.0, 0, 0), kFrom, kTo);
        const double eta = Hours(e.track) * 3600.0;
        // The optimum is a lower bound, so only rounding is allowed below it (1.4 s in 14400),
        // while up to 0.2 percent, 28.8 s, is allowed above.
        EXPECT_GT(eta / optimum, 1 - 1e-4) << runs[i].name;
        EXPECT_LT(eta / optimum, 1.002) << runs[i].name;
    }
    // One load comes from the shell's constructor, the other follows the comparison.
    EXPECT_EQ(shell->defaultLoads, 2) << "the boat's own polar again after the four";
    EXPECT_EQ(shell->polar->name, "own");

    // A comparison of "slow" and "fast" again, afresh.
    auto comparison = [this] {
        SetUp();
        MakeShell(ConstantPolarText(6.0), 12.0);
        shell->polarsFolder = folder / "Polars";
        CurrentRoutingConfig.ScanBoats = true;
        CurrentRoutingConfig.PolarName0 = "slow";
        CurrentRoutingConfig.PolarName1 = "fast";
    };
    // With Polar1 off, only the first runs.
    comparison();
    CurrentRoutingConfig.Polar1 = false;
    ASSERT_TRUE(ExecuteRouting());
    ASSERT_EQ(StoredRoutingList.size(), 1u);
    EXPECT_EQ(StoredRoutingList[0].runInfo.polarName, "slow");

    // Escape stops the comparison with its polar current.
    comparison();
    shell->onRedraw = [] { RoutingFlags.stopRequested = true; };
    ExecuteRouting();
    // The stopped run may be stored or not; what counts is that no second routing follows and the
    // default polar is not loaded again.
    EXPECT_LE(StoredRoutingList.size(), 1u);
    EXPECT_EQ(shell->polar->name, "slow");
}

// The comparison routes every boat with the same steps: per leg the
// smallest of the boats' proposals. Over 20 NM a 5 kt boat proposes 900 s
// (a twentieth of the leg in 719.8 s), an 8 kt boat 600 s (449.9 s).
TEST_F(RoutingVariants, PolarComparisonRoutesEveryBoatWithTheSmallestStep)
{
    MakeShell(ConstantPolarText(6.0), 12.0);
    std::filesystem::create_directories(folder / "Polars");
    shell->polarsFolder = folder / "Polars";
    folder.Write("Polars/slow.pol", ConstantPolarText(5.0));
    folder.Write("Polars/fast.pol", ConstantPolarText(8.0));
    RoutingConfig& c = CurrentRoutingConfig;
    c.ScanBoats = true;
    c.ScanDeselect = false;
    c.TimestepAuto = true;
    c.Quality = 3;
    c.PolarName0 = "slow";
    c.PolarName1 = "fast";
    c.Polar2 = c.Polar3 = false;
    ASSERT_TRUE(ExecuteRouting());
    ASSERT_EQ(StoredRoutingList.size(), 2u);
    EXPECT_EQ(AutoLegTimeSteps, std::vector<double>{600});
    for (const StoredRouting& e : StoredRoutingList) {
        ASSERT_GE(e.track.size(), 8u) << e.runInfo.polarName;
        for (std::size_t k = 0; k < e.track.size() / 2; ++k)  // the last steps reach the waypoint
            EXPECT_NEAR(e.track[k].timeStep, 600, 1e-6) << e.runInfo.polarName << " step " << k;
    }
}

TEST_F(RoutingVariants, TheSharedStepsFollowTheLegsAndTheQuality)
{
    std::filesystem::create_directories(folder / "Polars");
    folder.Write("Polars/five.pol", ConstantPolarText(5.0));
    folder.Write("Polars/ten.pol", ConstantPolarText(10.0));
    // Legs of 8 and 40 NM: the short one is stretched by 4 (not 5). At 5 kt
    // a twentieth of them takes 1151.7 s and 1439.7 s, at 10 kt 575.9 s and
    // 719.8 s.
    const LonLat a{-4.0f, 0.0f}, b = Towards(a, 90.0, 8.0), d = Towards(b, 90.0, 40.0);
    CurrentRoutingConfig = RoutingConfig();
    const RoutingRoute three = RoutingRoute::FromWaypoints({a, b, d}, CurrentRoutingConfig);
    const RoutingRoute two = RoutingRoute::FromWaypoints({a, b}, CurrentRoutingConfig);
    struct Case {
        const char* polars[2];
        int quality;
        const RoutingRoute* route;
        // One step in seconds per leg. The values at quality 3 fit rounding up: 287.9 s gives 300,
        // 575.9 gives 600, 719.8 gives 900 and 1439.7 gives 1800. Quality 0 gives 1.6 times the
        // 1800 (2880), quality 6 gives 0.4 times (720).
        std::vector<double> steps;
    };
    const Case cases[] = {
        {{"five", nullptr}, 3, &three, {1800, 1800}},
        {{"five", nullptr}, 0, &three, {2880, 2880}},
        {{"five", nullptr}, 6, &three, {720, 720}},
        {{"five", nullptr}, 9, &three, {1800, 1800}},    // out of range: as 3
        {{"five", nullptr}, 3, &two, {300}},             // 287.9 s, no stretch
        {{"ten", nullptr}, 3, &three, {600, 900}},
        {{"five", "ten"}, 3, &three, {600, 900}},        // the faster boat's
        {{"ten", "missing"}, 3, &three, {600, 900}},
    };
    for (const Case& k : cases) {
        RoutingConfig c;
        c.TimestepAuto = true;
        c.Quality = k.quality;
        c.PolarName0 = k.polars[0];
        c.PolarName1 = k.polars[1] ? k.polars[1] : "";
        c.Polar1 = k.polars[1] != nullptr;
        c.Polar2 = c.Polar3 = false;
        std::vector<double> steps = {1, 2, 3};
        EXPECT_TRUE(ComputeAutoTimeSteps(c, folder / "Polars", *k.route, steps)) << k.quality;
        EXPECT_EQ(steps, k.steps) << k.polars[0] << " quality " << k.quality;
    }
    // Off, or without a polar that loads, the steps stay.
    RoutingConfig c;
    c.PolarName0 = "five";
    c.Polar1 = c.Polar2 = c.Polar3 = false;
    c.TimestepAuto = false;
    // Shared by the three refusals below and checked once after them, so a change made by one of
    // them would show.
    std::vector<double> steps = {1, 2, 3};
    EXPECT_FALSE(ComputeAutoTimeSteps(c, folder / "Polars", three, steps));
    c.TimestepAuto = true;
    c.PolarName0 = "missing";
    EXPECT_FALSE(ComputeAutoTimeSteps(c, folder / "Polars", three, steps));
    // The polar "five" would load, so this refusal comes from its slot being off.
    c.Polar0 = false;
    c.PolarName0 = "five";
    EXPECT_FALSE(ComputeAutoTimeSteps(c, folder / "Polars", three, steps));
    EXPECT_EQ(steps, (std::vector<double>{1, 2, 3}));
}

}  // namespace
