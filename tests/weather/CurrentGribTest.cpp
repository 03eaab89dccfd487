// GRIB current fields against ecCodes' reading of the same files: the
// values of every step at points and times, bilinear in the cell and
// linear in time, for both editions; the bit map's missing points; a file
// of all eastward fields first; a grid across the 180th meridian.
#include "CatalogueFixtures.h"

#include "weather/CurrentField.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

using namespace fixtures;

namespace {

// Knots per metre per second. It is slightly below 3600/1852 = 1.94384: at 1 knot the difference
// is about 2.4e-4, more than the 2e-4 the speeds below are compared within, so the two are not
// interchangeable.
constexpr double kKnots = 1.9433722907500877;
// Has to stay equal to the missingValue written in MakeCurrentFile, which also finds missing
// points by exact comparison with it.
constexpr double kMissing = 9999;

// One message to be written, a single component at a single time. A time step of a current
// therefore takes two of these, one eastward and one northward.
struct CurrentMessage {
    bool east;
    // Counted from 00:00 on 5 March 2024, the reference time MakeCurrentFile sets.
    int minutes;  // forecast
    std::vector<double> values;  // rows from the north, as the sample's grid scans
};

// Differs along each axis and between steps, so a swapped row, column or step changes the result.
double U(int i, int j, int step) { return 0.1 * i - 0.05 * j + 0.3 * step; }
// The i * j remainder makes neighbouring points differ unevenly, so a wrong corner or weight is
// not hidden as it could be in a plane.
double V(int i, int j, int step) { return 0.2 + 0.03 * ((i * j) % 5) - 0.1 * step; }

// Rows from the north (j = 0 at la1), as the samples scan.
std::vector<double> Values(const GridKeys& g, bool east, int step, const std::vector<int>& missing = {})
{
    std::vector<double> values;
    for (int j = 0; j < g.nj; ++j)
        for (int i = 0; i < g.ni; ++i) {
            // Entries of missing are indices into this same north-first order: on a grid 10 wide,
            // row 6 column 3 is 63.
            const bool gone = std::find(missing.begin(), missing.end(), j * g.ni + i) != missing.end();
            values.push_back(gone ? kMissing : east ? U(i, j, step) : V(i, j, step));
        }
    return values;
}

std::string Keys(int edition, bool east, int minutes, int unit)
{
    // Edition 1 ignores unit and puts the minutes straight into P1, which is one octet, so a
    // forecast can't exceed 255 minutes; the longest used here is 180.
    if (edition == 1)
        return "set indicatorOfParameter=" + std::string(east ? "49" : "50") +
               "; set indicatorOfTypeOfLevel=1; set level=0; set timeRangeIndicator=0; "
               "set indicatorOfUnitOfTimeRange=0; set P1=" + std::to_string(minutes) + "; set P2=0;";
    // Whole division, so minutes must be a multiple of the unit: 1440 with unit 2 gives 1, but 90
    // with unit 1 would also give 1 and shift the step.
    const int value = unit == 2 ? minutes / 1440 : unit == 1 ? minutes / 60 : minutes;
    return "set discipline=10; set parameterCategory=1; set parameterNumber=" + std::string(east ? "2" : "3") +
           "; set typeOfFirstFixedSurface=1; set productDefinitionTemplateNumber=0; set indicatorOfUnitOfTimeRange=" +
           std::to_string(unit) + "; set forecastTime=" + std::to_string(value) + ";";
}

bool MakeCurrentFile(const GribFolder& dir, const std::string& name, int edition, const GridKeys& grid,
                     const std::vector<CurrentMessage>& messages, int unit = 0, int bits = 24)
{
    std::string rules = "set dataDate=20240305; set dataTime=0; set bitsPerValue=" + std::to_string(bits) + ";\n";
    for (const CurrentMessage& m : messages) {
        // A bit map is written only for a message that has a missing point, so the grids without
        // gaps exercise the path without one.
        const bool bitmap = std::find(m.values.begin(), m.values.end(), kMissing) != m.values.end();
        // Each message repeats all its keys, because the rules keep working on the same sample and
        // would otherwise inherit the previous message's. The bit map and missing value are set
        // before the values, since packing needs them to tell 9999 from data. Messages land in the
        // file in the order of the vector, which the message numbers in the tests rely on, counted
        // from 1.
        rules += GridRules(grid) + "\n" + Keys(edition, m.east, m.minutes, unit) + "\nset bitmapPresent=" +
                 (bitmap ? "1; set missingValue=9999" : "0") + ";\nset values=" + ValueList(m.values) +
                 ";\nwrite \"" + dir / name + "\";\n";
    }
    const std::string sample = kSamples + (edition == 1 ? "regular_ll_sfc_grib1.tmpl" : "regular_ll_sfc_grib2.tmpl");
    return Filter(rules, sample, dir, name + ".rules") && std::filesystem::exists(dir / name);
}

// ecCodes' values of a message, rows from the south, NaN where missing.
std::vector<double> OracleGrid(const std::string& path, int message, const GridKeys& g)
{
    // A point the oracle doesn't list stays NaN, which OracleSpeed takes as missing.
    std::vector<double> grid(size_t(g.ni * g.nj), std::nan(""));
    const double west = g.lo1, south = std::min(g.la1, g.la2);
    for (const OraclePoint& p : OracleValues(path, message)) {
        double x = p.lon - west;
        // Brings longitudes past the 180th meridian back into the grid's range: with west = 170, a
        // point at -178 gives -348, then 12, column 6 at 2 degrees. The small tolerance keeps a
        // western-edge point that rounds just below zero from being moved a full turn.
        while (x < -1e-6)
            x += 360;
        // Rows are counted from the south here, opposite to Values: at 42 N on kGrid j is 1, where
        // Values has row 6. Rounding absorbs small errors in the coordinates.
        const int i = int(std::lround(x / g.di)), j = int(std::lround((p.lat - south) / g.dj));
        grid[size_t(j * g.ni + i)] = p.value;
    }
    return grid;
}

// The current from ecCodes' values of two steps (messages eastA, northA,
// eastB, northB): knots, or -1 where a corner is missing.
double OracleSpeed(const std::string& path, const GridKeys& g, const int messages[4], double lon, double lat,
                   double tau, double* direction = nullptr)
{
    std::vector<double> f[4];
    for (int k = 0; k < 4; ++k)
        f[k] = OracleGrid(path, messages[k], g);
    double x = lon - g.lo1;
    while (x < 0)
        x += 360;
    // Position in units of cells. On kGrid, 0.5 E 47.7 N gives fx = 5.25 and fy = 3.85, so column
    // 5, row 3, tx = 0.25 and ty = 0.85.
    const double fx = x / g.di, fy = (lat - std::min(g.la1, g.la2)) / g.dj;
    const int i = int(fx), j = int(fy);
    const double tx = fx - i, ty = fy - j;
    // Corners run south-west, south-east, north-east, north-west; the weights below must keep this
    // order.
    const size_t at[4] = {size_t(j * g.ni + i), size_t(j * g.ni + i + 1), size_t((j + 1) * g.ni + i + 1),
                          size_t((j + 1) * g.ni + i)};
    // The weights add up to 1. For tx = 0.25 and ty = 0.85 they are 0.1125, 0.0375, 0.2125 and
    // 0.6375.
    const double w[4] = {(1 - ty) * (1 - tx), (1 - ty) * tx, ty * tx, ty * (1 - tx)};
    double u = 0, v = 0;
    for (int k = 0; k < 4; ++k) {
        const double e0 = f[0][at[k]], n0 = f[1][at[k]], e1 = f[2][at[k]], n1 = f[3][at[k]];
        if (std::isnan(e0) || std::isnan(n0) || std::isnan(e1) || std::isnan(n1))
            return -1;
        // The components are interpolated, in time and then over the corners, and speed and
        // direction are taken only from the sums. Averaging directions instead would go wrong
        // around north.
        u += w[k] * (e0 + (e1 - e0) * tau);
        v += w[k] * (n0 + (n1 - n0) * tau);
    }
    if (direction)
        *direction = std::fmod(std::atan2(u, v) * 57.29577951308232 + 360, 360);
    return std::hypot(u, v) * kKnots;
}

// 10 x 8 points, 2 degrees apart, from 40 N to 54 N and 10 W to 8 E.
const GridKeys kGrid{10, 8, 54, -10, 40, 8, 2, 2, 0};

double Day(int hour, int minute = 0) { return DayCountFromFields(5, 3, 2024, hour, minute, 0, 0); }

}  // namespace

