/*
 * Edits the route's points, derives leg lengths, bearings, cut tracks, ellipse outlines, their box
 * and land flags from them, and answers screen picks. The edits change just Points, so ComputeLegs
 * has to follow before the derived fields match again. It measures the legs first, because each
 * leg's focus offset and outline are worked out from its length. Picking a leg relies on
 * ScreenLegs, which ComputeLegs empties and drawing fills anew. The free functions on point lists
 * and legs also serve the measuring line.
 */
#include "navobjects/Route.h"

#include "charts/CoastlineReader.h"
#include "core/NavMath.h"
#include "core/RoutingConfig.h"
#include "core/Viewport.h"
#include "navobjects/ScreenPicking.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

Route UserRoute;

void RemoveDuplicatePoints(std::vector<LonLat>& points)
{
    // After an erase i stays put, so the next point is compared with the same kept one: A A A B
    // becomes A A B, then A B.
    size_t i = 1;
    while (i < points.size()) {
        if (SamePosition(points[i], points[i - 1]))
            points.erase(points.begin() + i);
        else
            ++i;
    }
}

void Route::Append(LonLat point)
{
    Points.push_back(point);
    RemoveDuplicatePoints(Points);
}

void Route::Clear() { Points.clear(); }

bool ErasePointAt(std::vector<LonLat>& points, int index)
{
    if (index < 0 || index >= int(points.size())) return false;
    points.erase(points.begin() + index);
    return true;
}

bool ErasePointsAfter(std::vector<LonLat>& points, int index)
{
    if (index < 0 || index >= int(points.size())) return false;
    points.resize(size_t(index) + 1);
    return true;
}

bool ErasePointsBefore(std::vector<LonLat>& points, int index)
{
    // Index 0 has nothing before it. With five points and index 3, the old points 3 and 4 remain
    // and become 0 and 1.
    if (index <= 0 || index >= int(points.size())) return false;
    points.erase(points.begin(), points.begin() + index);
    return true;
}

bool InsertPointAt(std::vector<LonLat>& points, int index, LonLat point)
{
    // Unlike the erasing edits this accepts index == size, since inserting at end() is valid.
    if (index < 0 || index > int(points.size())) return false;
    points.insert(points.begin() + index, point);
    return true;
}

void Route::DeleteSelected() { ErasePointAt(Points, Selected); }
void Route::DeleteAfterSelected() { ErasePointsAfter(Points, Selected); }
void Route::DeleteBeforeSelected() { ErasePointsBefore(Points, Selected); }

void Route::InsertAtSelected(LonLat point)
{
    // A point equal to its new neighbour disappears again, so the route gets no leg of length
    // zero.
    if (InsertPointAt(Points, Selected, point)) RemoveDuplicatePoints(Points);
}

void Route::Reverse()
{
    std::reverse(Points.begin(), Points.end());
    RemoveDuplicatePoints(Points);
}

void Route::HitTestPoint(int x, int y, const Viewport& view)
{
    Selected = PointNear(Points, float(x), float(y), float(view.PixelsForSelection), view);
}

bool Route::HitTestLeg(float x, float y, const Viewport& view)
{
    return PickLeg(Points, ScreenLegs, x, y, view, HitLeg, InsertIndex, HitBearing);
}

std::vector<LonLat> CutLegTrack(LonLat s, LonLat e, float w, int segmentNm)
{
    std::vector<LonLat> track{s};
    const float L = float(segmentNm * 1852);
    if (L > 0.0f && w > L) {
        // Rounding down makes the steps at least one segment long: 10000 m with 2-mile segments (L
        // = 3704) gives k = 2 and steps of 5000 m, so one cut point. w > L ensures that k is at
        // least 1.
        const int k = int(w / L);
        const float step = w / float(k);
        LonLat c = s;
        for (int i = 0; i < k - 1; ++i) {
            // InitialBearing gives degrees while RhumbDestination takes radians. The bearing is
            // taken afresh from each cut point, which keeps the rhumb steps close to the great
            // circle.
            const double b = InitialBearing(c.lon, c.lat, e.lon, e.lat) * nav::DegToRad;
            RhumbDestination(c.lon, c.lat, b, step, c.lon, c.lat);
            track.push_back(c);
        }
    }
    // The end is stored as given, so rounding in the steps never shifts the leg's last point.
    track.push_back(e);
    return track;
}

