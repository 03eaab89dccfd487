#include <algorithm>
#include <cmath>
#include <iostream>
#include <numbers>
#include <stdexcept>

#include <CGAL/Delaunay_triangulation_2.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Spatial_sort_traits_adapter_2.h>
#include <CGAL/property_map.h>
#include <CGAL/Triangulation_face_base_with_info_2.h>
#include <CGAL/Triangulation_vertex_base_with_info_2.h>
#include <CGAL/spatial_sort.h>

#include "core/Bearings.h"
#include "core/PolygonTests.h"
#include "routing/RoutingEngine.h"

namespace {

using Kernel = CGAL::Exact_predicates_inexact_constructions_kernel;
using AlphaVertex = CGAL::Triangulation_vertex_base_with_info_2<std::int32_t, Kernel>;  // first index at the point
using AlphaFace = CGAL::Triangulation_face_base_with_info_2<bool, Kernel>;             // inside the shape
using AlphaTds = CGAL::Triangulation_data_structure_2<AlphaVertex, AlphaFace>;
using AlphaTriangulation = CGAL::Delaunay_triangulation_2<Kernel, AlphaTds>;

constexpr double BoxMargin = 1e-4;  // degrees
constexpr double HalfTurn = std::numbers::pi;

inline double SquaredEdge(const RoutingPoint& a, const RoutingPoint& b)
{
    const float dLat = a.positionDrawn.lat - b.positionDrawn.lat;  // single precision, as the points hold it
    const double dLon = WrapHalfTurn(double(a.positionDrawn.lon) - double(b.positionDrawn.lon));
    return double(dLat) * double(dLat) + dLon * dLon;
}

}  // namespace

void RoutingEngine::PruneIsochroneDelaunay(int target, std::vector<RoutingPoint>& isochrone)
{
    const StageTimer clearing(Watch(&RoutingTimings::clearing));
    const size_t n = isochrone.size();
    if (options.showClearingPoints) results_.clearingPointsBefore = isochrone;
    if (options.showDelaunayAlphaShape) results_.pruneInputCopy = isochrone;
    results_.pruneEdges.clear();
    results_.smallTriangles.clear();
    if (n < 3) {
        if (options.showClearingPoints) results_.clearingPointsAfter = isochrone;
        return;
    }

    coordinates_.clear();
    for (const auto& p : isochrone) {
        coordinates_.push_back(p.positionDrawn.lon);
        coordinates_.push_back(p.positionDrawn.lat);
    }
    try {
        const StageTimer pruning(Watch(&RoutingTimings::pruning));
        triangulation_.Triangulate(coordinates_);
    } catch (const std::runtime_error&) {
        // Collinear or coincident candidates: nothing to prune.
        if (options.showClearingPoints) results_.clearingPointsAfter = isochrone;
        return;
    }

    // The union of the small triangles. An edge of it occurs once when the
    // triangle across it is not small (or there is none): read that from the
    // half-edges instead of sorting every edge.
    const auto& tri = triangulation_.triangles;
    const auto& opposite = triangulation_.halfedges;
    const double limit = results_.pruneDistance;
    const size_t triangleCount = tri.size() / 3;
    flagged_.assign(triangleCount, 0);
    Stopwatch* const triangles = Watch(&RoutingTimings::triangles);
    if (triangles) triangles->Start();
    for (size_t t = 0; t < triangleCount; ++t) {
        const auto i = std::int32_t(tri[3 * t]), j = std::int32_t(tri[3 * t + 1]), k = std::int32_t(tri[3 * t + 2]);
        const double ij = SquaredEdge(isochrone[size_t(i)], isochrone[size_t(j)]);
        const double jk = SquaredEdge(isochrone[size_t(j)], isochrone[size_t(k)]);
        const double ik = SquaredEdge(isochrone[size_t(i)], isochrone[size_t(k)]);
        if (!(ij < limit && jk < limit && ik < limit)) continue;
        flagged_[t] = 1;
        results_.smallTriangles.push_back({i, j, k, ij, jk, ik});
    }
    if (triangles) triangles->Stop();
    Stopwatch* const edgeStage = Watch(&RoutingTimings::edges);
    if (edgeStage) edgeStage->Start();
    for (size_t t = 0; t < triangleCount; ++t) {
        if (!flagged_[t]) continue;
        for (size_t e = 3 * t; e < 3 * t + 3; ++e) {
            const size_t o = opposite[e];
            if (o != DelaunayTriangulation::Invalid && flagged_[o / 3]) continue;
            const auto a = std::int32_t(tri[e]), b = std::int32_t(tri[3 * t + (e + 1) % 3]);
            results_.pruneEdges.push_back({std::min(a, b), std::max(a, b)});
        }
    }
    if (edgeStage) edgeStage->Stop();
    {
        const StageTimer sorting(Watch(&RoutingTimings::sortUnique));
        std::sort(results_.pruneEdges.begin(), results_.pruneEdges.end(), CompareIndexPairs);
    }
    PruneFinish(target, isochrone, n, options.chronoRouting && options.showDelaunayAlphaShape);
}

