/*
 * Links the contours' points into rings of numbered segments, builds a trapezoid map over them and
 * flags the trapezoids that InsideRule accepts. The rule reads neighbour links and side segments
 * from the map, so it can run only after Build. The tables are moved out of the map as the last
 * step, since nothing may use the map after that. Rejected input and a SeidelFailure both end in
 * an empty result.
 */
#include "vector/TrapezoidatePolygon.h"

#include <cmath>

namespace {

using Map = seidel::TrapezoidMap<int>;
using Trap = SeidelTrapezoid<int>;

bool SamePoint(const SeidelPoint<int>& a, const SeidelPoint<int>& b) { return a.x == b.x && a.y == b.y; }

class InsideRule {
public:
    explicit InsideRule(Map& map) : map_(map) {}

    bool Inside(int trnum, bool askNeighbours = true)
    {
        const Trap& t = map_.T(trnum);
        if (t.state != TrapValid || t.lseg <= 0 || t.rseg <= 0) return false;
        const SeidelSegment<int>& l = map_.S(t.lseg);
        const SeidelSegment<int>& r = map_.S(t.rseg);
        const bool above = t.u0 > 0 || t.u1 > 0, below = t.d0 > 0 || t.d1 > 0;
        if (above && below) {
            if (SamePoint(t.lo, l.v1) || SamePoint(t.lo, r.v0) || SamePoint(t.hi, r.v1) || SamePoint(t.hi, l.v0))
                return true;
            // Cusps above and below: the four neighbours each touch one by a
            // segment end, so one level of asking decides.
            if (askNeighbours && t.u0 > 0 && t.u1 > 0 && t.d0 > 0 && t.d1 > 0)
                return Inside(t.u0, false) && Inside(t.u1, false) && Inside(t.d0, false) && Inside(t.d1, false);
            return false;
        }
        // Open on one side only, or on neither, the trapezoid is judged by its right side alone:
        // it must run upward, or rightward when level.
        return r.v1.y > r.v0.y || (r.v1.y == r.v0.y && r.v1.x > r.v0.x);
    }

private:
    Map& map_;
};

}  // namespace

std::optional<TrapezoidTables> TrapezoidatePolygon(std::span<const int> counts, std::span<const double> xy)
{
    std::size_t a = 0, points = 0, n = 0;
    for (int c : counts) {
        if (c < 0) return std::nullopt;
        a += std::size_t(c) + 4;
        points += std::size_t(c);
        if (c > 0) n += std::size_t(c) - 1;
    }
    if (n == 0 || xy.size() < 2 * (points + 1) || points > 50'000'000) return std::nullopt;
    // Written as a negation so that NaN fails as well; whatever passes fits the conversion to int
    // below.
    for (std::size_t i = 2; i < 2 * (points + 1); ++i)
        if (!(std::fabs(xy[i]) < 2147483648.0)) return std::nullopt;

    // A contour of c points (the last repeating the first) gives c - 1
    // segments, each from a point to the next.
    std::vector<SeidelSegment<int>> segments(n + 1);
    int k = 1;
    std::size_t at = 1;
    for (int c : counts) {
        if (c <= 1) {
            at += std::size_t(c);
            continue;
        }
        // With k = 1 and c = 5 the ring is segments 1 to 4, where 4 has next 1 and 1 has prev 4.
        const int first = k, last = k + c - 2;
        for (int j = 0; j < c - 1; ++j, ++k) {
            SeidelSegment<int>& s = segments[std::size_t(k)];
            const std::size_t p = at + std::size_t(j);
            // The last segment ends on the contour's first point rather than on its stored repeat,
            // so the ring closes exactly.
            const std::size_t q = j == c - 2 ? at : p + 1;
            s.v0 = {int(xy[p * 2]), int(xy[p * 2 + 1])};
            s.v1 = {int(xy[q * 2]), int(xy[q * 2 + 1])};
            s.next = k == last ? first : k + 1;
            s.prev = k == first ? last : k - 1;
        }
        at += std::size_t(c);
    }

    try {
        Map map(std::move(segments), 5 * a, 10 * a, false);
        map.Build();
        InsideRule rule(map);
        const int count = map.TrapezoidCount();
        for (int t = 1; t < count; ++t) {
            Trap& trap = map.T(t);
            if (trap.hi.y != trap.lo.y && rule.Inside(t)) trap.inside = 1;
        }
        return TrapezoidTables{std::move(map.Trapezoids()), std::move(map.Segments()), count};
    } catch (const SeidelFailure&) {
        return std::nullopt;
    }
}
