/*
 * Cuts a polygon with contours into triangles, or into the monotone pieces they come from.
 * Decompose links the vertices into rings, builds a trapezoid map and lets Decomposition walk from
 * trapezoid to trapezoid, adding a diagonal wherever a trapezoid's two vertices call for one. The
 * diagonals relink shared chains of vertices, and each finished piece is then triangulated on its
 * own or listed. The steps have to run in that order, because each one reads the links left by the
 * one before. A SeidelFailure at any step gives up the whole polygon and the caller gets an empty
 * result.
 */
#include "vector/TriangulatePolygon.h"

#include "vector/SeidelTrapezoids.h"

#include <algorithm>
#include <unordered_map>

namespace {

using Map = seidel::TrapezoidMap<double>;
using Point = SeidelPoint<double>;

// Tells from which side the walk stepped into a trapezoid: a step to an upper neighbour arrives
// FromDown, a step to a lower one FromUp.
enum From { FromUp = 1, FromDown = 2 };

// One place in a circular chain, linked by positions in mchain_ and not by vertex numbers.
// Positions 1 to n are the vertices themselves; each diagonal adds one more place for either of
// its ends, so a vertex can stand in several chains.
struct MonotoneChainElement {
    int vnum = 0, next = 0, prev = 0;
    bool marked = false;
};

// Slots 0 to nextfree - 1 are in use, the first for the vertex's own contour. Each diagonal ending
// at the vertex takes another slot, so a vertex can carry three diagonals and a fourth makes Split
// throw.
struct VertexChainElement {
    Point pt;
    int vnext[4] = {};  // next vertex of each chain the vertex is on
    int vpos[4] = {};   // the vertex's position in that chain
    int nextfree = 0;
};

// Per-call working state after the trapezoids are built.
class Decomposition {
public:
    Decomposition(Map& map, int n, std::size_t a)
        : map_(map), n_(n), chainCapacity_(10 * a), monCapacity_(2 * a), outCapacity_(20 * a),
          reflexCapacity_(20 * a)
    {
        if (std::size_t(n) + 1 > 2 * a) throw SeidelFailure{};
        vert_.resize(std::size_t(n) + 1);
        mchain_.resize(std::size_t(n) + 1);
        visited_.assign(std::size_t(map.TrapezoidCount()), false);
    }

    // Monotone pieces: their count, zero when the walk aborted.
    int Monotonate()
    {
        int start = 0;
        const int limit = std::min(4 * n_, map_.TrapezoidCount());
        for (start = 0; start < limit; ++start)
            if (StartsWalk(map_.T(start))) break;
        if (start == limit) start = 4 * n_;
        if (start >= map_.TrapezoidCount()) throw SeidelFailure{};

        for (int i = 1; i <= n_; ++i) {
            const SeidelSegment<double>& s = map_.S(i);
            mchain_[std::size_t(i)] = {i, s.next, s.prev, false};
            VertexChainElement& v = vert_[std::size_t(i)];
            v.pt = s.v0;
            v.vnext[0] = s.next;
            v.vpos[0] = i;
            v.nextfree = 1;
        }
        mon_.assign(1, 1);  // piece 0 starts at chain position 1

        const SeidelTrapezoid<double>& t = map_.T(start);
        // The walk acts as if it had come from the start's neighbour, so that a diagonal cut in
        // the start leaves that neighbour's side to piece 0. With u0 and d0 both unset there is no
        // walk and piece 0 stays as it was linked.
        if (t.u0 > 0)
            Traverse(0, start, t.u0, FromUp);
        else if (t.d0 > 0)
            Traverse(0, start, t.d0, FromDown);
        if (aborted_) return 0;
        return int(mon_.size());
    }