void RoutingEngine::PruneIsochroneAlphaShape(int target, std::vector<RoutingPoint>& isochrone)
{
    const StageTimer clearing(Watch(&RoutingTimings::clearing));
    const size_t n = isochrone.size();
    if (options.showClearingPoints) results_.clearingPointsBefore = isochrone;
    if (options.showDelaunayAlphaShape) results_.pruneInputCopy = isochrone;
    results_.pruneEdges.clear();
    if (n < 3) {
        if (options.showClearingPoints) results_.clearingPointsAfter = isochrone;
        return;
    }

    using Indexed = std::pair<Kernel::Point_2, std::int32_t>;
    std::vector<Indexed> points;
    points.reserve(n);
    double minX = std::numeric_limits<double>::max(), minY = minX, maxX = -minX, maxY = -minX;
    for (const auto& p : isochrone) {
        const double x = p.positionDrawn.lon, y = p.positionDrawn.lat;
        points.push_back({{x, y}, std::int32_t(points.size())});
        minX = std::min(minX, x), maxX = std::max(maxX, x);
        minY = std::min(minY, y), maxY = std::max(maxY, y);
    }
    const double diagonal = std::sqrt((maxX - minX) * (maxX - minX) + (maxY - minY) * (maxY - minY));
    const double alpha = 2.0 * diagonal / double(n);
    Stopwatch* const pruning = Watch(&RoutingTimings::pruning);
    if (pruning) pruning->Start();
    // The regularized alpha shape's edges straight from the Delaunay
    // triangulation: a face is inside when its squared circumradius is at
    // most alpha, and an edge is on the outline when one of its faces is
    // inside and the other is not (or is the infinite face). The
    // alpha-shape class would first build the whole spectrum of alpha
    // values, which costs far more than the answer. Points go in along a
    // Hilbert curve whose boxes are split at their middle, which is cheaper
    // than at the median; the triangulation does not depend on the order,
    // its insertion breaking cocircular ties symbolically. Each vertex keeps
    // the first index of its position (duplicates make one vertex).
    using SortTraits = CGAL::Spatial_sort_traits_adapter_2<Kernel, CGAL::First_of_pair_property_map<Indexed>>;
    CGAL::spatial_sort(points.begin(), points.end(), SortTraits(), CGAL::Hilbert_sort_middle_policy());
    AlphaTriangulation triangulation;
    AlphaTriangulation::Face_handle hint;
    for (const auto& [point, i] : points) {
        const std::size_t before = triangulation.number_of_vertices();
        const AlphaTriangulation::Vertex_handle v = triangulation.insert(point, hint);
        if (triangulation.number_of_vertices() > before || i < v->info()) v->info() = i;
        hint = v->face();
    }
    const auto squaredRadius = Kernel().compute_squared_radius_2_object();
    const Kernel::FT limit(alpha);
    for (auto f = triangulation.finite_faces_begin(); f != triangulation.finite_faces_end(); ++f)
        f->info() = !(limit < squaredRadius(f->vertex(0)->point(), f->vertex(1)->point(), f->vertex(2)->point()));
    if (pruning) pruning->Stop();

    results_.alphaShapeSegments.clear();
    const StageTimer edgeStage(Watch(&RoutingTimings::edges));
    // Each outline edge from its inside face. Collinear candidates make no
    // face: no edge is on a regularized outline.
    for (auto f = triangulation.finite_faces_begin(); f != triangulation.finite_faces_end(); ++f) {
        if (!f->info()) continue;
        for (int k = 0; k < 3; ++k) {
            const auto across = f->neighbor(k);
            if (!triangulation.is_infinite(across) && across->info()) continue;
            const auto source = f->vertex(AlphaTriangulation::ccw(k)), target = f->vertex(AlphaTriangulation::cw(k));
            results_.alphaShapeSegments.push_back(
                {source->point().x(), source->point().y(), target->point().x(), target->point().y()});
            results_.pruneEdges.push_back({source->info(), target->info()});
        }
    }
    PruneFinish(target, isochrone, n, options.showDelaunayAlphaShape);
}

