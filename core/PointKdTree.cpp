/*
 * Builds a balanced tree by repeated median splits and searches it for the nearest point. Build
 * reorders an index array, not the points, halving its ranges on alternating axes. Nearest
 * descends to the near side first and leaves far sides on a stack, to be dropped once they cannot
 * win. Nodes record neither axis nor split coordinate, so both functions must alternate from x at
 * the root, and Nearest reads the coordinates from the points.
 */
#include "core/PointKdTree.h"

#include <algorithm>
#include <limits>

namespace {

double Coordinate(const KdPoint& p, int axis) { return axis == 0 ? p.x : p.y; }

}  // namespace

void PointKdTree::Build(const std::vector<KdPoint>& points)
{
    MinX = MinY = MaxX = MaxY = 0.0;
    Nodes.clear();
    const std::int64_t n = static_cast<std::int64_t>(points.size());
    if (n == 0) return;

    std::vector<std::int64_t> order(static_cast<size_t>(n));
    for (std::int64_t i = 0; i < n; ++i) order[static_cast<size_t>(i)] = i;
    Nodes.reserve(static_cast<size_t>(2 * n));  // leaves hold one or two points: fewer than 2n nodes

    struct Entry {
        std::int64_t lo, hi, node;
        int axis;
    };
    Entry stack[StackSize];
    int top = 0;
    Nodes.push_back({});
    stack[top++] = {0, n - 1, 0, 0};
    while (top > 0) {
        Entry& e = stack[top - 1];
        // Both bounds are inclusive: a difference of 0 is one point, 1 is two.
        if (e.hi - e.lo <= 1) {
            KdNode& leaf = Nodes[static_cast<size_t>(e.node)];
            leaf.Low = order[static_cast<size_t>(e.lo)];
            if (e.hi != e.lo) leaf.High = order[static_cast<size_t>(e.hi)];
            --top;
            continue;
        }
        // The median stays in the lower half, so it also reaches a leaf and can be found there: 0
        // to 4 splits into 0 to 2 and 3 to 4.
        const std::int64_t mid = (e.lo + e.hi) / 2;
        const int axis = e.axis;
        // A full sort is not needed, only that nothing before mid is greater and nothing after it
        // smaller.
        std::nth_element(order.begin() + e.lo, order.begin() + mid, order.begin() + e.hi + 1,
                         [&](std::int64_t a, std::int64_t b) {
                             return Coordinate(points[static_cast<size_t>(a)], axis) <
                                    Coordinate(points[static_cast<size_t>(b)], axis);
                         });
        const std::int64_t c = static_cast<std::int64_t>(Nodes.size());
        // The children get their indices before they exist; the two push_back calls below create
        // them in that order.
        Nodes[static_cast<size_t>(e.node)] = {c, c + 1, order[static_cast<size_t>(mid)]};
        const Entry upper{mid + 1, e.hi, c + 1, 1 - axis};
        // This overwrites the stack slot e refers to, so upper had to copy e.hi first.
        e = {e.lo, mid, c, 1 - axis};
        Nodes.push_back({});
        stack[top++] = upper;  // the upper half is split next
        Nodes.push_back({});
    }

    MinX = MaxX = points[0].x;
    MinY = MaxY = points[0].y;
    for (const KdPoint& p : points) {
        MinX = std::min(MinX, p.x);
        MaxX = std::max(MaxX, p.x);
        MinY = std::min(MinY, p.y);
        MaxY = std::max(MaxY, p.y);
    }
}

std::int64_t PointKdTree::Nearest(const KdPoint& query, const std::vector<KdPoint>& points,
                                  double bound) const
{
    if (Nodes.empty()) return -1;
    struct Entry {
        double cx, cy, d;
        std::int64_t node;
        int axis;
    };
    auto squared = [&](double x, double y) {
        return (query.y - y) * (query.y - y) + (query.x - x) * (query.x - x);
    };
    // The cell point of an entry is the nearest point of its cell to the
    // query; d is the squared distance to it, a lower bound for the cell.
    Entry stack[StackSize];
    int top = 0;
    // Clamping gives the box's nearest point: with x from 0 to 10, a query at 12 gives 10, and one
    // at 4 stays at 4.
    const double cx = MinX > query.x ? MinX : std::min(MaxX, query.x);
    const double cy = MinY > query.y ? MinY : std::min(MaxY, query.y);
    stack[top++] = {cx, cy, squared(cx, cy), 0, 0};
    double best = bound;
    std::int64_t result = -1;
    while (top > 0) {
        Entry e = stack[top - 1];
        // best may have shrunk since the entry was pushed, so a far side is tested when it
        // surfaces.
        if (e.d > best) {
            --top;
            continue;
        }
        for (;;) {
            const KdNode& node = Nodes[static_cast<size_t>(e.node)];
            if (node.Split < 0) {
                for (std::int64_t i : {node.Low, node.High}) {
                    if (i < 0) continue;
                    const KdPoint& p = points[static_cast<size_t>(i)];
                    const double d = squared(p.x, p.y);
                    if (d < best) {
                        best = d;
                        result = i;
                    }
                }
                --top;
                break;
            }
            const double s = Coordinate(points[static_cast<size_t>(node.Split)], e.axis);
            const double q = e.axis == 0 ? query.x : query.y;
            const std::int64_t nearChild = s >= q ? node.Low : node.High;
            const std::int64_t farChild = s >= q ? node.High : node.Low;
            Entry far = e;
            // Only the split coordinate moves to the dividing line. For a query at (1, 1) and a
            // split at x = 4, the far cell point is (4, 1) and d is 9.
            if (e.axis == 0)
                far.cx = s;
            else
                far.cy = s;
            far.d = squared(far.cx, far.cy);
            far.node = farChild;
            far.axis = 1 - e.axis;
            stack[top - 1] = far;
            // The near child keeps the cell point and d, so it needs no new test.
            e.node = nearChild;
            e.axis = 1 - e.axis;
            if (top == StackSize) return result;  // cannot happen for a balanced tree
            stack[top++] = e;
        }
    }
    return result;
}
