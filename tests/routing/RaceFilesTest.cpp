/*
 * Checks how race files are read: the boat list, the id list, position reports and barrier
 * polygons, with the time stamps and chart views derived from them. The loaders work on globals
 * such as Settings.Race, RacerList and Barriers, which the fixture resets, and on files that each
 * test writes into a temporary folder. Ids and reports only fill boats already in RacerList, so
 * those tests load the boat list first. Where gpsbabel or ogrinfo is installed, it reads back the
 * barrier written as GPX.
 */
#include "core/Configuration.h"
#include "core/FileNames.h"
#include "core/Settings.h"
#include "navobjects/BarrierSet.h"
#include "routing/RaceFiles.h"
#include "support/GpxTools.h"
#include "support/ShellCommand.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <random>

namespace fs = std::filesystem;

namespace {

// Binary mode keeps "\r\n" and bytes such as 0xE9 as given. The stream is a temporary that closes
// at the end of the statement, so the file is complete before a loader opens it.
void Write(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// Header fields 8, 9 and 11; boats with name, colour and skipper, one line empty.
const char* Dcc = "h1;h2;h3;h4;h5;h6;h7;ftp.race.example;crew;h10;pos.txt;h12\r\n"
                  "Albatros;ALB;x;x;x;255;x;x;x;x;x;Anne\r\n"
                  "\r\n"
                  "Cormoran;COR;x;x;x;16711680;x;x;x;x;x;L\xe9on\r\n";

// A report line for boat `boat` at 47.3512N 5.0712W.
std::string Line(int number, int boat, const std::string& time, const std::string& motion = "123.5/7.25")
{
    // The motion field is heading/speed; the time field holds the date as well.
    return std::to_string(number) + ";" + std::to_string(boat) + ";47.3512N;5.0712W;" + time + ";" + motion + "\n";
}

// Fields 1 to 20 of a cl10 line 2.
const std::string Skipped = "1;2;3;4;5;6;7;8;9;10;11;12;13;14;15;16;17;18;19;20;";

std::vector<RacerEntry> Boats(std::size_t n)
{
    // Longitude equals the index, so a corner of the fitted view tells which boat it was taken
    // from.
    std::vector<RacerEntry> boats(n);
    for (std::size_t i = 0; i < n; ++i)
        boats[i].position = {float(i), float(i) + 40.0f};
    return boats;
}

// RaceDccPath and RacePositionsPath are not reset here, so a test sets them, directly or through
// LoadDcc, before it calls a loader that reads them.
class RaceFilesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        RacesFolder = data.path() / "Races";
        BarriersFolder = data.path() / "Barriers";
        DownloadFolder = data.path() / "Download";
        for (const fs::path& p : {RacesFolder, BarriersFolder, DownloadFolder})
            fs::create_directories(p);
        Settings.Race = {};
        RacerList.clear();
        RacePositionsFile.clear();
        RaceStamp.clear();
        Barriers = BarrierSet{};
        // Records the corners in place of moving a chart. Fits is static so that the lambda
        // reaches it without a capture.
        RaceFitView = [](LonLat a, LonLat b) { Fits.push_back({a, b}); };
        Fits.clear();
    }
    // Unhooks the recorder, so that later tests in the same program do not add to Fits.
    void TearDown() override { RaceFitView = nullptr; }
    // Each call overwrites the same Race.dcc and loads it in the default account mode, which takes
    // the address and user from the header.
    void LoadDcc(const std::string& text)
    {
        Write(RacesFolder / "Race.dcc", text);
        RaceDccPath = PathToText(RacesFolder / "Race.dcc");
        LoadRaceDccFile();
    }

    TempFolder data{"race"};
    static inline std::vector<std::pair<LonLat, LonLat>> Fits;
};

} // namespace

