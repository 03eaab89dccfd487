/*
 * Cuts the plane into trapezoids bounded at the sides by a polygon's segments and above and below
 * by the levels of their end points. The caller numbers the segments from 1, links them along
 * their contours, calls Build once and then reads the trapezoid table. Build seeds the map with
 * one segment; each further one has its two ends located through the query nodes, splits the
 * trapezoids there, is threaded downwards through those it crosses, and ends with a merge of
 * halves that share both sides. Trapezoids and sink nodes refer to each other by index, so a
 * change to one table has to be matched in the other.
 */
#pragma once
// Seidel's trapezoidal map of a polygon with holes: segments inserted in a
// fixed pseudo-random order into the trapezoids and their point-location
// structure, in log* n phases. Shared by the triangulation (double coordinates,
// comparisons within 1e-8) and the trapezoidation (int coordinates, exact).
//
// Every table index is checked: a polygon the map cannot be built for
// (degenerate or self-crossing input, a table full) throws SeidelFailure,
// which the entry points turn into their empty result.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <utility>
#include <vector>

struct SeidelFailure {};

template <class C>
struct SeidelPoint {
    C x{}, y{};
};

template <class C>
struct SeidelSegment {
    SeidelPoint<C> v0, v1;  // start and end along the contour
    bool is_inserted = false;
    // Both are set to the first query node by Build and moved deeper after each phase, so that a
    // later search need not start at the top again.
    int root0 = 0, root1 = 0;  // query nodes locating v0 and v1
    // Numbers of the segments that share v1 (next) and v0 (prev). Both must be filled in before
    // Build: they are looked up through S, which throws on 0.
    int next = 0, prev = 0;
};

// Record 0 keeps state 0 and so matches neither value. A merged trapezoid stays in the table, so a
// reader of the table has to look at the state.
enum : int { TrapValid = 1, TrapMerged = 2 };

template <class C>
struct SeidelTrapezoid {
    int lseg = -1, rseg = -1;  // -1: no bounding segment
    SeidelPoint<C> hi, lo;
    // Neighbours above (u) and below (d). With two on one side, index 0 is the left one and index
    // 1 the right one. Zero or a negative value means no neighbour, and code that follows a link
    // tests for > 0.
    int u0 = 0, u1 = 0, d0 = 0, d1 = 0;
    // The query node whose trnum is this trapezoid; the two are updated together whenever a
    // trapezoid is split.
    int sink = 0;
    // A third upper neighbour, held only while a segment is being threaded: AddSegment stores it
    // when the trapezoid below already has two, and LinkUpper hands it to one of the halves and
    // clears it. uside names the side the segment came in on, so the saved neighbour lies on the
    // other side.
    int usave = 0, uside = 0;
    int state = 0;
    int inside = 0;  // trapezoidation only
};

namespace seidel {

enum NodeKind : int { NodeX = 1, NodeY = 2, NodeSink = 3 };
enum Side : int { SideLeft = 1, SideRight = 2 };

template <class C>
struct Node {
    int kind = 0;
    int segnum = 0;
    SeidelPoint<C> yval;
    int trnum = 0;
    // At a NodeY, right leads to what is above yval and left to what is below. At a NodeX they are
    // the two sides of segment segnum. A sink uses neither.
    int parent = 0, left = 0, right = 0;
};

template <class C>
struct Traits;

template <>
struct Traits<double> {
    // Values this close count as level: 1.0 and 1.000000005 are Equal, and neither is Above or
    // Below the other. Comparing y with plain < or > elsewhere would break ties differently from
    // the rest of the map.
    static constexpr double Eps = 1e-8;
    static constexpr double SentinelHigh = 1073741824.0, SentinelLow = -1073741824.0;
    static bool Equal(double a, double b) { return std::fabs(a - b) <= Eps; }
    static bool Above(double a, double b) { return a > b + Eps; }
    static bool Below(double a, double b) { return a < b - Eps; }
    // Positive when the path from o through a to b turns left, zero when the three points lie on
    // one line.
    static double Cross(const SeidelPoint<double>& o, const SeidelPoint<double>& a, const SeidelPoint<double>& b)
    {
        return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
    }
};

template <>
struct Traits<int> {
    static constexpr int SentinelHigh = 2147483647, SentinelLow = -2147483647 - 1;
    static bool Equal(int a, int b) { return a == b; }
    static bool Above(int a, int b) { return a > b; }
    static bool Below(int a, int b) { return a < b; }
    // Exact: differences of ints need 33 bits, their products 66.
    static __int128 Cross(const SeidelPoint<int>& o, const SeidelPoint<int>& a, const SeidelPoint<int>& b)
    {
        const __int128 ax = std::int64_t(a.x) - o.x, ay = std::int64_t(a.y) - o.y;
        const __int128 bx = std::int64_t(b.x) - o.x, by = std::int64_t(b.y) - o.y;
        return ax * by - ay * bx;
    }
};

// The map under construction. Tables grow as records are made, up to the
// capacities the caller gives; index 0 of each is the unused record.
template <class C>
class TrapezoidMap {
public:
    using P = SeidelPoint<C>;
    using K = Traits<C>;

