// The handler of received blocks: own-boat values, trace, wind and
// current, waypoint, damping, AIS ageing and the watchdog.
#include "AisEncoder.h"
#include "core/NavMath.h"
#include "nmea/NmeaHandler.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string S(const std::string& body) { return WithChecksum(body); }

// A handler with hand-moved time and with counters in place of the window. The hooks are set
// before Start and capture this, so a Live must not be copied or moved.
struct Live {
    NmeaLive live;
    double now = 16000.5;  // day count
    int redraws = 0;
    int stopped = 0;
    Live()
    {
        live.utcNow = [this] { return now; };
        live.shell.redrawMainWindow = [this] { ++redraws; };
        live.shell.inputsStopped = [this] { ++stopped; };
        live.Start();
    }
    // Moves the clock on first, so the block arrives at the new time. The clock counts days, hence
    // the division; a seconds value of 0 delivers at the same instant.
    void Feed(const std::string& text, double seconds = 1.0)
    {
        now += seconds / 86400.0;
        OnNmeaData(live, int(text.size()), text.data());
    }
    NavData& own() { return *live.ownBoat; }
};

// 48 degrees 7.038 minutes north is 48.1173 and 3 degrees 11 minutes west is -3.18333, at 5 knots
// on course 90. The tests below rest on these values.
const std::string Rmc = S("$GPRMC,123519,A,4807.038,N,00311.000,W,5.0,090.0,230394,,");
const std::string RmcNoFix = S("$GPRMC,123519,V,0000.000,N,00000.000,E,0.0,0.0,230394,,");

}  // namespace

TEST(NmeaHandler, PositionOnlyFromAValidFix)
{
    Live l;
    l.Feed(S("$SDDBT,10.0,f,3.3,M,1.6,F"));
    EXPECT_FALSE(l.own().positionValid);
    EXPECT_NEAR(l.own().depth.value, 3.0, 1e-12);
    EXPECT_TRUE(l.live.traceLine.empty());
    l.Feed(RmcNoFix);
    EXPECT_FALSE(l.own().positionValid) << "a receiver without fix places no boat at 0, 0";
    l.Feed(S("$GPGGA,123519,4807.038,N,00311.000,W,0,00,,,M,,M,,"));
    EXPECT_FALSE(l.own().positionValid);
    *l.live.traceSampleDue = true;
    l.Feed(Rmc);
    ASSERT_TRUE(l.own().positionValid);
    EXPECT_NEAR(l.own().MapCentre.lat, 48.1173f, 1e-5);
    EXPECT_NEAR(l.own().MapCentre.lon, -3.1833333f, 1e-5);
    EXPECT_EQ(l.live.traceLine.size(), 1u);
    l.Feed(S("$SDDBT,10.0,f,3.3,M,1.6,F"));
    EXPECT_TRUE(l.own().positionValid) << "the fix holds between position sentences";

    // A fix whose fields are garbled beyond the globe places no boat.
    const std::string garbled[] = {
        S("$GPRMC,123520,A,9500.000,N,00311.000,W,5.0,090.0,230394,,"),
        S("$GPRMC,123520,A,4807.038,N,19000.000,W,5.0,090.0,230394,,"),
    };
    // 95 degrees north and 190 degrees west lie off the globe. The position turns invalid while
    // the map centre keeps the last good place, and the valid fix fed at the end gives each text
    // the same start.
    for (const std::string& text : garbled) {
        l.Feed(text);
        EXPECT_FALSE(l.own().positionValid) << text;
        EXPECT_NEAR(l.own().MapCentre.lat, 48.1173f, 1e-5) << text;
        l.Feed(Rmc);
    }
}

TEST(NmeaHandler, GreenwichBandIsNeitherTracedNorRun)
{
    Live l;
    l.Feed(S("$GPRMC,123519,A,4807.038,N,00000.600,E,5.0,090.0,230394,,"));  // longitude 0.01
    *l.live.traceSampleDue = true;
    l.Feed(S("$GPRMC,123520,A,4807.538,N,00000.600,E,5.0,090.0,230394,,"));
    EXPECT_TRUE(l.live.traceLine.empty());
    EXPECT_FALSE(l.own().gpsLog.valid);
    // Leaving the band is a jump of some 128 miles. The log has to end at 1.0, so the jump is not
    // counted and only the minute from 4807.038 to 4808.038 is.
    l.Feed(Rmc);
    l.Feed(S("$GPRMC,123521,A,4808.038,N,00311.000,W,5.0,090.0,230394,,"));
    EXPECT_NEAR(l.own().gpsLog.value, 1.0, 0.01) << "one minute of latitude";
}