void MeasureLegs(const std::vector<LonLat>& points, int segmentNm, std::vector<float>& lengths, float& total,
                 std::vector<std::vector<LonLat>>& tracks)
{
    // Written as i + 1 < size because size - 1 would wrap round for an empty list.
    for (size_t i = 0; i + 1 < points.size(); ++i) {
        const LonLat S = points[i], E = points[i + 1];
        const float w = float(GreatCircleDistance(S.lon, S.lat, E.lon, E.lat));
        lengths.push_back(w);
        total += w;
        tracks.push_back(CutLegTrack(S, E, w, segmentNm));
    }
}

void FindLegExtremes(const std::vector<float>& lengths, float& minLeg, int& minIndex, float& maxLeg, int& maxIndex)
{
    minLeg = FLT_MAX;
    maxLeg = 0.0f;
    for (size_t i = 0; i < lengths.size(); ++i) {
        // Strict comparisons keep the first of equal legs: 300, 100, 100, 300 gives index 1 for
        // the shortest and 0 for the longest.
        if (lengths[i] < minLeg) {
            minLeg = lengths[i];
            minIndex = int(i);
        }
        if (lengths[i] > maxLeg) {
            maxLeg = lengths[i];
            maxIndex = int(i);
        }
    }
}

namespace {

constexpr double kSweepStep = 0.09817477;  // pi / 32
constexpr int kMaxDirections = 64;          // a whole turn: a sweep never needs more

// One quarter of an ellipse outline, searched from focus f (g the other
// focus) in directions theta0 + sign * k * delta. Ends at the first direction
// that has turned past the minor axis.
std::vector<LonLat> Sweep(LonLat f, LonLat g, double theta0, int sign, float w, float N)
{
    std::vector<LonLat> points;
    // The search moves outwards in thousandths of the leg, so an outline point lies at most about
    // one such step beyond the true ellipse.
    const float s = w / 1000.0f;
    for (int k = 1; k <= kMaxDirections; ++k) {
        const double theta = theta0 + sign * k * kSweepStep;
        float X = N;
        for (int step = 0; step <= 1001; ++step) {
            LonLat p;
            RhumbDestination(f.lon, f.lat, theta, X, p.lon, p.lat);
            const float d = float(GreatCircleDistance(g.lon, g.lat, p.lon, p.lat));
            // The point is now farther from f than from g, so it is past the minor axis and the
            // sweep from the other focus covers the rest.
            if (X > d) return points;
            // On an ellipse the distances to the two foci add up to the major axis, here the leg
            // length w. The first point whose sum exceeds w is taken as the outline.
            if (d + X > w) {
                points.push_back(p);
                break;
            }
            X += s;
            // A direction that reaches w without meeting the outline adds no point, and the sweep
            // goes on with the next.
            if (!(X < w)) break;
        }
    }
    return points;
}

std::vector<LonLat> EllipseOutline(LonLat S, LonLat E, LonLat A, LonLat B, float w, float N)
{
    // A leg no longer than its focus offset (of length zero, or with a width
    // past 100 percent) has no ellipse to sweep: its outline is the leg.
    if (!(w > N) || !(N >= 0.0f) || !(w / 1000.0f > 0.0f)) return {S, E, S};
    // Each sweep starts from the direction pointing out of the leg, from a focus to its nearer
    // end.
    const double thetaA = InitialBearing(A.lon, A.lat, S.lon, S.lat) * nav::DegToRad;
    const double thetaB = InitialBearing(B.lon, B.lat, E.lon, E.lat) * nav::DegToRad;
    std::vector<LonLat> outline{S};
    // Sweeps run from an end towards the middle. One side is therefore the sweep from A forwards
    // and the one from B backwards, up to E; the other side returns to S in the same way, with the
    // turning signs swapped.
    const auto s1 = Sweep(A, B, thetaA, +1, w, N);
    outline.insert(outline.end(), s1.begin(), s1.end());
    const auto s2 = Sweep(B, A, thetaB, -1, w, N);
    outline.insert(outline.end(), s2.rbegin(), s2.rend());
    outline.push_back(E);
    const auto s3 = Sweep(B, A, thetaB, +1, w, N);
    outline.insert(outline.end(), s3.begin(), s3.end());
    const auto s4 = Sweep(A, B, thetaA, -1, w, N);
    outline.insert(outline.end(), s4.rbegin(), s4.rend());
    outline.push_back(S);
    return outline;
}

} // namespace

