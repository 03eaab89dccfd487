// The monitor text modes and the recording of received blocks into a log.
#include "nmea/NmeaMonitor.h"
#include "nmea/NmeaRecorder.h"
#include "nmea/NmeaRecordingStart.h"
#include "support/FileBytes.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

const std::string Gga1 = "$GPGGA,120000,4807.038,N,00311.000,W,1,08,0.9,5,M,46,M,,*47\r\n";
const std::string Rmc1 = "$GPRMC,120000,A,4807.038,N,00311.000,W,5.0,090.0,230394,,*1A\r\n";
// The three RMC sentences differ only in the last digit of the time, and the checksum follows by
// exclusive or: 1A with 1 gives 1B, 1A with 2 gives 18.
const std::string Rmc2 = "$GPRMC,120001,A,4807.038,N,00311.000,W,5.0,090.0,230394,,*1B\r\n";
const std::string Rmc3 = "$GPRMC,120002,A,4807.038,N,00311.000,W,5.0,090.0,230394,,*18\r\n";
const std::string Vdm = "!AIVDM,1,1,,A,13u?etPv2;0n:dDPwUM1U1Cb069D,0*24\r\n";
const std::string Gsv = "$GPGSV,1,1,01,01,40,083,46*70\r\n";

std::string Chomp(std::string s) { return s.substr(0, s.size() - 1); }  // without the LF

}  // namespace

TEST(NmeaMonitor, Modes)
{
    NmeaMonitor table;
    // The first flag selects the table: the latest sentence of each identifier, ordered by
    // identifier. Rmc3 has replaced the two before it, and GGA stands first although it arrived
    // after them.
    EXPECT_EQ(FilterNmeaMonitorText(table, Rmc1 + Rmc2 + Gga1 + Rmc3, true, false), Gga1 + Rmc3);

    NmeaMonitor ids;
    FilterNmeaMonitorText(ids, Gga1, false, true);
    FilterNmeaMonitorText(ids, Rmc1 + "$GP1BC,1,2*00\r\n", false, true);
    // The second flag selects the list of identifiers, which grows over the three calls, each
    // followed by two spaces. "$GP1BC" is missing because of its digit.
    EXPECT_EQ(FilterNmeaMonitorText(ids, Vdm + Rmc2.substr(0, 20), false, true), "!AIVDM  $GPGGA  $GPRMC  ");
    // The table of latest sentences keeps the CR and drops the LF, hence Chomp.
    EXPECT_EQ(ids.latestByIdentifier["$GPRMC"], Chomp(Rmc1)) << "a line cut by the block is not shown";

    NmeaMonitor scroll;
    FilterNmeaMonitorText(scroll, Rmc1.substr(0, 10), false, false);
    // With both flags off the text scrolls, and the sentence cut after ten characters has to
    // appear joined.
    EXPECT_EQ(FilterNmeaMonitorText(scroll, Rmc1.substr(10) + Vdm, false, false), Rmc1 + Vdm);
    // 2000 sentences of 62 characters make 124000, all in one text whose oldest part may be cut
    // away.
    for (int i = 0; i < 2000; ++i) FilterNmeaMonitorText(scroll, Rmc1, false, false);
    EXPECT_LE(scroll.text.size(), NmeaMonitorScrollLimit);
    EXPECT_EQ(scroll.text.substr(0, Rmc1.size()), Rmc1) << "cut at a line start";
}

TEST(NmeaMonitor, ASentenceInPiecesShowsOnceWhole)
{
    // A serial port hands over a few bytes at a time.
    NmeaMonitor table;
    // GGA comes twice with the same text, and the table must show it once.
    const std::string stream = Gga1 + Rmc1 + Gga1;
    std::string text;
    // The stream has 61 + 62 + 61 = 184 characters: thirty pieces of six and a last one of four,
    // which substr shortens by itself.
    for (size_t at = 0; at < stream.size(); at += 6) {
        text = FilterNmeaMonitorText(table, stream.substr(at, 6), true, false);
        // at + 6 is the number of characters handed over so far. The CR is character 60 of Gga1,
        // so up to 54 characters nothing may show.
        if (at + 6 < Gga1.size() - 1) {
            EXPECT_EQ(text, "") << "nothing before the first line's CR";
        }
    }
    EXPECT_EQ(text, Gga1 + Rmc1);

    // An unfinished line that never ends is dropped at its limit.
    NmeaMonitor noise;
    FilterNmeaMonitorText(noise, "$GPRMC," + std::string(NmeaMonitorLineLimit, '1'), true, false);
    // The rest of the dropped line has no start character and must not be taken for a sentence;
    // only the GGA behind it counts.
    EXPECT_EQ(FilterNmeaMonitorText(noise, "2*00\r\n" + Gga1, true, false), Gga1);
}

