// The libraries' queries: which entry answers, the return codes, the manual
// wind and its schedule, the historical selection, and the answers against
// the data objects asked directly.
#include "CatalogueFixtures.h"

#include "core/Settings.h"
#include "weather/ManualWind.h"
#include "weather/WaveLibrary.h"
#include "weather/WindLibrary.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace fixtures;

namespace {

// Times are day counts, so an hour is 1/24 and kDay + 6 * kHour is 18:00 of the same day.
constexpr double kHour = 1.0 / 24;
const double kDay = DayCountFromFields(5, 3, 2024, 12, 0, 0, 0);  // 2024-03-05 12:00, the files' reference

// googletest builds a new fixture object for each test, so the files, the catalogue settings and
// settings_ of one test do not reach the next.
class QueryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::filesystem::create_directories(dir_.path() / "Gribs");
        std::filesystem::create_directories(dir_.path() / "Config");
    }
    std::filesystem::path gribs() const { return dir_.path() / "Gribs"; }
    // The date is written as yyyymmdd and the time as hhmm, together the reference time from which
    // the step hours count. The ASSERT needs a void function and, when it fails, ends this helper
    // but not the calling test.
    void Wind(const std::string& name, long date, double speed, const std::vector<int>& hours = {0, 6, 12},
              int time = 1200)
    {
        ASSERT_TRUE(MakeWindFile(dir_, "Gribs/" + name, 2, date, time, kSampleGrid, hours, speed)) << name;
    }
    bool InitWinds(WindLibrary& library)
    {
        return library.Init(gribs(), dir_.path() / "Config" / "Winds.xml", 0, nullptr, 0, 100);
    }
    // The place of an entry is the catalogue's choice, so tests look it up by name. Callers cast
    // the result to size_t to index the entries, so the name has to be there: -1 would become a
    // huge index.
    int IndexOf(const WindLibrary& library, const std::string& name)
    {
        for (size_t i = 0; i < library.entries.size(); ++i) {
            if (library.entries[i].Name == name)
                return int(i);
        }
        return -1;
    }

    GribFolder dir_;
    // Passed as it stands by the tests of ordinary selection; the historical tests switch on
    // HistoricalSelection first.
    RoutingConfig settings_;
};

// Wind 0 holds before the first date and wind k belongs to date k, so a schedule of n dates takes
// n + 1 winds. There are four slots, so at most four pairs may be given; slots without a pair keep
// their defaults.
RoutingConfig Schedule(int dates, std::initializer_list<std::pair<float, int>> winds)
{
    RoutingConfig s;
    s.WindNbDates = dates;
    // The winds are separately named fields; the pointer tables let the loop reach them by number.
    float* forces[] = {&s.WindForce0, &s.WindForce1, &s.WindForce2, &s.WindForce3};
    int* directions[] = {&s.WindDirection0, &s.WindDirection1, &s.WindDirection2, &s.WindDirection3};
    int k = 0;
    for (const auto& [force, direction] : winds) {
        *forces[k] = force;
        *directions[k] = direction;
        ++k;
    }
    return s;
}

}  // namespace

