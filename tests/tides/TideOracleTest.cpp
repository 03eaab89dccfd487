// Heights and extremes against @neaps/tide-predictor, an independent harmonic
// predictor run with Node on the same constituents. It applies nodal factors
// where our stations carry nodal satellites, so the two agree to a few
// percent of the range and a few minutes on the times of high and low water.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/TideOracle.h"

namespace {

using namespace tideoracle;

struct Checked {
    const TideStationList* list;
    std::vector<int> stations;
};

// An extreme of the predictor's that stands next to one of its own kind, or
// within 2 cm of a neighbour, is a wobble on a stand of the tide: its filter
// and our merging of stands may judge it either way.
bool OracleWobble(const std::vector<OracleResult::Extreme>& list, size_t i)
{
    for (size_t j : {i - 1, i + 1}) {
        if (j >= list.size())
            continue;
        if (list[j].high == list[i].high || std::fabs(list[j].height - list[i].height) < 0.02)
            return true;
    }
    return false;
}

constexpr double kHalfHour = 1.0 / 48;

// Two extremes of one kind at a and b are the same tide within an hour of
// each other, or further apart on a stand that keeps our curve within 3 cm
// between them (the two predictors differ by a centimetre or two there,
// enough to pick either top).
bool SameTide(const TideStationList& list, int station, double a, double b)
{
    const double gap = std::fabs(a - b);
    if (gap <= 1.0 / 24) return true;
    if (gap > 3.0 / 24) return false;
    const double from = std::min(a, b), h = TideHeight(list, station, from);
    for (double t = from; t <= from + gap; t += 1.0 / 1440)
        if (std::fabs(TideHeight(list, station, t) - h) > 0.03) return false;
    return true;
}

void CompareWithOracle(const TideStationList& list, const std::vector<int>& stations)
{
    // A month of spring and neap tides, every 70 minutes: the predictor
    // evaluates heights on whole 10-minute steps.
    const double start = DateTime(1, 3, 2026, 0, 0, 0, 0).dayCount;
    const double end = start + 30.0;
    std::vector<double> times;
    for (int k = 0; k * 70 < 30 * 1440; ++k) times.push_back(start + k * 70.0 / 1440.0);
    const auto results = RunOracle(list, stations, times, start, end);
    ASSERT_EQ(results.size(), stations.size()) << "the predictor did not run";

    for (size_t i = 0; i < stations.size(); ++i) {
        const int station = stations[i];
        const std::string& name = list.Stations[size_t(station)].Name;
        const OracleResult& r = results[i];
        ASSERT_EQ(r.heights.size(), times.size()) << name;
        const auto [low, high] = std::minmax_element(r.heights.begin(), r.heights.end());
        const double range = *high - *low;
        double worst = 0.0;
        for (size_t j = 0; j < times.size(); ++j)
            worst = std::max(worst, std::fabs(TideHeight(list, station, times[j]) - r.heights[j]));
        EXPECT_LT(worst, 0.03 * range) << name << ": heights differ by " << worst << " m, range " << range;

        // Every extreme of the predictor's, away from the ends, has ours.
        std::vector<TideExtreme> ours;
        for (double d = start - 1; d < end + 1; d += 1.0) {
            const auto day = DayTideExtremes(list, station, d);
            ours.insert(ours.end(), day.begin(), day.end());
        }
        int compared = 0;
        double worstMinutes = 0.0, worstHeight = 0.0;
        for (size_t k = 0; k < r.extremes.size(); ++k) {
            const auto& e = r.extremes[k];
            if (e.t < start + 1 || e.t > end - 1 || OracleWobble(r.extremes, k)) continue;
            const TideExtreme* nearest = nullptr;
            for (const TideExtreme& o : ours)
                if (o.IsHighWater == e.high && (!nearest || std::fabs(o.Time - e.t) < std::fabs(nearest->Time - e.t)))
                    nearest = &o;
            ASSERT_NE(nearest, nullptr) << name;
            // On a stand of the tide (a flat high water, as at La Rochelle)
            // the moment of the top is ill-defined: there only heights count.
            const double flatness = std::fabs(TideHeight(list, station, e.t) - nearest->Height);
            if (flatness > 0.01) worstMinutes = std::max(worstMinutes, std::fabs(nearest->Time - e.t) * 1440.0);
            worstHeight = std::max(worstHeight, std::fabs(nearest->Height - e.height));
            ++compared;
        }
        EXPECT_GT(compared, 20) << name;
        EXPECT_LE(worstMinutes, 15.0) << name;
        EXPECT_LT(worstHeight, 0.03 * range) << name;
    }
}

TEST(TideOracle, ReferencePortsAgreeWithAnIndependentPredictor)
{
    if (!PredictorAvailable()) GTEST_SKIP() << "run scripts/tides/npm-oracle to install the predictor";
    TideStationList ports;
    ports.LoadReferencePorts();
    std::vector<int> all;
    for (const TideStation& s : ports.Stations) all.push_back(s.Index);
    CompareWithOracle(ports, all);
}

// Stations where the diurnal constituents matter most: the phase convention
// of K1, O1, Q1 and P1 shows there.
TEST(TideOracle, DiurnalAndMixedStationsAgreeWithAnIndependentPredictor)
{
    if (!PredictorAvailable()) GTEST_SKIP() << "run scripts/tides/npm-oracle to install the predictor";
    TideStationList stations;
    stations.LoadStations();
    std::vector<int> chosen;
    for (const char* name : {"MYS ASTRONOMICHESKI", "ALAMEDA", "MASSACRE BAY", "SWEEPER COVE", "XIAMEN   (MANOY)",
                             "GRANVILLE"}) {
        const int i = stations.FindByName(name);
        ASSERT_GE(i, 0) << name;
        chosen.push_back(i);
    }
    CompareWithOracle(stations, chosen);
}

// Each compound quarter-diurnal alone, a metre of it: its heights follow
// the predictor's, which gives them M2's nodal factor (about 0.93 for MN4
// and M4 in 2026) and angle.
TEST(TideOracle, QuarterDiurnalConstituentsCarryTheirNodalFactors)
{
    if (!PredictorAvailable()) GTEST_SKIP() << "run scripts/tides/npm-oracle to install the predictor";
    std::vector<TideTableRecord> rows;
    for (int column : {7, 8, 9}) {
        TideTableRecord r{"Q", 0, {}, {}, 46.0f, -1.2f, 1, true};
        r.amplitudes[column] = 1000;
        r.phases[column] = 100;
        rows.push_back(r);
    }
    TideStationList list;
    list.LoadTable(rows.data(), int(rows.size()));
    const double start = DateTime(25, 2, 2026, 0, 0, 0, 0).dayCount;
    std::vector<double> times;
    for (int k = 0; k < 200; ++k) times.push_back(start + k * 70.0 / 1440.0);
    const auto results = RunOracle(list, {0, 1, 2}, times, start, start + 1);
    ASSERT_EQ(results.size(), 3u) << "the predictor did not run";
    for (int i = 0; i < 3; ++i) {
        double worst = 0;
        for (size_t j = 0; j < times.size(); ++j)
            worst = std::max(worst, std::fabs(TideHeight(list, i, times[j]) - results[size_t(i)].heights[j]));
        EXPECT_LT(worst, 0.005) << "constituent " << 18 + i;
    }
}

// A neap tide at Ile d'Aix, where MN4, M4 and MS4 are large: one high water
// between the morning and the afternoon low waters, as the predictor has it.
TEST(TideOracle, ANeapTideAtIleDAixHasOneHighWater)
{
    if (!PredictorAvailable()) GTEST_SKIP() << "run scripts/tides/npm-oracle to install the predictor";
    TideStationList stations;
    stations.LoadStations();
    const int aix = stations.FindByName("ILE D'AIX");
    ASSERT_GE(aix, 0);
    const double day = DateTime(25, 2, 2026, 0, 0, 0, 0).dayCount;
    const auto ours = DayTideExtremes(stations, aix, day);
    // A day either side: its filter of wobbles judges the ends of a run
    // differently.
    const auto results = RunOracle(stations, {aix}, {}, day - 1, day + 2);
    ASSERT_EQ(results.size(), 1u) << "the predictor did not run";
    std::vector<OracleResult::Extreme> theirs;
    for (const auto& e : results[0].extremes)
        if (e.t >= day && e.t < day + 1) theirs.push_back(e);
    ASSERT_EQ(ours.size(), theirs.size());
    for (size_t i = 0; i < ours.size(); ++i) {
        EXPECT_EQ(ours[i].IsHighWater, theirs[i].high) << i;
        EXPECT_NEAR(ours[i].Time, theirs[i].t, 10.0 / 1440) << i;
        EXPECT_NEAR(ours[i].Height, theirs[i].height, 0.04) << i;
    }
}

// Every high and low water of the shipped timetables, as the program reads
// them, against the predictor's extremes over the same years: the same
// tides, none missing and none added, kinds alternating, within minutes
// and centimetres.
TEST(TideOracle, ShippedTimetablesAgreeWithAnIndependentPredictor)
{
    if (!PredictorAvailable()) GTEST_SKIP() << "run scripts/tides/npm-oracle to install the predictor";
    TideStationList ports;
    ports.LoadReferencePorts();
    ASSERT_TRUE(ports.ReadTideTables(fs::path(CORVANE_SOURCE_DIR) / "Data" / "Tides"));
    ASSERT_EQ(ports.Timetable.size(), ports.Stations.size());
    const double start = ports.FirstDate.dayCount, end = ports.LastDate.dayCount;
    std::vector<int> all;
    for (const TideStation& s : ports.Stations) all.push_back(s.Index);
    const auto results = RunOracle(ports, all, {}, start, end);
    ASSERT_EQ(results.size(), all.size()) << "the predictor did not run";

    for (int port : all) {
        const std::string& name = ports.Stations[size_t(port)].Name;
        std::vector<TideEvent> ours;
        for (const auto& day : ports.Timetable[size_t(port)]) ours.insert(ours.end(), day.begin(), day.end());
        const auto& theirs = results[size_t(port)].extremes;
        ASSERT_GT(ours.size(), 15000u) << name;
        int unalternating = 0, added = 0, missing = 0;
        double worstMinutes = 0, worstHeight = 0, low = 1e9, high = -1e9;
        std::string examples;
        for (size_t i = 1; i < ours.size(); ++i)
            if (ours[i].IsHighWater == ours[i - 1].IsHighWater) {
                ++unalternating;
                if (examples.size() < 200) examples += " same kind at " + std::to_string(ours[i].Time);
            }
        // Ours against theirs: the nearest of the same kind within an hour.
        size_t j = 0;
        for (const TideEvent& e : ours) {
            if (e.Time < start + 0.5 || e.Time > end - 0.5) continue;
            while (j + 1 < theirs.size() && theirs[j + 1].t <= e.Time) ++j;
            const OracleResult::Extreme* best = nullptr;
            for (size_t k = j > 2 ? j - 2 : 0; k < std::min(theirs.size(), j + 3); ++k)
                if (theirs[k].high == (e.IsHighWater != 0) &&
                    (!best || std::fabs(theirs[k].t - e.Time) < std::fabs(best->t - e.Time)))
                    best = &theirs[k];
            if (!best || !SameTide(ports, port, e.Time, best->t)) {
                ++added;
                if (examples.size() < 200) examples += " added at " + std::to_string(e.Time);
                continue;
            }
            // On a stand the moment of the top is ill-defined: there only
            // heights count.
            const double h = TideHeight(ports, port, e.Time);
            const double sharpness = std::fabs(TideHeight(ports, port, e.Time - kHalfHour) - h) +
                                     std::fabs(TideHeight(ports, port, e.Time + kHalfHour) - h);
            if (sharpness > 0.04) worstMinutes = std::max(worstMinutes, std::fabs(best->t - e.Time) * 1440.0);
            worstHeight = std::max(worstHeight, std::fabs(best->height - e.Height));
            low = std::min(low, e.Height);
            high = std::max(high, e.Height);
        }
        // Theirs against ours.
        j = 0;
        for (size_t k = 0; k < theirs.size(); ++k) {
            const auto& x = theirs[k];
            if (x.t < start + 0.5 || x.t > end - 0.5) continue;
            while (j + 1 < ours.size() && ours[j + 1].Time <= x.t) ++j;
            bool found = false;
            for (size_t m = j > 2 ? j - 2 : 0; m < std::min(ours.size(), j + 3); ++m)
                found = found || ((ours[m].IsHighWater != 0) == x.high && SameTide(ports, port, ours[m].Time, x.t));
            if (!found && !OracleWobble(theirs, k)) {
                ++missing;
                if (examples.size() < 200) examples += " missing at " + std::to_string(x.t);
            }
        }
        EXPECT_EQ(unalternating, 0) << name << examples;
        EXPECT_EQ(added, 0) << name << examples;
        EXPECT_EQ(missing, 0) << name << examples;
        EXPECT_LE(worstMinutes, 10.0) << name;
        EXPECT_LE(worstHeight, 0.012 * (high - low)) << name << ", range " << high - low;
        std::printf("%-20s %zu events, worst %.1f min, %.3f m\n", name.c_str(), ours.size(), worstMinutes,
                    worstHeight);
    }
}

}  // namespace
