// Positions, pixels and objects of an S-57 chart, and its small slots.
#include "core/PolygonTests.h"
#include "core/Projections.h"
#include "core/Viewport.h"
#include "vector/PolyTessGeo.h"
#include "vector/TrapezoidGeo.h"
#include "vector/s57chart.h"

#include <algorithm>
#include <cmath>

namespace {

// 1852 metres a minute of latitude times 60 gives 111120 metres a degree.
constexpr double MetresPerDegree = 1852.0 * 60.0;

bool WithinOnBothAxes(double lat, double lon, double pLat, double pLon, double radius)
{
    // A square in degrees, not a circle: with a radius of 0.1, a point 0.09 off on both axes
    // passes although it is about 0.127 away.
    return std::fabs(lat - pLat) <= radius && std::fabs(lon - pLon) <= radius;
}

// A light counts as sectored when it carries SECTR1 with value type 2; a missing or null value
// leaves it an ordinary point.
bool IsSectorLight(const S57Obj& obj)
{
    if (obj.class_acronym != "LIGHTS") return false;
    const int i = obj.GetAttributeIndex("SECTR1");
    return i >= 0 && obj.attr_values[std::size_t(i)] && obj.attr_values[std::size_t(i)]->valType == 2;
}

bool BoxHolds(double minx, double miny, double maxx, double maxy, double x, double y)
{
    return x >= minx && x <= maxx && y >= miny && y <= maxy;
}

// The even-odd test of one triangle.
bool TriangleHolds(const float* v, int a, int b, int c, double x, double y)
{
    const DoublePair corners[3] = {{v[2 * a], v[2 * a + 1]}, {v[2 * b], v[2 * b + 1]}, {v[2 * c], v[2 * c + 1]}};
    return PointInPolygon(corners, 3, float(x), float(y)) != 0;
}

// Type 4 takes vertices in separate threes, type 5 lets neighbouring triangles share two, and type
// 6 joins them all to vertex 0. Six vertices thus give 2, 4 and 4 triangles. Leftover vertices are
// ignored.
bool PrimitiveHolds(const TrianglePrimitive& p, double x, double y)
{
    if (!p.vertices) return false;
    const int n = p.vertex_count;
    switch (p.type) {
    case 4:
        for (int k = 0; k + 2 < n; k += 3)
            if (TriangleHolds(p.vertices, k, k + 1, k + 2, x, y)) return true;
        return false;
    case 5:
        for (int k = 0; k + 2 < n; ++k)
            if (TriangleHolds(p.vertices, k, k + 1, k + 2, x, y)) return true;
        return false;
    case 6:
        for (int k = 0; k + 2 < n; ++k)
            if (TriangleHolds(p.vertices, 0, k + 1, k + 2, x, y)) return true;
        return false;
    default: return false;
    }
}

// The x of the segment a-b at height y (a the upper point).
double SegmentX(double ax, double ay, double bx, double by, double y)
{
    // Level segments must leave here, as the division below would be by zero. For a sloping one
    // from (10,10) to (0,0), y = 4 gives 10 + (-6)(-10)/(-10) = 4.
    if (ax == bx || ay == by) return ax;
    return ax + (y - ay) * (bx - ax) / (by - ay);
}

}  // namespace