    // Element 0 of `segments` must be a filler, since numbering starts at 1. The reservations are
    // only a starting size; the capacities are the limits that make a build fail.
    TrapezoidMap(std::vector<SeidelSegment<C>> segments, std::size_t trapCapacity, std::size_t nodeCapacity,
                 bool triangulation)
        : seg_(std::move(segments)), trapCapacity_(trapCapacity), nodeCapacity_(nodeCapacity),
          triangulation_(triangulation)
    {
        tr_.reserve(std::min<std::size_t>(trapCapacity_, 4 * seg_.size() + 8));
        qs_.reserve(std::min<std::size_t>(nodeCapacity_, 8 * seg_.size() + 16));
        tr_.emplace_back();
        qs_.emplace_back();
    }

    static bool Equal(const P& a, const P& b) { return K::Equal(a.y, b.y) && K::Equal(a.x, b.x); }
    // Orders points by y and, on one level, by x, so a horizontal segment also has an upper end:
    // the one with the larger x. Splitting, locating and threading all rely on this order.
    static bool Greater(const P& a, const P& b)
    {
        if (K::Above(a.y, b.y)) return true;
        if (K::Below(a.y, b.y)) return false;
        return a.x > b.x;
    }
    static bool Less(const P& a, const P& b)
    {
        if (K::Below(a.y, b.y)) return true;
        if (K::Above(a.y, b.y)) return false;
        return a.x < b.x;
    }
    static bool GreaterOrEqual(const P& a, const P& b)
    {
        if (K::Above(a.y, b.y)) return true;
        if (K::Below(a.y, b.y)) return false;
        return a.x >= b.x;
    }

    // Unlike S and Q this lets index 0 through, while a link cut with -1 throws. The reference is
    // good only until the next NewTrap, which may move the table; the same holds for Q and
    // NewNode.
    SeidelTrapezoid<C>& T(int i)
    {
        if (i < 0 || std::size_t(i) >= tr_.size()) throw SeidelFailure{};
        return tr_[std::size_t(i)];
    }
    SeidelSegment<C>& S(int i)
    {
        if (i <= 0 || std::size_t(i) >= seg_.size()) throw SeidelFailure{};
        return seg_[std::size_t(i)];
    }
    Node<C>& Q(int i)
    {
        if (i <= 0 || std::size_t(i) >= qs_.size()) throw SeidelFailure{};
        return qs_[std::size_t(i)];
    }

    int SegmentCount() const { return int(seg_.size()) - 1; }
    int TrapezoidCount() const { return int(tr_.size()); }  // records used + 1
    std::vector<SeidelTrapezoid<C>>& Trapezoids() { return tr_; }
    std::vector<SeidelSegment<C>>& Segments() { return seg_; }

