/*
 * Exercises an R-tree of float boxes with int payloads: the split of a full root, searches at box
 * edges, and random queries against a plain scan. The searches collect their hits through one
 * helper, which also checks the tree's own count. After the bulk insert a recursive walk from the
 * root proves the node structure, so a wrong query result can be told from a broken tree.
 */
#include "charts/RTree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <vector>

namespace {
std::vector<int> Find(const RTree& tree, const RTreeRect& q)
{
    std::vector<int> out;
    int found = 0;
    // Returning true from the callback keeps the search going; the counter must then equal the
    // number of calls.
    EXPECT_TRUE(tree.Search(q, found, [&](int d) { out.push_back(d); return true; }));
    EXPECT_EQ(found, int(out.size()));
    return out;
}

// Depth of every leaf, node fill and covers that hold their children.
void CheckNode(const RTree::Node& node, bool isRoot, int& leaves)
{
    // The root is exempt from the minimum fill, since a tree with few entries has no other node.
    if (!isRoot) {
        EXPECT_GE(node.count, RTree::kMinFill);
    }
    EXPECT_LE(node.count, RTree::kMaxBranches);
    for (int i = 0; i < node.count; ++i) {
        const auto& b = node.branch[i];
        if (node.level == 0) {
            ++leaves;
            continue;
        }
        ASSERT_TRUE(b.child);
        // Levels fall by exactly one per step down to 0, which puts all leaves at the same depth.
        EXPECT_EQ(b.child->level, node.level - 1);
        for (int k = 0; k < b.child->count; ++k) {
            const RTreeRect& c = b.child->branch[k].rect;
            EXPECT_TRUE(b.rect.minX <= c.minX && b.rect.minY <= c.minY && b.rect.maxX >= c.maxX &&
                        b.rect.maxY >= c.maxY);
        }
        CheckNode(*b.child, false, leaves);
    }
}
}  // namespace

TEST(RTree, NinthInsertSplitsTheRoot)
{
    RTree tree;
    for (int i = 0; i < 8; ++i) EXPECT_FALSE(tree.Insert({float(i), 0, float(i) + 0.5f, 1}, i));
    EXPECT_EQ(tree.Root().level, 0);
    EXPECT_EQ(tree.Root().count, 8);
    // Insert returns true when the root was split: nine entries become two children of 4 and 5
    // under a new root.
    EXPECT_TRUE(tree.Insert({8, 0, 8.5f, 1}, 8));
    ASSERT_EQ(tree.Root().level, 1);
    ASSERT_EQ(tree.Root().count, 2);
    const int a = tree.Root().branch[0].child->count, b = tree.Root().branch[1].child->count;
    EXPECT_EQ(std::min(a, b), 4);
    EXPECT_EQ(std::max(a, b), 5);
}

TEST(RTree, EdgesAndPointsAreFound)
{
    RTree tree;
    int found = 0;
    EXPECT_TRUE(tree.Search({-1, -1, 1, 1}, found, [](int) { return true; }));
    EXPECT_EQ(found, 0);

    tree.Insert({0, 0, 10, 10}, 1);
    tree.Insert({5, 5, 5, 5}, 2);  // a point: volume 0
    EXPECT_EQ(RTree::RectVolume({5, 5, 5, 5}), 0.0f);
    EXPECT_EQ(Find(tree, {10, 2, 12, 3}), std::vector<int>{1});  // touching the edge
    EXPECT_EQ(Find(tree, {5, 5, 6, 6}).size(), 2u);                // touching the point
    EXPECT_TRUE(Find(tree, {10.01f, 0, 12, 3}).empty());

    // A callback that says stop ends the search with false.
    found = 0;
    EXPECT_FALSE(tree.Search({0, 0, 10, 10}, found, [](int) { return false; }));
    // The hit that stopped the search is counted too.
    EXPECT_EQ(found, 1);
    tree.RemoveAll();
    EXPECT_TRUE(Find(tree, {0, 0, 10, 10}).empty());
    EXPECT_EQ(tree.Root().level, 0);
}

TEST(RTree, SearchMatchesALinearScan)
{
    std::mt19937 rng(2024);
    std::uniform_real_distribution<float> lon(-180, 175), lat(-80, 75), size(0, 5);
    std::vector<RTreeRect> boxes(10000);
    RTree tree;
    for (int i = 0; i < int(boxes.size()); ++i) {
        const float x = lon(rng), y = lat(rng);
        boxes[i] = {x, y, x + size(rng), y + size(rng)};
        tree.Insert(boxes[i], i);
    }
    int leaves = 0;
    CheckNode(tree.Root(), true, leaves);
    EXPECT_EQ(leaves, int(boxes.size()));

    std::uniform_real_distribution<float> span(0, 30);
    for (int q = 0; q < 300; ++q) {
        const float x = lon(rng), y = lat(rng);
        const RTreeRect query{x, y, x + span(rng), y + span(rng) / 2};
        std::vector<int> expected;
        for (int i = 0; i < int(boxes.size()); ++i)
            if (RTree::Overlap(query, boxes[i])) expected.push_back(i);
        std::vector<int> got = Find(tree, query);
        // Hits arrive in tree order, while the scan lists indices ascending.
        std::sort(got.begin(), got.end());
        ASSERT_EQ(got, expected) << "query " << q;
    }
}