// Both editions, in values of 24 bits and of one octet.
TEST(CurrentGrib, BothEditionsAnswerAsEcCodesValuesInterpolated)
{
    GribFolder dir;
    // The expected values are read back from the packed file, so the rounding of 8 bits is on both
    // sides. Comparing with U and V directly would fail, as one packing step there is far larger
    // than the tolerance.
    for (const auto [edition, bits] : {std::pair{1, 24}, {2, 24}, {1, 8}, {2, 8}}) {
        SCOPED_TRACE(bits);
        const std::string title = "currents" + std::to_string(edition) + (bits == 8 ? "_octets" : "");
        const std::string name = title + ".grb";
        std::vector<CurrentMessage> messages;
        // Eastward and northward alternate, so step s is messages 2s + 1 and 2s + 2.
        for (int step = 0; step < 3; ++step)
            for (bool east : {true, false})
                messages.push_back({east, step * 90, Values(kGrid, east, step)});
        ASSERT_TRUE(MakeCurrentFile(dir, name, edition, kGrid, messages, 0, bits)) << edition;
        bool ok = false;
        CurrentField field(dir.path() / name, 4, {}, ok);
        ASSERT_TRUE(ok) << edition;
        // Six messages make three steps, one for each pair of components.
        ASSERT_EQ(field.StepTimes.size(), 3u);
        EXPECT_NEAR(field.StepTimes[1], Day(1, 30), 1e-9) << "90 minutes";
        FieldDescription d;
        field.Describe(d);
        EXPECT_EQ(d.Name, title);
        EXPECT_NEAR(d.Last.dayCount, Day(3), 1e-9);

        const struct {
            double lon, lat, minutes;
        } points[] = {{-9.3, 41.1, 10}, {0.5, 47.7, 100}, {7.9, 53.9, 170}, {-10, 40, 0}, {8, 54, 95}};
        for (const auto& p : points) {
            // At 100 minutes step is 1, the messages are 3 to 6 and the time fraction is 10 / 90.
            const int step = int(p.minutes / 90);
            const int m[4] = {2 * step + 1, 2 * step + 2, 2 * step + 3, 2 * step + 4};
            double direction = 0, expectedDirection = 0;
            const double expected = OracleSpeed(dir / name, kGrid, m, p.lon, p.lat, (p.minutes - 90 * step) / 90.0,
                                                &expectedDirection);
            double speed = 0;
            // Minutes above 59, such as 170, are passed as they are, so the day count has to carry
            // them into hours.
            ASSERT_TRUE(field.GribCurrentAt(float(p.lon), float(p.lat), Day(0, int(p.minutes)), direction, speed))
                << edition << " " << p.lon << " " << p.lat;
            EXPECT_NEAR(speed, expected, 2e-4) << edition << " " << p.lon << " " << p.lat;
            EXPECT_NEAR(direction, expectedDirection, 0.01) << edition << " " << p.lon << " " << p.lat;
        }
        double direction = 0, speed = 0;
        // The time range is half open: the first step answers, as the point at 0 minutes shows,
        // but the last one does not.
        EXPECT_FALSE(field.GribCurrentAt(0, 47, Day(3), direction, speed)) << "the last step time";
        EXPECT_FALSE(field.GribCurrentAt(0, 47, Day(0) - 0.001, direction, speed));
        EXPECT_FALSE(field.GribCurrentAt(-10.5, 47, Day(1), direction, speed));
        // Half intensity times a factor of 2 has to cancel out, which shows that both scale the
        // speed.
        field.SetIntensity(50);
        field.CurrentFactor = 2;
        double again = 0;
        ASSERT_TRUE(field.GribCurrentAt(0.5f, 47.7f, Day(1), direction, again));
        field.SetIntensity(100);
        field.CurrentFactor = 1;
        ASSERT_TRUE(field.GribCurrentAt(0.5f, 47.7f, Day(1), direction, speed));
        EXPECT_DOUBLE_EQ(again, speed);
    }
}