    // Each piece's chain must close on its first vertex before any vertex
    // repeats.
    bool ChainsClose()
    {
        // Holds the number of the last piece that met each vertex, so it needs no clearing between
        // pieces and a vertex may lie on several of them.
        std::vector<int> seen(vert_.size(), -1);
        for (std::size_t m = 0; m < mon_.size(); ++m) {
            int p = mon_[m];
            const int first = Chain(p).vnum;
            std::size_t steps = 0;
            do {
                const int v = Chain(p).vnum;
                if (v <= 0 || std::size_t(v) >= seen.size() || seen[std::size_t(v)] == int(m)) return false;
                seen[std::size_t(v)] = int(m);
                p = Chain(p).next;
                if (++steps > mchain_.size()) return false;
            } while (Chain(p).vnum != first);
        }
        return true;
    }

    // Uses up the marks in the chain elements, as Pieces does, and nothing resets them: on one
    // Decomposition only the first of the two to run sees every piece.
    std::vector<std::array<int, 3>> Triangulate()
    {
        for (int m : mon_) TriangulateMonotone(m);
        return out_;
    }

    // The pieces that Triangulate would split, each as its vertex numbers
    // in chain order.
    std::vector<std::vector<int>> Pieces()
    {
        std::vector<std::vector<int>> pieces;
        for (int first : mon_) {
            Chain(first).marked = true;
            const int vfirst = Chain(first).vnum;
            std::vector<int> piece{vfirst};
            bool whole = true;
            for (int p = Chain(first).next, v; (v = Chain(p).vnum) != vfirst; p = Chain(p).next) {
                if (Chain(p).marked) {
                    whole = false;
                    break;
                }
                Chain(p).marked = true;
                piece.push_back(v);
            }
            if (whole && piece.size() >= 3) pieces.push_back(std::move(piece));
        }
        return pieces;
    }

private:
    // A triangle of the inside: no neighbour above or below, rseg upward.
    bool StartsWalk(const SeidelTrapezoid<double>& t)
    {
        if (t.state != TrapValid || t.lseg <= 0 || t.rseg <= 0) return false;
        return ((t.u0 <= 0 && t.u1 <= 0) || (t.d0 <= 0 && t.d1 <= 0)) && RsegUpward(t);
    }
    bool RsegUpward(const SeidelTrapezoid<double>& t) { return Map::Greater(map_.S(t.rseg).v1, map_.S(t.rseg).v0); }

    MonotoneChainElement& Chain(int i)
    {
        if (i <= 0 || std::size_t(i) >= mchain_.size()) throw SeidelFailure{};
        return mchain_[std::size_t(i)];
    }
    VertexChainElement& Vert(int i)
    {
        if (i <= 0 || std::size_t(i) >= vert_.size()) throw SeidelFailure{};
        return vert_[std::size_t(i)];
    }

    // Ranks directions without computing an angle: the value falls from 1 to -3 as the
    // counterclockwise turn from `next` to `to` grows from 0 to 360 degrees. A quarter turn gives
    // 0, a half turn -1 and three quarters -2. An edge of no length gives NaN, which wins no
    // comparison in SlotTowards.
    static double PseudoAngle(const Point& from, const Point& next, const Point& to)
    {
        const double ax = next.x - from.x, ay = next.y - from.y;
        const double bx = to.x - from.x, by = to.y - from.y;
        const double cosine = (ax * bx + ay * by) / std::hypot(ax, ay) / std::hypot(bx, by);
        return ax * by - bx * ay >= 0 ? cosine : -cosine - 2;
    }

    // The slot of v0 whose chain runs on towards v1 at the widest turn.
    int SlotTowards(int v0, int v1)
    {
        VertexChainElement& a = Vert(v0);
        const Point to = Vert(v1).pt;
        // Below the least value of PseudoAngle, -3, so the first slot with a usable angle is
        // taken.
        double best = -4.0;
        int slot = -1;
        for (int i = 0; i < 4; ++i) {
            if (a.vnext[i] <= 0) continue;
            const double angle = PseudoAngle(a.pt, Vert(a.vnext[i]).pt, to);
            if (angle > best) {
                best = angle;
                slot = i;
            }
        }
        if (slot < 0) throw SeidelFailure{};
        return slot;
    }

    // Growing the vector may move its elements, so Split keeps positions across these calls and
    // looks each element up again through Chain.
    int NewChainElement()
    {
        if (mchain_.size() >= chainCapacity_) throw SeidelFailure{};
        mchain_.emplace_back();
        return int(mchain_.size()) - 1;
    }

