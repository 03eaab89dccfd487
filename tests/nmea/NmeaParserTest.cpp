// The NMEA engine and the sentence catalogue: values per sentence type,
// damaged and cut text, block boundaries.
#include "AisEncoder.h"
#include "nmea/NmeaParser.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

// The sentence with its checksum, CR and LF; the body ends in '*'.
std::string S(const std::string& body) { return WithChecksum(body.substr(0, body.size() - 1)); }

// Keeps parser and record together over several calls, as a sentence may be fed in pieces. Feed
// returns how many sentences were applied.
struct Stream {
    NmeaParser parser;
    NmeaInfo info;
    Stream() { parser.Init(); }
    int Feed(const std::string& text)
    {
        // The mask is cleared for each call and so names only the sentence types of that call; all
        // other values stay from one call to the next.
        info.mask = 0;
        return parser.Parse(text.data(), int(text.size()), info);
    }
};

}  // namespace

TEST(NmeaSentences, ValuesPerType)
{
    // One sentence per case. `check` may be empty, which the rejected sentences use, and it sees a
    // record that only this sentence has changed.
    struct Case {
        const char* what;
        std::string text;
        int bit;  // 0: the sentence is rejected
        std::function<void(const NmeaInfo&)> check;
    };
    // The numbers behind some of the cases: HDG adds 350 + 5 + 20 = 375 and leaves it above 360,
    // 18.52 km/h divided by 1.852 is 10 knots, and 5 m/s is 5 x 3600 / 1852 = 9.72 knots.
    const Case cases[] = {
        {"GGA", S("$GPGGA,123519.25,4807.038,N,01131.000,W,1,08,0.9,545.4,M,46.9,M,,*"), NMEA_GGA,
         [](const NmeaInfo& i) {
             EXPECT_EQ(i.hour, 12); EXPECT_EQ(i.minute, 35); EXPECT_EQ(i.second, 19); EXPECT_EQ(i.fraction, 25);
             // Minutes are divided by 60 and west is negative: -(11 + 31 / 60) = -11.51667.
             EXPECT_NEAR(i.latitude, 48.1173, 1e-9); EXPECT_NEAR(i.longitude, -11.516666666666667, 1e-9);
             EXPECT_EQ(i.fixQuality, 1); EXPECT_DOUBLE_EQ(i.HDOP, 0.9); EXPECT_DOUBLE_EQ(i.altitude, 545.4);
         }},
        {"GGA with a time of 7 characters", S("$GPGGA,1235190,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*"),
         0, nullptr},
        {"GGA missing fields", S("$GPGGA,123519,4807.038,N,01131.000,E,1,08*"), 0, nullptr},
        {"RMC year 94", S("$GPRMC,123519,A,4807.038,S,01131.000,E,022.4,084.4,230394,003.1,W*"), NMEA_RMC,
         [](const NmeaInfo& i) {
             // Year and month are stored as in struct tm, years from 1900 and months from 0, so
             // 230394 gives 94, 2 and 23.
             EXPECT_EQ(i.year, 94); EXPECT_EQ(i.month, 2); EXPECT_EQ(i.day, 23);
             EXPECT_NEAR(i.latitude, -48.1173, 1e-9); EXPECT_DOUBLE_EQ(i.speedOverGround, 22.4);
             // A variation to the west is negative, in the same way as a western longitude.
             EXPECT_DOUBLE_EQ(i.courseOverGround, 84.4); EXPECT_DOUBLE_EQ(i.magneticVariation, -3.1);
             // RMC has no quality field of its own: status A is stored as 2 and a void status as
             // 0.
             EXPECT_EQ(i.fixQuality, 2);
         }},
        {"RMC year 24 with mode", S("$GNRMC,000001.00,V,4807.038,N,01131.000,E,0.0,0.0,050724,2.0,E,N*"),
         NMEA_RMC,
         [](const NmeaInfo& i) {
             // A two-digit year of 24 belongs to this century and becomes 124, while 94 above
             // stays 94.
             EXPECT_EQ(i.year, 124); EXPECT_EQ(i.month, 6); EXPECT_EQ(i.fixQuality, 0); EXPECT_EQ(i.fixMode, 1);
             EXPECT_DOUBLE_EQ(i.magneticVariation, 2.0);
         }},
        {"GLL with mode", S("$GPGLL,4916.45,N,12311.12,W,225444,A,A*"), NMEA_GLL,
         [](const NmeaInfo& i) {
             EXPECT_NEAR(i.latitude, 49.274166666666666, 1e-9); EXPECT_NEAR(i.longitude, -123.18533333333333, 1e-9);
             EXPECT_EQ(i.hour, 22);
             EXPECT_EQ(i.fixQuality, 2);  // a GLL-only receiver still gives a fix
         }},
        {"GLL with a void status", S("$GPGLL,4916.45,N,12311.12,W,225444,V,N*"), NMEA_GLL,
         [](const NmeaInfo& i) { EXPECT_EQ(i.fixQuality, 0); }},
        {"GLL of the older six-field form", S("$GPGLL,4916.45,N,12311.12,W,225444,A*"), 0, nullptr},
        {"MWV relative 300", S("$IIMWV,300,R,10,N,A*"), NMEA_MWV,
         [](const NmeaInfo& i) {
             // Angles beyond 180 are folded to the port side: 360 - 300 = 60 with side 'L'.
             EXPECT_DOUBLE_EQ(i.apparentWindAngle, 60); EXPECT_EQ(i.windSide, 'L');
             EXPECT_DOUBLE_EQ(i.apparentWindSpeed, 10);
         }},
        {"MWV in km/h", S("$IIMWV,45,R,18.52,K,A*"), NMEA_MWV,
         [](const NmeaInfo& i) { EXPECT_NEAR(i.apparentWindSpeed, 10, 1e-12); EXPECT_EQ(i.windSide, 'R'); }},
        {"MWV true in m/s", S("$WIMWV,90,T,5,M,A*"), NMEA_MWV,
         [](const NmeaInfo& i) { EXPECT_NEAR(i.trueWindSpeed, 5 * 3600.0 / 1852.0, 1e-12); }},
        {"VHW with both headings", S("$IIVHW,101.0,T,99.0,M,6.5,N,12.0,K*"), NMEA_VHW,
         [](const NmeaInfo& i) {
             // When both headings are present the magnetic one is taken and the true one keeps its
             // initial 0. The true heading is stored only if the magnetic field is empty, as a
             // later case shows.
             EXPECT_DOUBLE_EQ(i.headingMagnetic, 99); EXPECT_DOUBLE_EQ(i.headingTrue, 0);
             EXPECT_DOUBLE_EQ(i.speedThroughWater, 6.5);
         }},
        {"HDG not wrapped", S("$HCHDG,350,5,E,20,E*"), NMEA_HDG,
         [](const NmeaInfo& i) { EXPECT_DOUBLE_EQ(i.headingTrue, 375); }},
        {"DBT takes metres", S("$SDDBT,10.0,f,3.0,M,1.6,F*"), NMEA_DBT,
         [](const NmeaInfo& i) { EXPECT_DOUBLE_EQ(i.depth, 3.0); }},
        {"DPT with a range field", S("$SDDPT,4.2,0.5,100*"), NMEA_DPT,
         [](const NmeaInfo& i) { EXPECT_DOUBLE_EQ(i.depth, 4.2); EXPECT_DOUBLE_EQ(i.transducerOffset, 0.5); }},
        {"MTW", S("$YXMTW,17.5,C*"), NMEA_MTW, [](const NmeaInfo& i) { EXPECT_DOUBLE_EQ(i.waterTemperature, 17.5); }},
        {"VTG in km/h only", S("$GPVTG,054.7,T,034.4,M,,,010.2,K*"), NMEA_VTG,
         [](const NmeaInfo& i) {
             EXPECT_DOUBLE_EQ(i.courseOverGround, 54.7); EXPECT_DOUBLE_EQ(i.courseOverGroundMagnetic, 34.4);
             // The knots field is empty, so the speed comes from the km/h field: 10.2 / 1.852 =
             // 5.51 knots.
             EXPECT_NEAR(i.speedOverGround, 10.2 / 1.852, 1e-12);
         }},
        {"VLW", S("$IIVLW,1234.5,N,12.25,N*"), NMEA_VLW,
         [](const NmeaInfo& i) { EXPECT_DOUBLE_EQ(i.totalLog, 1234.5); EXPECT_DOUBLE_EQ(i.tripLog, 12.25); }},
        {"VWR", S("$IIVWR,75,L,12.0,N,6.2,M,22.2,K*"), NMEA_VWR,
         [](const NmeaInfo& i) {
             EXPECT_DOUBLE_EQ(i.apparentWindAngle, 75); EXPECT_EQ(i.windSide, 'L');
             EXPECT_DOUBLE_EQ(i.apparentWindSpeed, 12);
         }},
        {"XDR", S("$IIXDR,A,1.5,D,Yaw,A,-2.5,D,Pitch,A,3.25,D,Roll*"), NMEA_XDR,
         [](const NmeaInfo& i) {
             // The three angles are matched by their names in the fixed order Yaw, Pitch, Roll;
             // the next case swaps two of them and is rejected.
             EXPECT_DOUBLE_EQ(i.yaw, 1.5); EXPECT_DOUBLE_EQ(i.pitch, -2.5); EXPECT_DOUBLE_EQ(i.roll, 3.25);
         }},
        {"XDR in another order", S("$IIXDR,A,1.5,D,Pitch,A,-2.5,D,Yaw,A,3.25,D,Roll*"), 0, nullptr},
        {"RSA port side", S("$IIRSA,10.0,V,-4.5,A*"), NMEA_RSA,
         [](const NmeaInfo& i) { EXPECT_DOUBLE_EQ(i.rudderAngle, -4.5); }},
        {"BWC", S("$GPBWC,220516,5130.02,N,00046.34,W,213.8,T,218.0,M,0004.6,N,EGLMWAYPOINT*"), NMEA_BWC,
         [](const NmeaInfo& i) {
             EXPECT_DOUBLE_EQ(i.bearingToWaypointTrue, 213.8); EXPECT_DOUBLE_EQ(i.distanceToWaypoint, 4.6);
             EXPECT_STREQ(i.waypointId, "EGLMWAY");  // cut to the record's seven characters
             // 5130.02 is 51 + 30.02 / 60 = 51.50033 degrees.
             EXPECT_NEAR(i.waypointLatitude, 51.500333333333333, 1e-9);
         }},
        {"RMB", S("$GPRMB,A,0.66,L,003,004,4917.24,N,12309.57,W,001.3,052.5,000.5,V*"), NMEA_RMB,
         [](const NmeaInfo& i) {
             // The status A is stored inverted, as 0 for data that is not invalid. The steering
             // side L does not change the sign of the cross track error.
             EXPECT_EQ(i.routeDataInvalid, 0); EXPECT_DOUBLE_EQ(i.crossTrackError, 0.66);
             // Of the two waypoint names the second, the destination, is kept.
             EXPECT_STREQ(i.waypointId, "004"); EXPECT_DOUBLE_EQ(i.distanceToWaypoint, 1.3);
             EXPECT_DOUBLE_EQ(i.bearingToWaypointTrue, 52.5); EXPECT_EQ(i.arrived, 0);
         }},
        {"GSV sentence 4 ignored", S("$GPGSV,4,4,13,01,40,083,46*"), 0, nullptr},
        // A sentence number whose four groups overflow an int (found by fuzzing).
        {"GSV sentence number of nine digits ignored", S("$GPGSV,3,999999999,12,01,40,083,46*"), 0, nullptr},
        // Empty speed, course, heading and wind fields are no value, never a valid 0.
        {"RMC with empty speed and course", S("$GPRMC,123519,A,4807.038,N,01131.000,E,,,230394,003.1,W*"),
         NMEA_RMC,
         [](const NmeaInfo& i) {
             // Missing fields do not reject the sentence: the position next to them is still
             // applied.
             EXPECT_FALSE(NmeaHasValue(i.speedOverGround)); EXPECT_FALSE(NmeaHasValue(i.courseOverGround));
             EXPECT_NEAR(i.latitude, 48.1173, 1e-9);
         }},
        {"VTG of a receiver at rest", S("$GPVTG,,T,,M,,N,,K,N*"), NMEA_VTG,
         [](const NmeaInfo& i) {
             EXPECT_FALSE(NmeaHasValue(i.courseOverGround));
             EXPECT_FALSE(NmeaHasValue(i.courseOverGroundMagnetic));
             EXPECT_FALSE(NmeaHasValue(i.speedOverGround));
         }},
        {"VTG with an empty knots field", S("$GPVTG,054.7,T,,M,,N,010.2,K*"), NMEA_VTG,
         [](const NmeaInfo& i) {
             EXPECT_FALSE(NmeaHasValue(i.courseOverGroundMagnetic));
             // An empty field before the unit N counts as no knots value, and the km/h field takes
             // over.
             EXPECT_NEAR(i.speedOverGround, 10.2 / 1.852, 1e-12);
         }},
        {"VHW of a speed log without compass", S("$IIVHW,,T,,M,6.5,N,,K*"), NMEA_VHW,
         [](const NmeaInfo& i) {
             // The magnetic heading is marked as having no value, whereas the true heading is left
             // untouched at its initial 0. Testing for 0 is therefore no way to detect a missing
             // heading.
             EXPECT_FALSE(NmeaHasValue(i.headingMagnetic)); EXPECT_EQ(i.headingTrue, 0.0);
             EXPECT_DOUBLE_EQ(i.speedThroughWater, 6.5);
         }},
        {"VHW with the true heading only", S("$IIVHW,245.0,T,,M,,N,12.0,K*"), NMEA_VHW,
         [](const NmeaInfo& i) {
             EXPECT_DOUBLE_EQ(i.headingTrue, 245); EXPECT_EQ(i.headingMagnetic, 0.0);
             EXPECT_NEAR(i.speedThroughWater, 12.0 / 1.852, 1e-12);
         }},
        {"VHW without speed", S("$IIVHW,,T,99.0,M,,N,,K*"), NMEA_VHW,
         [](const NmeaInfo& i) {
             EXPECT_DOUBLE_EQ(i.headingMagnetic, 99); EXPECT_FALSE(NmeaHasValue(i.speedThroughWater));
         }},
        {"HDG with an empty heading", S("$HCHDG,,5,E,20,E*"), NMEA_HDG,
         [](const NmeaInfo& i) { EXPECT_FALSE(NmeaHasValue(i.headingTrue)); }},
        {"MWV of a sensor without data", S("$IIMWV,,R,,N,V*"), NMEA_MWV,
         [](const NmeaInfo& i) {
             EXPECT_FALSE(NmeaHasValue(i.apparentWindAngle)); EXPECT_FALSE(NmeaHasValue(i.apparentWindSpeed));
             // The side is the zero character here, neither 'L' nor 'R', so code that reads it has
             // to expect a third state.
             EXPECT_EQ(i.windSide, 0) << "no side from no angle";
         }},
        {"MWV true without data", S("$IIMWV,,T,,N,V*"), NMEA_MWV,
         [](const NmeaInfo& i) {
             EXPECT_FALSE(NmeaHasValue(i.trueWindAngle)); EXPECT_FALSE(NmeaHasValue(i.trueWindSpeed));
         }},
        {"VWR without data", S("$IIVWR,,,,N,,M,,K*"), NMEA_VWR,
         [](const NmeaInfo& i) {
             EXPECT_FALSE(NmeaHasValue(i.apparentWindAngle)); EXPECT_FALSE(NmeaHasValue(i.apparentWindSpeed));
         }},
        {"VWR in m/s only", S("$IIVWR,75,R,,N,5.0,M,,K*"), NMEA_VWR,
         [](const NmeaInfo& i) { EXPECT_NEAR(i.apparentWindSpeed, 5 * 3600.0 / 1852.0, 1e-12); }},
        {"VDO is not recognised", S("!AIVDO,1,1,,,B3HOIj000H08MeD6sSiP03wUoP06,0*"), 0, nullptr},
    };
    for (const Case& c : cases) {
        // The checks are shared lambdas that do not know their case, so the trace adds its name to
        // every failure.
        SCOPED_TRACE(c.what);
        // A new record for each case, because several checks rely on fields that still hold their
        // initial 0.
        Stream s;
        s.Feed(c.text);
        EXPECT_EQ(s.info.mask, c.bit);
        if (c.check) c.check(s.info);
    }
}

