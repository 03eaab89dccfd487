/*
 * Grows the tree one rectangle at a time. An insert descends from the root, taking at each level
 * the branch that PickBranch finds cheapest to enlarge, and adds the rectangle at a leaf. A full
 * node is divided by SplitNode, and its new sibling is handed back up through newNode until a
 * parent has room or the root itself splits. Each branch must keep a rectangle covering its whole
 * child, because Search skips a subtree whose rectangle misses the query.
 */
#include "charts/RTree.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr float kUnitCircleArea = 3.141593f;

// Reads branch[0] without looking at count, so the node must hold a branch; the callers pass nodes
// fresh from a split, which hold at least four.
RTreeRect NodeCover(const RTree::Node& node)
{
    RTreeRect r = node.branch[0].rect;
    for (int i = 1; i < node.count; ++i) r = RTree::Combine(r, node.branch[i].rect);
    return r;
}

int PickBranch(const RTreeRect& rect, const RTree::Node& node)
{
    int best = 0;
    float bestIncrease = 0.0f, bestVolume = 0.0f;
    for (int i = 0; i < node.count; ++i) {
        const RTreeRect& r = node.branch[i].rect;
        const float volume = RTree::RectVolume(r);
        const float increase = RTree::RectVolume(RTree::Combine(rect, r)) - volume;
        // A smaller growth wins, and equal growth goes to the smaller rectangle. A branch that
        // already contains the new rectangle grows by 0.
        if (i == 0 || increase < bestIncrease || (increase == bestIncrease && volume < bestVolume)) {
            best = i;
            bestIncrease = increase;
            bestVolume = volume;
        }
    }
    return best;
}
}  // namespace

RTree::RTree() : root_(std::make_unique<Node>()) {}

// A 6 by 8 rectangle has half sides 3 and 4, so radius 5 and volume 25 * 3.141593, about 78.5. A
// line of some length still gets a volume above 0, where its area would be 0.
float RTree::RectVolume(const RTreeRect& r)
{
    const float hx = (r.maxX - r.minX) * 0.5f;
    const float hy = (r.maxY - r.minY) * 0.5f;
    const float radius = std::sqrt(hx * hx + hy * hy);
    return radius * radius * kUnitCircleArea;
}

RTreeRect RTree::Combine(const RTreeRect& a, const RTreeRect& b)
{
    return {std::min(a.minX, b.minX), std::min(a.minY, b.minY), std::max(a.maxX, b.maxX),
            std::max(a.maxY, b.maxY)};
}

void RTree::RemoveAll() { root_ = std::make_unique<Node>(); }

bool RTree::Insert(const RTreeRect& rect, int data)
{
    std::unique_ptr<Node> sibling;
    if (!InsertRecursive(rect, data, *root_, sibling, 0))
        return false;
    // The old root and its sibling become the two branches of a root one level higher, so leaves
    // stay at level 0. NodeCover has to read the old root before it moves into a.child.
    auto newRoot = std::make_unique<Node>();
    newRoot->level = root_->level + 1;
    Branch a;
    a.rect = NodeCover(*root_);
    a.child = std::move(root_);
    Branch b;
    b.rect = NodeCover(*sibling);
    b.child = std::move(sibling);
    std::unique_ptr<Node> unused;
    AddToNode(std::move(a), *newRoot, unused);
    AddToNode(std::move(b), *newRoot, unused);
    root_ = std::move(newRoot);
    return true;
}

bool RTree::InsertRecursive(const RTreeRect& rect, int data, Node& node, std::unique_ptr<Node>& newNode,
                            int level)
{
    if (node.level > level) {
        const int i = PickBranch(rect, node);
        std::unique_ptr<Node> other;
        if (!InsertRecursive(rect, data, *node.branch[i].child, other, level)) {
            // The child only gained this rectangle, so stretching the stored one is enough. After
            // a split the child has lost branches and is measured again instead.
            node.branch[i].rect = Combine(rect, node.branch[i].rect);
            return false;
        }
        node.branch[i].rect = NodeCover(*node.branch[i].child);
        Branch b;
        b.rect = NodeCover(*other);
        b.child = std::move(other);
        return AddToNode(std::move(b), node, newNode);
    }
    Branch b;
    b.rect = rect;
    b.data = data;
    return AddToNode(std::move(b), node, newNode);
}