    // Splits the piece holding the diagonal (v0, v1): the current piece goes
    // on v0, v1, ...; the new one runs from v0 along its old chain to v1.
    int Split(int mcur, int v0, int v1)
    {
        // A diagonal without two real vertices stops Traverse, and Monotonate then reports zero
        // pieces.
        if (v0 <= 0 || v1 <= 0) {
            aborted_ = true;
            return 0;
        }
        if (mon_.size() >= monCapacity_) throw SeidelFailure{};
        const int ip = SlotTowards(v0, v1), iq = SlotTowards(v1, v0);
        if (Vert(v0).nextfree >= 4 || Vert(v1).nextfree >= 4) throw SeidelFailure{};
        const int p = Vert(v0).vpos[ip];
        const int q = Vert(v1).vpos[iq];
        // On a ring of positions 1 to 6, the diagonal from vertex 1 to vertex 4 makes i = 7 for
        // vertex 1 and j = 8 for vertex 4. The current piece becomes 1, 4, 5, 6 and the new one 7,
        // 2, 3, 8. If the two vertices lie on separate rings, as with a hole, the same relinking
        // joins the rings into one, and two entries of mon_ then lead into the same ring.
        const int i = NewChainElement();
        const int j = NewChainElement();
        Chain(i).vnum = v0;
        Chain(j).vnum = v1;
        // The old next of p and the old prev of q are handed to the new elements before the last
        // two links overwrite them.
        Chain(i).next = Chain(p).next;
        Chain(Chain(p).next).prev = i;
        Chain(i).prev = j;
        Chain(j).next = i;
        Chain(j).prev = Chain(q).prev;
        Chain(Chain(q).prev).next = j;
        Chain(p).next = q;
        Chain(q).prev = p;

        VertexChainElement& a = Vert(v0);
        VertexChainElement& b = Vert(v1);
        // The old slot of v0 now leads along the diagonal, and its new slot takes over the old way
        // on. At v1 the old slot still runs on as before, so only its new slot points back to v0.
        a.vnext[ip] = v1;
        a.vpos[a.nextfree] = i;
        a.vnext[a.nextfree] = Chain(Chain(i).next).vnum;
        b.vpos[b.nextfree] = j;
        b.vnext[b.nextfree] = v0;
        ++a.nextfree;
        ++b.nextfree;

        if (mcur < 0 || std::size_t(mcur) >= mon_.size()) throw SeidelFailure{};
        // The element that stood for this piece may now lie in the other one, so both entries are
        // set to elements known to be on their own side.
        mon_[std::size_t(mcur)] = p;
        mon_.push_back(i);
        return int(mon_.size()) - 1;
    }

    struct Step {
        int mon, trnum, from, dir;
    };

    // Depth first over the trapezoids, splitting off a monotone piece at
    // every diagonal; an explicit stack, as the walk can be as deep as the
    // trapezoid count.
    void Traverse(int mcur0, int tr0, int from0, int dir0)
    {
        std::vector<Step> stack{{mcur0, tr0, from0, dir0}};
        std::vector<Step> next;
        while (!stack.empty() && !aborted_) {
            const Step v = stack.back();
            stack.pop_back();
            // Neighbour fields of 0 or less end here, which lets Enter list all four neighbours
            // without testing them. Marking on arrival rather than on pushing keeps a trapezoid
            // that is reachable by two ways with the step that gets there first.
            if (v.trnum <= 0 || std::size_t(v.trnum) >= visited_.size() || visited_[std::size_t(v.trnum)]) continue;
            visited_[std::size_t(v.trnum)] = true;
            next.clear();
            Enter(v, next);
            // Pushed backwards so that the first step listed by Enter is taken first and followed
            // to its end before the next. The order matters because every Split changes the chains
            // that later steps work on.
            for (auto it = next.rbegin(); it != next.rend(); ++it) stack.push_back(*it);
        }
    }

