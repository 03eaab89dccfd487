// Pressure highs and lows: the rules' cases, and a file's table against
// scipy's maximum and minimum filters.
#include "FieldFixtures.h"

#include "core/DateTime.h"
#include "weather/PressureCentres.h"
#include "weather/WindGrib.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <set>
#include <sstream>
#include <tuple>

using namespace fixtures;

namespace {

const double kNaN = std::nan("");

// Indexed as t[row][column], so t[2][3] is row 2, column 3, while the centres compared below are
// read as column, then row.
std::vector<std::vector<double>> Flat(size_t rows, size_t columns, double v)
{
    return std::vector<std::vector<double>>(rows, std::vector<double>(columns, v));
}

}  // namespace

// Kind 1 is a high and kind 2 a low. The centres come back row by row, so the low in row 1 is c[0]
// although the test sets the high first.
TEST(PressureCentres, StrictExtremesOfTheInteriorOnly)
{
    auto t = Flat(5, 6, 1010);
    t[2][3] = 1020;  // a high
    t[1][1] = 1000;  // a low
    t[0][5] = 990;   // on the border: never
    // Each 1005 is below its 1010 neighbours but equal to the other 1005, so a strict comparison
    // rejects both.
    t[3][1] = 1005;
    t[3][2] = 1005;  // a plateau: neither
    const std::vector<PressureCentre> c = FindPressureCentres(t);
    ASSERT_EQ(c.size(), 2u);
    EXPECT_EQ(std::tie(c[0].column, c[0].row, c[0].kind), std::make_tuple(1, 1, 2));
    EXPECT_EQ(std::tie(c[1].column, c[1].row, c[1].kind), std::make_tuple(3, 2, 1));
    // With only two rows or two columns every point is on the border, so there is no interior to
    // search.
    EXPECT_TRUE(FindPressureCentres(Flat(2, 9, 1000)).empty());
    EXPECT_TRUE(FindPressureCentres(Flat(9, 2, 1000)).empty());
}

// A point without pressure is neither a centre nor a neighbour: it once
// repeated the value before it and made false lows.
TEST(PressureCentres, PointsWithoutPressureAreLeftOut)
{
    auto t = Flat(5, 5, 1010);
    t[2][2] = 1005;
    t[2][1] = kNaN;   // beside the low: it stays a low
    // Diagonal to the low, so both a side and a corner neighbour are missing, and the remaining
    // six must still decide.
    t[1][3] = kNaN;
    const std::vector<PressureCentre> c = FindPressureCentres(t);
    ASSERT_EQ(c.size(), 1u);
    EXPECT_EQ(std::tie(c[0].column, c[0].row, c[0].kind), std::make_tuple(2, 2, 2));
}

// The third value is the pressure, the fourth the kind. A high 7 hPa above 1013 gets 5.04 and a
// low 23 hPa below gets 9.96; a centre on the wrong side of 1013 for its kind stays at 1.
TEST(PressureCentres, RadiusGrowsWithTheDistanceFrom1013)
{
    EXPECT_NEAR(PressureCentreRadius({1, 1, 1020, 1}), 5.04, 1e-9);
    EXPECT_NEAR(PressureCentreRadius({1, 1, 990, 2}), 9.96, 1e-9);
    EXPECT_EQ(PressureCentreRadius({1, 1, 1000, 1}), 1.0) << "a weak high is drawn at 1";
    EXPECT_EQ(PressureCentreRadius({1, 1, 1030, 2}), 1.0);
}

TEST(PressureCentres, AgreeWithScipyFilters)
{
    GribFolder dir;
    // 61 columns from 20 W to 10 E and 41 rows from 60 N down to 40 N, half a degree apart.
    const GridKeys grid{61, 41, 60, -20, 40, 10, 0.5, 0.5, 0};
    const auto p = [](double lon, double lat) {
        const auto bump = [&](double x, double y, double a, double r) {
            return a * std::exp(-((lon - x) * (lon - x) + (lat - y) * (lat - y)) / (r * r));
        };
        // In Pa: two highs and two lows on 1013 hPa, with a ripple of 0.4 hPa over them.
        return 101300 + bump(-12, 52, 2000, 3) - bump(0, 47, 2500, 2.5) + bump(5, 56, 900, 1.5) -
               bump(-15, 43, 700, 1.2) + 40 * std::sin(lon * 1.7) * std::cos(lat * 2.3);
    };
    std::vector<FieldMessage> m = WindAndPressure(p, {0, 6});
    // Message 2 is the pressure of the first step. The index runs along the rows: row 20, column
    // 30.
    m[2].missingPoint = 61 * 20 + 30;  // one point of the first step without pressure
    ASSERT_TRUE(MakeFieldFile(dir, "centres.grb2", grid, m));
    WindGrib g;
    ASSERT_TRUE(g.Load(dir / "centres.grb2"));
    std::vector<std::vector<double>> table;
    // One hour after the first step, so the table is interpolated between the two steps and the
    // point missing from the first has no value.
    ASSERT_TRUE(g.PressureTable(DayCountFromFields(5, 3, 2024, 13, 0, 0, 0), table));
    ASSERT_EQ(table.size(), 41u);
    size_t missing = 0;
    {
        // The inner block closes the file, which flushes it before Python reads it.
        std::ofstream out(dir / "table.txt");
        out.precision(17);
        for (const auto& row : table) {
            for (double v : row) {
                out << (std::isnan(v) ? std::string("nan") : std::to_string(v)) << ' ';
                missing += std::isnan(v);
            }
            out << '\n';
        }
    }
    EXPECT_GE(missing, 1u);
    // The footprint leaves out the centre, so v > hi and v < lo are strict. Missing neighbours
    // become the infinity that can't win, and the loops skip the border, as the rules above do.
    const std::string script =
        "import sys, numpy as np\n"
        "from scipy.ndimage import maximum_filter, minimum_filter\n"
        "t = np.loadtxt(sys.argv[1])\n"
        "fp = np.ones((3, 3), bool); fp[1, 1] = False\n"
        "hi = maximum_filter(np.where(np.isnan(t), -np.inf, t), footprint=fp, mode='constant', cval=-np.inf)\n"
        "lo = minimum_filter(np.where(np.isnan(t), np.inf, t), footprint=fp, mode='constant', cval=np.inf)\n"
        "for i in range(1, t.shape[0] - 1):\n"
        "    for j in range(1, t.shape[1] - 1):\n"
        "        v = t[i, j]\n"
        "        if np.isnan(v): continue\n"
        "        if v > hi[i, j]: print(j, i, 1)\n"
        "        elif v < lo[i, j]: print(j, i, 2)\n";
    WriteText(dir / "centres.py", script);
    int status = -1;
    std::istringstream lines(fixtures::Run("/usr/bin/python3 " + dir / "centres.py" + " " + dir / "table.txt", &status));
    ASSERT_EQ(status, 0);
    std::set<std::tuple<int, int, int>> scipy, ours;
    for (int j, i, k; lines >> j >> i >> k;)
        scipy.insert({j, i, k});
    for (const PressureCentre& c : FindPressureCentres(table))
        ours.insert({c.column, c.row, c.kind});
    // Two empty sets would agree too, so a minimum number of centres is required first.
    EXPECT_GE(scipy.size(), 4u);
    EXPECT_EQ(ours, scipy);
}
