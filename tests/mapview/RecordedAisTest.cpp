// The AIS targets recorded in an NMEA log replayed at a track point: the
// window of report lists, the targets it shows and in what state.
#include "nmea/AisEncoder.h"
#include "mapview/AisLayer.h"
#include "nmea/AisTarget.h"
#include "nmea/NmeaLogOpen.h"
#include "routing/StoredRouting.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

namespace {

// RMC at 12:00:00 plus `seconds`, at 48 07 N 3 11 W.
std::string Rmc(int seconds)
{
    char body[128];
    std::snprintf(body, sizeof body, "$GPRMC,12%02d%02d,A,4807.000,N,00311.000,W,6.0,0.0,050724,,", seconds / 60,
                  seconds % 60);
    return WithChecksum(body);
}

std::string ClassA(std::uint32_t mmsi, double lat, int heading)
{
    AisBits b;
    b.Put(1, 6).Put(0, 2).Put(mmsi, 30).Put(0, 4).Put(0, 8).Put(55, 10).Put(0, 1).Position(-3.2, 28)
        .Position(lat, 27).Put(900, 12).Put(heading, 9).Put(10, 6).Put(0, 25);
    return VdmSentences(b)[0];
}

std::vector<std::uint32_t> Mmsis(const std::vector<AisTarget>& targets)
{
    std::vector<std::uint32_t> out;
    for (const AisTarget& t : targets)
        out.push_back(t.MMSI);
    return out;
}

} // namespace

TEST(RecordedAis, WindowOfReportLists)
{
    struct Case {
        std::size_t lists;
        int selected, timeLife, step;
        bool any;
        std::size_t first, last;
    };
    const Case cases[] = {
        {400, 350, 5, 1, true, 49, 350},   // 350 - 300 - 1
        {400, 100, 5, 1, true, 0, 100},    // raised to 0
        {400, 900, 5, 1, true, 98, 399},   // beyond the lists: the last ends the window
        {40, 30, 1, 10, true, 23, 30},     // 60 / 10 + 1 lists back
        {40, 30, 1, 7, true, 21, 30},      // 60 / 7 = 8 (integer division)
        {40, 30, 1, 0, true, 0, 30},       // a time step of 0 counts as 1: 30 - 61, raised to 0
        {400, 300, 1, 0, true, 239, 300},
        {40, -3, 1, 1, true, 0, 0},
        {0, 3, 5, 1, false, 0, 0},
    };
    for (const Case& c : cases) {
        const RecordedAisWindow w = RecordedAisWindowAt(c.lists, c.selected, c.timeLife, c.step);
        EXPECT_EQ(w.any, c.any) << c.selected;
        if (!c.any)
            continue;
        EXPECT_EQ(w.first, c.first) << c.selected << " " << c.step;
        EXPECT_EQ(w.last, c.last) << c.selected;
    }
}

TEST(RecordedAis, TargetsOfALogAtTheirLatestStateInTheWindow)
{
    TempHome home;
    // 40 steps of 10 s: A reports in the first five, B in every step.
    std::string log;
    const std::string filler = WithChecksum("$SDDBT,10.0,f,3.3,M,1.6,F");
    for (int step = 0; step < 40; ++step) {
        log += Rmc(10 * step);
        for (int k = 0; k < 6; ++k)
            log += filler;  // a chunk of its own for the reports
        if (step < 5)
            log += ClassA(227000001, 48.0 + 0.001 * step, 100 + step);
        log += ClassA(227000002, 47.5 + 0.001 * step, 200 + step);
        for (int k = 0; k < 6; ++k)
            log += filler;
    }
    const auto path = home.path() / "ais_log.txt";
    std::ofstream(path, std::ios::binary) << log;
    StoredRouting routing;
    ASSERT_TRUE(ReadNmeaLog(path, 10, routing));
    ASSERT_EQ(routing.aisTargets.size(), 2u);
    ASSERT_GE(routing.aisSteps.size(), 30u);

    // Early on both show; A in its last reported state.
    auto at = [&](int point, int timeLife = 1) {
        return ReplayRecordedAisTargets(routing, RecordedAisWindowAt(routing.aisSteps.size(), point, timeLife, 10));
    };
    auto early = at(6);
    ASSERT_EQ(Mmsis(early), (std::vector<std::uint32_t>{227000001, 227000002}));
    EXPECT_EQ(early[0].trueHeading, 104);
    EXPECT_NEAR(early[0].latitude, 48.004f, 1e-5);
    EXPECT_TRUE(early[0].shownInReplay);
    EXPECT_TRUE(early[0].history.empty()) << "the replayed copy leaves the track to the routing";
    // A's last report is older than TimeLife: only B; B in its state at the point.
    const auto late = at(25);
    ASSERT_EQ(Mmsis(late), (std::vector<std::uint32_t>{227000002}));
    const AisTrackSample* b25 = nullptr;
    for (const AisTrackSample& s : routing.aisSteps[25])
        if (s.MMSI == 227000002)
            b25 = &s;
    ASSERT_NE(b25, nullptr);
    EXPECT_EQ(late[0].trueHeading, b25->trueHeading);
    EXPECT_EQ(late[0].latitude, b25->latitude);
    EXPECT_EQ(Mmsis(at(25, 5)).size(), 2u) << "five minutes reach back to A";
    // With its keep flag A stays.
    routing.aisTargets.at(227000001).keepInReplay = true;
    const auto kept = at(25);
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept[0].trueHeading, 104);
    // Nothing before the first report; the last list ends a window past it.
    EXPECT_EQ(Mmsis(at(10000)).size(), 2u);
}