    void Enter(const Step& at, std::vector<Step>& next)
    {
        const SeidelTrapezoid<double> t = map_.T(at.trnum);
        const int mcur = at.mon, trnum = at.trnum, from = at.from, dir = at.dir;
        const auto go = [&](int m, int target, int d) { next.push_back({m, target, trnum, d}); };
        const auto all = [&](int m, std::initializer_list<std::pair<int, int>> order) {
            for (auto [target, d] : order) go(m, target, d);
        };
        int mnew = 0;

        // The cases go by how many neighbours lie above and below. Segment k starts at vertex k,
        // so a segment number also names the vertex at its v0, and its `next` the vertex at its
        // v1. Inside the polygon the left side runs down and the right side up, hence lseg names
        // the upper end of the left side and rseg the lower end of the right side.
        if (t.u0 <= 0 && t.u1 <= 0) {
            if (t.d0 > 0 && t.d1 > 0) {  // downward opening triangle
                const int v0 = map_.T(t.d1).lseg, v1 = t.lseg;
                // The order of the arguments to Split decides which side of the diagonal keeps
                // mcur. It has to be the side the walk came from, whose piece already bears that
                // number; the other side goes on with mnew. The branches below follow the same
                // rule.
                if (from == t.d1) {
                    mnew = Split(mcur, v1, v0);
                    go(mcur, t.d1, FromUp);
                    go(mnew, t.d0, FromUp);
                } else {
                    mnew = Split(mcur, v0, v1);
                    go(mcur, t.d0, FromUp);
                    go(mnew, t.d1, FromUp);
                }
            } else {
                all(mcur, {{t.u0, FromDown}, {t.u1, FromDown}, {t.d0, FromUp}, {t.d1, FromUp}});
            }
        } else if (t.d0 <= 0 && t.d1 <= 0) {
            if (t.u0 > 0 && t.u1 > 0) {  // upward opening triangle
                const int v0 = t.rseg, v1 = map_.T(t.u0).rseg;
                if (from == t.u1) {
                    mnew = Split(mcur, v1, v0);
                    go(mcur, t.u1, FromDown);
                    go(mnew, t.u0, FromDown);
                } else {
                    mnew = Split(mcur, v0, v1);
                    go(mcur, t.u0, FromDown);
                    go(mnew, t.u1, FromDown);
                }
            } else {
                all(mcur, {{t.u0, FromDown}, {t.u1, FromDown}, {t.d0, FromUp}, {t.d1, FromUp}});
            }
        } else if (t.u0 > 0 && t.u1 > 0) {
            if (t.d0 > 0 && t.d1 > 0) {  // downward and upward cusps
                const int v0 = map_.T(t.d1).lseg, v1 = map_.T(t.u0).rseg;
                if ((dir == FromDown && t.d1 == from) || (dir == FromUp && t.u1 == from)) {
                    mnew = Split(mcur, v1, v0);
                    all(mcur, {{t.u1, FromDown}, {t.d1, FromUp}});
                    all(mnew, {{t.u0, FromDown}, {t.d0, FromUp}});
                } else {
                    mnew = Split(mcur, v0, v1);
                    all(mcur, {{t.u0, FromDown}, {t.d0, FromUp}});
                    all(mnew, {{t.u1, FromDown}, {t.d1, FromUp}});
                }
            } else if (Map::Equal(t.lo, map_.S(t.lseg).v1)) {  // downward cusp, bottom on lseg
                const int v0 = map_.T(t.u0).rseg, v1 = map_.S(t.lseg).next;
                if (dir == FromUp && t.u0 == from) {
                    mnew = Split(mcur, v1, v0);
                    go(mcur, t.u0, FromDown);
                    all(mnew, {{t.d0, FromUp}, {t.u1, FromDown}, {t.d1, FromUp}});
                } else {
                    mnew = Split(mcur, v0, v1);
                    all(mcur, {{t.u1, FromDown}, {t.d0, FromUp}, {t.d1, FromUp}});
                    go(mnew, t.u0, FromDown);
                }
            } else {  // downward cusp, bottom on rseg
                const int v0 = t.rseg, v1 = map_.T(t.u0).rseg;
                if (dir == FromUp && t.u1 == from) {
                    mnew = Split(mcur, v1, v0);
                    go(mcur, t.u1, FromDown);
                    all(mnew, {{t.d1, FromUp}, {t.d0, FromUp}, {t.u0, FromDown}});
                } else {
                    mnew = Split(mcur, v0, v1);
                    all(mcur, {{t.u0, FromDown}, {t.d0, FromUp}, {t.d1, FromUp}});
                    go(mnew, t.u1, FromDown);
                }
            }
        } else if (t.d0 > 0 && t.d1 > 0) {  // upward cusp only
            if (Map::Equal(t.hi, map_.S(t.lseg).v0)) {  // top on lseg
                const int v0 = map_.T(t.d1).lseg, v1 = t.lseg;
                if (!(dir == FromDown && t.d0 == from)) {
                    mnew = Split(mcur, v1, v0);
                    all(mcur, {{t.u1, FromDown}, {t.d1, FromUp}, {t.u0, FromDown}});
                    go(mnew, t.d0, FromUp);
                } else {
                    mnew = Split(mcur, v0, v1);
                    go(mcur, t.d0, FromUp);
                    all(mnew, {{t.u0, FromDown}, {t.u1, FromDown}, {t.d1, FromUp}});
                }
            } else {  // top on rseg
                const int v0 = map_.T(t.d1).lseg, v1 = map_.S(t.rseg).next;
                if (dir == FromDown && t.d1 == from) {
                    mnew = Split(mcur, v1, v0);
                    go(mcur, t.d1, FromUp);
                    all(mnew, {{t.u1, FromDown}, {t.u0, FromDown}, {t.d0, FromUp}});
                } else {
                    mnew = Split(mcur, v0, v1);
                    all(mcur, {{t.u0, FromDown}, {t.d0, FromUp}, {t.u1, FromDown}});
                    go(mnew, t.d1, FromUp);
                }
            }
        } else {  // one above, one below
            const SeidelSegment<double>& l = map_.S(t.lseg);
            const SeidelSegment<double>& r = map_.S(t.rseg);
            int v0 = 0, v1 = 0;
            bool split = false;
            // A diagonal is needed only when the vertices at the top and the bottom lie on
            // opposite sides of the trapezoid; otherwise the piece runs straight through.
            if (Map::Equal(t.hi, l.v0) && Map::Equal(t.lo, r.v0)) {
                v0 = t.rseg;
                v1 = t.lseg;
                split = true;
            } else if (Map::Equal(t.hi, r.v1) && Map::Equal(t.lo, l.v1)) {
                v0 = r.next;
                v1 = l.next;
                split = true;
            }
            if (!split) {
                all(mcur, {{t.u0, FromDown}, {t.d0, FromUp}, {t.u1, FromDown}, {t.d1, FromUp}});
            } else if (dir == FromUp) {
                mnew = Split(mcur, v1, v0);
                all(mcur, {{t.u0, FromDown}, {t.u1, FromDown}});
                all(mnew, {{t.d1, FromUp}, {t.d0, FromUp}});
            } else {
                mnew = Split(mcur, v0, v1);
                all(mcur, {{t.d1, FromUp}, {t.d0, FromUp}});
                all(mnew, {{t.u0, FromDown}, {t.u1, FromDown}});
            }
        }
    }