TEST(ManualWind, TheScheduleSteppedAndInterpolated)
{
    // The dates are given directly as times, at 0, 6 and 9 hours after kDay, so no time zone
    // enters this test.
    ManualWindTimes times;
    times.t[0] = kDay;              // D 12:00
    times.t[1] = kDay + 6 * kHour;  // D 18:00
    times.t[2] = kDay + 9 * kHour;
    struct Case {
        const char* name;
        int dates;
        std::vector<std::pair<float, int>> winds;
        double at;  // hours after D 12:00
        double force, direction;
    };
    // Wind 0 gives way to wind 1 in one step at the first date; between later dates the wind is
    // interpolated, and after the last one it holds. Force and direction are worked out apart.
    // Half way from 10 at 0 degrees to 20 at 90, the mean vector is 10 east and 5 north, which
    // gives 63.43 degrees, yet the force is the plain mean 15, not that vector's length of 11.18.
    // Likewise 350 and 10 degrees at force 12 keep 12.
    const Case cases[] = {
        {"before the first date", 2, {{10, 270}, {10, 0}, {20, 90}}, -1, 10, 270},
        {"half way: the mean of the vectors", 2, {{10, 270}, {10, 0}, {20, 90}}, 3, 15, 63.43494882},
        {"after the last date", 2, {{10, 270}, {10, 0}, {20, 90}}, 7, 20, 90},
        {"350 and 10 meet at 0, not 180", 2, {{10, 270}, {12, 350}, {12, 10}}, 3, 12, 0},
        {"one date: a step at it", 1, {{10, 270}, {15, 45}}, 0.5, 15, 45},
        {"no date: wind 0", 0, {{8, 200}, {15, 45}}, 5, 8, 200},
        {"three dates", 3, {{10, 270}, {10, 0}, {10, 0}, {30, 180}}, 7.5, 20, 180},
        {"a count beyond 3 is 3", 9, {{10, 270}, {10, 0}, {10, 0}, {30, 180}}, 12, 30, 180},
    };
    for (const Case& c : cases) {
        // Filled by hand because the table holds vectors, while Schedule takes an initializer
        // list.
        RoutingConfig s;
        s.WindNbDates = c.dates;
        float* forces[] = {&s.WindForce0, &s.WindForce1, &s.WindForce2, &s.WindForce3};
        int* directions[] = {&s.WindDirection0, &s.WindDirection1, &s.WindDirection2, &s.WindDirection3};
        for (size_t k = 0; k < c.winds.size(); ++k) {
            *forces[k] = c.winds[k].first;
            *directions[k] = c.winds[k].second;
        }
        InterpolateManualWind(s, kDay + c.at * kHour, times);
        EXPECT_NEAR(s.WindForce, c.force, 1e-9) << c.name;
        // The difference is taken round the circle: a result a hair below 360 counts as close to
        // an expected 0.
        const double off = std::fabs(s.WindDirection - c.direction);
        EXPECT_LT(std::min(off, 360 - off), 1e-6) << c.name << ": " << s.WindDirection;
        // The direction must lie in the half-open range from 0 up to but not including 360.
        EXPECT_GE(s.WindDirection, 0.0) << c.name;
        EXPECT_LT(s.WindDirection, 360.0) << c.name;
    }
}

// Two dates at one time: the wind steps to the later one, never a division by 0.
TEST(ManualWind, DatesAtOneTimeStepToTheLaterWind)
{
    RoutingConfig s = Schedule(3, {{10, 270}, {14, 0}, {18, 90}, {22, 180}});
    ManualWindTimes times;
    times.t[0] = times.t[1] = kDay;
    times.t[2] = kDay + 6 * kHour;
    // The first two dates coincide, so three hours in is half way from wind 2 to wind 3: (18 + 22)
    // / 2 = 20.
    InterpolateManualWind(s, kDay + 3 * kHour, times);
    EXPECT_NEAR(s.WindForce, 20, 1e-9);  // between winds 2 and 3
    // All three dates at one time: an hour later the last wind holds.
    times.t[2] = kDay;
    InterpolateManualWind(s, kDay + kHour, times);
    EXPECT_EQ(s.WindForce, 22);
    times.t[0] = kDay;
    times.t[1] = kDay + kHour;
    times.t[2] = kDay + kHour;
    // The query falls exactly on the doubled date, where the interval has no length; the later
    // wind must win.
    InterpolateManualWind(s, kDay + kHour, times);
    EXPECT_EQ(s.WindForce, 22);
    EXPECT_FALSE(std::isnan(s.WindDirection));
}