TEST(CurrentGrib, MissingPointsOfTheBitmapFallBackToTheNearestCornerWithData)
{
    GribFolder dir;
    // Rows from the north: (i 3, j 6) is 4 W, 42 N; the cell 8 W..6 W,
    // 40..42 N (rows 6 and 7, columns 1 and 2) is missing whole.
    const std::vector<int> missing = {6 * 10 + 3, 6 * 10 + 1, 6 * 10 + 2, 7 * 10 + 1, 7 * 10 + 2};
    // Steps in minutes and then in days, so the forecast unit is also read from the file.
    for (int unit : {0, 2}) {
        const int minutes = unit == 2 ? 1440 : 60;
        std::vector<CurrentMessage> messages;
        for (int step = 0; step < 2; ++step)
            for (bool east : {true, false})
                messages.push_back({east, step * minutes, Values(kGrid, east, step, missing)});
        ASSERT_TRUE(MakeCurrentFile(dir, "bitmap.grb2", 2, kGrid, messages, unit));
        bool ok = false;
        CurrentField field(dir.path() / "bitmap.grb2", 4, {}, ok);
        ASSERT_TRUE(ok);
        ASSERT_EQ(field.StepTimes.size(), 2u);
        EXPECT_NEAR(field.StepTimes[1] - field.StepTimes[0], minutes / 1440.0, 1e-9);
        // Halfway between the two steps, in days: minutes / 1440 / 2.
        const double t = field.StepTimes[0] + minutes / 2880.0;
        double direction = 0, speed = 0, expected = 0;
        // In the cell 6 W..4 W, 40..42 N only the south-east corner (4 W,
        // 40 N) has data: it answers.
        ASSERT_TRUE(field.GribCurrentAt(-4.3f, 40.4f, t, direction, speed));
        // The mean of the corner's two steps: u = 0.1, v = 0.18, so about 0.400 knots. The corner
        // counts in full, not reduced by its bilinear weight of 0.68.
        const double u = (U(3, 7, 0) + U(3, 7, 1)) / 2, v = (V(3, 7, 0) + V(3, 7, 1)) / 2;
        EXPECT_NEAR(speed, std::hypot(u, v) * kKnots, 2e-4);
        EXPECT_FALSE(field.GribSpeedAt(-4.3f, 40.4f, t, expected)) << "the speed field takes whole cells only";
        EXPECT_FALSE(field.GribCurrentAt(-7.0f, 41.0f, t, direction, speed)) << "a cell without data";
        // A cell with all four corners, to show that the refusal above comes from the gaps and not
        // from the time.
        EXPECT_TRUE(field.GribSpeedAt(0.5f, 47.5f, t, expected));
    }
}