TEST(NmeaSentences, SatellitesAcrossGsvAndGsa)
{
    Stream s;
    // Each GSV carries up to four satellites, and its number gives their place: sentence 2 begins
    // at index (2 - 1) x 4 = 4, so satellite 22 is entry 5. The GSA then names 01, 12 and 22, the
    // entries 0, 2 and 5.
    s.Feed(S("$GPGSV,2,1,06,01,40,083,46,02,17,308,41,12,07,344,39,14,22,228,45*") +
           S("$GPGSV,2,2,06,20,10,010,30,22,60,120,48*") + S("$GPGSA,A,3,01,12,22,,,,,,,,,,2.5,1.3,2.1*"));
    EXPECT_EQ(s.info.satellitesInView, 6);
    EXPECT_EQ(s.info.satellites[5].id, 22);
    EXPECT_EQ(s.info.satellites[5].signal, 48);
    EXPECT_EQ(s.info.satellitesInUse, 3);
    EXPECT_EQ(s.info.satellites[2].inUse, 1);
    // Entry 1 is satellite 17, which is in view but absent from the GSA list.
    EXPECT_EQ(s.info.satellites[1].inUse, 0);
    EXPECT_EQ(s.info.fixMode, 3);
    EXPECT_DOUBLE_EQ(s.info.PDOP, 2.5);
}

