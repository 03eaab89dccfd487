// The Boat category's rules that need no window: the stepping ladders, the
// texts of their fields, the list choice by prefix, the records' durations,
// the positions file named by a listing and the typed network port.
#include "options/BoatPageRules.h"

#include "OptionsFixture.h"

#include <gtest/gtest.h>

namespace {

using BoatPageRulesTest = OptionsFixture;  // English unit texts

// Literal inputs go through free functions and the returned values are compared, so no page is
// built and no test needs another to run first. Most rules are tables, whose loop streams the
// failing input into the message. In both stepping functions a delta of -1 climbs to the larger
// value and 1 goes down, the same sense as the pages' spin buttons.
TEST_F(BoatPageRulesTest, TracePeriodText)
{
    // Minutes come from whole division: 45 / 60 is 0, hence "0 min".
    const std::pair<int, const wchar_t*> cases[] = {
        {1, L"1 s"}, {30, L"30 s"}, {60, L"1 min"}, {300, L"5 min"}, {1800, L"30 min"}, {3600, L"1 h"},
        {45, L"0 min"},  // off the list: whole minutes
    };
    for (const auto& [seconds, text] : cases)
        EXPECT_EQ(TraceTimestepText(seconds), text) << seconds;
}

TEST_F(BoatPageRulesTest, BaudRateStaysInItsListAndARateOffItJumpsToTheTop)
{
    struct Case { int rate, delta, expected; };
    // 921600 and 150 are the ends, where a further step returns the same rate.
    const Case cases[] = {
        {4800, -1, 9600}, {4800, 1, 2400}, {921600, -1, 921600}, {150, 1, 150},
        {5000, -1, 921600}, {5000, 1, 921600}, {0, 1, 921600},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StepBaudRate(c.rate, c.delta), c.expected) << c.rate << " " << c.delta;
}

TEST_F(BoatPageRulesTest, NmeaTimeStepLadderAndText)
{
    struct Case { int seconds, delta, expected; };
    // The step's size depends on direction at a boundary: from 5, up adds 5 but down takes 1. 6
    // lies between rungs and loses 5, giving 1.
    const Case cases[] = {
        {1, -1, 2}, {4, -1, 5}, {5, -1, 10}, {55, -1, 60}, {60, -1, 120}, {120, -1, 180},
        {180, 1, 120}, {120, 1, 60}, {60, 1, 55}, {10, 1, 5}, {6, 1, 1}, {5, 1, 4}, {1, 1, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StepNmeaTimeStep(c.seconds, c.delta), c.expected) << c.seconds << " " << c.delta;
    EXPECT_EQ(NmeaTimeStepText(55), L"55 s");
    EXPECT_EQ(NmeaTimeStepText(60), L"1 min");
    EXPECT_EQ(NmeaTimeStepText(120), L"2 min");
    // Zero takes the plus sign.
    EXPECT_EQ(AnalysisOffsetText(0), L"+ 0 h");
    EXPECT_EQ(AnalysisOffsetText(-5), L"- 5 h");
    EXPECT_EQ(AnalysisOffsetText(12), L"+ 12 h");
}

TEST_F(BoatPageRulesTest, ListChoiceIsTheFirstItemBeginningWithTheName)
{
    const std::vector<std::wstring> items{L"Class40", L"First 31.7", L"First 31.7 Racing", L"Pogo"};
    // Items 1 and 2 both begin with the name; the lower index wins. Case is ignored.
    EXPECT_EQ(FirstItemBeginningWith(items, L"First 31.7"), 1);
    EXPECT_EQ(FirstItemBeginningWith(items, L"first"), 1);
    EXPECT_EQ(FirstItemBeginningWith(items, L"POGO"), 3);
    EXPECT_EQ(FirstItemBeginningWith(items, L"Figaro"), -1);
    EXPECT_EQ(FirstItemBeginningWith({}, L"First"), -1);
}

TEST_F(BoatPageRulesTest, RecordDurationNeedsTwoSamples)
{
    std::vector<NavData> samples(1);
    samples[0].sampleTime.dayCount = 16000.25;
    EXPECT_FALSE(RecordDurationSeconds(samples));
    EXPECT_EQ(RecordDurationText(RecordDurationSeconds(samples)), L"");
    samples.push_back(samples[0]);
    // Times count in days, so 90 s is 90 / 86400, and rounding leaves the stored difference only
    // very near 90 s.
    samples[1].sampleTime.dayCount = 16000.25 + 90.0 / 86400.0;
    ASSERT_TRUE(RecordDurationSeconds(samples));
    EXPECT_EQ(*RecordDurationSeconds(samples), 90);
    EXPECT_EQ(RecordDurationText(RecordDurationSeconds(samples)), L"90 s");
}

TEST_F(BoatPageRulesTest, PositionsFileFromListing)
{
    // Both line endings are accepted. A refused path ends the search: safe.txt after it is not
    // taken instead.
    const std::pair<const char*, const char*> cases[] = {
        {".\r\n..\r\nabc\r\npositions_0412.txt\r\nother.txt\r\n", "positions_0412.txt"},
        {"x\n..\nreadme.md\nrace.txt\n", "race.txt"},
        {"abc\nx.tx\n", ""},                             // no ".txt": nothing, not an empty download
        {"../x.txt\nsafe.txt\n", ""},                   // a path from the server is refused
        {"/etc/x.txt\n", ""},
        {"", ""},
    };
    for (const auto& [listing, name] : cases)
        EXPECT_EQ(PositionsFileFromListing(listing), name) << listing;
}

TEST_F(BoatPageRulesTest, NetworkPortIsOneTo65535)
{
    // An empty optional is written -1 here; the whole text must be a number in range.
    const std::pair<const wchar_t*, int> cases[] = {
        {L"1", 1}, {L"10110", 10110}, {L"65535", 65535}, {L"0", -1}, {L"", -1}, {L"65536", -1},
        {L"99999", -1}, {L"12a", -1}, {L"-5", -1}, {L"123456", -1},
    };
    for (const auto& [text, port] : cases) {
        const auto parsed = NetworkPortFromText(text);
        EXPECT_EQ(parsed ? *parsed : -1, port) << std::string(text, text + wcslen(text));
    }
}

} // namespace
