// Recorded logs read back: CSV table, track with AIS replay data, statistics.
#include "AisEncoder.h"
#include "nmea/AisTarget.h"
#include "nmea/NmeaLogCsv.h"
#include "nmea/NmeaLogOpen.h"
#include "nmea/NmeaLogStatistics.h"
#include "routing/StoredRouting.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace {

std::string S(const std::string& body) { return WithChecksum(body); }

// Time is 12:00 plus `second`, date 5 July 2024. The format pads the minutes, so 7.1 becomes
// "4807.100". `variation` fills the last two fields and brings its own comma: "," leaves both
// empty, "2.0,E" is two degrees east.
std::string Rmc(int second, double latMinutes, double speed = 6.0, double course = 0.0, const char* variation = ",")
{
    char body[160];
    std::snprintf(body, sizeof body, "$GPRMC,1200%02d,A,48%06.3f,N,00311.000,W,%.1f,%.1f,050724,%s", second,
                  latMinutes, speed, course, variation);
    return S(body);
}

std::filesystem::path WriteLog(const TempHome& home, const std::string& text, const char* name = "log.txt")
{
    const auto path = home.path() / name;
    // The temporary stream is closed at the end of the statement, so the file is complete when the
    // path is returned. Binary mode keeps the line ends as the test wrote them.
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

// Splits at LF only, so a CR stays at the end of each line; the tests compare it or cut it off
// before splitting the fields.
std::vector<std::string> ReadLines(const std::filesystem::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(in, line)) lines.push_back(line);
    return lines;
}

std::vector<std::string> Fields(const std::string& row)
{
    std::vector<std::string> out;
    std::stringstream ss(row);
    std::string f;
    while (std::getline(ss, f, ';')) out.push_back(f);
    // getline gives nothing after a final separator: "a;b;" would yield two fields, and this adds
    // the empty third one.
    if (!row.empty() && row.back() == ';') out.push_back("");
    return out;
}

// A type 1 report of 168 bits. Speed 55 is 5.5 knots, course 900 is 90.0 degrees and the heading
// is 91; the replay test checks speed, heading and the status 0 against these numbers.
AisBits ClassA(std::uint32_t mmsi, double lat)
{
    AisBits b;
    b.Put(1, 6).Put(0, 2).Put(mmsi, 30).Put(0, 4).Put(0, 8).Put(55, 10).Put(0, 1).Position(-3.2, 28)
        .Position(lat, 27).Put(900, 12).Put(91, 9).Put(10, 6).Put(0, 25);
    return b;
}

}  // namespace

TEST(NmeaLogCsv, RowsAndComputedColumns)
{
    TempHome home;
    std::string log = S("$GPGGA,115959,4807.000,N,00311.000,W,1,08,0.9,5,M,46,M,,") + "\r\n";  // before any date
    const std::string instruments = S("$HCHDG,0,,,,") + S("$IIVHW,,T,,M,6.0,N,,") + S("$IIMWV,40,R,15,N,A");
    // Four seconds, each 0.1 minute of latitude further north, with the same heading, water speed
    // and wind. Course and speed over ground equal heading and water speed, which leaves no
    // current.
    for (int s = 0; s < 4; ++s) log += Rmc(s, 7.0 + 0.1 * s) + instruments;
    log += Rmc(4, 7.3);  // same position as the last row: no row
    const auto path = WriteLog(home, log);
    const auto csv = home.path() / "log.csv";
    ASSERT_TRUE(ExportNmeaLogCsv(path, csv, nullptr));
    const auto lines = ReadLines(csv);
    // The header and one row for each of the four positions.
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0], std::string(NmeaCsvHeader) + "\r");
    const auto first = Fields(lines[1].substr(0, lines[1].size() - 1));
    ASSERT_EQ(first.size(), 35u) << lines[1];
    EXPECT_EQ(first[0], "05-07-2024");
    EXPECT_EQ(first[1], "12:00:00") << "no row before the first RMC";
    EXPECT_EQ(first[4], "0.000");
    const auto last = Fields(lines[4].substr(0, lines[4].size() - 1));
    EXPECT_EQ(last[1], "12:00:03");
    // The distance counts from the row before: 0.1 minute is about 185.5 m, while the way from the
    // first row would be three times that.
    EXPECT_NEAR(std::stod(last[4]), 185.5, 0.1) << "a tenth of a minute of latitude";
    EXPECT_EQ(last[8], "6.0");
    EXPECT_EQ(last[10], "0 %") << "no polar";
    EXPECT_EQ(last[18], "R");
    // From 15 knots at 40 degrees and a boat speed of 6: along the boat 15 cos 40 - 6 = 5.49,
    // across it 15 sin 40 = 9.64. The angle is atan(9.64 / 5.49) = 60.3 degrees and the speed is
    // the root of 5.49² + 9.64², 11.1 knots.
    EXPECT_EQ(last[23], "60.3");  // cSWA
    EXPECT_EQ(last[24], "11.1");  // cTWS
    EXPECT_EQ(last[27], "0.0");   // cCS: water and ground vectors equal
    EXPECT_EQ(last[30], "") << "no waypoint name";
    EXPECT_EQ(lines[4].substr(lines[4].size() - 4), "0.0\r") << "no separator after the last field";

    // The output path is valid and already holds a table, so a missing input must be noticed
    // without emptying it.
    EXPECT_FALSE(ExportNmeaLogCsv(home.path() / "missing.txt", csv, nullptr));
    EXPECT_FALSE(ExportNmeaLogCsv(path, home.path() / "no" / "such" / "x.csv", nullptr));
    EXPECT_EQ(ReadLines(csv).size(), 5u) << "the earlier table stays";
}