TEST(NmeaParser, SentenceSplitAtEveryPoint)
{
    const std::string gga = S("$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*");
    // The last cut leaves only the LF for the second call, so even a sentence complete up to its
    // CR must wait.
    for (size_t cut = 1; cut < gga.size(); ++cut) {
        Stream s;
        EXPECT_EQ(s.Feed(gga.substr(0, cut)), 0) << cut;
        EXPECT_EQ(s.Feed(gga.substr(cut)), 1) << cut;
        EXPECT_EQ(s.info.mask, NMEA_GGA) << cut;
    }
}

TEST(NmeaParser, DamagedTextDoesNotDisturbTheNext)
{
    const std::string rmc = S("$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W*");
    const std::string dbt = S("$SDDBT,10.0,f,3.0,M,1.6,F*");
    std::string badChecksum = rmc;
    // The third character from the end is the last checksum digit, before CR and LF. Flipping its
    // lowest bit makes it wrong while the length stays the same.
    badChecksum[badChecksum.size() - 3] ^= 1;
    // `applied` is compared as well as `mask`, since a sentence applied twice would leave the same
    // mask.
    struct Case {
        const char* what;
        std::string text;
        int applied;
        int mask;
    };
    // In most of these cases the damaged text is followed by a sound DBT, which must be applied
    // whatever came before it. A CR without its LF rejects the sentence, while an LF without CR
    // ends it properly, hence the count of 2 there.
    const Case cases[] = {
        {"bad checksum", badChecksum + dbt, 1, NMEA_DBT},
        {"line cut before its checksum", rmc.substr(0, 30) + dbt, 1, NMEA_DBT},
        {"line cut inside its checksum", rmc.substr(0, rmc.size() - 3) + dbt, 1, NMEA_DBT},
        {"LF without CR", rmc.substr(0, rmc.size() - 2) + "\n" + dbt, 2, NMEA_RMC | NMEA_DBT},
        {"CR without LF", rmc.substr(0, rmc.size() - 1) + dbt, 1, NMEA_DBT},
        {"LF before the checksum", rmc.substr(0, 30) + "\n" + dbt, 1, NMEA_DBT},
        {"junk before '$'", "xx\x01 garbage" + rmc, 1, NMEA_RMC},
        {"junk before '!'", "garbage" + S("!AIVDM,1,1,,A,13u?etPv2;0n:dDPwUM1U1Cb069D,0*"), 1, NMEA_VDM},
        {"tag block", "\\s:2573135,c:1671620143*0A\\" + rmc, 1, NMEA_RMC},
        {"other talkers", S("$IIMWV,45,R,10,N,A*") + S("$HCHDG,10,,,,*") + S("$SDDPT,4.2,0.5*"), 3,
         NMEA_MWV | NMEA_HDG | NMEA_DPT},
        {"proprietary sentence", S("$PGRMZ,246,f,3*") + dbt, 1, NMEA_DBT},
        {"NUL bytes and a lone backslash", std::string("\0\0\\", 3) + dbt, 1, NMEA_DBT},
    };
    for (const Case& c : cases) {
        Stream s;
        EXPECT_EQ(s.Feed(c.text), c.applied) << c.what;
        EXPECT_EQ(s.info.mask, c.mask) << c.what;
    }
}

