// Polygon decomposition: our triangulation and the system tessellator
// checked against GEOS (through OGR) on a table of polygons, the CM93
// trapezoid spans against OGR's point-in-polygon test.
#include "core/Projections.h"
#include "vector/CM93Geometry.h"
#include "vector/PolyTessGeo.h"
#include "vector/TrapezoidGeo.h"
#include "vector/TrapezoidatePolygon.h"
#include "vector/TriangulatePolygon.h"

#include "support/RealData.h"

#include <gdal.h>
#include <gtest/gtest.h>
#include <ogr_api.h>
#include <ogrsf_frmts.h>
#include <ogr_geometry.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <random>
#include <string>
#include <tuple>
#include <vector>

namespace {

using Ring = std::vector<std::pair<double, double>>;  // open: no closing repeat

Ring Reversed(Ring r) { return Ring(r.rbegin(), r.rend()); }

Ring Rectangle(double x0, double y0, double x1, double y1) { return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}; }

Ring Star(int n, double cx, double cy, double r0, double r1)
{
    Ring ring;
    for (int i = 0; i < n; ++i) {
        const double a = 2 * std::numbers::pi * i / n, r = i % 2 ? r1 : r0;
        ring.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
    }
    return ring;
}

// Teeth of width 1 standing on a bar, counter-clockwise.
Ring Comb(int teeth)
{
    const double width = 2.0 * teeth - 1;
    Ring ring{{0, 0}, {width, 0}};
    for (int i = teeth - 1; i >= 0; --i) {
        ring.push_back({2.0 * i + 1, 5});
        ring.push_back({2.0 * i, 5});
        if (i > 0) {
            ring.push_back({2.0 * i, 1});
            ring.push_back({2.0 * i - 1, 1});
        }
    }
    return ring;
}

// A square spiral corridor, counter-clockwise.
Ring Spiral(int turns)
{
    Ring out, in;
    for (int i = 0; i < 4 * turns; ++i) {
        const double a = std::numbers::pi / 2 * i, r = 1.0 + 0.5 * i;
        out.push_back({r * std::cos(a), r * std::sin(a)});
        in.push_back({(r - 0.3) * std::cos(a), (r - 0.3) * std::sin(a)});
    }
    Ring ring = out;
    for (auto it = in.rbegin(); it != in.rend(); ++it) ring.push_back(*it);
    return ring;
}

struct Shape {
    std::string name;
    std::vector<Ring> rings;  // exterior counter-clockwise, holes clockwise
};

std::vector<Shape> Shapes()
{
    std::vector<Shape> shapes{
        {"triangle", {{{0, 0}, {1, 0}, {0, 1}}}},
        {"holed square", {Rectangle(0, 0, 10, 10), Reversed(Rectangle(3, 3, 7, 7))}},
        {"comb", {Comb(12)}},
        {"spiral", {Spiral(5)}},
        // Collinear points along the edges and a point given twice.
        {"collinear and repeated",
         {{{0, 0}, {2, 0}, {4, 0}, {4, 0}, {6, 0}, {6, 3}, {6, 6}, {3, 6}, {0, 6}, {0, 3}}}},
    };
    Shape star{"star of 10000 with holes", {Star(10000, 0, 0, 40, 50)}};
    for (int i = 0; i < 6; ++i) {
        const double a = 2 * std::numbers::pi * i / 6;
        star.rings.push_back(Reversed(Star(40, 20 * std::cos(a), 20 * std::sin(a), 4, 6)));
    }
    shapes.push_back(star);
    return shapes;
}

std::unique_ptr<OGRPolygon> ToOgr(const std::vector<Ring>& rings, bool flip = false, bool asFloats = false)
{
    auto polygon = std::make_unique<OGRPolygon>();
    for (const Ring& r : rings) {
        OGRLinearRing ring;
        const Ring walk = flip ? Reversed(r) : r;
        const auto add = [&](double x, double y) {
            if (asFloats) ring.addPoint(float(x), float(y));
            else ring.addPoint(x, y);
        };
        for (const auto& [x, y] : walk) add(x, y);
        add(walk.front().first, walk.front().second);
        polygon->addRing(&ring);
    }
    return polygon;
}

