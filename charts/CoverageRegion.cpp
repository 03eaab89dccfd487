#include "charts/CoverageRegion.h"

#include "core/Viewport.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {
using Point = VOSKRegion::Point;

// Window coordinates beyond this are held there: far outside any window and
// well inside int.
constexpr double kFarAway = 1e9;

int ToPixel(double v)
{
    if (!(v > -kFarAway)) return int(-kFarAway);  // NaN too
    if (v > kFarAway) return int(kFarAway);
    return int(float(v));
}

// Longitudes of the polygon made continuous across the 180th meridian: each
// within 180 of the last. The four corners of a chart's extent (north-west,
// north-east, south-east, south-west) are a box and keep their width; one
// whose east lies below its west runs across the meridian.
std::vector<double> UnwrappedLongitudes(int n, const CoveragePoint* p)
{
    std::vector<double> lon(n);
    for (int i = 0; i < n; ++i) lon[i] = p[i].lon;
    const bool box = n == 4 && p[0].lat == p[1].lat && p[1].lon == p[2].lon && p[2].lat == p[3].lat &&
                     p[3].lon == p[0].lon;
    if (box) {
        if (lon[1] < lon[0]) {
            lon[1] += 360.0;
            lon[2] += 360.0;
        }
        return lon;
    }
    for (int i = 1; i < n; ++i) {
        double d = double(p[i].lon) - double(p[i - 1].lon);
        if (!(std::fabs(d) <= 720.0)) d = std::fmod(d, 360.0) + 0.0;  // exact (+0, as the loops give); NaN for infinities
        while (d > 180.0) d -= 360.0;
        while (d < -180.0) d += 360.0;
        lon[i] = lon[i - 1] + d;
    }
    return lon;
}

bool BoxesMeet(const RegionBox& a, const RegionBox& b)
{
    return a.x1 <= b.x2 && b.x1 <= a.x2 && a.y1 <= b.y2 && b.y1 <= a.y2;
}

long long Cross(Point o, Point a, Point b)
{
    return (long long)(a.x - o.x) * (b.y - o.y) - (long long)(a.y - o.y) * (b.x - o.x);
}

bool OnSegment(Point a, Point b, Point p)
{
    return std::min(a.x, b.x) <= p.x && p.x <= std::max(a.x, b.x) && std::min(a.y, b.y) <= p.y &&
           p.y <= std::max(a.y, b.y);
}

// Closed segments meet (touching counts).
bool SegmentsMeet(Point a, Point b, Point c, Point d)
{
    const long long d1 = Cross(c, d, a), d2 = Cross(c, d, b), d3 = Cross(a, b, c), d4 = Cross(a, b, d);
    if (((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0))) return true;
    return (d1 == 0 && OnSegment(c, d, a)) || (d2 == 0 && OnSegment(c, d, b)) || (d3 == 0 && OnSegment(a, b, c)) ||
           (d4 == 0 && OnSegment(a, b, d));
}

// Whether the edge touches the boundary of the closed rectangle.
bool EdgeMeetsBoundary(Point a, Point b, const RegionRect& r)
{
    const int x1 = r.x, y1 = r.y, x2 = r.x + r.width, y2 = r.y + r.height;
    if (std::max(a.x, b.x) < x1 || std::min(a.x, b.x) > x2 || std::max(a.y, b.y) < y1 || std::min(a.y, b.y) > y2)
        return false;
    auto strictlyIn = [&](Point p) { return p.x > x1 && p.x < x2 && p.y > y1 && p.y < y2; };
    if (strictlyIn(a) && strictlyIn(b)) return false;
    const Point tl{x1, y1}, tr{x2, y1}, br{x2, y2}, bl{x1, y2};
    return SegmentsMeet(a, b, tl, tr) || SegmentsMeet(a, b, tr, br) || SegmentsMeet(a, b, br, bl) ||
           SegmentsMeet(a, b, bl, tl);
}

bool PointInPixelPolygon(const std::vector<Point>& p, double x, double y)
{
    bool inside = false;
    for (std::size_t i = 0, j = p.size() - 1; i < p.size(); j = i++) {
        const double yi = p[i].y, yj = p[j].y;
        if ((yi > y) != (yj > y)) {
            const double xc = p[j].x + (y - yj) * (double(p[i].x) - p[j].x) / (yi - yj);
            if (x < xc) inside = !inside;
        }
    }
    return inside;
}

// The even-odd scan conversion of the pixel polygon, within the screen:
// only the screen's rows are converted.
VOSKRegion ScanWithin(const std::vector<Point>& pts, const VOSKRegion& screen)
{
    const RegionBox e = screen.Extents();
    VOSKRegion r(int(pts.size()), pts.data(), VOSKRegion::FillRule::EvenOdd, e.y1, e.y2);
    r.ODoIntersect(screen);
    return r;
}