TEST(NmeaParser, BytesOutsidePrintableAsciiRejectTheSentence)
{
    // The checksums are made over the damaged text, so only the bytes
    // themselves can reject it. A NUL does not change the sum at all.
    const std::string body = "$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W*";
    const std::string dbt = S("$SDDBT,10.0,f,3.0,M,1.6,F*");
    // The offsets below are counted from here, so the damage lands inside or just before the
    // latitude field.
    const size_t latitude = body.find("4807.038");
    struct Case {
        const char* what;
        std::string inserted;
        size_t at;
    };
    // Reading the latitude only up to the NUL would give 4807.0 in place of 4807.038. The missing
    // 0.038 minutes are 0.038 x 1852 = 70 m, a plausible but wrong position.
    const Case cases[] = {
        {"NUL in the latitude (70 m off)", std::string(1, '\0'), latitude + 6},
        {"NUL after the start character", std::string(1, '\0'), 1},
        {"tab", "\t", latitude},
        {"DEL", "\x7f", latitude},
        {"a byte above ASCII", "\xb0", latitude + 2},
        {"CR inside the sentence", "\r", latitude},
    };
    for (const Case& c : cases) {
        std::string damaged = body;
        damaged.insert(c.at, c.inserted);
        Stream s;
        EXPECT_EQ(s.Feed(S(damaged) + dbt), 1) << c.what;
        EXPECT_EQ(s.info.mask, NMEA_DBT) << c.what;
        // The initial 0 shows that nothing of the rejected sentence was stored, not even the
        // fields ahead of the damage.
        EXPECT_EQ(s.info.latitude, 0.0) << c.what;
    }
    // The same body without an inserted byte passes, which proves that the byte alone caused the
    // rejections above.
    Stream clean;
    EXPECT_EQ(clean.Feed(S(body)), 1);
    EXPECT_NEAR(clean.info.latitude, 48.1173, 1e-9);
}