OGRPolygon Triangle(double ax, double ay, double bx, double by, double cx, double cy)
{
    OGRLinearRing ring;
    ring.addPoint(ax, ay);
    ring.addPoint(bx, by);
    ring.addPoint(cx, cy);
    ring.addPoint(ax, ay);
    OGRPolygon t;
    t.addRing(&ring);
    return t;
}

// The primitives of an unprojected tessellation as OGR triangles.
std::vector<OGRPolygon> TrianglesOf(const PolyTessGeo& geo)
{
    std::vector<OGRPolygon> out;
    for (const TrianglePrimitive& p : geo.m_ppg_head->primitives) {
        const auto v = [&](int i) { return std::pair<double, double>{p.vertices[2 * i], p.vertices[2 * i + 1]}; };
        const auto add = [&](int a, int b, int c) {
            out.push_back(Triangle(v(a).first, v(a).second, v(b).first, v(b).second, v(c).first, v(c).second));
        };
        if (p.type == 4)
            for (int i = 0; i + 2 < p.vertex_count; i += 3) add(i, i + 1, i + 2);
        else if (p.type == 5)
            for (int i = 0; i + 2 < p.vertex_count; ++i) add(i, i + 1, i + 2);
        else if (p.type == 6)
            for (int i = 1; i + 1 < p.vertex_count; ++i) add(0, i, i + 1);
    }
    return out;
}

// The triangles' area and their union against the polygon's, each within
// `relative` of the polygon's area.
void ExpectCoversWithin(const OGRPolygon& polygon, const std::vector<OGRPolygon>& triangles, double relative,
                        const std::string& what)
{
    const double area = polygon.get_Area();
    double sum = 0.0;
    OGRMultiPolygon all;
    for (const OGRPolygon& t : triangles) {
        sum += t.get_Area();
        all.addGeometry(&t);
    }
    EXPECT_NEAR(sum, area, area * relative) << what;
    std::unique_ptr<OGRGeometry> merged(all.UnionCascaded());
    ASSERT_TRUE(merged) << what;
    std::unique_ptr<OGRGeometry> diff(merged->SymDifference(&polygon));
    ASSERT_TRUE(diff) << what;
    EXPECT_LT(OGR_G_Area(OGRGeometry::ToHandle(diff.get())), area * relative) << what;
}

// Areas of the triangles add up to the polygon's; their union differs from
// it by a negligible area (no overlap, no gap).
void ExpectCovers(const OGRPolygon& polygon, const std::vector<OGRPolygon>& triangles, const std::string& what)
{
    ExpectCoversWithin(polygon, triangles, 1e-9, what);
}

TEST(Tessellation, BothPathsCoverEveryPolygonOfTheTable)
{
    if (!OGRGeometryFactory::haveGEOS()) GTEST_SKIP() << "OGR without GEOS";
    for (const Shape& shape : Shapes()) {
        for (bool flip : {false, true}) {
            const auto polygon = ToOgr(shape.rings, flip);
            for (bool internal : {false, true}) {
                const std::string what = shape.name + (flip ? " reversed" : "") + (internal ? " internal" : " GLU");
                const PolyTessGeo geo(polygon.get(), false, 0, 0, internal, 0.0);
                ASSERT_EQ(geo.ErrorCode, PolyTessOk) << what;
                ASSERT_TRUE(geo.m_bOK) << what;
                // The primitives hold floats: compare with the float polygon.
                ExpectCovers(*ToOgr(shape.rings, false, true), TrianglesOf(geo), what);
            }
        }
    }
}

