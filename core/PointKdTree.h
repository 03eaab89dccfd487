#pragma once
// Nearest-point search over a fixed array of two-dimensional points: tide
// stations, current-atlas nodes, map picks. Callers store longitude as x and
// latitude as y in degrees; distance is plain planar distance in those units
// (no wrap at the 180th meridian, no cosine of latitude).
//
// The tree indexes the caller's array and does not own it: the same array,
// unchanged, is passed to Build and to every query.

#include <cstdint>
#include <vector>

struct KdPoint {
    double x = 0.0;
    double y = 0.0;
};

// An inner node has Split >= 0 (the index of its median point) and children
// Low and High = Low + 1 in the node vector; a leaf has Split -1 and holds the
// point Low, and High too unless High is -1.
struct KdNode {
    std::int64_t Low = -1;
    std::int64_t High = -1;
    std::int64_t Split = -1;
};

class PointKdTree {
public:
    // Builds over indices 0 to n-1 of points; an empty array gives an empty tree.
    void Build(const std::vector<KdPoint>& points);

    // The index of the point nearest to query whose squared distance is
    // strictly below bound, or -1. Among points at the same distance the
    // first one reached wins. Allocates nothing.
    std::int64_t Nearest(const KdPoint& query, const std::vector<KdPoint>& points, double bound) const;

    bool Empty() const { return Nodes.empty(); }

    double MinX = 0.0, MinY = 0.0, MaxX = 0.0, MaxY = 0.0;
    std::vector<KdNode> Nodes;

    // Depth bound of both traversals; a median-split tree over any point
    // count that fits in memory stays well below it.
    static constexpr int StackSize = 64;
};