TEST_F(RaceFilesTest, DccGivesHeaderAndOneEntryPerLine)
{
    LoadDcc(Dcc);
    EXPECT_EQ(Settings.Race.Url, "ftp.race.example");
    EXPECT_EQ(Settings.Race.Username, "crew");
    EXPECT_EQ(RacePositionsFile, "pos.txt");
    // The empty line makes an entry too, so ids follow the place of the line after the header:
    // Cormoran is 3, not 2.
    ASSERT_EQ(RacerList.size(), 3u);
    EXPECT_EQ(RacerList[0].id, 1);
    EXPECT_EQ(RacerList[0].name, L"Albatros");
    EXPECT_EQ(RacerList[0].secondText, L"ALB");
    EXPECT_EQ(RacerList[0].colour, 0xFF);  // red in the low byte
    EXPECT_EQ(RacerList[0].label, L"Anne");
    EXPECT_EQ(RacerList[1].id, 2);
    EXPECT_TRUE(RacerList[1].name.empty() && RacerList[1].label.empty());
    EXPECT_EQ(RacerList[2].id, 3);
    // 16711680 is 255 * 65536, the highest of the three colour bytes.
    EXPECT_EQ(RacerList[2].colour, 0xFF0000);
    EXPECT_EQ(RacerList[2].label, L"L\u00e9on");  // Windows-1252

    // A load replaces the list; a missing file keeps it.
    LoadDcc("h\nOne\n");
    EXPECT_EQ(RacerList.size(), 1u);
    // This header has a single field, so the address is cleared instead of staying from the load
    // before.
    EXPECT_TRUE(Settings.Race.Url.empty());
    RaceDccPath = PathToText(RacesFolder / "missing.dcc");
    LoadRaceDccFile();
    EXPECT_EQ(RacerList.size(), 1u);
}

TEST_F(RaceFilesTest, AnotherServerClearsThePasswordAndABadPositionsNameIsRefused)
{
    Settings.Race.Url = "ftp.race.example";
    Settings.Race.Password = "secret";
    LoadDcc(Dcc);
    // The password belongs to the server: it stays as long as the header names the address already
    // set.
    EXPECT_EQ(Settings.Race.Password, "secret") << "same server";

    LoadDcc("1;2;3;4;5;6;7;evil.example;u;10;../../.bashrc\nBoat\n");
    EXPECT_TRUE(Settings.Race.Password.empty());
    EXPECT_EQ(Settings.Race.Url, "evil.example");
    // A name that leads out of the folder is dropped, while the address from the same header is
    // still taken.
    EXPECT_TRUE(RacePositionsFile.empty());

    // At the start an address the user typed stays, and its password too.
    Settings.Race.Url = "ftp.moved.example";
    Settings.Race.Username = "me";
    Settings.Race.Password = "typed";
    Write(RacesFolder / "Race.dcc", Dcc);
    // KeepTyped protects only the account: the positions name and the boats still come from the
    // file.
    LoadRaceDccFile(DccAccount::KeepTyped);
    EXPECT_EQ(Settings.Race.Url, "ftp.moved.example");
    EXPECT_EQ(Settings.Race.Username, "me");
    EXPECT_EQ(Settings.Race.Password, "typed");
    EXPECT_EQ(RacePositionsFile, "pos.txt");
    EXPECT_EQ(RacerList.size(), 3u);
    Settings.Race.Url.clear();
    LoadRaceDccFile(DccAccount::KeepTyped);
    EXPECT_EQ(Settings.Race.Url, "ftp.race.example") << "an empty address is filled";
}

TEST_F(RaceFilesTest, IdsGoToTheFirstBoatOfTheName)
{
    // An unknown boat and an id that is not a number are passed over; they do not make the load
    // fail as long as other lines match.
    const char* ids = "17;Cormoran\n9;Twin\n8;Nobody\nx;Albatros\n";
    EXPECT_FALSE(LoadRaceIdsText(ids)) << "no boats";
    LoadDcc("h\nTwin\nCormoran\nTwin\ntwin\n");
    EXPECT_TRUE(LoadRaceIdsText(ids));
    EXPECT_EQ(RacerList[0].id, 9);
    EXPECT_EQ(RacerList[1].id, 17);
    // Boats without a match keep the id their line gave them, here 3 and 4.
    EXPECT_EQ(RacerList[2].id, 3) << "only the first of two boats of a name";
    EXPECT_EQ(RacerList[3].id, 4) << "names match case-sensitively";
}

