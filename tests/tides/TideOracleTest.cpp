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
        for (const auto& e : r.extremes) {
            if (e.t < start + 1 || e.t > end - 1) continue;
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

}  // namespace