// The caller owns the returned list, which is empty rather than null when nothing is hit or there
// are no lookups. Objects are gathered in rising priority, and within a priority points come
// before areas and lines.
ListOfObjRazRules* s57chart::GetObjectsAtPosition(float lat, float lon, float radius, const ChartViewPort& vp)
{
    auto* list = new ListOfObjRazRules;
    if (!lookups) return list;
    const auto passes = [&](ObjRazRules* r) {
        return r->obj && lookups->RenderCheckRect(*r, vp) && ObjectHitTest(lat, lon, radius, *r->obj);
    };
    // Only the tables of the current symbol and boundary styles are searched, since UpdateLookups
    // can put one object in both tables of a pair.
    const int pointKind = lookups->SymbolStyle() == 'L' ? 0 : 1;
    const int areaKind = lookups->BoundaryStyle() == 'N' ? 3 : 4;
    for (int p = 0; p < RulePriorities; ++p) {
        for (ObjRazRules* r = rule_lists[std::size_t(p)][std::size_t(pointKind)]; r; r = r->next) {
            // A record of several points is not listed itself; its children are tested one by one
            // below.
            if (r->obj && r->obj->point_count == 1 && passes(r)) list->push_back(r);
            for (ObjRazRules* c = r->child; c; c = c->next)
                if (passes(c)) list->push_back(c);
        }
        for (int kind : {areaKind, 2})
            for (ObjRazRules* r = rule_lists[std::size_t(p)][std::size_t(kind)]; r; r = r->next)
                if (passes(r)) list->push_back(r);
    }
    return list;
}

// The radius is in degrees. The box test comes first to spare the closer look at multi-points,
// lines and areas.
bool s57chart::ObjectHitTest(float lat, float lon, float radius, const S57Obj& obj) const
{
    switch (obj.geom_kind) {
    case 0:
        // RescalePointBoxes marks a single point's box invalid until the symbol is drawn again, so
        // until then the point is not found.
        if (!obj.bbox.valid) return false;
        if (obj.point_count == 1) {
            // A sector light is tested by its position, whatever the size of its box.
            if (IsSectorLight(obj)) {
                double pLat = 0, pLon = 0;
                SimpleMercatorToLatLon(obj.scale_x * obj.pos_x + obj.offset_x, obj.scale_y * obj.pos_y + obj.offset_y,
                                       reference_lat, reference_lon, pLat, pLon);
                return WithinOnBothAxes(lat, lon, pLat, pLon, radius);
            }
            return obj.bbox.ContainsPoint(lat, lon, radius);
        }
        if (!obj.bbox.ContainsPoint(lat, lon, radius)) return false;
        // Positions are stored longitude first, so i + 1 is the latitude.
        for (std::size_t i = 0; i + 1 < obj.multi_lonlat.size(); i += 2)
            if (WithinOnBothAxes(lat, lon, obj.multi_lonlat[i + 1], obj.multi_lonlat[i], radius)) return true;
        return false;
    case 1: {
        if (obj.line_points.size() < 2 || !obj.bbox.ContainsPoint(lat, lon, radius)) return false;
        // The segments are in metres, so the radius is converted: 0.001 degrees becomes 111.12
        // metres.
        const float r = float(radius * MetresPerDegree);
        double e = 0, n = 0;
        LatLonToSimpleMercator(lat, lon, reference_lat, reference_lon, e, n);
        const std::vector<double>& v = obj.line_points;
        for (std::size_t i = 2; i + 1 < v.size(); i += 2) {
            const double ax = obj.scale_x * v[i - 2] + obj.offset_x, ay = obj.scale_y * v[i - 1] + obj.offset_y;
            const double bx = obj.scale_x * v[i] + obj.offset_x, by = obj.scale_y * v[i + 1] + obj.offset_y;
            // This is a box test, not a distance to the line. For a segment from (0,0) to
            // (100,100) the point (90,10) hits even with r = 0.
            if (BoxHolds(std::min(ax, bx) - r, std::min(ay, by) - r, std::max(ax, bx) + r, std::max(ay, by) + r, e, n))
                return true;
        }
        return false;
    }
    case 2:
        // The cast is needed because AreaContainsPoint may tessellate the object on first use.
        return obj.bbox.ContainsPoint(lat, lon, radius) && AreaContainsPoint(lat, lon, const_cast<S57Obj&>(obj));
    default: return false;
    }
}