    // p is left of the segment: by x on a level with one of its ends,
    // upper end first; else by the turn from the lower end.
    bool IsLeftOf(int segnum, const P& p)
    {
        const SeidelSegment<C>& s = S(segnum);
        const bool upward = Greater(s.v1, s.v0);
        const P& upper = upward ? s.v1 : s.v0;
        const P& lower = upward ? s.v0 : s.v1;
        if (K::Equal(upper.y, p.y)) return p.x < upper.x;
        if (K::Equal(lower.y, p.y)) return p.x < lower.x;
        // For a segment from (0,0) up to (0,10) and p = (-1,5) the product is 0*5 - 10*(-1) = 10,
        // so p is left. A point on the line gives 0 and counts as right.
        return K::Cross(lower, upper, p) > 0;
    }

    void Build()
    {
        const int n = SegmentCount();
        if (n < 1) throw SeidelFailure{};
        const std::vector<int> order = InsertionOrder(n);
        const int root = InitQueryStructure(order[1]);
        for (int i = 1; i <= n; ++i) S(i).root0 = S(i).root1 = root;
        const int phases = LogStar(n);
        // With n = 100 there are 3 phases, ending at positions 16, 37 and 69. Position 1 is
        // already in the map, so the phases add 2-16, 17-37 and 38-69, and the loop after them
        // adds 70-100. Renewing the roots between phases keeps the searches of the segments still
        // waiting short.
        for (int h = 1; h <= phases; ++h) {
            for (int i = PhaseEnd(n, h - 1) + 1; i <= PhaseEnd(n, h); ++i) AddSegment(order[std::size_t(i)]);
            for (int i = 1; i <= n; ++i) FindNewRoots(i);
        }
        for (int i = PhaseEnd(n, phases) + 1; i <= n; ++i) AddSegment(order[std::size_t(i)]);
    }

    // Segment numbers by insertion position (from 1): shuffled with a fixed
    // seed, so a call is repeatable. Inserted along the contour the query
    // structure grows as deep as the segment count and each location walks
    // it: the map costs n^2; in random order its depth stays near log n.
    static std::vector<int> InsertionOrder(int n)
    {
        std::vector<int> order(std::size_t(n) + 1);
        for (int i = 0; i <= n; ++i) order[std::size_t(i)] = i;
        std::uint64_t state = 0x9E3779B97F4A7C15ull;
        const auto next = [&state] {  // splitmix64
            std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
            z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
            z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
            return z ^ (z >> 31);
        };
        // The partner index is 1 + (0 to i-1), so it stays within 1 to i and entry 0 is never
        // moved.
        for (int i = n; i > 1; --i) std::swap(order[std::size_t(i)], order[1 + std::size_t(next() % std::uint64_t(i))]);
        return order;
    }

    // Finds the trapezoid at v, starting from node r. Where v coincides with a point already in
    // the map, several trapezoids meet there, and vo, the other end of v's segment, chooses the
    // one the segment runs into.
    int LocateEndpoint(const P& v, const P& vo, int r)
    {
        // A well-formed walk visits each node at most once.
        for (std::size_t steps = 0; steps <= qs_.size(); ++steps) {
            const Node<C>& node = Q(r);
            switch (node.kind) {
            case NodeSink:
                if (node.trnum <= 0) throw SeidelFailure{};
                return node.trnum;
            case NodeY:
                // For example, with v = (0,0) equal to yval and vo = (5,-3), vo is not greater, so
                // the walk goes left, to the part below the point.
                if (Greater(v, node.yval))
                    r = node.right;
                else if (Equal(v, node.yval))
                    r = Greater(vo, node.yval) ? node.right : node.left;
                else
                    r = node.left;
                break;
            case NodeX: {
                const SeidelSegment<C>& s = S(node.segnum);
                // v is an end of the inserted segment, so its own position cannot tell the side;
                // vo decides instead.
                if (Equal(v, s.v0) || Equal(v, s.v1)) {
                    if (K::Equal(v.y, vo.y))  // horizontal segment
                        r = vo.x < v.x ? node.left : node.right;
                    else
                        r = IsLeftOf(node.segnum, vo) ? node.left : node.right;
                } else {
                    r = IsLeftOf(node.segnum, v) ? node.left : node.right;
                }
                break;
            }
            default:
                std::fputs("Haggu !!!!!\n", triangulation_ ? stderr : stdout);
                throw SeidelFailure{};
            }
        }
        throw SeidelFailure{};
    }

private:
    static int LogStar(int n)
    {
        // For n = 4 the values run 4, 2, 1, 0, which takes three steps, and the result is 2.
        // Stopping one short keeps v at 1 or more in PhaseEnd, so its division never meets zero.
        // For n = 1 the result is 0 and no phase runs.
        int i = 0;
        for (double v = n; v >= 1; ++i) v = std::log2(v);
        return i - 1;
    }
    static int PhaseEnd(int n, int h)
    {
        double v = n;
        for (int i = 0; i < h; ++i) v = std::log2(v);
        return int(std::ceil(double(n) / v));
    }