    void Emit(int a, int b, int c)
    {
        if (out_.size() >= outCapacity_) throw SeidelFailure{};
        out_.push_back({a, b, c});
    }

    // Cuts one piece into triangles by going up or down its longer side with a stack of vertices
    // not yet cut off. This relies on the other side being a single segment between the highest
    // and the lowest vertex.
    void TriangulateMonotone(int first)
    {
        Chain(first).marked = true;
        const int vfirst = Chain(first).vnum;
        Point ymax = Vert(vfirst).pt, ymin = ymax;
        int posmax = first;
        int count = 1;
        int p = Chain(first).next;
        for (int v; (v = Chain(p).vnum) != vfirst; p = Chain(p).next, ++count) {
            // Happens when two entries of mon_ lead into the same ring; without the marks its
            // triangles would be emitted twice.
            if (Chain(p).marked) return;  // met an element of a piece already done
            Chain(p).marked = true;
            if (Map::Greater(Vert(v).pt, ymax)) {
                ymax = Vert(v).pt;
                posmax = p;
            }
            if (Map::Less(Vert(v).pt, ymin)) ymin = Vert(v).pt;
        }
        if (count < 3) return;
        if (count == 3) {
            // The loop ended with p back on the first vertex, so next and prev are the other two,
            // taken in chain order.
            Emit(Chain(p).vnum, Chain(Chain(p).next).vnum, Chain(Chain(p).prev).vnum);
            return;
        }

        std::vector<int> rc;  // reflex chain
        int vpos = 0, endv = 0;
        const int afterMax = Chain(posmax).next;
        // If the lowest vertex follows the highest directly, the stack starts at the bottom and
        // climbs the right side to the top. Otherwise it starts at the top and goes down the left
        // side, ending at the vertex before the highest.
        if (Map::Equal(Vert(Chain(afterMax).vnum).pt, ymin)) {  // the left side is one segment
            const int second = Chain(afterMax).next;
            rc = {Chain(afterMax).vnum, Chain(second).vnum};
            vpos = Chain(second).next;
            endv = Chain(posmax).vnum;
        } else {
            rc = {Chain(posmax).vnum, Chain(afterMax).vnum};
            vpos = Chain(afterMax).next;
            endv = Chain(Chain(posmax).prev).vnum;
            if (endv == 0) endv = n_;
        }
        int v = Chain(vpos).vnum;
        const auto push = [&]() {
            if (rc.size() >= std::size_t(count) + 1 || rc.size() >= reflexCapacity_) return false;
            rc.push_back(v);
            vpos = Chain(vpos).next;
            v = Chain(vpos).vnum;
            return true;
        };
        while (v != endv || rc.size() > 2) {
            if (rc.size() >= 2) {
                const int a = rc[rc.size() - 2], b = rc.back();
                // A positive cross product means that b is a corner that can be cut off. After
                // that v is tried again with the vertex below b, so one v can close several
                // triangles before it is pushed itself.
                if (seidel::Traits<double>::Cross(Vert(v).pt, Vert(a).pt, Vert(b).pt) > 0) {
                    Emit(a, b, v);
                    rc.pop_back();
                    continue;
                }
            }
            if (!push()) return;  // runaway chain: the piece is given up
        }
        // Two vertices are left on the stack here, as the loop stops popping at two once v has
        // reached endv. Together with v they make the last triangle: a piece of four vertices
        // gives one in the loop and this one.
        Emit(rc[rc.size() - 2], rc.back(), v);
    }

