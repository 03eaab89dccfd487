// Building the stations and predicting heights.

#include <gtest/gtest.h>

#include <cmath>

#include "tides/TideStationList.h"

namespace {

// Checks how a table row becomes a station and how TideHeight behaves on it, without outside
// reference heights. Row and ListOf make small tables in memory, where an argument of {} means ten
// zeros; MakeTideStation or LoadTable turns the ten columns into a longer set of constituents. The
// tests then compare those values, or heights that must agree by symmetry. The last test takes the
// built-in stations instead. Amplitudes are in millimetres, while Z0 goes in as centimetres and
// comes out in metres.
TideTableRecord Row(const char* name, int z0, std::array<int, 10> amplitudes, std::array<int, 10> phases,
                    int offset = 0)
{
    TideTableRecord r{name, z0, {}, {}, 48.0f, -4.0f, offset, true};
    for (int c = 0; c < 10; ++c) {
        r.amplitudes[c] = amplitudes[size_t(c)];
        r.phases[c] = phases[size_t(c)];
    }
    return r;
}

// Station i of the result is the i-th row given, and the tests address it by that number. The
// vector ends with this call, so the list must not depend on it afterwards.
TideStationList ListOf(std::initializer_list<TideTableRecord> rows)
{
    std::vector<TideTableRecord> v(rows);
    TideStationList list;
    list.LoadTable(v.data(), int(v.size()));
    return list;
}

TEST(TidePrediction, DerivedConstituentsFollowTheirDivisors)
{
    // K1 300, O1 100, M2 2040, N2 400, S2 700.
    const TideStation s = MakeTideStation(Row("X", 414, {0, 300, 100, 0, 2040, 400, 700, 0, 0, 0},
                                              {0, 10, 20, 0, 30, 40, 50, 0, 0, 0}),
                                          7);
    EXPECT_EQ(s.Index, 7);
    // Divided in float and only then widened: an exact comparison with the double 4.14 would fail.
    EXPECT_EQ(s.Z0, static_cast<double>(414.0f / 100.0f));
    EXPECT_FLOAT_EQ(s.Amplitudes[4], -100.0f);         // P1
    EXPECT_EQ(s.Amplitudes[6], 300.0f / 7.4f);         // K1 satellite, 40.54
    EXPECT_NEAR(s.Amplitudes[6], 40.54, 0.005);
    EXPECT_EQ(s.Amplitudes[5], 100.0f / 5.3f);         // O1 satellite
    EXPECT_NEAR(s.Amplitudes[13], -58.29, 0.005);      // L2 = M2 / -35
    EXPECT_EQ(s.Phases[4], 10.0f);                     // P1 takes K1's phase
    // This is -233: the phase is not brought back into 0 to 360.
    EXPECT_EQ(s.Phases[15], 50.0f - 283.0f);           // T2
    EXPECT_EQ(s.Phases[10], 40.0f);                    // 2N2 takes N2's phase
}

TEST(TidePrediction, RangeUnitSumsTheSemidiurnalAmplitudes)
{
    // Derived amplitudes enter the sum with their sign, so two of them lower it: 3449.08 in all, a
    // fifth of which is 689.82.
    const TideStation s = MakeTideStation(Row("X", 0, {0, 0, 0, 0, 2000, 400, 700, 0, 0, 0}, {}), 0);
    // 2000 + 400 + 700 + 52.63 + 63.49 + 75.47 - 57.14 + 189.19 + 41.18 - 74.07 + 58.33
    EXPECT_NEAR(s.RangeUnit, 3449.08 / 5.0, 0.01);
    EXPECT_NEAR(s.RangeUnit, 689.8, 0.05);
}

TEST(TidePrediction, HeightsKeepTheirSymmetries)
{
    const auto list = ListOf({
        Row("FLAT", 321, {}, {}),
        Row("HAO", 61, {0, 0, 0, 0, 56, 11, 0, 0, 0, 0}, {0, 0, 0, 0, 163, 351, 0, 0, 0, 0}),
        Row("ZONE0", 414, {47, 65, 67, 20, 2040, 415, 746, 19, 54, 34}, {243, 89, 342, 294, 138, 119, 178, 117, 164, 239}, 0),
        Row("ZONE1", 414, {47, 65, 67, 20, 2040, 415, 746, 19, 54, 34}, {243, 89, 342, 294, 138, 119, 178, 117, 164, 239}, 1),
        Row("ZONE25", 414, {47, 65, 67, 20, 2040, 415, 746, 19, 54, 34}, {243, 89, 342, 294, 138, 119, 178, 117, 164, 239}, 25),
        Row("P360", 100, {0, 0, 0, 0, 651, 0, 137, 0, 0, 0}, {0, 0, 0, 0, 360, 0, 1, 0, 0, 0}),
        Row("P0", 100, {0, 0, 0, 0, 651, 0, 137, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 1, 0, 0, 0}),
    });
    TideStationList s2;
    s2.LoadTable(nullptr, 0);
    // FLAT has no amplitudes, so its copy carries nothing but what is set here.
    s2.Stations.push_back(list.Stations[0]);
    s2.Stations[0].Z0 = 2.0;
    s2.Stations[0].Amplitudes[9] = 1000.0f;  // S2 alone
    s2.Stations[0].Phases[9] = 77.0f;

    // The step of about 5 h 41 min does not divide the day, so the samples drift through all
    // hours.
    for (double t = 16000.0; t < 16030.0; t += 0.2371) {
        EXPECT_EQ(TideHeight(list, 0, t), list.Stations[0].Z0);
        // An offset of one hour forms the arguments an hour later.
        EXPECT_NEAR(TideHeight(list, 3, t), TideHeight(list, 2, t + 1.0 / 24.0), 1e-9);
        // 24 hours more of offset: the same as one day later.
        EXPECT_NEAR(TideHeight(list, 4, t), TideHeight(list, 3, t + 1.0), 1e-9);
        // Phases of 360 and 0 degrees are one angle, equal only up to rounding.
        EXPECT_NEAR(TideHeight(list, 5, t), TideHeight(list, 6, t), 1e-9);
        EXPECT_NEAR(TideHeight(s2, 0, t), TideHeight(s2, 0, t + 0.5), 1e-9);
    }
}

TEST(TidePrediction, TableTwinsGiveIdenticalHeights)
{
    TideStationList stations;
    stations.LoadStations();
    const std::pair<const char*, const char*> twins[] = {
        {"EUREKA", "HUMBOLDT BAY"}, {"ANTIFER", "LE HAVRE-ANTIFER"}, {"PORT SAID1", "PORT SAID2"}};
    for (const auto& [a, b] : twins) {
        const int i = stations.FindByName(a), j = stations.FindByName(b);
        // A name not found gives -1, which must not reach TideHeight as an index.
        ASSERT_GE(i, 0);
        ASSERT_GE(j, 0);
        for (double t = 17000.0; t < 17003.0; t += 0.05)
            EXPECT_EQ(TideHeight(stations, i, t), TideHeight(stations, j, t)) << a;
    }
    // HAO LAGON: mean level, M2, N2 and what they give, nothing else.
    const int hao = stations.FindByName("HAO LAGON");
    ASSERT_GE(hao, 0);
    const TideStation& s = stations.Stations[size_t(hao)];
    // The two loops together cover slots 0 to 20 once each. S2 (slot 9) is zero here, and so must
    // be T2 (slot 15).
    for (int k : {0, 1, 2, 3, 4, 5, 6, 9, 14, 15, 17, 18, 19, 20}) EXPECT_EQ(s.Amplitudes[size_t(k)], 0.0f) << k;
    for (int k : {7, 8, 10, 11, 12, 13, 16}) EXPECT_NE(s.Amplitudes[size_t(k)], 0.0f) << k;
}

}  // namespace
