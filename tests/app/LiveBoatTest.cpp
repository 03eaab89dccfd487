// The live tick and the simulated boat with fake sources: weather, polar
// targets, histories, sectors; the dead reckoning, the waypoint and the
// man-overboard point against GeographicLib on the program's sphere.
#include "app/LiveBoat.h"
#include "app/ManOverboard.h"
#include "core/Settings.h"
#include "mapview/MobPanel.h"
#include "core/SystemUtilities.h"
#include "shellstate/ShellState.h"

#include "core/Bearings.h"
#include "core/NavMath.h"
#include "routing/Polar.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <sstream>

#include "support/ShellCommand.h"
#include "support/TempFolder.h"

namespace {

// 6 to 20 kt; the speeds grow to the run, so the best downwind angle is 180.
const char* const RunPolar =
    "TWS/TWA\t6\t10\t20\r\n"
    "40\t4\t5\t6\r\n"
    "90\t5\t7\t8\r\n"
    "180\t6\t8\t9\r\n";

// Gives each test a LiveBoat whose clock, receiver state and polar come from plain members. The
// sources read those members at every call, so a test changes now, receiving or usePolar and the
// next tick sees it. Results are read back from own and trace.
class LiveBoatFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        polar_ = std::make_unique<Polar>(folder_.Write("run.pol", RunPolar), false);
        ASSERT_TRUE(polar_->Usable());
        boat.sources.utcNow = [this] { return now; };
        boat.sources.receiving = [this] { return receiving; };
        boat.sources.polar = [this] { return usePolar ? polar_.get() : nullptr; };
        // The sample starts at the clock's own time. Tests that move now and want a fresh sample
        // have to move sampleTime as well.
        own.sampleTime.SetDayCount(now);
    }

    // A sample with the surface wind of the polar's table.
    void SurfaceWind(double direction, double speed, double angle)
    {
        own.cSWD = {direction, true};
        own.cSWS = {speed, true};
        own.cSWA = {angle, true};
    }

    TempFolder folder_;
    std::unique_ptr<Polar> polar_;
    NavData own;
    std::vector<LonLat> trace;
    // The boat works on own and trace themselves, so both must be declared before it.
    LiveBoat boat{own, trace};
    // A count of days: .5 is noon, and n seconds are added as n / 86400.
    double now = 47000.5;
    bool receiving = true;
    bool usePolar = true;
};

// Runs a command line tool and returns the numbers of each output line as a row. A failed command
// gives no rows, so callers check the row count before they index.
std::vector<std::vector<double>> ToolRows(const std::string& command, const std::string& input)
{
    std::vector<std::vector<double>> rows;
    const auto out = CommandOutputWithInput(command, input);
    if (!out) return rows;
    std::istringstream lines(*out);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream numbers(line);
        std::vector<double> row;
        // Reading stops at the first word that is no number, and a line that starts with one gives
        // no row.
        double v;
        while (numbers >> v) row.push_back(v);
        if (!row.empty()) rows.push_back(row);
    }
    return rows;
}

}  // namespace

TEST_F(LiveBoatFixture, ManualWindFillsOnlyTheWindAndNoSourceLeavesEveryGribFieldInvalid)
{
    // Values left over from earlier weather. With no weather source, the tick has to mark them
    // invalid rather than let them stand.
    own.gribPRES = {1013, true};
    own.gribHTSGW = {2, true};
    own.gribCD = {90, true};
    boat.LiveTick();
    EXPECT_FALSE(own.gribTWD.valid);
    EXPECT_FALSE(own.gribPRES.valid);
    EXPECT_FALSE(own.gribHTSGW.valid);
    EXPECT_FALSE(own.gribCD.valid);

    // Manual wind sets nothing but the wind. The source still returns true, so each other field
    // must be judged by its own validity and not by the answer of the call.
    boat.sources.weatherAt = [](float, float, double, WeatherSample& w) {
        w.windValid = true;
        w.windDirection = 250;
        w.windSpeed = 14;
        return true;
    };
    boat.sources.currentAt = [](float, float, double, double& d, double& s) {
        d = 120;
        s = 1.5;
        return true;
    };
    boat.LiveTick();
    EXPECT_TRUE(own.gribTWD.valid);
    EXPECT_DOUBLE_EQ(own.gribTWD.value, 250);
    EXPECT_DOUBLE_EQ(own.gribTWS.value, 14);
    for (const NavQuantity* q : {&own.gribPRES, &own.gribGUST, &own.gribTCDC, &own.gribAPCP, &own.gribCAPE,
                                 &own.gribTEMP, &own.gribHUMID})
        EXPECT_FALSE(q->valid);
    EXPECT_TRUE(own.gribCD.valid && own.gribCS.valid);
    EXPECT_DOUBLE_EQ(own.gribCS.value, 1.5);
}