// One copy of the polygon in window pixels.
VOSKRegion CopyRegion(const std::vector<Point>& pts, const VOSKRegion& screen, bool shortcuts)
{
    if (!shortcuts) return ScanWithin(pts, screen);
    const std::size_t n = pts.size();
    std::vector<RegionRect> rects;
    for (VOSKRegionIterator it(screen); it.HaveRects(); it.Next()) rects.push_back(it.GetRect());
    for (const RegionRect& r : rects)
        for (std::size_t i = 0; i < n; ++i)
            if (EdgeMeetsBoundary(pts[i], pts[(i + 1) % n], r)) return ScanWithin(pts, screen);
    // No edge reaches a screen rectangle's edge: each rectangle lies wholly
    // inside the polygon or wholly outside it.
    for (const RegionRect& r : rects)
        for (Point p : pts)
            if (p.x >= r.x && p.x <= r.x + r.width && p.y >= r.y && p.y <= r.y + r.height)
                return ScanWithin(pts, screen);  // the polygon lies within the view
    if (rects.size() == 1) {
        const RegionRect& r = rects[0];
        if (PointInPixelPolygon(pts, r.x + r.width * 0.5, r.y + r.height * 0.5)) return screen;
        return VOSKRegion();
    }
    return ScanWithin(pts, screen);
}

void UniteInto(VOSKRegion& result, const VOSKRegion& part)
{
    if (!part.IsOk()) return;
    if (!result.IsOk())
        result = part;
    else
        result.ODoUnionWithRegion(part);
}

VOSKRegion BuildRegion(const Viewport& view, const ChartViewPort& vp, const VOSKRegion& screen, int n,
                       const CoveragePoint* polygon, int nativeScale, bool shortcuts)
{
    if (n < 1 || polygon == nullptr || !screen.IsOk()) return VOSKRegion();
    const std::vector<double> lon = UnwrappedLongitudes(n, polygon);
    const double west = *std::min_element(lon.begin(), lon.end());
    const double east = *std::max_element(lon.begin(), lon.end());
    float south = 10000.0f, north = -10000.0f;
    for (int i = 0; i < n; ++i) {
        south = std::min(south, polygon[i].lat);
        north = std::max(north, polygon[i].lat);
    }
    static constexpr double kTurns[] = {0.0, 360.0, -360.0, 720.0, -720.0};
    VOSKRegion result;

    if (vp.chartScale < float(nativeScale / 10)) {
        // Zoomed far in: the chart's box, clipped to the view on each copy.
        LatLonBox chartBox;
        chartBox.Set(south, west, north, east);
        if (chartBox.Contains(vp.box)) return screen;
        const LatLonBox& v = vp.box;
        for (double k : kTurns) {
            const double w = std::max(west + k, v.minLon), e = std::min(east + k, v.maxLon);
            const double s = std::max(double(south), v.minLat), no = std::min(double(north), v.maxLat);
            if (w > e + 1e-6 || s > no + 1e-6) continue;
            const int x1 = ToPixel(w * view.Zoom + view.TransX), x2 = ToPixel(e * view.Zoom + view.TransX);
            const int y1 = ToPixel(view.LatToY(float(no))), y2 = ToPixel(view.LatToY(float(s)));
            VOSKRegion r(x1, y1, x2 - x1, y2 - y1);
            r.ODoIntersect(screen);
            UniteInto(result, r);
        }
        return result;
    }

    std::vector<int> ys(n);
    for (int i = 0; i < n; ++i) ys[i] = ToPixel(view.LatToY(polygon[i].lat));
    const RegionBox ext = screen.Extents();
    std::vector<Point> pts(n);
    for (double k : kTurns) {
        RegionBox bbox{ToPixel((west + k) * view.Zoom + view.TransX), *std::min_element(ys.begin(), ys.end()),
                       ToPixel((east + k) * view.Zoom + view.TransX), *std::max_element(ys.begin(), ys.end())};
        if (!BoxesMeet(bbox, ext) || screen.IsEmpty()) continue;
        for (int i = 0; i < n; ++i) pts[i] = {ToPixel((lon[i] + k) * view.Zoom + view.TransX), ys[i]};
        UniteInto(result, CopyRegion(pts, screen, shortcuts));
    }
    return result;
}
}  // namespace

VOSKRegion BuildCoverageRegion(const Viewport& view, const ChartViewPort& vp, const VOSKRegion& screen, int n,
                               const CoveragePoint* polygon, int nativeScale)
{
    return BuildRegion(view, vp, screen, n, polygon, nativeScale, true);
}

VOSKRegion BuildCoverageWxRegion(const Viewport& view, const ChartViewPort& vp, const VOSKRegion& screen, int n,
                                 const CoveragePoint* polygon, int nativeScale)
{
    return BuildRegion(view, vp, screen, n, polygon, nativeScale, false);
}
