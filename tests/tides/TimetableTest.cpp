// Reading the reference-port timetables and the hours from high water.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/TempFolder.h"
#include "tides/TideStationList.h"

namespace {

namespace fs = std::filesystem;

const char* const kTwoDays = "BREST heading\n16000\n0 0.25 1.2 45\n1 0.5 5.1 45\n16001\n0 0.26 1.3 47\n16002\n";

TEST(TideTimetable, DaysAreClosedByTheNextDayLine)
{
    TempFolder folder;
    folder.Write("port.txt", kTwoDays);
    TideStationList list;
    ASSERT_TRUE(list.ReadTideTables(folder.path()));
    ASSERT_EQ(list.Timetable.size(), 1u);
    const auto& days = list.Timetable[0];
    ASSERT_EQ(days.size(), 2u);
    ASSERT_EQ(days[0].size(), 2u);
    EXPECT_EQ(days[0][0].IsHighWater, 0);
    EXPECT_DOUBLE_EQ(days[0][0].Time, 16000.25);
    EXPECT_DOUBLE_EQ(days[0][0].Height, 1.2f);
    EXPECT_DOUBLE_EQ(days[0][0].Coefficient, 45);
    EXPECT_EQ(days[0][1].IsHighWater, 1);
    EXPECT_DOUBLE_EQ(days[0][1].Time, 16000.5);
    ASSERT_EQ(days[1].size(), 1u);
    EXPECT_DOUBLE_EQ(days[1][0].Time, 16001.26);
    EXPECT_EQ(list.FirstDay, 16000);
    EXPECT_DOUBLE_EQ(list.FirstDate.dayCount, 16000.25);
    EXPECT_DOUBLE_EQ(list.LastDate.dayCount, 16001.26);

    // Without the closing day line the last day is not kept; events before
    // the first day line, blank lines and stray text are not either.
    TempFolder other;
    other.Write("port.txt", "heading\n1 0.9 4.0 60\n\nnotes\n16000\n0 0.25 1.2 45\n1 0.5 5.1 45\n16001\n0 0.26 1.3 47\n");
    TideStationList one;
    ASSERT_TRUE(one.ReadTideTables(other.path()));
    ASSERT_EQ(one.Timetable[0].size(), 1u);
    EXPECT_EQ(one.Timetable[0][0].size(), 2u);
}

TEST(TideTimetable, HoursFromHighWaterComeFromTheEventsAround)
{
    TempFolder folder;
    folder.Write("port.txt", kTwoDays);
    TideStationList list;
    ASSERT_TRUE(list.ReadTideTables(folder.path()));
    struct Case {
        double t;
        int next;
        double coefficient, fromHigh, fromLow;
    };
    const Case cases[] = {
        {16000.375, 1, 45, -3.0, 3.0},
        {16000.5, 0, 45, 0.0, -18.24},     // at an event: it is the previous one
        {16000.75, 0, 45, 6.0, -12.24},    // next in the day after
        {16001.5, -1, 0, 0, 0},            // no event after it: the day after is not held
        {16000.1, -1, 0, 0, 0},            // no event before it in the first day
        {15999.9, -1, 0, 0, 0},            // before the first day
    };
    for (const Case& c : cases) {
        const TideHour h = list.TideHourAt(0, c.t);
        if (c.next < 0) {
            EXPECT_EQ(h.NextIsHighWater, 0) << c.t;
            EXPECT_EQ(h.Coefficient, 0.0) << c.t;
            EXPECT_EQ(h.HoursFromHighWater, 0.0) << c.t;
            EXPECT_EQ(h.HoursFromLowWater, 0.0) << c.t;
            continue;
        }
        EXPECT_EQ(h.NextIsHighWater, c.next) << c.t;
        EXPECT_DOUBLE_EQ(h.Coefficient, c.coefficient) << c.t;
        EXPECT_NEAR(h.HoursFromHighWater, c.fromHigh, 1e-9) << c.t;
        EXPECT_NEAR(h.HoursFromLowWater, c.fromLow, 1e-9) << c.t;
    }
    EXPECT_EQ(list.TideHourAt(-1, 16000.375).Coefficient, 0.0);
    EXPECT_EQ(list.TideHourAt(1, 16000.375).Coefficient, 0.0);
}

TEST(TideTimetable, FilesAttachToPortsInCaseInsensitiveOrder)
{
    TempFolder folder;
    // Byte order would put "B.txt" before "a.txt".
    folder.Write("B.txt", "h\n20002\n1 0.5 5 70\n20003\n");
    folder.Write("a.txt", "h\n20001\n1 0.5 5 70\n20002\n");
    folder.Write("c.TXT", "h\n20003\n1 0.5 5 70\n20004\n");
    folder.Write("Thumbs.db", "h\n1\n");
    folder.Write("README", "no dot: not a timetable\n");
    fs::create_directory(folder.path() / "sub.dir");
    TideStationList list;
    ASSERT_TRUE(list.ReadTideTables(folder.path()));
    ASSERT_EQ(list.Timetable.size(), 3u);
    EXPECT_DOUBLE_EQ(list.Timetable[0][0][0].Time, 20001.5);
    EXPECT_DOUBLE_EQ(list.Timetable[1][0][0].Time, 20002.5);
    EXPECT_DOUBLE_EQ(list.Timetable[2][0][0].Time, 20003.5);
    EXPECT_EQ(list.FirstDay, 20001);
    EXPECT_DOUBLE_EQ(list.LastDate.dayCount, 20003.5);
}

TEST(TideTimetable, FoldersWithoutTimetablesAreRefused)
{
    TideStationList list;
    list.FirstDay = 77;
    TempFolder empty;
    EXPECT_FALSE(list.ReadTideTables(empty.path()));
    EXPECT_FALSE(list.ReadTideTables(empty.path() / "missing"));
    TempFolder undotted;
    undotted.Write("BREST", kTwoDays);
    EXPECT_FALSE(list.ReadTideTables(undotted.path()));
    EXPECT_TRUE(list.Timetable.empty());
    EXPECT_EQ(list.FirstDay, 77);
}

TEST(TideTimetable, DaysAndTimesOutsideTheTablesYearsRefuseTheFile)
{
    // Each damaged file stops the reading there, like a file that cannot be
    // opened: the port before it stays, the first day is not set.
    const char* const damaged[] = {
        "h\n99999999999\n0 0.25 1.2 45\n16001\n",              // a day that overflows 32 bits
        "h\n16000\n0 0.25 1.2 45\n44196\n",                    // 2101-01-01
        "h\n16000\n0 0.25 1.2 45\n999999999999999999999\n",    // beyond any long
        "h\n16000\n0 1e300 1.2 45\n16001\n",                   // no fraction of a day
        "h\n16000\n0 nan 1.2 45\n16001\n",
        "h\n16000\n0 -0.5 1.2 45\n16001\n",
    };
    for (const char* text : damaged) {
        TempFolder folder;
        folder.Write("a.txt", kTwoDays);
        folder.Write("b.txt", text);
        TideStationList list;
        list.FirstDay = 77;
        EXPECT_FALSE(list.ReadTideTables(folder.path())) << text;
        EXPECT_EQ(list.Timetable.size(), 1u) << text;
        EXPECT_EQ(list.FirstDay, 77) << text;
    }
    // The last day of 2100 and the ends of a day are still read.
    TempFolder folder;
    folder.Write("a.txt", "h\n44194\n0 0 1.2 45\n1 1 5.1 45\n44195\n");
    TideStationList list;
    ASSERT_TRUE(list.ReadTideTables(folder.path()));
    EXPECT_EQ(list.FirstDay, 44194);
    EXPECT_EQ(list.LastDate.year, 2100);
}

TEST(TideTimetable, ShippedTimetablesMatchTheReferencePorts)
{
    TideStationList ports;
    ports.LoadReferencePorts();
    const fs::path folder = fs::path(CORVANE_SOURCE_DIR) / "Data" / "Tides";
    ASSERT_TRUE(ports.ReadTideTables(folder));
    ASSERT_EQ(ports.Timetable.size(), ports.Stations.size());
    for (const TideStation& s : ports.Stations) {
        // The file of port k bears port k's name.
        std::ifstream in(folder / (s.Name + ".txt"));
        std::string heading;
        ASSERT_TRUE(std::getline(in, heading)) << s.Name;
        EXPECT_EQ(heading.rfind(s.Name + " ", 0), 0u) << heading;
        EXPECT_EQ(ports.Timetable[size_t(s.Index)].size(), ports.Timetable[0].size()) << s.Name;
    }
    EXPECT_LE(ports.FirstDate.year, 2025);
    EXPECT_GE(ports.LastDate.year, 2035);
    // Mid-span at Brest: a high water within 6.5 hours, a low water too,
    // and a coefficient of a French tide.
    const double t = ports.FirstDate.dayCount + 1000.3;
    const TideHour h = ports.TideHourAt(1, t);
    EXPECT_LT(std::fabs(h.HoursFromHighWater), 13.0);
    EXPECT_LT(std::fabs(h.HoursFromLowWater), 13.0);
    EXPECT_GT(h.Coefficient, 15.0);
    EXPECT_LT(h.Coefficient, 125.0);
}

}  // namespace