TEST_F(RaceFilesTest, CoordinatesAndDates)
{
    // The digits before the point are degrees, the next two are minutes and the last two count
    // ten-thousandths of a degree: 47.3512N is 47 + 35/60 + 0.0012 = 47.5845333. South and west
    // are negative. Exactly four digits after the point are expected, so 47.35N gives no value.
    const struct {
        const char* field;
        std::optional<float> value;
    } coordinates[] = {
        {"47.3512N", 47.0f + 35.0f / 60.0f + 0.0012f},
        {"5.0712S", -(5.0f + 7.0f / 60.0f + 0.0012f)},
        {"5.0712W", -(5.0f + 7.0f / 60.0f + 0.0012f)},
        {"123.0000E", 123.0f},
        {"47.35N", std::nullopt},
        {"47N", std::nullopt},
        {"x.3512N", std::nullopt},
        {"47.3a12N", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : coordinates) {
        const auto v = ParseRaceCoordinate(c.field);
        // Must be an ASSERT: the lines below dereference both optionals when v is set.
        ASSERT_EQ(v.has_value(), c.value.has_value()) << c.field;
        if (v) {
            EXPECT_NEAR(*v, *c.value, 1e-5) << c.field;
        }
    }
    EXPECT_NEAR(*ParseRaceCoordinate("47.3512N"), 47.5845333, 1e-5);

    const auto line = ParseRaceReportLine("4;2;47.3512N;5.0712W;03/04/24 10:14:30;123.5/7.25", false);
    ASSERT_TRUE(line);
    EXPECT_EQ(line->number, 4);
    EXPECT_EQ(line->boat, 2);
    // The month comes first: 03/04/24 is 4 March. A two-digit year gets 2000 added, while 2024
    // below stays as it is.
    EXPECT_EQ(line->time.day, 4);
    EXPECT_EQ(line->time.month, 3);
    EXPECT_EQ(line->time.year, 2024);
    EXPECT_EQ(line->time.second, 30);
    EXPECT_FLOAT_EQ(line->heading, 123.5f);
    EXPECT_FLOAT_EQ(line->speed, 7.25f);
    EXPECT_LT(line->position.lon, 0.0f);

    // Seconds and an empty heading or speed only for the IDS reports.
    EXPECT_FALSE(ParseRaceReportLine("1;2;47.3512N;5.0712W;03/04/24 10:14;1/2", false));
    // With true, missing seconds and an empty heading or speed read as 0. The slash between them
    // is still needed.
    const auto lenient = ParseRaceReportLine("1;2;47.3512N;5.0712W;03/04/2024 10:14;/", true);
    ASSERT_TRUE(lenient);
    EXPECT_EQ(lenient->time.second, 0);
    EXPECT_EQ(lenient->time.year, 2024);
    EXPECT_EQ(lenient->speed, 0.0f);
    // Refused even in the lenient mode: a date without a time, month 13, a heading without a
    // slash, no motion field, and a boat that is not a number.
    for (const char* bad : {"1;2;47.3512N;5.0712W;03/04/24;1/2", "1;2;47.3512N;5.0712W;13/04/24 10:14:00;1/2",
                            "1;2;47.3512N;5.0712W;03/04/24 10:14:00;1", "1;2;47.3512N;5.0712W;03/04/24 10:14:00",
                            "1;x;47.3512N;5.0712W;03/04/24 10:14:00;1/2"})
        EXPECT_FALSE(ParseRaceReportLine(bad, true)) << bad;
}

TEST_F(RaceFilesTest, StampsRoundTheMeanFixTime)
{
    // Not a plain rounding to the half hour: 10:14 goes down to the hour and 10:46 up to the next
    // one, but 10:30 keeps its minutes, as does the 10:45 of the positions test.
    const struct {
        int hour, minute;
        const char* stamp;
    } cases[] = {
        {10, 14, "20240304_1000"},
        {10, 46, "20240304_1100"},
        {10, 30, "20240304_1030"},
        {23, 50, "20240305_0000"},  // into the next day
    };
    for (const auto& c : cases) {
        std::vector<RacerEntry> boats(3);  // the last never had a fix
        // Set takes day, month, year. The two fixes lie a minute either side of the case's minute,
        // so their mean is exactly that minute.
        boats[0].positionTime.Set(4, 3, 2024, c.hour, c.minute - 1, 0, 0);
        boats[1].positionTime.Set(4, 3, 2024, c.hour, c.minute + 1, 0, 0);
        EXPECT_EQ(RaceStampOf(boats), c.stamp) << c.hour << ":" << c.minute;
    }
    EXPECT_EQ(RaceStampOf(std::vector<RacerEntry>(2)), "");
}

TEST_F(RaceFilesTest, ViewFitsToEntriesThatExist)
{
    // The first corner is boat 0, the second the boat at index `other`. The index grows with the
    // fleet, 1 for 10 boats, 3 for 15 and 5 for 25, and has to stay below the number of boats.
    const struct {
        std::size_t boats;
        int other;  // -1: no fit
    } cases[] = {{1, -1}, {2, 1}, {10, 1}, {15, 3}, {25, 5}, {0, -1}};
    for (const auto& c : cases) {
        const auto boats = Boats(c.boats);
        const auto corners = RaceFitCorners(boats);
        ASSERT_EQ(corners.has_value(), c.other >= 0) << c.boats;
        if (corners) {
            EXPECT_EQ(corners->first.lon, 0.0f);
            EXPECT_EQ(corners->second.lon, float(c.other)) << c.boats;
        }
    }
}

TEST_F(RaceFilesTest, PositionsFillTheBoatsAndArchiveWithoutOverwriting)
{
    LoadDcc(Dcc);
    const fs::path report = RacesFolder / "pos.txt";
    // Dcc holds three boats, so the lines for boats 4 and 0 find none. Neither they nor the line
    // with a short latitude stop the other lines from loading.
    Write(report, "header\n" + Line(7, 1, "03/04/24 10:40:00") + Line(8, 3, "03/04/24 10:50:00") +
                      Line(9, 4, "03/04/24 10:50:00") + Line(9, 0, "03/04/24 10:50:00") +
                      "9;2;47.35N;5.0712W;03/04/24 10:50:00;1/2\n");
    RacePositionsPath = PathToText(report);
    ASSERT_TRUE(LoadRacePositions());
    EXPECT_EQ(RacerList[0].raceNumber, 7);
    EXPECT_NEAR(RacerList[0].position.lat, 47.5845333, 1e-5);
    EXPECT_NEAR(RacerList[0].position.lon, -5.1178667, 1e-5);
    EXPECT_FLOAT_EQ(RacerList[0].course, 123.5f);
    EXPECT_EQ(RacerList[1].positionTime.year, 0) << "a short position field is skipped";
    EXPECT_EQ(RacerList[2].raceNumber, 8);
    // The mean of 10:40 and 10:50. Had the three skipped lines counted, it would be 10:48.
    EXPECT_EQ(RaceStamp, "20240304_1045");
    ASSERT_EQ(Fits.size(), 1u);
    EXPECT_NEAR(Fits[0].first.lat, 47.5845333, 1e-5);

    const fs::path archive = RacesFolder / "pos_20240304_1045.txt";
    ASSERT_TRUE(fs::exists(archive));
    // Marks the archive. The next load reads the same report, gets the same stamp and so the same
    // archive name, and must leave this text in place.
    Write(archive, "kept");
    ASSERT_TRUE(LoadRacePositions());
    std::ifstream in(archive);
    // The extra parentheses keep this from being parsed as a function declaration.
    std::string kept((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(kept, "kept");

    RacePositionsPath = PathToText(RacesFolder / "none.txt");
    EXPECT_FALSE(LoadRacePositions());
    // A damaged report (cut, or not a report at all) changes nothing.
    for (const char* damaged : {"header\n1;1;47.35", "\x89PNG\r\n\x1a\n\0\0", "header\n9;9;47.3512N;5.0712W;03/04/24 10:40:00;90/6\n"}) {
        const fs::path bad = RacesFolder / "bad.txt";
        Write(bad, damaged);
        RacePositionsPath = PathToText(bad);
        const LonLat before = RacerList[0].position;
        EXPECT_FALSE(LoadRacePositions()) << damaged;
        EXPECT_FALSE(ParseRaceText(bad)) << damaged;
        EXPECT_EQ(RacerList[0].position.lat, before.lat);
        EXPECT_EQ(RaceStamp, "20240304_1045");
        // Two, from the two good loads above: a failed load does not move the view.
        EXPECT_EQ(Fits.size(), 2u);
    }
    RacerList.clear();
    RacePositionsPath = PathToText(report);
    // The report itself is good; without boats there is nothing to fill, and the load fails.
    EXPECT_FALSE(LoadRacePositions());
}

TEST_F(RaceFilesTest, IdsReportsFindBoatsById)
{
    const fs::path report = data / "posreport.txt";
    // These lines have no seconds and no speed, which only the lenient reading accepts.
    Write(report, "header\n" + Line(1, 17, "03/04/24 10:40", "90/") + Line(2, 99, "03/04/24 10:40"));
    EXPECT_FALSE(ParseRaceText(report));
    LoadDcc(Dcc);
    // Gives id 17 to the second of three boats, so a lookup by place in the list instead of by id
    // would find nothing.
    RacerList[1].id = 17;
    ASSERT_TRUE(ParseRaceText(report));
    EXPECT_EQ(RacerList[1].raceNumber, 1);
    EXPECT_FLOAT_EQ(RacerList[1].course, 90.0f);
    EXPECT_EQ(RacerList[1].speed, 0.0f);
    EXPECT_EQ(RacerList[0].raceNumber, 0);
    EXPECT_FALSE(ParseRaceText(data / "missing.txt"));
}

TEST_F(RaceFilesTest, Cl10BecomesAClosedBarrier)
{
    const fs::path cl10 = DownloadFolder / "Course.cl10";
    // The second line counts: 20 skipped fields, N, two more fields, then latitude;longitude
    // pairs. N includes the closing point, so N = 5 goes with four pairs, and the first is
    // repeated to make five points.
    Write(cl10, "first line\n" + Skipped + "5;x;y;47.1;-3.1;47.2;-3.2;47.3;-3.0;47.15;-2.9\n");
    std::wstring error;
    ASSERT_TRUE(AddCl10Barrier(cl10, BarriersFolder, error));
    ASSERT_EQ(Barriers.Lines.size(), 1u);
    EXPECT_EQ(Barriers.LineNames[0], L"Course");
    EXPECT_EQ(Barriers.SelectedLine, 0);
    const fs::path gpx = BarriersFolder / "Course.gpx";
    // Without the tool only the checks in memory above are made.
    if (ToolExists("gpsbabel")) {
        const auto points = gpxtools::BabelPoints("gpx", gpx, "-x transform,wpt=rte");
        ASSERT_EQ(points.size(), 5u);
        EXPECT_NEAR(points[0].lat, 47.1, 1e-5);
        EXPECT_NEAR(points[0].lon, -3.1, 1e-5);
        EXPECT_TRUE(SamePosition(points[0], points[4]));
    }
    if (ToolExists("ogrinfo")) {
        const auto points = gpxtools::OgrPoints(gpx, "route_points");
        ASSERT_EQ(points.size(), 5u);
        EXPECT_TRUE(SamePosition(points[0], points[4]));
    }

    // N = 1 and a line cut to one pair give no barrier.
    for (const std::string& bad : {Skipped + "1;x;y;47.1;-3.1;47.2;-3.2", Skipped + "5;x;y;47.1;-3.1;47.2", Skipped})
        EXPECT_TRUE(ReadCl10Polygon("l1\n" + bad).empty()) << bad;
    Write(cl10, "l1\n" + Skipped + "1;x;y;47.1;-3.1;47.2;-3.2\n");
    EXPECT_FALSE(AddCl10Barrier(cl10, BarriersFolder, error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(Barriers.Lines.size(), 1u);
    // Fewer pairs than N - 1: those present.
    EXPECT_EQ(ReadCl10Polygon("l1\n" + Skipped + "9;x;y;47.1;-3.1;47.2;-3.2;47.3;-3.0").size(), 4u);

    // A failed write is no success and leaves no barrier.
    fs::remove_all(BarriersFolder);
    // A plain file in the folder's place makes the write fail whatever rights the user has.
    Write(BarriersFolder, "a file in place of the folder");
    Write(cl10, "l1\n" + Skipped + "5;x;y;47.1;-3.1;47.2;-3.2;47.3;-3.0;47.15;-2.9\n");
    // The refused polygon above left its message here, which would satisfy the check below by
    // itself.
    error.clear();
    EXPECT_FALSE(AddCl10Barrier(cl10, BarriersFolder, error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(Barriers.Lines.size(), 1u);
    EXPECT_EQ(Barriers.SelectedLine, 0);
}

TEST_F(RaceFilesTest, RandomBytesLoadWithoutACrash)
{
    // The fixed seed repeats the same bytes on each run, so a crash can be reproduced.
    std::mt19937 random(48);
    for (int round = 0; round < 300; ++round) {
        std::string bytes(random() % 400, '\0');
        // About one byte in four is drawn from the 19 characters the formats are built of, so that
        // some fields get past the splitting into the number parsing.
        for (char& c : bytes)
            c = random() % 4 == 0 ? ";\n./:0123456789NSWE"[random() % 19] : char(random());
        // Runs first because it fills RacerList, which the id loader and the stamp then work on.
        LoadRaceDccText(bytes);
        LoadRaceIdsText(bytes);
        ReadRaceReport(bytes, round % 2 == 0);
        RaceStampOf(RacerList);
        ReadCl10Polygon(bytes);
    }
    SUCCEED();
}
