/*
 * Reduces each stretch of samples to counts, extremes and means, then sets two such results side
 * by side as text. ComputeRecordStatistics goes through the samples once with a separate
 * Accumulator per quantity, so a sample that lacks one value still counts for the others.
 * ComparisonRows formats the finished statistics and yields the same rows in the same order
 * whatever the data holds.
 */
#include "dialogs/RecordComparison.h"

#include "core/NumberText.h"

#include <algorithm>
#include <cmath>

namespace {

struct Accumulator {
    SampleSpread s;
    double sum = 0.0;
    void Add(double v)
    {
        // A NaN or infinity would spoil the sum for good, so it is dropped before it reaches the
        // extremes or the count.
        if (!std::isfinite(v))
            return;
        // The first value sets both extremes, as the initial 0.0 would otherwise stand as the
        // minimum of positive data: 5 then 3 gives 3 and 5. The count must therefore rise last.
        s.minimum = s.count ? std::min(s.minimum, v) : v;
        s.maximum = s.count ? std::max(s.maximum, v) : v;
        sum += v;
        ++s.count;
    }
    SampleSpread Done() const
    {
        SampleSpread r = s;
        r.mean = s.count ? sum / s.count : 0.0;
        return r;
    }
};

void AddValid(Accumulator& a, const NavQuantity& q)
{
    if (q.valid)
        a.Add(q.value);
}

// The count decides, not the value, so a measured zero still prints as a number.
std::wstring Text(const SampleSpread& s, double SampleSpread::*value, int decimals)
{
    return s.count ? DoubleToWText(s.*value, decimals) : L"-";
}

} // namespace

RecordStatistics ComputeRecordStatistics(const std::vector<NavData>& samples)
{
    RecordStatistics r;
    r.samples = int(samples.size());
    // Day counts differ by days: half a day gives 43200. A lone sample has no span and leaves 0.
    if (samples.size() > 1)
        r.seconds = (samples.back().sampleTime.dayCount - samples.front().sampleTime.dayCount) * 86400.0;
    Accumulator tws, awa, bsp, vmg, polar;
    for (const NavData& d : samples) {
        AddValid(tws, d.cTWS);
        AddValid(awa, d.AWA);
        AddValid(bsp, d.BSP);
        AddValid(vmg, d.VMG);
        AddValid(polar, d.polarBSPPercent);
    }
    r.tws = tws.Done();
    r.awa = awa.Done();
    r.bsp = bsp.Done();
    r.vmg = vmg.Done();
    r.polarPercent = polar.Done();
    return r;
}

std::vector<std::array<std::wstring, 3>> ComparisonRows(const RecordStatistics& a, const RecordStatistics& b)
{
    std::vector<std::array<std::wstring, 3>> rows;
    rows.push_back({L"Samples", IntToWText(a.samples), IntToWText(b.samples)});
    rows.push_back({L"Time span (s)", DoubleToWText(std::round(a.seconds), 0), DoubleToWText(std::round(b.seconds), 0)});
    struct Quantity {
        const wchar_t* name;
        SampleSpread RecordStatistics::*spread;
        int decimals;
    };
    const Quantity quantities[] = {
        {L"TWS (kt)", &RecordStatistics::tws, 1},
        {L"AWA (\u00B0)", &RecordStatistics::awa, 0},
        {L"BSP (kt)", &RecordStatistics::bsp, 2},
        {L"VMG (kt)", &RecordStatistics::vmg, 2},
    };
    const std::pair<const wchar_t*, double SampleSpread::*> parts[] = {
        {L" minimum", &SampleSpread::minimum}, {L" mean", &SampleSpread::mean}, {L" maximum", &SampleSpread::maximum}};
    for (const Quantity& q : quantities)
        for (const auto& [suffix, value] : parts)
            rows.push_back({std::wstring(q.name) + suffix, Text(a.*q.spread, value, q.decimals),
                            Text(b.*q.spread, value, q.decimals)});
    rows.push_back({L"Polar BSP mean (%)", Text(a.polarPercent, &SampleSpread::mean, 1),
                    Text(b.polarPercent, &SampleSpread::mean, 1)});
    return rows;
}