// The points i for which keep(i) holds, moved to the front in their order
// and numbered in remap_; the vector keeps its storage for the next front.
template <class Keep>
void RoutingEngine::KeepInPlace(std::vector<RoutingPoint>& isochrone, Keep&& keep)
{
    size_t w = 0;
    for (size_t i = 0; i < isochrone.size(); ++i)
        if (keep(i)) {
            remap_[i] = std::int32_t(w);
            if (w != i) isochrone[w] = std::move(isochrone[i]);
            ++w;
        }
    isochrone.erase(isochrone.begin() + std::ptrdiff_t(w), isochrone.end());
}

// Keeps the outline vertices that the target waypoint sees without crossing
// another outline edge, in their order, and renumbers the outline edges.
void RoutingEngine::PruneFinish(int target, std::vector<RoutingPoint>& isochrone, std::size_t n, bool report)
{
    auto& edges = results_.pruneEdges;
    Stopwatch* const sorting = Watch(&RoutingTimings::sortUnique);
    if (sorting) sorting->Start();
    boundary_.clear();
    for (const auto& [a, b] : edges) {
        boundary_.push_back(a);
        boundary_.push_back(b);
    }
    std::sort(boundary_.begin(), boundary_.end());
    boundary_.erase(std::unique(boundary_.begin(), boundary_.end()), boundary_.end());
    if (sorting) sorting->Stop();
    if (boundary_.empty()) {
        if (options.showClearingPoints) results_.clearingPointsAfter = isochrone;
        return;
    }

    // Each edge's box, in longitudes taken within 180 degrees of the
    // waypoint, so that a box test can skip the exact crossing test of the
    // edges far from the sight line (the boxes are widened by a margin, so
    // the skip never hides a crossing).
    Stopwatch* const intersect = Watch(&RoutingTimings::intersect);
    if (intersect) intersect->Start();
    const LonLat wp = route_.waypoints[size_t(target)];
    auto near = [&](float lon) { return double(wp.lon) + WrapHalfTurn(double(lon) - double(wp.lon)); };
    edgeBoxes_.resize(edges.size());
    for (size_t e = 0; e < edges.size(); ++e) {
        const LonLat a = isochrone[size_t(edges[e].first)].positionDrawn;
        const LonLat b = isochrone[size_t(edges[e].second)].positionDrawn;
        const double ax = near(a.lon), bx = near(b.lon);
        edgeBoxes_[e] = {std::min(ax, bx) - BoxMargin, std::max(ax, bx) + BoxMargin,
                         std::min<double>(a.lat, b.lat) - BoxMargin, std::max<double>(a.lat, b.lat) + BoxMargin};
    }
    // The edges by the directions their boxes span from the waypoint, in
    // sectors: a sight line crossing an edge runs through its box, so only
    // the edges of the sight line's sector (and those whose box holds the
    // waypoint) can cross it.
    const std::size_t sectors = std::max<std::size_t>(64, boundary_.size());
    const double perRadian = double(sectors) / (2 * HalfTurn);
    const auto sectorOf = [&](double angle) {
        return std::min(sectors - 1, std::size_t(std::max(0.0, (angle + HalfTurn) * perRadian)));
    };
    nearEdges_.clear();
    sectorStart_.assign(sectors + 1, 0);
    const auto span = [&](const EdgeBox& box, std::size_t& first, std::size_t& count) {
        const double cx = 0.5 * (box.x0 + box.x1) - wp.lon, cy = 0.5 * (box.y0 + box.y1) - wp.lat;
        const double centre = std::atan2(cy, cx);
        double low = 0.0, high = 0.0;
        for (const double x : {box.x0, box.x1})
            for (const double y : {box.y0, box.y1}) {
                double d = std::atan2(y - wp.lat, x - wp.lon) - centre;
                d = d > HalfTurn ? d - 2 * HalfTurn : d < -HalfTurn ? d + 2 * HalfTurn : d;
                low = std::min(low, d), high = std::max(high, d);
            }
        constexpr double Slack = 1e-9;  // radians, far above the rounding of the angles
        double from = centre + low - Slack;
        if (from < -HalfTurn) from += 2 * HalfTurn;
        first = sectorOf(from);
        count = std::min(sectors, std::size_t((high - low + 2 * Slack) * perRadian) + 2);
    };
    for (int pass = 0; pass < 2; ++pass) {
        if (pass == 1) {
            for (std::size_t k = 0; k < sectors; ++k) sectorStart_[k + 1] += sectorStart_[k];
            sectorEdges_.resize(size_t(sectorStart_[sectors]));
        }
        for (size_t e = 0; e < edges.size(); ++e) {
            const EdgeBox& box = edgeBoxes_[e];
            if (box.x0 <= wp.lon && wp.lon <= box.x1 && box.y0 <= wp.lat && wp.lat <= box.y1) {
                if (pass == 0) nearEdges_.push_back(std::int32_t(e));
                continue;
            }
            std::size_t first = 0, count = 0;
            span(box, first, count);
            for (std::size_t k = 0; k < count; ++k) {
                const std::size_t sector = (first + k) % sectors;
                if (pass == 0) ++sectorStart_[sector + 1];
                else sectorEdges_[size_t(sectorStart_[sector]++)] = std::int32_t(e);
            }
        }
        if (pass == 1)  // back to each sector's start
            for (std::size_t k = sectors; k > 0; --k) sectorStart_[k] = sectorStart_[k - 1];
    }
    sectorStart_[0] = 0;

    flagged_.assign(n, 0);
    for (const std::int32_t v : boundary_) {
        flagged_[size_t(v)] = 1;
        const LonLat pv = isochrone[size_t(v)].positionDrawn;
        const double vx = near(pv.lon);
        const double x0 = std::min<double>(wp.lon, vx), x1 = std::max<double>(wp.lon, vx);
        const double y0 = std::min(wp.lat, pv.lat), y1 = std::max(wp.lat, pv.lat);
        const auto crosses = [&](std::int32_t e) {
            const EdgeBox& box = edgeBoxes_[size_t(e)];
            if (box.x1 < x0 || box.x0 > x1 || box.y1 < y0 || box.y0 > y1) return false;
            const auto [a, b] = edges[size_t(e)];
            if (a == v || b == v) return false;
            return SegmentsIntersect(wp, pv, isochrone[size_t(a)].positionDrawn, isochrone[size_t(b)].positionDrawn);
        };
        const std::size_t sector = sectorOf(std::atan2(double(pv.lat) - wp.lat, vx - wp.lon));
        bool hidden = std::any_of(nearEdges_.begin(), nearEdges_.end(), crosses);
        for (std::int32_t k = sectorStart_[sector]; !hidden && k < sectorStart_[sector + 1]; ++k)
            hidden = crosses(sectorEdges_[size_t(k)]);
        if (hidden) flagged_[size_t(v)] = 0;
    }

    if (intersect) intersect->Stop();
    const StageTimer resultStage(Watch(&RoutingTimings::result));
    remap_.assign(n, -1);
    KeepInPlace(isochrone, [&](size_t i) { return flagged_[i] != 0; });
    size_t w = 0;
    for (const auto& [a, b] : edges)
        if (flagged_[size_t(a)] && flagged_[size_t(b)]) edges[w++] = {remap_[size_t(a)], remap_[size_t(b)]};
    edges.resize(w);

    ThinFront(isochrone);

    if (report) {
        const size_t kept = isochrone.size();
        std::cout << n << "\t" << kept << "\t" << kept * 100 / n << " %\n";
    }
    if (options.showClearingPoints) results_.clearingPointsAfter = isochrone;
}