TEST(NmeaLogOpen, TrackPointsPerTimeStep)
{
    TempHome home;
    std::string log;
    // Sixty sentences of 32 bytes make 1920 bytes, seven and a half chunks without a date; none of
    // them may produce a track point.
    for (int i = 0; i < 60; ++i) log += S("$SDDBT,10.0,f,3.3,M,1.6,F") + "\r\n";  // before the first RMC
    // More than a chunk of 256 bytes a second, as a real log.
    const std::string gsa = S("$GPGSA,A,3,01,02,03,04,05,06,07,08,09,10,11,12,2.5,1.3,2.1");
    // A second takes 65 + 30 + 4 x 63 = 347 bytes, so no chunk of 256 can hold the start of two
    // RMC sentences.
    for (int s = 0; s < 21; ++s)
        log += Rmc(s, 7.0 + 0.01 * s, 5.0, 90.0, "2.0,E") + S("$IIVHW,,T,100.0,M,0.0,N,,") + gsa + gsa + gsa + gsa;
    const auto path = WriteLog(home, log);

    std::vector<RoutingPoint> track;
    ASSERT_TRUE(ReadNmeaLogTrack(path, 1, track));
    EXPECT_EQ(track.size(), 21u);
    EXPECT_EQ(track.front().time.second, 0);
    EXPECT_EQ(track.back().time.second, 20);
    EXPECT_DOUBLE_EQ(track[5].heading, 102.0) << "magnetic heading plus the variation";
    EXPECT_DOUBLE_EQ(track[5].currentSpeed, 0.0) << "no boat speed: no current";
    // The track converts knots with this factor and not with 1852 / 3600 = 0.51444, so it is
    // written out in full to meet the tolerance of 1e-12.
    EXPECT_NEAR(track[5].speedOverGround, 5.0 * 0.5145694444444444, 1e-12);
    EXPECT_NEAR(track[5].windSpeed, 5.0 * 0.5145694444444444, 1e-5) << "ground wind from SOG and COG alone";
    // With no apparent wind the air moves along with the boat, eastwards at 5 knots, which is a
    // wind coming from 270 degrees.
    EXPECT_NEAR(track[5].windDirection, 270.0, 1e-4);
    EXPECT_EQ(track[1].previousPosition.lat, track[0].position.lat);
    EXPECT_EQ(track[5].windResult, -2);

    // The same vector is passed again and must be refilled, not extended: a step of ten seconds
    // keeps the seconds 0, 10 and 20.
    ASSERT_TRUE(ReadNmeaLogTrack(path, 10, track));
    EXPECT_EQ(track.size(), 3u);
    EXPECT_EQ(track[1].time.second, 10);

    // Without an RMC there is no date, and the read reports failure instead of returning an empty
    // track.
    const auto undated = WriteLog(home, S("$SDDBT,10.0,f,3.3,M,1.6,F") + "\r\n", "undated.txt");
    EXPECT_FALSE(ReadNmeaLogTrack(undated, 1, track));
}