    int NewTrap()
    {
        // The unused record 0 counts towards the capacity: a capacity of 5 leaves room for four
        // trapezoids, just what InitQueryStructure needs. It also needs seven nodes, so a node
        // capacity of at least 8.
        if (tr_.size() >= trapCapacity_) throw SeidelFailure{};
        tr_.emplace_back();
        tr_.back().state = TrapValid;
        return int(tr_.size()) - 1;
    }
    int NewNode()
    {
        if (qs_.size() >= nodeCapacity_) throw SeidelFailure{};
        qs_.emplace_back();
        return int(qs_.size()) - 1;
    }

    // Makes the map of a single segment: four trapezoids (above, below, left and right) reached
    // through seven nodes. The root asks whether a point is above the upper end, its left child
    // whether it is above the lower end, and only between the two levels is the side of the
    // segment asked.
    int InitQueryStructure(int segnum)
    {
        SeidelSegment<C>& s = S(segnum);
        P upper, lower;
        if (K::Above(s.v0.y, s.v1.y) || (K::Equal(s.v0.y, s.v1.y) && K::Above(s.v0.x, s.v1.x)))
            upper = s.v0;
        else
            upper = s.v1;
        if (K::Below(s.v0.y, s.v1.y) || (K::Equal(s.v0.y, s.v1.y) && s.v0.x < s.v1.x))
            lower = s.v0;
        else
            lower = s.v1;

        const int i1 = NewNode(), i2 = NewNode(), i3 = NewNode(), i4 = NewNode();
        const int i5 = NewNode(), i6 = NewNode(), i7 = NewNode();
        Q(i1).kind = NodeY;
        Q(i1).yval = upper;
        Q(i1).right = i2;
        Q(i1).left = i3;
        Q(i2).kind = NodeSink;
        Q(i2).parent = i1;
        Q(i3).kind = NodeY;
        Q(i3).yval = lower;
        Q(i3).parent = i1;
        Q(i3).left = i4;
        Q(i3).right = i5;
        Q(i4).kind = NodeSink;
        Q(i4).parent = i3;
        Q(i5).kind = NodeX;
        Q(i5).segnum = segnum;
        Q(i5).parent = i3;
        Q(i5).left = i6;
        Q(i5).right = i7;
        Q(i6).kind = NodeSink;
        Q(i6).parent = i5;
        Q(i7).kind = NodeSink;
        Q(i7).parent = i5;

        const int t1 = NewTrap();  // middle left
        const int t2 = NewTrap();  // middle right
        const int t3 = NewTrap();  // bottom
        const int t4 = NewTrap();  // top
        T(t1).hi = T(t2).hi = T(t4).lo = upper;
        T(t1).lo = T(t2).lo = T(t3).hi = lower;
        // The outermost corners are sentinels, so real coordinates have to lie between them for
        // the order of points to hold.
        T(t4).hi = P{C(K::SentinelHigh), C(K::SentinelHigh)};
        T(t3).lo = P{C(K::SentinelLow), C(K::SentinelLow)};
        T(t1).rseg = T(t2).lseg = segnum;
        T(t1).u0 = T(t2).u0 = t4;
        T(t1).d0 = T(t2).d0 = t3;
        T(t4).d0 = T(t3).u0 = t1;
        T(t4).d1 = T(t3).u1 = t2;
        T(t1).sink = i6;
        T(t2).sink = i7;
        T(t3).sink = i4;
        T(t4).sink = i2;
        Q(i2).trnum = t4;
        Q(i4).trnum = t3;
        Q(i6).trnum = t1;
        Q(i7).trnum = t2;
        S(segnum).is_inserted = true;
        return i1;
    }

