#include "tides/HighLowWaters.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/TextConversions.h"

namespace {

constexpr double kMinute = 1.0 / 1440.0;
constexpr double kCoarseStep = 1.0 / 96.0;  // 15 minutes
constexpr int kCoarseSamples = 4 * 96;      // four days
constexpr int kFineMinutes = 15;

}  // namespace

bool FindTideExtreme(const TideStationList& list, std::int32_t station, double u, bool maximum,
                     bool atStart, TideExtreme& extreme, double& resume)
{
    auto better = [maximum](double a, double b) { return maximum ? a > b : a < b; };
    auto height = [&](double t) { return TideHeight(list, station, t); };

    double previous = height(u);
    double current = height(u + kCoarseStep);
    double tc = 0.0;
    bool found = false;
    bool turnsAtStart = false;
    if (atStart && better(previous, current)) {
        tc = u;  // the curve turns within the first 15 minutes
        found = turnsAtStart = true;
    }
    for (int k = 1; !found && k <= kCoarseSamples; ++k) {
        const double next = height(u + (k + 1) * kCoarseStep);
        if (better(current, previous) && better(current, next)) {
            tc = u + k * kCoarseStep;
            found = true;
        }
        previous = current;
        current = next;
    }
    if (!found) return false;

    // The extreme lies within 15 minutes of the coarse sample (after it when
    // found at the start): the best whole minute there, the earliest of equals.
    const int first = turnsAtStart ? 0 : -kFineMinutes;
    int best = first;
    double here = height(tc + first * kMinute);
    for (int j = first + 1; j <= kFineMinutes; ++j) {
        const double h = height(tc + j * kMinute);
        if (better(h, here)) {
            here = h;
            best = j;
        }
    }
    const int j = best;
    extreme.IsHighWater = maximum;
    extreme.Time = tc + j * kMinute;
    extreme.Height = here;
    resume = tc + (j + 1) * kMinute;
    return true;
}

double TideCoefficient(const TideStation& station, double h)
{
    if (!(station.RangeUnit > 0.0)) return 0.0;
    return 2.0 * (h - station.Z0) * (120.0 / station.RangeUnit * 100.0);
}

bool NextHighLowWaters(const TideStationList& list, std::int32_t station, double t, HighLowWaters& out)
{
    const TideStation& s = list.Stations[static_cast<size_t>(station)];
    out.StationName = s.Name;
    out.StationIndex = station;
    out.Time = t;
    out.Height = TideHeight(list, station, t);
    out.Rising = TideHeight(list, station, t + kMinute) > out.Height ? 1 : 0;
    out.FirstTime = out.SecondTime = t;
    out.FirstHeight = out.SecondHeight = out.Height;
    out.Coefficient = out.HoursFromHighWater = out.HoursFromLowWater = 0.0;

    TideExtreme first, second;
    double resume = 0.0;
    // From 7.5 hours back: the low water before a rising tide, or the high
    // water before a falling one, then the extreme after it.
    if (!FindTideExtreme(list, station, t - 0.3125, !out.Rising, false, first, resume)) return false;
    if (!FindTideExtreme(list, station, first.Time + kMinute, out.Rising, false, second, resume)) return false;
    out.FirstTime = first.Time;
    out.FirstHeight = first.Height;
    out.SecondTime = second.Time;
    out.SecondHeight = second.Height;
    out.Coefficient = TideCoefficient(s, out.Rising ? out.SecondHeight : out.FirstHeight);
    if (out.Rising) {
        out.HoursFromHighWater = -24.0 * (out.SecondTime - t);
        out.HoursFromLowWater = 24.0 * (t - out.FirstTime);
    } else {
        out.HoursFromHighWater = 24.0 * (t - out.FirstTime);
        out.HoursFromLowWater = -24.0 * (out.SecondTime - t);
    }
    return true;
}

std::vector<TideExtreme> TideExtremesBetween(const TideStationList& list, std::int32_t station, double from,
                                            double to)
{
    std::vector<TideExtreme> extremes;
    // The way the curve runs into the start: an extreme on its very minute
    // then opens the run instead of falling before it.
    bool rising = TideHeight(list, station, from) > TideHeight(list, station, from - kMinute);
    double u = from;
    // Each search knows which way the curve runs at its start, so an
    // extreme in its first 15 minutes (a high water just after midnight) is
    // kept rather than skipped with the low water after it.
    for (;;) {
        TideExtreme e;
        double resume = 0.0;
        // Sample times lie on whole minutes from the start, up to rounding.
        if (!FindTideExtreme(list, station, u, rising, true, e, resume) || e.Time >= to - kMinute / 2) break;
        extremes.push_back(e);
        u = e.Time + kMinute;
        rising = !rising;
    }
    return extremes;
}

void MergeTideStands(std::vector<TideExtreme>& extremes)
{
    // The two neighbours nearest in height first, as long as they differ by
    // less than the floor and neither ends the list: a top and the dip
    // beside it go together, so the kinds still alternate and the stand
    // keeps its highest top. Of equal pairs the later goes first.
    for (;;) {
        size_t pair = 0;
        double least = TideStandFloor;
        for (size_t i = 1; i + 2 < extremes.size(); ++i)
            if (const double d = std::fabs(extremes[i + 1].Height - extremes[i].Height); d < least ||
                (pair != 0 && d == least)) {
                least = d;
                pair = i;
            }
        if (pair == 0) return;
        extremes.erase(extremes.begin() + static_cast<std::ptrdiff_t>(pair),
                       extremes.begin() + static_cast<std::ptrdiff_t>(pair + 2));
    }
}

std::vector<TideExtreme> DayTideExtremes(const TideStationList& list, std::int32_t station, double dayCount)
{
    const double start = std::floor(dayCount);
    const double end = start + 1.0;
    // Half a day either side, so that a stand across midnight is judged
    // alike from both days; the minute of midnight belongs to the day it
    // opens.
    std::vector<TideExtreme> extremes = TideExtremesBetween(list, station, start - 0.5, end + 0.5);
    MergeTideStands(extremes);
    std::erase_if(extremes, [&](const TideExtreme& e) {
        return e.Time < start - kMinute / 2 || e.Time >= end - kMinute / 2;
    });
    return extremes;
}

void FormatTideTable(const TideStationList& list, std::int32_t station, const DateTime& day,
                     double displayOffset, const LanguageStrings& language, std::wstring& text)
{
    FormatTideExtremes(list, station, DayTideExtremes(list, station, day.dayCount), displayOffset, language, text);
}

void FormatTideExtremes(const TideStationList& list, std::int32_t station, const std::vector<TideExtreme>& extremes,
                        double displayOffset, const LanguageStrings& language, std::wstring& text)
{
    const TideStation& s = list.Stations[static_cast<size_t>(station)];
    for (const TideExtreme& e : extremes) {
        DateTime shown;
        shown.SetDayCount(e.Time + displayOffset);
        char height[32];
        std::snprintf(height, sizeof height, "%.2f", e.Height);
        text += language.Wide(e.IsHighWater ? 668 : 669);
        text += L"  [ " + ToWide(shown.TimeTextHM()) + L" ] - ( " + ToWide(height);
        if (!e.IsHighWater) {
            text += L" m )\r\n";
            continue;
        }
        const double c = std::fabs(TideCoefficient(s, e.Height));
        const long coefficient = std::isfinite(c) ? static_cast<long>(c) : 0;
        text += L" m ) - Coeff : " + std::to_wstring(coefficient) + L"\r\n";
    }
}