// Every area of the real cells, holes and all, on both paths, projected as
// the SENC file holds them: the triangles fill OGR's polygon of the
// feature, no more, no less; simplified, they fill it but for a band of
// the tolerance along its outline.
TEST(Tessellation, BothPathsCoverEveryAreaOfTheRealCells)
{
    if (!OGRGeometryFactory::haveGEOS()) GTEST_SKIP() << "OGR without GEOS";
    SKIP_WITHOUT_REAL_DATA("s57/US4MD81M/US4MD81M.000");
    GDALAllRegister();
    int areas = 0, holed = 0;
    for (const char* cell : {"s57/US4MD81M/US4MD81M.000", "s57/AA500006/ENC_ROOT/AA500006.000"}) {
        const char* drivers[] = {"S57", nullptr};
        const char* options[] = {"UPDATES=APPLY", nullptr};
        GDALDatasetUniquePtr ds(GDALDataset::Open(RealDataFile(cell).c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY,
                                                  drivers, options));
        ASSERT_TRUE(ds) << cell;
        OGREnvelope box;
        for (OGRLayer* layer : ds->GetLayers()) {
            OGREnvelope e;
            if (layer->GetExtent(&e, true) == OGRERR_NONE) box.Merge(e);
        }
        const double refLat = (box.MinY + box.MaxY) / 2, refLon = (box.MinX + box.MaxX) / 2;
        // The SENC writer's outline tolerance: twice an eighth of the
        // cell's scale over 4000, in metres.
        OGRLayer* dsid = ds->GetLayerByName("DSID");
        ASSERT_TRUE(dsid) << cell;
        const std::unique_ptr<OGRFeature> head(dsid->GetNextFeature());
        ASSERT_TRUE(head) << cell;
        const double tolerance = 2.0 * head->GetFieldAsInteger("DSPM_CSCL") * 0.125 / 4000.0;
        ASSERT_GT(tolerance, 0.01) << cell;
        for (OGRLayer* layer : ds->GetLayers())
            for (const auto& feature : *layer) {
                const OGRGeometry* g = feature->GetGeometryRef();
                if (!g || wkbFlatten(g->getGeometryType()) != wkbPolygon) continue;
                const OGRPolygon* polygon = g->toPolygon();
                if (!polygon->getExteriorRing() || polygon->getExteriorRing()->getNumPoints() < 4) continue;
                ++areas;
                holed += polygon->getNumInteriorRings() > 0;
                // The primitives hold float metres.
                OGRPolygon metres;
                for (const OGRLinearRing* ring : *polygon) {
                    OGRLinearRing r;
                    for (const OGRPoint& p : *ring) {
                        double e = 0, n = 0;
                        LatLonToSimpleMercator(p.getY(), p.getX(), refLat, refLon, e, n);
                        r.addPoint(float(e), float(n));
                    }
                    metres.addRing(&r);
                }
                for (bool internal : {false, true}) {
                    const std::string what = std::string(cell) + " " + layer->GetName() + " " +
                                             std::to_string(feature->GetFID()) + (internal ? " internal" : " GLU");
                    const PolyTessGeo geo(polygon, true, refLat, refLon, internal, 0.0);
                    ASSERT_EQ(geo.ErrorCode, PolyTessOk) << what;
                    // Split in degrees, drawn in metres: the Mercator's bend
                    // moves a vertex off its neighbours' line by centimetres
                    // over a few kilometres, so slivers may overlap (1e-4 of
                    // the area at worst, the 45 km tall variation area).
                    ExpectCoversWithin(metres, TrianglesOf(geo), 1e-3, what);
                }
                // With the outline simplified as the SENC writer asks, the
                // fill moves by no more than the tolerance along the outline.
                const PolyTessGeo simplified(polygon, true, refLat, refLon, false, tolerance);
                ASSERT_EQ(simplified.ErrorCode, PolyTessOk);
                double sum = 0.0;
                for (const OGRPolygon& t : TrianglesOf(simplified)) sum += t.get_Area();
                const double outline = metres.getExteriorRing()->get_Length();
                EXPECT_NEAR(sum, metres.get_Area(), outline * tolerance + metres.get_Area() * 1e-3)
                    << cell << " " << layer->GetName() << " " << feature->GetFID() << " simplified";
            }
    }
    EXPECT_GT(areas, 500);
    EXPECT_GT(holed, 20);
}