    // Replaces each root with the sink its end now falls in. A sink that is split later becomes an
    // inner node at the same index, so the stored root remains a good starting point for the parts
    // it was divided into.
    void FindNewRoots(int segnum)
    {
        SeidelSegment<C>& s = S(segnum);
        if (s.is_inserted) return;
        s.root0 = T(LocateEndpoint(s.v0, s.v1, s.root0)).sink;
        s.root1 = T(LocateEndpoint(s.v1, s.v0, s.root1)).sink;
    }

    // The neighbour sharing the start (first) or end point is inserted.
    bool NeighbourInserted(int segnum, bool first) { return S(first ? S(segnum).prev : S(segnum).next).is_inserted; }

    // Splits trapezoid tu horizontally at p; returns the new lower one.
    int SplitAt(int tu, const P& p, int segnum)
    {
        const int tl = NewTrap();
        // The lower part starts as a copy and so takes over the side segments and the lower links.
        // The upper part keeps its number, which leaves the links from the trapezoids above it
        // correct; those below have to be turned to tl.
        T(tl) = T(tu);
        T(tl).state = TrapValid;
        T(tu).lo = T(tl).hi = p;
        T(tu).d0 = tl;
        T(tu).d1 = 0;
        T(tl).u0 = tu;
        T(tl).u1 = 0;
        for (int d : {T(tl).d0, T(tl).d1}) {
            if (d <= 0) continue;
            if (T(d).u0 == tu) T(d).u0 = tl;
            if (T(d).u1 == tu) T(d).u1 = tl;
        }
        const int i1 = NewNode();  // upper sink
        const int i2 = NewNode();  // lower sink
        const int sk = T(tu).sink;
        // The old sink is turned into the NodeY in place, so parents and saved roots that refer to
        // it need no change. The reference is taken after both NewNode calls because these may
        // move the table.
        Node<C>& y = Q(sk);
        y.kind = NodeY;
        y.yval = p;
        y.segnum = segnum;
        y.left = i2;
        y.right = i1;
        Q(i1).kind = NodeSink;
        Q(i1).trnum = tu;
        Q(i1).parent = sk;
        Q(i2).kind = NodeSink;
        Q(i2).trnum = tl;
        Q(i2).parent = sk;
        T(tu).sink = i1;
        T(tl).sink = i2;
        return tl;
    }