// Gives the smallest DRVAL1 among the depth and dredged areas under the object's position, or
// nothing when no such area lies there.
std::optional<double> s57chart::DepthAreaLimitUnder(const S57Obj& obj) const
{
    double lat = 0, lon = 0;
    SimpleMercatorToLatLon(obj.scale_x * obj.pos_x + obj.offset_x, obj.scale_y * obj.pos_y + obj.offset_y,
                           reference_lat, reference_lon, lat, lon);
    std::optional<double> least;
    // Both boundary tables are read whatever the style; an object met twice does not change a
    // minimum.
    for (const auto& lists : rule_lists)
        for (int kind : {3, 4})
            for (ObjRazRules* r = lists[std::size_t(kind)]; r; r = r->next) {
                S57Obj* area = r->obj;
                if (!area || area->geom_kind != 2 ||
                    (area->class_acronym.compare(0, 6, "DEPARE") != 0 && area->class_acronym.compare(0, 6, "DRGARE") != 0))
                    continue;
                if (!area->bbox.ContainsPoint(lat, lon, 0) || !AreaContainsPoint(float(lat), float(lon), *area))
                    continue;
                double drval1 = 0;
                // An area without the attribute counts as depth 0, which can lower the result.
                if (!area->GetAttrReal("DRVAL1", drval1))
                    drval1 = 0;
                least = least ? std::min(*least, drval1) : drval1;
            }
    return least;
}

// Triangles decide alone when the object has them. Trapezoids serve objects without them, and an
// object with neither holds no point.
bool s57chart::AreaContainsPoint(float lat, float lon, S57Obj& obj) const
{
    double e = 0, n = 0;
    LatLonToSimpleMercator(lat, lon, reference_lat, reference_lon, e, n);
    if (obj.tess && obj.tess->m_ppg_head) {
        const TriangleGroup& g = *obj.tess->m_ppg_head;
        // Unprojected vertices are in the object's own units, so the point is taken there instead
        // of scaling each vertex. With scale 2 and offset 10, an easting of 30 becomes 10.
        if (!g.projected) {
            e = (e - obj.offset_x) / obj.scale_x;
            n = (n - obj.offset_y) / obj.scale_y;
        }
        // Triangle boxes are in -180 to 180; a query beyond that is tried
        // a turn back as well.
        for (const TrianglePrimitive& p : g.primitives) {
            const bool inBox = BoxHolds(p.minx, p.miny, p.maxx, p.maxy, lon, lat) ||
                               BoxHolds(p.minx, p.miny, p.maxx, p.maxy, lon - 360.0, lat) ||
                               BoxHolds(p.minx, p.miny, p.maxx, p.maxy, lon + 360.0, lat);
            // The boxes are in degrees but the vertices are not, so the box test uses lon and lat
            // and the triangle test e and n.
            if (inBox && PrimitiveHolds(p, e, n)) return true;
        }
        return false;
    }
    if (obj.trap_tess) {
        // Tessellation is put off until the first query that needs it.
        if (!obj.trap_tess->IsOk()) obj.trap_tess->Tessellate();
        const TrapezoidGroup* g = obj.trap_tess->m_trapgroup.get();
        if (!g) return false;
        const std::vector<double>& xy = g->ptrapgroup_geom;
        const std::size_t pairs = xy.size() / 2;
        for (const TrapezoidSpan& t : g->trap_array) {
            // Here the point stays in metres, so the span's heights are scaled to it.
            const double hi = t.hiy * obj.scale_y + obj.offset_y;
            if (n > hi) continue;
            const double lo = t.loy * obj.scale_y + obj.offset_y;
            if (n < lo) continue;
            double xs[2][2];  // [side][at lo, at hi]
            bool ok = true;
            const int sides[2] = {t.ileft, t.iright};
            for (int s = 0; s < 2; ++s) {
                const std::size_t i = std::size_t(sides[s]);
                // A side is the edge from vertex i to i + 1, so both must exist; otherwise the
                // span is skipped.
                if (sides[s] < 0 || i + 1 >= pairs) {
                    ok = false;
                    break;
                }
                double ax = xy[2 * i], ay = xy[2 * i + 1], bx = xy[2 * i + 2], by = xy[2 * i + 3];
                // SegmentX expects the upper point first.
                if (by > ay) std::swap(ax, bx), std::swap(ay, by);
                // The crossing is found in the object's units, where loy and hiy are, and only
                // then scaled.
                xs[s][0] = SegmentX(ax, ay, bx, by, t.loy) * obj.scale_x + obj.offset_x;
                xs[s][1] = SegmentX(ax, ay, bx, by, t.hiy) * obj.scale_x + obj.offset_x;
            }
            if (!ok) continue;
            // The corners run up the left side and down the right; another order could make the
            // outline cross itself.
            const DoublePair corners[4] = {{xs[0][0], lo}, {xs[0][1], hi}, {xs[1][1], hi}, {xs[1][0], lo}};
            if (PointInPolygon(corners, 4, float(e), float(n))) return true;
        }
    }
    return false;
}

