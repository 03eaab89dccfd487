/*
 * Builds a Delaunay triangulation by growing a mesh outwards from a small seed triangle. Points
 * are sorted by distance from the seed's circumcentre, so each new one is joined to the outside of
 * the current hull, and edge flips then restore the Delaunay property. The hull is a circular
 * linked list over point indices, with an angular hash to find a nearby hull point quickly.
 * Triangles and half-edges share one numbering: entry e is a corner and also the edge leaving it,
 * and e / 3 is its triangle.
 */
#include "routing/DelaunayTriangulation.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace {

// An absolute tolerance: for coordinates of 2 or more neighbouring doubles are already farther
// apart, so only identical values count as equal.
constexpr double Epsilon = 2.220446049250313e-16;

// Returns the squared distance, which is enough because results are only compared with one another
// or with zero.
double Dist(double ax, double ay, double bx, double by)
{
    const double dx = ax - bx, dy = ay - by;
    return dx * dx + dy * dy;
}

// True for a left turn with y pointing up: (0,0), (1,0), (0,1) gives -1. Collinear points give
// false, so an edge seen exactly end-on does not count as visible.
bool Orient(double px, double py, double qx, double qy, double rx, double ry)
{
    return (qy - py) * (rx - qx) - (qx - px) * (ry - qy) < 0.0;
}

// Returns the squared radius: (0,0), (2,0), (0,2) has its centre at (1,1) and gives 2. Coincident
// or collinear points return the largest double, so they never win the search for the smallest
// circle.
double Circumradius(double ax, double ay, double bx, double by, double cx, double cy)
{
    const double dx = bx - ax, dy = by - ay, ex = cx - ax, ey = cy - ay;
    const double bl = dx * dx + dy * dy, cl = ex * ex + ey * ey, d = dx * ey - dy * ex;
    const double x = (ey * bl - dy * cl) * 0.5 / d;
    const double y = (dx * cl - ex * bl) * 0.5 / d;
    if (bl != 0.0 && cl != 0.0 && d != 0.0) return x * x + y * y;
    return std::numeric_limits<double>::max();
}

// Has no guard for collinear points, whose d is zero; Triangulate rejects them before calling.
void Circumcentre(double ax, double ay, double bx, double by, double cx, double cy, double& x, double& y)
{
    const double dx = bx - ax, dy = by - ay, ex = cx - ax, ey = cy - ay;
    const double bl = dx * dx + dy * dy, cl = ex * ex + ey * ey, d = dx * ey - dy * ex;
    x = ax + (ey * bl - dy * cl) * 0.5 / d;
    y = ay + (dx * cl - ex * bl) * 0.5 / d;
}

// The sign fits triangles for which Orient is false. Corners (0,0), (0,1), (1,0) with p at
// (0.5,0.5) give -0.5, so p is inside.
bool InCircle(double ax, double ay, double bx, double by, double cx, double cy, double px, double py)
{
    const double dx = ax - px, dy = ay - py, ex = bx - px, ey = by - py, fx = cx - px, fy = cy - py;
    const double ap = dx * dx + dy * dy, bp = ex * ex + ey * ey, cp = fx * fx + fy * fy;
    return (dx * (ey * cp - bp * fy) - dy * (ex * cp - bp * fx) + ap * (ex * fy - ey * fx)) < 0.0;
}

bool Equal(double x1, double y1, double x2, double y2)
{
    return std::fabs(x1 - x2) <= Epsilon && std::fabs(y1 - y2) <= Epsilon;
}

}  // namespace

// Maps the direction from the centre to a slot without trigonometry: the value a grows steadily
// from 0 to 1 over a full turn. With 10 slots, dx = 1 and dy = 0 give a = 0.5 and slot 5. A value
// that rounds to 1 wraps to slot 0.
std::size_t DelaunayTriangulation::HashKey(double x, double y) const
{
    const double dx = x - centreX_, dy = y - centreY_;
    const double p = dx / (std::fabs(dx) + std::fabs(dy));
    const double a = (dy > 0.0 ? 3.0 - p : 1.0 + p) / 4.0;
    // At the centre p is 0 / 0, and the negated test catches the resulting NaN.
    if (!(a >= 0.0)) return 0;  // the point is the centre itself
    const auto key = std::size_t(std::llround(std::floor(a * double(hashSize_))));
    return key < hashSize_ ? key : key % hashSize_;
}