    // Upper links of the two halves t (left) and tn (right) of a split
    // trapezoid, from the chain of trapezoids split above it.
    void LinkUpper(int t, int tn, const P& lowerEnd)
    {
        // tn must already be a copy of t here: the branches change only the links that differ
        // between the two halves.
        if (T(t).u0 > 0 && T(t).u1 > 0) {  // continuation of a chain from above
            // Traced for SideLeft: with t.u0 = 5, t.u1 = 12 and usave = 9, the left half keeps 5
            // and the right half gets 12 and 9, each of which is then pointed down at its half.
            // For the other side the saved one is leftmost, so the left half gets 9 and 5 and the
            // right half 12.
            if (T(t).usave > 0) {           // three upper neighbours
                if (T(t).uside == SideLeft) {
                    T(tn).u0 = T(t).u1;
                    T(t).u1 = -1;
                    T(tn).u1 = T(t).usave;
                    T(T(t).u0).d0 = t;
                    T(T(tn).u0).d0 = tn;
                    T(T(tn).u1).d0 = tn;
                } else {
                    T(tn).u1 = -1;
                    T(tn).u0 = T(t).u1;
                    T(t).u1 = T(t).u0;
                    T(t).u0 = T(t).usave;
                    T(T(t).u0).d0 = t;
                    T(T(t).u1).d0 = t;
                    T(T(tn).u0).d0 = tn;
                }
                T(t).usave = T(tn).usave = 0;
            } else {
                T(tn).u0 = T(t).u1;
                T(t).u1 = T(tn).u1 = -1;
                T(T(tn).u0).d0 = tn;
            }
        } else {  // fresh segment or upward cusp
            const int tmpU = T(t).u0;
            const int td0 = T(tmpU).d0, td1 = T(tmpU).d1;
            // The trapezoid above already has two below it, so another segment starts at this
            // upper end. The half that lies between the two segments narrows to a point there and
            // gets no upper neighbour; the other half stays linked to the trapezoid above.
            if (td0 > 0 && td1 > 0) {  // upward cusp
                if (T(td0).rseg > 0 && !IsLeftOf(T(td0).rseg, lowerEnd)) {
                    T(t).u0 = T(t).u1 = T(tn).u1 = -1;
                    T(T(tn).u0).d1 = tn;
                } else {  // cusp going leftwards
                    T(tn).u0 = T(tn).u1 = T(t).u1 = -1;
                    T(T(t).u0).d0 = t;
                }
            } else {  // fresh segment
                T(T(t).u0).d0 = t;
                T(T(t).u0).d1 = tn;
            }
        }
    }

