// The tessellating constructor: contour preparation, the two paths, the
// result codes, and SimplifyPolyline.
#include "core/Projections.h"
#include "vector/PolyTessGeo.h"
#include "vector/SimplifyPolyline.h"
#include "vector/TriangulatePolygon.h"

#include <gtest/gtest.h>
#include <ogr_geometry.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

using Points = std::vector<std::pair<double, double>>;  // as given, closing repeat included

std::unique_ptr<OGRPolygon> Polygon(const std::vector<Points>& rings)
{
    auto polygon = std::make_unique<OGRPolygon>();
    for (const Points& r : rings) {
        OGRLinearRing ring;
        for (const auto& [x, y] : r) ring.addPoint(x, y);
        polygon->addRing(&ring);
    }
    return polygon;
}

const Points HoledSquareOuter{{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}};
const Points HoledSquareHole{{3, 3}, {3, 7}, {7, 7}, {7, 3}, {3, 3}};

struct PathGuard {
    ~PathGuard() { SimulateSystemTessellatorMissing(false); }
};

TEST(PolyTessGeoFromPolygon, SystemTessellatorDeliversStripsAndLists)
{
    const auto polygon = Polygon({HoledSquareOuter, HoledSquareHole});
    const PolyTessGeo geo(polygon.get(), false, 0, 0, false, 0.0);
    ASSERT_EQ(geo.ErrorCode, PolyTessOk);
    ASSERT_TRUE(geo.m_ppg_head);
    const TriangleGroup& g = *geo.m_ppg_head;
    std::vector<std::pair<int, int>> kinds;
    for (const TrianglePrimitive& p : g.primitives) kinds.push_back({p.type, p.vertex_count});
    std::sort(kinds.begin(), kinds.end());
    EXPECT_EQ(kinds, (std::vector<std::pair<int, int>>{{4, 3}, {5, 9}}));
    EXPECT_EQ(geo.m_nvertex_max, 9);
    EXPECT_EQ(g.pn_vertex, (std::vector<int>{4, 4}));
    EXPECT_EQ(geo.m_ncnt, 2);
    EXPECT_EQ(geo.m_nwkb, 16);
    EXPECT_EQ(g.data_type, 0);
    EXPECT_TRUE(g.single_buffer);
    EXPECT_EQ(g.single_buffer_size, 8 + 8 * 12);
    EXPECT_EQ(g.primitives[0].vertices, g.vertex_block.data());
    // The box of the whole square: 0..10 both ways.
    EXPECT_DOUBLE_EQ(geo.xmin, 0.0);
    EXPECT_DOUBLE_EQ(geo.ymax, 10.0);
}

TEST(PolyTessGeoFromPolygon, ContourPreparationOnBothPaths)
{
    struct Case {
        const char* name;
        Points ring;
        int exteriorCount;
    };
    const Case cases[] = {
        {"closed triangle", {{0, 0}, {1, 0}, {0, 1}, {0, 0}}, 3},
        {"clockwise triangle", {{0, 0}, {0, 1}, {1, 0}, {0, 0}}, 3},
        {"points 5e-8 apart", {{0, 0}, {1, 0}, {1 + 5e-8, 5e-8}, {0, 1}, {0, 0}}, 3},
        {"points 2e-7 apart in x", {{0, 0}, {1, 0}, {1 + 2e-7, 0}, {0, 1}, {0, 0}}, 4},
    };
    for (const Case& c : cases) {
        for (bool internal : {false, true}) {
            const auto polygon = Polygon({c.ring});
            const PolyTessGeo geo(polygon.get(), false, 0, 0, internal, 0.0);
            ASSERT_EQ(geo.ErrorCode, PolyTessOk) << c.name;
            EXPECT_EQ(geo.m_ppg_head->pn_vertex[0], c.exteriorCount) << c.name << (internal ? " internal" : "");
        }
    }

    // The internal path: one list per triangle; both orientations give the
    // same counter-clockwise contour, hence the same vertices.
    const auto ccw = Polygon({cases[0].ring});
    const auto cw = Polygon({{{0, 0}, {0, 1}, {1, 0}, {0, 0}}});
    const PolyTessGeo a(ccw.get(), false, 0, 0, true, 0.0), b(cw.get(), false, 0, 0, true, 0.0);
    ASSERT_EQ(a.m_ppg_head->primitives.size(), 1u);
    EXPECT_EQ(a.m_ppg_head->primitives[0].type, 4);
    EXPECT_EQ(a.m_ppg_head->primitives[0].vertex_count, 3);
    EXPECT_EQ(a.m_nvertex_max, 3);
    EXPECT_EQ(a.m_ppg_head->vertex_block, b.m_ppg_head->vertex_block);
}

