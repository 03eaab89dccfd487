#pragma once
#include <memory>

// A two-dimensional R-tree (Guttman, quadratic split) over float rectangles
// with an int per leaf: at most 8 branches a node, at least 4 after a split.
// The "volume" of a rectangle is the area of its circumscribed circle.
// Used from one thread at a time.
struct RTreeRect {
    float minX = 0.0f, minY = 0.0f, maxX = 0.0f, maxY = 0.0f;
};

class RTree {
public:
    static constexpr int kMaxBranches = 8;
    static constexpr int kMinFill = 4;

    struct Node;
    struct Branch {
        RTreeRect rect;
        std::unique_ptr<Node> child;  // internal nodes
        int data = 0;                 // leaves
    };
    struct Node {
        int count = 0;
        int level = 0;  // 0 for leaves
        Branch branch[kMaxBranches];
    };

    RTree();
    virtual ~RTree() = default;
    RTree(const RTree&) = delete;
    RTree& operator=(const RTree&) = delete;

    // Adds a leaf; true when the root was split (the tree grew a level).
    bool Insert(const RTreeRect& rect, int data);
    // Reports the data of every leaf whose rectangle overlaps the query
    // (touching counts) to callback(int) -> bool, counting them in found;
    // a callback that returns false stops the search, which then returns
    // false.
    template <class Callback>
    bool Search(const RTreeRect& query, int& found, Callback&& callback) const
    {
        return SearchNode(*root_, query, found, callback);
    }
    // Frees every node and starts again with an empty root.
    void RemoveAll();
    const Node& Root() const { return *root_; }

    static float RectVolume(const RTreeRect& r);
    static RTreeRect Combine(const RTreeRect& a, const RTreeRect& b);
    static bool Overlap(const RTreeRect& a, const RTreeRect& b)
    {
        return !(a.minX > b.maxX || b.minX > a.maxX || a.minY > b.maxY || b.minY > a.maxY);
    }

private:
    template <class Callback>
    static bool SearchNode(const Node& node, const RTreeRect& query, int& found, Callback& callback)
    {
        for (int i = 0; i < node.count; ++i) {
            const Branch& b = node.branch[i];
            if (!Overlap(query, b.rect)) continue;
            if (node.level > 0) {
                if (!SearchNode(*b.child, query, found, callback)) return false;
            } else {
                ++found;
                if (!callback(b.data)) return false;
            }
        }
        return true;
    }
    bool InsertRecursive(const RTreeRect& rect, int data, Node& node, std::unique_ptr<Node>& newNode, int level);
    bool AddToNode(Branch&& branch, Node& node, std::unique_ptr<Node>& newNode);
    void SplitNode(Node& node, Branch&& branch, std::unique_ptr<Node>& newNode);

    std::unique_ptr<Node> root_;
};