// The schedule's dates are local: their UTC times take off the time-zone offset.
TEST(ManualWind, QueriesAskTheScheduleWithTheSweepsLagAndIntensity)
{
    RoutingConfig s = Schedule(1, {{10, 270}, {20, 90}});
    s.WindDate0.Set(5, 3, 2024, 14, 0, 0, 0);  // 14:00 local, two hours ahead of UTC
    // 14:00 local less two hours is 12:00 UTC, which is kDay.
    const ManualWindTimes times = ManualWindScheduleTimes(s, 2 * kHour);
    EXPECT_NEAR(times.t[0], kDay, 1e-9);
    s.UniqueWind = true;
    // A library without entries: any wind it returns can only come from the schedule.
    WindLibrary empty;
    double direction = 0, speed = 0;
    // This is a global shared with other tests, so it is put back to 0 below. The checks in
    // between are EXPECTs, whose failure does not skip the reset.
    TimeZoneOffset = 2 * kHour;
    // -1 is the return code of the manual wind. An hour before the only date, wind 0 with its 10
    // knots applies.
    EXPECT_EQ(empty.WindAt(0, 0, kDay - kHour, s, direction, speed, false), -1);
    EXPECT_EQ(speed, 10);
    // With the lag, a query for 11:00 asks the schedule about 17:00, past the date at 12:00, so
    // wind 1 answers; 110 percent of its 20 is 22.
    s.WindLagInEffect = 6;  // the schedule asked six hours later
    s.WindFactorInEffect = 110;
    EXPECT_EQ(empty.WindAt(0, 0, kDay - kHour, s, direction, speed, false), -1);
    EXPECT_NEAR(speed, 22, 1e-9);
    EXPECT_EQ(direction, 90);
    // The factor goes into the answer alone: the settings hold 20, not 22.
    EXPECT_EQ(s.WindForce, 20);  // the query leaves the schedule's wind in the settings
    TimeZoneOffset = 0;

    WeatherSample sample;
    // The flags start out true to show that the query clears what a manual wind cannot supply,
    // rather than leaving old values marked valid.
    sample.pressureValid = sample.gustValid = sample.heightValid = true;
    EXPECT_EQ(empty.WeatherAt(0, 0, kDay, s, sample), -1);
    EXPECT_TRUE(sample.windValid);
    EXPECT_FALSE(sample.pressureValid || sample.gustValid || sample.cloudValid || sample.rainValid ||
                 sample.temperatureValid || sample.capeValid || sample.humidityValid);
    EXPECT_TRUE(sample.heightValid);  // the wave half is not touched
    EXPECT_TRUE(empty.HasWeatherAt(0, 0, s, kDay));
    EXPECT_EQ(empty.ActiveWeatherAt(0, 0, kDay, s, sample), -1);

    s.UniqueWind = false;
    EXPECT_EQ(empty.WeatherAt(0, 0, kDay, s, sample), -2);
    // Without entries the active query gives -1, where WeatherAt and WindAt give -2.
    EXPECT_EQ(empty.ActiveWeatherAt(0, 0, kDay, s, sample), -1);
    EXPECT_EQ(empty.WindAt(0, 0, kDay, s, direction, speed, false), -2);
    // A miss resets the speed, which still held 22 from the query above.
    EXPECT_EQ(speed, 0);
    EXPECT_FALSE(empty.HasWeatherAt(0, 0, s, kDay));
}