// Large polygons that the monotone split cannot take go to the system
// tessellator whole and are filled by their winding: a ring wound twice
// round a disc once, a ring crossing itself as its star shape, holes that
// cross the exterior, overlap, touch it or lie outside it as the exterior
// without them.
TEST(Tessellation, LargeTangledPolygonsAreFilledByTheirWinding)
{
    if (!OGRGeometryFactory::haveGEOS()) GTEST_SKIP() << "OGR without GEOS";
    // Rings that turn back in latitude often enough to be split first.
    const Ring circle = Star(4400, 0, 0, 10, 9.9);
    Ring twice = circle;
    twice.insert(twice.end(), circle.begin(), circle.end());
    // A pentagram drawn tip to every second tip, 60 points an edge, and its
    // outline: tips at radius 10, notches at 10 sin 18 / sin 126.
    Ring pentagram, outline;
    const auto at = [](double r, double degrees) {
        return std::pair<double, double>{r * std::cos(degrees * std::numbers::pi / 180),
                                         r * std::sin(degrees * std::numbers::pi / 180)};
    };
    for (int k = 0; k < 5; ++k) {
        const auto a = at(10, 90 + 144 * k), b = at(10, 90 + 144 * (k + 1));
        for (int i = 0; i < 60; ++i)
            pentagram.push_back({a.first + (b.first - a.first) * i / 60, a.second + (b.second - a.second) * i / 60});
        outline.push_back(at(10, 90 + 72 * k));
        outline.push_back(at(10 * std::sin(std::numbers::pi / 10) / std::sin(0.7 * std::numbers::pi), 126 + 72 * k));
    }
    const Ring hole = Reversed(Star(40, 9, 0, 3, 3)), other = Reversed(Star(40, 7, 0, 3, 3));
    const Ring away = Reversed(Star(40, 30, 0, 3, 3)), touching = Reversed(Star(40, 7, 0, 3, 3));
    struct Case {
        const char* name;
        std::vector<Ring> rings;
        std::vector<Ring> filled;  // exterior, then what it loses
    };
    const Case cases[] = {
        {"circle wound twice", {twice}, {circle}},
        {"pentagram", {pentagram}, {outline}},
        {"hole across the exterior", {circle, hole}, {circle, hole}},
        {"overlapping holes", {circle, hole, other}, {circle, hole, other}},
        {"hole outside", {circle, away}, {circle}},
        {"hole touching the exterior", {circle, touching}, {circle, touching}},
    };
    for (const Case& c : cases) {
        const auto polygon = ToOgr(c.rings);
        const PolyTessGeo geo(polygon.get(), false, 0, 0, false, 0.0);
        ASSERT_EQ(geo.ErrorCode, PolyTessOk) << c.name;
        double sum = 0.0;
        for (const OGRPolygon& t : TrianglesOf(geo)) sum += t.get_Area();
        std::unique_ptr<OGRGeometry> expected(ToOgr({c.filled[0]})->clone());
        for (std::size_t i = 1; i < c.filled.size(); ++i)
            expected.reset(expected->Difference(ToOgr({Reversed(c.filled[i])}).get()));
        ASSERT_TRUE(expected) << c.name;
        const double area = OGR_G_Area(OGRGeometry::ToHandle(expected.get()));
        EXPECT_NEAR(sum, area, area * 1e-5) << c.name;
    }
}

TEST(Tessellation, TriangulatePolygonSmallCases)
{
    // One triangle over the three vertices.
    const std::vector<double> triangle{0, 0, 0, 0, 1, 0, 0, 1};
    const auto one = TriangulatePolygon(std::vector{3}, triangle);
    ASSERT_EQ(one.size(), 1u);
    auto v = one[0].vertices;
    std::sort(v.begin(), v.end());
    EXPECT_EQ(v, (std::array{1, 2, 3}));

    // Eight around a square hole, the same each time.
    const std::vector<double> holed{0, 0, 0, 0, 10, 0, 10, 10, 0, 10, 3, 3, 3, 7, 7, 7, 7, 3};
    const auto ring = TriangulatePolygon(std::vector{4, 4}, holed);
    ASSERT_EQ(ring.size(), 8u);
    const auto again = TriangulatePolygon(std::vector{4, 4}, holed);
    ASSERT_EQ(again.size(), ring.size());
    for (std::size_t i = 0; i < ring.size(); ++i) {
        EXPECT_EQ(ring[i].vertices, again[i].vertices);
        EXPECT_EQ(ring[i].index, int(i));
    }

    // Nothing to make of no vertex or of counts beyond the points.
    EXPECT_TRUE(TriangulatePolygon(std::vector<int>{}, triangle).empty());
    EXPECT_TRUE(TriangulatePolygon(std::vector{5}, triangle).empty());
}