bool RTree::AddToNode(Branch&& branch, Node& node, std::unique_ptr<Node>& newNode)
{
    if (node.count < kMaxBranches) {
        node.branch[node.count++] = std::move(branch);
        return false;
    }
    SplitNode(node, std::move(branch), newNode);
    return true;
}

void RTree::SplitNode(Node& node, Branch&& extra, std::unique_ptr<Node>& newNode)
{
    constexpr int kTotal = kMaxBranches + 1;
    Branch buffer[kTotal];
    for (int i = 0; i < kMaxBranches; ++i) buffer[i] = std::move(node.branch[i]);
    buffer[kMaxBranches] = std::move(extra);
    RTreeRect cover = buffer[0].rect;
    for (int i = 1; i < kTotal; ++i) cover = Combine(cover, buffer[i].rect);
    const float coverVolume = RectVolume(cover);

    int group[kTotal];
    std::fill(group, group + kTotal, -1);
    int count[2] = {0, 0};
    RTreeRect groupCover[2];
    float groupVolume[2] = {0.0f, 0.0f};
    auto assign = [&](int i, int g) {
        group[i] = g;
        groupCover[g] = count[g] == 0 ? buffer[i].rect : Combine(buffer[i].rect, groupCover[g]);
        groupVolume[g] = RectVolume(groupCover[g]);
        ++count[g];
    };

    // Seeds: the pair that would waste the most volume together.
    float worst = -coverVolume - 1.0f;
    int seed0 = 0, seed1 = 1;
    for (int a = 0; a < kTotal - 1; ++a) {
        const float va = RectVolume(buffer[a].rect);
        for (int b = a + 1; b < kTotal; ++b) {
            const float waste = RectVolume(Combine(buffer[a].rect, buffer[b].rect)) - va -
                                RectVolume(buffer[b].rect);
            if (waste > worst) {
                worst = waste;
                seed0 = a;
                seed1 = b;
            }
        }
    }
    assign(seed0, 0);
    assign(seed1, 1);

    // With 9 branches and a minimum of 4, a group stops at 5. Each round takes the branch whose
    // two growths differ most and gives it to the group that grows less.
    while (count[0] + count[1] < kTotal && count[0] < kTotal - kMinFill && count[1] < kTotal - kMinFill) {
        float biggest = -1.0f;
        int chosen = -1, better = 0;
        for (int i = 0; i < kTotal; ++i) {
            if (group[i] != -1) continue;
            const float growth0 = RectVolume(Combine(buffer[i].rect, groupCover[0])) - groupVolume[0];
            const float growth1 = RectVolume(Combine(buffer[i].rect, groupCover[1])) - groupVolume[1];
            float diff = growth1 - growth0;
            int g = 0;
            if (diff < 0.0f) {
                g = 1;
                diff = -diff;
            }
            if (diff > biggest) {
                biggest = diff;
                chosen = i;
                better = g;
            } else if (diff == biggest && count[g] < count[better]) {
                chosen = i;
                better = g;
            }
        }
        assign(chosen, better);
    }
    // One group has reached 5, so the rest go to the other, which ends with 4.
    if (count[0] + count[1] < kTotal) {
        const int g = count[0] >= kTotal - kMinFill ? 1 : 0;
        for (int i = 0; i < kTotal; ++i)
            if (group[i] == -1) assign(i, g);
    }

    newNode = std::make_unique<Node>();
    newNode->level = node.level;
    // Neither group exceeds 5 branches, so AddToNode finds room here and does not split again.
    node.count = 0;
    std::unique_ptr<Node> unused;
    for (int i = 0; i < kTotal; ++i)
        AddToNode(std::move(buffer[i]), group[i] == 0 ? node : *newNode, unused);
}