void Route::ComputeLegs(const RoutingConfig& config, const LandTest& isLand)
{
    const size_t n = Points.size();
    if (n >= 2) {
        // MeasureLegs and the loop below append, so whatever the last run left has to go first.
        // With fewer than two points this block is skipped and the leg fields keep their earlier
        // values.
        LegDistances.clear();
        LegBearings.clear();
        LegBackBearings.clear();
        FocusA.clear();
        FocusB.clear();
        FocusOffsets.clear();
        LegEllipses.clear();
        LegTracks.clear();
        ScreenLegs.clear();
        TotalDistance = 0.0f;
        HitLeg = 0;
        MeasureLegs(Points, config.StraitSegment, LegDistances, TotalDistance, LegTracks);
        const float p = float(config.Eccentricity);
        for (size_t i = 0; i + 1 < n; ++i) {
            const LonLat S = Points[i], E = Points[i + 1];
            const float w = LegDistances[i];
            // The ellipse is p percent as wide as the leg is long. For w = 1000 and p = 60, half
            // is 300 and N is 500 - sqrt(250000 - 90000) = 100. Above 100 percent the root is not
            // a number, and EllipseOutline falls back to the plain leg.
            const float half = 0.005f * p * w;
            const float N = 0.5f * w - std::sqrt(0.25f * w * w - half * half);
            FocusOffsets.push_back(N);
            const double beta = InitialBearing(S.lon, S.lat, E.lon, E.lat);
            LonLat A, B;
            RhumbDestination(S.lon, S.lat, beta * nav::DegToRad, N, A.lon, A.lat);
            const double back = InitialBearing(E.lon, E.lat, S.lon, S.lat);
            RhumbDestination(E.lon, E.lat, back * nav::DegToRad, N, B.lon, B.lat);
            LegBearings.push_back(float(beta));
            LegBackBearings.push_back(float(back));
            FocusA.push_back(A);
            FocusB.push_back(B);
            LegEllipses.push_back(EllipseOutline(S, E, A, B, w, N));
        }

        // Box over every outline point.
        float minNeg = FLT_MAX, maxNeg = -FLT_MAX, minPos = FLT_MAX, maxPos = -FLT_MAX;
        float minLon = FLT_MAX, maxLon = -FLT_MAX, minLat = FLT_MAX, maxLat = -FLT_MAX;
        bool neg = false, pos = false;
        for (const auto& outline : LegEllipses)
            for (const LonLat& q : outline) {
                minLon = std::min(minLon, q.lon);
                maxLon = std::max(maxLon, q.lon);
                minLat = std::min(minLat, q.lat);
                maxLat = std::max(maxLat, q.lat);
                if (q.lon < 0.0f) {
                    neg = true;
                    minNeg = std::min(minNeg, q.lon);
                    maxNeg = std::max(maxNeg, q.lon);
                } else {
                    pos = true;
                    minPos = std::min(minPos, q.lon);
                    maxPos = std::max(maxPos, q.lon);
                }
            }
        BoxNorth = maxLat;
        BoxSouth = minLat;
        // With all longitudes on one side of zero, the plain extremes are the box; longitude 0
        // itself counts as positive.
        if (!(neg && pos)) {
            BoxWest = minLon;
            BoxEast = maxLon;
        } else if (std::fabs(maxPos + minNeg) > std::fabs(minPos + maxNeg)) {
            BoxWest = minNeg;  // across the 0 meridian
            BoxEast = maxPos;
        } else {
            BoxWest = maxNeg;  // across 180 degrees
            BoxEast = minPos;
        }
    }

    // Land flags are renewed for any number of points, even a single one, and are emptied when the
    // check is off.
    PointsOnLand = 0;
    PointOnLand.clear();
    if (config.CheckOnLand) {
        for (const LonLat& q : Points) {
            // Calling an empty std::function would throw, so it is tested first.
            const bool land = isLand && isLand(q.lon, q.lat);
            PointOnLand.push_back(land);
            PointsOnLand += land ? 1 : 0;
        }
    }

    // Needs the lengths filled in above, hence the same condition on n.
    if (n >= 2) FindLegExtremes(LegDistances, MinLeg, MinLegIndex, MaxLeg, MaxLegIndex);
}

void Route::ComputeLegs(const RoutingConfig& config, CoastlineReader& coastlines)
{
    // The lambda holds the reader by reference, which is enough because the test is used only
    // during this call.
    ComputeLegs(config, [&coastlines](float lon, float lat) { return coastlines.IsLand(LonLat{lon, lat}); });
}
