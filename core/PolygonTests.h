#pragma once

// Point-in-polygon, segment crossing and line clipping. The sign tests give
// -1 for an exact zero, so a point on a line counts on its -1 side: that is
// what makes a ray through a vertex count once. Inline and allocation-free.

#include <cmath>

#include "core/Bearings.h"
#include "core/LonLat.h"

namespace polygon {
inline constexpr double RayEnd = 1e8;  // far end of the ray, in the polygon's own unit

// Form A of X against the directed line A->B.
inline int SideA(double xx, double xy, double ax, double ay, double bx, double by)
{
    return (xy - ay) * (bx - ax) > (xx - ax) * (by - ay) ? 1 : -1;
}

// Form B on float pairs: differences in 32-bit, products in 64-bit floats.
inline int SideB(LonLat x, LonLat a, LonLat b)
{
    const float dxa = x.lon - a.lon, dya = x.lat - a.lat;
    const float dxb = b.lon - a.lon, dyb = b.lat - a.lat;
    return double(dxa) * double(dyb) > double(dya) * double(dxb) ? 1 : -1;
}
}  // namespace polygon

// Even-odd test of (px, py) against n vertices, ray towards +x. 1 inside.
inline int PointInPolygon(const DoublePair* vertices, int n, float px, float py)
{
    if (n < 2) return 0;
    const double x = px, y = py, qx = polygon::RayEnd, qy = py;
    int crossings = 0;
    for (int i = 0; i < n; ++i) {
        const DoublePair& a = vertices[i];
        const DoublePair& b = vertices[i + 1 < n ? i + 1 : 0];
        if (polygon::SideA(a.x, a.y, x, y, qx, qy) * polygon::SideA(b.x, b.y, x, y, qx, qy) < 0 &&
            polygon::SideA(x, y, a.x, a.y, b.x, b.y) * polygon::SideA(qx, qy, a.x, a.y, b.x, b.y) < 0)
            ++crossings;
    }
    return crossings & 1;
}

// 1 when segment a-b crosses segment c-d. An end point exactly on the other
// segment's line lies on its -1 side.
inline int SegmentsCross(LonLat a, LonLat b, LonLat c, LonLat d)
{
    if (polygon::SideB(c, a, b) * polygon::SideB(d, a, b) >= 0) return 0;
    return polygon::SideB(a, c, d) * polygon::SideB(b, c, d) < 0 ? 1 : 0;
}

// Even-odd test on float pairs. NOTE the order: q is compared with the
// second coordinate, p with the first; the ray runs along the second one.
inline int PointInPolygonF(const LonLat* vertices, int n, float q, float p)
{
    if (n < 2) return 0;
    const LonLat P{p, q};
    const LonLat Q{p, float(polygon::RayEnd)};
    int crossings = 0;
    for (int i = 0; i + 1 < n; ++i) crossings += SegmentsCross(P, Q, vertices[i], vertices[i + 1]);
    crossings += SegmentsCross(P, Q, vertices[n - 1], vertices[0]);
    return crossings & 1;
}

// Cohen-Sutherland. 1 when the segment lies wholly outside (end points may
// already have moved), 0 when visible, with the end points clipped in place.
inline int ClipLine(double& x0, double& y0, double& x1, double& y1, double xmin, double xmax, double ymin,
                    double ymax)
{
    auto outcode = [&](double x, double y) {
        int code = 0;
        if (y > ymax)
            code = 8;
        else if (y < ymin)
            code = 4;
        if (x > xmax)
            code |= 2;
        else if (x < xmin)
            code |= 1;
        return code;
    };
    int c0 = outcode(x0, y0), c1 = outcode(x1, y1);
    for (;;) {
        if ((c0 | c1) == 0) return 0;
        if (c0 & c1) return 1;
        const int code = c0 ? c0 : c1;
        double x, y;
        if (code & 8) {
            y = ymax;
            x = x0 + (x1 - x0) * (y - y0) / (y1 - y0);
        } else if (code & 4) {
            y = ymin;
            x = x0 + (x1 - x0) * (y - y0) / (y1 - y0);
        } else if (code & 2) {
            x = xmax;
            y = y0 + (y1 - y0) * (x - x0) / (x1 - x0);
        } else {
            x = xmin;
            y = y0 + (y1 - y0) * (x - x0) / (x1 - x0);
        }
        if (code == c0) {
            x0 = x;
            y0 = y;
            c0 = outcode(x0, y0);
        } else {
            x1 = x;
            y1 = y;
            c1 = outcode(x1, y1);
        }
    }
}