TEST(CurrentGrib, EastwardFieldsFirstArePairedByTime)
{
    GribFolder dir;
    std::vector<CurrentMessage> messages;
    for (bool east : {true, false})
        for (int step = 0; step < 3; ++step)
            messages.push_back({east, step * 60, Values(kGrid, east, step)});
    ASSERT_TRUE(MakeCurrentFile(dir, "eastfirst.grb2", 2, kGrid, messages, 1));
    bool ok = false;
    CurrentField field(dir.path() / "eastfirst.grb2", 4, {}, ok);
    ASSERT_TRUE(ok);
    ASSERT_EQ(field.StepTimes.size(), 3u);
    // Messages 1..3 eastward at 0, 1, 2 h, 4..6 northward.
    const int m[4] = {2, 5, 3, 6};
    double direction = 0, speed = 0, expectedDirection = 0;
    // 01:15 is a quarter of the way from the step at 1 h to the one at 2 h, hence the fraction
    // 0.25.
    const double expected = OracleSpeed(dir / "eastfirst.grb2", kGrid, m, 1.3, 45.2, 0.25, &expectedDirection);
    ASSERT_TRUE(field.GribCurrentAt(1.3f, 45.2f, Day(1, 15), direction, speed));
    EXPECT_NEAR(speed, expected, 2e-4);
    EXPECT_NEAR(direction, expectedDirection, 0.01);
}