TEST_F(LiveBoatFixture, PolarPercentageAndItsEdges)
{
    // The polar gives 5 kt at 6 kt of wind and 90 degrees, so 3.5 kt is 70 %. A speed of 60 kt
    // would be 1200 %, past the limit of 1000 %, and gives a valid 0. The cases share one boat, so
    // the 0 of the second also shows that the 70 before it is overwritten.
    struct Case {
        const char* what;
        double bsp, tws, twa;
        bool polarValid, percentValid;
        double percent;
    } cases[] = {
        {"on the table", 3.5, 6, 90, true, true, 70},
        {"a polar speed of 0 (angle 0) gives 0, not infinity", 3.5, 10, 0, false, false, 0},
        {"past ten times the polar", 60, 6, 90, true, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        own.BSP = {c.bsp, true};
        SurfaceWind(0, c.tws, c.twa);
        boat.LiveTick();
        EXPECT_EQ(own.polarBSP.valid, c.polarValid);
        EXPECT_EQ(own.polarBSPPercent.valid, c.percentValid);
        EXPECT_NEAR(own.polarBSPPercent.value, c.percent, 1e-9);
        EXPECT_TRUE(boat.PolarRatioSamples.empty());  // no damping: not touched
    }
}

TEST_F(LiveBoatFixture, DampingAveragesTheWindowAndFallsBackWhenNothingIsLeft)
{
    // The window is in seconds. The polar speed is 5 kt throughout, so 5 kt is 100 % and 4 kt is
    // 80 %, and five seconds apart both count: (100 + 80) / 2 = 90.
    boat.PolarDamping = 10;
    SurfaceWind(0, 6, 90);
    own.BSP = {5, true};  // 100 %
    boat.LiveTick();
    now += 5.0 / 86400;
    own.sampleTime.SetDayCount(now);
    own.BSP = {4, true};  // 80 %
    boat.LiveTick();
    EXPECT_NEAR(own.polarBSPPercent.value, 90, 1e-9);
    // The two earlier ratios are now 20 and 25 seconds old and drop out, which leaves the 80 % of
    // this tick alone.
    now += 20.0 / 86400;
    own.sampleTime.SetDayCount(now);
    boat.LiveTick();
    EXPECT_NEAR(own.polarBSPPercent.value, 80, 1e-9);
    EXPECT_EQ(boat.PolarRatioSamples.size(), 1u);

    // A sample time far ahead of the clock empties the window.
    own.sampleTime.SetDayCount(now + 1.0);
    own.BSP = {2.5, true};
    // With no sample left to average, the tick falls back on the plain ratio, 2.5 / 5 = 50 %,
    // instead of dividing by a count of 0.
    boat.LiveTick();
    EXPECT_TRUE(boat.PolarRatioSamples.empty());
    EXPECT_NEAR(own.polarBSPPercent.value, 50, 1e-9);
}

TEST_F(LiveBoatFixture, VmgTargetsOfThePolar)
{
    const Polar first(CORVANE_SOURCE_DIR "/Data/Polars/First 31.7.pol", false);
    ASSERT_TRUE(first.Usable());
    boat.sources.polar = [&] { return &first; };
    SurfaceWind(0, 12, 90);
    boat.LiveTick();
    const double a = first.GetUpwindVmgAngle(12), b = first.GetUpwindVmgSpeed(12);
    ASSERT_TRUE(own.polarTWAUp.valid && own.polarVMGUp.valid && own.polarAWAUp.valid && own.polarBSPUp.valid);
    EXPECT_DOUBLE_EQ(own.polarTWAUp.value, a);
    EXPECT_DOUBLE_EQ(own.polarBSPUp.value, b);
    // The part of the boat speed along the wind. Downwind the angle is taken from 180 instead, so
    // that the VMG there is positive too.
    EXPECT_DOUBLE_EQ(own.polarVMGUp.value, std::cos(a * M_PI / 180) * b);
    EXPECT_LT(own.polarAWAUp.value, a - 5);  // the apparent wind is ahead of the true wind
    EXPECT_GT(own.polarAWAUp.value, 10);
    const double d = first.GetDownwindVmgAngle(12);
    ASSERT_TRUE(own.polarTWADown.valid);
    EXPECT_DOUBLE_EQ(own.polarVMGDown.value, std::cos((180 - d) * M_PI / 180) * first.GetDownwindVmgSpeed(12));

    usePolar = false;
    // The local polar's source ignored usePolar, so the fixture's source is put back. It now
    // returns null, and the tick has to withdraw the targets it set before.
    boat.sources.polar = [this] { return usePolar ? polar_.get() : nullptr; };
    boat.LiveTick();
    EXPECT_FALSE(own.polarTWAUp.valid || own.polarVMGUp.valid || own.polarTWADown.valid);
}

TEST(VmgTarget, AnglesOf180AndTheApparentWind)
{
    // In the last row the apparent wind has 12 cos 40 + 6 = 15.19 along the boat and 12 sin 40 =
    // 7.71 across it, an angle of 26.92 degrees, and the VMG is 6 cos 40 = 4.596. In the second
    // the boat runs at 6 kt before 10 kt of wind, so the apparent wind still comes from 180.
    struct Case {
        double a, b, S;
        bool downwind, valid;
        double awa, vmg;
    } cases[] = {
        {180, 6, 10, false, false, 0, 0},   // 180 is no upwind target
        {180, 6, 10, true, true, 180, 6},   // but a downwind one
        {0, 6, 10, true, false, 0, 0},
        {90, 0, 10, false, true, 90, 0},    // no boat speed: apparent is true
        {40, 6, 12, false, true, 26.9175, 4.59627},
    };
    for (const Case& c : cases) {
        VmgTarget t;
        ASSERT_EQ(ComputeVmgTarget(c.a, c.b, c.S, c.downwind, t), c.valid) << c.a;
        // For a refused target only the return value counts; its fields are not looked at.
        if (!c.valid) continue;
        EXPECT_NEAR(t.awa, c.awa, 1e-3) << c.a;
        EXPECT_NEAR(t.vmg, c.vmg, 1e-4) << c.a;
    }
}

TEST_F(LiveBoatFixture, CircularMeanOfTheHistory)
{
    // A running mean: each direction moves it by the shorter turn, divided by the count so far.
    // From 350 to 10 is +20, halved to +10, which gives 360, that is 0. For 90, 90, 180 it is 90 +
    // 90 / 3 = 120, where a mean of unit vectors would give about 116.6.
    struct Case {
        std::vector<double> directions;
        double mean;
    } cases[] = {
        {{350, 10}, 0},
        {{10, 350}, 0},
        {{90, 90, 180}, 120},  // k counts the equal ones too
    };
    for (const Case& c : cases) {
        boat.NavHistory.clear();
        own.swdAverage = -1;
        for (double d : c.directions) {
            own.cSWD.value = d;
            boat.LiveTick();
        }
        // This tick averages the directions stored before it. Its own 0 is not among them, or the
        // third case would come out as 120 - 120 / 4 = 90.
        own.cSWD.value = 0;
        boat.LiveTick();
        // North may come out as 0 or as 360; adding 360 before the remainder brings both to 0.
        EXPECT_NEAR(std::fmod(own.swdAverage + 360.0, 360.0), c.mean, 1e-9);
    }
    // One sample leaves the mean.
    boat.NavHistory.clear();
    own.swdAverage = 42;
    // The first of these ticks finds the history empty and the second finds one sample. Neither is
    // enough for a mean, so the 42 stays.
    boat.LiveTick();
    boat.LiveTick();
    EXPECT_EQ(own.swdAverage, 42);
}

TEST_F(LiveBoatFixture, HistoryKeepsTheLastHourOnASteadyCourse)
{
    // Two hours in steps of 10 s are 720 ticks, while one hour holds 360 samples. The bounds leave
    // room for the samples at the two ends of the hour.
    for (int i = 0; i < 2 * 3600; i += 10) {
        now += 10.0 / 86400;
        own.sampleTime.SetDayCount(now);
        boat.LiveTick();
    }
    EXPECT_LE(boat.NavHistory.size(), 362u);
    EXPECT_GE(boat.NavHistory.size(), 360u);
}

TEST_F(LiveBoatFixture, VmgHistoryOnlyWhileReceivingAndForItsWindow)
{
    SurfaceWind(0, 10, 45);
    own.COG = {45, true};
    own.SOG = {6, true};
    own.BSP = {6, true};
    receiving = false;
    boat.LiveTick();
    EXPECT_TRUE(boat.VmgHistory.empty());
    // The VMG itself is worked out without reception as well, 6 cos 45 = 4.24 kt; it is just not
    // stored.
    EXPECT_NEAR(own.VMG.value, 6 * std::cos(M_PI / 4), 1e-12);
    receiving = true;
    for (int i = 0; i < 300; ++i) {
        // Only the clock moves here and sampleTime stands still, so the window has to be measured
        // on the clock. Of the 300 ticks, the last 180 seconds remain, 181 samples with both ends
        // counted.
        now += 1.0 / 86400;
        boat.LiveTick();
    }
    EXPECT_NEAR(double(boat.VmgHistory.size()), 181, 1);
    EXPECT_DOUBLE_EQ(boat.VmgHistory.back().windSpeed, 10);
}

TEST_F(LiveBoatFixture, ATurnOfMoreThan80DegreesEmptiesTheHistoriesAndReseedsTheSectors)
{
    own.HDG = {10, true};
    own.BSP = {6, true};
    SurfaceWind(300, 12, 70);
    // The first update seeds the sector one degree to each side of the heading, 10 to 9 and 11,
    // and sets the wind's minimum and maximum to the current 12 kt. Later updates only widen: 9 kt
    // lowers the minimum and leaves the maximum.
    boat.UpdateSailingSectors();
    EXPECT_DOUBLE_EQ(own.headingRangeStart, 9);
    EXPECT_DOUBLE_EQ(own.headingRangeEnd, 11);
    EXPECT_DOUBLE_EQ(own.swsMinimum, 12);  // seeded with the others
    own.cSWS.value = 9;
    boat.UpdateSailingSectors();
    EXPECT_DOUBLE_EQ(own.swsMinimum, 9);
    EXPECT_DOUBLE_EQ(own.swsMaximum, 12);

    // The tick puts a sample into NavHistory and the next two lines fill the other histories, so
    // the turn has something to empty in each.
    boat.LiveTick();
    boat.VmgHistory.push_back({});
    boat.WindSpeedByAngle[70] = 12;
    // From 10 to 100 is a turn of 90 degrees, past the limit of 80.
    own.HDG.value = 100;
    boat.UpdateSailingSectors();
    EXPECT_TRUE(boat.NavHistory.empty() && boat.VmgHistory.empty() && boat.WindSpeedByAngle.empty());
    EXPECT_TRUE(boat.SectorResetPending);
    // The turn itself only raised the flag; the next update seeds anew from its own heading, 101
    // to 100 and 102. Widening the old sector would have kept its start at 9. The wind minimum is
    // 9 because that is still the current speed.
    own.HDG.value = 101;
    boat.UpdateSailingSectors();
    EXPECT_DOUBLE_EQ(own.headingRangeStart, 100);
    EXPECT_DOUBLE_EQ(own.headingRangeEnd, 102);
    EXPECT_DOUBLE_EQ(own.swsMinimum, 9);
}

TEST_F(LiveBoatFixture, SixtySimulatedTicksWithAFixedDraw)
{
    // Close to the middle of a draw from 0 to 32767, so the random factors below come out just
    // under 1. Being a constant, it can be used in the lambda without a capture.
    const int r = 16383;
    boat.sources.random = [] { return r; };
    boat.sources.weatherAt = [](float, float, double, WeatherSample& w) {
        w.windValid = true;
        w.windDirection = 270;
        w.windSpeed = 12;
        return true;
    };
    boat.StartBoatSimulation(7);
    // The start itself records one point of the trace, which is why sixty ticks end at 61.
    EXPECT_EQ(trace.size(), 1u);
    EXPECT_FLOAT_EQ(own.BoatPosition.lat, 49.5f);
    const double start = boat.SimulationStartTime;
    double logged = 0;
    int redraws = 0;
    // Set after the start, so only redraws asked for by the ticks are counted.
    boat.sources.redraw = [&] { ++redraws; };
    for (int i = 1; i <= 60; ++i) {
        now = start + i / 86400.0;
        const LonLat before = own.BoatPosition;
        boat.AdvanceSimulatedBoat();
        // The log is added up from the positions before and after each tick, in nautical miles, so
        // it must match the program's log whatever speed the boat made.
        logged += GreatCircleDistance(before.lon, before.lat, own.BoatPosition.lon, own.BoatPosition.lat) / 1852;
    }
    EXPECT_EQ(redraws, 1);
    EXPECT_EQ(trace.size(), 61u);
    EXPECT_NEAR(own.gpsLog.value, logged, 1e-12);
    EXPECT_NEAR(own.waterLog.value, logged, 1e-12);
    // 5 to 7 kn for a minute is 0.083 to 0.117 nautical miles, inside these wider bounds.
    EXPECT_GT(logged, 0.05);  // a minute at 5 to 7 kn
    EXPECT_LT(logged, 0.15);
    EXPECT_DOUBLE_EQ(own.depth.value, 27.2);

    const double f1 = 0.99 + 0.02 * r / 32767.0;
    EXPECT_NEAR(own.cTWS.value, f1 * 12, 1e-12);
    // Sixty seconds into a 120 s oscillation: back to the file's direction.
    EXPECT_NEAR(own.cTWD.value, 270, 1e-4);
    // No current: the surface wind is the wind, the ground track the water track.
    EXPECT_FALSE(own.gribCD.valid);
    EXPECT_DOUBLE_EQ(own.cCS.value, 0);
    EXPECT_NEAR(own.cSWS.value, own.cTWS.value, 1e-5);
    EXPECT_NEAR(own.SOG.value, own.BSP.value, 1e-12);
    EXPECT_NEAR(own.COG.value, own.HDG.value, 1e-9);
    // The boat speed follows from the surface wind, not from the file's wind, and is scaled by the
    // draw within 0.97 to 1.03.
    const double bsp = polar_->GetSpeed(own.cSWA.value, own.cSWS.value) * (0.97 + 0.06 * r / 32767.0);
    EXPECT_NEAR(own.BSP.value, bsp, 1e-12);
    // The key is the wind angle cut to a whole degree, and the stored speed is cut to whole knots.
    EXPECT_EQ(boat.WindSpeedByAngle.at(int(own.cSWA.value)), int(own.cSWS.value));
    EXPECT_DOUBLE_EQ(own.pitch.value, -4.53);
    EXPECT_DOUBLE_EQ(own.yaw.value, own.HDG.value);
    // The boat sails west-north-west towards the Needles with the west wind on
    // the port side.
    EXPECT_TRUE(own.windFromPort);
    EXPECT_LT(own.BoatPosition.lon, 0.0f);
}

TEST_F(LiveBoatFixture, DeadReckoningAndWaypointAgainstGeographicLib)
{
    // Both tools are needed: RhumbSolve for the reckoned positions and GeodSolve for the waypoint.
    if (!ToolExists("RhumbSolve") || !ToolExists("GeodSolve")) GTEST_SKIP() << "GeographicLib tools missing";
    struct Case {
        float lon, lat;
        double cog, sog;
    } cases[] = {{0, 49.5f, 300, 5}, {-1.6f, 50.7f, 45, 12}, {170, -40, 200, 30}, {-60, 10, 90, 7}};
    std::string input;
    std::vector<LonLat> reached;
    for (const Case& c : cases) {
        own.MapCentre = own.BoatPosition = {c.lon, c.lat};
        own.COG = {c.cog, true};
        own.SOG = {c.sog, true};
        float lon = 0, lat = 0;
        // The speed in metres per second serves as the distance, so this is the run of one second.
        // The tool gets the same product, which means the check is on the rhumb line and not on
        // the conversion.
        RhumbDestination(c.lon, c.lat, c.cog * M_PI / 180, c.sog * 0.5145694444444444, lon, lat);
        reached.push_back({lon, lat});
        char line[128];
        // The tool reads latitude before longitude, the other way round from RhumbDestination, and
        // answers in that order too.
        std::snprintf(line, sizeof line, "%.8f %.8f %.6f %.9f\n", double(c.lat), double(c.lon), c.cog,
                      c.sog * 0.5145694444444444);
        input += line;
    }
    // A flattening of 0 makes the ellipsoid the sphere of radius 6378137 m.
    const auto rows = ToolRows("RhumbSolve -e 6378137 0 -p 9", input);
    ASSERT_EQ(rows.size(), reached.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_NEAR(reached[i].lat, rows[i][0], 2e-6);
        EXPECT_NEAR(reached[i].lon, rows[i][1], 2e-6);
    }

    // BTW and DTW of the tick.
    own.BoatPosition = {-1.3f, 50.6f};
    own.waypointKnown = true;
    own.waypointLongitude = {-1.61553001, true};
    own.waypointLatitude = {50.66059875, true};
    boat.LiveTick();
    // The positions are floats: the tool gets them to the bit.
    char line[160];
    // The waypoint is held in doubles but narrowed to float here, like the boat's position; the
    // unrounded values would describe slightly different points.
    std::snprintf(line, sizeof line, "%.9f %.9f %.9f %.9f\n", double(50.6f), double(-1.3f), double(float(50.66059875)),
                  double(float(-1.61553001)));
    const auto inv = ToolRows("GeodSolve -i -e 6378137 0 -p 9", line);
    ASSERT_EQ(inv.size(), 1u);
    double azi = inv[0][0];
    // The tool gives azimuths from -180 to 180, while BTW runs from 0 to 360.
    if (azi < 0) azi += 360;
    EXPECT_NEAR(own.BTW.value, azi, 1e-3);
    // The third number is the distance in metres; the second, the azimuth at the far end, is not
    // used.
    EXPECT_NEAR(own.DTW.value, inv[0][2] / 1852, 1e-5);
}

TEST(ManOverboard, TheDriftPointFollowsTheCurrentAlongItsRhumbLine)
{
    if (!ToolExists("RhumbSolve")) GTEST_SKIP() << "RhumbSolve is not installed";
    MobActive = true;
    // Both points start together. Only the drift point may move; the place where the person went
    // over stays, as the last check shows.
    MobPosition = MobDriftPosition = {-4.25f, 48.5f};
    MobDriftTime = 47000.5;
    MapSources.currentAt = [](float, float, double, double& d, double& s) {
        d = 60;
        s = 2;
        return true;
    };
    AdvanceMobDrift(47000.5 + 600.0 / 86400);  // ten minutes at 2 kn
    // The first call moved the drift time on as well as the point. Had it stayed at 47000.5, this
    // call would add the same 617 m again.
    AdvanceMobDrift(47000.5 + 600.0 / 86400);  // no time passed: no move
    // These globals outlive the test, so they are put back before the first assertion that could
    // leave it early.
    MapSources.currentAt = nullptr;
    MobActive = false;
    char line[128];
    // Ten minutes at 2 kn are 2 * 0.5145694 * 600 = 617.5 m on course 60.
    std::snprintf(line, sizeof line, "%.9f %.9f 60 %.9f\n", double(48.5f), double(-4.25f), 2 * 0.5145694 * 600);
    const auto rows = ToolRows("RhumbSolve -e 6378137 0 -p 9", line);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_NEAR(MobDriftPosition.lat, rows[0][0], 2e-6);
    EXPECT_NEAR(MobDriftPosition.lon, rows[0][1], 2e-6);
    EXPECT_FLOAT_EQ(MobPosition.lat, 48.5f);
}

TEST(MobPanel, BearingAndDistanceAgainstGeodSolve)
{
    if (!ToolExists("GeodSolve")) GTEST_SKIP() << "GeodSolve is not installed";
    // The person is about 1191 m north and 966 m west of the boat, some 1534 m away on azimuth
    // -39, so the expected texts are a bearing of 321 degrees and a distance of 0.83.
    const LonLat boat{-4.25f, 48.5f}, mob{-4.2631f, 48.5107f};
    char line[128];
    std::snprintf(line, sizeof line, "%.9f %.9f %.9f %.9f\n", double(boat.lat), double(boat.lon), double(mob.lat),
                  double(mob.lon));
    const auto out = CommandOutputWithInput("GeodSolve -i -e 6378137 0 -p 6", line);
    ASSERT_TRUE(out);
    std::istringstream numbers(*out);
    double azi = 0, azi2 = 0, s12 = 0;
    ASSERT_TRUE(numbers >> azi >> azi2 >> s12);
    const MobTexts x = MakeMobTexts(boat, mob, DateTime::FromDayCount(47000), 47000);
    char bearing[16], distance[16];
    std::snprintf(bearing, sizeof bearing, "%3.0f\u00b0", azi < 0 ? azi + 360 : azi);
    // Above 1000 m the distance is given in nautical miles with two decimals and no unit; up to
    // and including 1000 m it is whole metres with "m".
    std::snprintf(distance, sizeof distance, s12 > 1000 ? "%0.2f" : "%0.0f m", s12 > 1000 ? s12 / 1852 : s12);
    EXPECT_EQ(x.bearing, bearing);
    EXPECT_EQ(x.distance, distance);
}
