/*
 * Exercises a planar nearest-point tree from both ends: node by node on trees of zero to three
 * points, then against a full scan on random clouds of up to 20000 points. Build comes first, and
 * each query hands Nearest the same vector that Build was given, because the answer is an index
 * into it. Bounds are squared distances and are strict, and -1 means that no point lies under the
 * bound.
 */
#include "core/PointKdTree.h"

#include <gtest/gtest.h>

#include <limits>
#include <random>
#include <vector>

namespace {

// The bound is compared with squared distances, so the largest double lets through any distance
// these coordinates can give.
constexpr double kNoBound = std::numeric_limits<double>::max();

// No square root is taken, so results compare directly with the bound passed to Nearest.
double Squared(const KdPoint& a, const KdPoint& b) { return (a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y); }

// The first index strictly nearest below the bound, by a full scan.
std::int64_t BruteNearest(const KdPoint& q, const std::vector<KdPoint>& points, double bound)
{
    // Stays -1 for an empty vector or when nothing is under the bound, the same answer Nearest
    // gives.
    std::int64_t best = -1;
    for (size_t i = 0; i < points.size(); ++i) {
        const double d = Squared(q, points[i]);
        if (d < bound) {
            bound = d;
            best = static_cast<std::int64_t>(i);
        }
    }
    return best;
}

TEST(PointKdTree, SmallTreesHaveTheirDocumentedShape)
{
    PointKdTree tree;
    std::vector<KdPoint> none;
    tree.Build(none);
    EXPECT_TRUE(tree.Empty());
    EXPECT_EQ(tree.Nearest({1, 2}, none, kNoBound), -1);

    std::vector<KdPoint> one{{5, 6}};
    tree.Build(one);
    // A lone point makes the root a leaf: Split is -1, Low holds the point's index and the -1 in
    // High marks the second place as empty.
    ASSERT_EQ(tree.Nodes.size(), 1u);
    EXPECT_EQ(tree.Nodes[0].Low, 0);
    EXPECT_EQ(tree.Nodes[0].High, -1);
    EXPECT_EQ(tree.Nodes[0].Split, -1);
    EXPECT_EQ(tree.Nearest({-100, 100}, one, kNoBound), 0);

    std::vector<KdPoint> two{{0, 0}, {2, 0}};
    tree.Build(two);
    ASSERT_EQ(tree.Nodes.size(), 1u);  // one leaf holding both
    EXPECT_EQ(tree.Nearest({1, 0}, two, kNoBound), 0);  // halfway: the first index

    std::vector<KdPoint> three{{9, 0}, {1, 5}, {4, -3}};
    tree.Build(three);
    ASSERT_EQ(tree.Nodes.size(), 3u);
    // Sorted by x the points are 1, 4 and 9, at indices 1, 2 and 0, so index 2 splits. In this
    // inner node Low and High are node numbers; in the leaves below they are point indices.
    EXPECT_EQ(tree.Nodes[0].Split, 2);  // middle by x
    EXPECT_EQ(tree.Nodes[0].Low, 1);
    EXPECT_EQ(tree.Nodes[0].High, 2);
    const KdNode& lower = tree.Nodes[1];
    const KdNode& upper = tree.Nodes[2];
    EXPECT_EQ(lower.Split, -1);
    EXPECT_NE(lower.High, -1);  // two points: indices 1 and 2
    // The split point itself goes down into the lower leaf. The sum 1 + 2 accepts the two indices
    // in either order.
    EXPECT_EQ(lower.Low + lower.High, 3);
    EXPECT_EQ(upper.Low, 0);
    EXPECT_EQ(upper.High, -1);
    EXPECT_DOUBLE_EQ(tree.MinX, 1);
    EXPECT_DOUBLE_EQ(tree.MaxX, 9);
    EXPECT_DOUBLE_EQ(tree.MinY, -3);
    EXPECT_DOUBLE_EQ(tree.MaxY, 5);
}

TEST(PointKdTree, NearestAgreesWithABruteForceScan)
{
    std::mt19937 rng(2024);
    std::uniform_real_distribution<double> lon(-180, 180), lat(-90, 90), wide(-400, 400);
    for (size_t n : {1u, 2u, 3u, 7u, 64u, 1000u, 20000u}) {
        std::vector<KdPoint> points(n);
        for (KdPoint& p : points) p = {lon(rng), lat(rng)};
        PointKdTree tree;
        tree.Build(points);
        for (int i = 0; i < 500; ++i) {
            // Inside and far outside the bounding box.
            const KdPoint q = i % 3 ? KdPoint{lon(rng), lat(rng)} : KdPoint{wide(rng), wide(rng)};
            const std::int64_t expected = BruteNearest(q, points, kNoBound);
            const std::int64_t got = tree.Nearest(q, points, kNoBound);
            ASSERT_GE(got, 0);
            // Distances are compared instead of indices, because two points equally far away may
            // be found in a different order by the tree and the scan.
            EXPECT_EQ(Squared(q, points[static_cast<size_t>(got)]),
                      Squared(q, points[static_cast<size_t>(expected)]))
                << "n " << n << " query " << q.x << " " << q.y;
            // A bound: just above the nearest squared distance finds it, at it finds none.
            const double d = Squared(q, points[static_cast<size_t>(expected)]);
            EXPECT_EQ(tree.Nearest(q, points, d), -1);
            // The added 1e-300 matters when d is 0: scaling alone would leave a bound of 0, and no
            // squared distance is strictly below that.
            EXPECT_GE(tree.Nearest(q, points, d * 1.0000001 + 1e-300), 0);
        }
    }
}

TEST(PointKdTree, RepeatedCoordinatesAreAllFound)
{
    // Many equal x (and equal y) values fall on both sides of splits.
    std::vector<KdPoint> points;
    for (int i = 0; i < 40; ++i)
        for (int j = 0; j < 5; ++j) points.push_back({static_cast<double>(i % 4), static_cast<double>(j + i)});
    PointKdTree tree;
    tree.Build(points);
    for (size_t i = 0; i < points.size(); ++i) {
        const std::int64_t got = tree.Nearest(points[i], points, kNoBound);
        ASSERT_GE(got, 0);
        // Some points are exact duplicates: (0, 4) arises from i = 0, j = 4 and again from i = 4,
        // j = 0. The index found may therefore differ from i, but the distance must be 0.
        EXPECT_EQ(Squared(points[i], points[static_cast<size_t>(got)]), 0.0) << i;
    }
}

TEST(PointKdTree, DistanceIsPlanarWithoutWrapping)
{
    std::vector<KdPoint> points{{179, 0}, {-179, 0}, {0, 10}};
    PointKdTree tree;
    tree.Build(points);
    // Index 1 is 0.5 away and index 0 is 357.5 away, since 179 and -179 count as far apart.
    EXPECT_EQ(tree.Nearest({-178.5, 0}, points, kNoBound), 1);
    EXPECT_EQ(tree.Nearest({178.5, 0}, points, kNoBound), 0);
    EXPECT_EQ(tree.Nearest({179, 0}, points, 1.0), 0);
    EXPECT_EQ(tree.Nearest({90, 0}, points, 80.0 * 80.0), -1);  // everything farther than 80 degrees
    // Index 0 is 89 away, and 7921 is under 8100. The point (0, 10) just misses with 90 * 90 + 10
    // * 10 = 8200.
    EXPECT_EQ(tree.Nearest({90, 0}, points, 90.0 * 90.0), 0);
}

}  // namespace