TEST_F(QueryTest, TheFirstSelectedLoadedFileInCatalogueOrderAnswers)
{
    Wind("slow.grb", 20240305, 5.0);
    Wind("fast.grb", 20240305, 10.0);
    WindLibrary wind;
    ASSERT_TRUE(InitWinds(wind));
    wind.LoadSelected();
    const int fast = IndexOf(wind, "fast.grb"), slow = IndexOf(wind, "slow.grb");
    // The catalogue puts fast.grb first although it was written second.
    ASSERT_EQ(fast, 0);
    // Loading slow.grb makes it the active entry, so the first entry in order and the active one
    // differ, and the two kinds of query can be told apart below.
    ASSERT_TRUE(wind.LoadEntry(slow));
    const double time = kDay + 4 * kHour;
    WeatherSample s, direct;
    EXPECT_EQ(wind.WeatherAt(12.3f, 45.6f, time, settings_, s), fast);
    // Data objects share the index of their entries. The comparison is exact: with these settings
    // the library must hand on the object's values unchanged.
    ASSERT_TRUE(wind.dataObjects[size_t(fast)]->WeatherAt(12.3f, 45.6f, time, direct));
    EXPECT_EQ(s.windSpeed, direct.windSpeed);
    EXPECT_EQ(s.windDirection, direct.windDirection);
    EXPECT_EQ(s.pressure, direct.pressure);
    EXPECT_TRUE(s.pressureValid);

    // The active entry answers alone.
    WeatherSample a;
    EXPECT_EQ(wind.ActiveWeatherAt(12.3f, 45.6f, time, settings_, a), slow);
    EXPECT_NEAR(a.windSpeed, 5 * kMsToKnots, 1e-4);
    double direction = 0, speed = 0;
    EXPECT_EQ(wind.WindAt(12.3f, 45.6f, time, settings_, direction, speed, false), fast);
    EXPECT_NEAR(speed, 10 * kMsToKnots, 1e-4);
    EXPECT_NEAR(direction, 270, 1e-3);

    // Deselecting is enough to pass an entry over; it stays loaded.
    wind.entries[size_t(fast)].Selected = false;
    EXPECT_EQ(wind.WeatherAt(12.3f, 45.6f, time, settings_, s), slow);
    EXPECT_TRUE(wind.HasWeatherAt(12.3f, 45.6f, settings_, time));
    // Outside every grid, or every time.
    EXPECT_EQ(wind.WeatherAt(-40.0f, 45.6f, time, settings_, s), -2);
    // Two days on is well past the last step, 12 hours after the reference.
    EXPECT_EQ(wind.WindAt(12.3f, 45.6f, kDay + 2, settings_, direction, speed, false), -2);
    EXPECT_FALSE(wind.HasWeatherAt(-40.0f, 45.6f, settings_, time));
    // Being active and loaded does not suffice: a deselected active entry gives -2.
    wind.entries[size_t(slow)].Selected = false;
    EXPECT_EQ(wind.ActiveWeatherAt(12.3f, 45.6f, time, settings_, a), -2);
}

TEST_F(QueryTest, TheHistoricalSelectionTakesTheLatestRunCoveringThePoint)
{
    Wind("early.grb", 20240305, 5.0, {0, 12, 24});       // D 12:00 to D+1 12:00
    // The reference is midnight, half a day after kDay, and the steps run 12 hours from there.
    Wind("late.grb", 20240306, 8.0, {0, 6, 12}, 0);      // D+0.5 to D+1
    WindLibrary wind;
    ASSERT_TRUE(InitWinds(wind));
    settings_.HistoricalSelection = true;
    const int late = IndexOf(wind, "late.grb"), early = IndexOf(wind, "early.grb");
    for (GribEntry& e : wind.entries)
        e.Selected = false;  // unselected files take part
    WeatherSample s;
    // Both files cover 06:00 of the next day, and the later run wins; at kDay + 0.25, below,
    // late.grb has not begun and early.grb answers.
    EXPECT_EQ(wind.WeatherAt(10.0f, 30.0f, kDay + 0.75, settings_, s), late);
    EXPECT_NEAR(s.windSpeed, 8 * kMsToKnots, 1e-4);
    // The test calls neither LoadSelected nor LoadEntry, so Init and the query have done the
    // loading.
    EXPECT_TRUE(wind.entries[size_t(late)].Loaded && wind.entries[size_t(early)].Loaded);
    EXPECT_EQ(wind.WeatherAt(10.0f, 30.0f, kDay + 0.25, settings_, s), early);
    WeatherSample untouched;
    // A marker value: a miss must leave the caller's sample as it was.
    untouched.windSpeed = 123;
    EXPECT_EQ(wind.WeatherAt(-50.0f, 30.0f, kDay + 0.25, settings_, untouched), -2);
    EXPECT_EQ(untouched.windSpeed, 123);
    EXPECT_FALSE(untouched.windValid);
}