// ClipLine on integers; the four values are written back truncated toward
// zero whatever the result.
inline int ClipLineInt(int& x0, int& y0, int& x1, int& y1, int xmin, int xmax, int ymin, int ymax)
{
    double a = x0, b = y0, c = x1, d = y1;
    const int r = ClipLine(a, b, c, d, xmin, xmax, ymin, ymax);
    x0 = int(a);
    y0 = int(b);
    x1 = int(c);
    y1 = int(d);
    return r;
}

// Intersection of the infinite lines A-B and C-D (32-bit floats). False when parallel.
inline bool SegmentIntersection(LonLat A, LonLat B, LonLat C, LonLat D, LonLat& out)
{
    const float den = (C.lat - D.lat) * (A.lon - B.lon) - (A.lat - B.lat) * (C.lon - D.lon);
    if (den == 0.0f) return false;
    const float m = A.lon * B.lat - A.lat * B.lon;
    const float o = C.lon * D.lat - C.lat * D.lon;
    out.lon = (m * (C.lon - D.lon) - o * (A.lon - B.lon)) / den;
    out.lat = (m * (C.lat - D.lat) - o * (A.lat - B.lat)) / den;
    return true;
}

// Intersection inside both segments, bounds included. 0 parallel (collinear
// included), -1 outside a segment, 1 with `out` written.
inline int SegmentIntersectionBounded(LonLat P1, LonLat P2, LonLat P3, LonLat P4, LonLat& out)
{
    const float den = (P1.lon - P2.lon) * (P3.lat - P4.lat) - (P1.lat - P2.lat) * (P3.lon - P4.lon);
    if (den == 0.0f) return 0;
    const float t = ((P1.lon - P3.lon) * (P3.lat - P4.lat) - (P1.lat - P3.lat) * (P3.lon - P4.lon)) / den;
    const float u = ((P1.lon - P3.lon) * (P1.lat - P2.lat) - (P1.lat - P3.lat) * (P1.lon - P2.lon)) / den;
    if (!(t >= 0.0f && t <= 1.0f && u >= 0.0f && u <= 1.0f)) return -1;  // NaN fails too
    out.lon = P1.lon + t * (P2.lon - P1.lon);
    out.lat = P1.lat + t * (P2.lat - P1.lat);
    return 1;
}

// Crossing of two lon/lat segments; each longitude difference is wrapped
// once into [-180, 180], so segments over the antimeridian work. Touching
// at an end point counts; parallel and collinear segments never cross.
inline bool SegmentsIntersect(LonLat p1, LonLat p2, LonLat q1, LonLat q2)
{
    const double bx = WrapHalfTurn(double(p2.lon) - double(p1.lon));
    const double dx = WrapHalfTurn(double(q2.lon) - double(q1.lon));
    const double ex = WrapHalfTurn(double(p1.lon) - double(q1.lon));
    const float by = p2.lat - p1.lat, dy = q2.lat - q1.lat, ey = p1.lat - q1.lat;
    const double den = dy * bx - by * dx;
    const double t = (ey * dx - dy * ex) / den;
    if (!(t >= 0.0 && t <= 1.0)) return false;
    const double s = (ey * bx - by * ex) / den;
    if (!(s >= 0.0 && s <= 1.0)) return false;
    return den != 0.0;
}