TEST(PolyTessGeoFromPolygon, ExteriorSimplifiedOnlyWithSixPointsAndATolerance)
{
    // The closing repeat goes first, so the contour starts at (0, 0) and
    // its points 1 to 4 lie on one line: simplified, 0, 1, 4 and 5 remain.
    const Points six{{4, 1}, {0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {4, 1}};
    const Points five{{4, 1}, {0, 0}, {1, 0}, {2, 0}, {4, 0}, {4, 1}};
    struct Case {
        const Points* ring;
        double tolerance;
        int exteriorCount;
    };
    const Case cases[] = {{&six, 0.02, 4}, {&six, 0.01, 6}, {&five, 0.02, 5}};
    for (const Case& c : cases) {
        const auto polygon = Polygon({*c.ring});
        const PolyTessGeo glu(polygon.get(), false, 0, 0, false, c.tolerance);
        EXPECT_EQ(glu.m_ppg_head->pn_vertex[0], c.exteriorCount) << c.tolerance;
        const PolyTessGeo internal(polygon.get(), false, 0, 0, true, c.tolerance);
        EXPECT_EQ(internal.m_ppg_head->pn_vertex[0], int(c.ring->size()) - 1);  // never simplified
    }
}

// The filled area of a tessellation, whatever its primitives.
double FilledArea(const PolyTessGeo& geo)
{
    double area = 0.0;
    for (const TrianglePrimitive& p : geo.m_ppg_head->primitives) {
        const auto add = [&](int a, int b, int c) {
            const float* v = p.vertices;
            area += std::fabs((v[2 * b] - v[2 * a]) * (v[2 * c + 1] - v[2 * a + 1]) -
                              (v[2 * c] - v[2 * a]) * (v[2 * b + 1] - v[2 * a + 1])) / 2;
        };
        for (int i = 0; i + 2 < p.vertex_count; i += p.type == 4 ? 3 : 1) {
            if (p.type == 6) add(0, i + 1, i + 2);
            else add(i, i + 1, i + 2);
        }
    }
    return area;
}

// A square of 0.01 degrees whose ring starts at a corner with points a few
// centimetres apart, as cells' rings often do where their edges meet: the
// ring's two ends lie closer together than the tolerance, and the square
// keeps its corners and its area.
TEST(PolyTessGeoFromPolygon, ARingWhoseEndsLieCloseKeepsItsShapeWhenSimplified)
{
    const double side = 0.01, a = 1e-6;
    Points ring{{0, 0}, {a, 0}, {2 * a, 0}};
    for (int i = 1; i <= 100; ++i) ring.push_back({side * i / 100, 0});
    for (int i = 1; i <= 100; ++i) ring.push_back({side, side * i / 100});
    for (int i = 99; i >= 0; --i) ring.push_back({side * i / 100, side});
    for (int i = 99; i >= 1; --i) ring.push_back({0, side * i / 100});
    ring.push_back({0, a});
    ring.push_back({0, 0});
    const auto polygon = Polygon({ring});
    const PolyTessGeo geo(polygon.get(), false, 0, 0, false, 5.0);
    ASSERT_EQ(geo.ErrorCode, PolyTessOk);
    EXPECT_GE(geo.m_ppg_head->pn_vertex[0], 6);
    EXPECT_LE(geo.m_ppg_head->pn_vertex[0], 12);
    EXPECT_NEAR(FilledArea(geo), side * side, side * side * 1e-3);
}

TEST(PolyTessGeoFromPolygon, ResultCodes)
{
    PathGuard guard;
    const auto twoPointHole = Polygon({HoledSquareOuter, {{3, 3}, {4, 4}}});
    const auto twoPointExterior = Polygon({{{0, 0}, {1, 1}}});
    const auto notANumber = Polygon({{{0, 0}, {1, 0}, {std::nan(""), 1}, {0, 0}}});
    for (bool internal : {false, true}) {
        for (const OGRPolygon* p : {twoPointHole.get(), twoPointExterior.get(), notANumber.get(),
                                    static_cast<OGRPolygon*>(nullptr)}) {
            const PolyTessGeo geo(p, true, 50, -4, internal, 0.0);
            EXPECT_EQ(geo.ErrorCode, PolyTessUnusable);
            EXPECT_FALSE(geo.m_ppg_head);
        }
    }

    // The system tessellator missing: result 1, no group; the internal path
    // still tessellates.
    SimulateSystemTessellatorMissing(true);
    const auto square = Polygon({HoledSquareOuter});
    const PolyTessGeo missing(square.get(), true, 50, -4, false, 0.0);
    EXPECT_EQ(missing.ErrorCode, PolyTessLibraryMissing);
    EXPECT_FALSE(missing.m_ppg_head);
    EXPECT_FALSE(missing.m_bOK);
    const PolyTessGeo fallback(square.get(), true, 50, -4, true, 0.0);
    EXPECT_EQ(fallback.ErrorCode, PolyTessOk);
    EXPECT_EQ(fallback.m_ppg_head->primitives.size(), 2u);

    // Every point on one line: tessellated, with nothing to fill.
    const auto line = Polygon({{{0, 0}, {1, 0}, {2, 0}, {0, 0}}});
    const PolyTessGeo flat(line.get(), false, 0, 0, true, 0.0);
    EXPECT_EQ(flat.ErrorCode, PolyTessOk);
    EXPECT_TRUE(flat.m_bOK);
    EXPECT_TRUE(flat.m_ppg_head->primitives.empty());
    EXPECT_EQ(flat.m_nvertex_max, 0);
}

TEST(PolyTessGeoFromPolygon, ProjectedVerticesKeepBoxesInDegrees)
{
    const double refLat = 50.0, refLon = -4.0;
    // East of 170: the internal boxes start from 170 as the least longitude.
    const auto polygon = Polygon({{{175, 50}, {176, 50}, {176, 51}, {175, 50}}});
    for (bool internal : {false, true}) {
        const PolyTessGeo geo(polygon.get(), true, refLat, refLon, internal, 0.0);
        ASSERT_EQ(geo.ErrorCode, PolyTessOk);
        const TriangleGroup& g = *geo.m_ppg_head;
        EXPECT_TRUE(g.projected);
        ASSERT_EQ(g.primitives.size(), 1u);
        const TrianglePrimitive& p = g.primitives[0];
        EXPECT_DOUBLE_EQ(p.minx, internal ? 170.0 : 175.0);
        EXPECT_DOUBLE_EQ(p.maxx, 176.0);
        EXPECT_DOUBLE_EQ(p.miny, 50.0);
        EXPECT_DOUBLE_EQ(p.maxy, 51.0);
        double e = 0, n = 0;
        LatLonToSimpleMercator(51, 176, refLat, refLon, e, n);
        bool found = false;
        for (int i = 0; i < 3; ++i) found = found || (p.vertices[2 * i] == float(e) && p.vertices[2 * i + 1] == float(n));
        EXPECT_TRUE(found);

        // The record of a tessellated area reads back the same.
        const std::string record = geo.MakeRecord(refLat, refLon);
        const std::size_t at = record.find('\n') + 1;
        const std::vector<std::uint8_t> payload(record.begin() + long(at), record.end());
        const PolyTessGeo back(payload, 0, 123);
        ASSERT_EQ(back.m_ppg_head->primitives.size(), 1u);
        EXPECT_EQ(back.m_ppg_head->pn_vertex, g.pn_vertex);
        EXPECT_TRUE(std::equal(p.vertices, p.vertices + 6, back.m_ppg_head->primitives[0].vertices));
        EXPECT_DOUBLE_EQ(back.m_ppg_head->primitives[0].minx, p.minx);
    }
}

TEST(PolyTessGeoFromPolygon, DistinctTrianglesKeepTheLastOfEqualTurns)
{
    const auto record = [](std::array<int, 3> v) { return TriangleRecord{0, v, TriangleHash(v)}; };
    const auto vertices = [](const std::vector<TriangleRecord>& list) {
        std::vector<std::array<int, 3>> out;
        for (const auto& t : list) out.push_back(t.vertices);
        return out;
    };
    using List = std::vector<std::array<int, 3>>;
    EXPECT_EQ(vertices(DistinctTriangles({record({4, 7, 9}), record({1, 2, 3}), record({7, 9, 4})})),
              (List{{1, 2, 3}, {7, 9, 4}}));
    EXPECT_EQ(vertices(DistinctTriangles({record({4, 7, 9}), record({9, 7, 4})})), (List{{4, 7, 9}, {9, 7, 4}}));
    EXPECT_EQ(vertices(DistinctTriangles({record({4, 4, 9}), record({4, 7, 7})})), List{});
}

TEST(PolyTessGeoFromPolygon, SimplifyPolylineMeasuresTheEndFromEachCandidateLine)
{
    // From the chord, point 2 is the farthest (3 against 1); the end point
    // is farther from the line through point 1 (7.07) than from the one
    // through point 2 (5.14), so point 1 is chosen.
    const std::vector<double> xy{0, 0, 1, 1, 5, 3, 10, 0};
    struct Case {
        double tolerance;
        std::vector<int> kept;
    };
    const Case cases[] = {{8.0, {}}, {6.0, {1}}, {0.5, {1, 2}}};
    for (const Case& c : cases) {
        std::vector<int> kept;
        SimplifyPolyline(xy, 0, 3, c.tolerance, kept);
        EXPECT_EQ(kept, c.kept) << c.tolerance;
    }
    // Nothing between two neighbours; a candidate on the start is skipped.
    std::vector<int> kept;
    SimplifyPolyline(xy, 1, 2, 0.0, kept);
    const std::vector<double> repeated{0, 0, 0, 0, 10, 0};
    SimplifyPolyline(repeated, 0, 2, 0.0, kept);
    EXPECT_TRUE(kept.empty());
}

}  // namespace
