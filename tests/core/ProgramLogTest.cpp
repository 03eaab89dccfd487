/*
 * Runs the program log through whole sessions inside a temporary home folder and compares the
 * file's text. A session is Open, WriteStart, event lines, WriteEnd and Close, and the log state
 * is shared by the whole process. The log appends to Log.txt in an existing Config folder; without
 * that folder, or when it is not open, writes are dropped and the program carries on.
 */
#include "core/ProgramLog.h"

#include "core/DateTime.h"
#include "support/FileBytes.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>

namespace {

namespace fs = std::filesystem;

// A program run that writes a start line, two events and an end line.
void LogOneRun(const char* event)
{
    ProgramLog::Open();
    ProgramLog::WriteStart();
    // TimeStamp writes the time and returns the stream, so the caller supplies the separator and
    // the newline. Line adds both by itself. The plain newline here still reaches the file as CR
    // LF.
    ProgramLog::TimeStamp() << " : " << event << "\n" << std::flush;
    ProgramLog::Line("Close Corvane");
    ProgramLog::WriteEnd();
    ProgramLog::Close();
}

} // namespace

TEST(ProgramLog, RunsAppendTheirLinesWithCrLf)
{
    TempHome home;
    const fs::path config = home.path() / "Documents" / "Corvane" / "Config";
    fs::create_directories(config);
    EXPECT_EQ(ProgramLog::Path(), config / "Log.txt");

    // The times taken before and after bracket both runs, so the first stamp can be checked
    // without knowing the exact moment.
    DateTime before;
    before.SetNowUtc();
    LogOneRun("Load charts");
    LogOneRun("Load tides");
    DateTime after;
    after.SetNowUtc();

    const std::string text = ReadText(config / "Log.txt");
    // Start and end lines carry date and time, event lines just the time.
    const std::string stamp = R"(\d\d/\d\d/\d{4} \d\d:\d\d:\d\d)";
    const std::string time = R"(\d\d:\d\d:\d\d)";
    const std::string run1 = stamp + " -- START\r\n" + time + " : Load charts\r\n" + time +
                             " : Close Corvane\r\n" + stamp + " -- END\r\n\r\n";
    const std::string run2 = stamp + " -- START\r\n" + time + " : Load tides\r\n" + time +
                             " : Close Corvane\r\n" + stamp + " -- END\r\n\r\n";
    // The match covers the whole file, so the second run must follow the first with nothing lost
    // or added between them.
    EXPECT_TRUE(std::regex_match(text, std::regex(run1 + run2))) << text;

    // The start line carries the UTC date and time of the run.
    int day = 0, month = 0, year = 0, hour = 0, minute = 0, second = 0;
    // Reads the first stamp in the file, in the order day, month, year; six conversions mean that
    // each part was found.
    ASSERT_EQ(std::sscanf(text.c_str(), "%d/%d/%d %d:%d:%d", &day, &month, &year, &hour, &minute,
                          &second),
              6);
    const DateTime start(day, month, year, hour, minute, second, 0);
    EXPECT_GE(start.dayCount, before.dayCount - 1e-9);
    EXPECT_LE(start.dayCount, after.dayCount + 1e-9);
}

TEST(ProgramLog, ClosedOrMissingFolderWritesNothing)
{
    TempHome home;
    const fs::path config = home.path() / "Documents" / "Corvane" / "Config";

    // The folder is not created: the run goes on without a log.
    LogOneRun("no folder");
    EXPECT_FALSE(fs::exists(config));
    // A failed Open leaves the log closed, and the later calls of the run had to cope with that.
    EXPECT_FALSE(ProgramLog::IsOpen());

    fs::create_directories(config);
    std::ofstream(config / "Log.txt", std::ios::binary) << "earlier run\r\n";
    // Closing a log that is not open has to be harmless, as are the three writes after it.
    ProgramLog::Close();
    ProgramLog::WriteStart();
    ProgramLog::Line("dropped");
    ProgramLog::WriteEnd();
    EXPECT_EQ(ReadText(config / "Log.txt"), "earlier run\r\n");

    // Opening after failed writes logs again.
    ProgramLog::Open();
    EXPECT_TRUE(ProgramLog::IsOpen());
    ProgramLog::Line("kept");
    ProgramLog::Close();
    // The text from before must still come first, which shows that Open appends and does not
    // truncate.
    EXPECT_TRUE(std::regex_match(ReadText(config / "Log.txt"),
                                 std::regex(R"(earlier run\r\n\d\d:\d\d:\d\d : kept\r\n)")));
}