// Records the pair in both directions. An index may overwrite an entry or append exactly one;
// anything beyond would leave a gap and throws. With b Invalid only a is written, marking a hull
// edge.
void DelaunayTriangulation::Link(std::size_t a, std::size_t b)
{
    const std::size_t size = halfedges.size();
    if (a == size)
        halfedges.push_back(b);
    else if (a < size)
        halfedges[a] = b;
    else
        throw std::runtime_error("Cannot link edge");
    if (b != Invalid) {
        const std::size_t size2 = halfedges.size();
        if (b == size2)
            halfedges.push_back(a);
        else if (b < size2)
            halfedges[b] = a;
        else
            throw std::runtime_error("Cannot link edge");
    }
}

// Returns the first of three consecutive half-edges, running i0 to i1, i1 to i2 and i2 to i0; a, b
// and c are their opposites. Linking in this order lets halfedges grow in step with triangles.
std::size_t DelaunayTriangulation::AddTriangle(std::size_t i0, std::size_t i1, std::size_t i2, std::size_t a,
                                               std::size_t b, std::size_t c)
{
    const std::size_t t = triangles.size();
    triangles.push_back(i0);
    triangles.push_back(i1);
    triangles.push_back(i2);
    Link(t, a);
    Link(t + 1, b);
    Link(t + 2, c);
    return t;
}

// Checks edge a and, after each flip, the edges that flip exposed, using a stack instead of
// recursion. Returns the half-edge before a in its triangle, which the caller stores as the hull
// edge leaving the new point.
std::size_t DelaunayTriangulation::Legalize(std::size_t a)
{
    std::size_t i = 0, ar = 0;
    edgeStack_.clear();
    // One insertion flips each edge at most once when the in-circle test is
    // exact; rounding can make it flip a pair back and forth. Past this many
    // flips the mesh is left as it is (still a valid triangulation).
    std::size_t flipsLeft = triangles.size() + 3;
    for (;;) {
        const std::size_t b = halfedges[a];
        // Steps within one triangle: for a = 7 the triangle starts at 6, the previous edge is 6
        // and the next is 8.
        const std::size_t a0 = 3 * (a / 3);
        ar = a0 + (a + 2) % 3;
        if (b == Invalid) {
            if (i == 0) break;
            a = edgeStack_[--i];
            continue;
        }
        const std::size_t b0 = 3 * (b / 3);
        const std::size_t al = a0 + (a + 1) % 3;
        const std::size_t bl = b0 + (b + 2) % 3;
        // pr and pl are the ends of the shared edge, p0 and p1 the corners facing it on either
        // side. If p1 lies in the circle through the other three, the flip replaces edge pr-pl by
        // p0-p1.
        const std::size_t p0 = triangles[ar], pr = triangles[a], pl = triangles[al], p1 = triangles[bl];
        const bool illegal = InCircle(coords[2 * p0], coords[2 * p0 + 1], coords[2 * pr], coords[2 * pr + 1],
                                      coords[2 * pl], coords[2 * pl + 1], coords[2 * p1], coords[2 * p1 + 1]);
        if (!illegal || flipsLeft == 0) {
            if (i == 0 || flipsLeft == 0) break;
            a = edgeStack_[--i];
            continue;
        }
        --flipsLeft;
        triangles[a] = p1;
        triangles[b] = p0;
        // After the flip the edge that was bl is half-edge a. If it lies on the hull, hullTri must
        // follow, or a later triangle would be linked to the wrong edge.
        const std::size_t hbl = halfedges[bl];
        if (hbl == Invalid) {
            // The hull as it was before this insertion, walked backwards: the
            // insertion marks the points it removes with hullNext[e] == e but
            // leaves every hullPrev link of the old hull in place.
            std::size_t e = hullStart;
            for (std::size_t steps = hullPrev.size(); steps-- > 0;) {
                if (hullTri[e] == bl) {
                    hullTri[e] = a;
                    break;
                }
                e = hullPrev[e];
                if (e == hullStart) break;
            }
        }
        Link(a, hbl);
        // Must read halfedges[ar] before the next line overwrites it.
        Link(b, halfedges[ar]);
        Link(ar, bl);
        const std::size_t br = b0 + (b + 1) % 3;
        // i is the stack depth and the vector is never shrunk here, so slots already popped are
        // reused.
        if (i < edgeStack_.size())
            edgeStack_[i] = br;
        else
            edgeStack_.push_back(br);
        ++i;
    }
    return ar;
}

