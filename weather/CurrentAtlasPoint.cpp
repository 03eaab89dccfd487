/*
 * Works out the current an atlas node gives at an hour of the tide. NodeTideHour gets the tide of
 * the node's port, and NodeHours picks the hour count its tables use. AtlasTableValue then mixes
 * each table in time and the two results by coefficient.
 */
#include "weather/CurrentAtlasPoint.h"

#include "tides/TideStationList.h"

#include <algorithm>
#include <cmath>

AtlasSlots AtlasTableSlots(float hours)
{
    const float whole = std::trunc(hours);
    AtlasSlots s;
    // 2.25 h gives slots 8 and 9, -2.25 h slots 4 and 3, both with fraction 0.25; 6.5 h gives 12
    // and 0.
    s.first = std::clamp(int(whole) + 6, 0, 12);
    if (hours > 0.0f)
        s.second = s.first == 12 ? 0 : s.first + 1;
    else
        s.second = s.first == 0 ? 12 : s.first - 1;
    s.fraction = std::fabs(hours - whole);
    return s;
}

CurrentVector AtlasTableValue(const CurrentAtlasPoint& node, float hours, float coefficient)
{
    const AtlasSlots s = AtlasTableSlots(hours);
    const auto at = [&s](const CurrentTable& t, float CurrentVector::*part) {
        return t[size_t(s.first)].*part + (t[size_t(s.second)].*part - t[size_t(s.first)].*part) * s.fraction;
    };
    // 45 gives 0, 95 gives 1 and 120 gives 1.5, beyond the spring table.
    const float weight = (coefficient - 45.0f) / 50.0f;
    CurrentVector v;
    for (float CurrentVector::*part : {&CurrentVector::east, &CurrentVector::north}) {
        const float neap = at(node.NeapTable, part), spring = at(node.SpringTable, part);
        v.*part = neap + (spring - neap) * weight;
    }
    return v;
}

bool KnownTideHour(const TideHour& hour)
{
    return hour.Coefficient != 0.0 || hour.HoursFromHighWater != 0.0 || hour.HoursFromLowWater != 0.0;
}

double NodeHours(const CurrentAtlasPoint& node, const TideHour& hour)
{
    return node.HighWaterBased ? hour.HoursFromHighWater : hour.HoursFromLowWater;
}

bool NodeTideHour(const CurrentAtlasPoint& node, const TideStationList& ports, double time, TideHour& hour)
{
    if (node.PortIndex < 0)
        return false;
    // hour is overwritten even when the answer is then false.
    hour = ports.TideHourAt(node.PortIndex, time);
    return KnownTideHour(hour);
}

bool WithinAtlasSpan(const TideStationList& ports, double time)
{
    return time >= ports.FirstDate.dayCount + 1.0 && time <= ports.LastDate.dayCount - 1.0;
}