TEST(Tessellation, TriangleHashIgnoresOrderOnly)
{
    const std::uint32_t h = TriangleHash({4, 7, 9});
    for (auto order : {std::array{7, 9, 4}, std::array{9, 7, 4}, std::array{4, 9, 7}}) EXPECT_EQ(TriangleHash(order), h);
    EXPECT_NE(TriangleHash({4, 7, 10}), h);
    // Numbers past one byte take their high part into the hash.
    EXPECT_NE(TriangleHash({4, 7, 9 + 256}), h);
}

TEST(Tessellation, SelfTouchingAndDegeneratePolygonsEndCleanly)
{
    std::mt19937 random(54);
    std::uniform_int_distribution<int> coordinate(0, 6), size(1, 12), holes(0, 2);
    for (int round = 0; round < 3000; ++round) {
        std::vector<int> counts;
        std::vector<double> xy{0, 0};
        const int contours = 1 + holes(random);
        for (int c = 0; c < contours; ++c) {
            counts.push_back(size(random));
            for (int i = 0; i < counts.back(); ++i) {
                xy.push_back(coordinate(random));
                xy.push_back(coordinate(random));
            }
        }
        const auto triangles = TriangulatePolygon(counts, xy);
        for (const auto& t : triangles)
            for (int k : t.vertices) ASSERT_TRUE(k >= 1 && std::size_t(k) < xy.size() / 2);
        const auto tables = TrapezoidatePolygon(counts, xy);
        if (tables) {
            EXPECT_LE(std::size_t(tables->count), tables->trapezoids.size());
        }
    }
}

// ---- CM93 spans -------------------------------------------------------

std::unique_ptr<TrapezoidGeo> Cm93Area(const std::vector<Ring>& rings)
{
    auto geometry = std::make_unique<CM93_Geometry>();
    geometry->vertices = {0, 0};
    for (const Ring& r : rings) {
        for (const auto& [x, y] : r) geometry->vertices.insert(geometry->vertices.end(), {x, y});
        geometry->vertices.insert(geometry->vertices.end(), {r.front().first, r.front().second});
        geometry->contour_point_counts.push_back(int(r.size()) + 1);
    }
    geometry->contour_count = int(rings.size());
    geometry->vertex_count = int(geometry->vertices.size() / 2);
    return std::make_unique<TrapezoidGeo>(std::move(geometry));
}

bool InSpans(const TrapezoidGroup& g, double x, double y)
{
    const auto xAt = [&](int i, double yy) {
        const double x0 = g.ptrapgroup_geom[2 * i], y0 = g.ptrapgroup_geom[2 * i + 1];
        const double x1 = g.ptrapgroup_geom[2 * i + 2], y1 = g.ptrapgroup_geom[2 * i + 3];
        return y1 == y0 ? x0 : x0 + (yy - y0) * (x1 - x0) / (y1 - y0);
    };
    for (const TrapezoidSpan& s : g.trap_array)
        if (y >= s.loy && y <= s.hiy && x >= xAt(s.ileft, y) && x <= xAt(s.iright, y)) return true;
    return false;
}