void DelaunayTriangulation::Triangulate(const std::vector<double>& coordinates)
{
    coords = coordinates;
    triangles.clear();
    halfedges.clear();
    const std::size_t n = coords.size() / 2;

    double minX = std::numeric_limits<double>::max(), minY = minX;
    double maxX = std::numeric_limits<double>::min(), maxY = maxX;
    for (std::size_t i = 0; i < n; ++i) {
        const double x = coords[2 * i], y = coords[2 * i + 1];
        minX = std::min(minX, x);
        minY = std::min(minY, y);
        maxX = std::max(maxX, x);
        maxY = std::max(maxY, y);
    }
    const double cx = (minX + maxX) / 2, cy = (minY + maxY) / 2;

    std::size_t i0 = Invalid, i1 = Invalid, i2 = Invalid;
    double minDist = std::numeric_limits<double>::max();
    for (std::size_t i = 0; i < n; ++i) {
        const double d = Dist(cx, cy, coords[2 * i], coords[2 * i + 1]);
        if (d < minDist) {
            i0 = i;
            minDist = d;
        }
    }
    if (i0 == Invalid) throw std::runtime_error("not triangulation");
    const double i0x = coords[2 * i0], i0y = coords[2 * i0 + 1];
    minDist = std::numeric_limits<double>::max();
    for (std::size_t i = 0; i < n; ++i) {
        if (i == i0) continue;
        const double d = Dist(i0x, i0y, coords[2 * i], coords[2 * i + 1]);
        // A zero distance means a duplicate of i0, which cannot span an edge.
        if (d < minDist && d > 0.0) {
            i1 = i;
            minDist = d;
        }
    }
    if (i1 == Invalid) throw std::runtime_error("not triangulation");
    double i1x = coords[2 * i1], i1y = coords[2 * i1 + 1];
    double minRadius = std::numeric_limits<double>::max();
    // The smallest circle through the first two points makes a seed triangle with no other point
    // inside that circle.
    for (std::size_t i = 0; i < n; ++i) {
        if (i == i0 || i == i1) continue;
        const double r = Circumradius(i0x, i0y, i1x, i1y, coords[2 * i], coords[2 * i + 1]);
        if (r < minRadius) {
            i2 = i;
            minRadius = r;
        }
    }
    // Reached without a usable third point when there are only two points or all are collinear.
    if (!(minRadius < std::numeric_limits<double>::max())) throw std::runtime_error("not triangulation");
    double i2x = coords[2 * i2], i2y = coords[2 * i2 + 1];
    // The visibility and in-circle tests rely on one winding, the one for which Orient is false,
    // so the seed is turned to it.
    if (Orient(i0x, i0y, i1x, i1y, i2x, i2y)) {
        std::swap(i1, i2);
        std::swap(i1x, i2x);
        std::swap(i1y, i2y);
    }
    Circumcentre(i0x, i0y, i1x, i1y, i2x, i2y, centreX_, centreY_);

    ids_.resize(n);
    distances_.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        ids_[i] = i;
        distances_[i] = Dist(coords[2 * i], coords[2 * i + 1], centreX_, centreY_);
    }
    // Ties are ordered by x, then y, which puts exact duplicates next to each other for the check
    // against the previous point.
    std::sort(ids_.begin(), ids_.end(), [&](std::size_t a, std::size_t b) {
        if (distances_[a] != distances_[b]) return distances_[a] < distances_[b];
        if (coords[2 * a] != coords[2 * b]) return coords[2 * a] < coords[2 * b];
        return coords[2 * a + 1] < coords[2 * b + 1];
    });

    // About the square root of the point count: 10 points get 4 slots.
    hashSize_ = std::size_t(std::llround(std::ceil(std::sqrt(double(n)))));
    hash_.assign(hashSize_, Invalid);
    hullPrev.assign(n, 0);
    hullNext.assign(n, 0);
    hullTri.assign(n, 0);
    hullStart = i0;
    // The hull starts as the ring i0, i1, i2. hullTri holds the half-edge leaving each hull point,
    // here 0, 1 and 2.
    hullNext[i0] = hullPrev[i2] = i1;
    hullNext[i1] = hullPrev[i0] = i2;
    hullNext[i2] = hullPrev[i1] = i0;
    hullTri[i0] = 0;
    hullTri[i1] = 1;
    hullTri[i2] = 2;
    hash_[HashKey(i0x, i0y)] = i0;
    hash_[HashKey(i1x, i1y)] = i1;
    hash_[HashKey(i2x, i2y)] = i2;

    // A triangulation of n points with h on the hull has 2n - 2 - h triangles, and h is at least
    // 3, so 10 points need at most 15.
    const std::size_t maxTriangles = n < 3 ? 1 : 2 * n - 5;
    triangles.reserve(maxTriangles * 3);
    halfedges.reserve(maxTriangles * 3);
    AddTriangle(i0, i1, i2, Invalid, Invalid, Invalid);

    double xp = std::numeric_limits<double>::quiet_NaN(), yp = xp;
    for (std::size_t k = 0; k < n; ++k) {
        const std::size_t i = ids_[k];
        const double x = coords[2 * i], y = coords[2 * i + 1];
        if (k > 0 && Equal(x, y, xp, yp)) continue;
        xp = x;
        yp = y;
        if (Equal(x, y, i0x, i0y) || Equal(x, y, i1x, i1y) || Equal(x, y, i2x, i2y)) continue;

        // A visible edge of the hull, found through the angular hash.
        std::size_t start = Invalid;
        const std::size_t key = HashKey(x, y);
        for (std::size_t j = 0; j < hashSize_; ++j) {
            const std::size_t candidate = hash_[(key + j) % hashSize_];
            // Slots are not cleared when a point leaves the hull, so a stale entry is recognised
            // by its link to itself and passed over.
            if (candidate != Invalid && candidate != hullNext[candidate]) {
                start = candidate;
                break;
            }
        }
        if (start == Invalid) continue;
        start = hullPrev[start];
        std::size_t e = start, q;
        // Advances until the edge from e to q faces the new point. A full turn without one means
        // no edge is visible.
        while (q = hullNext[e], !Orient(x, y, coords[2 * e], coords[2 * e + 1], coords[2 * q], coords[2 * q + 1])) {
            e = q;
            if (e == start) {
                e = Invalid;
                break;
            }
        }
        if (e == Invalid) continue;  // a near-duplicate point

        // The third edge, from the old neighbour back to e, is glued to the old hull edge, so
        // hullTri[e] must be read here before it is replaced below.
        std::size_t t = AddTriangle(e, i, hullNext[e], Invalid, Invalid, hullTri[e]);
        hullTri[i] = Legalize(t + 2);
        hullTri[e] = t;

        // Each walk removes hull points, so it ends within n steps; rounding
        // must not make it circle.
        std::size_t next = hullNext[e];
        for (std::size_t steps = n;
             steps-- > 0 &&
             (q = hullNext[next], Orient(x, y, coords[2 * next], coords[2 * next + 1], coords[2 * q], coords[2 * q + 1]));) {
            // Fills the notch between the new point and the next visible edge, sharing one side
            // with the previous triangle and one with the old hull.
            t = AddTriangle(next, i, q, hullTri[i], Invalid, hullTri[next]);
            hullTri[i] = Legalize(t + 2);
            hullNext[next] = next;  // removed from the hull
            next = q;
        }
        // Needed only when the first edge tried was already visible, as edges before it may be
        // visible too. Otherwise the forward search has just passed a hidden edge and e is the
        // first visible one.
        if (e == start) {
            for (std::size_t steps = n;
                 steps-- > 0 &&
                 (q = hullPrev[e], Orient(x, y, coords[2 * q], coords[2 * q + 1], coords[2 * e], coords[2 * e + 1]));) {
                t = AddTriangle(q, i, e, Invalid, hullTri[e], hullTri[q]);
                Legalize(t + 2);
                hullTri[q] = t;
                hullNext[e] = e;
                e = q;
            }
        }
        // Splices the new point between e and next, the two ends of the visible stretch. hullStart
        // moves to e, which is certainly still on the hull, and both points are hashed again so
        // that later searches find live entries.
        hullPrev[i] = e;
        hullStart = e;
        hullPrev[next] = i;
        hullNext[e] = i;
        hullNext[i] = next;
        hash_[HashKey(x, y)] = i;
        hash_[HashKey(coords[2 * e], coords[2 * e + 1])] = e;
    }
}
