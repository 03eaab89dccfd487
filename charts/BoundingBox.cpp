/*
 * Grows an axis-aligned box from points and tests it against points and other boxes; while valid
 * is false, the first point given to Expand, SetMin or SetMax becomes both corners.
 */
#include "charts/BoundingBox.h"

bool BoundingBox::IntersectOut(const BoundingBox& other) const
{
    return xmin > other.xmax || other.xmin > xmax || other.ymin > ymax || ymin > other.ymax;
}

bool BoundingBox::PointInBox(double x, double y, double margin) const
{
    return xmin - margin <= x && x <= xmax + margin && ymin - margin <= y && y <= ymax + margin;
}

void BoundingBox::Expand(double x, double y)
{
    if (!valid) {
        xmin = xmax = x;
        ymin = ymax = y;
        valid = true;
        return;
    }
    if (x < xmin) xmin = x;
    if (x > xmax) xmax = x;
    if (y < ymin) ymin = y;
    if (y > ymax) ymax = y;
}

void BoundingBox::SetMin(double x, double y)
{
    xmin = x;
    ymin = y;
    if (!valid) {
        xmax = x;
        ymax = y;
        valid = true;
    }
}

void BoundingBox::SetMax(double x, double y)
{
    xmax = x;
    ymax = y;
    if (!valid) {
        xmin = x;
        ymin = y;
        valid = true;
    }
}

int BoundingBox::Intersect(const BoundingBox& other, double margin) const
{
    // Both boxes grow by the margin, so gaps up to twice its size still count as meeting: with
    // margin 1, edges at 10 and 12 are not apart, since 11 > 11 is false.
    const double m = margin;
    if (xmin - m > other.xmax + m || other.xmin - m > xmax + m || other.ymin - m > ymax + m ||
        ymin - m > other.ymax + m)
        return 2;
    if (other.xmin >= xmin && other.xmax <= xmax && other.ymin >= ymin && other.ymax <= ymax)
        return 0;
    return 1;
}
