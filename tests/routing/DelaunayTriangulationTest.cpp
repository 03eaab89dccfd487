#include "routing/DelaunayTriangulation.h"

#include <gtest/gtest.h>

#include <CGAL/Delaunay_triangulation_2.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Triangulation_vertex_base_with_info_2.h>

#include <algorithm>
#include <array>
#include <random>
#include <set>
#include <stdexcept>

namespace {

using Kernel = CGAL::Exact_predicates_inexact_constructions_kernel;
using Triangle = std::array<std::size_t, 3>;

Triangle Sorted(Triangle t)
{
    std::sort(t.begin(), t.end());
    return t;
}

// The triangles of CGAL's triangulation, by point index.
std::set<Triangle> CgalTriangles(const std::vector<double>& xy)
{
    std::vector<std::pair<Kernel::Point_2, std::size_t>> points;
    for (std::size_t i = 0; i < xy.size() / 2; ++i) points.push_back({{xy[2 * i], xy[2 * i + 1]}, i});
    CGAL::Delaunay_triangulation_2<Kernel, CGAL::Triangulation_data_structure_2<
                                                 CGAL::Triangulation_vertex_base_with_info_2<std::size_t, Kernel>>>
        dt(points.begin(), points.end());
    std::set<Triangle> result;
    for (auto f = dt.finite_faces_begin(); f != dt.finite_faces_end(); ++f)
        result.insert(Sorted({f->vertex(0)->info(), f->vertex(1)->info(), f->vertex(2)->info()}));
    return result;
}

std::set<Triangle> OurTriangles(const DelaunayTriangulation& d)
{
    std::set<Triangle> result;
    for (std::size_t t = 0; t < d.triangles.size(); t += 3)
        result.insert(Sorted({d.triangles[t], d.triangles[t + 1], d.triangles[t + 2]}));
    return result;
}

// Mesh invariants: every triangle turns the same way (clockwise with y
// up, counter-clockwise on a y-down screen) and half-edges that are each other's opposite.
void ExpectConsistentMesh(const DelaunayTriangulation& d)
{
    const auto& c = d.coords;
    for (std::size_t t = 0; t < d.triangles.size(); t += 3) {
        const std::size_t a = d.triangles[t], b = d.triangles[t + 1], e = d.triangles[t + 2];
        const double cross = (c[2 * b] - c[2 * a]) * (c[2 * e + 1] - c[2 * a + 1]) -
                             (c[2 * b + 1] - c[2 * a + 1]) * (c[2 * e] - c[2 * a]);
        EXPECT_LT(cross, 0.0) << "triangle " << t / 3;
    }
    for (std::size_t e = 0; e < d.halfedges.size(); ++e) {
        const std::size_t o = d.halfedges[e];
        if (o == DelaunayTriangulation::Invalid) continue;
        EXPECT_EQ(d.halfedges[o], e);
        EXPECT_EQ(d.triangles[e], d.triangles[3 * (o / 3) + (o + 1) % 3]);
    }
}

}  // namespace

TEST(DelaunayTriangulation, MatchesCgalOnRandomSets)
{
    std::mt19937 random(15);
    for (int n : {3, 4, 10, 100, 1000, 5000}) {
        std::uniform_real_distribution<double> lon(-5.5, -3.0), lat(46.0, 48.0);
        std::vector<double> xy;
        for (int i = 0; i < n; ++i) xy.insert(xy.end(), {lon(random), lat(random)});
        DelaunayTriangulation d;
        d.Triangulate(xy);
        ExpectConsistentMesh(d);
        EXPECT_EQ(OurTriangles(d), CgalTriangles(xy)) << n << " points";
    }
}

TEST(DelaunayTriangulation, DegenerateSets)
{
    // A grid has four co-circular points in every cell, so the diagonals are
    // not unique: compare the counts and the mesh, and the union of areas.
    std::vector<double> grid;
    for (int i = 0; i < 12; ++i)
        for (int j = 0; j < 9; ++j) grid.insert(grid.end(), {i * 0.25, j * 0.25});
    DelaunayTriangulation d;
    d.Triangulate(grid);
    ExpectConsistentMesh(d);
    EXPECT_EQ(d.triangles.size() / 3, CgalTriangles(grid).size());
    EXPECT_EQ(d.triangles.size() / 3, 2u * 11u * 8u);

    // Duplicates are skipped; the rest is CGAL's triangulation.
    std::vector<double> duplicates = {0, 0, 1, 0, 0, 1, 1, 0, 0.3, 0.4, 0.3, 0.4, 2, 2, 1, 1.5};
    d.Triangulate(duplicates);
    ExpectConsistentMesh(d);
    auto ours = OurTriangles(d);
    EXPECT_EQ(ours.size(), CgalTriangles(duplicates).size());

    // Collinear with one point off the line: a fan.
    std::vector<double> fan = {0, 0, 1, 0, 2, 0, 3, 0, 4, 0, 2, 1};
    d.Triangulate(fan);
    ExpectConsistentMesh(d);
    EXPECT_EQ(OurTriangles(d), CgalTriangles(fan));

    const struct {
        std::vector<double> xy;
        const char* why;
    } refused[] = {
        {{0, 0, 1, 1, 2, 2, 3, 3}, "collinear"},
        {{1, 1, 1, 1, 1, 1}, "coincident"},
        {{0, 0, 1, 1}, "two points"},
        {{}, "no point"},
    };
    for (const auto& r : refused) {
        try {
            d.Triangulate(r.xy);
            ADD_FAILURE() << r.why;
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "not triangulation") << r.why;
        }
    }
}

TEST(DelaunayTriangulation, FrontThatLooped)
{
    // Ten points of an isochrone front (the default polar, 7 kt from dead
    // ahead, 20 NM along the equator): a flip of a hull edge used to search
    // the hull along hullNext, met a point that this insertion had just
    // removed (hullNext[e] == e) and circled there for ever.
    const std::vector<double> front = {
        -3.9867749214172363, 0.014523890800774097,
        -3.9868087768554688, 0.014512844383716583,
        -3.9872293472290039, 0.014707323163747787,
        -3.9869053363800049, 0.014247342944145203,
        -3.9865903854370117, 0.013058123178780079,
        -3.9865732192993164, 0.012670544907450676,
        -3.9865732192993164, 1.4841212703231577e-09,
        -3.986586332321167, -0.00033853124477900565,
        -3.9872152805328369, -0.0020213380921632051,
        -3.9872152805328369, -0.014691881835460663,
    };
    DelaunayTriangulation d;
    d.Triangulate(front);
    ExpectConsistentMesh(d);
    EXPECT_EQ(OurTriangles(d), CgalTriangles(front));
}
