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

#include "tides/HighLowWaters.h"

namespace {

namespace fs = std::filesystem;

const fs::path kPredictor = fs::path(CORVANE_NPM_DIR) / "node_modules/@neaps/tide-predictor/dist/index.js";

// Our constituents by index with the name the predictor knows them by; the
// four nodal satellites are its nodal corrections there.
struct Named {
    int k;
    const char* name;
};
constexpr Named kNames[] = {{0, "Sa"},   {1, "K1"},  {2, "O1"},   {3, "Q1"},   {4, "P1"},  {7, "M2"},
                            {8, "N2"},   {9, "S2"},  {10, "2N2"}, {11, "mu2"}, {12, "nu2"}, {13, "L2"},
                            {14, "K2"},  {15, "T2"}, {18, "MN4"}, {19, "M4"},  {20, "MS4"}};

double SpeedDegreesPerHour(int k)
{
    const ConstituentMultipliers& m = TideMultipliers[size_t(k)];
    return m.mT * 15.0 + (m.ms * 13.17639673 + m.mh * 0.98564734 + m.mp * 0.11140408) / 24.0;
}

double DayCountToMs(double t) { return std::round((t * 86400.0 + 315532800.0) * 1000.0); }

// The station's constituents as the predictor takes them: metres and phases
// on UTC. Its arguments count the hour angle from noon (ours from midnight)
// and give L2 its 180 degrees: that is the half-turn our negative P1 and L2
// amplitudes stand for, so those go over as positive amplitudes with the
// same phase. T2's argument holds the solar perigee there, our phase here.
std::string ConstituentsJs(const TideStation& s)
{
    std::ostringstream js;
    js.precision(12);
    js << "[";
    for (const Named& n : kNames) {
        double a = s.Amplitudes[size_t(n.k)];
        double g = s.Phases[size_t(n.k)] - SpeedDegreesPerHour(n.k) * s.UtcOffset;
        if (n.k == 15) g += 283.0;
        if (a == 0.0) continue;
        a = std::fabs(a);
        g = std::fmod(std::fmod(g, 360.0) + 360.0, 360.0);
        js << "{name:'" << n.name << "',amplitude:" << a / 1000.0 << ",phase:" << g << "},";
    }
    js << "]";
    return js.str();
}

struct OracleResult {
    std::vector<double> heights;  // at the asked times
    struct Extreme {
        double t;  // day count
        double height;
        bool high;
    };
    std::vector<Extreme> extremes;
};

bool PredictorAvailable()
{
    return fs::exists(kPredictor) && std::system("node --version > /dev/null 2>&1") == 0;
}

// Runs the predictor once over every station: heights at times[i] and the
// extremes between start and end.
std::vector<OracleResult> RunOracle(const TideStationList& list, const std::vector<int>& stations,
                                    const std::vector<double>& times, double start, double end)
{
    char pattern[] = "/tmp/corvane-tide-oracle-XXXXXX";
    const fs::path folder = ::mkdtemp(pattern);
    const fs::path script = folder / "oracle.mjs";
    {
        std::ofstream js(script);
        js.precision(15);
        js << "import { createTidePredictor } from '" << kPredictor.string() << "';\n";
        js << "const times = [";
        for (double t : times) js << DayCountToMs(t) << ",";
        js << "];\nconst stations = [\n";
        for (int i : stations) {
            const TideStation& s = list.Stations[size_t(i)];
            js << "{z0:" << s.Z0 << ",c:" << ConstituentsJs(s) << "},\n";
        }
        js << "];\n"
              "const out = [];\n"
              "for (const s of stations) {\n"
              "  const p = createTidePredictor(s.c, { offset: s.z0, nodeCorrections: 'schureman' });\n"
              "  out.push('S');\n"
              "  for (const ms of times) out.push('H ' + p.getWaterLevelAtTime({ time: new Date(ms) }).level);\n"
              "  for (const e of p.getExtremesPrediction({ start: new Date("
           << DayCountToMs(start) << "), end: new Date(" << DayCountToMs(end)
           << ") }))\n"
              "    out.push('E ' + e.time.getTime() + ' ' + e.level + ' ' + (e.high ? 1 : 0));\n"
              "}\n"
              "console.log(out.join('\\n'));\n";
    }
    std::vector<OracleResult> results;
    const std::string command = "node '" + script.string() + "'";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe) {
        char line[256];
        while (std::fgets(line, sizeof line, pipe)) {
            if (line[0] == 'S') results.emplace_back();
            else if (line[0] == 'H' && !results.empty()) results.back().heights.push_back(std::atof(line + 2));
            else if (line[0] == 'E' && !results.empty()) {
                double ms = 0, level = 0;
                int high = 0;
                if (std::sscanf(line + 2, "%lf %lf %d", &ms, &level, &high) == 3)
                    results.back().extremes.push_back({ms / 86400000.0 - 315532800.0 / 86400.0, level, high != 0});
            }
        }
        ::pclose(pipe);
    }
    std::error_code ec;
    fs::remove_all(folder, ec);
    return results;
}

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