TEST(NmeaParser, LineFeedAloneEndsASentence)
{
    const std::string gga = S("$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*");
    const std::string lf = gga.substr(0, gga.size() - 2) + "\n";
    // The first part never contains the LF, so it gives 0 at every cut, even when the checksum is
    // already complete.
    for (size_t cut = 1; cut < lf.size(); ++cut) {
        Stream s;
        EXPECT_EQ(s.Feed(lf.substr(0, cut)), 0) << cut;
        EXPECT_EQ(s.Feed(lf.substr(cut)), 1) << cut;
        EXPECT_EQ(s.info.mask, NMEA_GGA) << cut;
    }
    // A CR at the end of a block waits for its LF.
    Stream s;
    EXPECT_EQ(s.Feed(gga.substr(0, gga.size() - 1)), 0);
    // The leading LF completes the waiting sentence, and two more ending in LF alone follow, which
    // makes 3.
    EXPECT_EQ(s.Feed("\n" + lf + lf), 3);
}

TEST(NmeaParser, BlockBoundariesAndOverflow)
{
    // An unfinished sentence survives a full 1024-byte block.
    const std::string dbt = S("$SDDBT,10.0,f,3.0,M,1.6,F*");
    // A DBT sentence has 30 bytes, so 34 of them fill 1020 of the 1024, and the resize pads the
    // last four with spaces.
    std::string block;
    while (block.size() + dbt.size() <= 1024) block += dbt;
    block.resize(1024, ' ');
    Stream s;
    s.Feed(dbt.substr(0, 10));
    const std::string text = dbt.substr(10) + block;
    // One for the sentence begun in the first call and 1024 / 30 = 34, rounded down, for the
    // block. The text fed is 20 + 1024 bytes, more than a full block, while ten bytes are already
    // waiting.
    const int expected = 1 + int(block.size() / dbt.size());
    EXPECT_EQ(s.Feed(text), expected);

    // Text that never completes is dropped once the buffer fills.
    Stream junk;
    std::string noise(300, 'x');
    // 5 x 300 = 1500 bytes without a start character, more than the 1024 the buffer may hold.
    for (int i = 0; i < 5; ++i) junk.Feed(noise);
    EXPECT_LT(junk.parser.BufferedBytes(), 1024);
    EXPECT_EQ(junk.Feed(dbt), 1) << "the next start character ends the junk";
}