TEST(NmeaLogOpen, AisTargetsStepsAndHistories)
{
    TempHome home;
    AisBits five;
    // Static data, type 5. The texts take six bits a character, which brings the message to 424
    // bits; it is spread over several sentences, and the loop below writes all of them.
    five.Put(5, 6).Put(0, 2).Put(227000002, 30).Put(0, 2).Put(1, 30).Text("ANNE", 7).Text("ANNE MARIE", 20)
        .Put(30, 8).Put(0, 30).Put(0, 4).Put(0, 20).Put(0, 8).Text("BREST", 20).Put(0, 2);
    const std::string filler = S("$SDDBT,10.0,f,3.3,M,1.6,F");
    std::string log = VdmSentences(ClassA(227000009, 48.0))[0];  // before the first date: never kept
    // Ten sentences of 30 bytes push the first RMC out of the first 256-byte chunk, so the early
    // AIS report is read while no date is known.
    for (int k = 0; k < 10; ++k) log += filler;
    for (int s = 0; s < 6; ++s) {
        log += Rmc(s, 7.0);
        for (int k = 0; k < 5; ++k) log += filler;  // the AIS sentence lands in a chunk without RMC
        log += VdmSentences(ClassA(227000001, 48.1 + 0.01 * s))[0];
        for (const auto& f : VdmSentences(five, 2)) log += f;
    }
    const auto path = WriteLog(home, log);

    StoredRouting routing;
    ASSERT_TRUE(OpenNmeaLog(path, NmeaLogOpenSettings{1, 2.0}, routing));
    EXPECT_TRUE(routing.fromNmeaLog);
    // The second setting is the time zone in hours, kept in the routing as a fraction of a day.
    EXPECT_DOUBLE_EQ(routing.timeZoneDays, 2.0 / 24.0);
    // The boat stays at 7.0 minutes the whole time. The track still gets a point for each second,
    // unlike the CSV table, which skips a repeated position.
    EXPECT_EQ(routing.track.size(), 6u);
    ASSERT_EQ(routing.aisTargets.size(), 2u);
    EXPECT_EQ(routing.aisTargets.count(227000009), 0u);
    const AisTarget& named = routing.aisTargets.at(227000002);
    EXPECT_EQ(named.name, "ANNE MARIE");
    EXPECT_TRUE(named.history.empty()) << "static data gives no sample";
    const AisTarget& moving = routing.aisTargets.at(227000001);
    // Every report keeps the date of the RMC before it, also in a chunk of
    // its own; the samples after the last step boundary are dropped.
    ASSERT_EQ(moving.history.size(), 5u);
    // 48.1 + 0.01 x 4: the last sample kept is that of second 4. The report at 48.15 follows the
    // last RMC, so no later time closes its step.
    EXPECT_NEAR(moving.history.back().lat, 48.14f, 1e-5);
    ASSERT_FALSE(routing.aisSteps.empty());
    std::vector<AisTrackSample> samples;
    // The steps are joined because the test fixes the samples and their order, not which step
    // holds each one.
    for (const auto& step : routing.aisSteps) samples.insert(samples.end(), step.begin(), step.end());
    ASSERT_EQ(samples.size(), 5u);
    EXPECT_FLOAT_EQ(samples[0].speedOverGround, 5.5f);
    EXPECT_EQ(samples[0].trueHeading, 91);
    EXPECT_EQ(samples[0].navigationalStatus, 0);
}

TEST(NmeaLogOpen, LogsWrittenWithLineFeedsAlone)
{
    TempHome home;
    AisBits five;
    five.Put(5, 6).Put(0, 2).Put(227000002, 30).Put(0, 2).Put(1, 30).Text("ANNE", 7).Text("ANNE MARIE", 20)
        .Put(30, 8).Put(0, 30).Put(0, 4).Put(0, 20).Put(0, 8).Text("BREST", 20).Put(0, 2);
    std::string crlf;
    for (int s = 0; s < 4; ++s) {
        crlf += Rmc(s, 7.0 + 0.1 * s) + S("$IIVHW,,T,100.0,M,6.0,N,,");
        crlf += VdmSentences(ClassA(227000001, 48.1 + 0.01 * s))[0];
        for (const auto& f : VdmSentences(five, 2)) crlf += f;
    }
    std::string lf;
    // Removing the CR leaves the checksums valid, as they cover only the text between the start
    // character and the asterisk.
    for (char c : crlf)
        if (c != '\r') lf += c;
    const auto path = WriteLog(home, lf);

    std::vector<RoutingPoint> track;
    ASSERT_TRUE(ReadNmeaLogTrack(path, 1, track));
    EXPECT_EQ(track.size(), 4u);
    // The variation fields are empty here, so the magnetic heading of 100 passes through
    // unchanged.
    EXPECT_DOUBLE_EQ(track[3].heading, 100.0);
    StoredRouting routing;
    ASSERT_TRUE(ReadNmeaLog(path, 1, routing));
    ASSERT_EQ(routing.aisTargets.size(), 2u);
    EXPECT_EQ(routing.aisTargets.at(227000002).name, "ANNE MARIE");
    EXPECT_FALSE(routing.aisTargets.at(227000001).history.empty());

    const auto csv = home.path() / "lf.csv";
    ASSERT_TRUE(ExportNmeaLogCsv(path, csv, nullptr));
    // The latitude changes every second, so all four positions give a row below the header.
    EXPECT_EQ(ReadLines(csv).size(), 5u);
}

