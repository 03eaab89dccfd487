#pragma once
#include <cstdint>
#include <memory>
#include <vector>

// A rectangle of the region interface: x, y, width, height in pixels.
struct RegionRect {
    int x = 0, y = 0, width = 0, height = 0;
    friend bool operator==(const RegionRect&, const RegionRect&) = default;
};

// A box of a region; x2 and y2 are exclusive.
struct RegionBox {
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    friend bool operator==(const RegionBox&, const RegionBox&) = default;
};

// An integer set of pixels made of banded boxes (the X Window System's
// region form): boxes are grouped in bands of equal y1 and y2, bands run top
// to bottom without overlapping, boxes run left to right within a band
// without overlapping or touching, and vertically adjacent bands of the same
// boxes are merged. Copies share their body until one of them is changed.
//
// A region without a body ("data-less", the default) is empty and refuses
// to take part in intersection, subtraction and union as the other operand.
class VOSKRegion {
public:
    enum class FillRule { EvenOdd = 1, Winding = 2 };
    // The containment answers, as the region interface gives them.
    enum Containment { Out = 0, PartIn = 1, In = 2 };

    VOSKRegion() = default;
    // Width or height <= 0 gives an empty region with a body.
    VOSKRegion(int x, int y, int width, int height);
    VOSKRegion(RegionRect rect) : VOSKRegion(rect.x, rect.y, rect.width, rect.height) {}
    struct Point { int x = 0, y = 0; };
    // From the top-left corner to the bottom-right one (exclusive).
    VOSKRegion(Point topLeft, Point bottomRight)
        : VOSKRegion(topLeft.x, topLeft.y, bottomRight.x - topLeft.x, bottomRight.y - topLeft.y)
    {
    }
    // The pixels inside the polygon of n points, as the X polygon scan
    // conversion fills them.
    VOSKRegion(int n, const Point* points, FillRule rule);
    // The same pixels on rows rowFrom .. rowTo - 1 only; the work grows
    // with those rows, not with the rows of the polygon.
    VOSKRegion(int n, const Point* points, FillRule rule, int rowFrom, int rowTo);
    // A body made from boxes already in region form (tests and copies).
    static VOSKRegion FromBoxes(const std::vector<RegionBox>& boxes);

    virtual ~VOSKRegion() = default;

    virtual void Clear();
    virtual bool IsEmpty() const;
    bool IsOk() const { return body_ != nullptr; }

    // False when either region is data-less.
    virtual bool ODoEquals(const VOSKRegion& other) const;
    // The bounding box as x, y, width, height; data-less gives 0, 0, -1, -1
    // and false.
    virtual bool ODoGetExtents(int& x, int& y, int& width, int& height) const;
    virtual Containment ODoPointIn(int x, int y) const;
    virtual Containment ODoRectIn(const RegionRect& rect) const;
    virtual bool ODoTranslate(int dx, int dy);
    virtual bool ODoUnionRect(const RegionRect& rect);
    virtual bool ODoUnionWithRegion(const VOSKRegion& region);
    virtual bool ODoIntersect(const VOSKRegion& region);
    // This minus the other.
    virtual bool ODoSubtract(const VOSKRegion& region);

    // The boxes in band order; empty for a data-less region.
    const std::vector<RegionBox>& Boxes() const;
    RegionBox Extents() const;
    int BoxCount() const { return body_ ? int(body_->boxes.size()) : 0; }

    struct Body {
        std::vector<RegionBox> boxes;
        RegionBox extents;
    };

private:
    Body& Exclusive();
    std::shared_ptr<Body> body_;
};

// Walks the rectangles of a region in band order (top to bottom, left to
// right within a band). The boxes are copied when it is made.
class VOSKRegionIterator {
public:
    explicit VOSKRegionIterator(const VOSKRegion& region);
    bool HaveRects() const { return current_ < rects_.size(); }
    // The zero rectangle once the walk has ended.
    RegionRect GetRect() const { return HaveRects() ? rects_[current_] : RegionRect{}; }
    void Next()
    {
        if (current_ < rects_.size()) ++current_;
    }

private:
    VOSKRegion region_;
    std::size_t current_ = 0;
    std::vector<RegionRect> rects_;
};