    Map& map_;
    int n_;
    std::size_t chainCapacity_, monCapacity_, outCapacity_, reflexCapacity_;
    std::vector<VertexChainElement> vert_;
    std::vector<MonotoneChainElement> mchain_;
    std::vector<int> mon_;
    std::vector<bool> visited_;
    std::vector<std::array<int, 3>> out_;
    bool aborted_ = false;
};

}  // namespace

// Sorting makes the value independent of order, so a triangle and its mirror turn share it and a
// match still needs a comparison of the vertices. Each number goes in as its low byte and then the
// rest: 300 as 44 and 1.
std::uint32_t TriangleHash(std::array<int, 3> vertices)
{
    std::sort(vertices.begin(), vertices.end());
    std::uint32_t h = 2166136261u;
    for (int v : vertices) {
        for (std::uint32_t value : {std::uint32_t(v) & 0xFFu, std::uint32_t(v) >> 8}) {
            h ^= value;
            h *= 16777619u;
        }
    }
    return h;
}

namespace {

// Builds the trapezoids and the monotone pieces, then hands them to `use`;
// false when the polygon cannot be decomposed.
template <class Use>
bool Decompose(std::span<const int> counts, std::span<const double> xy, Use use)
{
    std::size_t a = 0, n = 0;
    for (int c : counts) {
        if (c < 0) return false;
        a += std::size_t(c) + 4;
        n += std::size_t(c);
    }
    if (n == 0 || xy.size() < 2 * (n + 1) || n > 50'000'000) return false;

    // Segment k runs from vertex k to the next vertex of its contour.
    std::vector<SeidelSegment<double>> segments(n + 1);
    int i = 1;
    for (int c : counts) {
        // Contours come without a closing repeat here: with i = 5 and c = 4 the ring is 5 to 8,
        // and segment 8 leads back to 5.
        const int first = i, last = i + c - 1;
        for (; i <= last; ++i) {
            SeidelSegment<double>& s = segments[std::size_t(i)];
            const int next = i == last ? first : i + 1;
            s.v0 = {xy[std::size_t(i) * 2], xy[std::size_t(i) * 2 + 1]};
            s.v1 = {xy[std::size_t(next) * 2], xy[std::size_t(next) * 2 + 1]};
            s.next = next;
            s.prev = i == first ? last : i - 1;
        }
    }
    // Each vertex is the v0 of its own segment, so testing v0 covers the v1 values too.
    for (const auto& s : segments)
        if (!std::isfinite(s.v0.x) || !std::isfinite(s.v0.y)) return false;

    try {
        Map map(std::move(segments), 10 * a, 20 * a, true);
        map.Build();
        Decomposition decomposition(map, int(n), a);
        if (decomposition.Monotonate() == 0) return false;
        if (!decomposition.ChainsClose()) return false;
        // Runs inside the try, since triangulating can still throw when a limit is exceeded; it
        // comes after ChainsClose because the loops over a piece end only on meeting its first
        // vertex again or a marked element.
        use(decomposition);
    } catch (const SeidelFailure&) {
        return false;
    }
    return true;
}

}  // namespace