// A file that does not load is not tried again at every query: only once
// the catalogue has seen it change.
TEST_F(QueryTest, TheHistoricalSelectionRemembersAFileThatDoesNotLoad)
{
    Wind("early.grb", 20240305, 5.0, {0, 12, 24});
    Wind("late.grb", 20240306, 8.0, {0, 6, 12}, 0);
    WindLibrary wind;
    ASSERT_TRUE(InitWinds(wind));
    settings_.HistoricalSelection = true;
    const int late = IndexOf(wind, "late.grb");
    // The damage below matters only if late.grb is still to be read, so it must not be the active
    // entry.
    ASSERT_NE(late, wind.activeIndex);
    const std::string good = ReadText(gribs() / "late.grb");
    WriteText((gribs() / "late.grb").string(), "GRIB damaged");
    WeatherSample s;
    const int early = IndexOf(wind, "early.grb");
    // early.grb also covers this time and steps in for the file that fails to load.
    EXPECT_EQ(wind.WeatherAt(10.0f, 30.0f, kDay + 0.75, settings_, s), early);
    // Whole again, but the catalogue does not know yet: still not tried.
    WriteText((gribs() / "late.grb").string(), good);
    EXPECT_EQ(wind.WeatherAt(10.0f, 30.0f, kDay + 0.75, settings_, s), early);
    EXPECT_FALSE(wind.entries[size_t(late)].Loaded);
    // The refresh sees a new file time: the file is tried again.
    int status = 0;
    // Rewriting the file so soon might leave its time looking the same, so the time is moved on a
    // minute to make the change certain to show.
    fixtures::Run("touch -d '+1 minute' '" + (gribs() / "late.grb").string() + "'", &status);
    wind.Refresh(100);
    // The index is looked up afresh, since a refresh may reorder the entries.
    EXPECT_EQ(wind.WeatherAt(10.0f, 30.0f, kDay + 0.75, settings_, s), IndexOf(wind, "late.grb"));
}

TEST_F(QueryTest, WaveQueries)
{
    ASSERT_TRUE(MakeWaveFile(dir_, "Gribs/w1.grb2", 2));
    ASSERT_TRUE(MakeWaveFile(dir_, "Gribs/w2.grb2", 1));
    WaveLibrary waves;
    // The last argument is the intensity in percent, which scales the heights below.
    ASSERT_TRUE(waves.Init(gribs(), dir_.path() / "Config" / "Waves.xml", 110));
    const double time = kDay + 3 * kHour;
    WeatherSample s;
    EXPECT_EQ(waves.WavesAt(10.0f, 30.0f, time, s), 0);
    EXPECT_TRUE(s.heightValid && s.windWaveDirValid && s.swellDirValid);
    // The factor is computed in float, as 110.0f * 0.01f is not exactly 1.1; a plain 2.2 would
    // miss by more than this check allows.
    EXPECT_DOUBLE_EQ(s.height, 2.0 * double(110.0f * 0.01f));
    EXPECT_NEAR(s.windWaveDir, 315, 1e-3);
    EXPECT_EQ(waves.ActiveWavesAt(10.0f, 30.0f, time, s), 0);
    // For waves a miss is -1, not the -2 of the wind queries.
    EXPECT_EQ(waves.WavesAt(-10.0f, 30.0f, time, s), -1);
    EXPECT_EQ(waves.ActiveWavesAt(10.0f, 30.0f, kDay - 1, s), -1);
    waves.entries[0].Selected = false;
    EXPECT_EQ(waves.WavesAt(10.0f, 30.0f, time, s), -1);  // w2 is not loaded
    ASSERT_TRUE(waves.LoadEntry(1));
    EXPECT_EQ(waves.WavesAt(10.0f, 30.0f, time, s), 1);
    // An index beyond the two entries must count as no active entry.
    waves.activeIndex = 5;
    EXPECT_EQ(waves.ActiveWavesAt(10.0f, 30.0f, time, s), -1);
}
