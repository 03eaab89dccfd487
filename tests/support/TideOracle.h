#pragma once
// @neaps/tide-predictor, an independent harmonic predictor run with Node on
// the same constituents as our stations (installed under the build folder
// by scripts/tides/npm-oracle; the test program defines CORVANE_NPM_DIR).
#include "tides/HighLowWaters.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace tideoracle {

namespace fs = std::filesystem;

inline const fs::path kPredictor = fs::path(CORVANE_NPM_DIR) / "node_modules/@neaps/tide-predictor/dist/index.js";

// Our constituents by index with the name the predictor knows them by; the
// four nodal satellites are its nodal corrections there.
struct Named {
    int k;
    const char* name;
};
constexpr Named kNames[] = {{0, "Sa"},   {1, "K1"},  {2, "O1"},   {3, "Q1"},   {4, "P1"},  {7, "M2"},
                            {8, "N2"},   {9, "S2"},  {10, "2N2"}, {11, "mu2"}, {12, "nu2"}, {13, "L2"},
                            {14, "K2"},  {15, "T2"}, {18, "MN4"}, {19, "M4"},  {20, "MS4"}};

inline double SpeedDegreesPerHour(int k)
{
    const ConstituentMultipliers& m = TideMultipliers[size_t(k)];
    return m.mT * 15.0 + (m.ms * 13.17639673 + m.mh * 0.98564734 + m.mp * 0.11140408) / 24.0;
}

inline double DayCountToMs(double t) { return std::round((t * 86400.0 + 315532800.0) * 1000.0); }

// The station's constituents as the predictor takes them: metres and phases
// on UTC. Its arguments count the hour angle from noon (ours from midnight)
// and give L2 its 180 degrees: that is the half-turn our negative P1 and L2
// amplitudes stand for, so those go over as positive amplitudes with the
// same phase. T2's argument holds the solar perigee there, our phase here.
inline std::string ConstituentsJs(const TideStation& s)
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

inline bool PredictorAvailable()
{
    return fs::exists(kPredictor) && std::system("node --version > /dev/null 2>&1") == 0;
}

// Runs the predictor once over every station: heights at times[i] and the
// extremes between start and end.
inline std::vector<OracleResult> RunOracle(const TideStationList& list, const std::vector<int>& stations,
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

} // namespace tideoracle