// Turns positions in the object's units into pixels of the view last set by SetVPParms, or of
// MainViewport when there is none. Without rules the points are taken as metres from the reference
// position.
void s57chart::GetPointPix(ObjRazRules* rules, const double* points, ChartPixel* pixels, int count)
{
    const Viewport& view = map_view ? *map_view : MainViewport;
    const S57Obj* obj = rules ? rules->obj : nullptr;
    const double sx = obj ? obj->scale_x : 1.0, sy = obj ? obj->scale_y : 1.0;
    const double ox = obj ? obj->offset_x : 0.0, oy = obj ? obj->offset_y : 0.0;
    const double W = view.West, E = view.East;
    for (int i = 0; i < count; ++i) {
        double lat = 0, lon = 0;
        SimpleMercatorToLatLon(sx * points[2 * i] + ox, sy * points[2 * i + 1] + oy, reference_lat, reference_lon, lat,
                               lon);
        const float h = float(lon);
        double used = h;
        if (W <= h && h <= E) used = h;
        else if (E > 180.0 && W <= h + 360.0 && h + 360.0 <= E) used = h + 360.0;
        else {
            // For a longitude outside the view, o is the gap to its west edge and the rest of the
            // unseen circle the gap to its east edge; the point goes to the nearer side. With a
            // view from 170 to 190, -165 has gaps of 335 and 5, so it is drawn as 195.
            const double o = W > h ? W - h : 360.0 - h + W;
            if (o < (360.0 - std::fabs(W - E)) - o) used = h > W ? h - 360.0 : h;
            else used = h < E ? h + 360.0 : h;
        }
        pixels[i].x = int(float(used * view.Zoom + view.TransX));
        pixels[i].y = int(view.LatToY(float(lat)));
    }
}

void s57chart::GetPointPixSingle(ObjRazRules* rules, float y, float x, ChartPixel& pixel)
{
    // The parameters come y first, but GetPointPix wants x first.
    const double point[2] = {double(x), double(y)};
    GetPointPix(rules, point, &pixel, 1);
}

// Measures the pixel from the middle of the view with y turned upwards, rotates it by the skew and
// divides by pixels per metre. Unrotated, at 800 by 600 and 0.1 pixels a metre, pixel (500,200)
// lies 1000 metres east and 1000 north of the centre.
void s57chart::GetPixPoint(int x, int y, double& lat, double& lon, const ChartViewPort& vp)
{
    const double dx = x - vp.pixWidth / 2, dy = vp.pixHeight / 2 - y;
    const double c = std::cos(vp.skew), s = std::sin(vp.skew);
    const double easting = (dx * c - dy * s) / vp.viewScalePpm;
    const double northing = (dy * c + dx * s) / vp.viewScalePpm;
    SimpleMercatorToLatLon(easting, northing, vp.centreLat, vp.centreLon, lat, lon);
}