    void AddSegment(int segnum)
    {
        // Worked on as a copy: the ends are swapped for the downward walk, while the stored
        // segment must keep its contour direction, which prev and next refer to.
        SeidelSegment<C> s = S(segnum);
        bool swapped = false;
        if (Greater(s.v1, s.v0)) {  // upper end into v0
            std::swap(s.v0, s.v1);
            std::swap(s.root0, s.root1);
            swapped = true;
        }

        int tfirst = 0, tlast = 0;
        bool tribot = false;
        // After a swap the upper end is the stored v1, so the neighbour to ask is next instead of
        // prev. If that neighbour is inserted, the shared point is in the map already, and a
        // second split there would make a trapezoid of no height.
        if (!NeighbourInserted(segnum, !swapped)) {
            const int tu = LocateEndpoint(s.v0, s.v1, s.root0);
            tfirst = SplitAt(tu, s.v0, segnum);
        } else {
            tfirst = LocateEndpoint(s.v0, s.v1, s.root0);
        }
        if (!NeighbourInserted(segnum, swapped)) {
            const int tu = LocateEndpoint(s.v1, s.v0, s.root1);
            SplitAt(tu, s.v1, segnum);
            // The segment ends in the upper part, which keeps the number tu. If both ends fell
            // into one trapezoid, tu is also tfirst, and tfirst remains right for the same reason.
            tlast = tu;
        } else {
            tlast = LocateEndpoint(s.v1, s.v0, s.root1);
            tribot = true;
        }

        int tfirstr = 0, tlastr = 0;
        int t = tfirst;
        std::size_t guard = 0;
        // Goes down from the upper end, dividing each trapezoid into a left half, which keeps its
        // number, and a new right half. It stops once a trapezoid reaches lower than the last one;
        // the guard turns a ring of links into a failure.
        while (t > 0 && GreaterOrEqual(T(t).lo, T(tlast).lo)) {
            if (++guard > tr_.size()) throw SeidelFailure{};
            const int sk = T(t).sink;
            const int i1 = NewNode();  // left sink: the old trapezoid
            const int i2 = NewNode();  // right sink: a new one
            Q(sk).kind = NodeX;
            Q(sk).segnum = segnum;
            Q(sk).left = i1;
            Q(sk).right = i2;
            Q(i1).kind = NodeSink;
            Q(i1).trnum = t;
            Q(i1).parent = sk;
            const int tn = NewTrap();
            Q(i2).kind = NodeSink;
            Q(i2).trnum = tn;
            Q(i2).parent = sk;
            if (t == tfirst) tfirstr = tn;
            if (Equal(T(t).lo, T(tlast).lo)) tlastr = tn;
            T(tn) = T(t);
            T(tn).state = TrapValid;
            T(t).sink = i1;
            T(tn).sink = i2;
            const int tSav = t, tnSav = tn;

            const bool bottomTriangle = Equal(T(t).lo, T(tlast).lo) && tribot;
            if (T(t).d0 <= 0 && T(t).d1 <= 0) {
                // No lower neighbour: threading ends here.
                if (!triangulation_) T(t).inside = 1;
                break;
            }
            if ((T(t).d0 > 0) != (T(t).d1 > 0)) {  // one trapezoid below
                const bool viaD0 = T(t).d0 > 0;
                LinkUpper(t, tn, s.v1);
                const int below = viaD0 ? T(t).d0 : T(t).d1;
                if (bottomTriangle) {
                    // The segment that shares the lower end. If the new segment lies to its left,
                    // the right half is the wedge between them and is closed at the bottom;
                    // otherwise the left half is.
                    const int other = swapped ? S(segnum).prev : S(segnum).next;
                    if (other > 0 && IsLeftOf(other, s.v0)) {  // L-R downward cusp
                        T(below).u0 = t;
                        T(tn).d0 = T(tn).d1 = -1;
                    } else {  // R-L downward cusp
                        T(viaD0 ? T(tn).d0 : T(tn).d1).u1 = tn;
                        T(t).d0 = T(t).d1 = -1;
                    }
                } else {
                    SeidelTrapezoid<C>& b = T(below);
                    // The trapezoid below has two upper neighbours, one of them t. The two halves
                    // now take both places, so the other neighbour is saved until the next round
                    // of the loop, where LinkUpper places it.
                    if (b.u0 > 0 && b.u1 > 0) {
                        if (b.u0 == t) {  // passes through the left side
                            b.usave = b.u1;
                            b.uside = SideLeft;
                        } else {
                            b.usave = b.u0;
                            b.uside = SideRight;
                        }
                    }
                    b.u0 = t;
                    b.u1 = tn;
                }
                t = below;
            } else {  // two below: which one does the segment pass into?
                bool intoD0 = false;
                // Where the levels coincide the x of the upper end is compared directly; this also
                // keeps the division below away from a horizontal segment.
                if (K::Equal(T(t).lo.y, s.v0.y) || s.v1.y == s.v0.y) {
                    intoD0 = T(t).lo.x > s.v0.x;
                } else {
                    const double y0 = double(T(t).lo.y);
                    // Finds where the segment crosses the level of the lower corner, the point
                    // that separates d0 from d1. From (0,10) to (10,0) with the corner at (8,4), f
                    // = -6 / -10 = 0.6 and x = 6; that is left of 8, so the segment passes into
                    // d0.
                    const double f = (y0 - double(s.v0.y)) / (double(s.v1.y) - double(s.v0.y));
                    const double x = double(s.v0.x) + f * (double(s.v1.x) - double(s.v0.x));
                    // Tested before the conversion to C, since converting a double outside the
                    // range of int is undefined. Written as a negation so that a NaN fails too.
                    if (!(std::fabs(x) < 2147483647.0)) throw SeidelFailure{};
                    const P at{C(x), T(t).lo.y};
                    intoD0 = Less(at, T(t).lo);
                }
                LinkUpper(t, tn, s.v1);
                int tnext = 0;
                if (bottomTriangle) {
                    // Only at the lowest trapezoid, its lower end already in.
                    T(T(t).d0).u0 = t;
                    T(T(t).d0).u1 = -1;
                    T(T(t).d1).u0 = tn;
                    T(T(t).d1).u1 = -1;
                    T(tn).d0 = T(t).d1;
                    T(t).d1 = T(tn).d1 = -1;
                    // d1 was set to -1 just above, so this ends the walk: the segment stops at the
                    // corner, with one half over each lower neighbour.
                    tnext = T(t).d1;
                } else if (intoD0) {
                    // The segment goes on into d0, which therefore has both halves above it, while
                    // d1 touches only the right half. The right half keeps both lower links from
                    // the copy; the left half loses d1.
                    T(T(t).d0).u0 = t;
                    T(T(t).d0).u1 = tn;
                    T(T(t).d1).u0 = tn;
                    T(T(t).d1).u1 = -1;
                    T(t).d1 = -1;
                    tnext = T(t).d0;
                } else {
                    T(T(t).d0).u0 = t;
                    T(T(t).d0).u1 = -1;
                    T(T(t).d1).u0 = t;
                    T(T(t).d1).u1 = tn;
                    T(tn).d0 = T(t).d1;
                    T(tn).d1 = -1;
                    tnext = T(t).d1;
                }
                t = tnext;
            }
            // Uses the saved numbers because t has already moved on to the next trapezoid.
            T(tSav).rseg = T(tnSav).lseg = segnum;
        }

        MergeTrapezoids(segnum, tfirst, tlast, SideLeft);
        MergeTrapezoids(segnum, tfirstr, tlastr, SideRight);
        S(segnum).is_inserted = true;
    }

