/*
 * Runs the engine's two candidate-pruning methods on made-up point clouds and checks which points
 * survive. Each case sets a route through EngineHarness, because the points kept are those on the
 * side facing the waypoint, then passes a vector that the engine shrinks in place. The outline
 * left in the harness results is checked as well: edges as index pairs into the shrunken vector,
 * alpha shape segments as coordinates against the shape CGAL builds itself.
 */
#include <CGAL/Alpha_shape_2.h>
#include <CGAL/Alpha_shape_face_base_2.h>
#include <CGAL/Alpha_shape_vertex_base_2.h>
#include <CGAL/Delaunay_triangulation_2.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <random>

#include "EngineHarness.h"

namespace {

RoutingPoint At(float lon, float lat)
{
    RoutingPoint p;
    // Both positions get the same value, so checks on position and outlines built from
    // positionDrawn speak of the same point.
    p.position = p.positionDrawn = {lon, lat};
    return p;
}

}  // namespace

TEST(Pruning, FrontFacingTheWaypoint)
{
    for (int method : {0, 1}) {
        EngineHarness h;
        h.config.PruningMethod = method;
        const LonLat centre{-3, 47};
        h.SetRoute({centre, {-3.0f, 48.0f}});  // the waypoint due north
        RoutingEngine& e = h.Engine();
        h.results.pruneDistance = 0.001;

        // Three points far apart: no small triangle, nothing pruned.
        std::vector<RoutingPoint> far{At(-3, 47), At(-2, 47), At(-2.5f, 47.5f)};
        if (method == 0) {
            e.PruneIsochroneDelaunay(1, far);
            EXPECT_EQ(far.size(), 3u);
            EXPECT_TRUE(h.results.pruneEdges.empty());
        }

        // A filled disc of candidates: only the rim facing north stays.
        std::vector<RoutingPoint> disc;
        // Ring r has 12 * r points at radius 0.004 * r, so neighbours on any ring are about 0.002
        // apart. Six rings give 12 * 21 = 252 points and an outer radius of 0.024.
        for (int ring = 1; ring <= 6; ++ring)
            for (int k = 0; k < 12 * ring; ++k) {
                const double a = k * 2 * 3.141592653589793 / (12 * ring);
                // Sine goes to longitude and cosine to latitude, so k = 0 is due north and the
                // angle runs clockwise.
                disc.push_back(At(float(centre.lon + 0.004 * ring * std::sin(a)),
                                  float(centre.lat + 0.004 * ring * std::cos(a))));
            }
        const size_t n = disc.size();
        if (method == 0)
            e.PruneIsochroneDelaunay(1, disc);
        else
            e.PruneIsochroneAlphaShape(1, disc);
        // 252 / 4 is 63, fewer than the 72 points of the outer ring: keeping the whole rim would
        // fail too.
        EXPECT_LT(disc.size(), n / 4) << method;
        EXPECT_GT(disc.size(), 5u) << method;
        for (const auto& p : disc) {
            const double r = std::hypot(p.position.lon - centre.lon, p.position.lat - centre.lat);
            // The tolerance is half the ring spacing, so a point of the fifth ring, at 0.020,
            // fails.
            EXPECT_NEAR(r, 0.024, 0.002) << method;               // on the rim
            // The slack lets in rim points up to 10 degrees south of the east-west line (0.0042
            // below the centre), but not those at 15 degrees (0.0062).
            EXPECT_GT(p.position.lat, centre.lat - 0.005) << method;  // on the side facing north
        }
        for (const auto& [a, b] : h.results.pruneEdges) {
            EXPECT_LT(size_t(a), disc.size());
            EXPECT_LT(size_t(b), disc.size());
        }

        // Collinear candidates cannot be triangulated: left as they are.
        std::vector<RoutingPoint> line{At(-3, 47), At(-2.9f, 47), At(-2.8f, 47), At(-2.7f, 47)};
        if (method == 0) e.PruneIsochroneDelaunay(1, line);
        else e.PruneIsochroneAlphaShape(1, line);
        EXPECT_EQ(line.size(), 4u) << method;
    }
}