TEST(NmeaParser, FieldMatcherAndTimes)
{
    // The targets begin with values that the text does not contain, so an untouched one can be
    // recognised.
    int a = 7, b = 7;
    char c = 'z';
    // The format begins after the two talker letters. An empty field counts as matched, so the
    // result is 3 although only two targets were written; the count does not tell which fields had
    // a value.
    EXPECT_EQ(NmeaScan("$GPXXX,1,,Q*00", "XXX,%d,%d,%C*", {a, b, c}), 3);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 7) << "an empty field leaves its target";
    EXPECT_EQ(c, 'Q');
    // The asterisk ends the text after the first field, so the remaining targets are not counted.
    EXPECT_EQ(NmeaScan("$GPXXX,1*00", "XXX,%d,%d,%C*", {a, b, c}), 1);
    // Room for three characters and the terminator, which is why "ABCDEFG" is cut to "ABC".
    char text[4];
    EXPECT_EQ(NmeaScan("$GPXXX,ABCDEFG*00", "XXX,%s*", {text}), 1);
    EXPECT_STREQ(text, "ABC") << "texts are cut to their array";

    // `result` is 0 for a valid time and -1 for a rejected one; the parts are compared only when
    // the time is valid.
    struct TimeCase {
        const char* text;
        int result;
        int hour, minute, second, fraction;
    };
    // The fraction is the number formed by the digits after the point, not a fixed unit: ".25"
    // gives 25 and ".5" gives 5, not 50. Seven digits without a point are refused, and so is an
    // empty text.
    const TimeCase times[] = {
        {"123519", 0, 12, 35, 19, 0},
        {"123519.25", 0, 12, 35, 19, 25},
        {"123519.5", 0, 12, 35, 19, 5},
        {"1235190", -1, 0, 0, 0, 0},
        {"", -1, 0, 0, 0, 0},
    };
    for (const TimeCase& t : times) {
        NmeaTime time;
        EXPECT_EQ(ParseNmeaTime(t.text, int(std::string(t.text).size()), time), t.result) << t.text;
        if (t.result == 0) {
            EXPECT_EQ(time.hour, t.hour);
            EXPECT_EQ(time.minute, t.minute);
            EXPECT_EQ(time.second, t.second);
            EXPECT_EQ(time.fraction, t.fraction);
        }
    }
}