    // Joins consecutive halves on one side of the new segment that have the
    // same bounding segments: the upper absorbs the lower.
    void MergeTrapezoids(int segnum, int tfirst, int tlast, Side side)
    {
        if (tfirst <= 0 || tlast <= 0) return;
        int t = tfirst;
        std::size_t guard = 0;
        while (t > 0 && GreaterOrEqual(T(t).lo, T(tlast).lo)) {
            if (++guard > 2 * tr_.size()) throw SeidelFailure{};
            int tnext = 0;
            bool cond = false;
            // Looks for the lower neighbour that borders the new segment on the same side. If
            // neither does, tnext is left at d1 and the walk continues there, or ends if there is
            // none.
            for (int d : {T(t).d0, T(t).d1}) {
                tnext = d;
                if (d > 0 && (side == SideLeft ? T(d).rseg : T(d).lseg) == segnum) {
                    cond = true;
                    break;
                }
            }
            // After a merge t is not advanced, so the same trapezoid can absorb several below it
            // in turn.
            if (cond && T(t).lseg == T(tnext).lseg && T(t).rseg == T(tnext).rseg) {
                // The parent of the absorbed sink is pointed at the sink of t, so one sink can be
                // reached from more than one node. The absorbed sink was made while this segment
                // was threaded, so no root saved by FindNewRoots refers to it.
                Node<C>& parent = Q(Q(T(tnext).sink).parent);
                if (parent.left == T(tnext).sink)
                    parent.left = T(t).sink;
                else
                    parent.right = T(t).sink;
                T(t).d0 = T(tnext).d0;
                if (T(t).d0 > 0) {
                    if (T(T(t).d0).u0 == tnext)
                        T(T(t).d0).u0 = t;
                    else if (T(T(t).d0).u1 == tnext)
                        T(T(t).d0).u1 = t;
                }
                T(t).d1 = T(tnext).d1;
                if (T(t).d1 > 0) {
                    if (T(T(t).d1).u0 == tnext)
                        T(T(t).d1).u0 = t;
                    else if (T(T(t).d1).u1 == tnext)
                        T(T(t).d1).u1 = t;
                }
                T(t).lo = T(tnext).lo;
                // Only marked, not removed: indices stay stable, and the lo of tlast can still be
                // read as the loop's limit after tlast itself was absorbed.
                T(tnext).state = TrapMerged;
            } else {
                t = tnext;
            }
        }
    }

    std::vector<SeidelSegment<C>> seg_;
    std::vector<SeidelTrapezoid<C>> tr_;
    std::vector<Node<C>> qs_;
    std::size_t trapCapacity_, nodeCapacity_;
    bool triangulation_;
};

}  // namespace seidel