TEST(NmeaRecorder, WholeStreamWithoutExclusions)
{
    TempHome home;
    const auto path = home.path() / "log.txt";
    NmeaRecorder r;
    ASSERT_TRUE(r.Start(path));
    r.Write(Rmc1.substr(0, 25));
    // The lone LF after "junk" is stored as CR LF, while the CR LF of the sentence is not doubled.
    r.Write(Rmc1.substr(25) + "junk\n");
    EXPECT_EQ(ReadText(path), Rmc1 + "junk\r\n") << "not on disk before the recording stops";
    r.Close();
    EXPECT_EQ(ReadText(path), Rmc1 + "junk\r\n");
    EXPECT_FALSE(r.IsRecording());
    // Start does not create a missing folder; it returns false and leaves the recorder idle.
    EXPECT_FALSE(r.Start(home.path() / "missing" / "log.txt"));
    EXPECT_FALSE(r.IsRecording());
}

TEST(NmeaRecorder, Exclusions)
{
    // With exclusions set, the recorder has to know a whole sentence before it can keep or drop
    // it, so `blocks` are written one by one and `stored` is what remains after Close.
    struct Case {
        const char* what;
        std::vector<std::string> blocks;
        std::vector<std::string> exclusions;
        std::string stored;
    };
    // Cutting three characters before the end leaves "*1" in the first block and "A", CR and LF in
    // the second: an asterisk alone does not complete a sentence.
    const Case cases[] = {
        {"GSV left out", {Gsv + Rmc1}, {"$GPGSV"}, Rmc1},
        {"an unfinished sentence waits for its end", {Gsv + Rmc1.substr(0, 30)}, {"$GPGSV"}, ""},
        {"and is stored once complete", {Gsv + Rmc1.substr(0, 30), Rmc1.substr(30)}, {"$GPGSV"}, Rmc1},
        {"a block ending inside the checksum", {Gsv + Rmc1.substr(0, Rmc1.size() - 3), Rmc1.substr(Rmc1.size() - 3)},
         {"$GPGSV"}, Rmc1},
        {"AIS kept between two sentences", {Rmc1 + Vdm + Gga1}, {"$GPGSV"}, Rmc1 + Vdm + Gga1},
        {"AIS kept when the sentence before it is left out", {Rmc1 + Vdm + Gga1}, {"$GPRMC"}, Vdm + Gga1},
        {"AIS left out by its own identifier", {Rmc1 + Vdm + Gga1}, {"!AIVDM"}, Rmc1 + Gga1},
        {"a block beginning with AIS", {Vdm + Gga1}, {"$GPRMC"}, Vdm + Gga1},
        {"short pieces dropped", {"$GPXX*00" + Gga1}, {"$GPGSV"}, Gga1},
    };
    for (const Case& c : cases) {
        TempHome home;
        const auto path = home.path() / "log.txt";
        NmeaRecorder r;
        r.exclusions = c.exclusions;
        ASSERT_TRUE(r.Start(path));
        for (const auto& b : c.blocks) r.Write(b);
        r.Close();
        EXPECT_EQ(ReadText(path), c.stored) << c.what;
    }

    // Text that never reaches a checksum does not pile up as pending text.
    TempHome home;
    NmeaRecorder r;
    r.exclusions = {"$GPGSV"};
    ASSERT_TRUE(r.Start(home.path() / "log.txt"));
    r.Write("$");
    // 5000 characters follow a "$" without ever reaching a checksum. None of them may be stored,
    // and the GGA after them must still be found.
    for (int i = 0; i < 50; ++i) r.Write(std::string(100, 'x'));
    r.Write(Gga1);
    r.Close();
    EXPECT_EQ(ReadText(home.path() / "log.txt"), Gga1);

    // Splitting accepts leading, trailing and repeated spaces; joining writes a single space
    // between the identifiers.
    EXPECT_EQ(SplitRecordToExclude(" $GPGSV  $GPGSA "), (std::vector<std::string>{"$GPGSV", "$GPGSA"}));
    EXPECT_EQ(JoinRecordToExclude({"$GPGSV", "$GPGSA"}), "$GPGSV $GPGSA");
}

