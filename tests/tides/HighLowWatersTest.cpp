// High and low waters on the predicted curve and the day's tide table text.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "support/TempFolder.h"
#include "tides/HighLowWaters.h"

namespace {

constexpr double kMinute = 1.0 / 1440.0;

// A list of one station whose only constituent is S2 (period 12 hours
// exactly, zone UTC): its high waters fall at phase / 30 hours and 12 hours
// later, its low waters 6 hours after them.
TideStationList SemidiurnalStation(float phase, double z0 = 3.0, float amplitude = 2000.0f,
                                   double rangeUnit = 400.0)
{
    TideStationList list;
    list.LoadTable(nullptr, 0);
    TideStation s;
    s.Name = "S2 ONLY";
    s.Z0 = z0;
    s.Amplitudes[9] = amplitude;
    s.Phases[9] = phase;
    s.RangeUnit = rangeUnit;
    list.Stations.push_back(s);
    return list;
}

class Language {
public:
    Language()
    {
        const auto path = folder_ / "English.txt";
        std::ofstream out(path);
        for (int i = 0; i < 670; ++i) out << (i == 668 ? "High water" : i == 669 ? "Low water" : "x") << '\n';
        out.close();
        EXPECT_TRUE(strings.Load(path));
    }
    LanguageStrings strings;

private:
    TempFolder folder_{"tide-language"};
};

std::vector<std::wstring> Lines(const std::wstring& text)
{
    std::vector<std::wstring> lines;
    size_t start = 0;
    for (size_t end; (end = text.find(L"\r\n", start)) != std::wstring::npos; start = end + 2)
        lines.push_back(text.substr(start, end - start));
    EXPECT_EQ(start, text.size()) << "every line ends with CR LF";
    return lines;
}

TEST(HighLowWaters, WorkedLineOfTheTideTable)
{
    // High water at 06:12 of 5.43 m, coefficient 87.
    const auto list = SemidiurnalStation(186.0f, 3.0, 2430.0f, 2.0 * 2.43 * 12000.0 / 87.5);
    Language language;
    std::wstring text = L"before\r\n";
    FormatTideTable(list, 0, DateTime::FromDayCount(16000.4), 0.0, language.strings, text);
    const auto lines = Lines(text);
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0], L"before");
    EXPECT_EQ(lines[2], L"High water  [ 06:12 ] - ( 5.43 m ) - Coeff : 87");
    EXPECT_EQ(lines[4], L"High water  [ 18:12 ] - ( 5.43 m ) - Coeff : 87");
    EXPECT_EQ(lines[1], L"Low water  [ 00:12 ] - ( 0.57 m )");
    EXPECT_EQ(lines[3], L"Low water  [ 12:12 ] - ( 0.57 m )");

    // The display offset moves the times shown, not the day.
    std::wstring shifted;
    FormatTideTable(list, 0, DateTime::FromDayCount(16000.4), 2.0 / 24.0, language.strings, shifted);
    EXPECT_EQ(Lines(shifted)[1], L"High water  [ 08:12 ] - ( 5.43 m ) - Coeff : 87");
}

TEST(HighLowWaters, ExtremesJustAfterMidnightAreKept)
{
    // High water at 00:05: the tide rises one minute after midnight, but at
    // 00:15 it is already lower than at midnight. Then the same with a low
    // water at 00:05.
    struct Case {
        float phase;
        bool firstIsHigh;
    };
    for (const Case c : {Case{2.5f, true}, Case{182.5f, false}}) {
        const auto list = SemidiurnalStation(c.phase);
        ASSERT_EQ(TideHeight(list, 0, 16000 + kMinute) > TideHeight(list, 0, 16000), c.firstIsHigh);
        const auto extremes = DayTideExtremes(list, 0, 16000.0);
        ASSERT_EQ(extremes.size(), 4u) << c.phase;
        for (size_t i = 0; i < 4; ++i) {
            EXPECT_EQ(extremes[i].IsHighWater, (i % 2 == 0) == c.firstIsHigh) << i;
            EXPECT_NEAR(extremes[i].Time, 16000.0 + (5.0 + 360.0 * i) * kMinute, 1e-9) << i;
        }
        Language language;
        std::wstring text;
        FormatTideTable(list, 0, DateTime::FromDayCount(16000.0), 0.0, language.strings, text);
        const auto lines = Lines(text);
        ASSERT_EQ(lines.size(), 4u);
        EXPECT_EQ(lines[0].rfind(c.firstIsHigh ? L"High water  [ 00:05 ]" : L"Low water  [ 00:05 ]", 0), 0u)
            << lines[0];
    }
}