TEST(NmeaHandler, HeadingCurrentAndWind)
{
    // Heading and wind numbers are compared only where the case expects them to be valid. No block
    // carries a boat speed above 0, so true wind equals apparent: 10 + 315 = 325 for the
    // direction, and 315 folds to an unsigned angle of 45.
    struct Case {
        const char* what;
        std::string block;
        bool headingValid;
        double heading;
        bool windComputed;
        double twd, tws, twa;
    };
    const Case cases[] = {
        {"true heading 0 is missing: magnetic used", S("$HCHDG,0,,,,") + S("$IIVHW,,T,45.0,M,0.0,N,,"), true, 45, false, 0, 0, 0},
        {"wind from starboard on an east heading", S("$HCHDG,90,,,,") + S("$IIMWV,90,R,10,N,A"), true, 90, true,
         180, 10, 90},
        {"wind from port on a north heading", S("$HCHDG,10,,,,") + S("$IIMWV,315,R,10,N,A"), true, 10, true,
         325, 10, 45},
        {"apparent wind without any heading", S("$IIMWV,90,R,10,N,A"), false, 0, false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Live l;
        l.Feed(c.block);
        EXPECT_EQ(l.own().HDG.valid, c.headingValid);
        if (c.headingValid) {
            EXPECT_DOUBLE_EQ(l.own().HDG.value, c.heading);
        }
        EXPECT_EQ(l.own().cSWD.valid, c.windComputed);
        if (c.windComputed) {
            EXPECT_NEAR(l.own().cSWD.value, c.twd, 1e-4);
            EXPECT_NEAR(l.own().cSWS.value, c.tws, 1e-5);
            EXPECT_NEAR(l.own().cSWA.value, c.twa, 1e-4);
        }
    }

    // A heading heard four seconds ago is stale, also when a speed log's
    // VHW without headings arrives meanwhile.
    for (const std::string& later : {S("$IIMWV,90,R,10,N,A"), S("$IIVHW,,T,,M,5.0,N,,") + S("$IIMWV,90,R,10,N,A")}) {
        SCOPED_TRACE(later);
        Live stale;
        stale.Feed(S("$HCHDG,90,,,,"));
        stale.Feed(later, 4.0);
        EXPECT_FALSE(stale.own().HDG.valid);
        EXPECT_FALSE(stale.own().cSWD.valid);
    }
    // A fresh magnetic heading is taken over a stale true one.
    Live magnetic;
    magnetic.Feed(S("$HCHDG,90,,,,"));
    magnetic.Feed(S("$IIVHW,,T,45.0,M,5.0,N,,"), 4.0);
    ASSERT_TRUE(magnetic.own().HDG.valid);
    EXPECT_DOUBLE_EQ(magnetic.own().HDG.value, 45.0);

    // Water and ground vectors equal: no current.
    Live current;
    current.Feed(Rmc + S("$IIVHW,,T,90.0,M,5.0,N,,"));
    ASSERT_TRUE(current.own().cCS.valid);
    EXPECT_DOUBLE_EQ(current.own().cCS.value, 0.0);
    EXPECT_DOUBLE_EQ(current.own().cCD.value, 0.0);
    // The current is the ground vector less the water vector: 6 knots minus 5, both toward 90,
    // leaves 1 knot toward 90. The equal vectors above leave 0, whose direction is given as 0.
    current.Feed(S("$GPRMC,123520,A,4807.038,N,00311.000,W,6.0,090.0,230394,,") + S("$IIVHW,,T,90.0,M,5.0,N,,"));
    EXPECT_NEAR(current.own().cCS.value, 1.0, 1e-5);
    EXPECT_NEAR(current.own().cCD.value, 90.0, 1e-4);
}

TEST(NmeaHandler, EmptyCourseSpeedAndHeadingAreNoValue)
{
    Live l;
    l.Feed(S("$GPRMC,123519,A,4807.038,N,00311.000,W,0.0,,230394,,"));
    EXPECT_FALSE(l.own().COG.valid) << "an empty course is no course 0";
    EXPECT_TRUE(l.own().SOG.valid);

    // A full set of valid values comes first, so the next block shows that empty fields clear the
    // flags and not merely that they were never set.
    l.Feed(Rmc + S("$IIVHW,,T,90.0,M,5.0,N,,"));
    ASSERT_TRUE(l.own().COG.valid);
    ASSERT_TRUE(l.own().cCS.valid);
    l.Feed(S("$GPRMC,123520,A,4807.038,N,00311.000,W,,,230394,,") + S("$IIVHW,,T,90.0,M,5.0,N,,"));
    EXPECT_FALSE(l.own().COG.valid) << "the course of the sentence before does not stand";
    EXPECT_FALSE(l.own().SOG.valid);
    EXPECT_DOUBLE_EQ(l.own().COG.value, 90.0) << "the value stays for display";
    EXPECT_FALSE(l.own().cCS.valid) << "no current from no ground vector";
    l.Feed(S("$GPVTG,,T,,M,,N,,K,N"));
    EXPECT_FALSE(l.own().COG.valid);

    // An HDG without heading but with deviation and variation gives no 25.
    Live h;
    h.Feed(S("$HCHDG,,5,E,20,E") + S("$IIMWV,90,R,10,N,A"));
    EXPECT_FALSE(h.own().HDG.valid);
    EXPECT_FALSE(h.own().cSWD.valid);
    h.Feed(S("$IIMWV,,R,,N,V"));
    EXPECT_FALSE(h.own().AWA.valid);
    EXPECT_FALSE(h.own().AWS.valid);
}

TEST(NmeaHandler, BlocksWithLineFeedsAlone)
{
    Live l;
    std::string monitor;
    l.live.receivingNetwork = true;
    l.live.shell.networkPageVisible = [] { return true; };
    l.live.shell.showNetworkMonitor = [&](const std::string& text) { monitor = text; };
    std::string block;
    for (const std::string& s : {Rmc, S("$IIVHW,,T,90.0,M,5.0,N,,")}) block += s.substr(0, s.size() - 2) + "\n";
    l.Feed(block);
    EXPECT_TRUE(l.own().positionValid);
    EXPECT_TRUE(l.own().BSP.valid);
    EXPECT_EQ(monitor, Rmc.substr(0, Rmc.size() - 2) + "\r\n" + S("$IIVHW,,T,90.0,M,5.0,N,,"))
        << "each identifier's latest line, as with CR LF";
}

TEST(NmeaHandler, LoneLastFragmentMakesNoTarget)
{
    Live l;
    // All four sentences carry the same payload, so only the counts decide: part 2 of 2 without
    // part 1, part 3 of 2, and part 1 of 0 give nothing, while 1 of 1 gives the target.
    l.Feed(S("!AIVDM,2,2,3,A,13caE50P0pQ4R5TF2=`<uww42D1elhE>`<,0"));
    l.Feed(S("!AIVDM,2,3,3,A,13caE50P0pQ4R5TF2=`<uww42D1elhE>`<,0"));
    l.Feed(S("!AIVDM,0,1,3,A,13caE50P0pQ4R5TF2=`<uww42D1elhE>`<,0"));
    EXPECT_TRUE(l.live.aisTargets.empty());
    l.Feed("!AIVDM,1,1,,A,13caE50P0pQ4R5TF2=`<uww42D1elhE>`<,0*75\r\n");
    EXPECT_EQ(l.live.aisTargets.count(247092500), 1u);
}

TEST(NmeaHandler, WaypointFromBearingAndDistance)
{
    Live l;
    // The sentence gives no waypoint coordinates, so the place is worked out from the fix, which
    // therefore comes first in the block: 1 mile on 45 degrees true.
    l.Feed(Rmc + S("$GPBWC,123519,,,,,045.0,T,,M,1.0,N,WPT1"));
    ASSERT_TRUE(l.own().waypointKnown);
    float lon = 0, lat = 0;
    RhumbDestination(l.own().MapCentre.lon, l.own().MapCentre.lat, 45.0 * nav::DegToRad, 1852.0, lon, lat);
    EXPECT_FLOAT_EQ(float(l.own().waypointLatitude.value), lat);
    EXPECT_FLOAT_EQ(float(l.own().waypointLongitude.value), lon);
    EXPECT_GT(lat, l.own().MapCentre.lat);
    EXPECT_GT(lon, l.own().MapCentre.lon);
}

TEST(NmeaHandler, DampedHeadingCrossesNorth)
{
    Live l;
    l.live.settings.Damping = 100;
    l.Feed(S("$SDDBT,10.0,f,3.3,M,1.6,F"));
    l.Feed(S("$HCHDG,350,,,,"));
    EXPECT_DOUBLE_EQ(l.own().HDG.value, 350.0) << "two samples: the newest";
    l.Feed(S("$HCHDG,10,,,,"));
    // 10 / 3 is the average of -10 with weight 1 and 10 with weight 2. The 350 has to be taken as
    // -10; with the same weights 350 and 10 as they stand would give 123.
    EXPECT_NEAR(l.own().HDG.value, 10.0 / 3.0, 1e-9);
}

TEST(NmeaHandler, AisTargetsAgeOut)
{
    AisBits b;
    // A type 18 report of 168 bits, 6 + 2 + 30 + 8 + 10 + 1 + 28 + 27 + 12 + 9 + 6 + 29, short
    // enough for the single sentence taken below.
    b.Put(18, 6).Put(0, 2).Put(244000001, 30).Put(0, 8).Put(52, 10).Put(0, 1).Position(4.75, 28)
        .Position(52.9, 27).Put(2155, 12).Put(511, 9).Put(12, 6).Put(0, 29);
    Live l;
    bool aisButton = false;
    l.live.shell.setAisButton = [&](bool on) { aisButton = on; };
    l.Feed(VdmSentences(b)[0]);
    ASSERT_EQ(l.live.aisTargets.count(244000001), 1u);
    EXPECT_TRUE(aisButton);
    EXPECT_EQ(l.live.aisTargets[244000001].aisClass, "B");
    l.now += 5.0 / 1440.0 - 1.0 / 86400.0;  // a second short of TimeLife
    // Ages are checked as a block comes in, and a depth sentence is enough. This one adds no time
    // and finds the target 299 seconds old; the next makes it 301, past the five minutes.
    l.Feed(S("$SDDBT,10.0,f,3.3,M,1.6,F"), 0.0);
    EXPECT_EQ(l.live.aisTargets.size(), 1u);
    l.Feed(S("$SDDBT,10.0,f,3.3,M,1.6,F"), 2.0);
    EXPECT_TRUE(l.live.aisTargets.empty());
    EXPECT_FALSE(aisButton);
}

TEST(NmeaHandler, WatchdogOnAnInjectedClock)
{
    using namespace std::chrono;
    // A clock of its own, apart from the day count of Live. It is declared before l, so it
    // outlives the clock function that refers to it.
    steady_clock::time_point t{};
    Live l;
    l.live.watchdog.SetClock([&] { return t; });
    l.live.receivingNetwork = true;
    l.Feed(S("$SDDBT,10.0,f,3.3,M,1.6,F"));
    t += milliseconds(2999);
    EXPECT_FALSE(l.live.watchdog.Poll());
    l.Feed(S("$SDDBT,10.0,f,3.3,M,1.6,F"));  // re-armed
    t += milliseconds(2999);
    // 5998 ms after the first block but 2999 after the second: the limit of 3000 runs from the
    // latest block.
    EXPECT_FALSE(l.live.watchdog.Poll());
    t += milliseconds(1);
    ASSERT_TRUE(l.live.watchdog.Poll());
    OnNmeaWatchdog(l.live);
    EXPECT_FALSE(l.live.receivingNetwork);
    EXPECT_EQ(l.stopped, 1);
    EXPECT_DOUBLE_EQ(l.live.info.depth, 0.0) << "the record is zeroed";
    // Having fired, the watchdog starts a new period of 3000 ms, so it is quiet straight after and
    // fires again one full period later.
    EXPECT_FALSE(l.live.watchdog.Poll());
    t += milliseconds(3000);
    EXPECT_TRUE(l.live.watchdog.Poll()) << "fires again while nothing comes";

    // While the simulated boat sails nothing is taken, not even the watchdog.
    Live sim;
    sim.live.boatSimulationRunning = true;
    sim.Feed(Rmc);
    EXPECT_FALSE(sim.live.watchdog.Armed());
    EXPECT_FALSE(sim.own().positionValid);
}

// The map, the boat and the repeaters follow the input: every block redraws
// the window, a busy feed at most five times a second.
TEST(NmeaHandler, BlocksRedrawTheWindowAtMostFiveTimesASecond)
{
    Live l;
    l.Feed(Rmc);  // the first data
    const int first = l.redraws;
    for (int i = 0; i < 4; ++i)
        l.Feed(S("$SDDBT,10.0,f,3.3,M,1.6,F"), 1.0);
    EXPECT_EQ(l.redraws, first + 4) << "a block a second";
    const int before = l.redraws;
    // Fifty blocks 0.02 seconds apart make one second, so a redraw every 0.2 seconds gives five;
    // the lower bound of four leaves room for where the first one falls.
    for (int i = 0; i < 50; ++i)
        l.Feed(S("$SDDBT,10.0,f,3.3,M,1.6,F"), 0.02);  // a second of a busy feed
    EXPECT_GE(l.redraws - before, 4);
    EXPECT_LE(l.redraws - before, 5);
    const int quiet = l.redraws;
    // A full second has passed, so the rate limit would allow a redraw; only the lack of a
    // sentence holds it back.
    l.Feed("garbage without a sentence\r\n", 1.0);
    EXPECT_EQ(l.redraws, quiet) << "a block with nothing in it changes nothing";
}
