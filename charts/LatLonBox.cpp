/*
 * Tests, grows and joins latitude/longitude boxes whose longitudes may be written on different
 * turns. The box against box tests first bring one box near the other with TurnsTowards and then
 * compare plain numbers; ContainsPoint tries copies of the point instead, and Expand compares
 * three ways of writing the union.
 */
#include "charts/LatLonBox.h"

#include <algorithm>

namespace {
constexpr double kTouch = 1e-6;

// The shift by whole turns that brings the span [min, max] as close as it
// gets to [otherMin, otherMax] without passing it.
double TurnsTowards(double min, double max, double otherMin, double otherMax)
{
    // At most four turns each way. When no turn makes the spans meet, the second loop takes back
    // the overshoot of the first: 0..10 towards 100..110 goes to 360..370 and returns to 0..10.
    double shift = 0.0;
    for (int i = 0; i < 4 && otherMin > max + shift; ++i) shift += 360.0;
    for (int i = 0; i < 4 && min + shift > otherMax; ++i) shift -= 360.0;
    return shift;
}
}  // namespace

void LatLonBox::Set(double south, double west, double north, double east)
{
    minLat = south;
    minLon = west;
    maxLat = north;
    maxLon = east;
    valid = south <= north && west <= east;
}

bool LatLonBox::ContainsPoint(double lat, double lon, double margin) const
{
    if (lat < minLat - margin || lat > maxLat + margin)
        return false;
    // Each copy of the point on the turns either side.
    for (double shift : {0.0, 360.0, -360.0, 720.0, -720.0}) {
        // A box of 170..190 holds the point -175 through its copy at 185.
        const double l = lon + shift;
        if (minLon - margin <= l && l <= maxLon + margin)
            return true;
    }
    return false;
}

bool LatLonBox::Contains(const LatLonBox& other) const
{
    if (!valid || !other.valid)
        return false;
    // Written as a negated conjunction so that a NaN latitude also answers false.
    if (!(other.maxLat < maxLat && other.minLat > minLat))
        return false;
    const double shift = TurnsTowards(minLon, maxLon, other.minLon, other.maxLon);
    return other.minLon > minLon + shift && other.maxLon < maxLon + shift;
}

void LatLonBox::Enlarge(double margin)
{
    if (!valid) {
        minLat = minLon = maxLat = maxLon = margin;
        valid = true;
        return;
    }
    minLat -= margin;
    minLon -= margin;
    maxLat += margin;
    maxLon += margin;
}

void LatLonBox::Translate(double dlon, double dlat)
{
    if (!valid) {
        minLat = maxLat = dlat;
        minLon = maxLon = dlon;
        valid = true;
        return;
    }
    minLon += dlon;
    maxLon += dlon;
    minLat += dlat;
    maxLat += dlat;
}

void LatLonBox::Expand(const LatLonBox& other)
{
    if (!valid) {
        *this = other;
        return;
    }
    minLat = std::min(minLat, other.minLat);
    maxLat = std::max(maxLat, other.maxLat);

    struct Span { double min, max; };
    const Span a{minLon, maxLon}, b{other.minLon, other.maxLon};
    auto shifted = [](Span s, double by, bool when) { return when ? Span{s.min + by, s.max + by} : s; };
    // As written, then on the eastern turn, then on the western. For 170..175 and -175..-170 the
    // unions are -175..175 (width 350), 170..190 (width 20) and -190..-170, whose sum of -360
    // rules it out; the box becomes 170..190.
    const Span candidates[3][2] = {
        {a, b},
        {shifted(a, 360.0, a.min < 0.0), shifted(b, 360.0, b.min < 0.0)},
        {shifted(a, -360.0, a.max > 0.0), shifted(b, -360.0, b.max > 0.0)},
    };
    Span united[3];
    double width[3];
    for (int i = 0; i < 3; ++i) {
        united[i] = {std::min(candidates[i][0].min, candidates[i][1].min),
                     std::max(candidates[i][0].max, candidates[i][1].max)};
        const double sum = united[i].min + united[i].max;
        // A union whose centre lies beyond a side of -180..180 is written
        // by another candidate. A centre on +180 itself is a true span.
        width[i] = (sum <= -360.0 || sum > 360.0) ? 360.0 : united[i].max - united[i].min;
    }
    // The small handicaps settle ties: equal widths keep the longitudes as written, then prefer
    // the eastern turn.
    width[1] += 0.01;
    width[2] += 0.02;
    int chosen = 0;
    if (width[0] > width[1]) chosen = 1;
    if (width[chosen] > width[2]) chosen = 2;
    minLon = united[chosen].min;
    maxLon = united[chosen].max;
}

bool LatLonBox::IntersectOut(const LatLonBox& other) const
{
    if (!valid || !other.valid)
        return true;
    if (other.minLat > maxLat + kTouch || minLat - kTouch > other.maxLat)
        return true;
    const double shift = TurnsTowards(minLon, maxLon, other.minLon, other.maxLon);
    return minLon + shift - kTouch > other.maxLon || other.minLon > maxLon + shift + kTouch;
}