TEST(NmeaLogOpen, EmptyFieldsAreNoValue)
{
    TempHome home;
    // A receiver at rest: empty speed and course; a log without compass.
    std::string filler;  // a chunk of 256 bytes a second
    for (int k = 0; k < 4; ++k) filler += S("$GPGSA,A,3,01,02,03,04,05,06,07,08,09,10,11,12,2.5,1.3,2.1");
    // The second RMC has no speed or course but lies 0.1 minute further north; at the same
    // latitude the CSV export would skip its row.
    const std::string log = Rmc(0, 7.0, 5.0, 90.0) + S("$IIVHW,,T,,M,6.0,N,,") + S("$IIMWV,40,R,15,N,A") + filler +
                            S("$GPRMC,120001,A,4807.100,N,00311.000,W,,,050724,,") + S("$GPVTG,,T,,M,,N,,K,N") +
                            S("$IIMWV,,R,,N,V") + filler;
    const auto path = WriteLog(home, log);

    std::vector<RoutingPoint> track;
    ASSERT_TRUE(ReadNmeaLogTrack(path, 1, track));
    ASSERT_EQ(track.size(), 2u);
    // The track stores a missing value as 0, while the CSV table below leaves the field empty.
    // Code that reads the track cannot tell the two apart.
    EXPECT_EQ(track[1].speedOverGround, 0.0);
    EXPECT_EQ(track[1].courseOverGround, 0.0);
    EXPECT_EQ(track[1].apparentWindSpeed, 0.0);
    // If a missing input entered the wind and current arithmetic as a number that is not finite,
    // it would show up in these computed values.
    for (const RoutingPoint& p : track)
        for (double v : {p.heading, p.windSpeed, p.windDirection, p.currentSpeed, p.waterWindDirection})
            EXPECT_TRUE(std::isfinite(v));

    const auto csv = home.path() / "empty.csv";
    ASSERT_TRUE(ExportNmeaLogCsv(path, csv, nullptr));
    const auto lines = ReadLines(csv);
    ASSERT_EQ(lines.size(), 3u);
    const auto first = Fields(lines[1].substr(0, lines[1].size() - 1));
    const auto second = Fields(lines[2].substr(0, lines[2].size() - 1));
    ASSERT_EQ(second.size(), 35u) << lines[2];
    // The same column is filled in the first row and empty in the second, so the blanks below come
    // from the empty fields and not from the column itself.
    EXPECT_EQ(first[15], "90.0");
    EXPECT_EQ(first[12], "") << "HDGM: the speed log gives no heading";
    EXPECT_EQ(second[14], "") << "SOG";
    EXPECT_EQ(second[15], "") << "COG";
    EXPECT_EQ(second[16], "") << "AWA";
    EXPECT_EQ(second[27], "") << "no current from no ground vector";
    EXPECT_EQ(second[10], "0 %");
}