TEST(Pruning, AlphaShapeUsesTheFirstOfDuplicatePositions)
{
    EngineHarness h;
    h.config.PruningMethod = 1;
    const LonLat centre{-3, 47};
    h.SetRoute({centre, {-3.0f, 48.0f}});
    RoutingEngine& e = h.Engine();
    std::vector<RoutingPoint> cloud;
    for (int i = 0; i < 9; ++i)
        for (int j = 0; j < 9; ++j) cloud.push_back(At(float(centre.lon + 0.002 * i), float(centre.lat + 0.002 * j)));
    const size_t n = cloud.size();
    // n is fixed before the loop because the vector grows while it is read.
    for (size_t i = 0; i < n; ++i) cloud.push_back(cloud[i]);  // every position twice
    // Numbered after the copying: first copies carry 0 to 80, second copies 81 to 161.
    for (size_t i = 0; i < cloud.size(); ++i) cloud[i].poolIndex = std::int32_t(i);
    e.PruneIsochroneAlphaShape(1, cloud);
    ASSERT_FALSE(cloud.empty());
    for (const auto& p : cloud) EXPECT_LT(size_t(p.poolIndex), n);  // never the second copy
}

// The outline is CGAL's regularized alpha shape of the same points, edge
// for edge, on clouds with holes, duplicates and points on one grid.
TEST(Pruning, AlphaShapeOutlineIsCgalsRegularizedAlphaShape)
{
    using Kernel = CGAL::Exact_predicates_inexact_constructions_kernel;
    using Tds = CGAL::Triangulation_data_structure_2<CGAL::Alpha_shape_vertex_base_2<Kernel>,
                                                     CGAL::Alpha_shape_face_base_2<Kernel>>;
    using Shape = CGAL::Alpha_shape_2<CGAL::Delaunay_triangulation_2<Kernel, Tds>>;
    using Segment = std::array<double, 4>;
    // Puts the smaller end first, so that a segment compares equal whichever way it was traced:
    // {2, 0, 1, 5} becomes {1, 5, 2, 0}.
    const auto unordered = [](Segment s) {
        if (std::pair(s[2], s[3]) < std::pair(s[0], s[1])) s = {s[2], s[3], s[0], s[1]};
        return s;
    };
    std::mt19937 random(76);
    std::uniform_real_distribution<float> spread(-0.05f, 0.05f);
    for (int round = 0; round < 6; ++round) {
        EngineHarness h;
        h.config.PruningMethod = 1;
        h.SetRoute({{-3, 47}, {-3.0f, 48.0f}});
        std::vector<RoutingPoint> cloud;
        for (int i = 0; i < 400 * (round + 1); ++i) {
            float x = spread(random), y = spread(random);
            // Odd rounds snap to steps of 0.0025. Points then repeat, and four corners of a grid
            // cell lie on one circle, where the Delaunay triangulation is not unique.
            if (round % 2) x = std::round(x * 400) / 400, y = std::round(y * 400) / 400;  // on a grid
            if (std::hypot(x, y) < 0.015f) continue;                                      // a hole
            cloud.push_back(At(-3 + x, 47 + y));
        }
        std::vector<Kernel::Point_2> points;
        double minX = 1e9, minY = 1e9, maxX = -1e9, maxY = -1e9;
        for (const RoutingPoint& p : cloud) {
            const double x = p.positionDrawn.lon, y = p.positionDrawn.lat;
            points.emplace_back(x, y);
            minX = std::min(minX, x), maxX = std::max(maxX, x), minY = std::min(minY, y), maxY = std::max(maxY, y);
        }
        // CGAL takes alpha as a squared radius. A box of 0.1 by 0.1 with 400 points gives 2 *
        // 0.1414 / 400 = 0.000707, a radius of about 0.027. Duplicates count in the size.
        const double alpha = 2.0 * std::hypot(maxX - minX, maxY - minY) / double(cloud.size());
        const Shape shape(points.begin(), points.end(), Kernel::FT(alpha), Shape::REGULARIZED);
        std::vector<Segment> expected, actual;
        for (auto e = shape.alpha_shape_edges_begin(); e != shape.alpha_shape_edges_end(); ++e) {
            const auto s = shape.segment(*e);
            expected.push_back(unordered({s.source().x(), s.source().y(), s.target().x(), s.target().y()}));
        }
        // Comes after the expected shape and alpha are computed, since it shrinks the cloud.
        h.Engine().PruneIsochroneAlphaShape(1, cloud);
        for (const AlphaShapeSegment& s : h.results.alphaShapeSegments)
            actual.push_back(unordered({s.x1, s.y1, s.x2, s.y2}));
        std::sort(expected.begin(), expected.end());
        std::sort(actual.begin(), actual.end());
        // Keeps two empty outlines from passing as equal.
        EXPECT_GT(expected.size(), 20u) << round;
        EXPECT_EQ(actual, expected) << round;
    }
}