TEST(HighLowWaters, AnExtremeOnTheMinuteOfMidnightOpensThatDayOnly)
{
    // S2 with phase 0: high waters at 00:00 and 12:00 exactly.
    const auto list = SemidiurnalStation(0.0f);
    const auto day = DayTideExtremes(list, 0, 16000.0);
    ASSERT_EQ(day.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(day[i].IsHighWater, i % 2 == 0) << i;
        EXPECT_NEAR(day[i].Time, 16000.0 + 360.0 * i * kMinute, 1e-9) << i;
    }
    const auto before = DayTideExtremes(list, 0, 15999.0);
    ASSERT_FALSE(before.empty());
    EXPECT_FALSE(before.back().IsHighWater);
    EXPECT_NEAR(before.back().Time, 15999.75, 1e-9);
}

TEST(HighLowWaters, AStandOfTheTideCountsOnceAtItsTop)
{
    using E = TideExtreme;
    struct Case {
        std::vector<E> in;
        std::vector<double> keptTimes;
    };
    const Case cases[] = {
        // A dip of 5 mm between tops of 4.370 and 4.372: the higher top stays.
        {{{false, 1, 1.0}, {true, 2, 4.370}, {false, 3, 4.365}, {true, 4, 4.372}, {false, 5, 1.1}}, {1, 4, 5}},
        // Equal tops: the first stays.
        {{{false, 1, 1.0}, {true, 2, 4.37}, {false, 3, 4.365}, {true, 4, 4.37}, {false, 5, 1.1}}, {1, 2, 5}},
        // A stand of low water.
        {{{true, 1, 5.0}, {false, 2, 0.502}, {true, 3, 0.505}, {false, 4, 0.50}, {true, 5, 5.1}}, {1, 4, 5}},
        // A dip of one centimetre is a tide of its own; ends are never judged.
        {{{true, 1, 4.37}, {false, 2, 4.36}, {true, 3, 4.375}, {false, 4, 4.3705}}, {1, 2, 3, 4}},
    };
    for (const Case& c : cases) {
        std::vector<E> v = c.in;
        MergeTideStands(v);
        std::vector<double> times;
        for (const E& e : v) times.push_back(e.Time);
        EXPECT_EQ(times, c.keptTimes);
        for (size_t i = 1; i < v.size(); ++i) EXPECT_NE(v[i].IsHighWater, v[i - 1].IsHighWater);
    }
}

TEST(HighLowWaters, AroundARisingMomentTheLowWaterComesFirst)
{
    const auto list = SemidiurnalStation(2.5f);  // HW 00:05 and 12:05, LW 06:05 and 18:05
    HighLowWaters w;
    const double t = 16000.0 + 9.0 / 24.0;
    ASSERT_TRUE(NextHighLowWaters(list, 0, t, w));
    EXPECT_EQ(w.StationName, "S2 ONLY");
    EXPECT_EQ(w.Rising, 1);
    EXPECT_NEAR(w.FirstTime, 16000.0 + 365 * kMinute, 1e-9);
    EXPECT_NEAR(w.SecondTime, 16000.0 + 725 * kMinute, 1e-9);
    EXPECT_NEAR(w.FirstHeight, 1.0, 0.01);
    EXPECT_NEAR(w.SecondHeight, 5.0, 0.01);
    EXPECT_DOUBLE_EQ(w.Coefficient, TideCoefficient(list.Stations[0], w.SecondHeight));
    EXPECT_NEAR(w.Coefficient, 120.0, 0.5);
    EXPECT_DOUBLE_EQ(w.HoursFromHighWater, -24.0 * (w.SecondTime - t));
    EXPECT_DOUBLE_EQ(w.HoursFromLowWater, 24.0 * (t - w.FirstTime));
    EXPECT_DOUBLE_EQ(w.Height, TideHeight(list, 0, t));

    // Falling: the high water first, the coefficient from it.
    ASSERT_TRUE(NextHighLowWaters(list, 0, 16000.0 + 3.0 / 24.0, w));
    EXPECT_EQ(w.Rising, 0);
    EXPECT_NEAR(w.FirstHeight, 5.0, 0.01);
    EXPECT_NEAR(w.HoursFromHighWater, 3.0 - 5.0 / 60.0, 1e-7);
    EXPECT_NEAR(w.HoursFromLowWater, -(3.0 + 5.0 / 60.0), 1e-7);
}

TEST(HighLowWaters, AFlatCurveHasNoExtremes)
{
    const auto list = SemidiurnalStation(0.0f, 2.0, 0.0f);
    HighLowWaters w;
    EXPECT_FALSE(NextHighLowWaters(list, 0, 16000.3, w));
    EXPECT_EQ(w.FirstTime, 16000.3);
    EXPECT_TRUE(DayTideExtremes(list, 0, 16000.0).empty());
    EXPECT_EQ(TideCoefficient(list.Stations[0], 3.0), 2.0 * 1.0 * (120.0 / 400.0 * 100.0));
}

}  // namespace