TEST(NmeaRecorder, ProposedNames)
{
    TempHome home;
    // The arguments begin with day, month and year, whereas the proposed name begins with the year
    // so that names sort by date.
    const DateTime day(5, 7, 2024, 10, 0, 0, 0);
    EXPECT_EQ(ProposeNmeaLogName(home.path(), day), "2024-07-05.txt");
    std::ofstream(home.path() / "2024-07-05.txt") << "x";
    EXPECT_EQ(ProposeNmeaLogName(home.path(), day), "2024-07-05 - 1.txt");
    std::ofstream(home.path() / "2024-07-05 - 1.txt") << "x";
    std::ofstream(home.path() / "2024-07-05 - 4.txt") << "x";
    std::ofstream(home.path() / "2024-07-05 - 9.log") << "x";
    // The next number follows the highest one in use, 4, and does not fill the gap at 2. The 9
    // belongs to a .log file and is not counted.
    EXPECT_EQ(ProposeNmeaLogName(home.path(), day), "2024-07-05 - 5.txt");
}

TEST(NmeaRecorder, StartingARecording)
{
    TempHome home;
    NmeaLive live;
    int noData = 0;
    std::vector<std::pair<std::string, bool>> offered;
    NmeaRecordingDialogs dialogs;
    dialogs.showNoData = [&] { ++noData; };
    // The callback captures this flag by reference, so changing it later alters the answer without
    // building the dialogs again.
    bool cancelExclusions = false;
    dialogs.chooseExclusions = [&](const std::vector<std::pair<std::string, bool>>& rows)
        -> std::optional<std::vector<std::string>> {
        offered = rows;
        if (cancelExclusions)
            return std::nullopt;
        return std::vector<std::string>{"$GPGSV"};
    };
    std::string proposed;
    dialogs.chooseFile = [&](const std::filesystem::path& folder,
                             const std::string& name) -> std::optional<std::filesystem::path> {
        proposed = name;
        return folder / name;
    };
    std::string setting = "$GPGGA $GPGSV";
    const DateTime day(5, 7, 2024, 10, 0, 0, 0);
    // Neither input is receiving yet, so the start stops at the notice and returns false.
    EXPECT_FALSE(StartNmeaRecording(live, home.path(), day, setting, dialogs));
    EXPECT_EQ(noData, 1);

    live.receivingNetwork = true;
    // The sentences offered for exclusion are those the monitor has seen on the receiving input,
    // so it is fed before the start.
    FilterNmeaMonitorText(live.networkMonitor, Gga1 + Gsv, true, false);
    ASSERT_TRUE(StartNmeaRecording(live, home.path(), day, setting, dialogs));
    EXPECT_EQ(proposed, "2024-07-05.txt");
    ASSERT_EQ(offered.size(), 2u);
    // The flag is true because "$GPGGA" is in the stored setting. The answer of the dialog then
    // replaces that setting as a whole.
    EXPECT_EQ(offered[0], (std::pair<std::string, bool>{"$GPGGA", true}));
    EXPECT_EQ(setting, "$GPGSV");
    live.recorder.Write(Gsv + Rmc1);
    live.recorder.Close();
    EXPECT_EQ(ReadText(home.path() / "2024-07-05.txt"), Rmc1);

    // Cancel in the sentence list: no file is asked for, the list stays.
    cancelExclusions = true;
    // Cleared so that a name set by the earlier start cannot hide whether the file box was opened.
    proposed.clear();
    setting = "$GPGGA";
    EXPECT_FALSE(StartNmeaRecording(live, home.path(), day, setting, dialogs)) << "list cancelled";
    EXPECT_TRUE(proposed.empty()) << "the save box came after Cancel";
    EXPECT_EQ(setting, "$GPGGA");
    EXPECT_FALSE(live.recorder.IsRecording());

    // The sentence list is accepted again, so this start gets as far as the file box and is
    // cancelled there.
    cancelExclusions = false;
    dialogs.chooseFile = [](const std::filesystem::path&, const std::string&) {
        return std::optional<std::filesystem::path>();
    };
    EXPECT_FALSE(StartNmeaRecording(live, home.path(), day, setting, dialogs)) << "cancelled";
}