// Where the best-VMG clamp sends every parent's fan onto the same two
// headings (a dead beat or run in steady wind), each front holds twice the
// points of the one before, all on one line and all facing the waypoint;
// left alone the fronts grow without bound. Points closer than the front
// spacing to a point nearer the waypoint are merged into it (their outline
// edges follow), which keeps the front's shape and bounds its size.
void RoutingEngine::ThinFront(std::vector<RoutingPoint>& isochrone)
{
    const size_t n = isochrone.size();
    if (n < 2 || !(frontSpacing_ > 0.0)) return;
    constexpr double MetresPerDegree = 111120.0;
    const double cosLat = std::cos(isochrone[0].positionDrawn.lat * 0.017453292519943295);
    const double cell = frontSpacing_ / std::sqrt(2.0);  // a cell holds at most one kept point
    auto cellOf = [&](const RoutingPoint& p, std::int64_t& cx, std::int64_t& cy) {
        cx = std::int64_t(std::floor(p.positionDrawn.lon * cosLat * MetresPerDegree / cell));
        cy = std::int64_t(std::floor(p.positionDrawn.lat * MetresPerDegree / cell));
    };
    auto key = [](std::int64_t cx, std::int64_t cy) {
        return (std::uint64_t(cx) << 32) ^ (std::uint64_t(cy) & 0xffffffffu);
    };

    order_.resize(n);
    for (size_t i = 0; i < n; ++i) order_[i] = std::int32_t(i);
    std::sort(order_.begin(), order_.end(), [&](std::int32_t a, std::int32_t b) {
        const double da = isochrone[size_t(a)].distanceToWaypoint, db = isochrone[size_t(b)].distanceToWaypoint;
        return da != db ? da < db : a < b;
    });
    survivor_.assign(n, -1);
    cells_.clear();
    const double limit2 = frontSpacing_ * frontSpacing_;
    size_t merged = 0;
    for (const std::int32_t i : order_) {
        const RoutingPoint& p = isochrone[size_t(i)];
        std::int64_t cx, cy;
        cellOf(p, cx, cy);
        std::int32_t near = -1;
        for (std::int64_t dx = -2; dx <= 2 && near < 0; ++dx)
            for (std::int64_t dy = -2; dy <= 2 && near < 0; ++dy) {
                const auto it = cells_.find(key(cx + dx, cy + dy));
                if (it == cells_.end()) continue;
                const RoutingPoint& q = isochrone[size_t(it->second)];
                const double ex = (p.positionDrawn.lon - q.positionDrawn.lon) * cosLat * MetresPerDegree;
                const double ey = (p.positionDrawn.lat - q.positionDrawn.lat) * MetresPerDegree;
                if (ex * ex + ey * ey < limit2) near = it->second;
            }
        if (near >= 0) {
            survivor_[size_t(i)] = near;
            ++merged;
        } else {
            survivor_[size_t(i)] = i;
            cells_.emplace(key(cx, cy), i);
        }
    }
    if (merged == 0) return;

    remap_.assign(n, -1);
    KeepInPlace(isochrone, [&](size_t i) { return survivor_[i] == std::int32_t(i); });
    auto& edges = results_.pruneEdges;
    size_t w = 0;
    for (const auto& [a, b] : edges) {
        std::int32_t na = remap_[size_t(survivor_[size_t(a)])], nb = remap_[size_t(survivor_[size_t(b)])];
        if (na == nb) continue;
        if (na > nb) std::swap(na, nb);
        edges[w++] = {na, nb};
    }
    edges.resize(w);
    std::sort(edges.begin(), edges.end(), CompareIndexPairs);
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
}