std::vector<TriangleRecord> TriangulatePolygon(std::span<const int> counts, std::span<const double> xy)
{
    std::vector<std::array<int, 3>> triangles;
    if (!Decompose(counts, xy, [&](Decomposition& d) { triangles = d.Triangulate(); })) return {};

    std::vector<TriangleRecord> out;
    out.reserve(triangles.size());
    // The first field is the triangle's position in this result.
    for (const auto& t : triangles)
        out.push_back({int(out.size()), t, TriangleHash(t)});
    return out;
}

std::vector<std::vector<int>> MonotonePieces(std::span<const int> counts, std::span<const double> xy)
{
    std::vector<std::vector<int>> pieces;
    if (!Decompose(counts, xy, [&](Decomposition& d) { pieces = d.Pieces(); })) return {};
    return pieces;
}

// Relies on the stored hashes: equal triangles with different hashes would both stay. Triangles
// that repeat a vertex are dropped. The rest keep their order and their records unchanged, so
// their numbers may have gaps.
std::vector<TriangleRecord> DistinctTriangles(std::vector<TriangleRecord> triangles)
{
    // Equal up to rotation only: (1, 2, 3) matches (2, 3, 1) but not (1, 3, 2), which turns the
    // other way.
    const auto sameTurn = [](const std::array<int, 3>& a, const std::array<int, 3>& b) {
        for (std::size_t r = 0; r < 3; ++r)
            if (a[0] == b[r] && a[1] == b[(r + 1) % 3] && a[2] == b[(r + 2) % 3]) return true;
        return false;
    };
    // From the end: a triangle goes when a later one kept is the same.
    std::vector<bool> keep(triangles.size(), false);
    std::unordered_map<std::uint32_t, std::vector<std::size_t>> kept;
    for (std::size_t i = triangles.size(); i-- > 0;) {
        const auto& v = triangles[i].vertices;
        if (v[0] == v[1] || v[1] == v[2] || v[0] == v[2]) continue;
        auto& sameHash = kept[triangles[i].hash];
        if (std::any_of(sameHash.begin(), sameHash.end(),
                        [&](std::size_t j) { return sameTurn(v, triangles[j].vertices); }))
            continue;
        keep[i] = true;
        sameHash.push_back(i);
    }
    std::vector<TriangleRecord> out;
    for (std::size_t i = 0; i < triangles.size(); ++i)
        if (keep[i]) out.push_back(triangles[i]);
    return out;
}
