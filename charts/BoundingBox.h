#pragma once

// A plain x/y box for symbol, object and tile extents. Edges are inclusive:
// boxes that touch overlap.
class BoundingBox {
public:
    BoundingBox() = default;
    BoundingBox(double xmin, double ymin, double xmax, double ymax)
        : xmin(xmin), ymin(ymin), xmax(xmax), ymax(ymax), valid(true)
    {
    }
    virtual ~BoundingBox() = default;

    // True when the boxes do not overlap; the valid flags are not consulted.
    virtual bool IntersectOut(const BoundingBox& other) const;
    virtual bool PointInBox(double x, double y, double margin) const;

    // Grows the box to hold the point; an invalid box becomes the point.
    void Expand(double x, double y);
    void SetMin(double x, double y);
    void SetMax(double x, double y);
    // 2 apart (each box grown by the margin), 0 the other box inside this
    // one (without margin), 1 overlapping.
    int Intersect(const BoundingBox& other, double margin) const;

    double xmin = 0.0;
    double ymin = 0.0;
    double xmax = 0.0;
    double ymax = 0.0;
    bool valid = false;
};