TEST(NmeaLogStatistics, CountsSharesAndRates)
{
    TempHome home;
    // The two GGA sentences differ in a single digit and still share the checksum 00, so at least
    // one is wrong; the statistics count sentences without checking it.
    const auto path = WriteLog(home,
                               "$GPGGA,120000.00,4807.0,N,00311.0,W,1,08,0.9,5,M,46,M,,*00\r\n"
                               "$GPRMC,120001.00,A,4807.0,N,00311.0,W,5.0,090.0,050724,,*00\r\n"
                               "$GPGGA,120010.00,4807.0,N,00311.0,W,1,08,0.9,5,M,46,M,,*00\r\n"
                               "!AIVDM,1,1,,A,13u?etPv2;0n:dDPwUM1U1Cb069D,0*24\r\n"
                               "\r\n$GP\r\n");
    const NmeaLogStatistics s = NmeaLogStatistics::Read(path);
    // The blank line and the bare "$GP" are left out of the count.
    EXPECT_EQ(s.lines, 4);
    EXPECT_EQ(s.durationSeconds, 10);
    const std::string text = NmeaLogStatisticsText(s, "Duration", "Lines");
    // Shares are taken from the 4 lines and rates from the 10 seconds: two GGA are 2 / 4 = 50 %
    // and 2 / 10 = 0.2 Hz. Rows are sorted by identifier, and '!' comes before '$'.
    EXPECT_EQ(text,
              "Duration 10\nLines 4\n\n"
              "!AIVDM :     1\t(25.0 %)\t0.1 Hz\n"
              "$GPGGA :     2\t(50.0 %)\t0.2 Hz\n"
              "$GPRMC :     1\t(25.0 %)\t0.1 Hz\n");

    const auto midnight = WriteLog(home,
                                   "$GPRMC,235950,A,4807.0,N,00311.0,W,5.0,090.0,050724,,*00\r\n"
                                   "$PGRMZ,246,f,3*1B\r\n$GP1AB,1,2,3*00\r\n$gpgga,000000,x*00\r\n"
                                   "$GPGGA,000010,4807.0,N,00311.0,W,1,08,0.9,5,M,46,M,,*00\r\n",
                                   "midnight.txt");
    const NmeaLogStatistics m = NmeaLogStatistics::Read(midnight);
    // 00:00:10 minus 23:59:50 is -86380 s; adding a day of 86400 s gives 20.
    EXPECT_EQ(m.durationSeconds, 20) << "a log across midnight lasts 20 s";
    EXPECT_EQ(m.lines, 5);
    EXPECT_EQ(m.sentences.at("$PGRMZ"), 1);
    EXPECT_EQ(m.sentences.at("$gpgga"), 1);
    // The digit keeps this identifier out of the table, yet its line is among the five counted
    // above.
    EXPECT_EQ(m.sentences.count("$GP1AB"), 0u);

    const auto single = WriteLog(home, "$GPRMC,120001.00,A,4807.0,N,00311.0,W,5.0,090.0,050724,,*00\r\n", "one.txt");
    const std::string oneText = NmeaLogStatisticsText(NmeaLogStatistics::Read(single), "D", "L");
    // A single time gives a duration of 0, and the rate has to come out as 0.0 rather than as a
    // division by zero.
    EXPECT_NE(oneText.find("0.0 Hz"), std::string::npos) << oneText;
    EXPECT_EQ(NmeaLogStatistics::Read(home.path() / "missing.txt").lines, 0);
}

// Taking 360 off repeatedly would never finish for 1e300, because at that size the subtraction
// leaves a double unchanged.
TEST(NmeaLogOpen, GarbledTrueWindAnglesFoldWithoutLooping)
{
    TempHome home;
    // A `direction` of 0 or more is compared exactly, -1 accepts any bearing in [0, 360) and -2
    // demands a value that is not finite. The heading is 100 magnetic plus 2 east, so 30 gives
    // 132, and 350, which is 10 to port, gives 92.
    struct Case { const char* angle; double direction; };  // heading 102
    const Case cases[] = {
        { "30", 132.0 },
        { "350", 92.0 },       // 10 to port
        { "1e300", -1.0 },     // any bearing in [0, 360)
        { "-1e300", -1.0 },
        { "inf", -2.0 },       // no bearing at all
        { "-inf", -2.0 },
        { "nan", 102.0 },      // not a number: no value, the track's 0
    };
    for (const auto& c : cases) {
        const std::string log = Rmc(0, 7.0, 5.0, 90.0, "2.0,E") + S("$IIVHW,,T,100.0,M,0.0,N,,") +
                                S(std::string("$IIMWV,") + c.angle + ",T,15,N,A") + "\r\n";
        std::vector<RoutingPoint> track;
        ASSERT_TRUE(ReadNmeaLogTrack(WriteLog(home, log), 1, track)) << c.angle;
        ASSERT_EQ(track.size(), 1u) << c.angle;
        const double d = track[0].waterWindDirection;
        if (c.direction >= 0.0)
            EXPECT_EQ(d, c.direction) << c.angle;
        else if (c.direction == -1.0)
            EXPECT_TRUE(d >= 0.0 && d < 360.0) << c.angle << " gave " << d;
        else
            EXPECT_FALSE(std::isfinite(d)) << c.angle << " gave " << d;
    }
}