TEST(CurrentGrib, AGridAcrossTheDatelineAnswersOnBothSides)
{
    GribFolder dir;
    // 11 x 3 points from 170 E to 190, that is 170 W, and from 2 N to 2 S.
    const GridKeys pacific{11, 3, 2, 170, -2, 190, 2, 2, 0};
    std::vector<CurrentMessage> messages;
    for (int step = 0; step < 2; ++step)
        for (bool east : {true, false})
            messages.push_back({east, step * 60, Values(pacific, east, step)});
    ASSERT_TRUE(MakeCurrentFile(dir, "pacific.grb2", 2, pacific, messages, 1));
    bool ok = false;
    CurrentField field(dir.path() / "pacific.grb2", 4, {}, ok);
    ASSERT_TRUE(ok);
    const int m[4] = {1, 2, 3, 4};
    // Cells on either side of the meridian, then the first and last columns of cells: -170.5
    // becomes 19.5 degrees from the west edge, in column 9.
    for (double lon : {179.0, -179.0, 171.5, -170.5}) {
        double direction = 0, speed = 0;
        const double expected = OracleSpeed(dir / "pacific.grb2", pacific, m, lon, 0.5, 0.5);
        ASSERT_TRUE(field.GribCurrentAt(float(lon), 0.5f, Day(0, 30), direction, speed)) << lon;
        EXPECT_NEAR(speed, expected, 2e-4) << lon;
    }
    double direction = 0, speed = 0;
    EXPECT_FALSE(field.GribCurrentAt(0.0f, 0.5f, Day(0, 30), direction, speed));
}

TEST(CurrentGrib, AFileThatIsNoGribShowsTheMessageOneWithoutCurrentsDoesNot)
{
    GribFolder dir;
    WriteText(dir / "notes.grb", "these are no currents\n");
    ASSERT_TRUE(MakeWindFile(dir, "wind.grb2", 2));
    std::vector<std::wstring> shown;
    CurrentLoadMessage = [&](const std::wstring& text) { shown.push_back(text); };
    // Starts true, so the first check proves that the constructor clears it.
    bool ok = true;
    CurrentField text(dir.path() / "notes.grb", 4, {}, ok);
    EXPECT_FALSE(ok);
    CurrentField wind(dir.path() / "wind.grb2", 4, {}, ok);
    EXPECT_FALSE(ok);
    // The callback outlives this test and holds a reference to the local list, so it must be reset
    // before the list goes out of scope.
    CurrentLoadMessage = nullptr;
    // Comparing the whole list demands exactly one message from the two loads.
    EXPECT_EQ(shown, std::vector<std::wstring>{L"Wrong grib or grib doesn't contain currents"});
}