void s57chart::GetCanvasRegion(const ChartViewPort& vp, VOSKRegion& region)
{
    double ea = 0, na = 0, eb = 0, nb = 0;
    LatLonToSimpleMercator(extent.southLat, extent.westLon, vp.centreLat, vp.centreLon, ea, na);
    LatLonToSimpleMercator(extent.northLat, extent.eastLon, vp.centreLat, vp.centreLon, eb, nb);
    const int xa = int(std::lround(vp.viewScalePpm * ea + vp.pixWidth / 2));
    const int ya = int(std::lround(vp.pixHeight / 2 - vp.viewScalePpm * na));
    const int xb = int(std::lround(vp.viewScalePpm * eb + vp.pixWidth / 2));
    const int yb = int(std::lround(vp.pixHeight / 2 - vp.viewScalePpm * nb));
    region.Clear();
    // Pixel y grows downwards, so the north edge yb is the top and ya - yb the height.
    region = VOSKRegion(xa, yb, xb - xa, ya - yb);
}

ThumbData* s57chart::UpdateThumbShip(float lat, float lon)
{
    if (!thumbnail) thumbnail = std::make_unique<ThumbData>();
    ThumbData& t = *thumbnail;
    if (!t.bitmap) {
        // With no thumbnail picture there is nothing to place the ship on, so it rests at 0,0.
        t.shipX = t.shipY = 0;
        return &t;
    }
    const float ext = float(std::max(extent.northLat - extent.southLat, extent.eastLon - extent.westLon));
    // Pixels per metre that make the longer side of the extent, in degrees, span 200 pixels. An
    // extent of 2 degrees is 222240 metres, so f is about 0.0009 and 11112 metres is 10 pixels.
    const float f = 200.0f / ext / 111120.0f;
    double e = 0, n = 0;
    LatLonToSimpleMercator(lat, lon, (extent.southLat + extent.northLat) / 2, (extent.westLon + extent.eastLon) / 2, e,
                           n);
    const gfx::SizeU size = *t.bitmap ? t.bitmap->PixelSize() : gfx::SizeU{};
    t.shipX = int(f * float(e)) + int(size.width) / 2;
    t.shipY = int(size.height) / 2 - int(f * float(n));
    return &t;
}

// Stores the new position as well as reporting the change, so asking again with the same position
// gives false. Moves within one thumbnail pixel do not count.
bool s57chart::ThumbShipMoved(double lat, double lon)
{
    if (!thumbnail) thumbnail = std::make_unique<ThumbData>();
    ThumbData& t = *thumbnail;
    int x = 0, y = 0;
    if (t.bitmap) {
        const double ext = std::max(extent.northLat - extent.southLat, extent.eastLon - extent.westLon);
        const double f = 200.0 / ext / 111120.0;
        double e = 0, n = 0;
        LatLonToSimpleMercator(lat, lon, (extent.southLat + extent.northLat) / 2,
                               (extent.westLon + extent.eastLon) / 2, e, n);
        const gfx::SizeU size = *t.bitmap ? t.bitmap->PixelSize() : gfx::SizeU{};
        x = int(f * e) + int(size.width) / 2;
        y = int(size.height) / 2 - int(f * n);
    }
    if (x == t.shipX && y == t.shipY) return false;
    t.shipX = x;
    t.shipY = y;
    return true;
}

// Shifts the proposed centre so that it lies a whole number of pixels from the last one. Without a
// pixel cache or at a changed scale it returns false and leaves the proposal alone.
bool s57chart::AdjustViewPort(const ChartViewPort& last, ChartViewPort& proposed)
{
    if (!HasPixelCache()) return false;
    const double v = proposed.viewScalePpm;
    if (!(last.viewScalePpm == v)) return false;
    double ea = 0, na = 0, eb = 0, nb = 0;
    LatLonToSimpleMercator(last.centreLat, last.centreLon, reference_lat, reference_lon, ea, na);
    LatLonToSimpleMercator(proposed.centreLat, proposed.centreLon, reference_lat, reference_lon, eb, nb);
    // At 0.1 pixels a metre a move of 47 metres is 4.7 pixels, rounded to 5, so the centre ends 50
    // metres away.
    const double dx = double(std::lround((eb - ea) * v)), dy = double(std::lround((nb - na) * v));
    SimpleMercatorToLatLon(ea + dx / v, na + dy / v, reference_lat, reference_lon, proposed.centreLat,
                           proposed.centreLon);
    return true;
}