TEST(Tessellation, SquareSpansFollowTheStoredDirection)
{
    // Stored clockwise: counter-clockwise once reversed, one span.
    auto clockwise = Cm93Area({{{0, 0}, {0, 10}, {10, 10}, {10, 0}}});
    clockwise->Tessellate();
    EXPECT_TRUE(clockwise->IsOk());
    const TrapezoidGroup& g = *clockwise->m_trapgroup;
    ASSERT_EQ(g.ntrap_count, 1);
    EXPECT_EQ(g.trap_array[0].ileft, 4);   // from (0, 10) down to (0, 0)
    EXPECT_EQ(g.trap_array[0].iright, 2);  // from (10, 0) up to (10, 10)
    EXPECT_EQ(g.trap_array[0].loy, 0.0);
    EXPECT_EQ(g.trap_array[0].hiy, 10.0);

    // An empty contour before it moves no point: the same edges.
    auto geometry = std::make_unique<CM93_Geometry>();
    geometry->contour_count = 2;
    geometry->contour_point_counts = {0, 5};
    geometry->vertices = {0, 0, 0, 0, 0, 10, 10, 10, 10, 0, 0, 0};
    geometry->vertex_count = 6;
    TrapezoidGeo afterEmpty(std::move(geometry));
    afterEmpty.Tessellate();
    ASSERT_EQ(afterEmpty.m_trapgroup->ntrap_count, 1);
    EXPECT_EQ(afterEmpty.m_trapgroup->trap_array[0].ileft, 4);
    EXPECT_EQ(afterEmpty.m_trapgroup->trap_array[0].iright, 2);

    auto counterClockwise = Cm93Area({{{0, 0}, {10, 0}, {10, 10}, {0, 10}}});
    counterClockwise->Tessellate();
    EXPECT_TRUE(counterClockwise->IsOk());
    EXPECT_EQ(counterClockwise->m_trapgroup->ntrap_count, 0);

    // Segment counts of a contour of five points: four edges.
    const std::vector<double> square{0, 0, 0, 0, 10, 0, 10, 10, 0, 10, 0, 0};
    const auto tables = TrapezoidatePolygon(std::vector{5}, square);
    ASSERT_TRUE(tables);
    EXPECT_EQ(tables->segments.size(), 5u);
    for (int t = 1; t < tables->count; ++t) {
        const SeidelTrapezoid<int>& trap = tables->trapezoids[std::size_t(t)];
        if (trap.inside) {
            EXPECT_NE(trap.hi.y, trap.lo.y);
        }
    }
}

TEST(Tessellation, SpansMatchPointInPolygonOnRandomPoints)
{
    // CM93 cells store exteriors clockwise and holes counter-clockwise.
    const std::vector<std::pair<std::string, std::vector<Ring>>> areas{
        {"holed square", {Reversed(Rectangle(0, 0, 1000, 1000)), Rectangle(300, 300, 700, 700)}},
        {"comb", {Reversed([] {
             Ring r = Comb(10);
             for (auto& p : r) p = {p.first * 100, p.second * 100};
             return r;
         }())}},
        {"star with a hole", {Reversed(Star(400, 0, 0, 4000, 5000)), Star(30, 1000, 0, 300, 500)}},
    };
    std::mt19937 random(7);
    for (const auto& [name, rings] : areas) {
        // Whole cell units, as CM93 points are.
        std::vector<Ring> whole = rings;
        for (Ring& r : whole)
            for (auto& p : r) p = {std::trunc(p.first), std::trunc(p.second)};
        auto area = Cm93Area(whole);
        area->Tessellate();
        const TrapezoidGroup& g = *area->m_trapgroup;
        ASSERT_GT(g.ntrap_count, 0) << name;

        // The same area as OGR sees it: exterior and hole orientation do not
        // matter to it.
        const auto polygon = ToOgr(whole);
        OGREnvelope box;
        polygon->getEnvelope(&box);
        std::uniform_real_distribution<double> x(box.MinX - 10, box.MaxX + 10), y(box.MinY - 10, box.MaxY + 10);
        int mismatches = 0;
        for (int i = 0; i < 10000; ++i) {
            const OGRPoint p(x(random), y(random));
            if (InSpans(g, p.getX(), p.getY()) != bool(polygon->Contains(&p))) ++mismatches;
        }
        EXPECT_EQ(mismatches, 0) << name;
    }
}

}  // namespace
